// The fixed header in its three layouts, read from files that the fixture
// writer builds byte by byte; damaged headers give a status and a message;
// the writer produces exactly the fixture's bytes; the in-place patches
// touch only their own bytes.
#include "engine/listmode/LMFFile.h"
#include "support/LMFFixtureWriter.h"
#include "engine/listmode/LMFHeader.h"
#include "utilities/Conversions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LMFHeaderTest : public ::testing::Test {
protected:
    LMFTempFolder folder;

    // Writes bytes to a file and reads its header.
    LMFHeaderReadResult ReadBack(const std::vector<std::uint8_t>& bytes, LMFHeaderRecord& rec,
                                 bool keepBlocks = false) {
        const std::string path = folder.Path("h.lmf");
        WriteFileBytes(path, bytes);
        CLMFFile file;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function has to return a result.
        EXPECT_TRUE(file.Open(path, CLMFFile::modeRead));
        return ReadLMFHeaderRecord(file, rec, keepBlocks);
    }
};

// A header that exercises the variable parts: 0x20000000 announces the command history and
// 0x40000000 the DAn sources. The event count needs more than 32 bits, one history entry is empty,
// and one source is longer than a 16-bit length could state.
LMFFixtureHeader BothBlocks() {
    LMFFixtureHeader h;
    h.word = 0x74657u | 0x20000000u | 0x40000000u;
    h.dataFormat = 3;
    h.valuesPerEvent = 12;
    h.userHeaderSize = 5;
    h.eventCount = 1234567890123ull;
    h.startTime = 1700000000;
    h.stopTime = 1700003600;
    h.comment = std::string(300, 'c');  // a 16-bit text length
    h.history = {"define1 0,100,1,x", "", "start"};
    h.danSources = {{"DAn.cpp", "int main() {}"}, {"DAn.h", std::string(70000, 's')}};
    return h;
}

TEST_F(LMFHeaderTest, CurrentLayoutWithBothBlocksFindsTheUserHeaderAtTheHeaderSize) {
    LMFFixtureHeader h = BothBlocks();
    LMFBytes b = BuildMagic64Header(h);
    // Taken before the user header is appended. The stored header size covers the texts and both
    // blocks, so it must equal this offset.
    const std::size_t headerEnd = b.Size();
    b.Raw(std::string("USERH")).U16(7).U16(8);  // user header, then one event
    LMFHeaderRecord rec;
    const auto r = ReadBack(b.bytes, rec, true);
    ASSERT_TRUE(r.Ok()) << r.Message;
    EXPECT_EQ(rec.Layout, LMFLayout::Magic64);
    EXPECT_TRUE(rec.HasMagicHeader());
    EXPECT_EQ(rec.HeaderWord, h.word);
    EXPECT_EQ(rec.DataFormat, 3);
    EXPECT_EQ(rec.ValuesPerEvent, 12u);
    EXPECT_EQ(rec.HeaderSize, headerEnd);
    EXPECT_EQ(rec.UserHeaderSize, 5u);
    EXPECT_EQ(rec.EventCount, 1234567890123ull);
    EXPECT_EQ(rec.StartTime, 1700000000);
    EXPECT_EQ(rec.StopTime, 1700003600);
    EXPECT_EQ(rec.WriterVersion, "10.1.0.0");
    EXPECT_EQ(rec.HeaderFileName, "C:\\data\\run.lmf");
    EXPECT_EQ(rec.Comment, h.comment);
    EXPECT_EQ(rec.CommandHistory, h.history);
    EXPECT_EQ(rec.DAnSources, h.danSources);
    // Header size plus user header size; the events start right behind the 5 bytes "USERH".
    EXPECT_EQ(rec.FirstEventOffset(), headerEnd + 5);

    // Without keeping them, the blocks are skipped and nothing else changes.
    LMFHeaderRecord skipped;
    ASSERT_TRUE(ReadBack(b.bytes, skipped).Ok());
    EXPECT_TRUE(skipped.CommandHistory.empty());
    EXPECT_TRUE(skipped.DAnSources.empty());
    // The header size is the same whether or not the blocks are kept, so the user header is still
    // found.
    EXPECT_EQ(skipped.HeaderSize, headerEnd);
    EXPECT_EQ(skipped.Comment, h.comment);
}

