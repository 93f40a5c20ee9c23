// The command interpreter over a document: dispatch, result codes, the
// command error and its question inside command files, try mode, the
// fallback for unknown words, re-entrancy and the interpreter's lifetime.
#include "support/FakeApplicationServices.h"
#include "support/FakeMainFrame.h"
#include "support/FakeVarnexView.h"
#include "support/FakeWorkerThreads.h"
#include "support/ScratchFolder.h"
#include "app/ports/UserInterface.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/document/VarnexDoc.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds the text the tests compare: the command word, a blank before the first parameter, commas
// before the later ones, and a mark for try mode. For "add 1,2" the tokens ADD, 1 and 2 give "ADD
// 1,2". The first token is the word as typed, in capitals, not the full keyword, so "mo linlin"
// gives "MO linlin".
std::string Describe(const CommandCall& call) {
    std::string s = call.Token(0);
    for (int i = 1; i < call.TokenCount; ++i) s += (i == 1 ? " " : ",") + call.Token(i);
    if (call.IsTryMode()) s += " [try]";
    return s;
}

// Wires an interpreter to a document, a view and a main frame, with recording handlers in place of
// real commands. The order of the members matters: the view needs the document, the frame needs
// the view, and interp is bound to the object the view has already created.
class InterpreterTest : public ::testing::Test {
protected:
    InterpreterTest() {
        prompter.Clear();
        interp.TargetDocument = &doc;
    }
    // WaitMode is global and outlives the fixture. The WAIT test leaves it at 2, which would
    // otherwise carry over into the next test.
    ~InterpreterTest() override { WaitMode = 0; }

    // Runs a line as the view's command message does, without the view.
    int Run(const std::string& line) {
        interp.TargetDocument = &doc;
        // CommandLine is both input and output: after the run it holds the final form if a handler
        // rewrote the line.
        interp.CommandLine = line;
        return interp.Execute();
    }
    // The handler of keyword records its line and returns result.
    void Record(const std::string& keyword, int result = 0, bool fail = false) {
        // result and fail are captured by value because the handler runs long after Record has
        // returned. They are independent of each other: a handler can mark the command as failed
        // and still return any result.
        interp.ReplaceHandler(keyword, [this, result, fail](CommandCall& call) {
            calls.push_back(Describe(call));
            if (fail) call.Fail();
            return result;
        });
    }
    // EXECUTECOMMANDFILE runs the lines of files[name] (name as typed) the way
    // the command-file runner does: depth and stack kept, -5891 passed on.
    void InstallFileRunner() {
        interp.ReplaceHandler("EXECUTECOMMANDFILE", [this](CommandCall& call) {
            calls.push_back(Describe(call));
            const auto it = files.find(call.Token(1));
            // Returning 0 for an unknown name leaves the chain untouched, since nothing has been
            // pushed yet. The dispatcher hands this 0 on as CMDRESULT_NONE.
            if (it == files.end()) return 0;
            ++call.Chain.FileDepth;
            // The error question lists the names on this stack, outermost first, so the name has
            // to be pushed before the first line runs.
            call.Chain.FileStack.push_back(it->first);
            int r = 1;
            for (const std::string& text : it->second) {
                // Works on a copy, so that files keeps its lines as the test gave them, whatever
                // the call writes into its argument.
                std::string line = text;
                // A batch end skips the remaining lines and becomes the result of this file too.
                // If the file was started from another file, the loop there sees the same code and
                // stops as well. Other results, 0 included, let the file go on.
                if (call.ExecutePendingLine(line) == CMDRESULT_BATCH_END) {
                    r = CMDRESULT_BATCH_END;
                    break;
                }
            }
            // The loop is left by break, not by return, so that this pop and the depth count are
            // also reached after a batch end. Otherwise a later line would still count as being
            // inside the file.
            call.Chain.FileStack.pop_back();
            --call.Chain.FileDepth;
            return r;
        });
    }

    ScriptedPrompter prompter;
    FakeApplicationServices app;
    FakeWorkerThreads threads;
    CVarnexDoc doc;
    FakeVarnexView view{&doc};
    FakeMainFrame frame{&view};
    // A plain reference into the object held by the view's shared pointer. It dangles once that
    // pointer is reset and the running line has returned, so tests that close the view must not
    // use interp afterwards.
    CVarnexCommand& interp = *view.interpreter;
    // Recorded lines in the order in which their handlers ran. Handlers installed directly with
    // ReplaceHandler appear here only if they add an entry themselves.
    std::vector<std::string> calls;
    // Contents of the pretended command files. The lookup is case-sensitive: "ex f" needs the key
    // "f", while a file started through the fallback needs its name in capitals.
    std::map<std::string, std::vector<std::string>> files;
};

// ---- dispatch ----------------------------------------------------------------

