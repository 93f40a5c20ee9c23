// The document's list-mode object (list-mode area): the document and
// application services the list-mode object asks for, and the end of a run
// when the document closes.
#include "app/document/VarnexDoc.h"

#include "app/application/ApplicationServices.h"
#include "app/ports/FileDialogs.h"
#include "engine/records/LMFHistory.h"
#include "app/loader/ListModeModuleEntries.h"
#include "app/loader/ModuleLoader.h"
#include "app/interpreter/VarnexCommand.h"
#include "engine/multifile/LMFMultiFile.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "app/ports/UserInterface.h"

#include <filesystem>
#include <optional>

namespace {

// Connects the document to its list-mode object. The host adapter keeps a reference to the
// document and answers the list-mode object's requests from the document's arrays, counter and
// history, from the application services, and from the dialogs and main frame.
// InitListModeContents has to run first, because it creates the adapter and gives ListMode its
// address. The remaining document methods act on that run state or answer queries by filling the
// caller's reference arguments.
class CDocumentListModeHost : public IListModeHost {
public:
    explicit CDocumentListModeHost(CVarnexDoc& doc) : m_doc(doc) {}

    CDoubleArray& GetParameterValues() override { return m_doc.Parameters.Values; }
    CDoubleArray& GetWeighParameterValues() override { return m_doc.WeighParameters.Values; }
    // The counter is signed in the document and unsigned here, so a stored -1 would be returned as
    // 18446744073709551615.
    std::uint64_t GetEventCounter() const override { return static_cast<std::uint64_t>(m_doc.EventCounter.load()); }
    void SetEventCounter(std::uint64_t value) override { m_doc.EventCounter = static_cast<std::int64_t>(value); }
    void SetModifiedFlag() override { m_doc.SetModifiedFlag(); }
    void SetCommandError() override { m_doc.CommandError = true; }
    void AppendLMFHistory(std::unique_ptr<CLMFHistory> entry) override {
        // Lives outside the if so that a lock taken here still covers the push_back; a caller
        // already holding the lock does not take it again.
        std::optional<CVarnexDoc::LockGuard> guard;
        if (!m_doc.CallerHoldsLock()) guard.emplace(m_doc.Lock());
        m_doc.LMFHistoryList.push_back(std::move(entry));
    }
    CLMFHistory* GetLastLMFHistory() override {
        // The pointer is borrowed: the list keeps ownership, and DeleteListModeHistory ends its
        // life.
        return m_doc.LMFHistoryList.empty() ? nullptr : m_doc.LMFHistoryList.back().get();
    }
    std::string GetDefaultLMFPath() override {
        return GetApplicationServices().LMFPath;
    }
    void SetLMFPath(const std::string& folder) override {
        // A non-empty folder is stored with a closing slash: "data/run" becomes "data/run/", while
        // "data/" stays as it is. An empty folder stays empty, as adding a slash would turn it
        // into the root.
        GetApplicationServices().SetLMFPath(folder.empty() || folder.back() == '/' ? folder : folder + "/");
    }
    void AddToRecentLMFList(const std::string& path) override { GetApplicationServices().AddToRecentLMFList(path); }
    int GetMultiFileState() const override {
        // The local shared pointer keeps the object alive during the query even if the document
        // lets go of it; -1 means there is none.
        const std::shared_ptr<CLMFMultiFile> multiFile = m_doc.GetMultiFile();
        return multiFile ? multiFile->GetMultiFileState() : -1;
    }
    int GetHeaderOptionSetting(LMFHeaderOption option) const override {
        // The cast gives null both without modules and with another kind of module entries; the
        // two source options then read 0, while the QCM option does not depend on the loader.
        const auto* entries = dynamic_cast<const CListModeModuleEntries*>(m_doc.ListModeModules.get());
        const CModuleLoader* loader = entries ? entries->GetLoader() : nullptr;
        switch (option) {
            case LMFHeaderOption::IncludeDAnSource: return loader ? loader->LMFIncludeDAnSource : 0;
            case LMFHeaderOption::IncludeDAqSource: return loader ? loader->LMFIncludeDAqSource : 0;
            case LMFHeaderOption::IncludeQCMHistory: return GetApplicationServices().LMFIncludeQCMHistory;
        }
        return 0;
    }
    std::vector<std::string> GetCommandHistory() const override {
        std::vector<std::string> lines;
        IMainFrame* frame = GetMainFrame();
        ICommandHistory* history = frame ? frame->GetCommandHistory() : nullptr;
        if (history)
            for (int i = 0; i < history->Count(); ++i) lines.push_back(history->Entry(i));
        return lines;
    }
    std::string GetFileVersionText() const override { return "10.1.0.0"; }
    bool AskListModeFileToOpen(const std::string& title, const std::string& extension, const std::string& filter,
                               const std::string& folder, std::string& path) override {
        // A file to be read: the list-mode dialog, which previews headers.
        ListModeFileDialogRequest request;
        request.Title = title;
        request.DefaultExtension = extension;
        request.Filter = filter;
        request.StartFolder = folder;
        // On cancel the caller's path keeps its old value.
        if (GetFileDialogs().DoModalListMode(request) != DIALOG_OK) return false;
        path = request.PathName;
        return true;
    }
    bool AskListModeFileToSave(const std::string& title, const std::string& extension, const std::string& filter,
                               const std::string& folder, std::string& path) override {
        return Ask(false, title, extension, filter, folder, path);
    }

private:
    static bool Ask(bool open, const std::string& title, const std::string& extension, const std::string& filter,
                    const std::string& folder, std::string& path) {
        FileDialogRequest request;
        request.Open = open;
        request.Title = title;
        request.DefaultExtension = extension;
        request.Filter = filter;
        request.InitialFolder = folder;
        // Opening demands an existing file, saving asks before replacing one.
        request.Flags = open ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY : OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
        if (GetFileDialogs().DoModal(request) != DIALOG_OK) return false;
        path = request.PathName;
        return true;
    }

