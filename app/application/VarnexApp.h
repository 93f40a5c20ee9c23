// The program's one application object: it runs the start-up (InitInstance)
// and the shut-down (ExitInstance), holds the program-wide settings, folders
// and version strings, owns the module loader and the document, and is the
// object that the utilities library's bridge talks to. It also serves as the
// application services of the document and the interpreter.
//
// The program runs it through RunVarnexProgram (ProgramStartup.h); without an
// installed one, VarnexApp() hands out a default instance that is not
// registered with the bridge, so the module commands work in tests too.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/application/ApplicationServices.h"
#include "app/application/CommandLineInfo.h"
#include "pm7/PM7SettingsBlock.h"
#include "app/application/RecentFileList.h"
#include "app/loader/ModuleLoader.h"
#include "platform/DeviceContext.h"  // COLORREF
#include "utilities/Bridge.h"

class CXMLProfile;
class CVarnexDoc;
class IProgramUserInterface;

// Names the start-up registers and the key under which the settings of the
// user interface are kept.
inline constexpr const char* kRegistryKey = "Tesmarin";
inline constexpr const char* kRegisteredMessageName = "VarnexPC 10, 1";
inline constexpr const char* kClipboardFormatName = "Varnex Spectrum Format";
inline constexpr const char* kApplicationTitle = "VarnexPC 2011";
inline constexpr int kBarColorCount = COLOR_BAR_COLOR_COUNT;
// The built-in bar colours, red to yellow.
extern const COLORREF kDefaultBarColors[kBarColorCount];

// The application's menu commands (the main window's identifiers).
enum : int {
    APPCMD_RECENT_COMMAND_FILE = 6000,  // 6000 to 6015
    APPCMD_RECENT_DOCUMENT = 6016,      // 6016 to 6031
    APPCMD_RECENT_LMF = 6032,           // 6032 to 6047
    APPCMD_RECENT_COUNT = 16,
    APPCMD_PRINT_PAGE_HEADER = 9000,
    APPCMD_SOUND_SUPPORT = 9002,
    APPCMD_LOAD_LAST_DOCUMENT = 32830,
    APPCMD_IGNORE_MODIFIED_FLAG = 32850,
    APPCMD_LOAD_LAST_DAQ_DAN = 32866,
    APPCMD_CLEAR_EVENT_DATA = 32874,
    APPCMD_SAVE_DAQ_SOURCE_WITH_LMF = 32879,
    APPCMD_SAVE_DAN_SOURCE_WITH_LMF = 32880,
    APPCMD_SAVE_QCM_HISTORY_WITH_LMF = 32881,
    APPCMD_SAVE_DAN_SOURCE_WITH_DOC = 32882,
    APPCMD_USE_DAQ_DAN_WIZARD = 32919,
    APPCMD_PROJECTION_AUTO_MODE = 32921,
    APPCMD_SHOW_SPLASH_AT_STARTUP = 32946,
};
// The three recent-file lists: 10 entries each, shown at most 30 characters
// wide.
inline constexpr int kRecentFileCount = 10;
inline constexpr int kRecentFileDisplayLength = 30;

// How a settings toggle shows in the menu.
struct MenuToggleState {
    bool enabled = true;
    bool checked = false;
};

class CVarnexApp : public CApplicationServices, public CVarnexBridgeApp, public IModuleLoaderHost {
public:
    CVarnexApp();
    ~CVarnexApp() override;
    CVarnexApp(const CVarnexApp&) = delete;
    CVarnexApp& operator=(const CVarnexApp&) = delete;

    // Becomes the application services, the bridge's application object and
    // the object VarnexApp() returns; the calling thread becomes the
    // user-interface thread. Uninstall undoes it (the destructor too).
    void Install();
    void Uninstall();

    // The start-up loads, in this order: the parser library, Tarvo, the DAn
    // module, the DAq module. Empty names load the shipped defaults of the
    // process bitness from the program folder ("DAn_Standard",
    // "DAq_Simulator"). Failures show their messages and the start goes on.
    void LoadStartupModules(const std::string& danModule = {}, const std::string& daqModule = {});
    // Unloads Bremid, the DAn module, the DAq module, Tarvo and the parser
    // library, in this order (the exit sequence).
    void UnloadAllModules();

