// The start-up and the shut-down of the program, each a fixed sequence of steps.
// Every step records its name in StartupRecord, so the order can be checked.
#include "app/application/VarnexApp.h"

#include <filesystem>

#include "app/application/ConfigurationFile.h"
#include "app/application/FileSystemService.h"
#include "app/application/ProgramVersion.h"
#include "app/document/VarnexDoc.h"
#include "app/ports/ProgramUserInterface.h"
#include "app/ports/UserInterface.h"
#include "platform/DynamicLibrary.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "utilities/XMLProfile.h"

#include "utilities/ColorTable.h"

namespace {

constexpr const char* kPreviousStartupQuestion =
    "The previous startup of VarnexPC indicates a problem.\n"
    "This may be due to the following circumstances:\n"
    "\n"
    "\t1.\t problems occur reading the profile XML file\n"
    "\n"
    "For case 1 it is recommended to delete the XML profile!\n"
    "\n"
    "Press OK to delete the XML profile and continue\n"
    "CANCEL to abort VarnexPC execution!";

std::string CurrentFolder() {
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    return ec ? std::string() : folder;
}

const char* ShellCommandName(CVarnexCommandLineInfo::ShellCommandKind kind) {
    switch (kind) {
    case CVarnexCommandLineInfo::FilePrint: return "-p";
    case CVarnexCommandLineInfo::FilePrintTo: return "-pt";
    case CVarnexCommandLineInfo::FileDDE: return "-dde";
    case CVarnexCommandLineInfo::AppRegister: return "-Register";
    case CVarnexCommandLineInfo::AppUnregister: return "-Unregister";
    default: return "";
    }
}

}  // namespace

bool CVarnexApp::InitInstance(const std::vector<std::string>& arguments, IProgramUserInterface& ui) {
    m_ui = &ui;
    StartupRecord.clear();
    EndedOrderly = false;
    SettingsLoaded = false;
    StartupSucceeded = false;
    CommandLine = CVarnexCommandLineInfo();
    bool run = false;
    try {
        run = RunStartupSteps(ui, arguments);
    } catch (const std::exception& e) {
        AfxMessageBox(std::string("The start-up of VarnexPC failed:\n") + e.what(), MB_OK | MB_ICONSTOP);
        RemoveStartupMarker();
        run = false;
    }
    StartupSucceeded = run;
    return run;
}

