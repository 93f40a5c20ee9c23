// The module commands through the real interpreter and document:
// LOADDAQMODULE/LOADDANMODULE (and their command error), CALLMYFUNCTION's
// result codes, PARSEMATHCOMMAND, SHELLCOMMAND, and command lines that a
// module sends through ExecuteCommand, also from a worker thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/FakeFileDialogs.h"
#include "support/FakeMainFrame.h"
#include "support/FakeVarnexView.h"
#include "FixtureLog.h"
#include "ModuleFixtures.h"
#include "engine/listmode/ListModeHost.h"
#include "app/application/VarnexApp.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/document/VarnexDoc.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "utilities/Bridge.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Command lines run here through the real application, document and interpreter, with only the
// view, the frame and the prompts replaced. Run sends a line, Failed reads the command error from
// the document, the prompter collects messages, and the fixture modules log each call they get.
// The log is shared, so a test clears it before the calls it wants to count.
class ModuleCommandsTest : public ::testing::Test {
protected:
    ModuleCommandsTest() {
        // Must come before the application is made, which needs the folder to find its libraries.
        SetProgramFolder(VARNEX_BIN_DIR);  // Histext is loaded from there
        app = std::make_unique<CVarnexApp>();
        app->Install();
        doc = std::make_unique<CVarnexDoc>();
        view = std::make_unique<FakeVarnexView>(doc.get());
        frame = std::make_unique<FakeMainFrame>(view.get());
        // Drops calls and messages left from the construction, so tests count only their own.
        FixtureClearCalls();
        prompter.Clear();
    }
    // The frame holds a pointer to the view and the view one to the document, so they go in the
    // reverse order of their making. It is done by hand so that the program folder is reset only
    // after the application is gone.
    ~ModuleCommandsTest() override {
        frame.reset();
        view.reset();
        doc.reset();
        app.reset();
        SetProgramFolder("");
    }

    // Works on a copy because Execute writes into its argument. The comma drops RunCommand's
    // result; the returned code is Execute's alone.
    int Run(const std::string& line) {
        std::string text = line;
        return view->interpreter->RunCommand(doc.get(), false, false), Execute(text);
    }
    // The text goes in as the command line and comes out as the interpreter left it, which may be
    // a handler's echo form.
    int Execute(std::string& text) {
        view->interpreter->CommandLine = text;
        view->interpreter->TargetDocument = doc.get();
        int r = view->interpreter->Execute();
        text = view->interpreter->CommandLine;
        return r;
    }
    // The load, parser and shell commands return CMDRESULT_DONE even when they fail, so this flag
    // is the only sign of their failure.
    bool Failed() const { return doc->CommandError.load(); }

    // Declared before the application, so it is destroyed later and can still take messages while
    // the application shuts down.
    ScriptedPrompter prompter;
    TempModuleFolder folder;
    std::unique_ptr<CVarnexApp> app;
    std::unique_ptr<CVarnexDoc> doc;
    std::unique_ptr<FakeVarnexView> view;
    std::unique_ptr<FakeMainFrame> frame;
};

// ---- LOADDAQMODULE and LOADDANMODULE ----

TEST_F(ModuleCommandsTest, LoadCommandsSetTheCommandErrorWhenTheLoadFails) {
    // The files end in .so while the command lines name .dll; the loader finds the one for the
    // other.
    folder.Add("FixtureDAq", "DAq_A.so");
    folder.Add("FixtureDAn", "DAn_A.so");
    EXPECT_EQ(Run("loaddaqmodule " + folder.Path() + "DAq_A.dll"), CMDRESULT_DONE);
    EXPECT_FALSE(Failed());
    EXPECT_EQ(app->Modules.DAqInformation, "FixtureDAq");
    EXPECT_EQ(Run("loaddanmodule " + folder.Path() + "DAn_A.dll"), CMDRESULT_DONE);
    EXPECT_FALSE(Failed());

    // The result code is the same as for a good load; only the command error differs.
    EXPECT_EQ(Run("loaddaqmodule " + folder.Path() + "Nothing.dll"), CMDRESULT_DONE);
    EXPECT_TRUE(Failed());
    EXPECT_EQ(Run("loaddanmodule " + folder.Path() + "Nothing.dll"), CMDRESULT_DONE);
    EXPECT_TRUE(Failed());
    // The failed loads unloaded the old modules first.
    EXPECT_EQ(app->Modules.DAqModule, nullptr);
    EXPECT_EQ(app->Modules.DAnInformation, "DAn not defined/loaded");
}

