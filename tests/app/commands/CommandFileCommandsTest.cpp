// Command files through the real runner: name resolution, line ends, nesting
// and the answers that end or continue a run, EXIT and ENDBATCH, the depth
// limit, the mouse-wheel abort and the view's file runner.
#include "support/DocumentFixture.h"
#include "app/commands/CommandFileCommands.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/UserInterface.h"

#include "platform/Prompt.h"
#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Describe(const CommandCall& call) {
    std::string s = call.Token(0);
    for (int i = 1; i < call.TokenCount; ++i) s += (i == 1 ? " " : ",") + call.Token(i);
    return s;
}

// Runs an action when a box is shown (a file appears while the user looks
// at the not-found box), then answers through the scripted prompter.
class ActingPrompter : public Prompter {
public:
    ActingPrompter(ScriptedPrompter& script, std::function<void()> action)
        : m_script(script), m_action(std::move(action)), m_previous(SetPrompter(this)) {}
    ~ActingPrompter() override { SetPrompter(m_previous); }
    int Show(const PromptRequest& request) override {
        if (m_action) m_action();
        return m_script.Show(request);
    }

private:
    ScriptedPrompter& m_script;
    std::function<void()> m_action;
    Prompter* m_previous;
};

class CommandFileTest : public ::testing::Test, protected DocumentFixture {
protected:
    CommandFileTest() : DocumentFixture("varnex-cmdfiles") {
        prompter.Clear();
        app.CommandFilePath = Folder();
        Record("ZMAX");
        Record("ZMIN", true);
        Record("STARTACQUISITION");
    }
    ~CommandFileTest() override { WaitMode = 0; }

    std::string Folder() const { return folder.Path().string() + "/"; }
    // Writes a file below the scratch folder; returns its full path.
    std::string Write(const std::string& relative, const std::string& text) {
        const fs::path path = folder.Path() / relative;
        fs::create_directories(path.parent_path());
        ScratchFolder::WriteBytes(path.string(), std::vector<std::uint8_t>(text.begin(), text.end()));
        return path.string();
    }
    int Run(const std::string& line) {
        interp.TargetDocument = &doc;
        interp.CommandLine = line;
        return interp.Execute();
    }
    void Record(const std::string& keyword, bool fail = false) {
        interp.ReplaceHandler(keyword, [this, fail](CommandCall& call) {
            calls.push_back(Describe(call));
            if (fail) call.Fail();
            return 0;
        });
    }

    CVarnexCommand& interp = *view.interpreter;
    std::vector<std::string> calls;
};

// ---- names and line ends -----------------------------------------------------------

TEST_F(CommandFileTest, NamesResolveInTheCommandFileFolderWithQcmAppendedOnlyWithoutAnyDot) {
    Write("cmds/setup.qcm", "zmax setup.qcm");
    Write("cmds/setup", "zmax setup");
    Write("cmds/setup.txt", "zmax setup.txt");
    Write("cmds/sub.d/setup", "zmax sub.d/setup");
    Write("cmds/sub.d/setup.qcm", "zmax sub.d/setup.qcm");
    Write("cmds/Mixed.qcm", "zmax Mixed.qcm");
    const std::string other = Write("elsewhere/other.qcm", "zmax other.qcm");
    struct Case {
        std::string line;
        std::string ran;       // the ZMAX parameter of the file that ran
        std::string fileName;  // the file's name in the recent list
    };
    const std::vector<Case> cases = {
        {"ex setup", "setup.qcm", "cmds/setup.qcm"},
        {"ex setup.txt", "setup.txt", "cmds/setup.txt"},
        {"ex sub.d/setup", "sub.d/setup", "cmds/sub.d/setup"},  // the folder's '.' counts
        {"ex sub.d\\setup", "sub.d/setup", "cmds/sub.d/setup"},
        {"ex MIXED", "Mixed.qcm", "cmds/Mixed.qcm"},  // case is matched as the files have it
        {"executecommandfile " + other.substr(0, other.size() - 4), "other.qcm", "elsewhere/other.qcm"},
    };
    // The names are found in the folder without it becoming the working
    // folder, which no command changes.
    const fs::path start = fs::current_path();
    for (const Case& c : cases) {
        calls.clear();
        app.recentCommandFiles.clear();
        app.CommandFilePath = Folder() + "cmds/";
        EXPECT_EQ(Run(c.line), CMDRESULT_DONE) << c.line;
        EXPECT_EQ(fs::current_path(), start) << c.line;
        EXPECT_EQ(calls, std::vector<std::string>{"ZMAX " + c.ran}) << c.line;
        const std::string full = Folder() + c.fileName;
        EXPECT_EQ(app.recentCommandFiles, std::vector<std::string>{full}) << c.line;
        EXPECT_EQ(fs::path(app.CommandFilePath), fs::path(full).parent_path()) << c.line;
    }
}

