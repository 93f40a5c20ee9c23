// Archive records that carry a value array: the parameter table and the
// cursor; and the cursor kind codes as the painting and calibration code read
// them.
#include "engine/records/Parameter.h"
#include "engine/records/VarnexCursor.h"
#include "platform/Archive.h"
#include "platform/Prompt.h"
#include "support/ByteBuilder.h"
#include "utilities/DoubleArray.h"

#include "support/RecordRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the elements out so that a mismatch is compared and printed value by value; a size of 0
// gives an empty vector.
std::vector<double> ValuesOf(const CDoubleArray& a) {
    return std::vector<double>(a.GetData(), a.GetData() + a.GetSize());
}

// Writing index 10 into an empty table must make both arrays 10 + 1 = 11 long, with the skipped
// entries 0 to 9 reading as 0.0 and an empty text.
TEST(ParameterTable, SetParameterGrowsBothArrays) {
    CParameter p;
    p.SetParameter(10, 31.0, "gain");
    ASSERT_EQ(p.Values.GetSize(), 11);
    ASSERT_EQ(p.Texts.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p.Values[i], 0.0);
        EXPECT_EQ(p.Texts[i], "");
    }
    EXPECT_EQ(p.Values[10], 31.0);
    EXPECT_EQ(p.Texts[10], "gain");
    // An index inside the table overwrites in place: the size stays 11 and must not be cut to 2 +
    // 1.
    p.SetParameter(2, 5.0, "two");
    EXPECT_EQ(p.Values.GetSize(), 11);
    EXPECT_EQ(p.Values[2], 5.0);
    EXPECT_EQ(p.Texts[2], "two");
}

// The two arrays grow independently, each only when it is too short for the index. Values keeps
// its 20 entries while Texts grows to 3 + 1 = 4, so code must not take one length for the other.
TEST(ParameterTable, SetParameterWhenModulesMadeValuesLonger) {
    CParameter p;
    p.Values.SetSize(20);
    p.SetParameter(3, 1.0, "x");
    EXPECT_EQ(p.Values.GetSize(), 20);
    EXPECT_EQ(p.Texts.size(), 4u);
}

TEST(ParameterTable, ResetEmptiesBoth) {
    CParameter p;
    p.SetParameter(3, 1.0, "x");
    p.ResetParameters();
    EXPECT_EQ(p.Values.GetSize(), 0);
    EXPECT_TRUE(p.Texts.empty());
}

TEST(ParameterTable, StoresVersionValuesTextsUnchanged) {
    CParameter p;
    // Element 1 is never assigned below, so the 0 expected for it in the stored bytes relies on
    // SetSize zeroing new elements.
    p.Values.SetSize(3);
    p.Values[0] = 1.5;
    p.Values[2] = -2;
    p.Texts = {"a"};  // shorter than the values, as after a module filled them
    const auto bytes = StoreRecord(p);
    EXPECT_EQ(bytes, ByteBuilder().U32(0x10011031).RawValueArray({1.5, 0, -2}).StrArray({"a"}).bytes);
    // The live table is checked after the store as well: writing must neither pad the single text
    // to three nor shift the values.
    EXPECT_EQ(ValuesOf(p.Values), (std::vector<double>{1.5, 0, -2}));
    EXPECT_EQ(p.Texts, std::vector<std::string>{"a"});

    CParameter back;
    // LoadRecord returns the number of bytes left unread, so 0 means that the record was consumed
    // exactly.
    EXPECT_EQ(LoadRecord(back, bytes), 0u);
    EXPECT_EQ(ValuesOf(back.Values), (std::vector<double>{1.5, 0, -2}));
    EXPECT_EQ(back.Texts, std::vector<std::string>{"a"});
    EXPECT_EQ(back.LoadError, 0);
}

struct OldTableCase {
    const char* what;
    std::uint32_t version;
    std::vector<double> values;
    std::vector<std::string> texts;
    std::vector<double> expectedValues;
    std::vector<std::string> expectedTexts;
};

class ParameterTableVersions : public ::testing::TestWithParam<OldTableCase> {};

// Below version 0x10011031 a non-empty value array gets a 0 in front. The texts get one empty
// entry in front only if they are then shorter than the values: {5, 6} becomes three values, so
// two texts shift, while {5} becomes two values and two texts stay. One entry is added at most, so
// {7} without texts ends with two values and one text.
TEST_P(ParameterTableVersions, LeadingSlotForOlderTables) {
    const auto& p = GetParam();
    CParameter t;
    EXPECT_EQ(LoadRecord(t, ByteBuilder().U32(p.version).RawValueArray(p.values).StrArray(p.texts).bytes), 0u) << p.what;
    EXPECT_EQ(ValuesOf(t.Values), p.expectedValues) << p.what;
    EXPECT_EQ(t.Texts, p.expectedTexts) << p.what;
    EXPECT_EQ(t.LoadError, 0);
    // The table keeps the version it was read with; loading does not raise it to the current one.
    EXPECT_EQ(t.Version, p.version);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParameterTableVersions,
    ::testing::Values(
        OldTableCase{"older: values and texts both shift", 0x10011030, {5, 6}, {"t1", "t2"}, {0, 5, 6}, {"", "t1", "t2"}},
        OldTableCase{"older: texts already long enough", 0x10011030, {5}, {"a", "b"}, {0, 5}, {"a", "b"}},
        OldTableCase{"older: empty values get no slot", 0x09108112, {}, {}, {}, {}},
        OldTableCase{"older: no texts", 0x09108112, {7}, {}, {0, 7}, {""}},
        // a version with the top bit set is older in the signed comparison
        OldTableCase{"top bit set", 0x90000000, {5}, {"t"}, {0, 5}, {"", "t"}},
        OldTableCase{"current: unchanged", 0x10011031, {5, 6}, {"t1", "t2"}, {5, 6}, {"t1", "t2"}}));

