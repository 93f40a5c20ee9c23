// The list-mode object end to end on real files: recording and reading back
// every data format with and without time stamps, the header rewrite at the
// end of a recording, the events buffered in the run archive written before
// it (also when the document closes during a run), time stamps chosen by
// parameter 2, rewinds in every layout, and damaged files refused with a
// message.
#include "support/FakeListModeHost.h"
#include "support/FakeListModeModules.h"
#include "support/LMFFixtureWriter.h"
#include "engine/listmode/VarnexListMode.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Passed as the requested event count when a test wants the whole file: ReadLMFHeader keeps the
// smaller of the request and the header's count, so this value yields the header's count.
constexpr std::uint64_t kUnlimited = 0xFFFFFFFFFFFFFFFFull;

// Member order matters: members are destroyed in reverse, so lm goes first, while the host and
// modules it points to still exist and its file's folder is still there. A test may therefore
// leave a run open without ending it.
struct Rig {
    LMFTempFolder folder;
    ScriptedPrompter prompter;
    FakeListModeHost host;
    FakeListModeModules modules;
    std::unique_ptr<CVarnexListMode> lm = std::make_unique<CVarnexListMode>();

    Rig() { Attach(*lm); }
    void Attach(CVarnexListMode& l) {
        l.SetOwnerDocument(&host);
        l.SetModuleEntries(&modules);
    }
    // Replaces the list-mode object but keeps host, modules and folder, so a test can read back
    // what the previous object wrote. The fakes keep the state they gathered so far, for example
    // the event counter and the recorded calls. The new object is built before the old one is
    // destroyed.
    void Renew() {
        lm = std::make_unique<CVarnexListMode>();
        Attach(*lm);
    }
    // Sizes the array that decoded events are written to. It has to hold at least ValuesPerEvent
    // elements, or ReadLMFEvent gives no event.
    void SetCoordinates(int n) { lm->EventData.SetSize(n); }
};

// Five values per format, all exactly representable in it.
std::vector<double> BaseValues(std::int32_t format) {
    switch (format) {
        case LM_UINT8: return {0, 1, 127, 200, 255};
        case LM_UINT16: return {0, 1, 300, 40000, 65535};
        // 3e9 lies above 2^31 - 1, so a reader that took the value as signed would return a
        // negative number.
        case LM_UINT32: return {0, 1, 70000, 3e9, 4294967295.0};
        // The casts from float matter: 1e-3 as a plain double has no exact float, and the round
        // trip compares with ==.
        case LM_FLOAT: return {0, -1.5, 3.25e5, static_cast<double>(1e-3f), static_cast<double>(1e30f)};
        // Negative zero is here for the sign bit check of the round trip, and 5e-324 is the
        // smallest positive double, which is lost if subnormals are flushed to zero.
        case LM_DOUBLE: return {-0.0, -1e-300, 3.141592653589793, 1e308, 5e-324};
        // 197121 is 0x030201, three different bytes, so a swapped byte order shows. 8388608 is
        // 0x800000, whose top bit must not be extended as a sign.
        case LM_INT24: return {0, 1, 197121, 8388608, 16777215};
        // The values from the third on are 2^53, 2^63 and 2^64 - 2048. The last is the largest
        // double below 2^64, so all of them survive the way through double, and the last two need
        // an unsigned conversion.
        case LM_UINT64: return {0, 1, 9007199254740992.0, 9223372036854775808.0, 18446744073709549568.0};
        case LM_INT8: return {-128, -1, 0, 1, 127};
        case LM_INT16: return {-32768, -1, 0, 1, 32767};
        case LM_INT32: return {-2147483648.0, -1, 0, 1, 2147483647.0};
        case LM_INT64: return {-9223372036854775808.0, -1, 0, 1, 4611686018427387904.0};
    }
    // An unlisted format gives an empty vector. EventValues then returns an empty vector too, and
    // its modulo by the size is not reached.
    return {};
}

std::vector<double> EventValues(std::int32_t format, int k) {
    const auto base = BaseValues(format);
    std::vector<double> v(base.size());
    // Rotates the base values by the event number: for LM_UINT8 event 0 is 0, 1, 127, 200, 255 and
    // event 1 is 1, 127, 200, 255, 0. Over five events each position has seen each value, and
    // neighbouring events differ, so a record taken twice or skipped is noticed.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = base[(i + k) % base.size()];
    return v;
}

std::uint64_t Stamp(std::int32_t mode, int k) {
    // Counts down from the largest stamp of the width, so event 0 has all bits set and event 1
    // ends in ...FE. A stamp that is cut or extended with its sign would not compare equal.
    // Without a stamp the expected word is 0.
    return mode == LMF_TIME_32 ? 0xFFFFFFFFull - k : mode == LMF_TIME_64 ? 0xFFFFFFFFFFFFFFFFull - k : 0;
}

// Prepares a recording run on path as the online start does.
void StartRecording(Rig& r, const std::string& path, std::int32_t format, std::int32_t mode, std::uint64_t values) {
    r.host.SetTimeInfoParameter(mode);
    // The layout is given with the stamp's slots included, because AllocateEventBuffer takes them
    // off again. Five LM_UINT16 values with a 64-bit stamp are announced as 5 + 4 = 9 and come
    // back as 5.
    r.lm->SetRunLayout(format, values + LMFTimeStampSlots(format, mode));
    // Goes into the header first and is replaced by the number of recorded events when the run
    // ends, so a header still stating 1000 would reveal a missing rewrite.
    r.lm->EventCount = 1000;  // the requested number
    r.lm->StartTime = 1700000000;
    r.lm->StopTime = 0;
    // LM_WRITEFILE is what makes this a recording. With LM_HARDWARE alone OpenRunArchive returns
    // null.
    r.lm->ListModeFlags = LM_HARDWARE | LM_WRITEFILE;
    NewRunRequest req;
    req.Comment = "recorded";
    // The fixed header has to be written before the module's user header, which follows it in the
    // file. The events come behind both, so the archive is opened last.
    ASSERT_EQ(r.lm->WriteLMFHeader(path, req), 1);
    ASSERT_TRUE(r.lm->WriteDAqUserHeader());
    r.lm->RunPrepared = 1;
    r.SetCoordinates(static_cast<int>(values));
    ASSERT_EQ(r.lm->AllocateEventBuffer(static_cast<std::int64_t>(values)), LMF_BUFFER_READY);
    ASSERT_NE(r.lm->OpenRunArchive(), nullptr);
}

// The DAq module's part of a recording: each event's record into the archive.
void RecordEvents(Rig& r, std::int32_t format, std::int32_t mode, int events, std::size_t values = 5) {
    // Fetched from the object rather than passed in, so the records go through the same buffered
    // archive that EndListModeRun has to flush.
    CArchive* ar = r.lm->GetRunArchive();
    ASSERT_NE(ar, nullptr);
    for (int k = 0; k < events; ++k) {
        const auto v = EventValues(format, k);
        WriteLMFEvent(*ar, format, mode, Stamp(mode, k), v.data(), values);
        // The header rewrite takes its event count from this counter, so each record written must
        // be counted here, as nothing else in the helper does it.
        ++r.host.eventCounter;
    }
}

// Prepares a file run of path and opens the run's archive.
void StartReading(Rig& r, const std::string& path, int coordinates, std::uint64_t count = kUnlimited) {
    // Order matters here: ReadLMFHeader finds the format and values per event, AllocateEventBuffer
    // checks them against the coordinates, and the archive then reads from the first event on. The
    // time stamp parameter must be set in the host before this call. The function returns void
    // because ASSERT macros need that.
    NewRunRequest req;
    req.FileName = path;
    req.EventCount = count;
    ASSERT_EQ(r.lm->ReadLMFHeader(req), 1);
    r.SetCoordinates(coordinates);
    ASSERT_EQ(r.lm->AllocateEventBuffer(coordinates), LMF_BUFFER_READY);
    ASSERT_NE(r.lm->OpenRunArchive(), nullptr);
}

// One record as the list-mode step takes it: from the block decoded already
// when it can, else through ReadLMFEvent.
int ReadLikeTheStep(CVarnexListMode& lm, CArchive* ar) { return lm.TakeDecodedEvent(ar) ? 1 : lm.ReadLMFEvent(ar); }

// ---------------------------------------------------------------- round trips

struct FormatMode {
    std::int32_t format;
    std::int32_t mode;
};

class ListModeRoundTrip : public ::testing::TestWithParam<FormatMode> {};

