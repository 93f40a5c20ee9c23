// The document's side of the worker threads: CDocumentRunHost shows a
// document to the list-mode step and the threads (its words, arrays, main
// frame and modules); CDocumentRunThreads is the implementation of
// IWorkerThreads that runs the four threads of each document.
#pragma once

#include "app/ports/WorkerThreads.h"
#include "engine/multifile/LmfThreadPass.h"
#include "engine/runs/RunHost.h"
#include "engine/runs/RunThreads.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CVarnexDoc;

// The host is also the numbered series' road to the program: the LMF thread
// asks it to run lines and to prepare each file's run on the user-interface
// thread.
class CDocumentRunHost : public IRunHost, public IMultiFileHost {
public:
    explicit CDocumentRunHost(CVarnexDoc& doc);

    RunDocumentData& Data() override { return m_data; }
    IListModeModules& Modules() override;
    void SetModifiedFlag() override;
    void SendPaneMessages(bool show) override;
    void SetRunState(std::int32_t state) override;
    void CheckWaitEnded() override;
    bool ClearEventDataSetting() override;
    bool HasMultiFileRun() override;

    // ---- IMultiFileHost (called on the LMF thread) ----
    bool FileExists(const std::string& path) override;
    bool AskOverwrite(const std::string& text) override;
    void ExecuteCommand(const std::string& line) override;
    void PrepareAndStartFileRun(const std::shared_ptr<CLMFMultiFile>& multiFile,
                                const NewRunRequest& request) override;
    bool IsRunActive() override;
    void SendFrameMessage(unsigned message, long wParam, long lParam) override;

    CVarnexDoc& Document() { return m_doc; }

private:
    CVarnexDoc& m_doc;
    RunDocumentData m_data;
};

class CDocumentRunThreads : public IWorkerThreads {
public:
    CDocumentRunThreads() = default;
    // Stops the threads of every document still known.
    ~CDocumentRunThreads() override;

    void StartThreads(CVarnexDoc& doc) override;
    void WaitForDAqTermination(CVarnexDoc& doc) override;
    void WaitForThreadTermination(CVarnexDoc& doc) override;
    void WaitForLmfThreadTermination(CVarnexDoc& doc) override;
    void WaitForRateThreadTermination(CVarnexDoc& doc) override;
    void WaitForStatusThreadTermination(CVarnexDoc& doc) override;
    IRunHost* RunHostOf(CVarnexDoc& doc) override;

    // The threads of a document (nullptr when it has none); for tests.
    CRunThreads* ThreadsOf(CVarnexDoc& doc);

private:
    struct Entry {
        std::unique_ptr<CDocumentRunHost> host;
        std::unique_ptr<CRunThreads> threads;
    };
    // Forgets the document once its acquisition thread has ended; the parts
    // of a thread that FORCE left running stay alive for it.
    void ForgetWhenEnded(CVarnexDoc& doc);

    // Parks a forced document's threads until they have ended.
    void Park(Entry entry);

    std::mutex m_mutex;
    std::map<CVarnexDoc*, Entry> m_documents;
    std::vector<Entry> m_parked;  // threads that FORCE left running
};