TEST_F(InterpreterTest, EmptyAndCommentLinesRunNothing) {
    // The recorder is there to catch a mistake: if the text after a semicolon were dispatched, ";
    // add 1" would leave an entry in calls.
    Record("ADDCONSTANT", 0);
    for (const char* line : {"", "   ", "; add 1", "  ; add 1", "\t"}) {
        doc.CommandError = true;
        EXPECT_EQ(Run(line), CMDRESULT_NONE) << '"' << line << '"';
        EXPECT_FALSE(interp.LastCommandSucceeded());
    }
    EXPECT_TRUE(calls.empty());
    // No focus step and no box: such a line ends before the dispatcher's closing work.
    EXPECT_EQ(view.focusCount, 0);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(InterpreterTest, PrefixesReachTheirHandlersWithParameters) {
    Record("ADDCONSTANT");
    Record("MODE2D");
    Record("MODE");
    EXPECT_EQ(Run("add 1,2"), CMDRESULT_DONE);
    EXPECT_EQ(Run("mode2 linlin"), CMDRESULT_DONE);
    EXPECT_EQ(Run("mo linlin"), CMDRESULT_DONE);
    EXPECT_EQ(calls, (std::vector<std::string>{"ADD 1,2", "MODE2 linlin", "MO linlin"}));
    EXPECT_TRUE(interp.LastCommandSucceeded());
    // One focus step for each of the three lines dispatched.
    EXPECT_EQ(view.focusCount, 3);
}

TEST_F(InterpreterTest, CommentReachesTheHandler) {
    std::string comment;
    interp.ReplaceHandler("COORDINATE", [&](CommandCall& call) {
        comment = call.LineComment;
        return 0;
    });
    Run("coordinate x ;  the x position ");
    // The blanks on both sides of the comment text are removed, and so is the semicolon.
    EXPECT_EQ(comment, "the x position");
}

TEST_F(InterpreterTest, CommandErrorIsClearedBeforeEachDispatchAndLeftAtTopLevel) {
    Record("ZMIN", 0, true);
    Record("ZMAX", 0, false);
    EXPECT_EQ(Run("zmin 1"), CMDRESULT_DONE);  // a failed handler still gives 1
    EXPECT_TRUE(doc.CommandError);
    EXPECT_TRUE(interp.LastCommandSucceeded());
    EXPECT_EQ(prompter.Count(), 0u);  // no question at the top level
    EXPECT_EQ(Run("zmax 1"), CMDRESULT_DONE);
    // The flag was still set from "zmin 1". The handler of ZMAX does not touch it, so it is the
    // dispatcher that cleared it.
    EXPECT_FALSE(doc.CommandError);
}

struct ResultCase {
    const char* keyword;
    const char* line;
    // What the handler returns, as opposed to expected, which is what Execute makes of it.
    int handlerResult;
    int expected;
    // Expected LastCommandSucceeded. It does not simply follow the result: a user function that
    // gives CMDRESULT_USERFUNC_FALSE still counts as a command that succeeded.
    bool succeeded;
    int focus;  // focus steps expected
};

class ResultCodes : public InterpreterTest, public ::testing::WithParamInterface<ResultCase> {};

// Each case gets a new fixture, so LastCommandSucceeded starts out false. That is why the EXIT
// case expects false: EXIT leaves the value alone.
TEST_P(ResultCodes, DispatcherPassesOrMapsTheHandlersResult) {
    const ResultCase& c = GetParam();
    Record(c.keyword, c.handlerResult);
    EXPECT_EQ(Run(c.line), c.expected);
    EXPECT_EQ(interp.LastCommandSucceeded(), c.succeeded);
    EXPECT_EQ(view.focusCount, c.focus);
}

// The mapping depends on the keyword. A 0 becomes CMDRESULT_DONE for SAVE but stays CMDRESULT_NONE
// for SHOW and EXECUTECOMMANDFILE, and NEXTSPECTRUM and PREVIOUSSPECTRUM give
// CMDRESULT_VIEW_UPDATED whether the handler returned 0 or 7. The focus step can depend on the
// typed word as well: "s x" and "save x" reach the same handler, but only the long form moves the
// focus.
INSTANTIATE_TEST_SUITE_P(
    Keywords, ResultCodes,
    ::testing::Values(ResultCase{"CALLMYFUNCTION", "callmyfunction a", CMDRESULT_USERFUNC_TRUE,
                                 CMDRESULT_USERFUNC_TRUE, true, 0},
                      ResultCase{"CALLMYFUNCTION", "callmyfunction a", 0, CMDRESULT_USERFUNC_FALSE, true, 0},
                      ResultCase{"NEXTSPECTRUM", "nextspectrum", 0, CMDRESULT_VIEW_UPDATED, false, 1},
                      ResultCase{"PREVIOUSSPECTRUM", "pr", 7, CMDRESULT_VIEW_UPDATED, false, 1},
                      ResultCase{"SHOW", "show spectra", 0, CMDRESULT_NONE, false, 1},
                      ResultCase{"SHOW", "show spectra", 1, CMDRESULT_DONE, true, 1},
                      ResultCase{"ENDBATCH", "endbatch", CMDRESULT_BATCH_END, CMDRESULT_BATCH_END, false, 0},
                      ResultCase{"EXIT", "exi", CMDRESULT_EXIT, CMDRESULT_EXIT, false, 0},
                      ResultCase{"EXECUTECOMMANDFILE", "ex f", 0, CMDRESULT_NONE, false, 0},
                      ResultCase{"NEWACQUISITION", "_new a", 1, CMDRESULT_DONE, true, 0},
                      ResultCase{"STARTACQUISITION", "st", 0, CMDRESULT_DONE, true, 0},
                      ResultCase{"SAVE", "s x", 0, CMDRESULT_DONE, true, 0},
                      ResultCase{"SAVE", "save x", 0, CMDRESULT_DONE, true, 1}));

TEST_F(InterpreterTest, WaitResultBecomesWaitMode) {
    Record("WAIT", 2);
    EXPECT_EQ(Run("wait 10s"), CMDRESULT_DONE);
    // The handler's 2 goes into the global wait mode and not to the caller, who gets the ordinary
    // CMDRESULT_DONE.
    EXPECT_EQ(WaitMode.load(), 2);
}

TEST_F(InterpreterTest, ExitLeavesTheLastSuccessAsItWas) {
    Record("ZMAX");
    Record("EXIT", CMDRESULT_EXIT);
    struct Case {
        const char* before;
        bool succeeded;
    };
    // The lines before EXIT leave true, false and true in turn. With both values covered, an EXIT
    // that set the flag to a fixed value would fail at least one case.
    for (const Case& c : {Case{"zmax 1", true}, Case{"", false}, Case{"callmyfunction f", true}}) {
        Run(c.before);
        ASSERT_EQ(interp.LastCommandSucceeded(), c.succeeded) << c.before;
        EXPECT_EQ(Run("exi"), CMDRESULT_EXIT);
        EXPECT_EQ(interp.LastCommandSucceeded(), c.succeeded) << "after " << c.before;
    }
}

TEST_F(InterpreterTest, TryLineRunsInTryModeAndTheNextLineDoesNot) {
    Record("SAVE");
    // "TRY  s z" shows that the prefix is accepted in capitals and with more than one blank after
    // it. The prefix is taken off before the tokens are counted, so Token(0) is the word that
    // follows.
    for (const char* line : {"try save x", "save y", "TRY  s z", "s w"}) Run(line);
    EXPECT_EQ(calls, (std::vector<std::string>{"SAVE x [try]", "SAVE y", "S z [try]", "S w"}));
    EXPECT_FALSE(interp.IsTryMode());
}

TEST_F(InterpreterTest, NewAcquisitionWaitsForThePreparedStateOnlyWhenItPrepared) {
    // The handler leaves a start request; the acquisition thread (here the
    // pump) moves the run to paused after a few passes.
    struct Case {
        int handlerResult;
        int expectedPumps;
    };
    // Both cases leave the document in the same state and differ only in the handler's result.
    // With 1 the interpreter pumps until the third pass sets the paused state; with 0 it does not
    // pump at all, although RunPrepared is set.
    for (const Case& c : {Case{1, 3}, Case{0, 0}}) {
        int pumps = 0;
        const auto previous = SetPumpHook([&] {
            if (++pumps == 3) doc.ListModeStatus = LM_STATUS_PAUSE;
        });
        interp.ReplaceHandler("NEWACQUISITION", [&](CommandCall&) {
            doc.ListMode.RunPrepared = 1;
            doc.ListModeStatus = -4;
            return c.handlerResult;
        });
        EXPECT_EQ(Run("_new"), CMDRESULT_DONE);
        EXPECT_EQ(pumps, c.expectedPumps) << c.handlerResult;
        // The hook refers to pumps and c of this round, so it has to be taken out before they go
        // out of scope.
        SetPumpHook(previous);
        // Puts the document back to idle, so the next case does not start from this one's state.
        doc.ListMode.RunPrepared = 0;
        doc.ListModeStatus = LM_STATUS_IDLE;
    }
}

// The conditions are tested before the first pump, which is why three of the cases expect 0
// passes. Idle ends the wait even if the wanted state was never reached; otherwise a run that
// stops would leave the caller waiting forever.
TEST(WaitForAcquisitionState, WaitsUntilTheWantedStateOrIdle) {
    struct Case {
        const char* name;
        std::int32_t status;       // on entry
        int prepared;              // RunPrepared on entry
        std::int32_t wanted;
        // Once the list is used up the status stays as it is. With {-4, 0, LM_STATUS_PAUSE} the
        // third pass brings the wanted state, so exactly 3 passes are expected.
        std::vector<std::int32_t> statusAfterPump;  // status set by pass 1, 2, ...
        // Clears RunPrepared while the wait is already under way. The wait must still go on to its
        // third pass, because the value counts only at the start.
        bool unprepareOnFirstPass;
        int expectedPumps;
    };
    const std::vector<Case> cases = {
        {"IdleReturnsAtOnce", LM_STATUS_IDLE, 1, LM_STATUS_PAUSE, {}, false, 0},
        {"NothingPreparedReturnsAtOnce", -4, 0, LM_STATUS_PAUSE, {}, false, 0},
        {"AlreadyThere", LM_STATUS_PAUSE, 1, LM_STATUS_PAUSE, {}, false, 0},
        {"ReachesTheWantedState", -4, 1, LM_STATUS_PAUSE, {-4, 0, LM_STATUS_PAUSE}, false, 3},
        {"EndsWhenTheRunGoesIdle", 0, 1, -64, {0, LM_STATUS_IDLE}, false, 2},
        {"PreparedIsAskedOnlyOnEntry", -4, 1, LM_STATUS_PAUSE, {-4, -4, LM_STATUS_PAUSE}, true, 3},
    };
    FakeWorkerThreads threads;
    for (const Case& c : cases) {
        CVarnexDoc doc;
        doc.ListModeStatus = c.status;
        doc.ListMode.RunPrepared = c.prepared;
        std::size_t pumps = 0;
        const auto previous = SetPumpHook([&] {
            // pumps is raised after use, so it is 0 during the first pass and serves directly as
            // index into statusAfterPump.
            if (pumps == 0 && c.unprepareOnFirstPass) doc.ListMode.RunPrepared = 0;
            if (pumps < c.statusAfterPump.size()) doc.ListModeStatus = c.statusAfterPump[pumps];
            ++pumps;
            // A wait that never ends is a fault: end it so the test reports it.
            if (pumps > 1000) doc.ListModeStatus = LM_STATUS_IDLE;
        });
        CVarnexCommand::WaitForAcquisitionState(&doc, c.wanted);
        // Taken out before the checks, because the hook refers to doc and pumps, which end with
        // this round.
        SetPumpHook(previous);
        EXPECT_EQ(pumps, static_cast<std::size_t>(c.expectedPumps)) << c.name;
        doc.ListMode.RunPrepared = 0;
        doc.ListModeStatus = LM_STATUS_IDLE;
    }
}

TEST_F(InterpreterTest, AHandlerEndingWithAnExceptionFailsLikeAnyOther) {
    interp.ReplaceHandler("ZMIN", [](CommandCall&) -> int { throw std::invalid_argument("no spectrum with index 7"); });
    // The exception does not leave Execute. It is turned into a failed command: the error flag is
    // set, a box shows the line and the exception's text, and the result is the same
    // CMDRESULT_DONE as for a handler that called Fail.
    EXPECT_EQ(Run("zmin 7"), CMDRESULT_DONE);
    EXPECT_TRUE(doc.CommandError);
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"The command could not be completed:\n   zmin 7\n\nno spectrum with index 7"});
    // The running state has to be given up on the exception path too, or the interpreter would
    // count as busy from here on.
    EXPECT_FALSE(interp.IsRunning());
    EXPECT_EQ(view.focusCount, 1);

    // In try mode no box; inside a command file the question follows.
    prompter.Clear();
    EXPECT_EQ(Run("try zmin 7"), CMDRESULT_DONE);
    EXPECT_TRUE(doc.CommandError);
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_FALSE(interp.IsTryMode());

    InstallFileRunner();
    files["f"] = {"zmin 7", "zmax 1"};
    Record("ZMAX");
    // Answers are used up in the order in which they are planned, and the exception's box comes
    // before the question.
    prompter.PlanAnswer(IDOK);   // the exception's box
    prompter.PlanAnswer(IDNO);   // the question
    EXPECT_EQ(Run("ex f"), CMDRESULT_BATCH_END);
    ASSERT_EQ(prompter.Count(), 2u);
    EXPECT_EQ(prompter.Texts()[1].rfind("Error occurred in File\n\n  f\n", 0), 0u);
    // The throwing handler records nothing, so its line is absent. "ZMAX 1" is absent because the
    // answer "No" ended the file.
    EXPECT_EQ(calls, std::vector<std::string>{"EX f"});
}