// Records seven events with one object and reads them with another, so nothing can pass from
// writer to reader except through the file. The modules' user header bytes make the trip as well.
TEST_P(ListModeRoundTrip, EventsWrittenAreReadBackExactly) {
    const auto [format, mode] = GetParam();
    Rig r;
    const std::string path = r.folder.Path("run.lmf");
    r.modules.userHeaderToWrite = {1, 2, 3};
    // More than the five base values, so the rotation wraps: event 5 repeats the values of event 0
    // but carries a different stamp.
    constexpr int kEvents = 7;
    StartRecording(r, path, format, mode, 5);
    RecordEvents(r, format, mode, kEvents);
    r.lm->StopTime = 1700000100;
    r.lm->EndListModeRun();
    EXPECT_FALSE(r.lm->IsFileOpen());
    // The streamed text is evaluated on failure alone, so front() is not called on an empty list
    // when no message was shown.
    ASSERT_EQ(r.prompter.Count(), 0u) << r.prompter.Texts().front();

    // A fresh object reads the file back.
    r.Renew();
    // AllocateEventBuffer reads this parameter, not the file, to decide whether records start with
    // a stamp, so it must match the mode used for recording.
    r.host.SetTimeInfoParameter(mode);
    r.host.history.clear();
    StartReading(r, path, 5);
    EXPECT_EQ(r.lm->DataFormat, format);
    EXPECT_EQ(r.lm->EventCount, static_cast<std::uint64_t>(kEvents));
    // The file's header states five values plus the stamp's slots. After AllocateEventBuffer the
    // object shows the plain values alone.
    EXPECT_EQ(r.lm->ValuesPerEvent, 5u);
    EXPECT_EQ(r.modules.userHeaderRead, (std::vector<std::uint8_t>{1, 2, 3}));
    CArchive* ar = r.lm->GetRunArchive();
    for (int k = 0; k < kEvents; ++k) {
        SCOPED_TRACE(k);
        // Every record after the first comes from the decoded block.
        ASSERT_EQ(ReadLikeTheStep(*r.lm, ar), 1);
        const auto expected = EventValues(format, k);
        for (int i = 0; i < 5; ++i) {
            const double got = r.lm->EventData[i];
            EXPECT_EQ(got, expected[i]) << "value " << i;
            // Needed beside the comparison because -0.0 == 0.0 holds, so a lost sign of zero would
            // go unnoticed.
            EXPECT_EQ(std::signbit(got), std::signbit(expected[i])) << "value " << i;
        }
        // The stamp arrives in Word3, and is 0 for records without one. The other two words must
        // stay 0, whatever the format.
        EXPECT_EQ(r.lm->PreEventData->Word3, Stamp(mode, k));
        EXPECT_EQ(r.lm->PreEventData->Word1, 0u);
        EXPECT_EQ(r.lm->PreEventData->Word2, 0u);
    }
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);  // the end of the data
    // An end on a record boundary, with as many records as the header states, leaves no problem
    // text, which tells it apart from a damaged end.
    EXPECT_TRUE(r.lm->GetReadProblem().empty()) << r.lm->GetReadProblem();
}

std::vector<FormatMode> AllFormatsAndModes() {
    std::vector<FormatMode> v;
    // The loop relies on the format codes being consecutive from LM_UINT8 to LM_INT64.
    for (std::int32_t f = LM_UINT8; f <= LM_INT64; ++f)
        for (std::int32_t m : {LMF_TIME_NONE, LMF_TIME_32, LMF_TIME_64}) v.push_back({f, m});
    return v;
}

INSTANTIATE_TEST_SUITE_P(AllFormats, ListModeRoundTrip, ::testing::ValuesIn(AllFormatsAndModes()),
                         [](const auto& info) {
                             // Test names must be unique and may not hold punctuation. The first
                             // three characters of the format name are dropped, and the mode codes
                             // 0, 1 and 2 become 0, 32 and 64.
                             return std::string(LMFFormatName(info.param.format)).substr(3) + "_stamp" +
                                    std::to_string(info.param.mode == 0 ? 0 : info.param.mode == 1 ? 32 : 64);
                         });

// ---------------------------------------------------------------- recording end

TEST(ListModeRecording, HeaderRewriteChangesOnlyCountAndTimes) {
    // Compares the file before and after the end of the recording, then with an independent byte
    // image, so an error shared by writer and reader would still show.
    Rig r;
    const std::string path = r.folder.Path("rec.lmf");
    r.modules.userHeaderToWrite = {'U', 'S', 'E', 'R'};
    // Bytes the module appends in its finalize call. They must land behind the last event, which
    // requires that the buffered events reach the file first and that the header rewrite does not
    // leave them at the front.
    r.modules.finalizeTrailer = {0xEE, 0xEF};
    StartRecording(r, path, LM_UINT16, LMF_TIME_NONE, 3);
    // The fixed and user header are on disk now, the count is the requested one.
    const std::vector<std::uint8_t> prepared = ReadFileBytes(path);
    RecordEvents(r, LM_UINT16, LMF_TIME_NONE, 4, 3);
    r.lm->StopTime = 1700000999;
    r.lm->EndListModeRun();

    const std::vector<std::uint8_t> done = ReadFileBytes(path);
    const std::size_t eventsAt = prepared.size();
    // Four events of three 2-byte values make 24 bytes, and the module's trailer adds two.
    ASSERT_EQ(done.size(), eventsAt + 4 * 6 + 2);
    LMFBytes expectedCounts;
    // The three 8-byte fields that change lie next to each other: count, start time and stop time
    // at bytes 32 to 55. Each byte outside them must equal the prepared header.
    expectedCounts.U64(4).I64(1700000000).I64(1700000999);
    for (std::size_t i = 0; i < eventsAt; ++i) {
        if (i >= 32 && i < 56)
            EXPECT_EQ(done[i], expectedCounts.bytes[i - 32]) << "byte " << i;
        else
            EXPECT_EQ(done[i], prepared[i]) << "byte " << i;
    }
    // The whole file, byte for byte, as the fixture writer lays it out.
    LMFFixtureHeader h;
    h.word = 0x74657;
    h.dataFormat = LM_UINT16;
    h.valuesPerEvent = 3;
    h.userHeaderSize = 4;
    h.eventCount = 4;
    h.startTime = 1700000000;
    h.stopTime = 1700000999;
    h.version = "10.1.0.0";
    h.path = path;
    h.comment = "recorded";
    LMFBytes expected = BuildMagic64Header(h);
    expected.Raw(std::string("USER"));
    for (int k = 0; k < 4; ++k) {
        const auto v = EventValues(LM_UINT16, k);
        AppendLMFEvent(expected.bytes, LM_UINT16, LMF_TIME_NONE, 0, v.data(), 3);
    }
    expected.U8(0xEE).U8(0xEF);
    EXPECT_EQ(done, expected.bytes);
    // The order is part of the contract with the modules: header version before user header at the
    // start, then the analysis, the online finalize and the general finalize at the end.
    EXPECT_EQ(r.modules.calls, (std::vector<std::string>{"DAqSetLMHeaderVersion", "DAqLMFWriteUserHeader",
                                                         "AnalysisFinalize", "DAqOnlineFinalize", "DAqFinalize"}));
    EXPECT_EQ(r.lm->RunPrepared, 0);
    // The counter is reset at the end of the run, so the header must have received its value of 4
    // before that.
    EXPECT_EQ(r.host.eventCounter, 0u);
}

TEST(ListModeRecording, StartTimeComesFromTheModuleWhenItExportsIt) {
    Rig r;
    const std::string path = r.folder.Path("t.lmf");
    StartRecording(r, path, LM_INT32, LMF_TIME_NONE, 2);
    RecordEvents(r, LM_INT32, LMF_TIME_NONE, 2, 2);
    // Set after the events were recorded, so the object has to ask the module at the end of the
    // run. The start time of 1700000000 given by StartRecording is then replaced, while the stop
    // time stays the object's own.
    r.modules.hasLastStartTime = true;
    r.modules.lastStartTime = 1234567;
    r.lm->StopTime = 2345678;
    r.lm->EndListModeRun();
    LMFHeaderRecord rec;
    // A separate file object reads the header from disk, so the test sees what was stored and not
    // what the object still has in memory.
    CLMFFile f;
    ASSERT_TRUE(f.Open(path, CLMFFile::modeRead));
    ASSERT_TRUE(ReadLMFHeaderRecord(f, rec).Ok());
    EXPECT_EQ(rec.EventCount, 2u);
    EXPECT_EQ(rec.StartTime, 1234567);
    EXPECT_EQ(rec.StopTime, 2345678);
}

