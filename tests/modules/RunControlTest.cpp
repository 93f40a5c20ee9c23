// Run control on real worker threads: sequences of START, PAUSE, REWIND and
// STOP with the run word and the main frame's run state after each, runs
// that end by themselves, and stops that are never lost.
#include <gtest/gtest.h>

#include "support/LMFFixtureWriter.h"
#include "support/RunFixture.h"

#include "app/ports/UserInterface.h"

#include <string>
#include <vector>

namespace {

// Each event is two 16-bit values: the index modulo 1000, then a constant 5. Event 2345 therefore
// holds 345 and 5. The first value stays within 0 to 999, so the spectrum that ControlRig defines
// over 0 to 1000 counts every event, and its total can be compared directly with the number of
// events read.
void WriteFile(const std::string& path, int events) {
    LMFFixtureHeader h;
    h.dataFormat = 2;
    h.valuesPerEvent = 2;
    h.userHeaderSize = 20;
    h.eventCount = static_cast<std::uint64_t>(events);
    LMFBytes bytes = BuildMagic64Header(h);
    // These four fields are the user header and must add up to the userHeaderSize given above: 4 +
    // 4 + 4 + 8 = 20 bytes. With another sum the events would not begin where the header says they
    // do.
    bytes.U32(0x4D495356).U32(1).I32(2).U64(7);
    for (int i = 0; i < events; ++i) bytes.U16(static_cast<std::uint16_t>(i % 1000)).U16(5);
    WriteFileBytes(path, bytes.bytes);
}

// Two coordinates match the two values per event that WriteFile produces. A file with more values
// than coordinates is refused at its start, as a later test shows.
struct ControlRig : RunFixture {
    ControlRig() {
        Run("PARAMETER 0,2");
        Run("COORDINATE a,b");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,1000,1,a,,none,always,A");
    }
    // A prepared run waits in the paused state until STARTACQUISITION. The assertion leaves only
    // this helper when it fails, so the calling test goes on.
    void Prepare(const std::string& line) {
        Run(line);
        ASSERT_EQ(Status(), LM_STATUS_PAUSE) << line;
    }
};

// One command with the state it must settle in. States passed through on the way are not checked,
// so a short run may go straight from a start to idle.
struct Step {
    const char* line;
    std::int32_t status;    // after the command (and what the thread makes of it)
    std::int32_t runState;  // the main frame's, once the step has seen it
};

// Both states are polled because worker threads may still be acting on the command when Run
// returns. A failed expectation is reported and the remaining steps are still played.
void Play(ControlRig& r, const std::vector<Step>& steps, const std::string& name) {
    for (const Step& s : steps) {
        r.Run(s.line);
        EXPECT_TRUE(RunFixture::WaitFor([&] { return r.Status() == s.status; }, 30))
            << name << ": " << s.line << " left " << r.Status();
        EXPECT_TRUE(RunFixture::WaitFor([&] { return r.RunState() == s.runState; }, 30))
            << name << ": " << s.line << " run state " << r.RunState();
    }
}

TEST(RunControl, SequencesOfRequestsGiveTheirStatesInOrder) {
    struct Case {
        const char* name;
        int events;
        std::vector<Step> steps;
        const char* prepare = "NEWACQUISITION FILEREAD,run.lmf";
        // A negative value skips the check. Runs that are paused or stopped partway fill a number
        // of events that depends on timing.
        double filled = -1;  // the spectrum's total afterwards, when known
    };
    // The interrupted sequences use 3000000 events so that the file does not run out before the
    // next command. The last case asks for 12345 of 100000 events, so the requested count ends the
    // run and not the end of the file.
    const std::vector<Case> cases = {
        {"start, pause, start, rewind, stop",
         3000000,
         {{"STARTACQUISITION", LM_STATUS_RUNNING, 2},
          {"PAUSEACQUISITION", LM_STATUS_PAUSE, 1},
          {"STARTACQUISITION", LM_STATUS_RUNNING, 2},
          {"REWINDLISTMODEFILE", LM_STATUS_PAUSE, 1},
          {"STARTACQUISITION", LM_STATUS_RUNNING, 2},
          {"STOPACQUISITION", LM_STATUS_IDLE, 0}}},
        {"stop while paused",
         3000000,
         {{"STARTACQUISITION", LM_STATUS_RUNNING, 2},
          {"PAUSEACQUISITION", LM_STATUS_PAUSE, 1},
          {"STOPACQUISITION", LM_STATUS_IDLE, 0}}},
        {"stop before the start",
         1000,
         {{"STOPACQUISITION", LM_STATUS_IDLE, 0}}},
        {"the run ends by itself at the end of the file",
         1000,
         {{"STARTACQUISITION", LM_STATUS_IDLE, 0}},
         "NEWACQUISITION FILEREAD,run.lmf",
         1000},
        {"the run ends by itself at its requested event count",
         100000,
         {{"STARTACQUISITION", LM_STATUS_IDLE, 0}},
         "NEWACQUISITION FILEREAD,run.lmf,ANALYSIS,0,12345",
         12345},
    };
    for (const Case& c : cases) {
        ControlRig r;
        ASSERT_TRUE(r.modulesLoaded);
        WriteFile(r.folder.File("run.lmf"), c.events);
        r.Prepare(c.prepare);
        Play(r, c.steps, c.name);
        if (c.filled >= 0) {
            EXPECT_EQ(r.Total(0), c.filled) << c.name;
        }
        EXPECT_FALSE(r.doc->IsRunPrepared()) << c.name;
        EXPECT_EQ(r.doc->EventCounter.load(), 0) << c.name;  // zeroed at the end of the run
        // Panes on at every start, off at the end, in their order.
        std::vector<std::string> panes;
        for (const std::string& e : r.frame->events)
            if (e.rfind("Message", 0) == 0) panes.push_back(e);
        // Must stop the test here: with fewer than four entries, the iterator four before the end
        // would lie outside the vector.
        ASSERT_GE(panes.size(), 4u) << c.name;
        const std::vector<std::string> off(panes.end() - 4, panes.end());
        EXPECT_EQ(off, (std::vector<std::string>{"Message 5125 0 0", "Message 5126 0 0", "Message 5124 0 0",
                                                 "Message 5123 0 0"}))
            << c.name;
    }
}

TEST(RunControl, RewindStartsTheFileAgainFromItsFirstEvent) {
    ControlRig r;
    ASSERT_TRUE(r.modulesLoaded);
    WriteFile(r.folder.File("run.lmf"), 3000000);
    r.Prepare("NEWACQUISITION FILEREAD,run.lmf,ANALYSIS,0,400");
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(r.WaitForIdle());
    EXPECT_EQ(r.Total(0), 400);

    r.Run("CLEARSPECTRUM ALL");
    r.Prepare("NEWACQUISITION FILEREAD,run.lmf");
    r.Run("STARTACQUISITION");
    r.Run("PAUSEACQUISITION");
    r.Run("REWINDLISTMODEFILE");
    // The paused word already stands from the pause, so the zeroed event counter is what shows
    // that the rewind has been carried out.
    ASSERT_TRUE(RunFixture::WaitFor([&] { return r.Status() == LM_STATUS_PAUSE && r.doc->EventCounter == 0; }));
    // Drops the counts filled before the pause. Otherwise they would be added to the full pass and
    // the total would exceed 3000000.
    r.Run("CLEARSPECTRUM ALL");
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(r.WaitForIdle());
    EXPECT_EQ(r.Total(0), 3000000);  // the whole file after the rewind, nothing twice
}

TEST(RunControl, AStopRightAfterTheStartIsNeverLost) {
    ControlRig r;
    ASSERT_TRUE(r.modulesLoaded);
    WriteFile(r.folder.File("run.lmf"), 200000);
    // Every round needs the previous run to be fully ended, since it prepares the same file again.
    for (int round = 0; round < 40; ++round) {
        r.Prepare("NEWACQUISITION FILEREAD,run.lmf");
        // The start's own wait is skipped: the stop lands while the step
        // may be starting the run.
        RequestListModeStart(r.doc->ListModeStatus);
        // Even rounds stop at once and odd rounds about a millisecond later, so the stop meets the
        // start at different stages.
        if (round % 2) Sleep(1);
        r.Run("STOPACQUISITION");
        // Checked without waiting: the run must already be over when STOPACQUISITION returns.
        ASSERT_EQ(r.Status(), LM_STATUS_IDLE) << round;
        ASSERT_FALSE(r.doc->IsRunPrepared()) << round;
    }
}

// The status word changes at once even with no run prepared, while the main frame's state is
// polled because it may follow later.
TEST(RunControl, PauseWithoutARunLeavesThePausedWord) {
    ControlRig r;
    r.Run("PAUSEACQUISITION");
    EXPECT_EQ(r.Status(), LM_STATUS_PAUSE);
    EXPECT_TRUE(RunFixture::WaitFor([&] { return r.RunState() == 1; }));
    r.Run("STARTACQUISITION");  // nothing prepared: nothing to start
    EXPECT_EQ(r.Status(), LM_STATUS_PAUSE);
}

// The file holds a header and no events, so the refusal can come only from comparing five values
// per event with two coordinates. The message must appear exactly once.
TEST(RunControl, RefusedStartEndsTheRunCleanly) {
    ControlRig r;
    ASSERT_TRUE(r.modulesLoaded);
    LMFFixtureHeader h;
    h.valuesPerEvent = 5;  // more values than the two coordinates
    h.userHeaderSize = 20;
    LMFBytes bytes = BuildMagic64Header(h);
    bytes.U32(0x4D495356).U32(1).I32(2).U64(7);
    WriteFileBytes(r.folder.File("wide.lmf"), bytes.bytes);
    r.Prepare("NEWACQUISITION FILEREAD,wide.lmf");
    r.Run("STARTACQUISITION");
    EXPECT_TRUE(r.WaitForIdle());
    EXPECT_EQ(r.RunState(), 0);
    const auto texts = r.prompter.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(kLMFNotEnoughCoordinates)), 1);
}