TEST_F(InterpreterTest, TooManyParametersRefuseTheLine) {
    Record("ADDCONSTANT");
    std::string line = "add 0";
    // With the leading 0 this makes kMaxTokens + 10 parameters, well past the limit rather than
    // just on it.
    for (int i = 1; i < kMaxTokens + 10; ++i) line += "," + std::to_string(i);
    // The result is CMDRESULT_DONE although no handler ran. The refusal shows in the error flag
    // and the box, not in the result code.
    EXPECT_EQ(Run(line), CMDRESULT_DONE);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(doc.CommandError);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0].rfind("The command line has more than 1023 parameters", 0), 0u);
}

TEST_F(InterpreterTest, SpectrumOnScreenCheckShowsItsBoxAlsoInTryMode) {
    // Starts with the opposite of the expected value, so the check below also proves that the
    // handler was called.
    bool onScreen = true;
    interp.ReplaceHandler("MODE", [&](CommandCall& call) {
        onScreen = CVarnexCommand::CheckSpectrumOnScreen(call);
        return 0;
    });
    Run("try mode linlin");
    EXPECT_FALSE(onScreen);
    EXPECT_TRUE(doc.CommandError);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Nothing on Screen"});
    EXPECT_EQ(prompter.Requests()[0].type, MB_OK);

    // With a spectrum on screen: true, no box, no error.
    prompter.Clear();
    CVarnexDocSpectrum shown;
    doc.CurrentSpectrum = &shown;
    Run("mode linlin");
    // shown lives on the stack of this test and the document outlives it, so the pointer has to be
    // taken back before the test ends.
    doc.CurrentSpectrum = nullptr;
    EXPECT_TRUE(onScreen);
    EXPECT_FALSE(doc.CommandError);
    EXPECT_EQ(prompter.Count(), 0u);
}

