// What the list-mode object needs from its surroundings, as two small
// interfaces: the document and application side (parameters, counters,
// history, folders, dialogs, options) and the DAq and DAn module entry
// points. The document implements the first, the module loader's entry
// table the second; tests use fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CArchive;
class CDoubleArray;
class CLMFHistory;
class LMFPreEventData;

// The application options that decide which blocks a recorded header holds.
// An option counts as on only when its setting holds exactly 1.
enum class LMFHeaderOption { IncludeQCMHistory, IncludeDAnSource, IncludeDAqSource };

class IListModeHost {
public:
    virtual ~IListModeHost() = default;

    // Document data.
    virtual CDoubleArray& GetParameterValues() = 0;
    virtual CDoubleArray& GetWeighParameterValues() = 0;
    virtual std::uint64_t GetEventCounter() const = 0;
    virtual void SetEventCounter(std::uint64_t value) = 0;
    virtual void SetModifiedFlag() = 0;
    virtual void SetCommandError() = 0;
    virtual void AppendLMFHistory(std::unique_ptr<CLMFHistory> entry) = 0;
    virtual CLMFHistory* GetLastLMFHistory() = 0;  // null when the list is empty

    // Application: folders, recent files, options, version text.
    // The default list-mode folder ("" when none). Relative file names are
    // resolved against it; the working folder is never changed, since worker
    // threads and the user interface resolve paths at the same time.
    virtual std::string GetDefaultLMFPath() = 0;
    virtual void SetLMFPath(const std::string& folder) = 0;
    virtual void AddToRecentLMFList(const std::string& path) = 0;
    // State of the multi-file run, -1 when none exists.
    virtual int GetMultiFileState() const = 0;
    virtual int GetHeaderOptionSetting(LMFHeaderOption option) const = 0;
    // The command line's history, in list order.
    virtual std::vector<std::string> GetCommandHistory() const = 0;
    // The program's file-version text.
    virtual std::string GetFileVersionText() const = 0;

    // User interface: the list-mode open dialog and the save dialog. They
    // return true and the chosen path when the user pressed OK.
    virtual bool AskListModeFileToOpen(const std::string& title, const std::string& extension,
                                       const std::string& filter, const std::string& folder,
                                       std::string& path) = 0;
    virtual bool AskListModeFileToSave(const std::string& title, const std::string& extension,
                                       const std::string& filter, const std::string& folder,
                                       std::string& path) = 0;
};

// The DAq and DAn entry points that the list-mode object calls.
class IListModeModules {
public:
    virtual ~IListModeModules() = default;

    virtual bool IsDAqModuleRAW() const = 0;
    virtual void DAqSetLMHeaderVersion(std::uint32_t headerWord) = 0;
    virtual bool DAqLMFReadUserHeader(CArchive* ar, CDoubleArray* parameters, std::uint64_t userHeaderSize) = 0;
    virtual bool DAqLMFWriteUserHeader(CArchive* ar, CDoubleArray* parameters, std::uint64_t* userHeaderSize) = 0;
    virtual int DAqOfflineReadEvent(CArchive* ar, CDoubleArray* eventData, CDoubleArray* parameters,
                                    LMFPreEventData* preEventData) = 0;
    virtual void DAqOnlineFinalize(CArchive* ar, CDoubleArray* parameters) = 0;
    virtual void DAqOfflineFinalize(CArchive* ar, CDoubleArray* parameters) = 0;
    virtual void DAqFinalize(CDoubleArray* parameters) = 0;
    // False when the module does not export DAqGetLastStartTime.
    virtual bool DAqGetLastStartTime(std::int64_t& time) = 0;
    virtual void AnalysisFinalize(CDoubleArray* eventData, CDoubleArray* parameters,
                                  CDoubleArray* weighParameters) = 0;
    // The DAn module's source items as (file name, source text); empty when
    // the module offers none.
    virtual std::vector<std::pair<std::string, std::string>> GetDAnSourceTexts() = 0;

    // The entries of a run's start, its events and its preparation. A missing
    // entry answers as a failing module would (-1, 0, false), except that a
    // missing AnalysisProcessEvent does nothing.
    virtual int DAqInitialize(CDoubleArray* parameters, std::int32_t* dataFormat, std::uint64_t requestedEvents) {
        return -1;
    }
    virtual int DAqOnlineReadEvent(CArchive* ar, CDoubleArray* eventData, CDoubleArray* parameters,
                                   LMFPreEventData* preEventData) {
        return 0;
    }
    virtual bool HasDAqLMFWriteUserHeader() const { return false; }
    // Found false when the module does not export DAqGetParameters; the
    // module's own result otherwise (false is success).
    virtual bool DAqGetParameters(CArchive* ar, CDoubleArray* parameters, std::uint32_t headerWord,
                                  std::uint64_t userHeaderSize, bool& found) {
        found = false;
        return true;
    }
    virtual int AnalysisInitialize(CDoubleArray* eventData, CDoubleArray* parameters,
                                   CDoubleArray* weighParameters) {
        return 1;
    }
    virtual void AnalysisProcessEvent(CDoubleArray* eventData, CDoubleArray* parameters,
                                      CDoubleArray* weighParameters, LMFPreEventData* preEventData) {}
    // The DAn module's event entry itself, for the list-mode step, which
    // calls it for every event and asks again at every batch and whenever the
    // document changed; nullptr: call AnalysisProcessEvent instead.
    using AnalysisEventEntry = void (*)(CDoubleArray* eventData, CDoubleArray* parameters,
                                        CDoubleArray* weighParameters, LMFPreEventData* preEventData);
    virtual AnalysisEventEntry AnalysisProcessEventEntry() { return nullptr; }
    // Whether a DAq and a DAn module are loaded.
    virtual bool HasDAqModule() const { return true; }
    virtual bool HasDAnModule() const { return true; }
};
