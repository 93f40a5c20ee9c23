// The classic list-mode dialog's preview: the oldest headers besides the two
// layouts with a header word, and the texts in which it differs from the
// new-style preview.
#include "engine/listmode/LMFClassicPreview.h"
#include "support/LMFPreviewFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LMFClassicPreviewTest : public ::testing::Test {
protected:
    // The expected start and stop times are fixed texts, so the local time zone has to be pinned
    // before a preview formats them.
    void SetUp() override { UseUtcLocalTime(); }

    // A current header with its user header, from which the tests change one or two fields. It is
    // returned by value, so a change made in one test or loop round does not reach the next.
    static LMFPreviewFile Sample() {
        LMFPreviewFile f;
        f.header.dataFormat = 2;
        f.header.valuesPerEvent = 10;
        f.header.eventCount = 77;
        f.header.startTime = kFixtureStart;
        f.header.stopTime = kFixtureStop;
        f.header.version = "10.1.1203.2";
        f.header.comment = "calibration";
        f.user = LMFFixtureUserHeader{};
        return f;
    }

    // 28 September 2001, 12:34:56 as a packed time (low word) and date.
    static std::uint32_t Packed() {
        // The day takes the low 5 bits, the month the next 4 and the years since 1980 the bits
        // above: 21 * 512 + 9 * 32 + 28 = 11068.
        const std::uint32_t date = (2001 - 1980) * 512 + 9 * 32 + 28;
        // Seconds are stored halved to fit 5 bits, so only even seconds can be expressed: 12 *
        // 2048 + 34 * 32 + 28 = 25692.
        const std::uint32_t time = 12 * 2048 + 34 * 32 + 56 / 2;
        return date << 16 | time;
    }

    // The caller chooses the name because these files carry no header word and the preview accepts
    // them by name. Returns the full path, ready for the reader.
    std::string WriteOldest(const std::string& name, const LMFFixtureOldestHeader& h) {
        LMFBytes b = BuildOldestHeader(h);
        // Zero bytes behind the header let the file go on past it, as one with events would.
        b.bytes.resize(b.Size() + 40, 0);
        WriteFileBytes(folder.Path(name), b.bytes);
        return folder.Path(name);
    }

    // The test framework builds a new fixture object for each test, so no test sees the folder
    // object of another.
    LMFTempFolder folder;
};

// The letters may stand anywhere in the name and in either case, as "run.lmf.txt" and "a.LmF2"
// show. The same header is written under each name, so the name is the only thing that varies.
TEST_F(LMFClassicPreviewTest, ReadsAnOldestHeaderWhenTheNameHoldsLmf) {
    LMFFixtureOldestHeader h;
    h.text1 = "Messung 12";
    h.text2 = "TDC";
    h.text3 = "Target Ne";
    h.text4 = "3 kV";
    h.packedStart = Packed();
    h.packedStop = Packed() + 1;  // two seconds later
    h.valuesPerEvent = 6;
    h.eventCount = 4000000;
    h.dataFormat = 5;  // ignored: the oldest files hold 16-bit values
    for (const char* name : {"run.lmf", "run.lmf.txt", "RUN.LMF", "a.LmF2"}) {
        const LMFClassicPreview shown = ReadLMFClassicPreview(WriteOldest(name, h));
        SCOPED_TRACE(name);
        ASSERT_TRUE(shown.Shown);
        EXPECT_EQ(shown.StartTime, "09/28/2001 - 12:34:56");
        EXPECT_EQ(shown.StopTime, "09/28/2001 - 12:34:58");
        EXPECT_EQ(shown.DataFormat, "16 bit integer");
        EXPECT_EQ(shown.Version, "up to 5, 0, 1, 7");
        // The stored count is shown as it is, since this header knows no time stamp whose slots
        // would have to be taken off.
        EXPECT_EQ(shown.Coordinates, "6");
        EXPECT_EQ(shown.Events, "4000000");
        // The first, third and fourth text are joined with line breaks. The second, "TDC", is not
        // shown, but it must not be empty for the file to be accepted.
        EXPECT_EQ(shown.Comment, "Messung 12\r\nTarget Ne\r\n3 kV");
        // What this header has no field for stays an empty text rather than "0", so a reader can
        // tell absent from zero.
        EXPECT_EQ(shown.HeaderLength, "");
        EXPECT_EQ(shown.UserHeaderLength, "");
        EXPECT_EQ(shown.StatedUserHeaderLength, "");
        EXPECT_EQ(shown.TimeStamp, "");
        EXPECT_EQ(shown.DAqInformation, "");
        EXPECT_FALSE(shown.CamacFile);
    }
}

