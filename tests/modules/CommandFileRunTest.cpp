// Command files that wait for real runs of the shipped simulator: each form
// of WAIT ends on its own condition while the acquisition thread runs, the
// waiting look is entered and restored once, and the line after the WAIT
// sees the state that the wait promised.
#include <gtest/gtest.h>

#include "support/LMFFixtureWriter.h"
#include "support/RunFixture.h"

#include "app/commands/WaitCommands.h"
#include "app/ports/UserInterface.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::atomic<std::int64_t> g_now{1000000000};
std::int64_t FakeClock() { return g_now.load(); }

// The look's requests on their own list: the acquisition thread writes the
// frame's pane messages at the same time.
class LookFrame : public FakeMainFrame {
public:
    using FakeMainFrame::FakeMainFrame;
    void HideToolBars() override { Note("Hide"); }
    void HideCommandBar() override { Note("Hide"); }
    void ShowWaitMenu() override { Note("Hide"); }
    void ToggleRememberedToolBars() override { Note("Show"); }
    void ToggleRememberedCommandBar() override { Note("Show"); }
    void RestoreMainMenu() override { Note("Show"); }
    std::vector<std::string> Look() {
        std::lock_guard guard(m_mutex);
        return m_look;
    }

private:
    void Note(const char* what) {
        std::lock_guard guard(m_mutex);
        m_look.push_back(what);
    }
    std::mutex m_mutex;
    std::vector<std::string> m_look;
};

// What the line after the WAIT found.
struct Seen {
    std::int32_t status;
    std::int32_t runState;
    std::int64_t events;          // EventCounter (reset when a run ends)
    std::int64_t spectrumEvents;  // events filled in this run
    std::int32_t waitMode;
    std::int64_t clock;
    std::size_t lookSteps;
};

struct WaitRig : RunFixture {
    WaitRig() : RunFixture("varnex-waitrun"), m_previousClock(SetWaitClock(&FakeClock)) {
        frame.reset();
        frame = std::make_unique<LookFrame>(view.get());
        Run("PARAMETER 0,3");
        Run("COORDINATE a,b,c");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,4095,16,a,,none,always,A");
        // ZMIN marks the line after the WAIT.
        view->interpreter->ReplaceHandler("ZMIN", [this](CommandCall&) {
            seen.push_back({doc->ListModeStatus.load(), doc->RunState.load(), doc->EventCounter.load(),
                            doc->SpectrumEventCount.load(), WaitMode.load(), g_now.load(),
                            static_cast<LookFrame&>(*frame).Look().size()});
            return 0;
        });
        // The clock of the time waits moves one second per pump of the
        // waiting runner; a wait that never ends is a fault, ended here.
        m_previousHook = SetPumpHook([this] {
            g_now += 1;
            if (++pumps > 2000000) RestoreRunMenu(doc.get());
        });
    }
    ~WaitRig() {
        SetPumpHook(m_previousHook);
        SetWaitClock(m_previousClock);
    }
    // Runs the lines as a command file.
    int RunFile(const std::string& text) {
        ScratchFolder::WriteBytes(folder.File("job.qcm"), std::vector<std::uint8_t>(text.begin(), text.end()));
        return Run("EXECUTECOMMANDFILE " + folder.File("job.qcm"));
    }

    std::vector<Seen> seen;
    long pumps = 0;

private:
    WaitClock m_previousClock;
    std::function<void()> m_previousHook;
};

constexpr std::int64_t kLongRun = 400000;

