// The bridge of the utilities library: registration, the document's arrays,
// the command road from modules (also from worker threads), and the pumps'
// idle processing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Pump.h"
#include "utilities/Bridge.h"
#include "utilities/DoubleArray.h"

namespace {

// Documents are told apart by address only. The fake passes the addresses of plain ints, so
// nothing may be read through the result.
CVarnexDoc* AsDocument(void* p) { return static_cast<CVarnexDoc*>(p); }

// An application with one registered document and, optionally, an active view
// whose document is another one.
class FakeBridgeApp : public CVarnexBridgeApp {
public:
    void* GetAppMainWnd() override { return &frame; }
    void* GetAppActiveView() override { return hasView ? &view : nullptr; }
    CVarnexDoc* GetAppActiveDocument() override { return AsDocument(&activeDoc); }
    CVarnexDoc* GetAppDocument() override { return AsDocument(&registeredDoc); }
    // The line is recorded before it is rewritten, so ranLines holds what the bridge sent, while a
    // caller whose own string was passed on would see the "rewritten " prefix.
    int SendExecuteCommand(void* v, std::string& line) override {
        EXPECT_EQ(v, &view);
        ranLines.push_back(line);
        ranOnThread = std::this_thread::get_id();
        line = "rewritten " + line;  // as a handler writes its echo form
        return 1;
    }
    // True asks for another idle call. Counts 0 and 1 return true and 2 returns false, so one
    // complete idle round adds exactly three entries: 0, 1, 2.
    bool OnIdle(long count) override {
        idleCounts.push_back(count);
        return count < 2;
    }
    std::string* GetApplicationPathString() override { return &applicationPath; }
    bool GetClearEventDataArray() override { return clearFlag; }
    void SetClearEventDataArray(bool flag) override { clearFlag = flag; }
    CDoubleArray* GetDocumentParameters(CVarnexDoc* d) override { return Arrays(d).parameters; }
    CDoubleArray* GetDocumentWeighParameters(CVarnexDoc* d) override { return Arrays(d).weigh; }
    CDoubleArray* GetDocumentEventData(CVarnexDoc* d) override { return Arrays(d).events; }
    int GetDocumentListModeStatus(CVarnexDoc*) override { return status; }
    // A default thread id equals no running thread, so the answer is false until a test stores a
    // worker's id in lockHolder.
    bool CallerHoldsDocumentLock(CVarnexDoc*) override {
        return lockHolder.load() == std::this_thread::get_id();
    }

    struct Set {
        CDoubleArray* parameters;
        CDoubleArray* weigh;
        CDoubleArray* events;
    };
    // Any pointer other than the active document's, null included, gets the registered document's
    // arrays. A test can thus tell from the returned address which document the bridge chose.
    Set Arrays(CVarnexDoc* d) {
        if (d == AsDocument(&activeDoc)) return {&activeParameters, &activeWeigh, &activeEvents};
        return {&parameters, &weigh, &events};
    }

    // Only the addresses of these four matter; their values are not used.
    int frame = 0, view = 0, activeDoc = 0, registeredDoc = 0;
    bool hasView = true;
    CDoubleArray parameters, weigh, events, activeParameters, activeWeigh, activeEvents;
    std::vector<std::string> ranLines;
    std::thread::id ranOnThread;
    std::vector<long> idleCounts;
    std::string applicationPath = "/opt/varnex/";
    bool clearFlag = true;
    int status = -1;
    // Atomic because a worker thread sets and clears it.
    std::atomic<std::thread::id> lockHolder{};
};

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { SetVarnexApp(&app); }
    // Application, clock and notifier are set through free functions and would outlast the
    // fixture, whose members they may refer to. The pump hook is not reset here, so a test that
    // installs one must put the previous one back itself.
    void TearDown() override {
        SetVarnexApp(nullptr);
        SetPumpClock(nullptr);
        SetSentCallNotifier(nullptr);
    }
    FakeBridgeApp app;
};

// The last check matters to the thread tests below: the thread that runs the test counts as the
// user-interface thread, so it is the one that has to pump.
TEST_F(BridgeTest, RegistrationAndApplicationState) {
    EXPECT_EQ(GetVarnexApp(), &app);
    EXPECT_EQ(GetApplicationPath(), &app.applicationPath);
    EXPECT_EQ(GetDocumentPointer(), AsDocument(&app.registeredDoc));
    EXPECT_TRUE(IsClearEventDataArraySet());
    SetClearEventDataArrayState(false);
    EXPECT_FALSE(app.clearFlag);
    EXPECT_TRUE(IsGuiThread());
}

