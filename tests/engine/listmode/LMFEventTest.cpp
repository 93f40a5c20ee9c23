// Raw values of every standard data format, written byte by byte, convert to
// the expected doubles; the encoder gives the same bytes back; the
// time-stamp slots follow the format table.
#include "engine/listmode/LMFEvent.h"
#include "support/LMFFixtureWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// One format with its stored bytes and the doubles they stand for. Both directions use the same
// table, so a case has to be valid for decoding and for encoding back.
struct DecodeCase {
    const char* name;
    std::int32_t format;
    std::vector<std::uint8_t> raw;
    std::vector<double> expected;
};

// Starts a new, empty byte chain for each table entry, which keeps the rows below short.
LMFBytes B() { return LMFBytes(); }

// The values sit at the ends of each range, where a wrong sign or width shows. Bytes are stored
// lowest first and the 24-bit format is unsigned: 1, 2, 3 gives 1 + 2 * 256 + 3 * 65536 = 197121,
// and three 0xFF bytes give 16777215, not -1.
std::vector<DecodeCase> DecodeCases() {
    return {
        {"uint8", LM_UINT8, B().U8(0).U8(1).U8(255).bytes, {0, 1, 255}},
        {"uint16", LM_UINT16, B().U16(0).U16(1234).U16(65535).bytes, {0, 1234, 65535}},
        {"uint32", LM_UINT32, B().U32(0).U32(4294967295u).bytes, {0, 4294967295.0}},
        {"float", LM_FLOAT, B().F32(1.5f).F32(-1048576.5f).F32(0.1f).bytes, {1.5, -1048576.5, static_cast<double>(0.1f)}},
        {"double", LM_DOUBLE, B().F64(3.141592653589793).F64(-1e300).F64(5e-324).bytes,
         {3.141592653589793, -1e300, 5e-324}},
        {"int24", LM_INT24, B().U8(1).U8(2).U8(3).U8(0xFF).U8(0xFF).U8(0xFF).U8(0).U8(0).U8(0).bytes,
         {197121, 16777215, 0}},
        {"uint64", LM_UINT64, B().U64(0xFFFFFFFFFFFFFFFFull).U64(1ull << 53).bytes,
         {1.8446744073709552e19, 9007199254740992.0}},
        {"int8", LM_INT8, B().U8(0x80).U8(0x7F).U8(0xFF).bytes, {-128, 127, -1}},
        {"int16", LM_INT16, B().U16(0x8000).U16(0x7FFF).U16(0xFFFF).bytes, {-32768, 32767, -1}},
        {"int32", LM_INT32, B().U32(0x80000000u).U32(0x7FFFFFFFu).U32(0xFFFFFFFFu).bytes,
         {-2147483648.0, 2147483647.0, -1}},
        {"int64", LM_INT64, B().U64(0x8000000000000000ull).U64(0xFFFFFFFFFFFFFFFFull).U64(1ull << 62).bytes,
         {-9223372036854775808.0, -1, 4611686018427387904.0}},
    };
}

TEST(LMFEventTest, EveryFormatDecodesItsRawValuesExactly) {
    for (const auto& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        // Has to stop the test on failure, because the decoder is given only a count of values and
        // would read past the end of a row that is too short.
        ASSERT_EQ(c.raw.size(), c.expected.size() * LMFValueWidth(c.format));
        // No case expects -42, so a value the decoder did not write is noticed.
        std::vector<double> out(c.expected.size(), -42);
        DecodeLMFValues(c.format, c.raw.data(), c.expected.size(), out.data());
        // Compared without a tolerance: each stored value must become exactly the expected double,
        // down to 5e-324, the smallest one above zero.
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << "value " << i;
    }
}

TEST(LMFEventTest, EncodingTheDecodedValuesGivesTheSameBytes) {
    for (const auto& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        // The filling differs from zero so that a byte left unwritten does not pass for a stored
        // 0.
        std::vector<std::uint8_t> raw(c.raw.size(), 0xAA);
        EncodeLMFValues(c.format, c.expected.data(), c.expected.size(), raw.data());
        // 2^64 - 1 is no double: its nearest double (2^64) saturates back to it.
        EXPECT_EQ(raw, c.raw);
    }
}

// The single leading byte puts the 32-bit value at offset 1 and the double at 1 + 4 = 5. Records
// with odd lengths lead to such positions, so values cannot be read through a pointer of their own
// type.
TEST(LMFEventTest, DecodingReadsUnalignedValues) {
    LMFBytes b;
    b.U8(0).U32(0xDEADBEEF).F64(-0.5);
    double v[1];
    DecodeLMFValues(LM_UINT32, b.bytes.data() + 1, 1, v);
    EXPECT_EQ(v[0], 3735928559.0);
    DecodeLMFValues(LM_DOUBLE, b.bytes.data() + 5, 1, v);
    EXPECT_EQ(v[0], -0.5);
}