// ---- command files and the error question ----------------------------------------

TEST_F(InterpreterTest, FailureInsideNestedFilesAsksListingEveryFileOutermostFirst) {
    InstallFileRunner();
    Record("ZMIN", 0, true);
    Record("ZMAX");
    files["outer"] = {"ex inner", "zmax 1"};
    // The comment is part of the line on purpose: the question quotes the whole line, while the
    // recorded call leaves the comment out.
    files["inner"] = {"zmin 1 ; low end", "zmax 2"};
    prompter.PlanAnswer(IDNO);
    EXPECT_EQ(Run("ex outer"), CMDRESULT_BATCH_END);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0],
              "Error occurred in File\n\n  outer\n  inner\n\nIn Line\n\n  zmin 1 ; low end\n"
              "\nContinue with command execution?");
    EXPECT_EQ(prompter.Requests()[0].type, MB_YESNO | MB_ICONQUESTION);
    // "No" ended both files: neither "zmax" ran.
    EXPECT_EQ(calls, (std::vector<std::string>{"EX outer", "EX inner", "ZMIN 1"}));
    EXPECT_FALSE(interp.LastCommandSucceeded());
}

TEST_F(InterpreterTest, YesToTheQuestionGoesOnAndTryLinesAskNothing) {
    InstallFileRunner();
    Record("ZMIN", 0, true);
    Record("ZMAX");
    files["f"] = {"try zmin 1", "zmin 2", "zmax 3"};
    prompter.PlanAnswer(IDYES);
    // The runner went through to the end of the file and returned 1, so the failures of single
    // lines do not show in the result of the file.
    EXPECT_EQ(Run("ex f"), CMDRESULT_DONE);
    EXPECT_EQ(prompter.Count(), 1u);  // only for the line without "try"
    EXPECT_EQ(calls, (std::vector<std::string>{"EX f", "ZMIN 1 [try]", "ZMIN 2", "ZMAX 3"}));
}

TEST_F(InterpreterTest, FileLinesEnterTheHistoryInTheirFinalForm) {
    InstallFileRunner();
    interp.ReplaceHandler("MARKER", [](CommandCall& call) {
        call.CommandLine = "Marker Orthogonal,1.000000e+000";
        return 0;
    });
    // "m" is short for MARKER, whose handler replaces the line with its long form. The history
    // must hold that form and not the "m" from the file. The line "ex f" itself is missing because
    // Run does not ask for an echo.
    files["f"] = {"m", "", "; only a comment", "unknownword"};
    EXPECT_EQ(Run("ex f"), CMDRESULT_DONE);
    // The empty line ran nothing, the comment and the unknown word gave 0.
    EXPECT_EQ(frame.history.lines, std::vector<std::string>{"Marker Orthogonal,1.000000e+000"});
}