    // The document owns this host through ListModeHost, so the reference must not be used after
    // the document is gone.
    CVarnexDoc& m_doc;
};

}  // namespace

void CVarnexDoc::InitListModeContents() {
    // On a repeated call this destroys the earlier host, so ListMode must be given the new address
    // before it makes any further request.
    ListModeHost = std::make_unique<CDocumentListModeHost>(*this);
    ListMode.SetOwnerDocument(ListModeHost.get());
    // Assigns the whole word, so flags set earlier are dropped.
    ListMode.ListModeFlags = LM_FILEREAD;
    // Modules already bound are kept.
    if (!ListModeModules) BindListModeModules(*this, nullptr);
}

void CVarnexDoc::ResetListModeContents() { ListMode.ResetValuesPerEvent(); }

bool CVarnexDoc::IsRunPrepared() const { return ListMode.RunPrepared != 0; }

void CVarnexDoc::EndListModeRunOnClose() {
    // The status and the count of ended runs change only when the list-mode object reports true.
    if (ListMode.EndRunOnClose()) {
        ListModeStatus = LM_STATUS_IDLE;
        ++RunsEnded;
    }
}

void CVarnexDoc::OnRemoveUpdate() {
    // The view's timer handler stops the timer when it sees the flag clear.
    AutoUpdateActive = false;
}

void CVarnexDoc::OnClearAllSpectra() { RunInActiveView("ClearSpectrum All", true); }

// ---- numbered multi-file runs ------------------------------------------------

std::shared_ptr<CLMFMultiFile> CVarnexDoc::GetMultiFile() { return pMultiFile.Get(); }

bool CVarnexDoc::GetMultiFileInfo(std::int32_t& current, std::string& fileName, std::string& base,
                                  std::int32_t& first, std::int32_t& last) {
    const std::shared_ptr<CLMFMultiFile> multiFile = GetMultiFile();
    // On false none of the five outputs has been written.
    if (!multiFile) return false;
    current = multiFile->GetCurrentFileNumber();
    fileName = multiFile->ListModeFileName(current);
    base = multiFile->LMFBase();
    first = multiFile->GetFirstFileNumber();
    last = multiFile->GetLastFileNumber();
    return true;
}

void CVarnexDoc::GetSpectrumChannelCounts(int i, std::int32_t& xCount, std::int32_t& yCount) {
    // These two values are what the caller gets when the check fails or no spectrum is found.
    xCount = 0x0FFFFFFF;
    yCount = -1;
    // A question, not a command: the check's error flag is not left behind.
    const bool error = CommandError.load();
    const bool known = CheckNotMultiSpectrum(i, false);
    // Restored ahead of the early return, so both outcomes leave the flag as it was.
    CommandError = error;
    if (!known) return;
    // Taken after the check and held over the lookup and both reads, so the two counts come from
    // one spectrum in one state.
    auto guard = Lock();
    if (const CVarnexDocSpectrum* s = GetSpectrum(i)) {
        xCount = s->ChannelsX;
        yCount = s->ChannelsY;
    }
}