TEST(ListModeRecording, BufferedEventsAreWrittenBeforeTheHeaderIsRewritten) {
    Rig r;
    const std::string path = r.folder.Path("b.lmf");
    StartRecording(r, path, LM_DOUBLE, LMF_TIME_64, 5);
    // The size already covers the whole header, so any growth later comes from event records.
    const auto headerBytes = std::filesystem::file_size(path);
    RecordEvents(r, LM_DOUBLE, LMF_TIME_64, 1000);
    // The events still wait in the run's 32 MB buffer.
    EXPECT_EQ(std::filesystem::file_size(path), headerBytes);
    r.lm->EndListModeRun();
    // Each record takes 8 bytes of stamp and 5 * 8 bytes of values, so 1000 records add 48000
    // bytes.
    EXPECT_EQ(std::filesystem::file_size(path), headerBytes + 1000 * (8 + 5 * 8));
    LMFHeaderRecord rec;
    CLMFFile f;
    ASSERT_TRUE(f.Open(path, CLMFFile::modeRead));
    ASSERT_TRUE(ReadLMFHeaderRecord(f, rec).Ok());
    EXPECT_EQ(rec.EventCount, 1000u);
}

TEST(ListModeRecording, ClosingTheDocumentDuringARecordingKeepsEveryEvent) {
    Rig r;
    const std::string path = r.folder.Path("c.lmf");
    StartRecording(r, path, LM_UINT32, LMF_TIME_32, 4);
    RecordEvents(r, LM_UINT32, LMF_TIME_32, 50, 4);
    // StartRecording leaves the stop time at 0. Closing has to fill in the current time, so the
    // stored value must not lie before this moment.
    const std::int64_t before = std::time(nullptr);
    // Returns true when it ended a run and false when none was active. A second call must do no
    // harm, as the first has closed the file and cleared RunPrepared.
    EXPECT_TRUE(r.lm->EndRunOnClose());
    EXPECT_EQ(r.lm->RunPrepared, 0);
    EXPECT_FALSE(r.lm->IsFileOpen());
    EXPECT_FALSE(r.lm->EndRunOnClose());  // nothing left to end

    r.Renew();
    r.host.SetTimeInfoParameter(LMF_TIME_32);
    StartReading(r, path, 4);
    EXPECT_EQ(r.lm->EventCount, 50u);
    EXPECT_GE(r.lm->StopTime, before);
    // Counts records up to the first read that gives none, so the result checks the data itself
    // beside the count in the header.
    int n = 0;
    while (r.lm->ReadLMFEvent(r.lm->GetRunArchive()) == 1) ++n;
    EXPECT_EQ(n, 50);
}

TEST(ListModeRecording, DestroyingTheObjectWritesBufferedEvents) {
    Rig r;
    const std::string path = r.folder.Path("d.lmf");
    StartRecording(r, path, LM_UINT8, LMF_TIME_NONE, 4);
    const auto headerBytes = std::filesystem::file_size(path);
    RecordEvents(r, LM_UINT8, LMF_TIME_NONE, 10, 4);
    // Destruction without EndListModeRun must still flush the archive to the file: ten records of
    // four 1-byte values make 40 bytes. The header's count is not looked at here.
    r.lm.reset();
    EXPECT_EQ(std::filesystem::file_size(path), headerBytes + 40);
}

TEST(ListModeRecording, HeaderBlocksFollowTheOptionsThatHoldExactlyOne) {
    // An option switches its block on when its value is exactly 1, so {2, 3, 2} gives no flags.
    // The history has bit 0x20000000, the DAn source 0x40000000 and the DAq source 0x80000000, and
    // all three together give 0xE0000000.
    struct Case {
        int qcm, dan, daq;
        std::uint32_t flags;
    } cases[] = {
        {1, 1, 1, 0xE0000000u}, {1, 0, 0, 0x20000000u}, {2, 3, 2, 0}, {0, 1, 0, 0x40000000u}, {0, 0, 1, 0x80000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Rig r;
        r.host.options = {{LMFHeaderOption::IncludeQCMHistory, c.qcm},
                          {LMFHeaderOption::IncludeDAnSource, c.dan},
                          {LMFHeaderOption::IncludeDAqSource, c.daq}};
        r.host.commandHistory = {"newacq hard", "start"};
        r.modules.danSources = {{"DAn.cpp", "source text"}};
        r.modules.userHeaderToWrite = {9, 9};
        const std::string path = r.folder.Path("o.lmf");
        StartRecording(r, path, LM_UINT16, LMF_TIME_NONE, 1);
        EXPECT_EQ(r.lm->HeaderWord, 0x74657u | c.flags);
        // The module must hear the same word as the header holds, flags included, since it may
        // have to judge the layout from it.
        EXPECT_EQ(r.modules.headerVersions.back(), 0x74657u | c.flags);
        r.lm->EndListModeRun();
        CLMFFile f;
        ASSERT_TRUE(f.Open(path, CLMFFile::modeRead));
        LMFHeaderRecord rec;
        // With the third argument true the record brings the history lines and source texts, whose
        // numbers are checked below.
        ASSERT_TRUE(ReadLMFHeaderRecord(f, rec, true).Ok());
        EXPECT_EQ(rec.CommandHistory.size(), (c.flags & 0x20000000u) ? 2u : 0u);
        EXPECT_EQ(rec.DAnSources.size(), (c.flags & 0x40000000u) ? 1u : 0u);
        // The user header size stays 2 whichever optional blocks stand in the file, so the blocks
        // must not be counted into it.
        EXPECT_EQ(rec.UserHeaderSize, 2u);
    }
}

// A run on hardware that writes no file is a normal run: it ends without a message, still calls
// the finalize functions in order and resets the counter, but writes no header and so tells the
// module no header word.
TEST(ListModeRecording, HardwareRunWithoutARecordingEndsWithoutAFile) {
    Rig r;
    r.lm->ListModeFlags = LM_HARDWARE;
    r.lm->SetRunLayout(LM_USERDEF, 4);
    r.lm->RunPrepared = 1;
    r.host.eventCounter = 12;
    EXPECT_EQ(r.lm->OpenRunArchive(), nullptr);  // nothing to record into
    r.lm->EndListModeRun();
    EXPECT_EQ(r.modules.calls, (std::vector<std::string>{"AnalysisFinalize", "DAqOnlineFinalize", "DAqFinalize"}));
    EXPECT_EQ(r.prompter.Count(), 0u);
    EXPECT_EQ(r.lm->RunPrepared, 0);
    EXPECT_EQ(r.host.eventCounter, 0u);
}

TEST(ListModeRecording, HeaderThatCannotBeWrittenFailsTheCreation) {
    Rig r;
    r.lm->SetRunLayout(LM_UINT16, 2);
    NewRunRequest req;
    // A device of Linux, absent on some other systems, hence the check. It can be opened, so this
    // covers a failure during writing, while the missing folder below covers a failure to open.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(r.lm->WriteLMFHeader("/dev/full", req), 0);  // every write fails: the disk is full
        EXPECT_FALSE(r.lm->IsFileOpen());
    }
    EXPECT_EQ(r.lm->WriteLMFHeader(r.folder.Path("no/such/folder/x.lmf"), req), 0);
    EXPECT_FALSE(r.lm->FileError.empty());
    r.host.dialogAnswer = false;
    // An empty path brings up the save dialog. A cancelled dialog gives 0 like a failed write.
    EXPECT_EQ(r.lm->WriteLMFHeader("", req), 0);  // the save dialog was cancelled
    EXPECT_EQ(r.host.saveDialogs, 1);
    // None of the three attempts may announce a header to the module, as no usable header was
    // written.
    EXPECT_FALSE(r.modules.Called("DAqSetLMHeaderVersion"));
}

TEST(ListModeRecording, SaveDialogAsksWithItsTitleFilterAndTheDefaultFolder) {
    Rig r;
    r.host.defaultFolder = r.folder.Folder();
    r.host.dialogAnswer = true;
    r.host.dialogPath = r.folder.Path("chosen.lmf");
    r.lm->SetRunLayout(LM_UINT16, 2);
    // The request itself carries no name either, so the path has to come from the dialog and end
    // up in LMFPathName.
    ASSERT_EQ(r.lm->WriteLMFHeader("", NewRunRequest()), 1);
    EXPECT_EQ(r.host.saveDialogs, 1);
    // The title is spelled differently from that of the open dialog, which reads "Select List-Mode
    // File". The two texts are checked separately and must not be merged.
    EXPECT_EQ(r.host.lastDialog.title, "Select ListMode File");
    EXPECT_EQ(r.host.lastDialog.extension, "lmf");
    EXPECT_EQ(r.host.lastDialog.filter, "ListMode File (*lmf*) |*lmf*|Runs (*.r*)|*.r*|All Files (*.*)|*.*||");
    EXPECT_EQ(r.host.lastDialog.folder, r.folder.Folder());
    EXPECT_EQ(r.lm->LMFPathName, r.host.dialogPath);
    EXPECT_TRUE(std::filesystem::exists(r.host.dialogPath));
    EXPECT_EQ(r.lm->HasMagicHeader, 1);
}

