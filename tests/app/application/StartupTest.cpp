/*
 * Runs the application object through complete starts and exits in a scratch program folder, with
 * a window-free user interface that records calls and a prompter whose answers are planned
 * beforehand. The fixture's Start() takes one application object from InitInstance to ExitInstance
 * and hands it back, so a test can compare its step record, exit code and module names with what
 * the user interface saw. Settings are checked by reading the configuration file again from disk.
 * That file and the start-up marker carry state from one start to the next within a test. The
 * tests at the end check command line parsing and the display decision without starting the
 * program.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/application/ProgramStartup.h"
#include "app/application/VarnexApp.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/ProgramUserInterface.h"
#include "platform/DynamicLibrary.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "support/FakeMainFrame.h"
#include "support/FakeVarnexView.h"
#include "support/ScratchFolder.h"
#include "utilities/XMLProfile.h"

namespace fs = std::filesystem;

namespace {

const std::string kProfileName = std::string("VarnexPC2011-10.1") + (IsProcess64() ? "_x64" : "_x86");
// Empty in a 32-bit build, so the same expression gives "DAn_Standard_x64.so" in one build and
// "DAn_Standard.so" in the other.
const std::string kSuffix = IsProcess64() ? "_x64" : "";

// A user interface without windows that records what the start-up asks of
// it; its view's interpreter runs "Execute" through a handler of the test.
class RecordingUserInterface : public IProgramUserInterface {
public:
    explicit RecordingUserInterface(Prompter& prompter) : m_prompter(prompter) {}

    // Grows over all starts of a test, since the fixture keeps one user interface. Comparing the
    // full list therefore needs a test with a single start.
    std::vector<std::string> events;
    // This flag and the next are the return values of their two steps. Setting one to false makes
    // the start fail at that point, and it stays so for later starts until the test sets it back.
    bool templateWorks = true;
    bool componentsWork = true;
    std::vector<std::string> executed;  // the EXECUTECOMMANDFILE lines
    // Declared before the frame, which is built on a raw pointer to this view. Members are
    // destroyed in reverse order, so the frame goes first here as it does in DestroyMainWindow.
    std::unique_ptr<FakeVarnexView> view;
    std::unique_ptr<FakeMainFrame> frame;
    SplashTexts splash;

    // Sets the prompter alone; the other services keep the values a new CoreServices has. Every
    // message the application sends through it can then be read back by the tests.
    CoreServices Services() override {
        CoreServices s;
        s.prompter = &m_prompter;
        return s;
    }
    bool InitializeComponents() override {
        events.push_back("InitializeComponents");
        return componentsWork;
    }
    bool CreateDocumentTemplate() override {
        events.push_back("CreateDocumentTemplate");
        return templateWorks;
    }
    bool CreateMainWindow(CVarnexDoc& document) override {
        events.push_back("CreateMainWindow");
        view = std::make_unique<FakeVarnexView>(&document);
        frame = std::make_unique<FakeMainFrame>(view.get());
        // Replaces the real handler, so no command file is opened and the names used in the tests
        // need not exist on disk. The handler captures this object, which owns the view and so
        // outlives the interpreter.
        view->interpreter->ReplaceHandler("EXECUTECOMMANDFILE", [this](CommandCall& call) {
            executed.push_back(call.Token(1));
            // A command file whose name says so ends with EXIT.
            if (call.Token(1).find("exit") != std::string::npos) call.Document->ExitAfterBatch = true;
            return 1;
        });
        return true;
    }
    // The texts are kept even when the splash is disabled; the two cases differ in the event name.
    void ShowSplash(const SplashTexts& texts, bool enabled) override {
        splash = texts;
        events.push_back(enabled ? "ShowSplash" : "ShowSplash disabled");
    }
    void AcceptDroppedFiles() override { events.push_back("AcceptDroppedFiles"); }
    void RefreshPrinterSelection() override { events.push_back("RefreshPrinterSelection"); }
    // Returns at once, so a successful Start() goes straight on to closing the main window.
    void RunEventLoop() override { events.push_back("RunEventLoop"); }
    // The frame must go before the view, because it was given a raw pointer to it.
    void DestroyMainWindow() override {
        events.push_back("DestroyMainWindow");
        frame.reset();
        view.reset();
    }
    void EndComponents() override { events.push_back("EndComponents"); }
    bool IsHeadless() const override { return true; }

private:
    Prompter& m_prompter;
};

class StartupTest : public ::testing::Test {
protected:
    // Points the program folder and both environment variables into the scratch folder before any
    // application object exists, so a start does not touch the user's own configuration. The
    // "config" folder is deliberately not created here, unlike "tmp".
    void SetUp() override {
        fs::create_directories(program);
        SetProgramFolder(program);
        Remember("XDG_CONFIG_HOME", folder.File("config"));
        Remember("TMPDIR", folder.File("tmp"));
        fs::create_directories(folder.File("tmp"));
    }
    // Runs even when an ASSERT leaves a test early. The mode is given back because one test makes
    // the program folder read-only, which would block removing entries from it.
    void TearDown() override {
        ::chmod(program.c_str(), 0755);
        SetProgramFolder("");
        // A variable that was unset is unset again instead of being set to an empty string, since
        // programs can tell the two apart.
        for (auto& [name, value] : saved) {
            if (value.first)
                ::setenv(name.c_str(), value.second.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // Call it once for each name: a second call would save the scratch value as the original.
    // Tests that need another value later use setenv directly, and TearDown still restores the
    // first one.
    void Remember(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid afterwards.
        saved[name] = {old != nullptr, old ? old : ""};
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // The shipped modules beside the program.
    void LinkModules() {
        // The links carry the ".so" ending although the configuration names the same modules with
        // ".dll". Creating a link that already exists throws, so a test calls this once at most.
        for (const char* base : {"DAn_Standard", "DAq_Simulator", "Histext", "Tarvo", "VarnexParser"}) {
            const std::string name = std::string(base) + kSuffix + ".so";
            fs::create_symlink(std::string(VARNEX_BIN_DIR) + "/" + name, program + name);
        }
    }
    // One start and exit; the application object stays for inspection.
    struct Run {
        std::unique_ptr<CVarnexApp> app = std::make_unique<CVarnexApp>();
        bool started = false;
        // Neither 0 nor 1, so a run that never reached ExitInstance cannot pass for an orderly or
        // a failed one.
        int exitCode = -1;
        std::string daqModule, danModule;  // loaded while the program ran
    };
    // Follows the life of the program: initialise, run the loop if that worked, close the window,
    // exit. The last two steps also run after a failed start, so tests can check what such a start
    // cleans up and what it leaves unwritten.
    Run Start(const std::vector<std::string>& arguments = {}) {
        Run run;
        run.app->ProgramFileName = "VarnexPC";
        run.started = run.app->InitInstance(arguments, ui);
        // The module names must be read before ExitInstance, which unloads the modules. An empty
        // string stands for "no module loaded", whatever name is still stored.
        run.daqModule = run.app->Modules.DAqModule ? run.app->Modules.DAqModuleName : "";
        run.danModule = run.app->Modules.DAnModule ? run.app->Modules.DAnModuleName : "";
        if (run.started) ui.RunEventLoop();
        run.app->OnMainWindowClosed();
        run.exitCode = run.app->ExitInstance();
        return run;
    }
    std::string ConfigFile() const { return program + kProfileName + ".Config.xml"; }
    std::string Marker() const { return program + "VarnexPC.Startup"; }
    // Reads the file through a profile of its own, so it shows what reached the disk and not what
    // the application held in memory. Pass a default that differs from the expected value; with
    // -1, a missing entry cannot pass for a stored 0.
    int StoredInt(const char* section, const char* key, int defaultValue) {
        CXMLProfile p;
        p.LoadFile(ConfigFile());
        return p.GetXMLProfileInt(section, key, defaultValue);
    }
    // A missing entry and an empty one both give "", so comparing with "" does not prove that the
    // key was written.
    std::string StoredString(const char* section, const char* key) {
        CXMLProfile p;
        p.LoadFile(ConfigFile());
        return p.GetXMLProfileString(section, key, "");
    }
    // Searches all texts since the last Clear() for a part of a message. Tests with several starts
    // clear the prompter first, or an older message would match.
    bool Shown(const std::string& text) {
        for (const std::string& t : prompter.Texts())
            if (t.find(text) != std::string::npos) return true;
        return false;
    }

    // The order of these members matters: the program path is built from the folder, and the user
    // interface holds a reference to the prompter.
    ScratchFolder folder{"varnex-startup"};
    // Ends with a slash because file names are appended to it directly.
    std::string program = folder.File("bin") + "/";
    // Maps the variable name to whether it was set and its old value.
    std::map<std::string, std::pair<bool, std::string>> saved;
    ScriptedPrompter prompter;
    RecordingUserInterface ui{prompter};
};

// The expected StartupRecord of a start that runs to its end. Tests of shortened starts cut this
// list by position, so inserting a step also means adjusting the count used there.
const std::vector<std::string> kStartupOrder = {
    "SettingsStore", "SetVarnexApp", "RegisterMessage", "CompressComs", "Folders", "ProfileName", "ConfigFile",
    "PreviousStartup", "VersionKeys", "VersionStrings", "Toolkit", "Components", "Managers", "ModuleHandles",
    "PreferedSaveFileType", "Settings", "CommandLine", "PrintHeaderColorsClipboard", "DocumentTemplate",
    "NewDocument", "ParserTarvo", "DAqDAn", "Splash", "ShellCommand", "DropFiles", "LastDocument", "Printer",
    "MarkerDeleted"};
const std::vector<std::string> kExitOrder = {"MainWindowClosed", "SettingsSaved", "ModulesUnloaded",
                                             "ComponentsEnded", "ProfileFreed"};

// Takes the first list by value and extends that copy, so the constant tables stay unchanged.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(StartupTest, StartAndExitRunInTheirOrder) {
    LinkModules();
    Run run = Start();
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.app->StartupRecord, Concat(kStartupOrder, kExitOrder));
    EXPECT_EQ(ui.events, (std::vector<std::string>{"InitializeComponents", "CreateDocumentTemplate",
                                                    "CreateMainWindow", "ShowSplash", "AcceptDroppedFiles",
                                                    "RefreshPrinterSelection", "RunEventLoop",
                                                    "DestroyMainWindow", "EndComponents"}));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_EQ(prompter.Count(), 0u) << prompter.Texts().front();
    EXPECT_EQ(run.app->ConfigurationFile, ConfigFile());
    EXPECT_EQ(run.app->ProfileName, kProfileName);
    // The global profile pointer must be cleared by the exit, or the next start in this process
    // would find a dangling one.
    EXPECT_EQ(pxmlProfile, nullptr);
    EXPECT_EQ(StoredInt("VersionInformation", "XMLConfigVersion", -1), 10);
    EXPECT_EQ(StoredInt("VersionInformation", "XMLConfigSubVersion", -1), 0);
    EXPECT_EQ(StoredString("Settings", "Build"), run.app->BuildVersion);
    // The colour table was written when the main window closed.
    EXPECT_NE(StoredInt("Settings", "ColorVersion", 0), 0);
    EXPECT_EQ(ui.splash.Version, " Version " + run.app->Version + " " + run.app->Revision);
    EXPECT_EQ(run.app->Revision.substr(run.app->Revision.size() - 4), IsProcess64() ? "-x64" : "-x86");
}

TEST_F(StartupTest, AFirstStartLoadsTheShippedModulesAndTheNextTheLastOnes) {
    LinkModules();
    Run first = Start();
    EXPECT_EQ(first.danModule, program + "DAn_Standard" + kSuffix + ".dll");
    EXPECT_EQ(first.daqModule, program + "DAq_Simulator" + kSuffix + ".dll");
    EXPECT_EQ(StoredInt("Settings", "FirstCall", -1), 0);
    EXPECT_EQ(StoredString("Settings\\DAqDAn", "LastDAqModule"), first.daqModule);

    // The next start loads what "LastDAqModule" and "LastDAnModule" name.
    const std::string other = folder.File("other") + "/";
    // A second folder with the same simulator module lets the test tell by path which entry was
    // used.
    fs::create_directories(other);
    fs::create_symlink(std::string(VARNEX_BIN_DIR) + "/DAq_Simulator" + kSuffix + ".so",
                       other + "DAq_Simulator" + kSuffix + ".so");
    {
        // The inner block ends this profile's life before the next start opens the same file.
        CXMLProfile p;
        p.LoadFile(ConfigFile());
        p.SetXMLProfileString("Settings\\DAqDAn", "LastDAqModule", other + "DAq_Simulator" + kSuffix + ".dll");
    }
    Run second = Start();
    EXPECT_EQ(second.daqModule, other + "DAq_Simulator" + kSuffix + ".dll");
    // Only the DAq entry was changed, so the DAn module still comes from the program folder.
    EXPECT_EQ(second.danModule, program + "DAn_Standard" + kSuffix + ".dll");

    // Without LoadLastDAqDAn nothing is loaded.
    {
        CXMLProfile p;
        p.LoadFile(ConfigFile());
        p.SetXMLProfileInt("Settings\\DAqDAn", "LoadLastDAqDAn", 0);
    }
    Run third = Start();
    EXPECT_EQ(third.daqModule, "");
    EXPECT_EQ(third.danModule, "");
    EXPECT_EQ(third.exitCode, 0);
}

TEST_F(StartupTest, AFirstStartWithoutTheShippedModulesTellsSoAndStillStarts) {
    Run run = Start();
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0);
    // The messages name the files looked for on this system, never the
    // ".dll" names of the configuration.
    const std::string dan = program + "DAn_Standard" + kSuffix + ".so";
    const std::string daq = program + "DAq_Simulator" + kSuffix + ".so";
    EXPECT_TRUE(Shown("The DAn module\n   " + dan + "\n"));
    EXPECT_TRUE(Shown("\ncould not be loaded.\nPossibly some dll's needed by this\nDAn module are not found/available."));
    EXPECT_TRUE(Shown("The DAq module\n   " + daq + "\n"));
    EXPECT_TRUE(Shown("\ncould not be loaded.\nPossibly some dll's needed by this\nDAq module are not found/available."));
    for (const std::string& text : prompter.Texts()) {
        // rfind with position 0 tests for a beginning, which selects both the DAn and the DAq
        // message. Their wording "some dll's" does not trip the check, as no dot stands before it.
        if (text.rfind("The DA", 0) == 0) {
            EXPECT_EQ(text.find(".dll"), std::string::npos) << text;
        }
    }
    // Missing modules skip no step: the record equals that of a start with all modules present.
    EXPECT_EQ(run.app->StartupRecord, Concat(kStartupOrder, kExitOrder));
    EXPECT_EQ(run.app->Modules.DAqInformation, "DAq not defined/loaded");
    EXPECT_EQ(StoredInt("Settings", "FirstCall", -1), 0);
    EXPECT_EQ(StoredString("Settings\\DAqDAn", "LastDAqModule"), "");
}

TEST_F(StartupTest, ACommandFileArgumentRunsAfterTheStartUpWithEcho) {
    LinkModules();
    // The upper-case ending shows that the command file rule ignores case.
    Run run = Start({"job.QCM"});
    EXPECT_TRUE(run.started);
    // Named from where the program was started, since EXECUTE reads relative
    // names from its own folder.
    EXPECT_EQ(ui.executed, std::vector<std::string>{folder.Path().string() + "/job.QCM"});
    // -2 marks a start with a command file; the parsing table below shows -1 for the other starts.
    EXPECT_EQ(run.app->CommandLine.StartupCommand, -2);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(fs::exists(Marker()));

    ui.executed.clear();
    Start({"/data/run.qcm"});
    EXPECT_EQ(ui.executed, std::vector<std::string>{"/data/run.qcm"});
}

TEST_F(StartupTest, ExitInTheStartUpCommandFileEndsTheProgramInOrder) {
    LinkModules();
    // The name contains "exit", so the recording handler sets ExitAfterBatch. InitInstance then
    // returns false although nothing failed, which is why EndedOrderly and the exit code are
    // checked as well.
    Run run = Start({"exit.qcm"});
    EXPECT_FALSE(run.started);
    EXPECT_TRUE(run.app->EndedOrderly);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(fs::exists(Marker()));
    // The first 24 entries end with "ShellCommand". Dropped files, last document and printer are
    // skipped, but the marker is still deleted, so the next start does not take this one for a
    // broken start.
    std::vector<std::string> expected(kStartupOrder.begin(), kStartupOrder.begin() + 24);  // to ShellCommand
    expected.push_back("MarkerDeleted");
    EXPECT_EQ(run.app->StartupRecord, Concat(expected, kExitOrder));
    // The settings of an orderly end are written.
    EXPECT_EQ(StoredInt("Settings", "FirstCall", -1), 0);
}

TEST_F(StartupTest, AStartThatEndsHalfWayLeavesTheMarkerAndTheNextStartAsks) {
    // The document template comes after the configuration file and the check of the previous
    // start, so this failure leaves both a profile and a marker behind.
    ui.templateWorks = false;
    Run broken = Start();
    EXPECT_FALSE(broken.started);
    EXPECT_NE(broken.exitCode, 0);
    EXPECT_TRUE(fs::exists(Marker()));
    ASSERT_TRUE(fs::exists(ConfigFile()));

    // Cancel ends the program and leaves the profile as it is; so does a
    // start with nobody to answer (no planned answer).
    ui.templateWorks = true;
    {
        // The bytes are compared, not single settings, so any rewrite of the profile with changed
        // content would show.
        const std::vector<std::uint8_t> kept = ScratchFolder::ReadBytes(ConfigFile());
        prompter.Clear();
        Run unattended = Start();
        EXPECT_FALSE(unattended.started);
        // An ASSERT, because the next line indexes the first request and must not run on an empty
        // list.
        ASSERT_GE(prompter.Count(), 1u);
        EXPECT_EQ(prompter.Requests()[0].unattendedAnswer, IDCANCEL);
        EXPECT_EQ(ScratchFolder::ReadBytes(ConfigFile()), kept);
        EXPECT_TRUE(fs::exists(Marker()));
    }
    const std::vector<std::uint8_t> before = ScratchFolder::ReadBytes(ConfigFile());
    prompter.Clear();
    prompter.PlanAnswer(IDCANCEL);
    Run cancelled = Start();
    EXPECT_FALSE(cancelled.started);
    EXPECT_NE(cancelled.exitCode, 0);
    ASSERT_GE(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0],
              "The previous startup of VarnexPC indicates a problem.\nThis may be due to the following "
              "circumstances:\n\n\t1.\t problems occur reading the profile XML file\n\nFor case 1 it is "
              "recommended to delete the XML profile!\n\nPress OK to delete the XML profile and continue\n"
              "CANCEL to abort VarnexPC execution!");
    EXPECT_EQ(prompter.Requests()[0].type, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(ScratchFolder::ReadBytes(ConfigFile()), before);
    EXPECT_TRUE(fs::exists(Marker()));

    // OK deletes the profile: the start goes on with the defaults.
    {
        // Plants a value that differs from the default 1223. If the recovered start kept the old
        // profile it would read 1224, so finding 1223 proves the deletion.
        CXMLProfile p;
        p.LoadFile(ConfigFile());
        p.SetXMLProfileInt("Settings\\Sounds", "UseSoundCard", 1224);
    }
    prompter.Clear();
    prompter.PlanAnswer(IDOK);
    Run recovered = Start();
    EXPECT_TRUE(recovered.started);
    EXPECT_EQ(recovered.exitCode, 0);
    EXPECT_EQ(recovered.app->UseSoundCard, 1223);
    EXPECT_FALSE(fs::exists(Marker()));
    // The exit wrote a new profile with the default in it; -1 would mean that the entry is
    // missing.
    EXPECT_EQ(StoredInt("Settings\\Sounds", "UseSoundCard", -1), 1223);
}

TEST_F(StartupTest, WithoutAConfigurationFileTheProgramEndsAndWritesNothing) {
    // A regular file stands where a folder would be needed, so no path below it can be created.
    // With the program folder made read-only too, none of the three places can take a
    // configuration file.
    ScratchFolder::WriteBytes(folder.File("plainfile"), {'x'});
    ::setenv("XDG_CONFIG_HOME", folder.File("plainfile/config").c_str(), 1);
    ::setenv("TMPDIR", folder.File("plainfile/tmp").c_str(), 1);
    ::chmod(program.c_str(), 0555);
    Run run = Start();
    EXPECT_FALSE(run.started);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(pxmlProfile, nullptr);
    EXPECT_TRUE(Shown("Config File is readonly or could not be created."));
    // The start stops at "ConfigFile". With no profile open, "MainWindowClosed" and
    // "SettingsSaved" are absent, while the unloading and freeing steps still run.
    EXPECT_EQ(run.app->StartupRecord,
              (std::vector<std::string>{"SettingsStore", "SetVarnexApp", "RegisterMessage", "CompressComs",
                                        "Folders", "ProfileName", "ConfigFile", "ModulesUnloaded",
                                        "ComponentsEnded", "ProfileFreed"}));
    // Neither a profile nor a marker was left. The shipped modules are not linked in this test, so
    // the folder starts out empty.
    EXPECT_TRUE(fs::is_empty(program));
}

TEST_F(StartupTest, AComponentFailureEndsTheStartUpWithoutWritingTheSettings) {
    {
        // Written before the first start, with values a completed start would change or that
        // differ from the defaults. Finding them unchanged afterwards shows that the failed start
        // did not save its settings.
        CXMLProfile p;
        p.LoadFile(ConfigFile());
        p.SetXMLProfileInt("Settings", "FirstCall", 1);
        p.SetXMLProfileInt("Settings\\Sounds", "UseSoundCard", 1224);
    }
    ui.componentsWork = false;
    Run run = Start();
    EXPECT_FALSE(run.started);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(Shown("OLE initialization failed.  Make sure that the OLE libraries are the correct version."));
    EXPECT_EQ(StoredInt("Settings", "FirstCall", -1), 1);
    EXPECT_EQ(StoredInt("Settings\\Sounds", "UseSoundCard", -1), 1224);
    // The colour table is stored when a main window closes, and here none was created, so the
    // default 0 comes back.
    EXPECT_EQ(StoredInt("Settings", "ColorVersion", 0), 0);
    // This failure was reported to the user, so the marker goes; the failing document template
    // above leaves it in place.
    EXPECT_FALSE(fs::exists(Marker()));
}

TEST_F(StartupTest, ADocumentArgumentThatCannotBeOpenedFailsTheStartUp) {
    LinkModules();
    // Without the command file ending the argument is a document to open, so the failure comes at
    // the shell command, late in the start.
    Run run = Start({folder.File("missing.qdf")});
    EXPECT_FALSE(run.started);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(Shown("ProcessShellCommand failed!"));
    // A failure the start-up reported is no unfinished start: the next one
    // does not ask to delete the configuration.
    EXPECT_FALSE(fs::exists(Marker()));
    // Clears the messages of the failed start, so the last check looks at the second start alone.
    prompter.Clear();
    Run next = Start();
    EXPECT_TRUE(next.started);
    EXPECT_FALSE(Shown("The previous startup of VarnexPC indicates a problem."));
}

TEST_F(StartupTest, TheProgramRunnerGivesZeroForAnOrderlyRunAndOneForAFailedStart) {
    LinkModules();
    EXPECT_EQ(RunVarnexProgram({}, ui), 0);
    // A command file that exits makes InitInstance return false, yet the runner must give 0. It
    // has to tell an orderly end from a failed start.
    EXPECT_EQ(RunVarnexProgram({"exit.qcm"}, ui), 0);
    ui.componentsWork = false;
    EXPECT_EQ(RunVarnexProgram({}, ui), 1);
    EXPECT_EQ(GetMainFrame(), nullptr);
}

TEST(ProgramCommandLine, ParsesAsTheDesktopFrameworkDoesWithTheCommandFileRule) {
    struct Case {
        std::vector<std::string> arguments;
        CVarnexCommandLineInfo::ShellCommandKind shell;
        std::string fileName;
        int startupCommand;
        bool splash;
    };
    using C = CVarnexCommandLineInfo;
    // Each row gives the arguments and the four expected results. A ".qcm" name becomes "Execute
    // <name>" with a new document instead of an open one, and of two such names the first counts:
    // "a.qcm", "b.qcm" gives "Execute a.qcm". "-Embedding", "-Automation" and "-nosplash" turn the
    // splash off, and "-Automation" still lets a command file through.
    const Case cases[] = {
        {{}, C::FileNew, "", -1, true},
        {{"run.qcm"}, C::FileNew, "Execute run.qcm", -2, true},
        {{"/data/RUN.QCM"}, C::FileNew, "Execute /data/RUN.QCM", -2, true},
        {{"doc.qdf"}, C::FileOpen, "doc.qdf", -1, true},
        {{"-headless", "doc.qdfz"}, C::FileOpen, "doc.qdfz", -1, true},
        {{"--headless", "a.qcm", "b.qcm"}, C::FileNew, "Execute a.qcm", -2, true},
        {{"-p", "doc.qdf"}, C::FilePrint, "doc.qdf", -1, true},
        {{"-Embedding"}, C::FileNew, "", -1, false},
        {{"-Automation", "x.qcm"}, C::FileNew, "Execute x.qcm", -2, false},
        {{"-nosplash"}, C::FileNew, "", -1, false},
        {{"-dde"}, C::FileDDE, "", -1, true},
        {{"-Regserver"}, C::AppRegister, "", -1, true},
        {{"-unregister"}, C::AppUnregister, "", -1, true},
        {{"-pt", "a.qdf", "printer", "driver", "port"}, C::FilePrintTo, "a.qdf", -1, true},
    };
    for (const Case& c : cases) {
        // A new object for each row, so no option carries over from the row before.
        CVarnexCommandLineInfo info;
        info.Parse(c.arguments);
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(info.ShellCommand, c.shell) << what;
        EXPECT_EQ(info.FileName, c.fileName) << what;
        EXPECT_EQ(info.StartupCommand, c.startupCommand) << what;
        EXPECT_EQ(info.ShowSplash, c.splash) << what;
    }
    CVarnexCommandLineInfo info;
    // An unknown option is kept without its dash, and does not stop the parsing: "-headless" after
    // it still takes effect.
    info.Parse({"-frobnicate", "-headless"});
    EXPECT_EQ(info.UnknownOptions, std::vector<std::string>{"frobnicate"});
    EXPECT_TRUE(info.Headless);
}

TEST(ProgramCommandLine, RunsWithoutADisplayWhenThereIsNoneOrWhenAsked) {
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    };
    // All three variables are saved and unset first, so the result does not depend on the desktop
    // the tests run on.
    std::vector<Saved> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v != nullptr, v ? v : ""});
        ::unsetenv(name);
    }
    EXPECT_TRUE(RunsWithoutDisplay({}));
    ::setenv("DISPLAY", ":0", 1);
    EXPECT_FALSE(RunsWithoutDisplay({"a.qcm"}));
    // The option wins over an existing display.
    EXPECT_TRUE(RunsWithoutDisplay({"-headless", "a.qcm"}));
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // DISPLAY is still set here, so the "offscreen" platform alone decides the result.
    EXPECT_TRUE(RunsWithoutDisplay({}));
    ::unsetenv("DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    // A Wayland display is enough without DISPLAY.
    EXPECT_FALSE(RunsWithoutDisplay({}));
    // Reached even after a failed check, because this test uses EXPECT throughout; an ASSERT above
    // would leave the environment changed for later tests.
    for (const Saved& s : saved) {
        if (s.had)
            ::setenv(s.name, s.value.c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

}  // namespace
