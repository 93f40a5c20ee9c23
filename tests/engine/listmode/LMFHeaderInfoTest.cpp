// The header preview of the file dialogs: what it reads from headers of both
// layouts with a header word and from the user header behind them, the
// texts it makes, and the files it refuses. Lengths stored in a damaged file
// are checked before anything is allocated for them.
#include "engine/listmode/LMFHeaderInfo.h"
#include "support/LMFPreviewFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

// The largest single allocation while tracking is on: a reader that
// allocates from a length read in the file before checking it shows here.
namespace {
// On only around the one ReadLMFHeaderInfo call of the damaged-lengths test, so allocations made
// by the fixtures and by gtest are not measured. Both variables are atomic because the operator
// new below serves every thread of the program.
std::atomic<bool> g_trackAllocations{false};
std::atomic<std::size_t> g_largestAllocation{0};
}  // namespace

// Replaces the global operator new for the whole test program, so the default allocator of strings
// and vectors comes through here too. Nothing in it may allocate with new, or it would call itself
// without end.
void* operator new(std::size_t n) {
    if (g_trackAllocations.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largestAllocation.load();
        // A failed exchange loads the current maximum into seen, so the loop ends once n is stored
        // or a larger value is already there. With seen at 100 and n at 500, another thread
        // storing 800 first makes seen 800, and 800 stays.
        while (n > seen && !g_largestAllocation.compare_exchange_weak(seen, n)) {
        }
    }
    // malloc(0) may return null, which would be taken for a lack of memory here, while new must
    // return a valid pointer even for size 0. Hence at least one byte is asked for.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The pair allocates with malloc, so it frees with free (GCC cannot see that
// the two replaced operators belong together).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call this sized form where it knows the object's size. It has to be replaced
// along with the plain one so that both free what malloc gave.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

class LMFHeaderInfoTest : public ::testing::Test {
protected:
    // The tests compare with fixed texts such as "05:06:07", so the local time zone must not
    // depend on the machine that runs them.
    void SetUp() override { UseUtcLocalTime(); }

    // A 16-bit file of 10 values per event written on 2021-03-04.
    static LMFPreviewFile Sample() {
        LMFPreviewFile f;
        f.header.dataFormat = 2;
        f.header.valuesPerEvent = 10;
        f.header.eventCount = 1234;
        f.header.startTime = kFixtureStart;
        f.header.stopTime = kFixtureStop;
        f.header.version = "10.1.1203.2";
        f.header.comment = "beam time, run 7";
        // Engages the optional user header. Tests write through f.user-> without checking it, so
        // it must be set here; the test without a user header resets it again.
        f.user = LMFFixtureUserHeader{};
        return f;
    }

    // Writes f as run.lmf, replacing the file of an earlier call in the same test, and returns
    // info even when the read failed, so that a test can see what was kept up to the failure.
    LMFHeaderInfo Read(const LMFPreviewFile& f, bool* ok = nullptr) {
        LMFHeaderInfo info;
        const bool read = ReadLMFHeaderInfo(info, WritePreviewFile(folder, "run.lmf", f));
        if (ok) *ok = read;
        return info;
    }

    LMFTempFolder folder;
};

// word is the header word as stored, and wide selects the layout the fixture writes. The two have
// to agree: 0x74657 goes with wide, 0x74656 with the 32-bit counts.
struct LayoutCase {
    const char* name;
    std::uint32_t word;
    bool wide;
};

class LMFHeaderInfoLayoutTest : public LMFHeaderInfoTest, public ::testing::WithParamInterface<LayoutCase> {};

// The same values read the same from every layout and with any of the four
// top bits of the header word set.
TEST_P(LMFHeaderInfoLayoutTest, ShowsTheSameTextsInEveryLayout) {
    LMFPreviewFile f = Sample();
    f.header.word = GetParam().word;
    f.wide = GetParam().wide;
    // Where the word has bit 0x20000000 in the 64-bit layout, a history block follows the comment.
    // The DAq texts checked below then come out right only if the reader gets past that block to
    // the user header.
    f.header.history = {"define1dimensionalspectrum 0,1024,1,x"};
    f.user->timeStampInfo = 1;
    bool ok = false;
    const LMFHeaderInfo info = Read(f, &ok);
    ASSERT_TRUE(ok);
    // The preview keeps the word without its four top bits: 0x74657 | 0xF0000000 in the file reads
    // as 0x74657. SeekLMFUserHeader, by contrast, hands back the word with its flags.
    EXPECT_EQ(info.HeaderWord, f.wide ? 0x74657u : 0x74656u);
    EXPECT_EQ(info.StartTimeText, "03/04/2021 - 05:06:07");
    EXPECT_EQ(info.StopTimeText, "03/04/2021 - 06:06:07");
    EXPECT_EQ(info.DataFormatText, "16 bit integer");
    // 10 values less the two 16-bit slots of a 32-bit time stamp.
    EXPECT_EQ(info.CoordinatesText, "8");
    EXPECT_EQ(info.EventCountText, "1234");
    EXPECT_EQ(info.HeaderSizeText, std::to_string(info.HeaderSize));
    EXPECT_EQ(info.UserHeaderSizeText, std::to_string(info.UserHeaderSize));
    // One is the size that the fixed header gives for the user header, the other the length that
    // the user header states about itself; a read succeeds only when they agree.
    EXPECT_EQ(info.UserHeaderLengthText, info.UserHeaderSizeText);
    EXPECT_EQ(info.VersionText, "10.1.1203.2");
    EXPECT_EQ(info.SecondText, "C:\\data\\run.lmf");
    EXPECT_EQ(info.Comment, "beam time, run 7");
    EXPECT_EQ(info.DAqInfoText, "simulated TDC");
    EXPECT_EQ(info.TimeStampText, "32 bit");
    EXPECT_TRUE(info.CifText.empty());
}

// gtest builds the test names from the name field, so each name must be unique and hold only
// characters that are valid in an identifier.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LMFHeaderInfoLayoutTest,
    ::testing::Values(LayoutCase{"Counts64", 0x74657u, true}, LayoutCase{"Counts32", 0x74656u, false},
                      LayoutCase{"HistoryFlag", 0x74657u | 0x20000000u, true},
                      LayoutCase{"AllTopBits", 0x74657u | 0xF0000000u, true},
                      LayoutCase{"Counts32TopBits", 0x74656u | 0x10000000u, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SlotCase {
    std::int32_t format;
    std::int32_t timeStamp;
    const char* coordinates;
    const char* timeStampText;
};

// The coordinates are the values per event (10) less the slots that the
// time stamp takes, by the width of the values.
TEST_F(LMFHeaderInfoTest, CoordinatesLeaveOutTheTimeStampSlots) {
    // A 64-bit stamp takes four 16-bit slots (10 - 4 = 6) or eight 8-bit slots (10 - 8 = 2). A
    // 32-bit stamp does not fit one 24-bit slot, so it takes two (10 - 2 = 8). Format 5, the
    // formats without a known width (7 and -1), and stamps that are "none" or "undefined" leave
    // the full 10.
    const SlotCase cases[] = {
        {2, 1, "8", "32 bit"},  {2, 2, "6", "64 bit"},  {5, 1, "10", "32 bit"}, {5, 2, "10", "64 bit"},
        {1, 1, "6", "32 bit"},  {1, 2, "2", "64 bit"},  {8, 2, "2", "64 bit"},  {6, 1, "8", "32 bit"},
        {9, 2, "6", "64 bit"},  {3, 2, "8", "64 bit"},  {4, 1, "9", "32 bit"},  {10, 2, "8", "64 bit"},
        {7, 2, "10", "64 bit"}, {2, 0, "10", "none"},   {2, 3, "10", "undefined"}, {-1, 2, "10", "64 bit"},
    };
    for (const SlotCase& c : cases) {
        LMFPreviewFile f = Sample();
        f.header.dataFormat = c.format;
        f.user->timeStampInfo = c.timeStamp;
        bool ok = false;
        const LMFHeaderInfo info = Read(f, &ok);
        SCOPED_TRACE("format " + std::to_string(c.format) + ", time stamp " + std::to_string(c.timeStamp));
        ASSERT_TRUE(ok);
        EXPECT_EQ(info.CoordinatesText, c.coordinates);
        EXPECT_EQ(info.TimeStampText, c.timeStampText);
    }
}

TEST_F(LMFHeaderInfoTest, NamesEveryDataFormat) {
    // 7 is a gap inside the range of known formats, and 0, 11 and -2 lie just outside it. Of the
    // negative values tried, -1 alone has a text of its own.
    const std::pair<std::int32_t, const char*> cases[] = {
        {1, "8 bit integer"},        {2, "16 bit integer"},        {3, "32 bit integer"},
        {4, "32 bit float"},         {5, "64 bit double"},         {6, "24 bit integer"},
        {8, "8 bit signed integer"}, {9, "16 bit signed integer"}, {10, "32 bit signed integer"},
        {-1, "user defined"},        {0, "not specified"},         {7, "not specified"},
        {11, "not specified"},       {-2, "not specified"},
    };
    for (const auto& [format, text] : cases) {
        LMFPreviewFile f = Sample();
        f.header.dataFormat = format;
        EXPECT_EQ(Read(f).DataFormatText, text) << "format " << format;
    }
}

TEST_F(LMFHeaderInfoTest, ShowsEventCountsBeyondThirtyTwoBits) {
    LMFPreviewFile f = Sample();
    // Above 2^32 = 4294967296; a count cut to 32 bits would show 705032704.
    f.header.eventCount = 5000000000ull;
    EXPECT_EQ(Read(f).EventCountText, "5000000000");
}

TEST_F(LMFHeaderInfoTest, AFileWithoutUserHeaderReadsWithoutTheDAqTexts) {
    LMFPreviewFile f = Sample();
    f.user.reset();
    bool ok = false;
    const LMFHeaderInfo info = Read(f, &ok);
    ASSERT_TRUE(ok);
    // The size comes from the fixed header and is shown as 0. The length text would come from the
    // user header itself, so it stays empty, and with no time stamp known all 10 values count as
    // coordinates.
    EXPECT_EQ(info.UserHeaderSizeText, "0");
    EXPECT_TRUE(info.UserHeaderLengthText.empty());
    EXPECT_TRUE(info.DAqInfoText.empty());
    EXPECT_TRUE(info.TimeStampText.empty());
    EXPECT_EQ(info.CoordinatesText, "10");
}

TEST_F(LMFHeaderInfoTest, AUserHeaderOfAnotherLengthFailsTheReadButKeepsTheComment) {
    for (bool wide : {true, false}) {
        LMFPreviewFile f = Sample();
        f.wide = wide;
        f.header.word = wide ? 0x74657u : 0x74656u;
        // The fixed header still gives the real size, so the two lengths disagree and the read is
        // refused. The comment lies before the user header and has been read by then.
        f.user->statedLength = 999;
        // Starts as true so that the check below proves the read returned false.
        bool ok = true;
        const LMFHeaderInfo info = Read(f, &ok);
        EXPECT_FALSE(ok) << (wide ? "64-bit" : "32-bit");
        EXPECT_EQ(info.Comment, "beam time, run 7");
    }
}

// An older writer or an older DAq module writes only the start of the user
// header: its length is shown, the DAq texts are not read.
TEST_F(LMFHeaderInfoTest, OnlyExtendedUserHeadersGiveTheDAqTexts) {
    struct Case {
        const char* version;
        std::int32_t daqVersion;
        bool extended;
    } const cases[] = {
        {"6, 1, 0, 5", 20080507, false}, {"10.1.1203.2", 20080507, true}, {"10.1.1203.2", 20010927, false},
        {"6.2.0.81", 20010928, true},    {"6.2.0.80", 20010928, false},   {"6, 2, 1", 20010928, true},
    };
    for (const Case& c : cases) {
        LMFPreviewFile f = Sample();
        f.header.version = c.version;
        f.user->daqVersion = c.daqVersion;
        // What the fixture writes has to match what the two versions promise, since the reader
        // judges the extent of the user header by the versions.
        f.user->extended = c.extended;
        f.user->timeStampInfo = 2;
        bool ok = false;
        const LMFHeaderInfo info = Read(f, &ok);
        SCOPED_TRACE(c.version);
        ASSERT_TRUE(ok);
        EXPECT_EQ(info.UserHeaderLengthText, info.UserHeaderSizeText);
        EXPECT_EQ(info.DAqInfoText, c.extended ? "simulated TDC" : "");
        EXPECT_EQ(info.TimeStampText, c.extended ? "64 bit" : "");
        // Time stamp 2 is 64 bits wide, four slots of 16 bits, so 10 - 4 = 6. If the DAq part is
        // not read, no stamp is known and 10 remains.
        EXPECT_EQ(info.CoordinatesText, c.extended ? "6" : "10");
    }
}

TEST_F(LMFHeaderInfoTest, ComparesTheVersionTextNumberByNumber) {
    const std::pair<const char*, bool> cases[] = {
        {"6.2.0.81", true},    {"6, 2, 0, 81", true}, {"6.2.0.80", false}, {"6.2", false},
        {"6.2.1", true},       {"7", true},           {"5.9.9.999", false}, {"", false},
        {"V6.3 build 1", true}, {"10.1.1203.2", true},
    };
    for (const auto& [text, extended] : cases) EXPECT_EQ(IsExtendedUserHeader(text, 20010928), extended) << text;
    EXPECT_FALSE(IsExtendedUserHeader("10.1.1203.2", 20010927));
}

TEST_F(LMFHeaderInfoTest, OnlyACamacUserHeaderCarriesTheCamacText) {
    for (std::int32_t id : {DAQ_ID_CAMAC, DAQ_ID_Nyx8, DAQ_ID_RAW}) {
        LMFPreviewFile f = Sample();
        f.user->daqId = id;
        // Set for each of the three ids, so an empty CifText for the other two comes from the id
        // and not from a missing fixture value.
        f.user->cif = "N(3) A(0) F(2)\r\nN(5) A(1) F(0)";
        bool ok = false;
        const LMFHeaderInfo info = Read(f, &ok);
        ASSERT_TRUE(ok) << id;
        EXPECT_EQ(info.DAqId, id);
        EXPECT_EQ(info.CifText, id == DAQ_ID_CAMAC ? f.user->cif : "") << id;
    }
}

TEST_F(LMFHeaderInfoTest, RefusesWhatIsNoListModeFile) {
    const std::string oldest = folder.Path("oldest.lmf");
    // The oldest layout has no header word, so the preview refuses it, although
    // ReadLMFHeaderRecord reads such files.
    WriteFileBytes(oldest, BuildOldestHeader({}).bytes);
    const std::string text = folder.Path("notes.txt");
    WriteFileBytes(text, LMFBytes().Raw(std::string("plain text, nothing else")).bytes);
    const std::string shortFile = folder.Path("short.lmf");
    // The first two bytes of 0x74657 in little-endian order: a right beginning, but too short for
    // the four-byte header word.
    WriteFileBytes(shortFile, {0x57, 0x46});
    std::filesystem::create_directory(folder.Path("sub.lmf"));
    for (const std::string& path :
         {oldest, text, shortFile, folder.Path("sub.lmf"), folder.Path("missing.lmf"), std::string()}) {
        LMFHeaderInfo info;
        EXPECT_FALSE(ReadLMFHeaderInfo(info, path)) << path;
        EXPECT_TRUE(info.Comment.empty());
    }
}

// Cut anywhere inside the header texts or the user header, the read fails;
// the comment is there as soon as the three texts were read.
TEST_F(LMFHeaderInfoTest, AFileCutShortFails) {
    LMFPreviewFile f = Sample();
    // Without event data the file ends with the user header, so the cut at Size() - 3 falls inside
    // that header.
    f.eventBytes = 0;
    const LMFBytes whole = BuildPreviewFile(f);
    // 56 bytes of fixed fields, then three texts with one length byte each; this holds only while
    // each text is shorter than 255 characters. Here it gives 56 + 12 + 16 + 17 = 101.
    const std::size_t textsEnd = 56 + 1 + f.header.version.size() + 1 + f.header.path.size() + 1 +
                                 f.header.comment.size();
    for (std::size_t cut : {std::size_t{30}, std::size_t{57}, textsEnd - 1, textsEnd + 2, whole.Size() - 3}) {
        LMFBytes part;
        part.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::string path = folder.Path("cut.lmf");
        WriteFileBytes(path, part.bytes);
        LMFHeaderInfo info;
        EXPECT_FALSE(ReadLMFHeaderInfo(info, path)) << "cut at " << cut;
        // The comment arrives whole or not at all: with its last character cut off, at textsEnd -
        // 1, it stays empty.
        EXPECT_EQ(info.Comment, cut >= textsEnd ? f.header.comment : "") << "cut at " << cut;
    }
}

TEST_F(LMFHeaderInfoTest, ATimeThatIsNoLocalTimeFailsTheRead) {
    LMFPreviewFile f = Sample();
    // So many seconds lead to a year that a calendar time cannot hold, so the conversion to local
    // time fails, and the whole read with it.
    f.header.stopTime = INT64_MAX;
    bool ok = true;
    Read(f, &ok);
    EXPECT_FALSE(ok);
}

// Each stored length claims far more than the file holds: the read fails
// without asking for that much memory.
TEST_F(LMFHeaderInfoTest, DamagedLengthsAreCheckedBeforeAnythingIsAllocated) {
    struct Case {
        const char* name;
        LMFBytes bytes;
    };
    std::vector<Case> cases;
    {
        // The version text claims 4 GB (the long string form).
        LMFBytes b;
        b.U32(0x74657).I32(2).U64(10).U64(200).U64(0).U64(1).I64(kFixtureStart).I64(kFixtureStop);
        // 0xFF and then 0xFFFF announce a 32-bit length: 4294967280 characters, of which 40
        // follow.
        b.U8(0xFF).U16(0xFFFF).U32(0xFFFFFFF0u).Raw(std::string(40, 'x'));
        cases.push_back({"version text", b});
    }
    {
        LMFPreviewFile f = Sample();
        f.user->daqInfo = std::string(16, 'd');
        LMFBytes b = BuildPreviewFile(f);
        // Counted back from the end of the file: the event bytes, the 16 characters of the text
        // and its 4-byte length. This relies on the DAq text being the last thing in this user
        // header.
        const std::size_t at = b.Size() - f.eventBytes - 16 - 4;  // the DAq text's length
        // Stores FF FF FF 7F, which is 0x7FFFFFFF or 2147483647. It is positive as a signed number
        // too, so a test for negative lengths alone would let it through.
        for (int i = 0; i < 4; ++i) b.bytes[at + i] = i == 3 ? 0x7F : 0xFF;
        cases.push_back({"DAq text", b});
    }
    {
        LMFPreviewFile f = Sample();
        f.user->daqId = DAQ_ID_CAMAC;
        f.user->cif = std::string(16, 'c');
        LMFBytes b = BuildPreviewFile(f);
        const std::size_t at = b.Size() - f.eventBytes - 16 - 4;  // the CAMAC text's length
        for (int i = 0; i < 4; ++i) b.bytes[at + i] = i == 3 ? 0x7F : 0xFF;
        cases.push_back({"CAMAC text", b});
    }
    {
        LMFPreviewFile f = Sample();
        f.header.headerSize = 1ull << 62;
        cases.push_back({"header size", BuildPreviewFile(f)});
    }
    for (const Case& c : cases) {
        const std::string path = folder.Path("damaged.lmf");
        WriteFileBytes(path, c.bytes.bytes);
        LMFHeaderInfo info;
        // Reset for each case after the file is written, and switched off before the checks, so
        // that only the reader's own allocations count.
        g_largestAllocation = 0;
        g_trackAllocations = true;
        const bool ok = ReadLMFHeaderInfo(info, path);
        g_trackAllocations = false;
        EXPECT_FALSE(ok) << c.name;
        // 1 MiB leaves room for ordinary buffers yet is far below the 2 GB and more that the
        // damaged lengths claim.
        EXPECT_LT(g_largestAllocation.load(), std::size_t{1} << 20) << c.name;
    }
}

}  // namespace