// Only the version word may be consumed before the refusal, so everything after it is still unread
// and the entry set beforehand survives.
TEST(ParameterTable, NewerVersionIsRefused) {
    ScriptedPrompter prompter;
    CParameter t;
    t.SetParameter(0, 9, "keep");
    const auto rest = ByteBuilder().RawValueArray({1}).StrArray({}).bytes;
    EXPECT_EQ(LoadRecord(t, ByteBuilder().U32(0x10011032).RawValueArray({1}).StrArray({}).bytes), rest.size());
    EXPECT_EQ(t.LoadError, 1);
    EXPECT_EQ(t.Values[0], 9.0);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"This is a wrong document version."});
}

TEST(ParameterTable, BadValueRecordSetsLoadErrorAndStops) {
    ScriptedPrompter prompter;
    CParameter t;
    // A newer value-array version: the array reads only its version word, so
    // the bytes after it are not the text array and must not be read as one.
    const auto bytes = ByteBuilder().U32(0x10011031).RawValueArray({1, 2}, 0x08010002).StrArray({"x"}).bytes;
    // This failure is reported through LoadError and not by an exception, so a caller has to look
    // at the flag.
    EXPECT_NO_THROW(LoadRecord(t, bytes));
    EXPECT_EQ(t.LoadError, 1);
    EXPECT_TRUE(t.Texts.empty());
}

// The value array has a version of its own. The table here is current, so no leading slot is added
// although the array is old. Reading a mode word that is not there would take bytes of the text
// array, which the check of the texts would show.
TEST(ParameterTable, OldValueRecordWithoutModeWord) {
    CParameter t;
    EXPECT_EQ(LoadRecord(t, ByteBuilder().U32(0x10011031).RawValueArray({4, 5}, 0x08000000).StrArray({"a", "b"}).bytes), 0u);
    EXPECT_EQ(ValuesOf(t.Values), (std::vector<double>{4, 5}));
    EXPECT_EQ(t.Texts, (std::vector<std::string>{"a", "b"}));
}

TEST(ParameterTable, TextCountBeyondTheDataIsRefused) {
    CParameter t;
    // The count announces 5000 texts but no byte follows it. Unlike a bad value array, this ends
    // in an archive exception.
    auto bytes = ByteBuilder().U32(0x10011031).RawValueArray({}).U16(5000).bytes;
    EXPECT_THROW(LoadRecord(t, bytes), CArchiveException);
}

// ----- cursor -----

TEST(CursorRecord, FreshCursorStoresNumberMinusOne) {
    // Number starts at -1 and is stored as such, and the empty value array still gets its record.
    CVarnexCursor c;
    EXPECT_EQ(StoreRecord(c), ByteBuilder().U32(0x06000108).I32(-1).I32(0).RawValueArray({}).bytes);
}

