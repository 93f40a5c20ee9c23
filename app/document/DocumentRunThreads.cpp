/*
 * Ties a document to the threads that serve its runs. The host hands them pointers to the
 * document's own state and carries out what they need from the program, passing questions and run
 * starts to the user-interface thread. The registry keeps a host and its threads together as one
 * entry per document, under m_mutex, from StartThreads until the acquisition wait finds them ended
 * or the registry is destroyed. An entry with a runaway thread is parked instead of destroyed,
 * because that thread may still use it.
 */
#include "app/document/DocumentRunThreads.h"

#include "app/commands/RunCommands.h"
#include "app/commands/WaitCheck.h"
#include "app/document/VarnexDoc.h"
#include "app/ports/UserInterface.h"
#include "engine/multifile/LMFMultiFile.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "utilities/Bridge.h"

#include <filesystem>

#include <chrono>
#include <thread>

// ---- the host -------------------------------------------------------------------

CDocumentRunHost::CDocumentRunHost(CVarnexDoc& doc) : m_doc(doc) {
    // These are addresses, not copies: both sides work on the same words, and the document must
    // outlive the host.
    m_data.ListModeStatus = &doc.ListModeStatus;
    m_data.EventCounter = &doc.EventCounter;
    m_data.SpectrumEventCount = &doc.SpectrumEventCount;
    m_data.RunStartTime = &doc.RunStartTime;
    m_data.DistortionDivisor = &doc.DistortionDivisor;
    m_data.DistortionHalf = &doc.DistortionHalf;
    m_data.ClearEventDataNow = &doc.ClearEventDataNow;
    m_data.ForceLMFFlushAfterEvent = &doc.ForceLMFFlushAfterEvent;
    m_data.CommandError = &doc.CommandError;
    m_data.ForcedStop = &doc.ForcedStop;
    m_data.RunsEnded = &doc.RunsEnded;
    // The one word of the whole program, not a member of this document.
    m_data.WaitMode = &WaitMode;
    m_data.WaitEventTarget = &doc.WaitEventTarget;
    m_data.Lock = &doc.DocumentLock();
    m_data.ListMode = &doc.ListMode;
    m_data.Spectra = &doc.Spectra;
    m_data.Conditions = &doc.Conditions;
    m_data.Coordinates = &doc.Coordinates;
    m_data.CoordinateSets = &doc.CoordinateSets;
    m_data.WeighParameterSets = &doc.WeighParameterSets;
    m_data.Parameters = &doc.Parameters.Values;
    m_data.WeighParameters = &doc.WeighParameters.Values;
}

namespace {
// Without bound modules every entry counts as missing.
class NoModules : public IListModeModules {
public:
    bool IsDAqModuleRAW() const override { return false; }
    void DAqSetLMHeaderVersion(std::uint32_t) override {}
    bool DAqLMFReadUserHeader(CArchive*, CDoubleArray*, std::uint64_t) override { return false; }
    bool DAqLMFWriteUserHeader(CArchive*, CDoubleArray*, std::uint64_t*) override { return false; }
    int DAqOfflineReadEvent(CArchive*, CDoubleArray*, CDoubleArray*, LMFPreEventData*) override { return 0; }
    void DAqOnlineFinalize(CArchive*, CDoubleArray*) override {}
    void DAqOfflineFinalize(CArchive*, CDoubleArray*) override {}
    void DAqFinalize(CDoubleArray*) override {}
    bool DAqGetLastStartTime(std::int64_t&) override { return false; }
    void AnalysisFinalize(CDoubleArray*, CDoubleArray*, CDoubleArray*) override {}
    std::vector<std::pair<std::string, std::string>> GetDAnSourceTexts() override { return {}; }
    int AnalysisInitialize(CDoubleArray*, CDoubleArray*, CDoubleArray*) override { return 0; }
    bool HasDAqModule() const override { return false; }
    bool HasDAnModule() const override { return false; }
};
NoModules g_noModules;
}  // namespace

// Looked up at each call, so modules bound to the document later are used from then on.
IListModeModules& CDocumentRunHost::Modules() {
    return m_doc.ListModeModules ? *m_doc.ListModeModules : static_cast<IListModeModules&>(g_noModules);
}

void CDocumentRunHost::SetModifiedFlag() { m_doc.SetModifiedFlag(true); }

