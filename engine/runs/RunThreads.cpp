#include "engine/runs/RunThreads.h"

#include "engine/listmode/ListModeFlags.h"
#include "engine/listmode/VarnexListMode.h"
#include "engine/multifile/LMFMultiFile.h"
#include "engine/multifile/LmfThreadPass.h"
#include "engine/runs/RunWindows.h"
#include "engine/runs/StatusRequests.h"
#include "platform/Compat.h"
#include "platform/Document.h"
#include "platform/Pump.h"
#include "utilities/Bridge.h"

#include <ctime>

// ---- the slot -------------------------------------------------------------------

void CRunDocumentSlot::Set(IRunHost* host) {
    std::lock_guard guard(m_mutex);
    m_host = host;
}

IRunHost* CRunDocumentSlot::Acquire() {
    std::lock_guard guard(m_mutex);
    if (m_host) ++m_users;
    return m_host;
}

void CRunDocumentSlot::Release() {
    {
        std::lock_guard guard(m_mutex);
        --m_users;
    }
    m_idle.notify_all();
}

void CRunDocumentSlot::Clear(const std::function<void()>& serve) {
    std::unique_lock lock(m_mutex);
    m_host = nullptr;
    while (m_users > 0) {
        // The pass under way may be waiting for this thread (a box, a line
        // sent to it): serve while waiting.
        lock.unlock();
        if (serve) serve();
        lock.lock();
        m_idle.wait_for(lock, std::chrono::milliseconds(1), [&] { return m_users == 0; });
    }
}

// ---- threads ----------------------------------------------------------------------

CRunThreads::CRunThreads(IRunHost& host, LmfThreadPass lmfPass)
    : m_host(host), m_lmfPass(std::move(lmfPass)), m_step(host) {}

CRunThreads::~CRunThreads() {
    WaitForRateThreadTermination();
    WaitForStatusThreadTermination();
    WaitForLmfThreadTermination();
    WaitForThreadTermination();
}

void CRunThreads::StartThreads() {
    m_slot.Set(&m_host);
    AcquisitionThreadState = THREAD_RUNNING;
    m_acquisition = std::thread([this] { AcquisitionThread(); });
    LmfThreadState = THREAD_RUNNING;
    m_lmf = std::thread([this] { LmfThread(); });
    RateThreadState = THREAD_RUNNING;
    m_rate = std::thread([this] { RateThread(); });
    StatusThreadState = THREAD_RUNNING;
    m_status = std::thread([this] { StatusThread(); });
}

bool CRunThreads::HasRunawayThread() const { return m_runaway.load(); }

bool CRunThreads::AcquisitionPass(IRunHost& host) {
    RunDocumentData& d = host.Data();
    CVarnexListMode& lm = *d.ListMode;
    bool full = false;
    switch (d.ListModeStatus->load()) {
    case LM_STATUS_STOP:
        // Whatever ends a recording, its buffered events reach the file
        // before the header is rewritten.
        lm.CloseRunArchive();
        AdvanceListModeStatus(*d.ListModeStatus, LM_STATUS_STOP, LM_STATUS_STOPPED);
        break;
    case LM_STATUS_RUNNING: {
        const std::int32_t flags = lm.ListModeFlags;
        CArchive* archive = nullptr;
        if (flags & (LM_FILEREAD | LM_WRITEFILE)) archive = lm.OpenRunArchive();
        const bool withArchive = (flags & LM_FILEREAD) || ((flags & LM_HARDWARE) && (flags & LM_WRITEFILE));
        m_step.RunListModeStep(withArchive ? archive : nullptr);
        full = m_step.LastBatchFull();
        break;
    }
    case LM_STATUS_IDLE:
        lm.AbandonRunArchive();
        break;
    default:
        m_step.RunListModeStep(nullptr);
        break;
    }
    host.CheckWaitEnded();
    return full;
}

void CRunThreads::AcquisitionThread() {
    MarkRunThread();
    // The randomisation's generator of this thread, seeded once.
    CompatSrand(static_cast<unsigned>(std::time(nullptr)));
    while (AcquisitionThreadState.load() == THREAD_RUNNING) {
        bool full = false;
        if (IRunHost* host = m_slot.Acquire()) {
            try {
                full = AcquisitionPass(*host);
            } catch (const std::exception&) {
                // A pass that failed (a module threw) leaves the run to the
                // next pass rather than ending the thread.
            }
            m_slot.Release();
        }
        // Only a pass that had nothing (more) to do sleeps: a full batch goes
        // straight on with the next one.
        if (!full) Sleep(1);
    }
    if (IRunHost* host = m_slot.Acquire()) {
        host->Data().ListMode->CloseRunArchive();
        m_slot.Release();
    }
    AcquisitionThreadState = THREAD_STOPPED;
}

void CRunThreads::LmfThread() {
    while (LmfThreadState.load() == THREAD_RUNNING) {
        if (IRunHost* host = m_slot.Acquire()) {
            // A terminated series ends the thread after its pass.
            if (m_lmfPass && m_lmfPass(*host)) {
                std::int16_t running = THREAD_RUNNING;
                LmfThreadState.compare_exchange_strong(running, THREAD_STOP_REQUESTED);
            }
            m_slot.Release();
        }
        Sleep(1);
    }
    LmfThreadState = THREAD_STOPPED;
}

void CRunThreads::RateThread() {
    while (RateThreadState.load() == THREAD_RUNNING) {
        CShowRate* request = pShowRate.load();
        if (request && request->State.load() == SHOWSTATE_PENDING) {
            request->State = SHOWSTATE_IDLE;
            GetRunWindows().ShowStatusWindow(SHOWREQUEST_RATEMETER, request->Document.load(), request->ViewOption,
                                             request->MultiFile);
        }
        Sleep(1);
    }
    RateThreadState = THREAD_STOPPED;
}