// Each refusal has its own cause: a name without the letters, an empty second text under a good
// name, a file that is too short, and a file that does not exist. All of them come back as a
// preview that is not shown, not as an exception.
TEST_F(LMFClassicPreviewTest, ClearsForFilesWithoutHeaderWordThatAreNoOldestHeader) {
    LMFFixtureOldestHeader h;
    h.packedStart = h.packedStop = Packed();
    EXPECT_FALSE(ReadLMFClassicPreview(WriteOldest("run.txt", h)).Shown);
    // From here on the name is acceptable, so the empty second text alone causes the refusal.
    h.text2 = "";
    const LMFClassicPreview shown = ReadLMFClassicPreview(WriteOldest("empty-second.lmf", h));
    EXPECT_FALSE(shown.Shown);
    // The first text had already been available in the file, so this makes sure that a refused
    // header leaves nothing behind in the result.
    EXPECT_TRUE(shown.Comment.empty());
    // Shorter than the fixed fields.
    WriteFileBytes(folder.Path("tiny.lmf"), LMFBytes().Fixed("abc", 21).Fixed("def", 13).bytes);
    // The file holds only 21 + 13 = 34 bytes, two text fields, and ends before the packed times
    // and counts.
    EXPECT_FALSE(ReadLMFClassicPreview(folder.Path("tiny.lmf")).Shown);
    EXPECT_FALSE(ReadLMFClassicPreview(folder.Path("missing.lmf")).Shown);
}

TEST_F(LMFClassicPreviewTest, ShowsCurrentHeadersWithItsOwnTexts) {
    LMFPreviewFile f = Sample();
    f.user->timeStampInfo = 2;
    // The name lacks the letters "lmf" on purpose: a file with a header word is recognised by its
    // content, unlike the oldest ones.
    const LMFClassicPreview shown = ReadLMFClassicPreview(WritePreviewFile(folder, "run.dat", f));
    ASSERT_TRUE(shown.Shown);
    EXPECT_EQ(shown.StartTime, "03/04/2021 - 05:06:07");
    EXPECT_EQ(shown.DataFormat, "16 bit integer");
    // Of the 10 values per event, a 64-bit stamp takes 4 slots of 16 bits, which leaves 6
    // coordinates.
    EXPECT_EQ(shown.Coordinates, "6");
    EXPECT_EQ(shown.Events, "77");
    EXPECT_EQ(shown.Version, "10.1.1203.2");
    EXPECT_EQ(shown.Comment, "calibration");
    EXPECT_EQ(shown.TimeStamp, "64 Bit TimeInfo");
    EXPECT_EQ(shown.DAqInformation, "simulated TDC");
    EXPECT_FALSE(shown.HeaderLength.empty());
    // Compared with each other instead of with a number, so the test holds when the fixture's user
    // header changes its size.
    EXPECT_EQ(shown.StatedUserHeaderLength, shown.UserHeaderLength);
}

TEST_F(LMFClassicPreviewTest, WordsTimeStampsAndFormatsItsOwnWay) {
    // Only 1 and 2 name a stamp. An unknown value such as 5 is worded like 0 instead of being
    // refused.
    const std::pair<std::int32_t, const char*> stamps[] = {
        {1, "32 Bit TimeInfo"}, {2, "64 Bit TimeInfo"}, {0, "0 Bit TimeInfo"}, {5, "0 Bit TimeInfo"}};
    for (const auto& [info, text] : stamps) {
        LMFPreviewFile f = Sample();
        f.user->timeStampInfo = info;
        EXPECT_EQ(ReadLMFClassicPreview(WritePreviewFile(folder, "r.lmf", f)).TimeStamp, text);
    }
    // Codes 8 to 10 get the fallback text although the file is still read, while -1 has a wording
    // of its own.
    const std::pair<std::int32_t, const char*> formats[] = {
        {8, "not specified"}, {9, "not specified"}, {10, "not specified"}, {6, "24 bit integer"}, {-1, "user defined"}};
    for (const auto& [format, text] : formats) {
        LMFPreviewFile f = Sample();
        f.header.dataFormat = format;
        EXPECT_EQ(ReadLMFClassicPreview(WritePreviewFile(folder, "r.lmf", f)).DataFormat, text) << format;
    }
}