TEST_F(LMFHeaderTest, MagicIsComparedAfterMaskingTheFlagBits) {
    // Bit 28 (0x10000000) is left out on purpose: it is no flag here, as the last check of this
    // test shows.
    for (std::uint32_t flags : {0u, 0x20000000u, 0x40000000u, 0x80000000u, 0xE0000000u}) {
        SCOPED_TRACE(flags);
        LMFFixtureHeader h;
        h.word = 0x74657u | flags;
        // The DAq-source flag writes no block; the others are written empty.
        LMFHeaderRecord rec;
        const auto r = ReadBack(BuildMagic64Header(h).bytes, rec);
        ASSERT_TRUE(r.Ok()) << r.Message;
        EXPECT_EQ(rec.Layout, LMFLayout::Magic64);
        EXPECT_EQ(LMFLayoutOfWord(0x74656u | flags), LMFLayout::Magic32);
    }
    // A word that matches neither magic gives Oldest and no error; whether the file can be such a
    // header is then decided by its length.
    EXPECT_EQ(LMFLayoutOfWord(0x74658u), LMFLayout::Oldest);
    EXPECT_EQ(LMFLayoutOfWord(0x10074657u), LMFLayout::Oldest);  // bit 28 belongs to the magic
}

TEST_F(LMFHeaderTest, OlderLayoutZeroExtendsItsCountsAndReadsNoBlocks) {
    LMFFixtureHeader h;
    h.word = 0x74656u | 0x20000000u | 0x40000000u;  // flags set, yet no blocks in this layout
    h.dataFormat = 9;
    // With the top bit set, a sign extension would give 0xFFFFFFFFFFFFFFFF; 4294967295 has to come
    // back.
    h.valuesPerEvent = 0xFFFFFFFFu;
    h.userHeaderSize = 3;
    h.eventCount = 0xFFFFFFFEu;
    h.startTime = -5;  // 64-bit times
    h.stopTime = 0x123456789ll;
    LMFBytes b = BuildMagic32Header(h);
    const std::size_t headerEnd = b.Size();
    b.Raw(std::string("abc"));
    LMFHeaderRecord rec;
    const auto r = ReadBack(b.bytes, rec);
    ASSERT_TRUE(r.Ok()) << r.Message;
    EXPECT_EQ(rec.Layout, LMFLayout::Magic32);
    EXPECT_EQ(rec.DataFormat, 9);
    EXPECT_EQ(rec.ValuesPerEvent, 0xFFFFFFFFull);
    EXPECT_EQ(rec.EventCount, 0xFFFFFFFEull);
    EXPECT_EQ(rec.HeaderSize, headerEnd);
    EXPECT_EQ(rec.UserHeaderSize, 3u);
    EXPECT_EQ(rec.StartTime, -5);
    EXPECT_EQ(rec.StopTime, 0x123456789ll);
    EXPECT_EQ(rec.Comment, "comment");
}

TEST_F(LMFHeaderTest, OldestLayoutReadsItsFixedFields) {
    LMFFixtureOldestHeader h;
    h.text1 = std::string("abc\0xyz", 7);  // a field ends at its first NUL
    // 13 characters with no NUL behind them in the text, which must come back whole.
    h.text2 = "13-byte-text!";
    h.dataFormat = 7;
    h.packedStart = (0x2A21u << 16) | 0x6000u;  // 2001-01-01 12:00:00 packed
    // The lowest bits of the packed time count steps of two seconds, so 0x6001 is two seconds
    // after 0x6000. That is why the stop time is expected at + 2 below.
    h.packedStop = (0x2A21u << 16) | 0x6001u;
    h.valuesPerEvent = 0xFFFF;
    h.eventCount = 0xFFFFFFFFu;
    LMFBytes b = BuildOldestHeader(h);
    ASSERT_EQ(b.Size(), 92u);
    // Eight bytes of events against a count of 0xFFFFFFFF: the header still reads as Ok, since the
    // count is not held against the file's length.
    b.U64(1);  // one event
    LMFHeaderRecord rec;
    const auto r = ReadBack(b.bytes, rec);
    ASSERT_TRUE(r.Ok()) << r.Message;
    EXPECT_EQ(rec.Layout, LMFLayout::Oldest);
    EXPECT_FALSE(rec.HasMagicHeader());
    EXPECT_EQ(rec.OldHeaderTexts[0], "abc");
    EXPECT_EQ(rec.OldHeaderShortText, "13-byte-text!");
    EXPECT_EQ(rec.OldHeaderTexts[1], "third text");
    EXPECT_EQ(rec.OldHeaderTexts[2], "fourth text");
    // The comment joins the three longer texts with line ends; the short text is kept only in its
    // own field.
    EXPECT_EQ(rec.Comment, "abc\r\nthird text\r\nfourth text");
    EXPECT_EQ(rec.DataFormat, 7);
    EXPECT_EQ(rec.ValuesPerEvent, 0xFFFFu);
    EXPECT_EQ(rec.EventCount, 0xFFFFFFFFu);
    EXPECT_EQ(rec.PackedStartTime, h.packedStart);
    // Low word first, the time and then the date, as the two halves of the packed value lie in the
    // file. Going through ToCTime keeps the expected value independent of the time zone of the
    // machine.
    std::uint16_t words[2] = {0x6000, 0x2A21};
    std::int64_t expected = 0;
    ToCTime(expected, words);
    EXPECT_EQ(rec.StartTime, expected);
    EXPECT_EQ(rec.StopTime, expected + 2);
    EXPECT_EQ(rec.HeaderSize, 92u);
    EXPECT_EQ(rec.UserHeaderSize, 0u);
    EXPECT_EQ(rec.FirstEventOffset(), 92u);
}