TEST(ListModeRecording, FolderAndRecentListFollowTheMultiFileState) {
    // Only without a multi-file run, or with one just created (state 1), the
    // recorded file becomes the default folder and enters the recent list.
    struct Case {
        // State -1 stands for no multi-file run, while 0 is a state of its own in which nothing is
        // remembered.
        int state;
        bool remembered;
    } cases[] = {{-1, true}, {1, true}, {0, false}, {2, false}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Rig r;
        r.host.multiFileState = c.state;
        r.lm->SetRunLayout(LM_UINT16, 2);
        const std::string path = r.folder.Path("m.lmf");
        ASSERT_EQ(r.lm->WriteLMFHeader(path, NewRunRequest()), 1);
        EXPECT_EQ(r.host.recentFiles, c.remembered ? std::vector<std::string>{path} : std::vector<std::string>{});
        // The folder list and the recent list go together when recording. Reading differs: there
        // the folder is noted even in state 4.
        EXPECT_EQ(r.host.lmfPaths.size(), c.remembered ? 1u : 0u);
        // The module hears the header word in every case.
        EXPECT_EQ(r.modules.headerVersions, (std::vector<std::uint32_t>{0x74657u}));
    }
}

// ---------------------------------------------------------------- time stamps

// Parameter 2 plus 0.1, its integer part 1 or 2, selects a 32-bit or 64-bit
// stamp; every other value (a document may use the parameter for something
// else), NaN included, means no stamp and the run starts.
TEST(ListModeTimeStamps, ParameterTwoChoosesTheStampWidth) {
    // Worked values: 0.95 + 0.1 = 1.05 gives 1, 1.89 + 0.1 = 1.99 still gives 1, 1.95 + 0.1 = 2.05
    // gives 2, and 2.95 + 0.1 = 3.05 gives 3, which means no stamp. The huge, infinite and NaN
    // values need a check before any conversion, as converting them to an integer is undefined in
    // C++.
    struct Case {
        double value;
        int expected;
    } cases[] = {
        {0, 0},    {1, 1},    {2, 2},     {0.95, 1},  {1.89, 1},          {-0.05, 0}, {1.95, 2},
        {3, 0},    {2.95, 0}, {-1, 0},    {-0.2, 0},  {std::nan(""), 0},  {1e300, 0}, {-1e300, 0},
        {7.5, 0},  {HUGE_VAL, 0}, {-HUGE_VAL, 0}, {-0.95, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Rig r;
        r.lm->SetRunLayout(LM_UINT16, 8);
        r.lm->ListModeFlags = LM_FILEREAD;
        r.host.SetTimeInfoParameter(c.value);
        // Eight coordinates suffice in each case, so the result depends on the stamp alone and not
        // on a lack of coordinates.
        EXPECT_EQ(r.lm->AllocateEventBuffer(8), LMF_BUFFER_READY);
        EXPECT_EQ(r.lm->TimeInfoMode, c.expected);
        EXPECT_EQ(r.prompter.Count(), 0u);
        EXPECT_EQ(r.host.commandErrors, 0);
        // In 2-byte slots a 32-bit stamp takes two of the eight and a 64-bit stamp takes four,
        // leaving 6 and 4.
        EXPECT_EQ(r.lm->ValuesPerEvent, c.expected == 0 ? 8u : c.expected == 1 ? 6u : 4u);
    }
}

TEST(ListModeTimeStamps, FewerThanThreeParametersMeanNoStamp) {
    Rig r;
    // Two parameters have the indexes 0 and 1. The last one holds 2, a value that would select a
    // 64-bit stamp if it were taken for parameter 2 by mistake.
    r.host.parameters.SetSize(2);
    r.host.parameters.SetAt(1, 2);
    r.lm->SetRunLayout(LM_UINT16, 8);
    r.lm->ListModeFlags = LM_FILEREAD;
    EXPECT_EQ(r.lm->AllocateEventBuffer(8), LMF_BUFFER_READY);
    EXPECT_EQ(r.lm->TimeInfoMode, 0);
    EXPECT_EQ(r.lm->ValuesPerEvent, 8u);
}

// The values per event must be worked out from the header's count at each start. Taking the slots
// off the previous result would give 6 at the first start, 2 at the second and less than nothing
// at the third.
TEST(ListModeTimeStamps, SlotsComeOffTheHeaderCountAtEveryStart) {
    Rig r;
    r.host.SetTimeInfoParameter(2);
    r.lm->SetRunLayout(LM_UINT16, 10);
    r.lm->ListModeFlags = LM_FILEREAD;
    for (int start = 0; start < 3; ++start) {  // start, continue, continue
        SCOPED_TRACE(start);
        ASSERT_EQ(r.lm->AllocateEventBuffer(6), LMF_BUFFER_READY);
        EXPECT_EQ(r.lm->ValuesPerEvent, 6u);
        // RecordBytes counts the values alone, 6 * 2 = 12, while the buffer also has room for the
        // 8-byte stamp, 12 + 8 = 20.
        EXPECT_EQ(r.lm->RecordBytes, 12u);
        EXPECT_EQ(r.lm->RecordBuffer.size(), 20u);
    }
    // Six values remain after the stamp, so five coordinates are one too few. This result comes
    // without a message, unlike the refusals for a bad header.
    EXPECT_EQ(r.lm->AllocateEventBuffer(5), LMF_TOO_FEW_COORDINATES);
    EXPECT_EQ(r.prompter.Count(), 0u);  // the list-mode step shows 5009
}

TEST(ListModeTimeStamps, HeaderCountBelowTheSlotsIsRefused) {
    Rig r;
    r.host.SetTimeInfoParameter(2);
    // A 64-bit stamp needs four 2-byte slots but the header states three values. Unsigned
    // arithmetic would wrap to a huge count, so the case must be caught before the subtraction.
    // With 100 coordinates a lack of those cannot be the reason.
    r.lm->SetRunLayout(LM_INT16, 3);
    r.lm->ListModeFlags = LM_FILEREAD;
    EXPECT_EQ(r.lm->AllocateEventBuffer(100), LMF_TOO_FEW_VALUES);
    EXPECT_EQ(r.prompter.Count(), 1u);
    // After a refusal no buffer exists, and without a buffer ReadLMFEvent gives no event.
    EXPECT_TRUE(r.lm->RecordBuffer.empty());
}

TEST(ListModeEvents, UnknownFormatAndEmptyRecordsOfAFileAreRefused) {
    Rig r;
    r.lm->ListModeFlags = LM_FILEREAD;
    r.lm->SetRunLayout(12, 4);
    EXPECT_EQ(r.lm->AllocateEventBuffer(4), LMF_UNKNOWN_FORMAT);
    // A record of no values has no bytes, so reading would make no progress through the file and
    // could not find its end.
    r.lm->SetRunLayout(LM_UINT8, 0);
    EXPECT_EQ(r.lm->AllocateEventBuffer(4), LMF_EMPTY_RECORD);
    EXPECT_EQ(r.prompter.Count(), 2u);
    // An online module's own format is no business of the reader.
    r.lm->ListModeFlags = LM_HARDWARE;
    // Nine values against one coordinate pass here, because in an online run the module fills the
    // event data in its own way.
    r.lm->SetRunLayout(LM_USERDEF, 9);
    EXPECT_EQ(r.lm->AllocateEventBuffer(1), LMF_BUFFER_READY);
}

// ---------------------------------------------------------------- reading

// A file of the current layout with n UINT16 events of 2 values (v, v+1).
std::string WriteUint16File(const LMFTempFolder& folder, int n, std::uint64_t headerCount, std::size_t cutBytes = 0) {
    LMFFixtureHeader h;
    h.dataFormat = LM_UINT16;
    h.valuesPerEvent = 2;
    // Kept apart from n so that a test can build a header that disagrees with the data.
    h.eventCount = headerCount;
    h.userHeaderSize = 3;
    LMFBytes b = BuildMagic64Header(h);
    b.Raw(std::string("UUU"));
    // Event k holds 10k and 10k + 1, so the first value tells which record was read: event 1
    // begins with 10 and event 4 with 40.
    for (int k = 0; k < n; ++k) b.U16(static_cast<std::uint16_t>(10 * k)).U16(static_cast<std::uint16_t>(10 * k + 1));
    // Bytes are taken off the end after the header was built, so the header still describes the
    // uncut file.
    b.bytes.resize(b.bytes.size() - cutBytes);
    const std::string path = folder.Path("u16.lmf");
    WriteFileBytes(path, b.bytes);
    return path;
}

TEST(ListModeReading, PreparationFillsTheObjectAndTheHistory) {
    // Follows one file run from preparation to its end and checks what each stage leaves in the
    // object, the history entry, the host's lists and the modules.
    Rig r;
    const std::string path = WriteUint16File(r.folder, 5, 5);
    NewRunRequest req;
    req.FileName = path;
    req.StartEvent = 2;
    req.EventCount = 3;
    // Turned off, this adds LM_NOANALYSIS to the flags, and at the end of the run the analysis
    // module is left out.
    req.Analysis = false;
    ASSERT_EQ(r.lm->ReadLMFHeader(req), 1);
    EXPECT_EQ(r.lm->RunPrepared, 1);
    EXPECT_EQ(r.lm->ListModeFlags, LM_FILEREAD | LM_NOANALYSIS);
    EXPECT_EQ(r.lm->StartEvent, 2u);
    EXPECT_EQ(r.lm->EventCount, 3u);
    EXPECT_EQ(r.lm->HasMagicHeader, 1);
    EXPECT_EQ(r.lm->LMFPathName, path);
    EXPECT_EQ(r.modules.userHeaderRead, (std::vector<std::uint8_t>{'U', 'U', 'U'}));
    // The module hears the header word first, so it knows the layout when it is handed its user
    // header.
    EXPECT_EQ(r.modules.calls, (std::vector<std::string>{"DAqSetLMHeaderVersion", "DAqLMFReadUserHeader"}));
    ASSERT_EQ(r.host.history.size(), 1u);
    // The same entry is completed at the end of the run, so the reference shows the later values
    // too. Until then Events is -1, the mark of a run not yet finished.
    const CLMFHistory& hist = *r.host.history[0];
    EXPECT_EQ(hist.FileName, path);
    EXPECT_EQ(hist.Comment, "comment");
    EXPECT_EQ(hist.StartEvent, 2);
    EXPECT_EQ(hist.Events, -1);
    EXPECT_EQ(hist.FileEventCount, 5);
    EXPECT_EQ(r.host.recentFiles, (std::vector<std::string>{path}));
    EXPECT_EQ(r.host.lmfPaths, (std::vector<std::string>{r.folder.Folder()}));
    EXPECT_GE(r.host.modifiedCount, 1);

    // Reading the events as the step would, then the end of the run.
    r.SetCoordinates(2);
    ASSERT_EQ(r.lm->AllocateEventBuffer(2), LMF_BUFFER_READY);
    CArchive* ar = r.lm->OpenRunArchive();
    // Reads all five records although three were requested: ReadLMFEvent stops at the end of the
    // data and not at EventCount, so keeping to the requested number is up to the caller.
    for (int k = 0; k < 5; ++k) {
        ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
        EXPECT_EQ(r.lm->EventData[0], 10 * k);
        ++r.host.eventCounter;
    }
    r.lm->EndListModeRun();
    EXPECT_EQ(hist.StartEvent, 2);
    // Five events counted, less the start event of 2, leave 3, which is also the number requested.
    EXPECT_EQ(hist.Events, 3);
    EXPECT_FALSE(r.lm->IsFileOpen());
    EXPECT_TRUE(r.lm->LMFPathName.empty());
    EXPECT_EQ(r.lm->RunPrepared, 0);
    // No analysis: the DAn module's finalize is skipped.
    EXPECT_FALSE(r.modules.Called("AnalysisFinalize"));
    // A file run ends with the offline finalize and not with the two online ones.
    EXPECT_TRUE(r.modules.Called("DAqOfflineFinalize"));
    EXPECT_FALSE(r.modules.Called("DAqFinalize"));
}

TEST(ListModeReading, RequestedCountIsLimitedToTheFilesCount) {
    struct Case {
        std::uint64_t requested, expected;
    } cases[] = {{kUnlimited, 5}, {100, 5}, {5, 5}, {3, 3}, {0, 0}};
    // The smaller number counts: unlimited and 100 both become 5, while 3 stays 3. A request of 0
    // stays 0 and is not taken for "no limit".
    for (const auto& c : cases) {
        Rig r;
        const std::string path = WriteUint16File(r.folder, 5, 5);
        NewRunRequest req;
        req.FileName = path;
        req.EventCount = c.requested;
        ASSERT_EQ(r.lm->ReadLMFHeader(req), 1);
        EXPECT_EQ(r.lm->EventCount, c.expected) << c.requested;
    }
}

TEST(ListModeReading, RewindReturnsToTheFirstEvent) {
    Rig r;
    const std::string path = WriteUint16File(r.folder, 4, 4);
    StartReading(r, path, 2);
    CArchive* ar = r.lm->GetRunArchive();
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->EventData[0], 10);
    r.host.eventCounter = 2;
    ASSERT_TRUE(r.lm->RewindLMF());
    EXPECT_EQ(r.host.eventCounter, 0u);
    EXPECT_EQ(r.lm->GetRunArchive(), nullptr);  // the read-ahead is dropped
    // The pointer obtained before the rewind is dead by now, since the rewind drops the archive
    // together with what it had read ahead. A new one has to be opened before the next read.
    ar = r.lm->OpenRunArchive();
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->EventData[0], 0);
    EXPECT_EQ(r.lm->EventData[1], 1);
}