bool CVarnexApp::RunStartupSteps(IProgramUserInterface& ui, const std::vector<std::string>& arguments) {
    // 1. The user interface keeps its own state in the profile (CLocalSettingsStore),
    //    under the maker's key.
    Record("SettingsStore");
    // 2. The utilities library's bridge.
    Install();
    Record("SetVarnexApp");
    // 3.
    RegisteredMessage = ui.RegisterWindowMessage(kRegisteredMessageName);
    Record("RegisterMessage");
    // 4.
    CompressComsAvailable = AreCompressCOMsAvailable(true);
    Record("CompressComs");
    if (!CompressComsAvailable) {
        AfxMessageBox("Needed COMs are not correctly registered,\nplease reinstall VarnexPC!", MB_OK | MB_ICONSTOP);
        return false;
    }
    // 5. Folders. The program folder keeps its case: file names here are
    //    exact.
    ApplicationPath = ProgramFolder();
    WorkPath = CurrentFolder();
    StartFolder = CurrentFolder();
    Record("Folders");
    // 6.
    ProfileName = std::string("VarnexPC2011-10.1") + (IsProcess64() ? "_x64" : "_x86");
    Record("ProfileName");
    // 7.
    m_profile = std::make_unique<CXMLProfile>();
    pxmlProfile = m_profile.get();
    ConfigurationFile = LocateConfigFile(pxmlProfile, ApplicationPath + ProfileName + ".Config.xml");
    Record("ConfigFile");
    if (ConfigurationFile.empty()) {
        pxmlProfile = nullptr;
        m_profile.reset();
        return false;
    }
    // 8.
    const bool go = CheckPreviousStartup(ConfigurationFile, &StartupMarkerFile);
    Record("PreviousStartup");
    if (!go) return false;
    // 9.
    pxmlProfile->SetXMLProfileInt("VersionInformation", "XMLConfigVersion", 10);
    pxmlProfile->SetXMLProfileInt("VersionInformation", "XMLConfigSubVersion", 0);
    int firstCall = pxmlProfile->GetXMLProfileInt("Settings", "FirstCall", 1);
    pxmlProfile->SetXMLProfileInt("Settings", "FirstCall", firstCall);
    firstCall = pxmlProfile->GetXMLProfileInt("Settings", "FirstCall", 1);
    const bool firstStart = firstCall != 0;
    Record("VersionKeys");
    // 10.
    const ProgramVersionResource version = ReadProgramVersionResource();
    Version = version.FileVersion;
    BuildVersion = version.PrivateBuild;
    pxmlProfile->SetXMLProfileString("VersionInformation", "BuildVersion", BuildVersion);
    Revision = version.Revision;
    pxmlProfile->SetXMLProfileString("VersionInformation", "Revision", Revision);
    Revision += IsProcess64() ? "-x64" : "-x86";
    BetaInformation = version.SpecialBuild.empty() ? std::string() : "Beta Version " + version.SpecialBuild;
    pxmlProfile->SetXMLProfileString("VersionInformation", "BetaInformation", BetaInformation);
    Record("VersionStrings");
    // 11.
    if (!ui.InitializeToolkit()) return false;
    Record("Toolkit");
    // 12.
    if (!ui.InitializeComponents()) {
        AfxMessageBox("OLE initialization failed.  Make sure that the OLE libraries are the correct version.",
                      MB_OK | MB_ICONSTOP);
        RemoveStartupMarker();
        return false;
    }
    Record("Components");
    // 13.
    ui.InitializeManagers();
    Record("Managers");
    // 14. No module is loaded yet.
    Record("ModuleHandles");
    // 15.
    PreferedSaveFileType = pxmlProfile->GetXMLProfileInt("Settings\\Save", "PreferedSaveFileType", SAVETYPE_QDFZ);
    Record("PreferedSaveFileType");
    // 16.
    LoadRecentFileLists();
    LoadSettings();
    LoadBarColors();
    SettingsLoaded = true;
    Record("Settings");
    // 17.
    CommandLine.Parse(arguments);
    if (CommandLine.StartupCommand == -2) {
        // EXECUTE reads relative names from the default command-file folder;
        // a file named on the command line is meant from where the program
        // was started.
        const std::string file = CommandLine.FileName.substr(std::string("Execute ").size());
        if (!IsAbsolutePath(file) && !StartFolder.empty())
            CommandLine.FileName = "Execute " + JoinPath(StartFolder, file);
    }
    for (const std::string& option : CommandLine.UnknownOptions)
        AfxMessageBox("The option\n   -" + option + "\nis not known and is ignored.", MB_OK | MB_ICONEXCLAMATION);
    Record("CommandLine");
    // 18.
    PrintHeader = pxmlProfile->GetXMLProfileInt("Settings\\Print", "PrintHeader", 1);
    ReadColorDefinitions();
    ClipboardFormat = ui.RegisterClipboardFormat(kClipboardFormatName);
    Record("PrintHeaderColorsClipboard");
    // 19.
    if (!ui.CreateDocumentTemplate()) return false;
    Record("DocumentTemplate");
    // 20. The document (its threads, Histext), the main window and the view.
    m_document = std::make_unique<CVarnexDoc>();
    if (!ui.CreateMainWindow(*m_document)) return false;
    m_windowOpen = true;
    m_document->OnNewDocument();
    Record("NewDocument");
    // 21.
    Modules.LoadParserModule();
    Modules.LoadTarvoModule();
    Record("ParserTarvo");
    // 22. Names are copied: a load empties the loader's name field first.
    const bool process64 = IsProcess64();
    if (firstStart) {
        Modules.LoadDAnModule(FixedModuleFileName(ProgramFolder(), "DAn_Standard", process64));
        Modules.LoadDAqModule(FixedModuleFileName(ProgramFolder(), "DAq_Simulator", process64));
    } else if (LoadLastDAqDAn) {
        const std::string dan = Modules.DAnModuleName;
        const std::string daq = Modules.DAqModuleName;
        Modules.LoadDAnModule(dan);
        Modules.LoadDAqModule(daq);
    }
    Record("DAqDAn");
    // 23.
    if (ShowAtStartup) {
        SplashTexts texts{" Version " + Version + " " + Revision, Modules.DAqInformation, Modules.DAnInformation,
                          BetaInformation};
        ui.ShowSplash(texts, CommandLine.ShowSplash);
    }
    Record("Splash");
    // 24.
    m_document->SuppressExit = true;
    if (!ProcessShellCommand(CommandLine)) {
        m_document->SuppressExit = false;
        AfxMessageBox("ProcessShellCommand failed!", MB_OK | MB_ICONSTOP);
        RemoveStartupMarker();
        return false;
    }
    ProcessMyShellCommand(CommandLine);
    m_document->SuppressExit = false;
    Record("ShellCommand");
    if (m_document->ExitAfterBatch) {
        // EXIT in the start-up command file: an orderly end, which leaves
        // no marker of an unfinished start behind.
        EndedOrderly = true;
        FileSystemService().DeleteFileAt(StartupMarkerFile);
        Record("MarkerDeleted");
        return false;
    }
    // 25.
    ui.AcceptDroppedFiles();
    Record("DropFiles");
    // 26. The first entry of the recent documents.
    if (LoadLastDoc) {
        const std::string last = GetProfileString("Recent QDF List", "File1", "");
        if (!last.empty()) m_document->OpenDocumentFile(last);
    }
    Record("LastDocument");
    // 27.
    ui.RefreshPrinterSelection();
    Record("Printer");
    // 28.
    FileSystemService().DeleteFileAt(StartupMarkerFile);
    Record("MarkerDeleted");
    return true;
}