// First only the program folder has the module, so "app" loads it and "work" fails. Then both
// folders have one of the same name but with different exports, and the exports show which was
// taken.
TEST_F(ModuleCommandsTest, SecondParameterChoosesTheProgramOrTheWorkingFolder) {
    std::filesystem::create_directory(folder.Path() + "sub");
    folder.Add("FixtureDAn", "sub/DAn_Rel.so");
    TempModuleFolder work;
    std::error_code ec;
    // The working folder belongs to the whole process, so it is put back at the end of the test.
    auto saved = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    SetProgramFolder(folder.Path());
    // The word may be shortened down to "a" and its case does not matter.
    for (const char* where : {"app", "APPLICATIONPATH", "a", "applicationpath"}) {
        SCOPED_TRACE(where);
        EXPECT_EQ(Run(std::string("loaddanmodule sub/DAn_Rel.dll,") + where), CMDRESULT_DONE);
        EXPECT_FALSE(Failed());
        EXPECT_EQ(app->Modules.DAnModuleFile, folder.Path() + "sub/DAn_Rel.so");
        // The working folder never changed.
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(work.Path()).parent_path());
    }
    EXPECT_EQ(Run("loaddanmodule sub/DAn_Rel.dll,work"), CMDRESULT_DONE);
    EXPECT_TRUE(Failed());  // not below the working folder
    // With a module of that name in both folders each parameter picks its
    // own: the one below the working folder exports the source-code entry.
    std::filesystem::create_directory(work.Path() + "sub");
    // This module exports DAnGetSourceCodeInformation and the one in the program folder does not.
    work.Add("FixtureDAnSource", "sub/DAn_Rel.so");
    const struct {
        const char* line;
        bool fromWorkingFolder;
    } picks[] = {
        {"loaddanmodule sub/DAn_Rel.dll,work", true},
        {"loaddanmodule sub/DAn_Rel.dll,app", false},
        {"loaddanmodule sub/DAn_Rel.dll", true},
        {"loaddanmodule sub/DAn_Rel.dll,Appl", false},
    };
    // The picks alternate between the folders, so a module left loaded from the line before would
    // show up as a wrong answer. Without a second parameter the working folder is used.
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.line);
        EXPECT_EQ(Run(pick.line), CMDRESULT_DONE);
        EXPECT_FALSE(Failed());
        EXPECT_EQ(app->Modules.Entries().DAn.DAnGetSourceCodeInformation != nullptr,
                  pick.fromWorkingFolder);
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(work.Path()).parent_path());
    }
    // The error code overload keeps a failure here from throwing.
    std::filesystem::current_path(saved, ec);
}

// The dialog opens not only without parameters but also when there are three, a number the command
// does not take as a file and a folder.
TEST_F(ModuleCommandsTest, WithoutParametersTheFileDialogOpens) {
    FakeFileDialogs dialogs;
    dialogs.PlanCancel();
    EXPECT_EQ(Run("loaddaqmodule"), CMDRESULT_DONE);
    EXPECT_FALSE(Failed());  // a cancel is no failure
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].Title, "Select DAq Module");
    EXPECT_EQ(dialogs.requests[0].DefaultExtension, "dll");

    folder.Add("FixtureDAn", "DAn_Chosen.so");
    dialogs.PlanChoice(folder.Path() + "DAn_Chosen.so");
    // The three parameters are not used as a file name: the module loaded is the one planned in
    // the dialog.
    EXPECT_EQ(Run("loaddanmodule a,b,c"), CMDRESULT_DONE);
    EXPECT_FALSE(Failed());
    EXPECT_EQ(dialogs.requests[1].Title, "Select DAn Module");
    EXPECT_EQ(app->Modules.DAnInformation, "FixtureDAn");
}

