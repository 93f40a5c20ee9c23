// The delimited number lines: formatting with either decimal symbol, line
// splitting over every line end, delimiter counting, and reading fields with
// delimiters that hold format characters, white space or several characters.
#include "engine/exchange/DelimitedText.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using F = DelimitedField;

// The number and line layer of the text exchange is pinned down here through four free functions:
// one writes a number, one splits a text into lines, one counts delimiters and one reads typed
// fields from a line. Most tests walk a table of inputs with expected results and share no state.
// The reader returns whether the requested fields matched and puts the numbers, integers included,
// into an array of doubles owned by the caller. The last test joins both directions by feeding
// written numbers straight back to the reader.
TEST(DelimitedText, NumbersAreScientificWithThreeExponentDigitsAndTheChosenSymbol) {
    struct Case {
        double value;
        bool point;
        const char* text;
    } cases[] = {
        {1.5, true, "1.500000e+000"},     {1.5, false, "1,500000e+000"},   {-0.25, true, "-2.500000e-001"},
        {0.0, false, "0,000000e+000"},    {123456.0, true, "1.234560e+005"}, {1e-300, true, "1.000000e-300"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatExchangeNumber(c.value, c.point), c.text) << c.value;
}

// A line end closes a line and does not open another, so "a\nb\n" gives two lines, "\r\n" gives
// one empty line and an empty text gives none. CR LF has to be taken as a pair, or "a\r\nb" would
// gain an empty line in between.
TEST(DelimitedText, LinesEndAtCrLfCrOrLf) {
    using Lines = std::vector<std::string_view>;
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two ends
        {"", {}},
        {"\r\n", {""}},
        {"only", {"only"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text;
}

// The search goes on behind the match it has just found: in "a:::b" the match takes the first two
// colons and the one left is too short for a second. An empty delimiter counts as 0 although it
// would match at any position.
TEST(DelimitedText, DelimitersAreCountedWithoutOverlap) {
    EXPECT_EQ(CountDelimiters("1;2;3", ";"), 2u);
    EXPECT_EQ(CountDelimiters("a::::b", "::"), 2u);
    EXPECT_EQ(CountDelimiters("a:::b", "::"), 1u);
    EXPECT_EQ(CountDelimiters("", ","), 0u);
    EXPECT_EQ(CountDelimiters("1,2", ""), 0u);
}

// White space before a number, a sign, either case of the exponent letter and text behind the last
// field are all accepted, as "  -3e2;+4E-1 trailing" shows. A field without digits or a delimiter
// found only in part makes the line fail.
TEST(DelimitedText, FieldsAreReadWhateverTheDelimiterHolds) {
    struct Case {
        const char* line;
        const char* delimiter;
        bool point;
        bool ok;
        double x, y;
    } cases[] = {
        {"1.5,2.5", ",", true, true, 1.5, 2.5},
        {"1,5;2,5", ";", false, true, 1.5, 2.5},
        // Format characters in the delimiter are plain text.
        {"1%2", "%", true, true, 1.0, 2.0},
        {"1%s%n2", "%s%n", true, true, 1.0, 2.0},
        {"1%d2", "%s", true, false, 1.0, 0.0},
        // A white-space delimiter matches any run of white space, also none.
        {"1\t2", "\t", true, true, 1.0, 2.0},
        {"1    2", "\t", true, true, 1.0, 2.0},
        {"1 ; 2", " ; ", true, true, 1.0, 2.0},
        {"1;2", " ; ", true, true, 1.0, 2.0},
        // With the comma as both delimiter and decimal symbol each number
        // takes the comma that follows its digits.
        {"1,000000e+000,5,000000e+000", ",", false, true, 1.0, 5.0},
        // The other decimal symbol ends a number: the line does not match.
        {"1,5;2,5", ";", true, false, 1.0, 0.0},
        {"  -3e2;+4E-1 trailing", ";", true, true, -300.0, 0.4},
        {"x;y", ";", true, false, 0.0, 0.0},
        {"7;", ";", true, false, 7.0, 0.0},
        {"", ";", true, false, 0.0, 0.0},
        {"1::2", "::", true, true, 1.0, 2.0},
        {"1:2", "::", true, false, 1.0, 0.0},
    };
    constexpr std::array<F, 2> fields{F::Real, F::Real};
    for (const Case& c : cases) {
        std::array<double, 2> v{};
        const bool ok = ReadDelimitedFields(c.line, DelimitedFormat{c.delimiter, c.point}, fields, v);
        EXPECT_EQ(ok, c.ok) << c.line << " with " << c.delimiter;
        // After a failed read the array is not compared, so x and y in the rows with ok false are
        // not checked.
        if (ok) {
            EXPECT_DOUBLE_EQ(v[0], c.x) << c.line;
            EXPECT_DOUBLE_EQ(v[1], c.y) << c.line;
        }
    }
}

// An integer field takes 3 from "3.5;1.5" and then needs the semicolon but meets the point, so the
// line fails instead of being rounded. A number beyond the 32-bit range is no failure: it is read
// as the nearest limit, which a double holds exactly.
TEST(DelimitedText, IntegerFieldsStopAtTheDecimalSymbolAndClamp) {
    constexpr std::array<F, 2> fields{F::Integer, F::Real};
    std::array<double, 2> v{};
    EXPECT_TRUE(ReadDelimitedFields("3;1.5", DelimitedFormat{";", true}, fields, v));
    EXPECT_EQ(v[0], 3.0);
    EXPECT_FALSE(ReadDelimitedFields("3.5;1.5", DelimitedFormat{";", true}, fields, v));
    EXPECT_TRUE(ReadDelimitedFields("99999999999;1", DelimitedFormat{";", true}, fields, v));
    EXPECT_EQ(v[0], 2147483647.0);
    EXPECT_TRUE(ReadDelimitedFields("-99999999999;1", DelimitedFormat{";", true}, fields, v));
    EXPECT_EQ(v[0], -2147483648.0);
}

TEST(DelimitedText, WrittenNumbersReadBackExactlyToSixDigits) {
    for (bool point : {true, false}) {
        for (double value : {0.0, 1.0, -2.5, 1234567.0, 6.02214076e23, 1.0e-9, HUGE_VAL}) {
            const std::string text = FormatExchangeNumber(value, point) + "|" + FormatExchangeNumber(-value, point);
            std::array<double, 2> v{};
            constexpr std::array<F, 2> fields{F::Real, F::Real};
            ASSERT_TRUE(ReadDelimitedFields(text, DelimitedFormat{"|", point}, fields, v)) << text;
            // Six decimals round by at most half a unit in the last place, a relative error of up
            // to 5e-7, so 1e-6 leaves room: 6.02214076e23 is written as 6.022141e+023, off by
            // 2.4e16 where 6e17 is allowed. For 0 the tolerance is 0 and the value must return
            // exactly. Infinity needs the equality check below, because the difference of two
            // infinities is NaN and fails any tolerance.
            const double tolerance = std::isinf(value) ? 0.0 : std::fabs(value) * 1e-6;
            if (std::isinf(value)) {
                EXPECT_EQ(v[0], value);
            } else {
                EXPECT_NEAR(v[0], value, tolerance) << text;
                EXPECT_NEAR(v[1], -value, tolerance) << text;
            }
        }
    }
}

}  // namespace