TEST(ListModeReading, OldestLayoutFindsItsFirstEventByAnAbsoluteSeek) {
    Rig r;
    LMFFixtureOldestHeader h;
    // The oldest files may carry a format code of 0, which ends up as LM_UINT16 in the object.
    // Passed to ReadLMFEvent directly, 0 is an unknown format.
    h.dataFormat = 0;  // taken as LM_UINT16
    h.valuesPerEvent = 3;
    h.eventCount = 3;
    LMFBytes b = BuildOldestHeader(h);
    for (int k = 0; k < 3; ++k) b.U16(static_cast<std::uint16_t>(100 + k)).U16(7).U16(8);
    const std::string path = r.folder.Path("old.lmf");
    WriteFileBytes(path, b.bytes);
    StartReading(r, path, 3);
    EXPECT_EQ(r.lm->HasMagicHeader, 0);
    EXPECT_EQ(r.lm->DataFormat, LM_UINT16);
    // Three of the header's four texts are joined by line breaks into the comment. The short one
    // is kept in a field of its own.
    EXPECT_EQ(r.lm->Comment, "first text\r\nthird text\r\nfourth text");
    EXPECT_EQ(r.lm->OldHeaderShortText, "short");
    // This layout has no user header, so the module is told a size of 0 and the events follow the
    // fixed header directly.
    EXPECT_EQ(r.modules.userHeaderSizeSeen, 0u);
    CArchive* ar = r.lm->GetRunArchive();
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->EventData[0], 100);
    // Moves past the first record, so the rewind below has a real distance to undo.
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    // Rewind from the middle of the file, without first going to byte 0.
    ASSERT_TRUE(r.lm->RewindLMF());
    ar = r.lm->OpenRunArchive();
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->EventData[0], 100);
    // And from byte 0 the same.
    r.lm->LMFFile.Seek(0);
    ASSERT_TRUE(r.lm->RewindLMF());
    ar = r.lm->OpenRunArchive();
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->EventData[0], 100);
}

TEST(ListModeReading, OlderLayoutFindsItsEventsBehindItsUserHeader) {
    Rig r;
    LMFFixtureHeader h;
    h.word = 0x74656u | 0x40000000u;  // a flag, yet no blocks in this layout
    h.dataFormat = LM_UINT32;
    h.valuesPerEvent = 2;
    h.eventCount = 3;
    h.userHeaderSize = 2;
    LMFBytes b = BuildMagic32Header(h);
    b.U8(0xAB).U8(0xCD);
    // The first value starts at 0xFFFFFFF0 = 4294967280, whose top bit is set, so a signed reading
    // would turn it negative.
    for (std::uint32_t k = 0; k < 3; ++k) b.U32(0xFFFFFFF0u + k).U32(k);
    const std::string path = r.folder.Path("older.lmf");
    WriteFileBytes(path, b.bytes);
    StartReading(r, path, 2);
    EXPECT_EQ(r.lm->HasMagicHeader, 1);
    EXPECT_EQ(r.lm->EventCount, 3u);
    EXPECT_EQ(r.modules.userHeaderRead, (std::vector<std::uint8_t>{0xAB, 0xCD}));
    CArchive* ar = r.lm->GetRunArchive();
    for (int pass = 0; pass < 2; ++pass) {  // before and after a rewind
        SCOPED_TRACE(pass);
        for (std::uint32_t k = 0; k < 3; ++k) {
            ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
            EXPECT_EQ(r.lm->EventData[0], 4294967280.0 + k);
            EXPECT_EQ(r.lm->EventData[1], k);
        }
        // Reaches the end of the data before rewinding, so the second pass also shows that a
        // rewind clears the end state and not just the position.
        EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
        ASSERT_TRUE(r.lm->RewindLMF());
        ar = r.lm->OpenRunArchive();
    }
}

