// The four worker threads of one document and their stoppers: the
// acquisition thread (runs the list-mode step), the LMF thread (drives
// numbered multi-file runs), the rate thread and the status thread (open
// status windows on request).
//
// Each thread has a 16-bit run word: 1 running (set just before the thread
// starts), 2 stop requested (set by its stopper), 3 stopped (written by the
// thread as its last act). A thread finds its document through its slot at
// every pass; the slot keeps count of the passes under way, so the document
// is never freed while a thread still uses it, also after FORCE.
#pragma once

#include "engine/runs/ListModeStep.h"
#include "engine/runs/RunHost.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

enum : std::int16_t { THREAD_RUNNING = 1, THREAD_STOP_REQUESTED = 2, THREAD_STOPPED = 3 };

// Texts of the termination windows.
inline constexpr const char* kPendingDAq = "Pending termination of DAq";
inline constexpr const char* kPendingThread = "Pending termination of thread";
inline constexpr const char* kPendingLmfThread = "Pending termination of LMF thread";
inline constexpr const char* kPendingRateThread = "Pending termination of RATE thread";
inline constexpr const char* kPendingStatusThread = "Pending termination of STATUS thread";

// Where a thread finds its document.
class CRunDocumentSlot {
public:
    void Set(IRunHost* host);
    // The document for one pass (nullptr when none); Release after the pass.
    IRunHost* Acquire();
    void Release();
    // Forgets the document and waits until no pass uses it; serve runs while
    // waiting (the waiting thread keeps serving calls sent to it).
    void Clear(const std::function<void()>& serve);

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    IRunHost* m_host = nullptr;
    int m_users = 0;
};

// The part of the LMF thread that numbered multi-file runs fill in: one pass;
// true when the thread is to end after it.
using LmfThreadPass = std::function<bool(IRunHost& host)>;

class CRunThreads {
public:
    explicit CRunThreads(IRunHost& host, LmfThreadPass lmfPass = {});
    // Stops every thread that is still running (as the document does).
    ~CRunThreads();
    CRunThreads(const CRunThreads&) = delete;
    CRunThreads& operator=(const CRunThreads&) = delete;

    // Starts the acquisition, LMF, rate and status threads, in that order.
    void StartThreads();
    // The document the threads serve (the status requests name it).
    IRunHost& Host() { return m_host; }

    // The stoppers, on the user-interface thread; each returns at once for a
    // thread that already ended, and every wait ends at once after FORCE
    // (the document's ForcedStop, which the document clears when it begins a
    // stop of its own). After a forced wait for the run, the run is ended
    // here once the acquisition thread's pass has let the document go.
    void WaitForDAqTermination();
    void WaitForThreadTermination();
    void WaitForLmfThreadTermination();
    void WaitForRateThreadTermination();
    void WaitForStatusThreadTermination();

    // True when a thread could not be ended (after FORCE): this object must
    // then outlive it and is not to be destroyed.
    bool HasRunawayThread() const;

    std::atomic<std::int16_t> AcquisitionThreadState{THREAD_STOPPED};
    std::atomic<std::int16_t> LmfThreadState{THREAD_STOPPED};
    std::atomic<std::int16_t> RateThreadState{THREAD_STOPPED};
    std::atomic<std::int16_t> StatusThreadState{THREAD_STOPPED};

    CListModeStep& Step() { return m_step; }

private:
    void AcquisitionThread();
    void LmfThread();
    void RateThread();
    void StatusThread();
    // One pass of the acquisition thread; true when it processed a whole
    // batch (the thread then does not sleep).
    bool AcquisitionPass(IRunHost& host);
    // Waits, pumping, until done() or FORCE; with the termination window.
    template <class Done>
    void WaitWithTermination(const char* text, Done done);
    void StopThread(std::atomic<std::int16_t>& word, std::thread& thread, const char* text);
    // Ends a prepared run on the calling thread, when no pass of the
    // acquisition thread can touch it.
    void EndRunHere();
    // Asks the numbered series to stop (or to end with its thread) and waits
    // until the LMF thread has dropped it.
    void EndMultiFileRun(bool terminate);

    IRunHost& m_host;
    LmfThreadPass m_lmfPass;
    CRunDocumentSlot m_slot;
    CListModeStep m_step;
    std::thread m_acquisition, m_lmf, m_rate, m_status;
    std::atomic<bool> m_runaway{false};
};