// ---- try state: per call, restored on return ------------------------------------

TEST_F(InterpreterTest, TryExecuteDoesNotLeaveTryModeOn) {
    InstallFileRunner();
    Record("ZMIN", 0, true);
    // Try mode is handed down: "zmin 0" in the sub file has no prefix of its own but runs in try
    // mode, so its failure asks nothing. The same command in the main file then has to ask.
    files["main"] = {"try ex sub", "zmin 1"};
    files["sub"] = {"zmin 0"};
    prompter.PlanAnswer(IDYES);
    Run("ex main");
    // The failing line after the try line is asked about: try mode ended.
    EXPECT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(calls, (std::vector<std::string>{"EX main", "EX sub [try]", "ZMIN 0 [try]", "ZMIN 1"}));
    EXPECT_FALSE(interp.IsTryMode());
}

TEST_F(InterpreterTest, TryUnknownWordDoesNotLeaveTryModeOn) {
    InstallFileRunner();
    Record("ZMIN", 0, true);
    files["main"] = {"try nosuchword", "zmin 1"};
    prompter.PlanAnswer(IDYES);
    Run("ex main");
    const auto texts = prompter.Texts();
    // The first box is the report about the unknown word, which try mode does not hold back. The
    // second is the question about "zmin 1", and it could not appear if try mode were still on.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Cannot execute the command:\n   try nosuchword", 0), 0u);
    EXPECT_EQ(texts[1].rfind("Error occurred in File", 0), 0u);
}

TEST_F(InterpreterTest, SubCommandOfATryLineDoesNotLeaveTryModeOn) {
    // A handler that runs a sub-command (as the short forms of some commands
    // do) inside a try line.
    InstallFileRunner();
    Record("ZMIN", 0, true);
    Record("ZMAX");
    // RunSubCommand returns true on success, so its answer is turned round into the handler's 0.
    // This handler records nothing, which is why calls shows "ZMAX 5 [try]" but no entry for the
    // calibrate line.
    interp.ReplaceHandler("CALIBRATESPECTRUM", [](CommandCall& call) { return call.RunSubCommand("ZMAX", "5") ? 0 : 1; });
    files["main"] = {"try calibrate 1", "zmin 1"};
    prompter.PlanAnswer(IDYES);
    Run("ex main");
    EXPECT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(calls, (std::vector<std::string>{"EX main", "ZMAX 5 [try]", "ZMIN 1"}));
}

TEST_F(InterpreterTest, TryModeSeenByHandlersOfTheLineOnly) {
    std::vector<bool> seen;
    interp.ReplaceHandler("ZMIN", [&](CommandCall& call) {
        // The same state is read by three ways: through the call, through its interpreter, and in
        // ZMAX through the free function that needs neither. They must agree while the line runs.
        seen.push_back(call.IsTryMode());
        seen.push_back(call.Interpreter.IsTryMode());
        return 0;
    });
    interp.ReplaceHandler("ZMAX", [&](CommandCall&) {
        seen.push_back(ActiveInterpreterIsTryMode());
        return 0;
    });
    Run("try zmin 1");
    Run("zmin 1");
    Run("try zmax");
    Run("zmax");
    // Two values for each ZMIN line and one for each ZMAX line: true, true for "try zmin 1",
    // false, false for "zmin 1", then true for "try zmax" and false for "zmax".
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false, true, false}));
    EXPECT_FALSE(ActiveInterpreterIsTryMode());
    EXPECT_FALSE(interp.IsTryMode());
}

TEST_F(InterpreterTest, SubCommandResultsMapToSuccess) {
    std::vector<bool> results;
    for (int r : {CMDRESULT_BATCH_END, CMDRESULT_NONE, CMDRESULT_DONE}) {
        interp.ReplaceHandler("ENDBATCH", [r](CommandCall&) { return r; });
        interp.ReplaceHandler("ZMAX", [&results](CommandCall& call) {
            results.push_back(call.RunSubCommand("ENDBATCH", ""));
            return 0;
        });
        Run("zmax");
    }
    // A batch end counts as success for the calling handler, just as CMDRESULT_DONE does;
    // CMDRESULT_NONE is the failure among the three.
    EXPECT_EQ(results, (std::vector<bool>{true, false, true}));
}

// ---- unknown words ---------------------------------------------------------------

class FallbackTest : public InterpreterTest {
protected:
    FallbackTest() {
        // The process id keeps test processes running at the same time from removing each other's
        // folder.
        folder = fs::temp_directory_path() / ("varnex-fallback-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        app.programFolder = folder.string() + "/";
        macros = app.programFolder + "Macros/";
        interp.ReplaceHandler("EXECUTECOMMANDFILE", [this](CommandCall& call) {
            calls.push_back("EXECUTE " + call.Token(1) + (call.IsTryMode() ? " [try]" : "") +
                            (call.ReportMissingFile ? " [report]" : ""));
            return executeSucceeds.count(call.Token(1)) ? 1 : 0;
        });
        interp.ReplaceHandler("CALLMYFUNCTION", [this](CommandCall& call) {
            // Takes what follows the first blank, so blanks, commas and comments in the argument
            // stay as they were passed. If there is no blank, find gives npos, adding 1 wraps
            // round to 0, and the whole line is used.
            std::string rest = call.CommandLine.substr(call.CommandLine.find(' ') + 1);
            calls.push_back("CALLMYFUNCTION " + rest);
            return functionSucceeds.count(rest) ? CMDRESULT_USERFUNC_TRUE : CMDRESULT_USERFUNC_FALSE;
        });
    }
    ~FallbackTest() override { fs::remove_all(folder); }

    fs::path folder;
    std::string macros;
    // Compared exactly as the stub receives the name: the bare word in capitals, as "FOO", but
    // Macros paths in the spelling of the line.
    std::set<std::string> executeSucceeds;
    std::set<std::string> functionSucceeds;
};

TEST_F(FallbackTest, TriesEachRouteInOrderThenReports) {
    fs::create_directories(macros);
    EXPECT_EQ(Run("foo"), CMDRESULT_NONE);
    // The six attempts are two in the startup directory and four in Macros. The command-file route
    // gets the word in capitals at first, while the user function and the Macros paths keep the
    // typed spelling.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "EXECUTE FOO [try]", "CALLMYFUNCTION foo", "EXECUTE " + macros + "foo [try]",
                         "EXECUTE " + macros + "foo.qcm [try]", "CALLMYFUNCTION " + macros + "foo",
                         "CALLMYFUNCTION " + macros + "foo.dll"}));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0],
              "Cannot execute the command:\n   foo\n\nThe following has been tried:\n"
              "   1. direct VarnexPC command\n   2. VarnexPC execute command\n   3. CallMyFunction command\n\n"
              "   1-3 Performed in VarnexPC startup directory\n   as well as in the .\\Macros directory!\n\n"
              "Please check the syntax of the given command!");
    EXPECT_EQ(prompter.Requests()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(view.focusCount, 1);
    EXPECT_FALSE(interp.LastCommandSucceeded());
}