TEST(ListModeReading, RewindOfAClosedFileFailsForTheLayoutsWithAMagic) {
    // With the file gone the first event cannot be reached; the oldest
    // layout's skip counts a file error as done. The counter is zeroed in
    // every case.
    struct Case {
        BYTE hasMagic;
        bool expected;
    } cases[] = {{1, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hasMagic));
        Rig r;
        // The fresh object has opened no file, so LMFFile is closed here and the header fields are
        // set by hand to choose the branch.
        r.lm->HasMagicHeader = c.hasMagic;
        r.lm->HeaderSize = 100;
        r.host.eventCounter = 9;
        EXPECT_EQ(r.lm->RewindLMF(), c.expected);
        EXPECT_EQ(r.host.eventCounter, 0u);
    }
}

TEST(ListModeReading, RecordsStraddlingTheReadAheadAreReadExactly) {
    // 15-byte records over more than 2 MB: some records cross the pieces in
    // which the run archive fills its buffer.
    Rig r;
    LMFFixtureHeader h;
    h.dataFormat = LM_INT24;
    h.valuesPerEvent = 5;
    h.userHeaderSize = 1;
    // 150000 records of 15 bytes are 2,250,000 bytes, past 2 MB = 2,097,152. As 15 does not divide
    // a power of two, a record is split wherever a piece of such a size ends.
    constexpr int kEvents = 150000;
    h.eventCount = kEvents;
    LMFBytes b = BuildMagic64Header(h);
    b.U8(0);
    // Scatters the running index over 24 bits, so neighbouring values differ and a shift by one
    // byte or one record shows. The product is unsigned and wraps in a defined way.
    auto value = [](int k, int i) { return static_cast<std::uint32_t>((k * 5 + i) * 2654435761u) & 0xFFFFFF; };
    for (int k = 0; k < kEvents; ++k)
        for (int i = 0; i < 5; ++i) {
            const std::uint32_t v = value(k, i);
            // Writes the three bytes with the lowest first. The mask in value() keeps v below
            // 2^24, so the last shift leaves a single byte.
            b.U8(v & 0xFF).U8((v >> 8) & 0xFF).U8(v >> 16);
        }
    const std::string path = r.folder.Path("big.lmf");
    WriteFileBytes(path, b.bytes);
    StartReading(r, path, 5);
    CArchive* ar = r.lm->GetRunArchive();
    // Mismatches are counted and checked once, as a shifted reader would otherwise report hundreds
    // of thousands of failures.
    int bad = 0;
    for (int k = 0; k < kEvents; ++k) {
        ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1) << k;
        for (int i = 0; i < 5; ++i)
            if (r.lm->EventData[i] != value(k, i)) ++bad;
    }
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
    EXPECT_TRUE(r.lm->GetReadProblem().empty());
}

TEST(ListModeReading, RecordCutShortEndsTheRunWithAMessage) {
    Rig r;
    const std::string path = WriteUint16File(r.folder, 3, 3, 1);  // the last record lacks a byte
    StartReading(r, path, 2);
    CArchive* ar = r.lm->GetRunArchive();
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
    // The problem is noted when the read fails, but shown to the user by EndListModeRun. Reading
    // itself must not bring up a message in the middle of a run.
    EXPECT_NE(r.lm->GetReadProblem().find("ends inside an event record"), std::string::npos);
    EXPECT_EQ(r.prompter.Count(), 0u);
    r.lm->EndListModeRun();
    ASSERT_EQ(r.prompter.Count(), 1u);
    // A record is two 2-byte values, and with one byte cut off 3 of its 4 bytes are left.
    EXPECT_NE(r.prompter.Texts()[0].find("3 of 4 bytes"), std::string::npos);
}

// The data ending where the header says is a clean end; ending short of the
// header's count (a cut on a record boundary) says so at the end of the run.
TEST(ListModeReading, AnEndShortOfTheHeadersCountIsReported) {
    struct Case {
        int records;
        std::uint64_t headerCount;
        const char* message;  // "" = none
    } cases[] = {
        {2, 2, ""},
        {2, 0, ""},  // a header that states no count
        {2, 100, "The list-mode file ends after event 2, but its header states 100 events."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headerCount);
        Rig r;
        const std::string path = WriteUint16File(r.folder, c.records, c.headerCount);
        StartReading(r, path, 2);
        CArchive* ar = r.lm->GetRunArchive();
        for (int k = 0; k < c.records; ++k) EXPECT_EQ(r.lm->ReadLMFEvent(ar), 1);
        EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
        // Reading again after the end must give the same answer and must not lead to a second
        // message.
        EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
        r.lm->EndListModeRun();
        if (*c.message) {
            // Compares the whole list, so exactly one message appears. Event 2 is the number of
            // records read, and the data stopped on a record boundary, so nothing is said about a
            // broken record.
            EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(r.prompter.Count(), 0u);
        }
    }
}

// A pause, parameter 2 changed, a continue: the records after the pause are
// read in the new layout (the same record read with or without its 64-bit
// stamp), from the first one not taken yet, in both directions.
TEST(ListModeReading, ALayoutChangedBetweenStartsReadsTheRestInTheNewLayout) {
    constexpr int kEvents = 3000, kBefore = 1234;  // the pause falls inside a decoded block
    LMFFixtureHeader h;
    h.dataFormat = LM_UINT16;
    h.valuesPerEvent = 6;  // 4 slots of a 64-bit stamp and 2 values
    h.eventCount = kEvents;
    LMFBytes b = BuildMagic64Header(h);
    // All records are alike, so the expected values do not depend on the position. A record lost
    // or repeated at the layout change still shows, because the end must come right after the
    // 3000th.
    for (int k = 0; k < kEvents; ++k) b.U16(7).U16(7).U16(7).U16(7).U16(100).U16(200);
    const std::vector<double> plain{7, 7, 7, 7, 100, 200}, stamped{100, 200};
    // The four leading 16-bit slots, each 7, read as one 64-bit number.
    const std::uint64_t stamp = 0x0007000700070007ull;
    for (const bool toStamped : {true, false}) {
        SCOPED_TRACE(toStamped ? "to stamped" : "to plain");
        Rig r;
        const std::string path = r.folder.Path("constant.lmf");
        WriteFileBytes(path, b.bytes);
        r.host.SetTimeInfoParameter(toStamped ? LMF_TIME_NONE : LMF_TIME_64);
        StartReading(r, path, 6);
        CArchive* ar = r.lm->GetRunArchive();
        // Checks the records from one index up to another in the layout in force. Wrong records
        // are counted, but a read that gives nothing stops the check.
        auto expectEvents = [&](int from, int to, bool withStamp) {
            const std::vector<double>& want = withStamp ? stamped : plain;
            int wrong = 0;
            for (int k = from; k < to; ++k) {
                ASSERT_EQ(ReadLikeTheStep(*r.lm, ar), 1) << k;
                // Copies as many values as the layout has. With a stamp that is two of the six
                // coordinates, and the rest are not looked at.
                const std::vector<double> got(r.lm->EventData.GetData(), r.lm->EventData.GetData() + want.size());
                // Without a stamp Word3 has to go back to 0, so a stamp from before the pause must
                // not linger.
                if (got != want || r.lm->PreEventData->Word3 != (withStamp ? stamp : 0)) ++wrong;
            }
            EXPECT_EQ(wrong, 0) << from << " to " << to;
        };
        expectEvents(0, kBefore, !toStamped);
        r.host.SetTimeInfoParameter(toStamped ? LMF_TIME_64 : LMF_TIME_NONE);
        // The changed parameter takes effect here, while the archive stays open. Records decoded
        // ahead but not taken were split by the old layout, so they have to be decoded again
        // rather than handed out or skipped.
        ASSERT_EQ(r.lm->AllocateEventBuffer(6), LMF_BUFFER_READY);
        expectEvents(kBefore, kEvents, toStamped);
        EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
        EXPECT_TRUE(r.lm->GetReadProblem().empty()) << r.lm->GetReadProblem();
        r.lm->EndListModeRun();
    }
}