TEST_F(CommandFileTest, LineEndsOfEveryKindAndALastLineWithoutOne) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"CrLf", "zmax 1\r\nzmax 2\r\n", {"ZMAX 1", "ZMAX 2"}},
        {"Lf", "zmax 1\nzmax 2\n", {"ZMAX 1", "ZMAX 2"}},
        {"Cr", "zmax 1\rzmax 2\r", {"ZMAX 1", "ZMAX 2"}},
        {"LastLineWithoutEnd", "zmax 1\nzmax 2", {"ZMAX 1", "ZMAX 2"}},
        {"Empty", "", {}},
        {"BlankAndCommentLines", "\n\r\n; zmax 0\n   \nzmax 3", {"ZMAX 3"}},
    };
    app.ErrorCommand = 1;
    for (const Case& c : cases) {
        calls.clear();
        CRecordingSoundSink sounds;
        Write("f.qcm", c.text);
        EXPECT_EQ(Run("ex f"), CMDRESULT_DONE) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
        // The end of the outermost file is announced, also for an empty one.
        EXPECT_EQ(sounds.Texts(), (std::vector<std::string>{"beep:660:150", "beep:880:150"})) << c.name;
    }
}

TEST_F(CommandFileTest, SplittingKeepsEveryLineAndNoLineEnd) {
    EXPECT_EQ(SplitCommandFileLines("a\r\n\r\nb\rc\n"), (std::vector<std::string>{"a", "", "b", "c"}));
    EXPECT_EQ(SplitCommandFileLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitCommandFileLines("").empty());
    EXPECT_EQ(SplitCommandFileLines("\n"), std::vector<std::string>{""});
}

// ---- nesting, the error question and missing files -------------------------------------

TEST_F(CommandFileTest, NestedFilesEndOrGoOnByTheAnswers) {
    struct Case {
        const char* name;
        const char* line;
        std::string inner;  // text of inner.qcm; "-" when it is missing
        std::vector<int> answers;
        int result;
        std::vector<std::string> calls;
        std::vector<std::string> boxes;
        unsigned boxType;
        bool exitAfterBatch;
    };
    const std::string question =
        "Error occurred in File\n\n  outer.qcm\n  inner.qcm\n\nIn Line\n\n  zmin 2 ; low\n\nContinue with command execution?";
    const std::string nestedMissing = "File\ninner.qcm\nin\nouter.qcm\nnot found.";
    const std::vector<Case> cases = {
        {"InnerEndsNormally", "ex outer", "zmax 2\nzmax 3", {}, CMDRESULT_DONE,
         {"ZMAX 1", "ZMAX 2", "ZMAX 3", "ZMAX 4"}, {}, 0, false},
        {"EndBatchEndsBoth", "ex outer", "zmax 2\nendbatch\nzmax 3", {}, CMDRESULT_BATCH_END,
         {"ZMAX 1", "ZMAX 2"}, {}, 0, false},
        {"ExitInAFileEndsBoth", "ex outer", "zmax 2\nexit\nzmax 3", {}, CMDRESULT_BATCH_END,
         {"ZMAX 1", "ZMAX 2"}, {}, 0, true},
        {"NoToTheQuestion", "ex outer", "zmin 2 ; low\nzmax 3", {IDNO}, CMDRESULT_BATCH_END,
         {"ZMAX 1", "ZMIN 2"}, {question}, MB_YESNO | MB_ICONQUESTION, false},
        {"YesToTheQuestion", "ex outer", "zmin 2 ; low\nzmax 3", {IDYES}, CMDRESULT_DONE,
         {"ZMAX 1", "ZMIN 2", "ZMAX 3", "ZMAX 4"}, {question}, MB_YESNO | MB_ICONQUESTION, false},
        {"TryLineAsksNothing", "ex outer", "try zmin 2\nzmax 3", {}, CMDRESULT_DONE,
         {"ZMAX 1", "ZMIN 2", "ZMAX 3", "ZMAX 4"}, {}, 0, false},
        {"MissingNestedAbort", "ex outer", "-", {IDABORT}, CMDRESULT_BATCH_END, {"ZMAX 1"}, {nestedMissing},
         MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION, false},
        {"MissingNestedIgnore", "ex outer", "-", {IDIGNORE}, CMDRESULT_DONE, {"ZMAX 1", "ZMAX 4"}, {nestedMissing},
         MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION, false},
        {"MissingAtTopLevel", "ex nothere", "-", {}, CMDRESULT_BATCH_END, {}, {"File\nnothere.qcm\nnot found."},
         MB_OK | MB_ICONEXCLAMATION, false},
    };
    Write("outer.qcm", "zmax 1\nex inner\nzmax 4\n");
    for (const Case& c : cases) {
        calls.clear();
        prompter.Clear();
        doc.ExitAfterBatch = false;
        fs::remove(folder.Path() / "inner.qcm");
        if (c.inner != "-") Write("inner.qcm", c.inner);
        for (int answer : c.answers) prompter.PlanAnswer(answer);
        EXPECT_EQ(Run(c.line), c.result) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(prompter.Texts(), c.boxes) << c.name;
        if (!c.boxes.empty()) {
            EXPECT_EQ(prompter.Requests()[0].type, c.boxType) << c.name;
        }
        EXPECT_EQ(doc.ExitAfterBatch.load(), c.exitAfterBatch) << c.name;
        EXPECT_FALSE(interp.IsTryMode()) << c.name;
    }
}