// A null document means the active view's document, not the registered one. The fake keeps the two
// apart, so a mix-up would return the wrong array address.
TEST_F(BridgeTest, ArraysOfTheActiveDocumentWhenNoneIsGiven) {
    EXPECT_EQ(GetDAqDAnEventData(nullptr), GetDAqDAnEventData(AsDocument(&app.activeDoc)));
    EXPECT_EQ(GetDAqDAnEventData(nullptr), &app.activeEvents);
    EXPECT_EQ(GetDAqDAnParameters(nullptr), &app.activeParameters);
    EXPECT_EQ(GetDAqDAnWeighParameters(nullptr), &app.activeWeigh);
    EXPECT_EQ(GetDAqDAnParameters(AsDocument(&app.registeredDoc)), &app.parameters);
    // Without a view the registered document serves.
    app.hasView = false;
    EXPECT_EQ(GetDAqDAnEventData(nullptr), &app.events);
}

TEST_F(BridgeTest, IsLMFIdleIsTrueWhileARunIsPreparedRunningOrStopping) {
    const struct {
        int status;
        bool expected;
    } cases[] = {{-1, false}, {-8, true}, {0, true}, {-4, true}, {-64, true}, {-2, true}};
    // Of these status values only -1 gives false; 0 and the other negative values all give true,
    // whatever the function's name suggests.
    for (const auto& c : cases) {
        app.status = c.status;
        EXPECT_EQ(IsLMFIdle(), c.expected) << c.status;
    }
}

// With no application, pointers come back null, the state query false, the command result 0 and
// the spectrum search -1, so modules can call the bridge before registration or after the
// application is gone.
TEST_F(BridgeTest, WithoutAnApplicationEverythingIsEmpty) {
    SetVarnexApp(nullptr);
    EXPECT_EQ(GetVarnexApp(), nullptr);
    EXPECT_EQ(GetDocumentPointer(), nullptr);
    EXPECT_EQ(GetDAqDAnEventData(nullptr), nullptr);
    EXPECT_EQ(GetApplicationPath(), nullptr);
    EXPECT_FALSE(IsLMFIdle());
    EXPECT_EQ(ExecuteCommand("x"), 0);
    EXPECT_EQ(BridgeFindSpectrum(nullptr, "t"), -1);
}

TEST_F(BridgeTest, ModuleFileNamesAreKept) {
    SetActualDAqPathName("daq.dll");
    SetActualDAnPathName("dan.dll");
    SetActualFCPathName("fc.dll");
    EXPECT_EQ(GetActualDAqPathName(), "daq.dll");
    EXPECT_EQ(GetActualDAnPathName(), "dan.dll");
    EXPECT_EQ(GetActualFCPathName(), "fc.dll");
    // An empty string clears the kept name.
    SetActualDAqPathName({});
    EXPECT_EQ(GetActualDAqPathName(), "");
}

TEST_F(BridgeTest, ExecuteCommandRunsOnTheViewAndLeavesTheCallersLineAlone) {
    std::string line = "clear 1";
    EXPECT_EQ(ExecuteCommand(line), 1);
    // The fake rewrote its line to "rewritten clear 1". The caller still has "clear 1" because the
    // bridge passes on a copy.
    EXPECT_EQ(line, "clear 1");
    ASSERT_EQ(app.ranLines.size(), 1u);
    EXPECT_EQ(app.ranLines[0], "clear 1");
    app.hasView = false;
    EXPECT_EQ(ExecuteCommand("clear 2"), 0);  // no view, nothing runs
    EXPECT_EQ(app.ranLines.size(), 1u);
}