TEST(RunControl, HardwareRunWithoutRecordingIsNotRewound) {
    ControlRig r;
    ASSERT_TRUE(r.modulesLoaded);
    r.Prepare("NEWACQUISITION HARDWARE");
    r.Run("STARTACQUISITION");
    EXPECT_EQ(r.Status(), LM_STATUS_RUNNING);
    // Waits until events are flowing, so that the rewind request reaches a run that is really
    // under way.
    ASSERT_TRUE(RunFixture::WaitFor([&] { return r.doc->EventCounter.load() > 1000; }));
    r.Run("REWINDLISTMODEFILE");
    EXPECT_EQ(r.Status(), LM_STATUS_RUNNING);
    r.Run("STOPACQUISITION");
    EXPECT_EQ(r.Status(), LM_STATUS_IDLE);
    EXPECT_GT(r.doc->SpectrumEventCount.load(), 0);
}

TEST(RunControl, ForceFlushFollowsItsParameter) {
    ControlRig r;
    // The rows form one sequence on the same document, so their order matters. The bare command
    // keeps the value left by the row before it: true after "e", false after "disabled".
    const struct {
        const char* line;
        bool after;
    } cases[] = {{"FORCELMFFLUSHAFTEREVENT EN", true},  {"FORCELMFFLUSHAFTEREVENT off", false},
                 {"FORCELMFFLUSHAFTEREVENT e", true},   {"FORCELMFFLUSHAFTEREVENT", true},
                 {"FORCELMFFLUSHAFTEREVENT a,b", true}, {"FORCELMFFLUSHAFTEREVENT disabled", false},
                 {"FORCELMFFLUSHAFTEREVENT", false}};
    for (const auto& c : cases) {
        r.Run(c.line);
        EXPECT_EQ(r.doc->ForceLMFFlushAfterEvent.load(), c.after) << c.line;
    }
}

}  // namespace