void CRunThreads::StatusThread() {
    while (StatusThreadState.load() == THREAD_RUNNING) {
        CShowStatus* request = pShowStatus.load();
        if (request && request->State.load() == SHOWSTATE_PENDING) {
            request->State = SHOWSTATE_IDLE;
            GetRunWindows().ShowStatusWindow(request->RequestKind.load(), request->Document.load(),
                                             request->ViewOption, request->MultiFile);
        }
        Sleep(1);
    }
    StatusThreadState = THREAD_STOPPED;
}

// ---- stoppers ---------------------------------------------------------------------

template <class Done>
void CRunThreads::WaitWithTermination(const char* text, Done done) {
    if (done()) return;
    std::atomic<bool>& forced = *m_host.Data().ForcedStop;
    if (forced) return;
    std::unique_ptr<ITerminationWindow> window = GetRunWindows().CreateTerminationWindow(text);
    while (!done()) {
        if (forced || (window && window->ForcePressed())) {
            forced = true;
            break;
        }
        PumpMessages(true);
        Sleep(1);
    }
}

void CRunThreads::WaitForDAqTermination() {
    RunDocumentData& d = m_host.Data();
    CVarnexListMode& lm = *d.ListMode;
    if (d.ListModeStatus->load() == LM_STATUS_IDLE && !m_host.HasMultiFileRun()) return;
    // A numbered series ends first, so that it starts no further file; its
    // LMF thread drops it and stops the current file's run.
    EndMultiFileRun(false);
    if (d.ListModeStatus->load() == LM_STATUS_IDLE) return;
    if (AcquisitionThreadState.load() == THREAD_RUNNING) {
        // A stop request, not the closing word itself: the acquisition
        // thread writes the buffered events out first and then ends the run.
        RequestListModeStop(*d.ListModeStatus);
        const auto ended = [&] { return !lm.RunPrepared || d.ListModeStatus->load() == LM_STATUS_IDLE; };
        WaitWithTermination(kPendingDAq, ended);
        if (ended()) return;
        // FORCE: the caller goes on to empty or close the document, so the
        // thread lets the run go first. Its pass under way ends (the wait
        // serves what it sends), it starts no further one meanwhile, and the
        // run is ended here.
        m_slot.Clear([] { PumpMessages(true); });
    }
    // No thread carries the stop out (or FORCE took it over): it is done
    // here.
    EndRunHere();
    if (AcquisitionThreadState.load() == THREAD_RUNNING) m_slot.Set(&m_host);
}

void CRunThreads::EndRunHere() {
    RunDocumentData& d = m_host.Data();
    CVarnexListMode& lm = *d.ListMode;
    if (lm.RunPrepared) {
        CDocumentLock::Guard guard(*d.Lock);
        lm.EndRunOnClose();
    } else {
        lm.CloseRunArchive();
    }
    d.ListModeStatus->store(LM_STATUS_IDLE);
    if (d.RunsEnded) d.RunsEnded->fetch_add(1);
    m_host.SetRunState(0);
}

void CRunThreads::StopThread(std::atomic<std::int16_t>& word, std::thread& thread, const char* text) {
    if (word.load() != THREAD_STOPPED) {
        word = THREAD_STOP_REQUESTED;
        WaitWithTermination(text, [&] { return word.load() == THREAD_STOPPED; });
    }
    if (!thread.joinable()) return;
    if (word.load() == THREAD_STOPPED) {
        thread.join();
        return;
    }
    // FORCE: the thread goes on for now. Its document is never freed under
    // it (the slot waits for its pass), and this object stays alive for it.
    m_slot.Clear([] { PumpMessages(true); });
    m_runaway = true;
    thread.detach();
}

void CRunThreads::WaitForThreadTermination() {
    if (AcquisitionThreadState.load() == THREAD_STOPPED && !m_acquisition.joinable()) return;
    WaitForDAqTermination();
    StopThread(AcquisitionThreadState, m_acquisition, kPendingThread);
}

void CRunThreads::EndMultiFileRun(bool terminate) {
    std::shared_ptr<CLMFMultiFile> multiFile = pMultiFile.Get();
    if (!multiFile) return;
    if (terminate)
        multiFile->TerminateMultiFile();
    else
        multiFile->RequestMultiFileStop();
    multiFile.reset();
    // A stopper that runs inside a line the LMF thread is waiting for (a
    // command file of the series that opens a document) would wait for
    // itself: the LMF thread sees the request when its call returns.
    if (LmfThreadState.load() == THREAD_RUNNING && !IsLmfThreadWaitingForCommands()) {
        WaitWithTermination(terminate ? kPendingLmfThread : kPendingDAq, [] { return pMultiFile.IsEmpty(); });
        if (pMultiFile.IsEmpty()) return;
    }
    // No thread carries the request out now (or FORCE ended the wait): the
    // series is dropped here.
    pMultiFile.Take();
}

void CRunThreads::WaitForLmfThreadTermination() {
    if (LmfThreadState.load() != THREAD_STOPPED) EndMultiFileRun(true);
    StopThread(LmfThreadState, m_lmf, kPendingLmfThread);
}

void CRunThreads::WaitForRateThreadTermination() { StopThread(RateThreadState, m_rate, kPendingRateThread); }

void CRunThreads::WaitForStatusThreadTermination() { StopThread(StatusThreadState, m_status, kPendingStatusThread); }
