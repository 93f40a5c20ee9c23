// Whole runs through the shipped modules: a list-mode file replayed through
// DAn_Standard fills gated 1D and 2D spectra exactly as an independent count
// of the same events says, and an online run of DAq_Simulator records a file
// whose replay gives the same spectra.
#include <gtest/gtest.h>

#include "support/LMFFixtureWriter.h"
#include "support/RunFixture.h"

#include "engine/records/LMFHistory.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kChannels = 3;
constexpr int kBin = 16;
constexpr int kBins = 256;  // 0 .. 4095 in bins of 16

// Events of three 16-bit values, each 16 k + 3 (the middle of no bin edge),
// from a small generator of our own.
std::vector<std::array<std::uint16_t, kChannels>> MakeEvents(int count) {
    std::vector<std::array<std::uint16_t, kChannels>> events(static_cast<std::size_t>(count));
    std::uint32_t state = 12345;
    for (auto& e : events)
        for (auto& v : e) {
            state = state * 1103515245u + 12345u;
            v = static_cast<std::uint16_t>(kBin * ((state >> 16) % kBins) + 3);
        }
    return events;
}

// A file of the current layout with the simulator's user header.
void WriteReplayFile(const std::string& path, const std::vector<std::array<std::uint16_t, kChannels>>& events) {
    LMFFixtureHeader h;
    h.dataFormat = 2;  // LM_UINT16
    h.valuesPerEvent = kChannels;
    h.userHeaderSize = 20;
    h.eventCount = events.size();
    LMFBytes bytes = BuildMagic64Header(h);
    bytes.U32(0x4D495356).U32(1).I32(kChannels).U64(7);  // "VSIM", version, channels, seed
    for (const auto& e : events)
        for (std::uint16_t v : e) bytes.U16(v);
    WriteFileBytes(path, bytes.bytes);
}

void DefineAnalysis(RunFixture& f) {
    f.Run("PARAMETER 0,3");
    f.Run("PARAMETER 1,7");
    f.Run("COORDINATE c0,c1,c2");
    f.Run("CONDITION c0,1000,3000,inner");
    f.Run("CONDITION c1,0,2000,low");
    f.Run("CONDITION inner,and,low,both");
    f.Run("DEFINE1DIMENSIONALSPECTRUM 0,4095,16,c1,,none,inner,A");
    f.Run("DEFINE1DIMENSIONALSPECTRUM 0,4095,16,c0,,none,always,B");
    f.Run("DEFINE2DIMENSIONALSPECTRUM 0,4095,16,c0,,0,4095,16,c2,,none,both,C");
    ASSERT_EQ(f.doc->Spectra.size(), 3u);
}

std::vector<double> Counts(RunFixture& f, int i) {
    auto guard = f.doc->Lock();
    const CDoubleArray& c = f.Spectrum(i).Counts;
    return std::vector<double>(c.GetData(), c.GetData() + c.GetSize());
}

void RunToEnd(RunFixture& f) {
    ASSERT_EQ(f.Status(), LM_STATUS_PAUSE);
    f.Run("STARTACQUISITION");
    ASSERT_TRUE(f.WaitForIdle());
}

TEST(RunReplay, GatedSpectraEqualAnIndependentCountOfTheFile) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    DefineAnalysis(f);
    const auto events = MakeEvents(20000);  // two full batches and a part
    WriteReplayFile(f.folder.File("replay.lmf"), events);

    f.Run("NEWACQUISITION FILEREAD,replay.lmf");
    RunToEnd(f);

    std::vector<double> a(kBins, 0), b(kBins, 0), c(kBins * kBins, 0);
    for (const auto& e : events) {
        const bool inner = e[0] >= 1000 && e[0] <= 3000;
        const bool low = e[1] <= 2000;
        if (inner) a[e[1] / kBin] += 1;
        b[e[0] / kBin] += 1;
        if (inner && low) c[(e[2] / kBin) * kBins + e[0] / kBin] += 1;
    }
    EXPECT_EQ(Counts(f, 0), a);
    EXPECT_EQ(Counts(f, 1), b);
    EXPECT_EQ(Counts(f, 2), c);
    EXPECT_EQ(f.doc->SpectrumEventCount.load(), 20000);
    // The history entry knows how many events the run processed.
    ASSERT_FALSE(f.doc->LMFHistoryList.empty());
    EXPECT_EQ(f.doc->LMFHistoryList.back()->Events, 20000);
    EXPECT_EQ(f.RunState(), 0);
    EXPECT_EQ(f.prompter.Count(), 0u) << (f.prompter.Count() ? f.prompter.Texts().front() : "");
}

TEST(RunReplay, StartEventAndEventCountChooseTheAnalysedEvents) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    DefineAnalysis(f);
    const auto events = MakeEvents(1000);
    WriteReplayFile(f.folder.File("part.lmf"), events);

    // From event 100 on, at most 300 events.
    f.Run("NEWACQUISITION FILEREAD,part.lmf,ANALYSIS,100,300");
    RunToEnd(f);
    std::vector<double> b(kBins, 0);
    for (int i = 100; i < 400; ++i) b[events[static_cast<std::size_t>(i)][0] / kBin] += 1;
    EXPECT_EQ(Counts(f, 1), b);
    EXPECT_EQ(f.doc->LMFHistoryList.back()->StartEvent, 100);
    EXPECT_EQ(f.doc->LMFHistoryList.back()->Events, 300);
}

TEST(RunReplay, RecordedOnlineRunReplaysToTheSameSpectra) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    DefineAnalysis(f);

    f.Run("NEWACQUISITION HARD,recorded,ANALYSIS,25000");
    ASSERT_EQ(f.Status(), LM_STATUS_PAUSE);
    RunToEnd(f);
    const auto a = Counts(f, 0), b = Counts(f, 1), c = Counts(f, 2);
    EXPECT_EQ(f.doc->SpectrumEventCount.load(), 25000);  // the run ended by itself at its requested count
    EXPECT_GT(f.Total(1), 20000);

    f.Run("CLEARSPECTRUM ALL");
    EXPECT_EQ(f.Total(1), 0);
    f.Run("NEWACQUISITION FILEREAD,recorded.lmf");
    ASSERT_EQ(f.doc->ListMode.EventCount, 25000u);  // the header's count was rewritten
    RunToEnd(f);
    EXPECT_EQ(Counts(f, 0), a);
    EXPECT_EQ(Counts(f, 1), b);
    EXPECT_EQ(Counts(f, 2), c);
    EXPECT_EQ(f.prompter.Count(), 0u) << (f.prompter.Count() ? f.prompter.Texts().front() : "");
}

TEST(RunReplay, ClosingTheDocumentDuringARecordingKeepsEveryEvent) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    DefineAnalysis(f);
    f.Run("NEWACQUISITION HARD,closing");
    f.Run("STARTACQUISITION");
    ASSERT_TRUE(RunFixture::WaitFor([&] { return f.doc->EventCounter.load() > 30000; }));
    // Closing stops the run: the buffered events are written first. Then the
    // recording is read back: its header count equals its records.
    f.Reopen();
    DefineAnalysis(f);
    f.Run("NEWACQUISITION FILEREAD,closing.lmf");
    const std::uint64_t stated = f.doc->ListMode.EventCount;
    EXPECT_GT(stated, 30000u);
    RunToEnd(f);
    EXPECT_EQ(f.doc->SpectrumEventCount.load(), static_cast<std::int64_t>(stated));
}

}  // namespace