TEST_F(LMFHeaderTest, OldestLayoutTakesFormatZeroOrAboveElevenAsUint16) {
    for (std::uint16_t format : {0, 12, 0xFFFF, 1, 11}) {
        SCOPED_TRACE(format);
        LMFFixtureOldestHeader h;
        h.dataFormat = format;
        LMFHeaderRecord rec;
        ASSERT_TRUE(ReadBack(BuildOldestHeader(h).bytes, rec).Ok());
        // 11 is the last format kept as stored and 12 the first one replaced; 2 is the 16-bit
        // integer format.
        EXPECT_EQ(rec.DataFormat, (format == 0 || format > 11) ? 2 : format);
    }
}

// A file without a magic is read in the oldest layout whatever its text
// fields hold: control bytes, tabs and line ends are kept as stored.
TEST_F(LMFHeaderTest, EveryFileWithoutAMagicIsReadInTheOldestLayout) {
    // text1 is the start of the file, so its first four bytes are also what the reader tests as a
    // header word. The word cases give an explicit length of 4 because they contain NUL bytes, at
    // which a plain literal would end.
    struct Case {
        const char* name;
        std::string text1, text3;
    } cases[] = {
        {"plain", "run 17", "beam"},
        {"eight-bit", "Me\xDF", "\xE4\xF6\xFC"},
        {"tab and line end", "a\tb\r\n", "x"},
        {"control byte", "ab\x01", "x"},
        {"escape in text 3", "ok", "\x1B[0m"},
        // First words next to the magics (0x74600, 0x74658, 0x746FF with a
        // flag) are still text of this layout.
        {"word 0x74600", std::string("\x00\x46\x07\x00", 4), "x"},
        {"word 0x74658", std::string("\x58\x46\x07\x00", 4), "x"},
        {"word 0x746FF and a flag", std::string("\xFF\x46\x07\x20", 4), "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LMFFixtureOldestHeader h;
        h.text1 = c.text1;
        h.text3 = c.text3;
        h.eventCount = 3;
        LMFHeaderRecord rec;
        const auto r = ReadBack(BuildOldestHeader(h).bytes, rec);
        ASSERT_TRUE(r.Ok()) << r.Message;
        EXPECT_EQ(rec.Layout, LMFLayout::Oldest);
        // Without a NUL, find gives npos and substr the whole text. For the word 0x74600 the first
        // byte is a NUL, so the expected text is empty.
        EXPECT_EQ(rec.OldHeaderTexts[0], c.text1.substr(0, c.text1.find('\0')));
        EXPECT_EQ(rec.OldHeaderTexts[1], c.text3);
        EXPECT_EQ(rec.EventCount, 3u);
        EXPECT_EQ(rec.HeaderSize, 92u);
    }
    // A text field still ends at its first NUL.
    LMFFixtureOldestHeader h;
    h.text1 = std::string("ok\0\x01", 4);
    LMFHeaderRecord rec;
    ASSERT_TRUE(ReadBack(BuildOldestHeader(h).bytes, rec).Ok());
    EXPECT_EQ(rec.OldHeaderTexts[0], "ok");
}

// The cases separate four outcomes: Truncated for an empty file or one that ends inside the fixed
// fields after a magic, BadLengths for sizes that do not fit the file, Damaged for contents that
// do not fit the header, and NotListMode for no magic and fewer than 92 bytes.
struct DamageCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    LMFHeaderStatus status;
};

