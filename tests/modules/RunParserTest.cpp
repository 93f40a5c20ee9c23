// The parser library's one object, driven by a DAn module once per event
// during a replay while math-command lines are typed: the object is used
// under the document lock only (every PARSEMATHCOMMAND word takes it, and
// AnalysisProcessEvent runs under it), so the two threads never meet in it.
// The thread sanitizer (label runs) sees any access outside the lock.
#include <gtest/gtest.h>

#include "support/LMFFixtureWriter.h"
#include "support/RunFixture.h"

#include "VarnexParser.h"

#include <atomic>
#include <string>

namespace {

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

std::atomic<GetCVarnexParserFunction> g_getParser{nullptr};
std::atomic<long> g_events{0};
std::atomic<bool> g_underLock{true};

// What a module writer does: the library's object, run over each event.
void RunsTheLibraryParser(CDoubleArray*, CDoubleArray*, CDoubleArray*, LMFPreEventData*) {
    CVarnexDoc* doc = GetDocumentPointer();
    if (!doc || !doc->CallerHoldsLock()) g_underLock = false;
    auto* parser = static_cast<CVarnexParser*>(g_getParser.load()());
    parser->execute_all_commands();
    ++g_events;
}

TEST(RunParser, AModuleRunsTheParserPerEventWhileLinesAreAdded) {
    RunFixture f("varnex-runparser");
    ASSERT_TRUE(f.modulesLoaded);
    ASSERT_TRUE(f.app.Modules.ParserModule);
    ASSERT_NE(f.app.Modules.Entries().GetCVarnexParser, nullptr);
    WriteFile(f.folder.File("long.lmf"), 500000);
    f.Run("PARAMETER 3,0");
    f.Run("COORDINATE a,b");
    f.Run("DEFINE1DIMENSIONALSPECTRUM 0,1000,1,a,,none,always,A");
    g_getParser = f.app.Modules.Entries().GetCVarnexParser;
    g_events = 0;
    g_underLock = true;
    f.app.Modules.MutableEntries().DAn.AnalysisProcessEvent = &RunsTheLibraryParser;
    f.Run("PARSEMATHCOMMAND p1=p1+1");

    f.Run("NEWACQUISITION FILEREAD,long.lmf");
    f.Run("STARTACQUISITION");
    ASSERT_EQ(f.Status(), LM_STATUS_RUNNING);
    // Lines typed while the module runs the object: the program changes
    // under it (emptied, lines added, run and emptied by execute).
    int rounds = 0;
    while (f.Status() == LM_STATUS_RUNNING && rounds < 2000) {
        ++rounds;
        f.Run("PARSEMATHCOMMAND reset");
        // Each line a whole statement: the module runs the program between
        // any two of them.
        f.Run("PARSEMATHCOMMAND p2=a+b");
        f.Run("PARSEMATHCOMMAND p3=p3+p2*0.5");
        f.Run("PARSEMATHCOMMAND fill_hist_1d(A,a)");
        if (rounds % 10 == 0) f.Run("PARSEMATHCOMMAND execute");
        f.Run("PARSEMATHCOMMAND p1=p1+1");
        PumpMessages(false);
    }
    f.Run("STOPACQUISITION");
    ASSERT_TRUE(f.WaitForIdle());
    EXPECT_GT(g_events.load(), 0);
    EXPECT_TRUE(g_underLock.load());
    // Every program compiled and ran without an error box.
    EXPECT_EQ(f.prompter.Texts(), std::vector<std::string>{});
    EXPECT_GT(f.doc->Parameters.Values.GetAt(1), 0.0);
    EXPECT_FALSE(f.doc->CommandError.load());
    f.Run("PARSEMATHCOMMAND reset");
}

}  // namespace