void CVarnexApp::RemoveStartupMarker() {
    // A failure that was reported is no unfinished start: the marker is for
    // a start that stopped without a word (a crash, a hang), and left behind
    // here it would have the next start offer to delete the configuration.
    if (!StartupMarkerFile.empty()) FileSystemService().DeleteFileAt(StartupMarkerFile);
}

bool CVarnexApp::CheckPreviousStartup(const std::string& configurationFile, std::string* markerFile) {
    FileSystemService fs;
    const std::string marker = fs.GetDirectoryName(configurationFile) + "/" + ProgramFileName + ".Startup";
    if (markerFile) *markerFile = marker;
    if (fs.FileExists(marker)) {
        // Nobody there to answer (a batch run) keeps the configuration: its
        // deletion needs a person's OK.
        if (MessageBoxUnattended(kPreviousStartupQuestion, "", MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL) != IDOK)
            return false;
        fs.DeleteFileAt(configurationFile);
        fs.DeleteFileAt(marker);
        // The profile read the file already: it starts again from the defaults.
        if (pxmlProfile) pxmlProfile->LoadFile(configurationFile);
    }
    fs.CreateEmptyFile(marker);
    return true;
}

bool CVarnexApp::ProcessShellCommand(const CVarnexCommandLineInfo& info) {
    switch (info.ShellCommand) {
    case CVarnexCommandLineInfo::FileNew:
    case CVarnexCommandLineInfo::FileNothing: return true;
    case CVarnexCommandLineInfo::FileOpen: return m_document && m_document->OpenDocumentFile(info.FileName);
    default:
        AfxMessageBox(std::string("->") + ShellCommandName(info.ShellCommand) + "<-\nis not available in this version.",
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
}

bool CVarnexApp::ProcessMyShellCommand(const CVarnexCommandLineInfo& info) {
    if (info.StartupCommand == -2) {
        // The path goes over as it is: a rebuilt line would be cut at a ','
        // or ';' in it.
        const std::string prefix = "Execute ";
        const std::string path =
            info.FileName.rfind(prefix, 0) == 0 ? info.FileName.substr(prefix.size()) : info.FileName;
        if (IMainFrame* frame = GetMainFrame()) frame->ExecuteViewCommandFile(path);
    }
    return true;
}

void CVarnexApp::OnMainWindowClosed() {
    // The document's threads end first, on every road out: a thread that
    // still ran would reach a module that is gone or a window destroyed.
    if (m_document) m_document->StopWorkerThreads();
    if (m_windowOpen) {
        // The colour table goes to the configuration when the main window closes.
        if (pxmlProfile && SettingsLoaded) {
            try {
                CXMLProfileUpdate update(pxmlProfile);
                WriteColorDefinitions();
                update.Commit();
            } catch (const CComError&) {
                // The exit's own save reports a configuration that cannot be written.
            }
        }
        Modules.UnloadDAqModule();
        if (m_ui) m_ui->DestroyMainWindow();
        m_windowOpen = false;
        Record("MainWindowClosed");
    }
    m_document.reset();
}

int CVarnexApp::ExitInstance() {
    OnMainWindowClosed();
    if (pxmlProfile && SettingsLoaded) {
        try {
            CXMLProfileUpdate update(pxmlProfile);
            SaveRecentFileLists();
            SaveSettings();
            pxmlProfile->SetXMLProfileString("Settings", "Build", BuildVersion);
            pxmlProfile->SetXMLProfileInt("Settings", "FirstCall", 0);
            SaveBarColors();
            update.Commit();
            FreeRecentFileLists();
        } catch (const CComError& e) {
            AfxMessageBox("The settings could not be written to\n" + ConfigurationFile + "\n" + e.what(),
                          MB_OK | MB_ICONEXCLAMATION);
        }
        Record("SettingsSaved");
    }
    UnloadAllModules();
    Record("ModulesUnloaded");
    if (m_ui) m_ui->EndComponents();
    Record("ComponentsEnded");
    if (pxmlProfile == m_profile.get()) pxmlProfile = nullptr;
    m_profile.reset();
    Record("ProfileFreed");
    Uninstall();
    m_ui = nullptr;
    return StartupSucceeded || EndedOrderly ? 0 : 1;
}
