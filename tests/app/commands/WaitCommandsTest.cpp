// WAIT: its forms and their range messages, the waiting look, the end of a
// wait seen from another thread (claimed once, restored once on the
// user-interface thread, WaitMode cleared last), the command file waiting
// for it; and SLEEP's durations.
#include "support/FakeApplicationServices.h"
#include "support/FakeMainFrame.h"
#include "support/FakeVarnexView.h"
#include "support/FakeWorkerThreads.h"
#include "support/GuiThreadApp.h"
#include "support/ScratchFolder.h"
#include "app/commands/WaitCommands.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/UserInterface.h"

#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "utilities/Bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

// The fake clock starts here, in seconds, and moves only when a test sets it, so time targets can
// be compared exactly: a wait of 10s has the target kNow + 10.
constexpr std::int64_t kNow = 1000000000;
// Atomic because the end of a wait is checked on other threads while the test thread moves the
// clock.
std::atomic<std::int64_t> g_now{kNow};
std::int64_t FakeClock() { return g_now.load(); }

// The limit itself is accepted and one second more is refused; the table below has both.
const std::string k5051 = "Delta Time cannot exceed\n1782000000 seconds.";
const std::string k5052 =
    "Delta Time is not in the format\n   + day h:m:s \nor mismatch in data values.\n\n"
    "day [0..20000]\nh [0..23]\nm [0..59]\ns [0..59]";
const std::string k5053 =
    "Delta Time is not in the format\n   day-month-year:h:m:s \nor mismatch in data values.\n\n"
    "day [1..31]\nmonth [1..12]\nyear [1998..2038]\nh [0..23]\nm [0..59]\ns [0..59]";

// Three steps enter the look and three restore it. Tests that use Tail(3) or expect six events
// rely on these counts.
const std::vector<std::string> kEnterLook = {"HideToolBars", "HideCommandBar", "ShowWaitMenu"};
const std::vector<std::string> kRestoreLook = {"ToggleRememberedToolBars", "ToggleRememberedCommandBar",
                                               "RestoreMainMenu"};

// Records WaitMode at every step of the restore, so the order can be checked.
class WaitFrame : public FakeMainFrame {
public:
    using FakeMainFrame::FakeMainFrame;
    // Each override calls the base first, so the step is also in the event list, and then notes
    // the mode. A mode of WAITMODE_NONE here would mean that the wait was given free before the
    // window was restored.
    std::vector<std::int32_t> modeDuringRestore;
    void ToggleRememberedToolBars() override {
        FakeMainFrame::ToggleRememberedToolBars();
        modeDuringRestore.push_back(WaitMode.load());
    }
    void ToggleRememberedCommandBar() override {
        FakeMainFrame::ToggleRememberedCommandBar();
        modeDuringRestore.push_back(WaitMode.load());
    }
    void RestoreMainMenu() override {
        FakeMainFrame::RestoreMainMenu();
        modeDuringRestore.push_back(WaitMode.load());
    }
};

// The wait mode and the clock outlive a single test, so the fixture starts from a known clock and
// ends any wait before it leaves.
class WaitTest : public ::testing::Test {
protected:
    WaitTest() : m_previousClock(SetWaitClock(&FakeClock)) {
        g_now = kNow;
        prompter.Clear();
        interp.TargetDocument = &doc;
        // The base for relative event waits: +1000 gives the target 1500, while 1000 without the
        // sign is the target itself.
        doc.EventCounter = 500;
    }
    ~WaitTest() override {
        // Ends a pending wait while the document and the frame still exist; only then is the
        // former clock put back.
        Reset();
        SetWaitClock(m_previousClock);
    }
    int Run(const std::string& line) {
        interp.TargetDocument = &doc;
        interp.CommandLine = line;
        return interp.Execute();
    }
    // No wait, no look, nothing recorded.
    void Reset() {
        // The wait is ended and the queue emptied first, because both can record restore steps;
        // clearing the lists earlier would leave those steps in the next case.
        RestoreRunMenu(&doc);
        ProcessSentCalls();
        frame.events.clear();
        frame.modeDuringRestore.clear();
        prompter.Clear();
    }
    // Calls CheckWaitEnded on a thread of its own, as the acquisition thread does.
    bool CheckFromAnotherThread() {
        bool ended = false;
        // The result is read only after the join, so it needs no lock. The check must not wait for
        // the user-interface thread, which is blocked here; it can only queue the restore, which
        // runs with ProcessSentCalls.
        std::thread t([&] { ended = CheckWaitEnded(doc); });
        t.join();
        return ended;
    }
    // The events from the given position on, which must not be larger than their number. Tail(3)
    // leaves out the steps that entered the look.
    std::vector<std::string> Tail(std::size_t from) const {
        return std::vector<std::string>(frame.events.begin() + static_cast<std::ptrdiff_t>(from), frame.events.end());
    }