// The version and the layout are changed together so that the header stays consistent. The stated
// length is still shown, as that field exists in the older user header too.
TEST_F(LMFClassicPreviewTest, AnOlderUserHeaderShowsNoTimeStampNorDAqText) {
    LMFPreviewFile f = Sample();
    f.header.version = "6, 1, 0, 5";
    f.user->extended = false;
    const LMFClassicPreview shown = ReadLMFClassicPreview(WritePreviewFile(folder, "r.lmf", f));
    ASSERT_TRUE(shown.Shown);
    EXPECT_EQ(shown.TimeStamp, "");
    EXPECT_EQ(shown.DAqInformation, "");
    EXPECT_FALSE(shown.StatedUserHeaderLength.empty());
    EXPECT_FALSE(shown.CamacFile);
}

// The classic preview shows a user header that states another length, with
// both lengths, where the new-style preview refuses the file.
TEST_F(LMFClassicPreviewTest, ShowsBothLengthsWhenTheyDiffer) {
    LMFPreviewFile f = Sample();
    f.user->statedLength = 4242;
    const LMFClassicPreview shown = ReadLMFClassicPreview(WritePreviewFile(folder, "r.lmf", f));
    ASSERT_TRUE(shown.Shown);
    EXPECT_EQ(shown.StatedUserHeaderLength, "4242");
    // Only the difference matters here: the other length is found from the file itself, so it must
    // not simply repeat the stated 4242.
    EXPECT_NE(shown.UserHeaderLength, "4242");
}

TEST_F(LMFClassicPreviewTest, ACamacFileCarriesItsInformationText) {
    LMFPreviewFile f = Sample();
    // This id is what marks the file as a CAMAC one; the information text is then read along with
    // the user header.
    f.user->daqId = 3;
    f.user->cif = "crate 1\r\nslot 5: TDC";
    const LMFClassicPreview camac = ReadLMFClassicPreview(WritePreviewFile(folder, "camac.lmf", f));
    ASSERT_TRUE(camac.Shown);
    EXPECT_TRUE(camac.CamacFile);
    EXPECT_EQ(camac.CifText, "crate 1\r\nslot 5: TDC");
    // Dropping the user header removes the id and the information text together, so the second
    // file must show neither the mark nor a stated length, yet it is still shown.
    f.user.reset();
    const LMFClassicPreview plain = ReadLMFClassicPreview(WritePreviewFile(folder, "plain.lmf", f));
    ASSERT_TRUE(plain.Shown);
    EXPECT_FALSE(plain.CamacFile);
    EXPECT_EQ(plain.StatedUserHeaderLength, "");
}

TEST_F(LMFClassicPreviewTest, AFileCutInsideItsUserHeaderShowsNothing) {
    LMFPreviewFile f = Sample();
    // Without event bytes the user header is the last thing in the file, so the 5 bytes taken off
    // below come out of it. With events behind it, the cut would only shorten those.
    f.eventBytes = 0;
    LMFBytes b = BuildPreviewFile(f);
    b.bytes.resize(b.Size() - 5);
    WriteFileBytes(folder.Path("cut.lmf"), b.bytes);
    const LMFClassicPreview shown = ReadLMFClassicPreview(folder.Path("cut.lmf"));
    EXPECT_FALSE(shown.Shown);
    EXPECT_TRUE(shown.Comment.empty());
    // The main header in front of the cut is complete, but its fields are not shown either: a
    // preview is filled whole or not at all.
    EXPECT_TRUE(shown.Version.empty());
}

}  // namespace