TEST(ListModeReading, ReadingWithoutDocumentArchiveOrBufferGivesNoEvent) {
    // Takes away one thing after another that a read needs and expects a plain 0 each time. The
    // refused reads must not use up records: the file has two, and both are still delivered
    // afterwards.
    Rig r;
    const std::string path = WriteUint16File(r.folder, 2, 2);
    NewRunRequest req;
    req.FileName = path;
    req.EventCount = kUnlimited;
    ASSERT_EQ(r.lm->ReadLMFHeader(req), 1);
    r.SetCoordinates(2);
    CArchive* ar = r.lm->OpenRunArchive();
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);  // no buffer allocated yet
    ASSERT_EQ(r.lm->AllocateEventBuffer(2), LMF_BUFFER_READY);
    EXPECT_EQ(r.lm->ReadLMFEvent(nullptr), 0);
    // Two values would be written into an array of one, so the size has to be checked at each read
    // and not just when the buffer was allocated.
    r.SetCoordinates(1);  // the event data shrank under the run
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
    r.SetCoordinates(2);
    r.lm->SetOwnerDocument(nullptr);
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
    r.lm->SetOwnerDocument(&r.host);
    // This read also decodes the second record ahead, which the checks below rely on.
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 1);
    // The second record lies decoded, but not for an event array that
    // shrank meanwhile, nor for another archive.
    r.SetCoordinates(1);
    EXPECT_FALSE(r.lm->TakeDecodedEvent(ar));
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
    r.SetCoordinates(2);
    // A block decoded from one archive must not answer for another, even an empty one, or events
    // of the wrong source would be delivered.
    CMemoryStream other;
    CArchive otherArchive(other, CArchive::load);
    EXPECT_FALSE(r.lm->TakeDecodedEvent(&otherArchive));
    EXPECT_TRUE(r.lm->TakeDecodedEvent(ar));
    EXPECT_FALSE(r.lm->TakeDecodedEvent(ar)) << "the file's two records are used up";
}

struct BadFileCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* fragment;  // part of the message
};

TEST(ListModeReading, DamagedFilesAreRefusedWithAMessage) {
    LMFFixtureHeader lengths;
    // A user header of 2^30 bytes in a file of a few hundred at most must be refused from the
    // sizes alone, before anything is handed to the module.
    lengths.userHeaderSize = 1u << 30;
    // Without a magic the file is of the oldest layout, whose 92 bytes it lacks.
    const std::vector<std::uint8_t> noMagic(50, 'x');
    LMFBytes cut = BuildMagic64Header(LMFFixtureHeader());
    // Forty bytes keep the magic but end inside the count and time fields, so the layout is
    // recognised and its header is then found incomplete.
    cut.bytes.resize(40);
    const BadFileCase cases[] = {
        {"lengths past the end", BuildMagic64Header(lengths).bytes, "past the end of the file"},
        {"no magic, too short", noMagic, "no list-mode header"},
        {"truncated header", cut.bytes, "ends inside its header"},
        {"empty", {}, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        const std::string path = r.folder.Path("bad.lmf");
        WriteFileBytes(path, c.bytes);
        NewRunRequest req;
        req.FileName = path;
        EXPECT_EQ(r.lm->ReadLMFHeader(req), 0);
        ASSERT_EQ(r.prompter.Count(), 1u);
        EXPECT_NE(r.prompter.Texts()[0].find(c.fragment), std::string::npos) << r.prompter.Texts()[0];
        // The message has to name the file, so a user running many files can tell which one was
        // refused.
        EXPECT_NE(r.prompter.Texts()[0].find(path), std::string::npos);
        EXPECT_EQ(r.host.commandErrors, 1);
        EXPECT_EQ(r.lm->RunPrepared, 0);
        EXPECT_FALSE(r.lm->IsFileOpen());
        // A refused file leaves no trace in the history, and its user header is not offered to the
        // module.
        EXPECT_TRUE(r.host.history.empty());
        EXPECT_FALSE(r.modules.Called("DAqLMFReadUserHeader"));
    }
}

// Only a regular file is read: a named pipe (which would wait for a writer
// forever) and a folder are refused with the reason at once.
TEST(ListModeReading, ANamedPipeOrAFolderIsRefusedWithoutWaiting) {
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "named pipe" : "folder");
        Rig r;
        const std::string path = r.folder.Path(pipe ? "pipe.lmf" : "folder.lmf");
        // Opening a pipe for reading normally waits for a writer, and none exists here, so a
        // reader that opened it before checking its type would hang the test.
        if (pipe)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(path);
        NewRunRequest req;
        req.FileName = path;
        EXPECT_EQ(r.lm->ReadLMFHeader(req), 0);
        EXPECT_FALSE(r.lm->IsFileOpen());
        EXPECT_EQ(r.lm->RunPrepared, 0);
        ASSERT_EQ(r.prompter.Count(), 1u);
        EXPECT_NE(r.prompter.Texts()[0].find("not a regular file"), std::string::npos);
        EXPECT_NE(r.prompter.Texts()[0].find(path), std::string::npos);
        EXPECT_EQ(r.host.commandErrors, 1);
    }
}

TEST(ListModeReading, RefusedUserHeaderClosesTheFile) {
    Rig r;
    const std::string path = WriteUint16File(r.folder, 2, 2);
    r.modules.readUserHeaderResult = false;
    NewRunRequest req;
    req.FileName = path;
    // ReadLMFHeader has four outcomes in these tests: 1 for a prepared run, 0 for a file that is
    // refused, -1 for a cancelled dialog, and 8008 when the module rejects its user header. A
    // caller must therefore test for 1 and not for nonzero.
    EXPECT_EQ(r.lm->ReadLMFHeader(req), 8008);
    ASSERT_EQ(r.prompter.Count(), 1u);
    EXPECT_EQ(r.prompter.Texts()[0], "DAqLMFReadUserHeader function indicates a problem. Please verify!");
    EXPECT_EQ(r.host.commandErrors, 1);
    EXPECT_FALSE(r.lm->IsFileOpen());
    EXPECT_EQ(r.lm->RunPrepared, 0);
    EXPECT_TRUE(r.host.history.empty());
}

TEST(ListModeReading, ArchiveErrorInsideTheUserHeaderCountsAsSuccess) {
    Rig r;
    const std::string path = WriteUint16File(r.folder, 2, 2);
    // Unlike a false result, which ends in 8008 and a closed file, an archive exception from the
    // module lets the preparation go on without a message.
    r.modules.throwInReadUserHeader = true;
    NewRunRequest req;
    req.FileName = path;
    req.EventCount = kUnlimited;
    EXPECT_EQ(r.lm->ReadLMFHeader(req), 1);
    EXPECT_EQ(r.prompter.Count(), 0u);
}

TEST(ListModeReading, FailedPreparationLeavesNoRunPrepared) {
    // A second preparation gives up the file of the first; when it fails,
    // no run is left prepared on a closed file.
    Rig r;
    NewRunRequest good;
    good.FileName = WriteUint16File(r.folder, 1, 1);
    ASSERT_EQ(r.lm->ReadLMFHeader(good), 1);
    ASSERT_EQ(r.lm->RunPrepared, 1);
    NewRunRequest missing;
    missing.FileName = r.folder.Path("missing.lmf");
    EXPECT_EQ(r.lm->ReadLMFHeader(missing), 0);
    EXPECT_EQ(r.lm->RunPrepared, 0);
    EXPECT_FALSE(r.lm->IsFileOpen());

    // The object stays usable after a failure: the same file can be prepared again, and the next
    // refusal then comes from the module instead of from opening.
    ASSERT_EQ(r.lm->ReadLMFHeader(good), 1);
    r.modules.readUserHeaderResult = false;
    EXPECT_EQ(r.lm->ReadLMFHeader(good), 8008);
    EXPECT_EQ(r.lm->RunPrepared, 0);
    EXPECT_FALSE(r.lm->IsFileOpen());
}

TEST(ListModeReading, OpenFailureAndCancelledDialog) {
    Rig r;
    NewRunRequest req;
    req.FileName = r.folder.Path("missing.lmf");
    EXPECT_EQ(r.lm->ReadLMFHeader(req), 0);
    // A replay of nothing would leave every spectrum empty: the file is named
    // and the line fails.
    EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{"The list-mode file\n" + req.FileName +
                                                           "\ncannot be opened:\nNo such file or directory"});
    EXPECT_EQ(r.host.commandErrors, 1);
    EXPECT_FALSE(r.lm->FileError.empty());

    // An empty name asks through the open dialog. The missing file above had a name, so it brought
    // up no dialog, and the count below is 1.
    req.FileName.clear();
    r.host.dialogAnswer = false;
    EXPECT_EQ(r.lm->ReadLMFHeader(req), -1);
    EXPECT_EQ(r.host.openDialogs, 1);

    r.host.dialogAnswer = true;
    r.host.dialogPath = WriteUint16File(r.folder, 1, 1);
    req.EventCount = kUnlimited;
    EXPECT_EQ(r.lm->ReadLMFHeader(req), 1);
    EXPECT_EQ(r.lm->LMFPathName, r.host.dialogPath);
}