// Values beyond a range end at its nearest limit, NaN becomes 0, and fractions are cut toward
// zero, so -2.9 gives -2. Each value is encoded and decoded again, which checks the stored result
// as a number. For the 64-bit limit the expected literal is itself rounded to 2^63, as is the
// decoded value.
TEST(LMFEventTest, EncodingSaturatesOutOfRangeValues) {
    struct Case {
        std::int32_t format;
        double value;
        double expected;
    } cases[] = {
        {LM_UINT8, 300, 255},       {LM_UINT8, -5, 0},          {LM_INT8, -1000, -128},
        {LM_INT16, 1e9, 32767},     {LM_UINT16, std::nan(""), 0}, {LM_INT24, 2e7, 16777215},
        {LM_INT24, -3, 0},          {LM_INT32, -1e12, -2147483648.0}, {LM_UINT32, 1e12, 4294967295.0},
        {LM_INT64, 1e30, 9223372036854775807.0}, {LM_UINT64, -1, 0}, {LM_INT16, -2.9, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(LMFFormatName(c.format)) + " " + std::to_string(c.value));
        // Eight bytes hold the widest format; narrower ones use only the front.
        std::uint8_t raw[8] = {};
        EncodeLMFValues(c.format, &c.value, 1, raw);
        double back = 0;
        DecodeLMFValues(c.format, raw, 1, &back);
        EXPECT_EQ(back, c.expected);
    }
}

// Slots are how many of an event's values the stamp accounts for. With 16-bit values a 32-bit
// stamp takes 2 and a 64-bit one 4. The 24-bit format uses the same 2 and 4 although its values
// are wider, so slots cannot be worked out from the width.
TEST(LMFEventTest, TimeStampSlotsFollowTheFormatTable) {
    struct Case {
        std::int32_t format;
        std::uint64_t slots32, slots64;
        std::size_t width;
    } cases[] = {
        {LM_UINT8, 0, 0, 1}, {LM_UINT16, 2, 4, 2}, {LM_UINT32, 1, 2, 4}, {LM_FLOAT, 0, 0, 4},
        {LM_DOUBLE, 0, 0, 8}, {LM_INT24, 2, 4, 3}, {LM_UINT64, 0, 0, 8}, {LM_INT8, 0, 0, 1},
        {LM_INT16, 2, 4, 2}, {LM_INT32, 1, 2, 4}, {LM_INT64, 0, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(LMFFormatName(c.format));
        EXPECT_EQ(LMFTimeStampSlots(c.format, LMF_TIME_NONE), 0u);
        EXPECT_EQ(LMFTimeStampSlots(c.format, LMF_TIME_32), c.slots32);
        EXPECT_EQ(LMFTimeStampSlots(c.format, LMF_TIME_64), c.slots64);
        EXPECT_EQ(LMFValueWidth(c.format), c.width);
    }
    // Codes without a fixed value size give width 0, so a caller must check for that before
    // dividing by it.
    EXPECT_EQ(LMFValueWidth(LM_USERDEF), 0u);
    EXPECT_EQ(LMFValueWidth(0), 0u);
    EXPECT_EQ(LMFValueWidth(12), 0u);
    EXPECT_EQ(LMFTimeStampSlots(LM_USERDEF, LMF_TIME_64), 0u);
}

// A 32-bit stamp keeps only the low half of the 64-bit value. The 8-bit format gets its full 8
// stamp bytes although its slot count is 0, so the slot table does not decide what is written.
TEST(LMFEventTest, AppendedRecordIsTheStampThenTheValues) {
    std::vector<std::uint8_t> out;
    const double values[] = {1, 2};
    AppendLMFEvent(out, LM_UINT16, LMF_TIME_32, 0x1122334455667788ull, values, 2);
    EXPECT_EQ(out, (LMFBytes().U32(0x55667788).U16(1).U16(2).bytes));
    // The function adds behind what is already there, so the first record has to go before the
    // second is compared.
    out.clear();
    AppendLMFEvent(out, LM_INT8, LMF_TIME_64, 0x1122334455667788ull, values, 2);
    EXPECT_EQ(out, (LMFBytes().U64(0x1122334455667788ull).U8(1).U8(2).bytes));
}

}  // namespace
