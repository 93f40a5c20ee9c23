// The list-mode step: called by the acquisition thread once per pass, it
// carries out the request in ListModeStatus (rewind, end of run, pause,
// start) and, while the run is running, processes a batch of at most 10,000
// events: read, analyse, evaluate the conditions, fill the spectra.
//
// The batch holds the document lock (a yielding hold: a module's blocking
// call gives it up for its wait). The spectra are filled through a fill plan
// that is rebuilt under the lock whenever the lock's generation changed. The
// event counters and the modified flag are published once per batch, and
// before each check of a pending WAIT, so the other threads see whole
// batches. A pending WAIT is watched before every event by a load of the
// wait word; the full check runs at the start of a batch, whenever the word
// changed, exactly at the event a wait on an event count waits for, and every
// kWaitCheckEvents events otherwise (a time, or a target that may move).
#pragma once

#include "engine/listmode/ListModeHost.h"
#include "engine/runs/FillPlan.h"
#include "engine/runs/RunHost.h"

#include <cstdint>
#include <string>

class CArchive;

// Texts of the string table used by the step.
inline constexpr const char* kRunAnalysisRefused =  // string 5035
    "You have not defined all required\ncoordinates or parameters\nfor the analysis.";
inline constexpr const char* kRunRawOnlineRefused = "RAW DAq Module not supported\nwith Online VarnexPC functions!";
inline constexpr const char* kRunNoSource = "no LM_HARDWARE nor LM_FILEREAD detected";

class CListModeStep {
public:
    static constexpr int kBatchSize = 10000;
    static constexpr std::int64_t kWaitCheckEvents = 256;

    explicit CListModeStep(IRunHost& host) : m_host(host) {}
    CListModeStep(const CListModeStep&) = delete;
    CListModeStep& operator=(const CListModeStep&) = delete;

    // One step with the acquisition thread's archive (or none). Always false.
    bool RunListModeStep(CArchive* archive);
    // One event: true when the run may go on, false when it must stop (or a
    // request other than running is pending). Takes the lock when the caller
    // does not hold it.
    bool ProcessEvent(CArchive* archive);
    // True when the last step processed a whole batch: the acquisition
    // thread then goes on without sleeping.
    bool LastBatchFull() const { return m_lastBatchFull; }
    // How many times the fill plan was laid out (for tests).
    std::uint64_t PlanBuilds() const { return m_planBuilds; }

private:
    enum class EventResult { Done, Idle, Ended, Request };
    struct Counters {
        std::int64_t Events = 0;
        std::int64_t SpectrumDelta = 0;
    };

    void Rewind();
    void EndRun();
    void Start();
    // What a batch keeps of a pending WAIT: the wait word and the event
    // target it last checked, and the event count of its next full check.
    struct WaitWatch {
        std::int32_t Mode = 0;
        std::int64_t Target = 0;
        std::int64_t CheckAt = 0;
    };

    void Batch(CArchive* archive);
    EventResult OneEvent(const RunDocumentData& p, RunDocumentData& d, IListModeModules& modules,
                         IListModeModules::AnalysisEventEntry& analysis, CArchive* archive, Counters& counters);
    // A file run's events taken straight from the records its block reader
    // decoded already, at most max of them, with the checks that cannot
    // change within the run made once; returns how many it processed (0:
    // the next event goes through OneEvent).
    int DecodedRun(const RunDocumentData& p, RunDocumentData& d, IListModeModules& modules,
                   IListModeModules::AnalysisEventEntry& analysis, CArchive* archive, Counters& counters,
                   const WaitWatch& watch, int max);
    // The full check of a pending WAIT before an event; false when the wait
    // changed or ended there (the batch then ends).
    bool CheckWait(RunDocumentData& d, std::int32_t wait, Counters& counters, WaitWatch& watch);
    void Publish(Counters& counters);
    void EnsurePlan(RunDocumentData& d, IListModeModules& modules);
    void RebuildPlan(RunDocumentData& d, IListModeModules& modules, std::size_t eventSize, std::uint64_t generation);

    IRunHost& m_host;
    CFillPlan m_plan;
    bool m_lastBatchFull = false;
    // Whether the run's analysis was initialised (at a start or continue),
    // whether a start was refused at its checks, and whether that refusal
    // finalised the DAq module: what the end of the run then leaves out.
    bool m_analysisStarted = false;
    bool m_startRefused = false;
    bool m_daqFinalized = false;
    std::uint64_t m_planBuilds = 0;
    // The DAn module's event entry (nullptr: through the modules' call),
    // taken with the plan.
    IListModeModules::AnalysisEventEntry m_analysis = nullptr;
};