TEST_F(CommandFileTest, RetryFindsANestedFileThatAppearedMeanwhile) {
    Write("outer.qcm", "zmax 1\nex inner\nzmax 4\n");
    ActingPrompter acting(prompter, [this] { Write("inner.qcm", "zmax 2"); });
    prompter.PlanAnswer(IDRETRY);
    EXPECT_EQ(Run("ex outer"), CMDRESULT_DONE);
    EXPECT_EQ(calls, (std::vector<std::string>{"ZMAX 1", "ZMAX 2", "ZMAX 4"}));
    EXPECT_EQ(prompter.Count(), 1u);
}

TEST_F(CommandFileTest, OnlyTheOutermostFileSetsTheFolderAndTheRecentListAndBeeps) {
    Write("sub/outer.qcm", "ex inner\nzmax 2");
    Write("sub/inner.qcm", "zmax 1");  // relative to the outermost file's folder
    app.ErrorCommand = 1;
    CRecordingSoundSink sounds;
    EXPECT_EQ(Run("ex sub/outer"), CMDRESULT_DONE);
    EXPECT_EQ(calls, (std::vector<std::string>{"ZMAX 1", "ZMAX 2"}));
    EXPECT_EQ(app.recentCommandFiles, std::vector<std::string>{Folder() + "sub/outer.qcm"});
    EXPECT_EQ(fs::path(app.CommandFilePath), folder.Path() / "sub");
    EXPECT_EQ(sounds.Count(), 2u);

    // A name that is not found leaves the folder as it was.
    prompter.PlanAnswer(IDOK);
    EXPECT_EQ(Run("ex " + Folder() + "gone/nothing"), CMDRESULT_BATCH_END);
    EXPECT_EQ(fs::path(app.CommandFilePath), folder.Path() / "sub");
    EXPECT_EQ(app.recentCommandFiles.size(), 1u);
}

TEST_F(CommandFileTest, FileLinesEnterTheHistoryAndTheExecuteLineIsEmptiedAfterTheRun) {
    Write("f.qcm", "zmax 1\n\nzmax 2");
    std::string line = "ex f";
    EXPECT_EQ(RunCommandMessage(view, line), CMDRESULT_DONE);
    EXPECT_EQ(frame.history.lines, (std::vector<std::string>{"zmax 2", "zmax 1"}));
    // The line handed back is empty, so the command line does not enter it.
    EXPECT_EQ(line, "");
}