// The list-mode status and the run state each block the replacement on their own. A refusal leaves
// the old module loaded, unlike a load of a missing file, which unloads the old one first.
TEST_F(ModuleCommandsTest, NoReplacementWhileARunIsPrepared) {
    folder.Add("FixtureDAq", "DAq_A.so");
    folder.Add("FixtureDAq", "DAq_B.so");
    ASSERT_EQ(Run("loaddaqmodule " + folder.Path() + "DAq_A.dll"), CMDRESULT_DONE);
    doc->ListModeStatus = LM_STATUS_PAUSE;  // prepared or paused
    prompter.Clear();
    Run("loaddaqmodule " + folder.Path() + "DAq_B.dll");
    EXPECT_TRUE(Failed());
    EXPECT_THAT(prompter.Texts(), ElementsAre(HasSubstr("is still in use.")));
    EXPECT_EQ(app->Modules.DAqModuleFile, folder.Path() + "DAq_A.so");
    // The status is idle again, but the running state alone must still refuse the load.
    doc->ListModeStatus = LM_STATUS_IDLE;
    doc->RunState = RUNSTATE_RUNNING;
    Run("loaddaqmodule " + folder.Path() + "DAq_B.dll");
    EXPECT_TRUE(Failed());
    doc->RunState = RUNSTATE_IDLE;
    Run("loaddaqmodule " + folder.Path() + "DAq_B.dll");
    EXPECT_FALSE(Failed());
    EXPECT_EQ(app->Modules.DAqModuleFile, folder.Path() + "DAq_B.so");
}

// ---- CALLMYFUNCTION ----