TEST_F(FallbackTest, MacrosRoutesUseTheLinesFileNameWithAndWithoutExtension) {
    // The line read as a path: its folder part is dropped; the command-file
    // and user-function routes try the name as it is and then the bare name
    // with their own extension.
    fs::create_directories(macros);
    struct Case {
        const char* line;
        std::string name;  // file name part
        std::string base;  // without folder and extension
    };
    // Both kinds of slash end the folder part. In "calc.v2 x" the parameter is not split off: the
    // name is the whole "calc.v2 x", and as everything from the dot on counts as extension, the
    // base is "calc".
    for (const Case& c : {Case{"tools\\scan.txt", "scan.txt", "scan"}, Case{"tools/scan.txt", "scan.txt", "scan"},
                          Case{"calc.v2 x", "calc.v2 x", "calc"}}) {
        calls.clear();
        EXPECT_EQ(Run(c.line), CMDRESULT_NONE) << c.line;
        // Has to stop the test on a mismatch, since the next check skips the first two entries
        // with begin() + 2.
        ASSERT_EQ(calls.size(), 6u) << c.line;
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()),
                  (std::vector<std::string>{"EXECUTE " + macros + c.name + " [try]",
                                            "EXECUTE " + macros + c.base + ".qcm [try]",
                                            "CALLMYFUNCTION " + macros + c.name,
                                            "CALLMYFUNCTION " + macros + c.base + ".dll"}))
            << c.line;
    }
}

TEST_F(FallbackTest, WithoutMacrosFolderOnlyTheFirstTwoRoutes) {
    EXPECT_EQ(Run("foo 1"), CMDRESULT_NONE);
    EXPECT_EQ(calls, (std::vector<std::string>{"EXECUTE FOO [try]", "CALLMYFUNCTION foo 1"}));
    EXPECT_EQ(prompter.Count(), 1u);
}

TEST_F(FallbackTest, CommandFileOfThatNameEndsTheChain) {
    executeSucceeds.insert("FOO");
    EXPECT_EQ(Run("foo"), CMDRESULT_DONE);
    EXPECT_EQ(calls, std::vector<std::string>{"EXECUTE FOO [try]"});
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_TRUE(interp.LastCommandSucceeded());
}

TEST_F(FallbackTest, UserFunctionGetsTheWholeLine) {
    functionSucceeds.insert("try foo 1,2 ;c");
    EXPECT_EQ(Run("try foo 1,2 ;c"), CMDRESULT_DONE);
    // The two routes see different things: the command file is looked up as FOO, without prefix
    // and parameters, while the user function gets the prefix and the comment too.
    EXPECT_EQ(calls, (std::vector<std::string>{"EXECUTE FOO [try]", "CALLMYFUNCTION try foo 1,2 ;c"}));
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(FallbackTest, MacrosCommandFileEndsTheChain) {
    fs::create_directories(macros);
    executeSucceeds.insert(macros + "foo.qcm");
    EXPECT_EQ(Run("foo"), CMDRESULT_DONE);
    // The chain stops at the fourth attempt, the name with ".qcm" added, so the two user-function
    // attempts in Macros do not follow.
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.back(), "EXECUTE " + macros + "foo.qcm [try]");
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(FallbackTest, AKeywordWithExtraLettersIsAnUnknownWord) {
    Record("ADDCONSTANT");
    // A typed word may be shorter than the keyword but not longer, so ADDCONSTANTS does not reach
    // the handler recorded for ADDCONSTANT.
    EXPECT_EQ(Run("ADDCONSTANTS 1"), CMDRESULT_NONE);
    EXPECT_EQ(calls, (std::vector<std::string>{"EXECUTE ADDCONSTANTS [try]", "CALLMYFUNCTION ADDCONSTANTS 1"}));
    EXPECT_EQ(prompter.Count(), 1u);
}

TEST_F(FallbackTest, TryAloneIsTheUnknownWordTryInTryMode) {
    // The command file is looked for under the word itself; the user function
    // gets the line as given. The report is shown although in try mode.
    EXPECT_EQ(Run("try"), CMDRESULT_NONE);
    EXPECT_EQ(calls, (std::vector<std::string>{"EXECUTE TRY [try]", "CALLMYFUNCTION try"}));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0].rfind("Cannot execute the command:\n   try\n", 0), 0u);
    EXPECT_FALSE(interp.IsTryMode());
}

