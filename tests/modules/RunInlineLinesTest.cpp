// Lines that a holder of the document lock runs inline, during a replay: a
// math program's varnex_command gives the lock up for its line, so the
// commands that wait for the run (STOP, PAUSE, START, NEWACQUISITION, a
// command file with WAIT) return; reached under a hold that cannot be given
// up, they refuse with a message instead of waiting for ever.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "support/DeadlockWatch.h"
#include "support/LMFFixtureWriter.h"
#include "support/RunFixture.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

void WriteFile(const std::string& path, int events) {
    LMFFixtureHeader h;
    h.dataFormat = 2;
    h.valuesPerEvent = 2;
    h.userHeaderSize = 20;
    h.eventCount = static_cast<std::uint64_t>(events);
    LMFBytes bytes = BuildMagic64Header(h);
    bytes.U32(0x4D495356).U32(1).I32(2).U64(7);
    for (int i = 0; i < events; ++i) bytes.U16(static_cast<std::uint16_t>(i % 1000)).U16(5);
    WriteFileBytes(path, bytes.bytes);
}

constexpr int kLongRun = 3000000;
constexpr int kShortRun = 1000;

struct ReplayRig : RunFixture {
    ReplayRig() : RunFixture("varnex-inline") {
        WriteFile(folder.File("long.lmf"), kLongRun);
        WriteFile(folder.File("short.lmf"), kShortRun);
        Run("PARAMETER 0,2");
        Run("COORDINATE a,b");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,1000,1,a,,none,always,A");
    }
    void StartReplay() {
        Run("NEWACQUISITION FILEREAD," + folder.File("long.lmf"));
        Run("STARTACQUISITION");
        ASSERT_EQ(Status(), LM_STATUS_RUNNING);
    }
};

TEST(RunInlineLines, AMathProgramsCommandThatWaitsForTheRunReturns) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // plain lines, after the replay started
        std::string line;                 // handed to the program by varnex_command
        std::int32_t status;              // the run word once the program returned
        double total = -1;                // spectrum A's total then, when known
    };
    const std::vector<Case> cases = {
        {"stop", {}, "STOPACQUISITION", LM_STATUS_IDLE},
        {"pause", {}, "PAUSEACQUISITION", LM_STATUS_PAUSE},
        {"start after a pause", {"PAUSEACQUISITION"}, "STARTACQUISITION", LM_STATUS_RUNNING},
        {"new run after a stop", {"STOPACQUISITION", "CLEARSPECTRUM ALL"}, "NEWACQUISITION FILEREAD,short.lmf",
         LM_STATUS_PAUSE},
        {"command file with WAIT", {}, "EXECUTECOMMANDFILE replay.qcm", LM_STATUS_IDLE, kShortRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayRig r;
        ASSERT_TRUE(r.modulesLoaded);
        ASSERT_TRUE(r.app.Modules.ParserModule);
        std::ofstream(r.folder.File("replay.qcm"))
            << "STOPACQUISITION\nCLEARSPECTRUM ALL\nNEWACQUISITION FILEREAD,short.lmf\nSTARTACQUISITION\nWAIT\n";
        r.StartReplay();
        for (const std::string& line : c.before) r.Run(line);
        r.prompter.Clear();
        {
            const DeadlockWatch watch(std::string("PARSEMATHCOMMAND execute with varnex_command(") + c.line + ")");
            r.Run("PARSEMATHCOMMAND varnex_command(" + c.line + ")");
            r.Run("PARSEMATHCOMMAND execute");
        }
        EXPECT_EQ(r.Status(), c.status);
        EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{});
        if (c.total >= 0) {
            EXPECT_EQ(r.Total(0), c.total);
        }
        r.Run("STOPACQUISITION");
        EXPECT_TRUE(r.WaitForIdle());
    }
}

TEST(RunInlineLines, ACommandThatWaitsForTheRunRefusesUnderAHeldLock) {
    const std::vector<std::string> lines = {"STOPACQUISITION", "PAUSEACQUISITION", "STARTACQUISITION",
                                            "NEWACQUISITION FILEREAD,short.lmf", "WAIT", "WAIT 2s"};
    ReplayRig r;
    ASSERT_TRUE(r.modulesLoaded);
    r.StartReplay();
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        r.prompter.Clear();
        {
            // A hold that a blocking call does not give up (a plain guard).
            const DeadlockWatch watch(line + " under the document lock");
            auto guard = r.doc->Lock();
            r.Run(line);
            EXPECT_TRUE(r.doc->CommandError.load());
            // No box under the lock: it comes once the lock is let go.
            EXPECT_EQ(r.prompter.Count(), 0u);
        }
        EXPECT_TRUE(RunFixture::WaitFor([&] { return r.prompter.Count() > 0; }));
        const std::string word = line.substr(0, line.find(' '));
        EXPECT_THAT(r.prompter.Texts(), ::testing::ElementsAre(HasSubstr(word + " was not carried out")));
        // Nothing of the line was done: the replay goes on, no wait is pending.
        EXPECT_EQ(r.Status(), LM_STATUS_RUNNING);
        EXPECT_EQ(WaitMode.load(), 0);
    }
    r.Run("STOPACQUISITION");
    EXPECT_TRUE(r.WaitForIdle());
}

}  // namespace
