// A document and application stand-in for the list-mode object: parameter
// arrays, the event counter, the list-mode history, folders, recent files,
// options, the command history and planned answers of the file dialogs.
#pragma once


#include "engine/listmode/ListModeHost.h"
#include "engine/records/LMFHistory.h"
#include "utilities/DoubleArray.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Gives the list-mode object everything it asks of its host from public fields, so a test sets the
// state before a call and reads the effects afterwards. Parameter arrays are handed out by
// reference, so changes made through the interface appear directly in the fields. Notifications
// are counted or appended to lists, and both file dialogs share one planned answer, one planned
// path and one record of the last request.
class FakeListModeHost : public IListModeHost {
public:
    CDoubleArray parameters;
    CDoubleArray weighParameters;
    std::uint64_t eventCounter = 0;
    int modifiedCount = 0;
    int commandErrors = 0;
    // The host owns the entries that AppendLMFHistory moves in. GetLastLMFHistory lends a raw
    // pointer to the newest one, which stays valid while that entry remains here, even if the
    // vector grows.
    std::vector<std::unique_ptr<CLMFHistory>> history;
    std::string defaultFolder;
    // Only a record: SetLMFPath does not change defaultFolder, so GetDefaultLMFPath keeps giving
    // the folder the test chose.
    std::vector<std::string> lmfPaths;     // SetLMFPath calls
    std::vector<std::string> recentFiles;  // AddToRecentLMFList calls
    int multiFileState = -1;
    std::map<LMFHeaderOption, int> options;
    std::vector<std::string> commandHistory;
    std::string versionText = "10.1.0.0";
    // Dialogs: the answer and the path chosen; each call is counted.
    bool dialogAnswer = false;
    std::string dialogPath;
    int openDialogs = 0;
    int saveDialogs = 0;
    // What the last dialog was asked with.
    struct DialogArguments {
        std::string title, extension, filter, folder;
    } lastDialog;

    // Sets parameter 2 (the time-stamp choice), growing the array to three.
    void SetTimeInfoParameter(double value);

    CDoubleArray& GetParameterValues() override { return parameters; }
    CDoubleArray& GetWeighParameterValues() override { return weighParameters; }
    std::uint64_t GetEventCounter() const override { return eventCounter; }
    void SetEventCounter(std::uint64_t value) override { eventCounter = value; }
    void SetModifiedFlag() override { ++modifiedCount; }
    void SetCommandError() override { ++commandErrors; }
    void AppendLMFHistory(std::unique_ptr<CLMFHistory> entry) override { history.push_back(std::move(entry)); }
    // Null until a first entry is appended, since back() on an empty vector is undefined.
    CLMFHistory* GetLastLMFHistory() override { return history.empty() ? nullptr : history.back().get(); }
    std::string GetDefaultLMFPath() override { return defaultFolder; }
    void SetLMFPath(const std::string& folder) override { lmfPaths.push_back(folder); }
    void AddToRecentLMFList(const std::string& path) override { recentFiles.push_back(path); }
    int GetMultiFileState() const override { return multiFileState; }
    int GetHeaderOptionSetting(LMFHeaderOption option) const override;
    std::vector<std::string> GetCommandHistory() const override { return commandHistory; }
    std::string GetFileVersionText() const override { return versionText; }
    bool AskListModeFileToOpen(const std::string&, const std::string&, const std::string&, const std::string&,
                               std::string& path) override;
    bool AskListModeFileToSave(const std::string&, const std::string&, const std::string&, const std::string&,
                               std::string& path) override;
};

// ---- definitions
inline void FakeListModeHost::SetTimeInfoParameter(double value) {
    // Index 2 needs a size of at least 3. An array that is already longer keeps its size, so
    // parameters behind index 2 are not cut off.
    if (parameters.GetSize() < 3) parameters.SetSize(3);
    parameters.SetAt(2, value);
}

inline int FakeListModeHost::GetHeaderOptionSetting(LMFHeaderOption option) const {
    const auto it = options.find(option);
    // An option the test did not set reads as 0; looking it up with find keeps this const method
    // from adding an entry to the map.
    return it == options.end() ? 0 : it->second;
}

inline bool FakeListModeHost::AskListModeFileToOpen(const std::string& title, const std::string& extension,
                                                    const std::string& filter, const std::string& folder,
                                                    std::string& path) {
    ++openDialogs;
    // The arguments are stored whatever the answer, so a test can check the title or folder of a
    // dialog that was refused. The next dialog of either kind overwrites them.
    lastDialog = {title, extension, filter, folder};
    // On a refusal the caller's path keeps its old value.
    if (dialogAnswer) path = dialogPath;
    return dialogAnswer;
}

inline bool FakeListModeHost::AskListModeFileToSave(const std::string& title, const std::string& extension,
                                                    const std::string& filter, const std::string& folder,
                                                    std::string& path) {
    ++saveDialogs;
    lastDialog = {title, extension, filter, folder};
    // Shares dialogAnswer and dialogPath with the open dialog; only the counter tells the two
    // kinds apart.
    if (dialogAnswer) path = dialogPath;
    return dialogAnswer;
}