    // ---- start-up and shut-down (VarnexAppStartup.cpp) ----
    // The start-up, step by step in a fixed order (StartupRecord names each); true when the program is to run
    // (its window, if it has one, is open). False ends the program: read
    // EndedOrderly for the exit code. ExitInstance follows either way.
    bool InitInstance(const std::vector<std::string>& arguments, IProgramUserInterface& ui);
    // Settings written (when this run loaded them), modules unloaded, the
    // profile freed. The exit code: 0 after an orderly run, 1 when the
    // start-up failed.
    int ExitInstance();
    // The main window closed: the DAq module is unloaded, the window goes,
    // then the document (its threads stop and Histext is freed).
    void OnMainWindowClosed();
    // The marker of an unfinished start: asks when one is left (OK deletes
    // the configuration file and the marker; Cancel: false), then creates it.
    bool CheckPreviousStartup(const std::string& configurationFile, std::string* markerFile);
    // Removes the marker of this start (once made) after a failure that the
    // start-up reported.
    void RemoveStartupMarker();
    // Runs the start-up command file ("Execute <file>") with echo.
    bool ProcessMyShellCommand(const CVarnexCommandLineInfo& info);
    // The command line's shell command: a document to open, or one that this
    // system does not carry out (reported); false fails the start-up.
    bool ProcessShellCommand(const CVarnexCommandLineInfo& info);

    // Each start-up and exit step appends its name, in order.
    std::vector<std::string> StartupRecord;
    // The start-up ended by itself without a fault (EXIT in the start-up
    // command file).
    bool EndedOrderly = false;
    // The start-up got past loading the settings; only then are they written.
    bool SettingsLoaded = false;
    // The start-up ran to its end.
    bool StartupSucceeded = false;
    // The program file's name without folder; names the start-up marker.
    std::string ProgramFileName;
    // The framework's profile name ("VarnexPC2011-10.1_x64"), the
    // configuration file in use and the start-up marker.
    std::string ProfileName;
    std::string ConfigurationFile;
    std::string StartupMarkerFile;
    CVarnexCommandLineInfo CommandLine;

    CModuleLoader Modules;
    // The program folder (changeable by SETPATH APPLICATIONPATH) and the
    // settings the bridge hands out (the event-data setting is read by the
    // acquisition thread at every start).
    std::string ApplicationPath;
    std::atomic<bool> ClearEventDataArray{true};

    // ---- program-wide fields set by the start-up ----
    bool CompressComsAvailable = false;
    std::uint32_t RegisteredMessage = 0;
    std::uint32_t ClipboardFormat = 0;
    std::string Version;
    std::string BuildVersion;
    std::string BetaInformation;
    std::string Revision;
    std::string WorkPath;
    std::string StartFolder;

    // ---- settings (VarnexAppSettings.cpp; keys in the configuration file) ----
    int PreviewPages = 0;
    int LoadLastDoc = 0;
    int UseLastDAqDAnWizard = 1;
    bool LoadLastDAqDAn = true;
    bool UseProjectAutoMode = true;
    bool ShowAtStartup = true;
    bool ShowRecentlyUsedMenues = false;
    int PrintHeader = 1;
    int HiColorIcons = 1;
    COLORREF BarColors[kBarColorCount] = {};
    // The data plot's colour ramp runs through BarColors.
    ColorBarColors GetColorBarColors() const override;

    // ---- recent-file lists (VarnexAppRecentFiles.cpp) ----
    // Creates the three lists and reads them, and "PreviewPages".
    void LoadRecentFileLists();
    // Writes the three lists and "PreviewPages".
    void SaveRecentFileLists();
    // Frees the lists (the exit, after writing them).
    void FreeRecentFileLists();
    void WriteRecentFileList(const CRecentFileList& list, CXMLProfile* profile);
    void ReadRecentFileList(CRecentFileList& list, CXMLProfile* profile);
    // nullptr until LoadRecentFileLists created them.
    CRecentFileList* RecentCommandFiles() { return m_recentCommandFiles.get(); }
    CRecentFileList* RecentDocuments() { return m_recentDocuments.get(); }
    CRecentFileList* RecentLMFFiles() { return m_recentLMFFiles.get(); }
    // The list whose menu commands include command (nullptr for none).
    CRecentFileList* RecentListOfCommand(int command);
    // A menu entry chosen: true when handled, false for an empty entry (or
    // no list). An entry whose file fails to open leaves the list.
    bool OpenRecentCommandFile(int command);
    bool OpenRecentDocument(int command);
    bool OpenRecentLMF(int command);
    // The same, for whichever list the command belongs to.
    bool OpenRecentFile(int command);

    // ---- the settings toggles of the menu ----
    // Flips bit value 1 of the command's setting; false for another command.
    bool ToggleSetting(int command);
    MenuToggleState GetToggleState(int command);
    // "Prefered Save File Type": the dialog's result (IDCANCEL changes
    // nothing, else the chosen SAVETYPE_*).
    void ApplyPreferedSaveFileType(int dialogResult);
    // "Settings\SourceControl" to "Settings\RecentlyUsedMenus", then the paths.
    void LoadSettings();
    void SaveSettings();
    void LoadPaths();
    void SavePaths();
    void LoadBarColors();
    void SaveBarColors();
    void LoadPm7Settings(CPM7SettingsBlock& block);
    void SavePm7Settings(const CPM7SettingsBlock& block);