TEST_F(CommandFileTest, TheFocusStepAfterAFileFollowsItsLastLine) {
    struct Case {
        const char* text;
        int focus;
    };
    // Each ZMAX line gives the focus back; START does not, and neither does
    // the end of a file whose last line was START.
    for (const Case& c : {Case{"zmax 1\nstart", 1}, Case{"start\nzmax 1", 2}, Case{"start\nzmax 1\n\n", 2}}) {
        view.focusCount = 0;
        Write("f.qcm", c.text);
        Run("ex f");
        EXPECT_EQ(view.focusCount, c.focus) << c.text;
    }
}

TEST_F(CommandFileTest, WithoutANameTheOpenDialogAsksForTheFile) {
    const std::string chosen = Write("picked.qcm", "zmax picked");
    dialogs.PlanCancel();
    dialogs.PlanChoice(chosen);
    EXPECT_EQ(Run("ex"), CMDRESULT_DONE);  // cancelled
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(view.focusCount, 1);
    EXPECT_EQ(Run("executecommandfile"), CMDRESULT_DONE);
    EXPECT_EQ(calls, std::vector<std::string>{"ZMAX picked"});
    ASSERT_EQ(dialogs.requests.size(), 2u);
    const FileDialogRequest& r = dialogs.requests[0];
    EXPECT_TRUE(r.Open);
    EXPECT_EQ(r.Title, "Open Varnex Command File");
    EXPECT_EQ(r.Filter, "Varnex Command File (*.qcm) |*.qcm|All Files (*.*)|*.*||");
    EXPECT_EQ(r.DefaultExtension, "qcm");
    EXPECT_EQ(r.InitialFolder, Folder());
    EXPECT_TRUE(r.Flags & OFN_FILEMUSTEXIST);
}

TEST_F(CommandFileTest, AMouseWheelTurnDuringTheRunStopsTheFile) {
    Write("f.qcm", "zmax 1\nzmax 2\nzmax 3");
    // A turn before the run is forgotten; one during the first line stops
    // the file after it.
    frame.mouseWheelTurns = 1;
    interp.ReplaceHandler("ZMAX", [this](CommandCall& call) {
        calls.push_back(Describe(call));
        if (call.Token(1) == "1") frame.mouseWheelTurns = 1;
        return 0;
    });
    EXPECT_EQ(Run("ex f"), CMDRESULT_BATCH_END);
    EXPECT_EQ(calls, std::vector<std::string>{"ZMAX 1"});
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Batch Job execution\nterminated"});
}

// ---- a file that runs itself --------------------------------------------------------------

TEST_F(CommandFileTest, AFileThatRunsItselfEndsAtTheDepthLimitWithAMessageAndTheCommandError) {
    Write("self.qcm", "zmax 1\nex self\nzmax 2");
    EXPECT_EQ(Run("ex self"), CMDRESULT_BATCH_END);
    EXPECT_EQ(calls, std::vector<std::string>(kMaxCommandFileDepth, "ZMAX 1"));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0].rfind("Command file\nself.qcm\nnot executed: command files are nested more than 64 deep.", 0),
              0u);
    EXPECT_TRUE(doc.CommandError);
    // The chain is whole again: the next file runs normally.
    Write("f.qcm", "zmax 3");
    calls.clear();
    EXPECT_EQ(Run("ex f"), CMDRESULT_DONE);
    EXPECT_EQ(calls, std::vector<std::string>{"ZMAX 3"});
}

TEST_F(CommandFileTest, AFileThatRunsItselfAsAnUnknownWordEndsToo) {
    // Started by the fallback, each "loop" counts as run and its file would
    // go on: twice per level, this would never end.
    Write("loop.qcm", "loop\nloop\nzmax 9");
    EXPECT_EQ(Run("loop"), CMDRESULT_DONE);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(prompter.Count(), 1u);
}

// ---- EXIT ----------------------------------------------------------------------------------