// A list-mode file of kLongRun events of three 16-bit values, with the
// simulator's user header. (Replays, not online runs: an online run is
// refused while another instance of the program runs, as the program tests
// may at the same time.)
void WriteRunFile(const std::string& path) {
    LMFFixtureHeader h;
    h.dataFormat = 2;  // LM_UINT16
    h.valuesPerEvent = 3;
    h.userHeaderSize = 20;
    h.eventCount = static_cast<std::uint64_t>(kLongRun);
    LMFBytes bytes = BuildMagic64Header(h);
    bytes.U32(0x4D495356).U32(1).I32(3).U64(7);  // "VSIM", version, channels, seed
    for (std::int64_t i = 0; i < kLongRun; ++i)
        bytes.U16(static_cast<std::uint16_t>((i * 7) % 4096)).U16(1).U16(2);
    WriteFileBytes(path, bytes.bytes);
}

TEST(CommandFileRun, EachWaitEndsOnItsConditionDuringARealRun) {
    const std::string replay = "NEWACQUISITION FILEREAD,run.lmf\nSTARTACQUISITION\n";
    struct Case {
        const char* name;
        std::string file;
        std::size_t lookSteps;  // 0 without a wait or with nomenu, 6 with look and end
        std::function<void(const Seen&, const std::string&)> check;
    };
    const std::vector<Case> cases = {
        {"UntilTheRunEnds", replay + "WAIT\nZMIN\n", 6,
         [](const Seen& s, const std::string& n) {
             EXPECT_EQ(s.spectrumEvents, kLongRun) << n;  // every event was in before the next line
             EXPECT_EQ(s.runState, RUNSTATE_IDLE) << n;
         }},
        {"UntilTheRunEndsWithoutTheLook", replay + "wait nomenu\nZMIN\n", 0,
         [](const Seen& s, const std::string& n) { EXPECT_EQ(s.spectrumEvents, kLongRun) << n; }},
        {"EventCount", replay + "WAIT +50000\nZMIN\nSTOPACQUISITION\n", 6,
         [](const Seen& s, const std::string& n) {
             EXPECT_GT(s.spectrumEvents, 50000) << n;
         }},
        {"EventCountPastTheRunsEnd", replay + "WAIT +100000000\nZMIN\n", 6,
         [](const Seen& s, const std::string& n) {
             EXPECT_EQ(s.spectrumEvents, kLongRun) << n;  // ended by the run's end
             EXPECT_EQ(s.runState, RUNSTATE_IDLE) << n;
         }},
        {"EventCountWithoutARunningRun",
         "NEWACQUISITION FILEREAD,run.lmf\nWAIT +10\nZMIN\nSTOPACQUISITION\n", 0,
         [](const Seen& s, const std::string& n) { EXPECT_EQ(s.events, 0) << n; }},
        {"TimeDuringARun", replay + "WAIT 30s\nZMIN\nSTOPACQUISITION\n", 6,
         [](const Seen& s, const std::string& n) { EXPECT_GT(s.clock, 1000000030) << n; }},
        {"TimeWithoutARun", "WAIT +0 0:0:30\nZMIN\n", 6,
         [](const Seen& s, const std::string& n) { EXPECT_GT(s.clock, 1000000030) << n; }},
    };
    for (const Case& c : cases) {
        WaitRig r;
        ASSERT_TRUE(r.modulesLoaded);
        WriteRunFile(r.folder.File("run.lmf"));
        g_now = 1000000000;
        EXPECT_EQ(r.RunFile(c.file), CMDRESULT_DONE) << c.name;
        ASSERT_EQ(r.seen.size(), 1u) << c.name;
        const Seen& s = r.seen[0];
        EXPECT_EQ(s.waitMode, WAITMODE_NONE) << c.name;
        EXPECT_EQ(s.lookSteps, c.lookSteps) << c.name;
        c.check(s, c.name);
        EXPECT_TRUE(r.WaitForIdle()) << c.name;
        EXPECT_EQ(static_cast<LookFrame&>(*r.frame).Look().size(), c.lookSteps) << c.name;  // restored once
        EXPECT_EQ(r.prompter.Count(), 0u) << c.name << ": " << (r.prompter.Count() ? r.prompter.Texts()[0] : "");
        EXPECT_LT(r.pumps, 2000000) << c.name;
    }
}

}  // namespace