TEST(ListModeReading, OpenDialogAsksWithItsTitleFilterAndTheDefaultFolder) {
    Rig r;
    // The folder need not exist, as it is just passed on to the dialog. Its trailing slash must
    // arrive unchanged.
    r.host.defaultFolder = "/some/lmf/folder/";
    r.host.dialogAnswer = false;
    EXPECT_EQ(r.lm->ReadLMFHeader(NewRunRequest()), -1);
    EXPECT_EQ(r.host.lastDialog.title, "Select List-Mode File");
    EXPECT_EQ(r.host.lastDialog.extension, "lmf");
    EXPECT_EQ(r.host.lastDialog.filter, "ListMode File (*lmf*) |*lmf*|Runs (*.r*)|*.r*|All Files (*.*)|*.*||");
    EXPECT_EQ(r.host.lastDialog.folder, "/some/lmf/folder/");
    EXPECT_FALSE(r.lm->IsFileOpen());
    // Cancelling happens before any file is opened, so neither the modules nor the history may
    // notice the attempt.
    EXPECT_TRUE(r.modules.calls.empty());
    EXPECT_TRUE(r.host.history.empty());
}

TEST(ListModeReading, ModuleHearsTheWholeHeaderWordOfEveryLayout) {
    // The flag bits stay in the word handed to the module and kept in the
    // object; only the layout choice masks them.
    struct Case {
        const char* name;
        LMFBytes bytes;
        std::uint32_t word;
        BYTE hasMagic;
    };
    LMFFixtureHeader h64;
    h64.word = 0x74657u | 0xE0000000u;
    h64.history = {"x"};
    LMFFixtureHeader h32;
    h32.word = 0x74656u | 0x20000000u;
    LMFFixtureOldestHeader old;
    old.text1 = "ABCD";
    // The oldest layout has no magic, so the word is its first four text bytes with the lowest
    // first: "ABCD" becomes 0x44434241. The module gets this value too.
    const std::uint32_t oldWord = 'A' | ('B' << 8) | ('C' << 16) | (static_cast<std::uint32_t>('D') << 24);
    Case cases[] = {{"current", BuildMagic64Header(h64), h64.word, 1},
                    {"older", BuildMagic32Header(h32), h32.word, 1},
                    {"oldest", BuildOldestHeader(old), oldWord, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        const std::string path = r.folder.Path("w.lmf");
        WriteFileBytes(path, c.bytes.bytes);
        NewRunRequest req;
        req.FileName = path;
        ASSERT_EQ(r.lm->ReadLMFHeader(req), 1);
        // Compares the whole list, so the word is handed over exactly once per file.
        EXPECT_EQ(r.modules.headerVersions, (std::vector<std::uint32_t>{c.word}));
        EXPECT_EQ(r.lm->HeaderWord, c.word);
        EXPECT_EQ(r.lm->HasMagicHeader, c.hasMagic);
    }
}

TEST(ListModeReading, HistoryEntryCarriesTheHeadersTimesAndTheTimeOfReading) {
    Rig r;
    LMFFixtureHeader h;
    // The file holds a header and no records, yet the preparation succeeds: the count is taken
    // from the header and missing events are noticed when reading.
    h.eventCount = 42;
    h.startTime = 1600000000;
    h.stopTime = 1600000777;
    h.comment = "beam on";
    const std::string path = r.folder.Path("t.lmf");
    WriteFileBytes(path, BuildMagic64Header(h).bytes);
    NewRunRequest req;
    req.FileName = path;
    req.StartEvent = 7;
    // Taken before and after the call, the two times enclose the moment of reading without
    // depending on how long it takes.
    const std::int64_t before = std::time(nullptr);
    ASSERT_EQ(r.lm->ReadLMFHeader(req), 1);
    const std::int64_t after = std::time(nullptr);
    ASSERT_EQ(r.host.history.size(), 1u);
    const CLMFHistory& e = *r.host.history[0];
    EXPECT_EQ(e.StartTime, 1600000000);
    EXPECT_EQ(e.StopTime, 1600000777);
    EXPECT_EQ(e.Comment, "beam on");
    EXPECT_EQ(e.FileEventCount, 42);
    EXPECT_EQ(e.StartEvent, 7);
    EXPECT_EQ(e.Events, -1);
    EXPECT_GE(e.OpenTime, before);
    EXPECT_LE(e.OpenTime, after);
    EXPECT_EQ(r.lm->StartTime, 1600000000);
    EXPECT_EQ(r.lm->StopTime, 1600000777);
}

TEST(ListModeReading, EventsOfAFormatWithoutRecordsAreNotRead) {
    // A format code the reader does not know gives no event, whatever the
    // buffer holds.
    Rig r;
    const std::string path = WriteUint16File(r.folder, 2, 2);
    StartReading(r, path, 2);
    CArchive* ar = r.lm->GetRunArchive();
    for (std::int32_t format : {0, 12, -2, 1000}) {
        SCOPED_TRACE(format);
        r.lm->DataFormat = format;
        EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
    }
    r.lm->DataFormat = LM_UINT16;
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 1);
    // The first record is still there, so the attempts with unknown formats took nothing from the
    // file.
    EXPECT_EQ(r.lm->EventData[0], 0);
}

TEST(ListModeReading, MultiFileRunLeavesTheRecentListAlone) {
    Rig r;
    r.host.multiFileState = 4;
    NewRunRequest req;
    req.FileName = WriteUint16File(r.folder, 1, 1);
    ASSERT_EQ(r.lm->ReadLMFHeader(req), 1);
    EXPECT_TRUE(r.host.recentFiles.empty());
    // The folder is still noted, though the file itself stays out of the recent list.
    EXPECT_EQ(r.host.lmfPaths.size(), 1u);
}

TEST(ListModeReading, UserDefinedRecordsAreReadByTheModule) {
    Rig r;
    LMFFixtureHeader h;
    h.dataFormat = LM_USERDEF;
    // Nine values against the single coordinate would be refused for a built-in format.
    h.valuesPerEvent = 9;  // the module's business; no coordinate check
    LMFBytes b = BuildMagic64Header(h);
    // One double per event, as the fake module reads them. The object passes on the module's
    // result, including its 0 at the end of the data.
    b.F64(1.25).F64(-7);
    const std::string path = r.folder.Path("user.lmf");
    WriteFileBytes(path, b.bytes);
    StartReading(r, path, 1);
    CArchive* ar = r.lm->GetRunArchive();
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->EventData[0], 1.25);
    EXPECT_EQ(r.lm->PreEventData->Word1, 7u);
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->EventData[0], -7);
    EXPECT_EQ(r.lm->ReadLMFEvent(ar), 0);
}

TEST(ListModeReading, RawModuleReadsTheFileFromItsFirstByte) {
    Rig r;
    r.modules.raw = true;
    // The fake module takes the first four bytes as its own header, so the first record starts at
    // byte 4.
    r.modules.rawHeaderBytes = 4;
    const std::string path = r.folder.Path("raw.dat");
    LMFBytes b;
    b.Raw(std::string("RAWH")).F64(2.5).F64(3.5);
    WriteFileBytes(path, b.bytes);
    NewRunRequest req;
    req.FileName = path;
    req.EventCount = kUnlimited;
    ASSERT_EQ(r.lm->ReadLMFHeader(req), 1);
    // The module gets the file at byte 0 and no header version.
    EXPECT_EQ(r.modules.calls, (std::vector<std::string>{"DAqLMFReadUserHeader"}));
    // With no header to state a format, the object sets the user-defined one, so that each event
    // is left to the module.
    EXPECT_EQ(r.lm->DataFormat, LM_USERDEF);
    r.SetCoordinates(1);
    ASSERT_EQ(r.lm->AllocateEventBuffer(1), LMF_BUFFER_READY);
    EXPECT_EQ(r.modules.userHeaderRead, (std::vector<std::uint8_t>{'R', 'A', 'W', 'H'}));
    CArchive* ar = r.lm->OpenRunArchive();
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->EventData[0], 2.5);
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->EventData[0], 3.5);
    // A rewind returns to the module's first record, behind its header.
    ASSERT_TRUE(r.lm->RewindLMF());
    ar = r.lm->OpenRunArchive();
    ASSERT_EQ(r.lm->ReadLMFEvent(ar), 1);
    EXPECT_EQ(r.lm->EventData[0], 2.5);
}

TEST(ListModeReading, EndOfRunCallsTheModulesInOrder) {
    Rig r;
    NewRunRequest req;
    req.FileName = WriteUint16File(r.folder, 1, 1);
    ASSERT_EQ(r.lm->ReadLMFHeader(req), 1);
    // Drops the calls of the preparation, so the list below holds those of the run's end alone.
    r.modules.calls.clear();
    // No archive was opened and no event was read. The end of the run must cope with that and
    // still call both finalize functions, the analysis first.
    r.lm->EndListModeRun();
    EXPECT_EQ(r.modules.calls, (std::vector<std::string>{"AnalysisFinalize", "DAqOfflineFinalize"}));
}

}  // namespace