TEST_F(FallbackTest, OnlyATypedExecuteReportsAMissingCommandFile) {
    Run("ex foo");
    Run("foo");
    // The typed line keeps the spelling "foo" and carries the report flag. It gives a single
    // entry: a missing file does not send an EXECUTE line on into the fallback. The fallback's own
    // attempt has try mode instead of the flag, as a miss there only means that the next route is
    // due.
    EXPECT_EQ(calls, (std::vector<std::string>{"EXECUTE foo [report]", "EXECUTE FOO [try]", "CALLMYFUNCTION foo"}));
}

TEST_F(FallbackTest, ReportIsShownAlsoInTryMode) {
    Run("try foo");
    EXPECT_EQ(prompter.Count(), 1u);
}

TEST_F(FallbackTest, NotFoundSoundFollowsTheSettings) {
    struct Case {
        int errorCommand;
        int device;
        std::vector<std::string> sounds;
    };
    const std::vector<Case> cases = {
        {0, SOUND_PC_SPEAKER, {}},
        {1, SOUND_PC_SPEAKER, {"beep:880:150", "beep:660:150"}},
        {1, SOUND_CARD, {"sound:Command not Found"}},
    };
    for (const Case& c : cases) {
        // A new sink for each case, so its texts come from that case alone.
        CRecordingSoundSink sink;
        app.ErrorCommand = c.errorCommand;
        app.UseSoundCard = c.device;
        Run("foo");
        EXPECT_EQ(sink.Texts(), c.sounds) << c.errorCommand << " " << c.device;
    }
}

TEST_F(FallbackTest, EveryLineOfAFileStartedByTheFallbackRunsInTryMode) {
    // A real nested run: the fallback's EXECUTE runs a file whose failing line
    // then asks nothing.
    InstallFileRunner();
    Record("ZMIN", 0, true);
    // The key is in capitals because the fallback passes the word on that way, although "setup"
    // was typed.
    files["SETUP"] = {"zmin 1"};
    EXPECT_EQ(Run("setup"), CMDRESULT_DONE);
    EXPECT_EQ(calls, (std::vector<std::string>{"EXECUTE SETUP [try]", "ZMIN 1 [try]"}));
    EXPECT_EQ(prompter.Count(), 0u);
}

// ---- re-entrancy and lifetime -----------------------------------------------------

TEST_F(InterpreterTest, LineArrivingDuringAWaitLeavesTheSuspendedLineWhole) {
    Record("ZMAX");
    std::vector<std::string> after;
    interp.ReplaceHandler("ADDCONSTANT", [&](CommandCall& call) {
        // The handler waits and pumps; another program's line arrives.
        std::string other = "zmax 9,8,7";
        // Runs a complete second line through the same interpreter while the first is still inside
        // its handler. Tokens and last line therefore have to belong to the call; if they were
        // shared, the checks after this would see those of "zmax 9,8,7".
        EXPECT_EQ(RunCommandMessage(view, other), CMDRESULT_DONE);
        after.push_back(Describe(call));
        after.push_back(call.LastLine);
        call.CommandLine = "AddConstant 1,2";  // the echo form, written after the wait
        return 0;
    });
    EXPECT_EQ(Run("add 1,2"), CMDRESULT_DONE);
    EXPECT_EQ(after, (std::vector<std::string>{"ADD 1,2", "add 1,2"}));
    EXPECT_EQ(calls, std::vector<std::string>{"ZMAX 9,8,7"});
    // The outer line finishes last, so its final form is the one left behind and not the text of
    // the line that came in between.
    EXPECT_EQ(interp.CommandLine, "AddConstant 1,2");
    EXPECT_FALSE(interp.IsRunning());
}