void CDocumentRunHost::SendPaneMessages(bool show) {
    // Done before the frame is looked for, so the document gets these values even without a
    // window. Hiding the panes leaves them as they are.
    if (show) {
        // The acquisition thread owns these while its run lasts.
        m_doc.RequestedEventCount = m_doc.ListMode.EventCount;
        m_doc.StartEventOffset = m_doc.ListMode.StartEvent;
    }
    IMainFrame* frame = GetMainFrame();
    if (!frame) return;
    const long on = show ? 1 : 0;
    for (unsigned message : {WM_SHOW_EVENTS_PANE, WM_SHOW_RATE_PANE, WM_SHOW_PROGRESS_PANE, WM_SHOW_EST_PANE})
        frame->SendFrameMessage(message, on, 0);
}

void CDocumentRunHost::SetRunState(std::int32_t state) { m_doc.RunState = state; }

// The :: is needed: the bare name would find this member instead of the function that ends a WAIT.
void CDocumentRunHost::CheckWaitEnded() { ::CheckWaitEnded(m_doc); }

bool CDocumentRunHost::ClearEventDataSetting() { return IsClearEventDataArraySet(); }

bool CDocumentRunHost::HasMultiFileRun() { return m_doc.GetMultiFile() != nullptr; }

// ---- the numbered series' road --------------------------------------------------

bool CDocumentRunHost::FileExists(const std::string& path) {
    // With the error code a failed lookup gives false instead of an exception. A directory is not
    // a regular file and gives false too.
    std::error_code ec;
    return std::filesystem::is_regular_file(ResolvePath(path), ec);
}

bool CDocumentRunHost::AskOverwrite(const std::string& text) {
    // Keeps this value if the lambda never runs. Because the lambda writes to it by reference,
    // SendToGuiThread must not return while the lambda can still run.
    int answer = IDNO;
    // Boxes are the user-interface thread's; a question that cannot be
    // asked any more (the program is going), or that nobody is there to
    // answer, skips the file.
    SendToGuiThread([&] { answer = MessageBoxUnattended(text, "", MB_YESNO | MB_ICONQUESTION, IDNO); });
    return answer == IDYES;
}

void CDocumentRunHost::ExecuteCommand(const std::string& line) { ::ExecuteCommand(line); }

void CDocumentRunHost::PrepareAndStartFileRun(const std::shared_ptr<CLMFMultiFile>& multiFile,
                                              const NewRunRequest& request) {
    SendToGuiThread([&] {
        // Looked at again on the user-interface thread: a stop that a
        // command made while this call waited for its turn prepares nothing.
        if (multiFile->IsEndRequested() || m_doc.IsBeingEmptied()) return;
        // The end request is looked at once more because it may arrive during the preparation;
        // without this a stopped series would still start its next file.
        if (PrepareSeriesFileRun(m_doc, request) && !multiFile->IsEndRequested()) ::ExecuteCommand("Start");
    });
}

// Any state but idle counts as active, not just LM_STATUS_RUNNING.
bool CDocumentRunHost::IsRunActive() { return m_doc.ListModeStatus.load() != LM_STATUS_IDLE; }

void CDocumentRunHost::SendFrameMessage(unsigned message, long wParam, long lParam) {
    if (IMainFrame* frame = GetMainFrame()) frame->SendFrameMessage(message, wParam, lParam);
}

// ---- the threads ----------------------------------------------------------------

