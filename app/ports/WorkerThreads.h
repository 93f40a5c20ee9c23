// The document's road to the four worker threads (acquisition, LMF, rate,
// status) and their stoppers. The threads install their implementation; until
// then a stand-in without threads serves, whose stoppers return at once.
#pragma once

class CVarnexDoc;
class IRunHost;

class IWorkerThreads {
public:
    virtual ~IWorkerThreads() = default;
    // Starts the acquisition, LMF, rate and status threads, in that order,
    // each after setting its run word to running.
    virtual void StartThreads(CVarnexDoc& doc) = 0;
    // Stops a run that is prepared, running or paused (pumps while waiting).
    virtual void WaitForDAqTermination(CVarnexDoc& doc) = 0;
    // Stoppers of the threads; each returns at once for a stopped thread.
    virtual void WaitForThreadTermination(CVarnexDoc& doc) = 0;  // acquisition
    virtual void WaitForLmfThreadTermination(CVarnexDoc& doc) = 0;
    virtual void WaitForRateThreadTermination(CVarnexDoc& doc) = 0;
    virtual void WaitForStatusThreadTermination(CVarnexDoc& doc) = 0;
    // The document as its threads see it: what a status request names for
    // the rate and status threads (nullptr while it has no threads).
    virtual IRunHost* RunHostOf(CVarnexDoc& doc) { return nullptr; }
};

// Never nullptr: without installed threads a stand-in that does nothing.
IWorkerThreads& GetWorkerThreads();
// Installs the threads' implementation (nullptr: the stand-in); returns the
// previous one.
IWorkerThreads* SetWorkerThreads(IWorkerThreads* threads);