    // The framework's profile functions, on the XML profile (defaults and
    // nothing written while there is none).
    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = {});
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
    bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
    bool WriteProfileBinary(const std::string& section, const std::string& entry, const std::uint8_t* bytes,
                            std::uint32_t count);
    // bytes: a new[] buffer freed by the caller; true when the read was done.
    virtual bool GetProfileBinary(const std::string& section, const std::string& entry, std::uint8_t** bytes,
                                  std::uint32_t* count);
    // The key path under which the user interface keeps its own state for
    // the settings store ("Software\Tesmarin\<profile name>\<section>").
    std::string SettingsKeyPath(const std::string& section) const;
    // Set by a command handler while it loads a module for a line in try
    // mode, so that the loader shows no boxes.
    bool CommandInTryMode = false;

    // ---- CApplicationServices ----
    std::string GetProgramFolder() override;
    // Each adds at the top of its list (when the list exists) and writes all
    // three lists to the configuration at once. Documents under the
    // application-data folder do not enter their list.
    void AddToRecentDocumentList(const std::string& path) override;
    void AddToRecentCommandFileList(const std::string& path) override;
    void AddToRecentLMFList(const std::string& path) override;
    // The utilities library's self-test of the compression objects.
    bool AreCompressCOMsAvailable(bool report) override;
    // Also binds the document's list-mode object to this loader's entries.
    void SetAppDocument(CVarnexDoc* document) override;

    // ---- CVarnexBridgeApp ----
    void* GetAppMainWnd() override;
    void* GetAppActiveView() override;
    CVarnexDoc* GetAppActiveDocument() override;
    CVarnexDoc* GetAppDocument() override;
    int SendExecuteCommand(void* view, std::string& line) override;
    std::string* GetApplicationPathString() override { return &ApplicationPath; }
    bool GetClearEventDataArray() override { return ClearEventDataArray; }
    void SetClearEventDataArray(bool flag) override { ClearEventDataArray = flag; }
    CDoubleArray* GetDocumentParameters(CVarnexDoc* document) override;
    CDoubleArray* GetDocumentWeighParameters(CVarnexDoc* document) override;
    CDoubleArray* GetDocumentEventData(CVarnexDoc* document) override;
    int GetDocumentListModeStatus(CVarnexDoc* document) override;
    bool CallerHoldsDocumentLock(CVarnexDoc* document) override;
    int FindDocumentCoordinate(CVarnexDoc* document, const char* name) override;
    int FindDocumentSpectrum(CVarnexDoc* document, const char* title) override;
    void AddDocumentSpectrumValue(CVarnexDoc* document, int spectrum, double x,
                                  double weight) override;
    void AddDocumentSpectrumValue2D(CVarnexDoc* document, int spectrum, double x, double y,
                                    double weight) override;
    bool BeginDocumentDirectFills(CVarnexDoc* document, std::uint64_t& stamp) override;
    BridgeDirectFillGate DocumentDirectFillGate(CVarnexDoc* document) override;
    BridgeSpectrumSink ResolveDocumentSpectrumSink(CVarnexDoc* document, int spectrum, int dimensions) override;

    // ---- IModuleLoaderHost ----
    int RunState() override;
    bool IsTryMode() override;
    std::string ProgramFolder() override;
    std::string ChooseModuleFile(const std::string& title, const std::string& filter,
                                 const std::string& startFolder) override;
    void WriteSetting(const std::string& section, const std::string& key, const std::string& value) override;
    std::string ReadSetting(const std::string& section, const std::string& key,
                            const std::string& defaultValue) override;

private:
    bool RunStartupSteps(IProgramUserInterface& ui, const std::vector<std::string>& arguments);
    void Record(const char* step) { StartupRecord.emplace_back(step); }

    bool m_installed = false;
    CApplicationServices* m_previousServices = nullptr;
    IProgramUserInterface* m_ui = nullptr;
    std::unique_ptr<CXMLProfile> m_profile;
    std::unique_ptr<CVarnexDoc> m_document;
    std::unique_ptr<CRecentFileList> m_recentCommandFiles;
    std::unique_ptr<CRecentFileList> m_recentDocuments;
    std::unique_ptr<CRecentFileList> m_recentLMFFiles;
    bool m_windowOpen = false;
};

// The installed application object, or a default one when none is installed.
CVarnexApp& VarnexApp();