TEST_F(InterpreterTest, LineArrivingDuringAFileWaitIsNotPartOfTheFile) {
    InstallFileRunner();
    Record("ZMIN", 0, true);
    interp.ReplaceHandler("WAIT", [&](CommandCall& call) {
        std::string other = "zmin 1";
        // A message starts a chain of its own with no file in it. If it took over the stack of the
        // suspended file, this failure would raise the question and name "f" as the place of the
        // error.
        RunCommandMessage(view, other);  // fails, but outside the file
        return 0;
    });
    files["f"] = {"wait"};
    Run("ex f");
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(InterpreterTest, ClosingTheViewDuringAWaitKeepsTheRunningInterpreter) {
    // Watches the interpreter without keeping it alive, so the test can see both that it survives
    // the reset and that it is destroyed afterwards.
    std::weak_ptr<CVarnexCommand> weak = view.interpreter;
    bool subRan = false;
    Record("ZMAX");
    interp.ReplaceHandler("ADDCONSTANT", [&](CommandCall& call) {
        view.interpreter.reset();  // the window closes while the line waits
        EXPECT_FALSE(weak.expired());
        // Uses the interpreter after the view has let go of it. This works only because
        // RunCommandMessage holds on to it for as long as the line runs.
        subRan = call.RunSubCommand("ZMAX", "1");
        return 0;
    });
    std::string line = "add 1";
    EXPECT_EQ(RunCommandMessage(view, line), CMDRESULT_DONE);
    EXPECT_TRUE(subRan);
    EXPECT_TRUE(weak.expired());  // gone once the line returned
}

TEST_F(InterpreterTest, ClosingTheViewDuringAWaitKeepsTheInterpreterUntilTheFinalFormIsWritten) {
    // A caller that reaches the interpreter through the view's pointer
    // without holding it (as a menu handler does): the line's final form is
    // written into the interpreter after the view dropped it. (No weak
    // pointer is kept here: it would keep the memory and hide a write into a
    // destroyed interpreter from the address sanitizer.)
    CVarnexCommand* raw = view.interpreter.get();
    interp.ReplaceHandler("ZMAX", [&](CommandCall& call) {
        view.interpreter.reset();
        call.CommandLine = "ZMax 1";
        return 0;
    });
    raw->CommandLine = "zmax 1";
    // Here nobody outside holds the interpreter, so RunCommand has to keep its own object alive
    // until it has finished writing. After it returns, raw must not be used any more.
    EXPECT_EQ(raw->RunCommand(&doc, true, false), CMDRESULT_DONE);
    EXPECT_EQ(view.interpreter, nullptr);
}

TEST_F(InterpreterTest, LinesAreRefusedWhileTheDocumentIsEmptied) {
    Record("ZMAX");
    std::vector<int> results;
    // Runs a line from inside the document's clean-up, at the moment when its contents are being
    // taken down and a command would find them half gone.
    threads.onDAqTermination = [&](CVarnexDoc&) {
        std::string line = "zmax 1";
        results.push_back(interp.Execute(line));
    };
    ASSERT_TRUE(doc.OnNewDocument());
    // Without this check the test would pass even if the hook had never been called.
    EXPECT_FALSE(results.empty());
    for (int r : results) EXPECT_EQ(r, CMDRESULT_NONE);
    EXPECT_TRUE(calls.empty());
    // The hook refers to the local results, while threads belongs to the fixture and lives longer.
    threads.onDAqTermination = nullptr;
    EXPECT_EQ(Run("zmax 1"), CMDRESULT_DONE);  // whole again
    EXPECT_EQ(calls, std::vector<std::string>{"ZMAX 1"});
}

TEST_F(InterpreterTest, LinesAreRefusedWhileTheDocumentIsOpenedOrClosed) {
    ScratchFolder folder{"varnex-interp-empty"};
    const std::string path = folder.File("doc.qdf");
    // Saves the document first so that the open case has a valid file to read.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    Record("ZMAX");
    struct Case {
        const char* name;
        std::function<void()> operation;
    };
    const std::vector<Case> cases = {
        {"Open", [&] { EXPECT_TRUE(doc.OnOpenDocument(path)); }},
        {"Close", [&] { doc.OnCloseDocument(); }},
    };
    for (const Case& c : cases) {
        std::vector<int> results;
        threads.onDAqTermination = [&](CVarnexDoc&) {
            std::string line = "zmax 1";
            results.push_back(interp.Execute(line));
            EXPECT_FALSE(interp.LastCommandSucceeded()) << c.name;
        };
        c.operation();
        threads.onDAqTermination = nullptr;
        EXPECT_FALSE(results.empty()) << c.name;
        for (int r : results) EXPECT_EQ(r, CMDRESULT_NONE) << c.name;
        EXPECT_TRUE(calls.empty()) << c.name;
        EXPECT_EQ(Run("zmax 2"), CMDRESULT_DONE) << c.name;  // whole again
        // The recorded "ZMAX 2" has to go, because the next case expects calls to be empty.
        calls.clear();
    }
}

// ---- the view's side --------------------------------------------------------------

TEST_F(InterpreterTest, RunCommandEchoesAndRunsOnRequest) {
    Record("ZMAX");
    interp.CommandLine = "zmax 2";
    // The second argument asks for the line to be run and the third for it to be written to the
    // history. Here it is echoed but not run, and the second call does the opposite, which is why
    // the history still has one entry at the end.
    EXPECT_EQ(interp.RunCommand(&doc, false, true), CMDRESULT_DONE);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(frame.history.lines, std::vector<std::string>{"zmax 2"});
    EXPECT_EQ(interp.RunCommand(&doc, true, false), CMDRESULT_DONE);
    EXPECT_EQ(calls, std::vector<std::string>{"ZMAX 2"});
    EXPECT_EQ(frame.history.lines.size(), 1u);
}

TEST_F(InterpreterTest, MenuCommandsRunThroughTheActiveView) {
    Record("NEXTSPECTRUM");
    Record("ZMAX");
    // false turns the echo off. The call below leaves the argument out and its line does reach the
    // history, so echoing is the default.
    EXPECT_EQ(RunInActiveView("next", false), CMDRESULT_VIEW_UPDATED);
    EXPECT_TRUE(frame.history.lines.empty());
    EXPECT_EQ(RunInActiveView("zmax 3"), CMDRESULT_DONE);
    EXPECT_EQ(frame.history.lines, std::vector<std::string>{"zmax 3"});
    EXPECT_EQ(calls, (std::vector<std::string>{"NEXT", "ZMAX 3"}));
    frame.activeView = nullptr;
    // With no active view there is no interpreter to ask, and the caller gets CMDRESULT_NONE.
    EXPECT_EQ(RunInActiveView("zmax 4"), CMDRESULT_NONE);
}

TEST_F(InterpreterTest, CommandMessageWritesBackUnlessNothingRanOrClosing) {
    // Makes handlers that all rewrite the line to "echo" and differ in their result, so a line
    // that is unchanged afterwards was left alone by RunCommandMessage and not by its handler.
    auto echoing = [](int result) {
        return [result](CommandCall& call) {
            call.CommandLine = "echo";
            return result;
        };
    };
    interp.ReplaceHandler("ZMAX", echoing(0));
    interp.ReplaceHandler("NEXTSPECTRUM", echoing(0));
    interp.ReplaceHandler("EXIT", echoing(CMDRESULT_EXIT));
    struct Case {
        const char* line;
        int message;
        const char* after;
        int refreshes;
    };
    // The message result is 1 even for the blank line, where Execute itself gives CMDRESULT_NONE;
    // only EXIT comes through as its own code. "next" is written back without a refresh, as its
    // CMDRESULT_VIEW_UPDATED says the view is already up to date.
    for (const Case& c : {Case{"zmax", 1, "echo", 1}, Case{"next", 1, "echo", 0}, Case{"exi", CMDRESULT_EXIT, "exi", 0},
                          Case{"   ", 1, "   ", 0}}) {
        view.refreshCount = 0;
        std::string line = c.line;
        EXPECT_EQ(RunCommandMessage(view, line), c.message) << c.line;
        EXPECT_EQ(line, c.after) << c.line;
        EXPECT_EQ(view.refreshCount, c.refreshes) << c.line;
    }
}

}  // namespace