std::vector<DamageCase> DamageCases() {
    std::vector<DamageCase> cases;
    LMFFixtureHeader ok;
    const LMFBytes good = BuildMagic64Header(ok);

    cases.push_back({"empty file", {}, LMFHeaderStatus::Truncated});
    {
        LMFBytes b = good;
        b.bytes.resize(30);
        cases.push_back({"cut inside the fixed fields", b.bytes, LMFHeaderStatus::Truncated});
    }
    {
        LMFFixtureHeader h;
        h.headerSize = 1000;
        cases.push_back({"header size past the end", BuildMagic64Header(h).bytes, LMFHeaderStatus::BadLengths});
    }
    {
        LMFFixtureHeader h;
        // The file ends with the header, so even one byte of user header is past its end.
        h.userHeaderSize = 1;
        cases.push_back({"user header past the end", BuildMagic64Header(h).bytes, LMFHeaderStatus::BadLengths});
    }
    {
        LMFFixtureHeader h;
        // The sum wraps around to the header size minus 1, which looks as if it fitted. A check
        // that only adds the two and compares with the file length would accept it.
        h.userHeaderSize = 0xFFFFFFFFFFFFFFFFull;  // header size + it overflows
        cases.push_back({"user header size overflowing", BuildMagic64Header(h).bytes,
                         LMFHeaderStatus::BadLengths});
    }
    {
        LMFFixtureHeader h;
        // Near the top of the 64-bit range; read as a signed number it would be -16 and pass for
        // small.
        h.headerSize = 0xFFFFFFFFFFFFFFF0ull;
        cases.push_back({"huge header size", BuildMagic64Header(h).bytes, LMFHeaderStatus::BadLengths});
    }
    {
        LMFBytes b = good;
        // Offset 16 follows the word (4 bytes), the data format (4) and the values per event (8).
        // A size of 0 is within the file, so the status is Damaged and not BadLengths.
        b.PutU64At(16, 0);  // a recording that never stored its header size
        cases.push_back({"header size placeholder", b.bytes, LMFHeaderStatus::Damaged});
    }
    {
        LMFFixtureHeader h;
        LMFBytes b = BuildMagic64Header(h);
        // The size still fits the file, so the length check passes and the error appears only when
        // the last text runs two bytes past the header's end.
        b.PutU64At(16, b.Size() - 2);  // the comment reaches past the header
        cases.push_back({"text past the header", b.bytes, LMFHeaderStatus::Damaged});
    }
    {
        LMFBytes b;
        b.U32(0x74657).I32(2).U64(4).U64(0).U64(0).U64(0).I64(0).I64(0);
        b.U8(0xFF).U16(0xFFFF).U32(0xFFFFFFF0u);  // a 4 GB text in a tiny file
        // Counts the four bytes appended next, so the header size is exactly the file's length.
        // Otherwise the outcome could be BadLengths before the text length is looked at.
        b.PutU64At(16, b.Size() + 4);
        b.U32(0);
        cases.push_back({"huge text length", b.bytes, LMFHeaderStatus::Damaged});
    }
    {
        LMFBytes b;
        b.U32(0x74657u | 0x20000000u).I32(2).U64(4).U64(0).U64(0).U64(0).I64(0).I64(0);
        // The count is the last thing in the header, so not even the first of the claimed blocks
        // can be there.
        b.Text("v").Text("p").Text("c").U32(0xFFFFFFFFu);  // four billion history blocks
        b.PutU64At(16, b.Size());
        cases.push_back({"huge block count", b.bytes, LMFHeaderStatus::Damaged});
    }
    {
        LMFBytes b;
        b.U32(0x74657u | 0x40000000u).I32(2).U64(4).U64(0).U64(0).U64(0).I64(0).I64(0);
        // Two sources are announced; the length of the first text claims 0x7FFFFFFF bytes, and a
        // single one follows.
        b.Text("v").Text("p").Text("c").U32(2).U32(0x7FFFFFFFu).Raw(std::string("x"));
        b.PutU64At(16, b.Size());
        cases.push_back({"huge block length", b.bytes, LMFHeaderStatus::Damaged});
    }
    {
        LMFFixtureHeader h;
        // One off: neither magic, so the oldest layout, whose 92 bytes the
        // file lacks.
        h.word = 0x74658;
        std::vector<std::uint8_t> bytes = BuildMagic64Header(h).bytes;
        // 60 bytes would hold the 56 fixed bytes of the current layout, but not the 92 of the
        // oldest one.
        bytes.resize(60);
        cases.push_back({"bad magic, short", bytes, LMFHeaderStatus::NotListMode});
    }
    {
        LMFBytes b;
        b.Raw(std::string("hello, this is text"));
        cases.push_back({"short text file", b.bytes, LMFHeaderStatus::NotListMode});
    }
    {
        LMFBytes b;
        b.U32(0x74656).I32(2).U32(4).U32(20);
        cases.push_back({"older layout cut short", b.bytes, LMFHeaderStatus::Truncated});
    }
    {
        LMFFixtureHeader h;
        h.word = 0x74656;
        h.headerSize = 4000;
        cases.push_back({"older layout header size past the end", BuildMagic32Header(h).bytes,
                         LMFHeaderStatus::BadLengths});
    }
    return cases;
}