    // Members are built in this order and destroyed in reverse: the document comes before the view
    // that points to it, and the view before the frame and the interpreter reference.
    GuiThreadApp gui;
    ScriptedPrompter prompter;
    FakeApplicationServices app;
    FakeWorkerThreads threads;
    CVarnexDoc doc;
    FakeVarnexView view{&doc};
    WaitFrame frame{&view};
    CVarnexCommand& interp = *view.interpreter;

private:
    WaitClock m_previousClock;
};

// ---- the forms ---------------------------------------------------------------------------

TEST_F(WaitTest, FormsSetTheirTargetsOrAreRefused) {
    // Dates are local time: read them in a fixed zone.
    const char* oldZone = std::getenv("TZ");
    // Copied, because the text that getenv points to may change with the setenv below. The pointer
    // itself is kept only to tell an unset zone from an empty one.
    const std::string savedZone = oldZone ? oldZone : "";
    setenv("TZ", "UTC", 1);
    tzset();

    // No form in the table gives this target, so finding it afterwards proves that the line did
    // not touch the field.
    constexpr std::int64_t kUnset = -7;
    struct Case {
        std::string line;
        bool running;
        std::int32_t mode;
        std::int64_t timeTarget;
        std::int64_t eventTarget;
        std::string message;
        bool look;
    };
    // A day and time add up: +1 2:3:4 is 86400 + 7200 + 180 + 4 = 93784 seconds after the clock.
    // Time waits need no run, while the event forms and the plain wait set nothing without one,
    // and that is no error. The try prefix hides neither the message nor the failure. Only nomenu
    // as the first parameter suppresses the look.
    const std::vector<Case> cases = {
        {"wait", true, WAITMODE_RUN, kUnset, kUnset, "", true},
        {"wait", false, WAITMODE_NONE, kUnset, kUnset, "", false},
        {"wait nomenu", true, WAITMODE_RUN, kUnset, kUnset, "", false},
        {"wait NoMenu", false, WAITMODE_NONE, kUnset, kUnset, "", false},
        {"wait 10s", false, WAITMODE_TIME, kNow + 10, kUnset, "", true},
        {"wait 10S", true, WAITMODE_TIME, kNow + 10, kUnset, "", true},
        {"wait 1782000000s", false, WAITMODE_TIME, kNow + 1782000000, kUnset, "", true},
        {"wait 1782000001s", false, WAITMODE_NONE, kUnset, kUnset, k5051, false},
        {"try wait 9999999999s", false, WAITMODE_NONE, kUnset, kUnset, k5051, false},
        {"wait +1 2:3:4", false, WAITMODE_TIME, kNow + 93784, kUnset, "", true},
        {"wait +20000 23:59:59", false, WAITMODE_TIME, kNow + 20000LL * 86400 + 86399, kUnset, "", true},
        {"wait +0 24:00:00", false, WAITMODE_NONE, kUnset, kUnset, k5052, false},
        {"wait +20001 0:0:0", false, WAITMODE_NONE, kUnset, kUnset, k5052, false},
        {"wait +1 2:3", true, WAITMODE_NONE, kUnset, kUnset, k5052, false},
        {"try wait +0 0:60:0", false, WAITMODE_NONE, kUnset, kUnset, k5052, false},
        {"wait 31-12-2037:23:59:59", false, WAITMODE_TIME, 2145916799, kUnset, "", true},
        {"wait 1-1-1998:0:0:0", false, WAITMODE_TIME, 883612800, kUnset, "", true},
        {"wait 1-1-2039:0:0:0", false, WAITMODE_NONE, kUnset, kUnset, k5053, false},
        {"wait 31-12-1997:23:59:59", false, WAITMODE_NONE, kUnset, kUnset, k5053, false},
        {"wait 32-1-2000:0:0:0", false, WAITMODE_NONE, kUnset, kUnset, k5053, false},
        {"wait 1-1-2000:0:60:0", false, WAITMODE_NONE, kUnset, kUnset, k5053, false},
        {"try wait 1-13-2000:0:0:0", false, WAITMODE_NONE, kUnset, kUnset, k5053, false},
        {"wait +1000", true, WAITMODE_EVENTS, kUnset, 1500, "", true},
        {"wait 1000", true, WAITMODE_EVENTS, kUnset, 1000, "", true},
        {"wait +1000,nomenu", true, WAITMODE_EVENTS, kUnset, 1500, "", true},  // only the first parameter counts
        {"wait +1000", false, WAITMODE_NONE, kUnset, kUnset, "", false},
        {"wait 1000", false, WAITMODE_NONE, kUnset, kUnset, "", false},
    };
    for (const Case& c : cases) {
        Reset();
        // Both targets are marked before each line, so a refused form and one of the other kind
        // can be seen to leave them alone.
        doc.WaitTimeTarget = kUnset;
        doc.WaitEventTarget = kUnset;
        doc.RunState = c.running ? RUNSTATE_RUNNING : RUNSTATE_IDLE;
        // A refused form returns the same result as an accepted one; the failure is seen only in
        // the error flag and the message.
        EXPECT_EQ(Run(c.line), CMDRESULT_DONE) << c.line;
        EXPECT_EQ(WaitMode.load(), c.mode) << c.line;
        EXPECT_EQ(doc.WaitTimeTarget.load(), c.timeTarget) << c.line;
        EXPECT_EQ(doc.WaitEventTarget.load(), c.eventTarget) << c.line;
        EXPECT_EQ(prompter.Texts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.line;
        EXPECT_EQ(doc.CommandError.load(), !c.message.empty()) << c.line;
        EXPECT_EQ(frame.events, c.look ? kEnterLook : std::vector<std::string>{}) << c.line;
        EXPECT_EQ(IsWaitLookShown(), c.look) << c.line;
        const bool nomenu = c.line == "wait nomenu" || c.line == "wait NoMenu";
        // This choice is set by each line, also by those that start no wait or are refused: it is
        // false just for the two nomenu lines.
        EXPECT_EQ(doc.WaitChangesMenu.load(), !nomenu) << c.line;
    }

    // An unset zone and an empty one are different settings, so the variable is removed when it
    // was not there before. The tzset call makes the C library take the change over.
    if (oldZone)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// ---- the end of a wait ------------------------------------------------------------------------

TEST_F(WaitTest, EachModeEndsOnItsOwnCondition) {
    struct Case {
        const char* name;
        const char* line;
        std::int64_t clock;
        std::int64_t events;
        std::int32_t runState;
        bool ends;
    };
    // Targets must be passed, not just reached: at kNow + 10 the 10s wait goes on and at kNow + 11
    // it ends, and likewise 1500 events are not enough but 1501 are. A run that is no longer
    // running ends the plain and the event waits, even at 600 of 1500 events, but has no influence
    // on a time wait.
    const std::vector<Case> cases = {
        {"RunGoesOn", "wait", kNow, 500, RUNSTATE_RUNNING, false},
        {"RunPaused", "wait", kNow, 500, RUNSTATE_PAUSED, true},
        {"RunStopped", "wait nomenu", kNow, 500, RUNSTATE_IDLE, true},
        {"TimeAtTheTarget", "wait 10s", kNow + 10, 500, RUNSTATE_IDLE, false},
        {"TimePastTheTarget", "wait 10s", kNow + 11, 500, RUNSTATE_RUNNING, true},
        {"TimePastTheTargetWithoutARun", "wait +0 0:0:10", kNow + 11, 500, RUNSTATE_IDLE, true},
        {"EventsAtTheTarget", "wait +1000", kNow, 1500, RUNSTATE_RUNNING, false},
        {"EventsPastTheTarget", "wait +1000", kNow, 1501, RUNSTATE_RUNNING, true},
        {"EventsRunStoppedEarlier", "wait +1000", kNow, 600, RUNSTATE_IDLE, true},
    };
    for (const Case& c : cases) {
        Reset();
        g_now = kNow;
        doc.EventCounter = 500;
        // The run must be on when the line executes, or the plain and the event forms would find
        // nothing to wait for. The state of the case is set only after the wait has begun.
        doc.RunState = RUNSTATE_RUNNING;
        Run(c.line);
        ASSERT_NE(WaitMode.load(), WAITMODE_NONE) << c.name;
        g_now = c.clock;
        doc.EventCounter = c.events;
        doc.RunState = c.runState;
        EXPECT_EQ(CheckFromAnotherThread(), c.ends) << c.name;
        // The check only claims the end; the mode becomes WAITMODE_NONE when the queued restore
        // runs here.
        ProcessSentCalls();
        EXPECT_EQ(WaitMode.load() == WAITMODE_NONE, c.ends) << c.name;
    }
}

TEST_F(WaitTest, ARunThatHasStartedCountsAsRunningBeforeTheFrameSaysSo) {
    // STARTACQUISITION returns once the run word is running; the step sets
    // the frame's run state a moment later. A WAIT in that moment waits.
    struct Step {
        std::int32_t status;
        std::int32_t runState;
        bool ends;
    };
    // The steps act on one and the same wait, in this order. It goes on as long as either the run
    // word or the run state says running, and ends only in the last step, when both are idle.
    const std::vector<Step> steps = {
        {LM_STATUS_RUNNING, RUNSTATE_PAUSED, false},  // just started
        {LM_STATUS_RUNNING, RUNSTATE_RUNNING, false},
        {LM_STATUS_STOP, RUNSTATE_RUNNING, false},    // ending: the step has not finished it
        {LM_STATUS_IDLE, RUNSTATE_IDLE, true},
    };
    // The event target is 1000500 and the counter stays at 500, so for both lines only the state
    // of the run can end the wait.
    for (const char* line : {"wait", "wait +1000000"}) {
        Reset();
        doc.ListModeStatus = LM_STATUS_RUNNING;
        doc.RunState = RUNSTATE_PAUSED;
        Run(line);
        EXPECT_NE(WaitMode.load(), WAITMODE_NONE) << line;
        for (const Step& s : steps) {
            doc.ListModeStatus = s.status;
            doc.RunState = s.runState;
            EXPECT_EQ(CheckFromAnotherThread(), s.ends) << line << " " << s.status << " " << s.runState;
        }
    }
    doc.ListModeStatus = LM_STATUS_IDLE;

    // The run state is the document's: without a main window it tells the
    // same, and the run lasts until the step has ended it.
    IMainFrame* previous = SetMainFrame(nullptr);
    for (const char* line : {"wait", "wait +1000000"}) {
        doc.ListModeStatus = LM_STATUS_RUNNING;
        doc.RunState = RUNSTATE_RUNNING;
        Run(line);
        EXPECT_NE(WaitMode.load(), WAITMODE_NONE) << line;
        // As long as the run state is running, none of these run words ends the wait, not even
        // idle.
        for (std::int32_t status : {LM_STATUS_RUNNING, LM_STATUS_STOP, LM_STATUS_STOPPED, LM_STATUS_IDLE}) {
            doc.ListModeStatus = status;
            EXPECT_FALSE(CheckFromAnotherThread()) << line << " " << status;
        }
        doc.RunState = RUNSTATE_IDLE;
        EXPECT_TRUE(CheckFromAnotherThread()) << line;
        ProcessSentCalls();
        EXPECT_EQ(WaitMode.load(), WAITMODE_NONE) << line;
    }
    SetMainFrame(previous);
}

TEST_F(WaitTest, AWaitEndsOnceAndTheLookIsRestoredOnceInOrderWithWaitModeClearedLast) {
    doc.RunState = RUNSTATE_RUNNING;
    // The first round shows the claim in a fixed order; the other 99 let two threads race for it,
    // so that a claim made in two separate steps has many chances to fail.
    for (int round = 0; round < 100; ++round) {
        Reset();
        g_now = kNow;
        Run("wait 10s");
        g_now = kNow + 11;
        // Two passes of the acquisition thread see the end before the
        // user-interface thread has pumped: only the first ends the wait.
        if (round == 0) {
            EXPECT_TRUE(CheckFromAnotherThread());
            EXPECT_FALSE(CheckFromAnotherThread());
        } else {
            // Both threads may see the target passed at the same moment, but exactly one may get
            // true, since each true queues a restore.
            std::atomic<int> ended{0};
            std::thread a([&] { ended += CheckWaitEnded(doc) ? 1 : 0; });
            std::thread b([&] { ended += CheckWaitEnded(doc) ? 1 : 0; });
            a.join();
            b.join();
            ASSERT_EQ(ended.load(), 1) << "round " << round;
        }
        // Still waiting, window untouched until the user-interface thread runs.
        EXPECT_EQ(WaitMode.load(), WAITMODE_ENDING);
        EXPECT_EQ(frame.events, kEnterLook);
        // A single queued call proves that the losing check sent none.
        EXPECT_EQ(ProcessSentCalls(), 1);
        EXPECT_EQ(Tail(3), kRestoreLook);
        // All three restore steps must still see WAITMODE_ENDING. Whoever waits for WAITMODE_NONE
        // may go on at once and would otherwise meet a window that is only half restored.
        EXPECT_EQ(frame.modeDuringRestore, std::vector<std::int32_t>(3, WAITMODE_ENDING));
        EXPECT_EQ(WaitMode.load(), WAITMODE_NONE);
        EXPECT_FALSE(IsWaitLookShown());
    }
}

TEST_F(WaitTest, QuitWaitEndsAtOnceAndAQueuedEndFindsNothingLeft) {
    Run("wait 10s");
    g_now = kNow + 11;
    ASSERT_TRUE(CheckFromAnotherThread());  // its restore is queued
    RestoreRunMenu(&doc);                   // the user's "Quit Wait function" meanwhile
    EXPECT_EQ(Tail(3), kRestoreLook);
    EXPECT_EQ(WaitMode.load(), WAITMODE_NONE);
    ProcessSentCalls();
    // Three steps in and three out: the queued restore ran after the user's and added nothing.
    EXPECT_EQ(frame.events.size(), 6u);

    // From another thread the end is handed over.
    frame.events.clear();
    Run("wait 10s");
    // Called from another thread, the same function only marks the wait as ending and queues the
    // rest, so the window is not touched until ProcessSentCalls.
    std::thread t([&] { RestoreRunMenu(&doc); });
    t.join();
    EXPECT_EQ(WaitMode.load(), WAITMODE_ENDING);
    EXPECT_EQ(frame.events, kEnterLook);
    ProcessSentCalls();
    EXPECT_EQ(Tail(3), kRestoreLook);
    EXPECT_EQ(WaitMode.load(), WAITMODE_NONE);
}

TEST_F(WaitTest, AWaitArrivingWhileTheEndIsQueuedKeepsTheLookOnce) {
    // Another program's WAIT runs while the restore of the ended one waits in
    // the queue: the new wait keeps the look and is not ended by the old end.
    Run("wait 10s");
    g_now = kNow + 11;
    ASSERT_TRUE(CheckFromAnotherThread());
    // The clock is at kNow + 11, so the new target is kNow + 31, and the check at kNow + 32 is the
    // first one here to pass it.
    Run("wait 20s");
    EXPECT_EQ(WaitMode.load(), WAITMODE_TIME);
    ProcessSentCalls();
    EXPECT_EQ(WaitMode.load(), WAITMODE_TIME);
    EXPECT_EQ(frame.events, kEnterLook);  // entered once, not restored
    g_now = kNow + 32;
    ASSERT_TRUE(CheckFromAnotherThread());
    ProcessSentCalls();
    EXPECT_EQ(Tail(3), kRestoreLook);
    EXPECT_EQ(WaitMode.load(), WAITMODE_NONE);

    // A WAIT with nothing to wait for replaces a pending one by none: the
    // look goes with it.
    frame.events.clear();
    Run("wait 10s");
    doc.RunState = RUNSTATE_IDLE;
    // This runs on the user-interface thread, so the look is restored within the line and no
    // queued call has to be processed.
    Run("wait");
    EXPECT_EQ(WaitMode.load(), WAITMODE_NONE);
    EXPECT_EQ(Tail(3), kRestoreLook);
}

TEST_F(WaitTest, ACommandFileWaitsForTheEndBeforeItsNextLine) {
    ScratchFolder folder{"varnex-wait"};
    app.CommandFilePath = folder.Path().string() + "/";
    const std::string text = "wait 10s\nzmax 1\n";
    ScratchFolder::WriteBytes(folder.File("f.qcm"), std::vector<std::uint8_t>(text.begin(), text.end()));

    // What the second line of the file finds when it runs: the clock, the wait mode and the number
    // of window steps so far.
    struct Seen {
        std::int64_t clock;
        std::int32_t mode;
        std::size_t events;
    };
    std::vector<Seen> seen;
    // ZMAX stands for any next line; its handler is replaced by one that only notes the state at
    // the moment it is called.
    interp.ReplaceHandler("ZMAX", [&](CommandCall&) {
        seen.push_back({g_now.load(), WaitMode.load(), frame.events.size()});
        return 0;
    });
    // The acquisition thread checks on every pass; each pump of the waiting
    // runner lets a second pass by.
    std::atomic<bool> stop{false};
    // Plays the acquisition thread. It ignores the result, since claiming the end and queueing the
    // restore is all that is needed from it.
    std::thread acquisition([&] {
        while (!stop) {
            CheckWaitEnded(doc);
            Sleep(1);
        }
    });
    int pumps = 0;
    // Each pump moves the clock by one second, so the wait cannot end before the eleventh. The
    // hook runs within the waiting command, and after too many pumps it ends the wait itself, so
    // that a fault shows as a failed check and not as a hang.
    const auto previous = SetPumpHook([&] {
        ++pumps;
        g_now += 1;
        if (pumps > 100000) RestoreRunMenu(&doc);  // a wait that never ends is a fault
    });
    EXPECT_EQ(Run("ex f"), CMDRESULT_DONE);
    // The hook refers to local variables and is taken out before they go. The thread is stopped
    // and joined before the checks, because a failed ASSERT returns at once and a running
    // std::thread that is destroyed ends the program.
    SetPumpHook(previous);
    stop = true;
    acquisition.join();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GT(seen[0].clock, kNow + 10);
    EXPECT_EQ(seen[0].mode, WAITMODE_NONE);
    EXPECT_EQ(seen[0].events, 6u);  // entered and restored before the next line
    EXPECT_LE(pumps, 100000);
}

// ---- SLEEP -----------------------------------------------------------------------------------

TEST(SleepCommand, DurationsByUnit) {
    struct Case {
        const char* parameter;
        std::int64_t ms;
    };
    // The units are ms, s and m, in either case and with spaces allowed. A number without a unit
    // and a text without a number both give 1 ms, a negative time gives 0, and so does a unit
    // alone.
    for (const Case& c : {Case{"500ms", 500}, Case{"2m", 120000}, Case{"3s", 3000}, Case{"7", 1}, Case{"2MS", 2},
                          Case{"1 M", 60000}, Case{" 4 s", 4000}, Case{"-5s", 0}, Case{"x", 1}, Case{"ms", 0}}) {
        // A copy that may be written to, since the parameter is turned into small letters in
        // place.
        std::string parameter = c.parameter;
        EXPECT_EQ(SleepMilliseconds(parameter), c.ms) << c.parameter;
    }
}

TEST_F(WaitTest, SleepDoesNotPumpAndNeedsExactlyOneParameter) {
    int pumps = 0;
    const auto previous = SetPumpHook([&] { ++pumps; });
    std::vector<std::string> tokens = {"SLEEP", "2MS", "3"};
    // The count includes the command word, so 3 means two parameters. The token keeping its
    // capitals shows that the call left before reading it.
    SleepCommand(3, tokens.data());
    EXPECT_EQ(tokens[1], "2MS");  // not even looked at
    SleepCommand(2, tokens.data());
    EXPECT_EQ(tokens[1], "2ms");
    EXPECT_EQ(Run("sleep 1ms"), CMDRESULT_DONE);
    SetPumpHook(previous);
    // The command sleeps without handling messages, in contrast to WAIT, which pumps while a
    // command file waits.
    EXPECT_EQ(pumps, 0);
}

}  // namespace