TEST_F(ModuleCommandsTest, CallMyFunctionResultCodes) {
    // The line names the module without suffix or extension; the loader adds the bitness part and
    // the extension.
    folder.Add("FixtureBremid", "Fixturebremid_x64.so");
    const std::string module = folder.Path() + "FixtureBremid";
    struct Case {
        std::string line;
        int result;
        // In the record the first number counts the command name as well: ",true,x" has three
        // parameters, one of them empty, and is logged with 4.
        const char* recorded;  // the call DoFunction saw, or nullptr for none
    } cases[] = {
        // No module loaded and no name: false, nothing called.
        {"callmyfunction ,true", CMDRESULT_USERFUNC_FALSE, nullptr},
        {"callmyfunction", CMDRESULT_USERFUNC_FALSE, nullptr},
        // A name loads the module; its answer decides.
        {"callmyfunction " + module + ",true", CMDRESULT_USERFUNC_TRUE, "DoFunction:3:1023|CALLMYFUNCTION"},
        // An empty name uses the module loaded earlier.
        {"callmyfunction ,true,x", CMDRESULT_USERFUNC_TRUE, "DoFunction:4:1023|CALLMYFUNCTION||true|x"},
        {"callmyfunction ,false", CMDRESULT_USERFUNC_FALSE, "DoFunction:3:1023|CALLMYFUNCTION||false"},
        // A name that fails to load: false, no module called.
        {"try callmyfunction " + folder.Path() + "Missing,true", CMDRESULT_USERFUNC_FALSE, nullptr},
        {"callmyfunction ,true", CMDRESULT_USERFUNC_FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The log must start empty for each line, as exactly one call or none is expected from it.
        FixtureClearCalls();
        EXPECT_EQ(Run(c.line), c.result);
        auto calls = FixtureCalls();
        if (c.recorded) {
            ASSERT_EQ(calls.size(), 1u);
            // Only the start is compared, since a record may go on with the parameters, such as
            // the temporary module path.
            EXPECT_THAT(calls[0], ::testing::StartsWith(c.recorded));
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
    EXPECT_EQ(prompter.Count(), 0u);  // the failed load ran in try mode
}

TEST_F(ModuleCommandsTest, ShippedBremidRunsACommandLineThroughExecuteCommand) {
    int seen = 0;
    std::string seenLine;
    // Replaces the real command, so the test sees the exact line the module sent without any
    // drawing.
    view->interpreter->ReplaceHandler("GRID", [&](CommandCall& call) {
        ++seen;
        seenLine = call.CommandLine;
        return CMDRESULT_DONE;
    });
    SetProgramFolder(VARNEX_BIN_DIR);
    EXPECT_EQ(Run("callmyfunction Bremid,execute,grid 1"), CMDRESULT_USERFUNC_TRUE);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(seenLine, "grid 1");
    EXPECT_EQ(Run("callmyfunction ,setparameter,3,2.5"), CMDRESULT_USERFUNC_TRUE);
    // Parameter 3 is the fourth value, so the array must have at least four before it is read.
    ASSERT_GE(doc->Parameters.Values.GetSize(), 4);
    EXPECT_EQ(doc->Parameters.Values[3], 2.5);
    EXPECT_EQ(Run("callmyfunction ,getparameter,3,2.5"), CMDRESULT_USERFUNC_TRUE);
    // A function name the module does not know gives false, not a command error.
    EXPECT_EQ(Run("callmyfunction ,nosuchfunction"), CMDRESULT_USERFUNC_FALSE);
}

// While the user function runs, its code is on the call stack, and unloading the library would
// leave nothing to return to. The inner line is therefore refused with a message, while the outer
// call still ends normally and reports true.
TEST_F(ModuleCommandsTest, AUserFunctionCannotUnloadItselfWhileItRuns) {
    SetProgramFolder(VARNEX_BIN_DIR);
    // The user function runs a line that names another user-function module.
    folder.Add("FixtureBremid", "other_x64.so");
    // The user function ran its line (true); the line itself could not replace it.
    EXPECT_EQ(Run("callmyfunction Bremid,execute,callmyfunction " + folder.Path() + "other,true"),
              CMDRESULT_USERFUNC_TRUE);
    EXPECT_THAT(prompter.Texts(), ElementsAre(HasSubstr("Your Bremid module\n   bremid_x64.dll\nis still in use.")));
    // The refusal left the running module in place.
    EXPECT_EQ(app->Modules.BremidModuleName, "bremid_x64.dll");
    // Afterwards the module can be replaced.
    EXPECT_EQ(Run("callmyfunction " + folder.Path() + "other,true"), CMDRESULT_USERFUNC_TRUE);
}

// ---- PARSEMATHCOMMAND ----

TEST_F(ModuleCommandsTest, ParseMathCommandWithoutParserSetsTheCommandError) {
    EXPECT_EQ(Run("parsemathcommand p1 = 2"), CMDRESULT_DONE);
    EXPECT_TRUE(Failed());
    EXPECT_THAT(prompter.Texts(), ElementsAre(HasSubstr("is not loaded.")));
    prompter.Clear();
    // The try prefix silences the message but not the command error, so a command file can still
    // test for the failure.
    EXPECT_EQ(Run("try parsemathcommand p1 = 2"), CMDRESULT_DONE);
    EXPECT_TRUE(Failed());
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(ModuleCommandsTest, ParseMathCommandHandsTheParametersToTheParser) {
    folder.Add("FixtureParser", "VarnexParser_x64.so");
    // From here the parser is looked up in the temporary folder, where the fixture stands in for
    // the real library.
    SetProgramFolder(folder.Path());
    ASSERT_TRUE(app->Modules.LoadParserModule());
    FixtureClearCalls();
    EXPECT_EQ(Run("parsemathcommand"), CMDRESULT_DONE);  // n = 0 goes to the parser
    EXPECT_FALSE(Failed());
    EXPECT_EQ(Run("parsemathcommand p1 = a, b"), CMDRESULT_DONE);
    EXPECT_FALSE(Failed());
    EXPECT_EQ(Run("parsemathcommand fail"), CMDRESULT_DONE);  // the parser says false
    EXPECT_TRUE(Failed());
    // The number counts the parameters without the command name, so a bare command gives 0. "p1 =
    // a, b" is split at the comma into two, and the second keeps its leading blank.
    EXPECT_THAT(FixtureCalls(), ElementsAre("DoMathFunction:0:1023|PARSEMATHCOMMAND",
                                            "DoMathFunction:2:1023|PARSEMATHCOMMAND|p1 = a| b",
                                            "DoMathFunction:1:1023|PARSEMATHCOMMAND|fail"));
    // After the parser is unloaded the command reports the missing library.
    ASSERT_TRUE(app->Modules.UnloadParserModule());
    EXPECT_EQ(Run("try parsemathcommand x"), CMDRESULT_DONE);
    EXPECT_TRUE(Failed());
}

// ---- SHELLCOMMAND ----

TEST_F(ModuleCommandsTest, ShellCommandRunsThroughTheShellAndReportsACommandThatFailed) {
    std::string out = folder.Path() + "out.txt";
    // The comma splits the line into two parameters. If it were not put back between them, the
    // file would hold "ab".
    EXPECT_EQ(Run("shellcommand printf '%s' a , b > " + out), CMDRESULT_DONE);
    EXPECT_FALSE(Failed());
    // Read straight away, which works because the command returns only after the shell has
    // finished.
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "a,b");  // the parameters joined again with ","
    EXPECT_EQ(Run("shellcommand false"), CMDRESULT_DONE);
    EXPECT_TRUE(Failed());  // an exit code other than 0 fails the line
    EXPECT_EQ(Run("shellcommand no-such-command-of-varnex 2>/dev/null"), CMDRESULT_DONE);
    EXPECT_TRUE(Failed());
}

// ---- ExecuteCommand from modules ----

TEST_F(ModuleCommandsTest, ExecuteCommandRunsTheLineAndTheViewWritesTheEchoBack) {
    view->interpreter->ReplaceHandler("GRID", [&](CommandCall& call) {
        call.CommandLine = "Grid On";  // the handler's echo form
        return CMDRESULT_DONE;
    });
    std::string line = "grid 1";
    // The result 1 means the line ran.
    EXPECT_EQ(app->SendExecuteCommand(view.get(), line), 1);
    EXPECT_EQ(line, "Grid On");
    // ExecuteCommand hands over a copy: the module's own text stays.
    std::string moduleLine = "grid 1";
    EXPECT_EQ(ExecuteCommand(moduleLine), 1);
    EXPECT_EQ(moduleLine, "grid 1");
    EXPECT_TRUE(view->interpreter->LastCommandSucceeded());
}

TEST_F(ModuleCommandsTest, ExecuteCommandFromAWorkerThreadIsRunOnTheGuiThread) {
    std::thread::id ranOn;
    view->interpreter->ReplaceHandler("GRID", [&](CommandCall&) {
        ranOn = std::this_thread::get_id();
        return CMDRESULT_DONE;
    });
    std::atomic<bool> done{false};
    int result = 0;
    // The worker sleeps inside ExecuteCommand until the loop below pumps; the flag then ends the
    // loop, and the join makes the result readable.
    std::thread worker([&] {
        result = ExecuteCommand("grid 2");
        done = true;
    });
    while (!done) PumpMessages(false);
    worker.join();
    EXPECT_EQ(result, 1);
    // Handlers touch the view and the document's windows, so the line must run on this thread and
    // not on the one that sent it.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ModuleCommandsTest, AWorkerHoldingTheDocumentLockDoesNotWaitForTheGuiThread) {
    int ran = 0;
    view->interpreter->ReplaceHandler("GRID", [&](CommandCall&) {
        // If the worker waited with the lock held, this handler would wait for the lock and the
        // worker for the handler, and neither would end.
        auto guard = doc->Lock();  // a handler that takes the lock
        ++ran;
        return CMDRESULT_DONE;
    });
    int result = -1;
    std::thread worker([&] {
        auto guard = doc->Lock();  // as the list-mode step holds it for a batch
        // Returns 0 because the line is only posted, not yet run.
        result = ExecuteCommand("grid 3");
    });
    worker.join();  // would never end if the worker waited for this thread
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ran, 0);
    // The worker has released the lock by now, so the posted line runs here and the handler can
    // take it.
    PumpMessagesNoIdle();
    EXPECT_EQ(ran, 1);
}

// ---- the bridge on the real document ----

TEST_F(ModuleCommandsTest, BridgeHandsOutTheDocumentsArrays) {
    EXPECT_EQ(GetDocumentPointer(), doc.get());
    EXPECT_EQ(GetDAqDAnParameters(nullptr), &doc->Parameters.Values);
    EXPECT_EQ(GetDAqDAnWeighParameters(nullptr), &doc->WeighParameters.Values);
    EXPECT_EQ(GetDAqDAnEventData(nullptr), GetDAqDAnEventData(doc.get()));
    EXPECT_NE(GetDAqDAnEventData(nullptr), nullptr);
    // False while the status is LM_STATUS_IDLE and true once a run is prepared or paused.
    EXPECT_FALSE(IsLMFIdle());
    doc->ListModeStatus = LM_STATUS_PAUSE;
    EXPECT_TRUE(IsLMFIdle());
    doc->ListModeStatus = LM_STATUS_IDLE;
    EXPECT_EQ(*GetApplicationPath(), app->ApplicationPath);
}

}  // namespace

namespace {

// Follows the modules through a whole session: startup loads the analysis module before the
// acquisition module, the engine's calls reach them through the loader's table, and after the
// unload the same calls must end quietly.
TEST_F(ModuleCommandsTest, StartupLoadsInOrderAndTheEngineRoadMeetsNoFreedCode) {
    // Parser and Tarvo are added under both names, so the test works in either process bitness.
    folder.Add("FixtureParser", "VarnexParser_x64.so");
    folder.Add("FixtureParser", "VarnexParser.so");
    folder.Add("FixturePlain", "Tarvo_x64.so");
    folder.Add("FixturePlain", "Tarvo.so");
    folder.Add("FixtureDAn", "DAn_Rec.so");
    folder.Add("FixtureDAq", "DAq_Rec.so");
    SetProgramFolder(folder.Path());
    FixtureClearCalls();
    app->LoadStartupModules(folder.Path() + "DAn_Rec.dll", folder.Path() + "DAq_Rec.dll");
    EXPECT_EQ(prompter.Count(), 0u);
    // The log shows the order: the analysis module is asked for its information first, then the
    // acquisition module, which is asked whether it is raw before its information is read.
    EXPECT_THAT(FixtureCalls(),
                ElementsAre("AnalysisGetInformationString", "DAqIsRAW", "DAqGetInformationString"));
    ASSERT_NE(app->Modules.ParserModule, nullptr);
    ASSERT_NE(app->Modules.TarvoModule, nullptr);

    // The list-mode object calls the modules through the loader's table.
    IListModeModules& modules = *doc->ListModeModules;
    CDoubleArray parameters, eventData(2), weigh;
    FixtureClearCalls();
    modules.DAqSetLMHeaderVersion(7);
    EXPECT_TRUE(modules.DAqLMFReadUserHeader(nullptr, &parameters, 0));
    modules.DAqOfflineReadEvent(nullptr, &eventData, &parameters, nullptr);
    modules.AnalysisFinalize(&eventData, &parameters, &weigh);
    modules.DAqOfflineFinalize(nullptr, &parameters);
    std::int64_t start = 0;
    EXPECT_TRUE(modules.DAqGetLastStartTime(start));
    // The value comes from the fixture module, so it proves that the module itself was asked.
    EXPECT_EQ(start, 1000);
    EXPECT_THAT(FixtureCalls(), ElementsAre("DAqSetLMHeaderVersion", "DAqLMFReadUserHeader",
                                            "DAqOfflineReadEvent", "AnalysisFinalize",
                                            "DAqOfflineFinalize", "DAqGetLastStartTime"));

    // After the exit sequence every entry is gone: the same calls reach no module.
    app->UnloadAllModules();
    FixtureClearCalls();
    // With the entries cleared, calls without a result do nothing and the others return false or
    // 0. An entry left behind would jump into an unloaded library.
    modules.DAqSetLMHeaderVersion(7);
    EXPECT_FALSE(modules.DAqLMFReadUserHeader(nullptr, &parameters, 0));
    EXPECT_EQ(modules.DAqOfflineReadEvent(nullptr, &eventData, &parameters, nullptr), 0);
    modules.AnalysisFinalize(&eventData, &parameters, &weigh);
    EXPECT_FALSE(modules.DAqGetLastStartTime(start));
    EXPECT_TRUE(FixtureCalls().empty());
    EXPECT_EQ(app->Modules.DAqModule, nullptr);
    EXPECT_EQ(app->Modules.ParserModule, nullptr);
    // The user-function road is closed as well: with no module loaded, an empty name gives false.
    EXPECT_EQ(Run("callmyfunction ,true"), CMDRESULT_USERFUNC_FALSE);
}

TEST_F(ModuleCommandsTest, StartupWithoutNamesLoadsTheShippedModulesOfTheProcessBitness) {
    SetProgramFolder(VARNEX_BIN_DIR);
    app->LoadStartupModules();
    const std::string folder = std::string(VARNEX_BIN_DIR) + "/";
    const std::string suffix = sizeof(void*) == 8 ? "_x64" : "";
    // The module name keeps the .dll form used in settings and command lines, while the module
    // file is the .so that was really opened.
    EXPECT_EQ(app->Modules.DAnModuleName, folder + "DAn_Standard" + suffix + ".dll");
    EXPECT_EQ(app->Modules.DAqModuleName, folder + "DAq_Simulator" + suffix + ".dll");
    EXPECT_EQ(app->Modules.DAnModuleFile, folder + "DAn_Standard" + suffix + ".so");
    EXPECT_EQ(app->Modules.DAqModuleFile, folder + "DAq_Simulator" + suffix + ".so");
    EXPECT_NE(app->Modules.TarvoModule, nullptr);
    // The bridge holds the same names for modules to ask for; the unload below must empty them
    // again.
    EXPECT_EQ(GetActualDAqPathName(), app->Modules.DAqModuleName);
    EXPECT_EQ(GetActualDAnPathName(), app->Modules.DAnModuleName);
    // No module needed a fall-back name (the parser library may be missing
    // from a build that made only the tests).
    for (const std::string& text : prompter.Texts()) EXPECT_THAT(text, Not(HasSubstr("used instead")));
    app->UnloadAllModules();
    EXPECT_EQ(GetActualDAqPathName(), "");
    EXPECT_EQ(app->Modules.TarvoModule, nullptr);
}

// The real parser library with the real Histext and bridge, when it is built.
TEST_F(ModuleCommandsTest, ParseMathCommandThroughTheParserLibrary) {
    std::string parser = std::string(VARNEX_BIN_DIR) + "/" +
                         (sizeof(void*) == 8 ? "VarnexParser_x64.so" : "VarnexParser.so");
    // Skips the test instead of failing it, since a build may leave the parser out.
    if (!std::filesystem::exists(parser)) GTEST_SKIP() << "the parser library is not built";
    SetProgramFolder(VARNEX_BIN_DIR);
    ASSERT_TRUE(app->Modules.LoadParserModule());
    doc->Parameters.SetParameter(1, 0.0, "");  // the parser writes only existing parameters
    Run("parsemathcommand p1 = 2 + 3");
    EXPECT_FALSE(Failed());
    // The line before hands over the formula; this one has it worked out, so p1 is checked only
    // afterwards and must be 2 + 3 = 5.
    Run("parsemathcommand execute");
    EXPECT_FALSE(Failed());
    // Parameter 1 is the second value, so at least two must exist before it is read.
    ASSERT_GE(doc->Parameters.Values.GetSize(), 2);
    EXPECT_EQ(doc->Parameters.Values[1], 5.0) << ::testing::PrintToString(prompter.Texts());
    EXPECT_TRUE(app->Modules.UnloadParserModule());
}

}  // namespace