TEST_F(LMFHeaderTest, DamagedHeadersGiveAStatusAndAMessage) {
    for (const auto& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        LMFHeaderRecord rec;
        // The blocks are asked for, so the cases with a huge count or length go through the code
        // that would store them; rec must still hold no history afterwards.
        const auto r = ReadBack(c.bytes, rec, true);
        EXPECT_EQ(r.Status, c.status) << r.Message;
        EXPECT_FALSE(r.Message.empty());
        EXPECT_TRUE(rec.CommandHistory.empty());
    }
}

TEST_F(LMFHeaderTest, WriterProducesTheHeaderBytesOfTheFormat) {
    LMFFixtureHeader h = BothBlocks();
    h.headerSize = 77;  // the writer stores what it is given
    LMFHeaderRecord rec;
    rec.HeaderWord = h.word;
    rec.DataFormat = h.dataFormat;
    rec.ValuesPerEvent = h.valuesPerEvent;
    rec.HeaderSize = h.headerSize;
    rec.UserHeaderSize = h.userHeaderSize;
    rec.EventCount = h.eventCount;
    rec.StartTime = h.startTime;
    rec.StopTime = h.stopTime;
    rec.WriterVersion = h.version;
    rec.HeaderFileName = h.path;
    rec.Comment = h.comment;
    rec.CommandHistory = h.history;
    rec.DAnSources = h.danSources;

    CMemoryStream mem;
    CArchive ar(mem, CArchive::store);
    WriteLMFHeaderRecord(ar, rec);
    // Compared while ar is still open, so the header must have reached the stream by the time the
    // writer returns.
    EXPECT_EQ(mem.Bytes(), BuildMagic64Header(h).bytes);

    // Without the flags, no blocks follow the texts; the DAq flag adds none.
    h.word = 0x74657u | 0x80000000u;
    // rec still holds its history and sources. The flags in the word, not the filled vectors,
    // decide whether blocks are written.
    rec.HeaderWord = h.word;
    CMemoryStream plain;
    CArchive ar2(plain, CArchive::store);
    WriteLMFHeaderRecord(ar2, rec);
    EXPECT_EQ(plain.Bytes(), BuildMagic64Header(h).bytes);
}

TEST_F(LMFHeaderTest, PatchesChangeOnlyTheirOwnBytes) {
    LMFBytes b = BuildMagic64Header(BothBlocks());
    b.Raw(std::string("USERH")).U32(1).U32(2);
    const std::string path = folder.Path("p.lmf");
    WriteFileBytes(path, b.bytes);
    {
        CLMFFile file;
        ASSERT_TRUE(file.Open(path, CLMFFile::modeRead));
    }
    // A read-write open is what a recording has; reuse the create-free path
    // by writing through a file opened for update.
    std::vector<std::uint8_t> before = ReadFileBytes(path);
    {
        CFileStream fs;
        ASSERT_TRUE(fs.Open(path, CFileStream::modeReadWrite));
        // The counts are patched before the offsets although they lie behind them in the file, so
        // each call has to find its own position.
        PatchLMFHeaderCounts(fs, 0x0102030405060708ull, -2, 0x7FFFFFFFFFFFFFFFll);
        PatchLMFHeaderOffsets(fs, 0x1111, 0x2222);
        fs.Close();
    }
    std::vector<std::uint8_t> after = ReadFileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    LMFBytes expected;
    // The five 8-byte fields from byte 16 on: header size, user header size, event count, start
    // and stop time. They fill 40 bytes, 16 to 55; the word, the format and the values per event
    // before them stay as they were.
    expected.U64(0x1111).U64(0x2222).U64(0x0102030405060708ull).I64(-2).I64(0x7FFFFFFFFFFFFFFFll);
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i >= 16 && i < 56)
            EXPECT_EQ(after[i], expected.bytes[i - 16]) << "byte " << i;
        else
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
}