TEST(CursorRecord, RoundTrip) {
    CVarnexCursor c;
    c.Number = 3;
    c.Kind = kCursorKindBox;
    c.Values.Add(1);
    c.Values.Add(2);
    c.Values.Add(3);
    c.Values.Add(4);
    // A wrong version is set on purpose: storing must write the current one and also put it into
    // the object.
    c.Version = 0;
    const auto bytes = StoreRecord(c);
    EXPECT_EQ(bytes, ByteBuilder().U32(0x06000108).I32(3).I32(99).RawValueArray({1, 2, 3, 4}).bytes);
    EXPECT_EQ(c.Version, 0x06000108u);
    CVarnexCursor back;
    EXPECT_EQ(LoadRecord(back, bytes), 0u);
    EXPECT_EQ(back.Number, 3);
    EXPECT_EQ(back.Kind, 99);
    EXPECT_EQ(ValuesOf(back.Values), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(back.LoadError, 0);
}

// The cursor has no conversion for older data: the single value 7 stays alone, without the leading
// slot that an old parameter table gets.
TEST(CursorRecord, OlderVersionReadsTheSameLayout) {
    CVarnexCursor c;
    EXPECT_EQ(LoadRecord(c, ByteBuilder().U32(0x05000000).I32(1).I32(1).RawValueArray({7}).bytes), 0u);
    EXPECT_EQ(c.Version, 0x05000000u);
    EXPECT_EQ(c.Number, 1);
    EXPECT_EQ(ValuesOf(c.Values), std::vector<double>{7});
}

TEST(CursorRecord, NewerVersionIsRefused) {
    ScriptedPrompter prompter;
    CVarnexCursor c;
    const auto rest = ByteBuilder().I32(1).I32(1).RawValueArray({7}).bytes;
    EXPECT_EQ(LoadRecord(c, ByteBuilder().U32(0x06000109).I32(1).I32(1).RawValueArray({7}).bytes), rest.size());
    EXPECT_EQ(c.LoadError, 1);
    // The bytes hold 1 for the number, so -1 shows that the refusal came before any field was
    // assigned.
    EXPECT_EQ(c.Number, -1);
    EXPECT_EQ(prompter.Count(), 1u);
}

TEST(CursorRecord, UnreadableValueRecordFailsTheCursor) {
    // A newer value-array version, and a raw block longer than the data: the
    // archive is out of step after either, so the cursor reports a failed load.
    struct Case {
        const char* what;
        // Bytes of the array record alone; the loop puts a valid cursor header in front of them.
        std::vector<std::uint8_t> values;
    } cases[] = {
        {"newer array version", ByteBuilder().RawValueArray({1, 2}, 0x08010002).bytes},
        {"block past the end", ByteBuilder().U32(0x08010001).I32(1000).I32(1000).I32(0).I32(0).F64(1).bytes},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        CVarnexCursor cursor;
        auto bytes = ByteBuilder().U32(0x06000108).I32(2).I32(kCursorKindOrthogonal1D).bytes;
        bytes.insert(bytes.end(), c.values.begin(), c.values.end());
        EXPECT_NO_THROW(LoadRecord(cursor, bytes)) << c.what;
        EXPECT_EQ(cursor.LoadError, 1) << c.what;
        // The number precedes the array in the record, so it is already assigned when the array
        // fails. A cursor with LoadError set can therefore be partly filled.
        EXPECT_EQ(cursor.Number, 2) << c.what;
        EXPECT_EQ(prompter.Count(), 1u) << c.what;
    }
}

// Archives in the MFC style identify an object by its class name and schema number, so changing
// either would make stored documents unreadable.
TEST(CursorRecord, ClassesKeepTheirNamesAndSchemas) {
    EXPECT_STREQ(VARNEX_RUNTIME_CLASS(CVarnexCursor)->m_lpszClassName, "CVarnexCursor");
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CVarnexCursor)->m_wSchema, 0u);
    EXPECT_STREQ(VARNEX_RUNTIME_CLASS(CParameter)->m_lpszClassName, "CParameter");
    EXPECT_EQ(VARNEX_RUNTIME_CLASS(CParameter)->m_wSchema, 1u);
}

struct KindCase {
    std::int32_t kind;
    bool box, rphi, orthogonal, secondCorner, paintedAsBox;
};

class CursorKinds : public ::testing::TestWithParam<KindCase> {};

// The codes share bits: 1, 3 = 2 + 1, 27 = 16 + 8 + 2 + 1 and 99 = 64 + 32 + 2 + 1. A test of the
// low bits alone would take the last two for orthogonal kinds, which the table rules out.
TEST_P(CursorKinds, BitTestsAgreeWithTheCodes) {
    const auto& p = GetParam();
    EXPECT_EQ(IsBoxCursorKind(p.kind), p.box) << p.kind;
    EXPECT_EQ(IsRPhiCursorKind(p.kind), p.rphi) << p.kind;
    EXPECT_EQ(IsOrthogonalCursorKind(p.kind), p.orthogonal) << p.kind;
    EXPECT_EQ(CursorHasSecondCorner(p.kind), p.secondCorner) << p.kind;
    // Every bit of the mask has to be present; a non-zero result is not enough.
    EXPECT_EQ((p.kind & kCursorBoxPaintMask) == kCursorBoxPaintMask, p.paintedAsBox) << p.kind;
}

// The last row is kind 0, which a fresh cursor holds: no test may accept it.
INSTANTIATE_TEST_SUITE_P(Table, CursorKinds,
                         ::testing::Values(KindCase{kCursorKindOrthogonal1D, false, false, true, false, false},
                                           KindCase{kCursorKindOrthogonal2D, false, false, true, false, false},
                                           KindCase{kCursorKindRPhi, false, true, false, false, false},
                                           KindCase{kCursorKindBox, true, false, false, true, true},
                                           KindCase{0, false, false, false, false, false}));

// The table above uses the constants themselves and could still pass after a renumbering. The
// literals pin the values, because the kind is stored in the archive as a plain number.
TEST(CursorKinds, Codes) {
    EXPECT_EQ(kCursorKindOrthogonal1D, 1);
    EXPECT_EQ(kCursorKindOrthogonal2D, 3);
    EXPECT_EQ(kCursorKindRPhi, 27);
    EXPECT_EQ(kCursorKindBox, 99);
}

}  // namespace