TEST_F(CommandFileTest, ExitAtTheTopLevelReportsClosingOnlyWhenTheWindowClosed) {
    struct Case {
        const char* name;
        bool suppressExit;
        bool closeAccepted;
        int result;
        bool closeAsked;
    };
    const std::vector<Case> cases = {
        {"Suppressed", true, true, CMDRESULT_DONE, false},
        {"Closes", false, true, CMDRESULT_EXIT, true},
        {"CloseCancelledAtTheSaveQuestion", false, false, CMDRESULT_DONE, true},
    };
    for (const Case& c : cases) {
        frame.events.clear();
        view.focusCount = 0;
        doc.SuppressExit = c.suppressExit;
        frame.closeAccepted = c.closeAccepted;
        EXPECT_EQ(Run("exi"), c.result) << c.name;
        EXPECT_EQ(frame.events, c.closeAsked ? std::vector<std::string>{"Close"} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(view.focusCount, c.result == CMDRESULT_EXIT ? 0 : 1) << c.name;
        EXPECT_FALSE(doc.ExitAfterBatch) << c.name;
    }
    doc.SuppressExit = false;
}

TEST_F(CommandFileTest, AnExitOfAnEarlierFileDoesNotCloseAfterTheNextOne) {
    const std::string ends = Write("ends.qcm", "zmax 1\nexit\nzmax 2");
    const std::string plain = Write("plain.qcm", "zmax 3");

    // Typed: the flag is set and nothing closes.
    EXPECT_EQ(Run("ex ends"), CMDRESULT_BATCH_END);
    EXPECT_TRUE(doc.ExitAfterBatch);
    EXPECT_TRUE(frame.events.empty());

    // From the recent-file menu, a file without EXIT runs and the program
    // stays; one with EXIT closes it.
    EXPECT_TRUE(ExecuteCommandFileInView(view, plain));
    EXPECT_FALSE(doc.ExitAfterBatch);
    EXPECT_TRUE(frame.events.empty());
    EXPECT_TRUE(ExecuteCommandFileInView(view, ends));
    EXPECT_EQ(frame.events, std::vector<std::string>{"Close"});
    EXPECT_EQ(calls, (std::vector<std::string>{"ZMAX 1", "ZMAX 3", "ZMAX 1"}));
}

TEST_F(CommandFileTest, TheViewsFileRunnerRefusesAFileThatCannotBeRead) {
    EXPECT_FALSE(ExecuteCommandFileInView(view, Folder() + "missing.qcm"));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Requests()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(prompter.Texts()[0].rfind("File\n", 0), 0u);
    EXPECT_FALSE(ExecuteCommandFileInView(view, Folder()));  // a folder is no command file
    EXPECT_TRUE(calls.empty());
}

TEST_F(CommandFileTest, APathWithCommasAndSemicolonsRunsByEveryRoadThatNamesAFile) {
    // A typed line is cut at ',' and ';'; a file named by path never is.
    const std::string path = Write("a,b;c/run;1,2.qcm", "zmax ran");
    const std::string noExtension = Write("x;y/plain,file.qcm", "zmax plain").substr(0, Write("x;y/plain,file.qcm", "zmax plain").size() - 4);
    struct Case {
        const char* road;
        std::function<bool()> run;
        std::string ran;
    };
    const std::vector<Case> cases = {
        {"view's file runner", [&] { return ExecuteCommandFileInView(view, path); }, "ZMAX ran"},
        {"frame's file runner", [&] { return frame.ExecuteViewCommandFile(path); }, "ZMAX ran"},
        {"opening the file", [&] { return doc.OnOpenDocument(path); }, "ZMAX ran"},
        {"interpreter", [&] { interp.TargetDocument = &doc; return interp.ExecuteFile(path) == CMDRESULT_DONE; },
         "ZMAX ran"},
        // A path without any '.' still gets ".qcm" appended.
        {"no extension", [&] { interp.TargetDocument = &doc; return interp.ExecuteFile(noExtension) == CMDRESULT_DONE; },
         "ZMAX plain"},
    };
    for (const Case& c : cases) {
        calls.clear();
        prompter.Clear();
        doc.CommandError = false;
        EXPECT_TRUE(c.run()) << c.road;
        EXPECT_EQ(calls, std::vector<std::string>{c.ran}) << c.road;
        EXPECT_TRUE(prompter.Texts().empty()) << c.road << ": " << (prompter.Texts().empty() ? "" : prompter.Texts()[0]);
        EXPECT_FALSE(doc.CommandError.load()) << c.road;
    }
    // The frame's runner puts the whole path into the history.
    const auto& lines = frame.history.lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Execute " + path), lines.end());
}

}  // namespace