CDocumentRunThreads::~CDocumentRunThreads() {
    std::map<CVarnexDoc*, Entry> documents;
    {
        // The map is emptied under the lock, but the waits below run without it, so a thread that
        // is still finishing can call into the registry and not block. From here on lookups find
        // no entry.
        std::lock_guard guard(m_mutex);
        documents.swap(m_documents);
    }
    for (auto& [doc, entry] : documents) {
        entry.threads->WaitForRateThreadTermination();
        entry.threads->WaitForStatusThreadTermination();
        entry.threads->WaitForLmfThreadTermination();
        entry.threads->WaitForThreadTermination();
        // Entries that are not parked are destroyed with the local map when the destructor ends.
        if (entry.threads->HasRunawayThread()) Park(std::move(entry));
    }
    // Forced threads have been asked to stop and no longer reach a document;
    // they end after their pass. One that never does keeps its parts.
    std::vector<Entry> parked;
    {
        // Taken after the loop above, so that it holds the entries parked just now as well as
        // those from earlier.
        std::lock_guard guard(m_mutex);
        parked.swap(m_parked);
    }
    for (Entry& entry : parked) {
        CRunThreads& t = *entry.threads;
        bool ended = false;
        // Up to 5000 looks with a pause of at least 1 ms, so about five seconds or more, for each
        // parked entry in turn.
        for (int i = 0; i < 5000 && !ended; ++i) {
            ended = t.AcquisitionThreadState == THREAD_STOPPED && t.LmfThreadState == THREAD_STOPPED &&
                    t.RateThreadState == THREAD_STOPPED && t.StatusThreadState == THREAD_STOPPED;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (ended) {
            // The last word is written just before the thread returns.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            // Gives up both objects without deleting them: a thread that is still running may use
            // either, and the threads object refers to the host.
            entry.threads.release();
            entry.host.release();
        }
    }
}

// Locks m_mutex itself, so callers must have let go of it.
void CDocumentRunThreads::Park(Entry entry) {
    std::lock_guard guard(m_mutex);
    m_parked.push_back(std::move(entry));
}

void CDocumentRunThreads::StartThreads(CVarnexDoc& doc) {
    Entry entry;
    entry.host = std::make_unique<CDocumentRunHost>(doc);
    // The host lives on the heap, so this pointer stays good when the entry is moved into the map.
    // The lambda captures it because the pass works on the document's host, not on the general
    // interface it is handed.
    CDocumentRunHost* host = entry.host.get();
    entry.threads = std::make_unique<CRunThreads>(*entry.host, [host](IRunHost&) { return RunLmfThreadPass(*host); });
    CRunThreads* threads = entry.threads.get();
    {
        std::lock_guard guard(m_mutex);
        m_documents[&doc] = std::move(entry);
    }
    // Started after the entry is in the map, so a new thread finds its document registered, and
    // outside the lock, so it can look that up at once.
    threads->StartThreads();
}

// The pointer is used after the lock is gone; it holds only as long as the entry does, so it must
// not be kept past the wait that forgets the document.
CRunThreads* CDocumentRunThreads::ThreadsOf(CVarnexDoc& doc) {
    std::lock_guard guard(m_mutex);
    auto it = m_documents.find(&doc);
    return it == m_documents.end() ? nullptr : it->second.threads.get();
}

IRunHost* CDocumentRunThreads::RunHostOf(CVarnexDoc& doc) {
    std::lock_guard guard(m_mutex);
    auto it = m_documents.find(&doc);
    return it == m_documents.end() ? nullptr : it->second.host.get();
}

void CDocumentRunThreads::ForgetWhenEnded(CVarnexDoc& doc) {
    Entry entry;
    {
        std::lock_guard guard(m_mutex);
        auto it = m_documents.find(&doc);
        if (it == m_documents.end()) return;
        CRunThreads& t = *it->second.threads;
        // This test and the next let an entry go in two cases: all four threads are stopped, or
        // one is a runaway. If acquisition has stopped but the rate thread still runs, the entry
        // stays for a later call or the destructor.
        if (t.AcquisitionThreadState != THREAD_STOPPED && !t.HasRunawayThread()) return;
        if (t.LmfThreadState != THREAD_STOPPED || t.RateThreadState != THREAD_STOPPED ||
            t.StatusThreadState != THREAD_STOPPED)
            if (!t.HasRunawayThread()) return;
        // Moved out of the map so that parking, which takes the same lock, and destruction happen
        // after the lock is released.
        entry = std::move(it->second);
        m_documents.erase(it);
    }
    if (entry.threads->HasRunawayThread()) Park(std::move(entry));
}

void CDocumentRunThreads::WaitForDAqTermination(CVarnexDoc& doc) {
    // A document without an entry has nothing to wait for and returns at once, as in the waits
    // below.
    if (CRunThreads* t = ThreadsOf(doc)) t->WaitForDAqTermination();
}

void CDocumentRunThreads::WaitForThreadTermination(CVarnexDoc& doc) {
    if (CRunThreads* t = ThreadsOf(doc)) {
        t->WaitForThreadTermination();
        // Of these waits only this one may drop the entry, so t must not be used after it.
        ForgetWhenEnded(doc);
    }
}

void CDocumentRunThreads::WaitForLmfThreadTermination(CVarnexDoc& doc) {
    if (CRunThreads* t = ThreadsOf(doc)) t->WaitForLmfThreadTermination();
}

void CDocumentRunThreads::WaitForRateThreadTermination(CVarnexDoc& doc) {
    if (CRunThreads* t = ThreadsOf(doc)) t->WaitForRateThreadTermination();
}

void CDocumentRunThreads::WaitForStatusThreadTermination(CVarnexDoc& doc) {
    if (CRunThreads* t = ThreadsOf(doc)) t->WaitForStatusThreadTermination();
}