TEST_F(LMFHeaderTest, SeekUserHeaderPositionsTheFileInBothLayouts) {
    struct Case {
        const char* name;
        LMFBytes header;
        std::uint32_t word;
    };
    LMFFixtureHeader h64;
    h64.word = 0x74657u | 0xE0000000u;  // all flags: the magic is masked
    h64.history = {"a"};
    h64.userHeaderSize = 4;
    LMFFixtureHeader h32;
    h32.word = 0x74656;
    h32.userHeaderSize = 4;
    Case cases[] = {{"64", BuildMagic64Header(h64), h64.word}, {"32", BuildMagic32Header(h32), h32.word}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before "UHDR" is appended, so it is the offset where the user header begins.
        const std::size_t userAt = c.header.Size();
        c.header.Raw(std::string("UHDR"));
        const std::string path = folder.Path(std::string(c.name) + ".lmf");
        WriteFileBytes(path, c.header.bytes);
        CLMFFile file;
        ASSERT_TRUE(file.Open(path, CLMFFile::modeRead));
        std::uint32_t word = 0;
        std::uint64_t size = 0;
        ASSERT_TRUE(SeekLMFUserHeader(file, word, size));
        // The word comes back as stored, flags included; the masking serves only to recognize the
        // layout.
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(file.Position(), userAt);
        char u[4];
        ASSERT_EQ(file.Read(u, 4), 4u);
        EXPECT_EQ(std::string(u, 4), "UHDR");
    }
}

TEST_F(LMFHeaderTest, SeekUserHeaderGivesTheOldestLayoutAnEmptyUserHeaderAtByte92) {
    LMFFixtureOldestHeader h;
    h.text1 = "WXYZ";
    LMFBytes b = BuildOldestHeader(h);
    b.U16(5).U16(6);
    const std::string path = folder.Path("old.lmf");
    WriteFileBytes(path, b.bytes);
    CLMFFile file;
    ASSERT_TRUE(file.Open(path, CLMFFile::modeRead));
    std::uint32_t word = 0;
    // Starts at 99 so that the 0 expected below must have been written by the call.
    std::uint64_t size = 99;
    ASSERT_TRUE(SeekLMFUserHeader(file, word, size));
    // The first four letters of the text read as a little-endian number: "WXYZ" gives 0x5A595857.
    EXPECT_EQ(word, 'W' | ('X' << 8) | ('Y' << 16) | (static_cast<std::uint32_t>('Z') << 24));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(file.Position(), 92u);

    // Fewer than 92 bytes without a magic are no header at all.
    b.bytes.resize(60);
    WriteFileBytes(path, b.bytes);
    CLMFFile shortFile;
    ASSERT_TRUE(shortFile.Open(path, CLMFFile::modeRead));
    std::string message;
    EXPECT_FALSE(SeekLMFUserHeader(shortFile, word, size, &message));
    EXPECT_NE(message.find("92 bytes"), std::string::npos) << message;
}

TEST_F(LMFHeaderTest, SeekUserHeaderRefusesOffsetsPastTheEnd) {
    LMFFixtureHeader h;
    // Claims 100 bytes behind the header, while the file ends with the header.
    h.userHeaderSize = 100;
    const std::string path = folder.Path("s.lmf");
    WriteFileBytes(path, BuildMagic64Header(h).bytes);
    CLMFFile file;
    ASSERT_TRUE(file.Open(path, CLMFFile::modeRead));
    std::uint32_t word = 0;
    std::uint64_t size = 0;
    std::string message;
    EXPECT_FALSE(SeekLMFUserHeader(file, word, size, &message));
    EXPECT_FALSE(message.empty());

    // Two bytes cannot hold the four-byte header word. This call also leaves out the message,
    // which is optional.
    WriteFileBytes(path, {0x57, 0x46});
    CLMFFile shortFile;
    ASSERT_TRUE(shortFile.Open(path, CLMFFile::modeRead));
    EXPECT_FALSE(SeekLMFUserHeader(shortFile, word, size));
}

}  // namespace