TEST_F(BridgeTest, ExecuteCommandFromAWorkerThreadRunsOnTheGuiThreadAndWaits) {
    std::atomic<bool> done{false};
    int result = -1;
    // The result is stored before the flag is set and read only after the join, so it needs no
    // atomic of its own.
    std::thread worker([&] {
        result = ExecuteCommand("zero 3");
        done = true;
    });
    // The line runs when this (the user-interface) thread pumps its messages.
    while (!done) {
        // The worker is blocked until this thread pumps. Joining before the loop would hang the
        // test.
        PumpMessagesNoIdle();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(result, 1);
    ASSERT_EQ(app.ranLines.size(), 1u);
    EXPECT_EQ(app.ranLines[0], "zero 3");
    EXPECT_EQ(app.ranOnThread, std::this_thread::get_id());
}

TEST_F(BridgeTest, AThreadHoldingTheDocumentLockPostsItsLineInsteadOfWaiting) {
    int result = -1;
    std::thread worker([&] {
        // From here the fake reports this worker as the lock's holder. If it waited while the
        // user-interface thread wanted the lock, neither could go on, so the line is posted and
        // the call returns 0 at once.
        app.lockHolder = std::this_thread::get_id();
        result = ExecuteCommand("clear 4");  // must return without the GUI pumping
        app.lockHolder = std::thread::id{};
    });
    // Nothing has pumped yet, so the join itself proves that the worker did not wait.
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(app.ranLines.empty());
    // The count is the number of queued calls that were run, here the one posted line.
    EXPECT_EQ(ProcessSentCalls(), 1);
    ASSERT_EQ(app.ranLines.size(), 1u);
    EXPECT_EQ(app.ranLines[0], "clear 4");
}

TEST_F(BridgeTest, ForgettingTheApplicationReleasesWaitingSenders) {
    std::atomic<bool> queued{false};
    // The flag shows that the line is in the queue. Without waiting for it, the application could
    // be forgotten before the worker had sent anything, and the release of a waiting sender would
    // go untested.
    SetSentCallNotifier([&] { queued = true; });
    int result = -1;
    std::thread worker([&] { result = ExecuteCommand("clear 5"); });
    while (!queued) std::this_thread::yield();
    SetVarnexApp(nullptr);
    worker.join();
    // A released sender gets 0, the same result as for a line that did not run.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(app.ranLines.empty());
    // Nothing is left over for a later pump.
    SetVarnexApp(&app);
    // The released call has also left the queue; otherwise it would run now, after its sender had
    // gone.
    EXPECT_EQ(ProcessSentCalls(), 0);
}

TEST_F(BridgeTest, PumpsRunTheInstalledPlatformPump) {
    int pumped = 0;
    // The setter returns the hook it replaces, which is put back at the end because this one
    // refers to a local variable.
    auto previous = SetPumpHook([&] { ++pumped; });
    EXPECT_EQ(PumpMessagesNoIdle(), 0);
    PumpMessages(false);
    PumpDlgMessagesNoIdle(nullptr);
    EXPECT_EQ(pumped, 3);
    SetPumpHook(previous);
}

// The pump remembers the second of its last idle round. The first call at 1000 only stores the
// time, 1001 runs one round of three calls, a repeat at 1001 runs none, and 1003 runs one round,
// not two, for the two seconds passed.
TEST_F(BridgeTest, IdleProcessingRunsAtMostOncePerSecond) {
    std::int64_t now = 1000;
    SetPumpClock([&] { return now; });
    PumpMessages(false);
    EXPECT_TRUE(app.idleCounts.empty());  // without the flag never
    PumpMessages(true);                   // first use: the time is taken
    EXPECT_TRUE(app.idleCounts.empty());
    PumpMessages(true);
    EXPECT_TRUE(app.idleCounts.empty());  // same second
    now = 1001;
    PumpMessages(true);
    EXPECT_THAT(app.idleCounts, ::testing::ElementsAre(0, 1, 2));  // until it returns false
    PumpMessages(true);
    EXPECT_EQ(app.idleCounts.size(), 3u);
    now = 1003;
    PumpMessages(true);
    EXPECT_EQ(app.idleCounts.size(), 6u);
    PumpMessages(false);
    EXPECT_EQ(app.idleCounts.size(), 6u);
}

// Both pumps store 1000 as their time, then the clock jumps to 1005, so idle work is due when the
// worker pumps. Its nine calls must neither run the hook nor move the stored times. Afterwards
// each pump still runs its own round on this thread: 3 entries, then 6.
TEST_F(BridgeTest, WorkerThreadPumpsTouchNeitherTheWindowsNorTheIdleProcessing) {
    std::int64_t now = 1000;
    SetPumpClock([&] { return now; });
    int pumped = 0;
    auto previous = SetPumpHook([&] { ++pumped; });
    PumpMessages(true);  // first use on the user-interface thread
    PumpDlgMessages(nullptr);
    const int pumpedBefore = pumped;
    now = 1005;
    std::thread worker([] {
        // A worker's waiting loop (Sleep(1) between calls in real code).
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(PumpMessagesNoIdle(), 0);
            PumpMessages(true);
            PumpDlgMessages(nullptr);
        }
    });
    worker.join();
    EXPECT_EQ(pumped, pumpedBefore);
    EXPECT_TRUE(app.idleCounts.empty());
    // The user-interface thread's idle second was not used up by the worker.
    PumpMessages(true);
    EXPECT_EQ(app.idleCounts.size(), 3u);
    PumpDlgMessages(nullptr);
    EXPECT_EQ(app.idleCounts.size(), 6u);
    EXPECT_EQ(pumped, pumpedBefore + 2);
    SetPumpHook(previous);
}

// The main pump stores 50 and the dialog pump 52. At 52 the main pump is due and adds three
// entries; at 53 the dialog pump is due by its own time and adds three more. With one shared time
// the dialog pump's first use at 52 would already have run a round.
TEST_F(BridgeTest, DialogPumpKeepsItsOwnIdleTime) {
    std::int64_t now = 50;
    SetPumpClock([&] { return now; });
    PumpMessages(true);  // the main pump's first use
    now = 52;
    PumpDlgMessages(nullptr);  // the dialog pump's first use: no idle yet
    EXPECT_TRUE(app.idleCounts.empty());
    PumpMessages(true);
    EXPECT_EQ(app.idleCounts.size(), 3u);
    now = 53;
    PumpDlgMessages(nullptr);
    EXPECT_EQ(app.idleCounts.size(), 6u);
}

}  // namespace
