/*
 * Pins the text a plot axis shows for a number. A number's size, sign ignored, picks a style, the
 * style fixes how many decimals survive and whether an exponent appears, and a value that is not
 * finite gives one blank. Tick numbers add the step as a second input, so that rounding residue
 * near zero reads as 0.
 */
#include "engine/painting/AxisNumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(AxisNumberText, FormatsByMagnitude) {
    struct Row {
        double value;
        const char* text;
    };
    // Trailing zeros go, and so does a zero exponent: 7.25 stays plain while 0.5 becomes 5e-1.
    // From 250 on two decimals remain, from 250000 on a mantissa with three.
    const Row rows[] = {
        {0.0, "0"},
        {5.0, "5"},
        {7.25, "7.25"},
        {2.5, "2.5"},
        {0.5, "5e-1"},
        {0.001, "1e-3"},
        {-0.001, "-1e-3"},
        {9.99, "9.99"},
        {10.0, "10"},
        {12.5, "12.5"},
        {100.0, "100"},
        {123.45678, "123.4568"},
        {249.99, "249.99"},
        {250.0, "250"},
        {1234.5678, "1234.57"},
        {-1234.5678, "-1234.57"},
        {249999.0, "249999"},
        {250000.0, "2.5e+5"},
        {1234567.0, "1.235e+6"},
        {1e100, "1e+100"},
        {1.5e-120, "1.5e-120"},
    };
    for (const Row& r : rows) EXPECT_EQ(FormatAxisNumber(r.value), r.text) << r.value;
}

TEST(AxisNumberText, NoNumberGivesOneBlank) {
    EXPECT_EQ(FormatAxisNumber(std::numeric_limits<double>::quiet_NaN()), " ");
    EXPECT_EQ(FormatAxisNumber(HUGE_VAL), " ");
    EXPECT_EQ(FormatAxisNumber(-HUGE_VAL), " ");
}

// The style procedure gives exactly these ranges; the edges are where a
// power of ten computed another way would tip the other side.
TEST(AxisNumberText, StyleRangesAndTheirEdges) {
    struct Row {
        double value;
        int style;
    };
    const Row rows[] = {
        {0.0, 0},       {1e-300, 2},   {0.01, 2},        {1.0, 2},        {9.999999, 2},
        {10.0, 1},      {99.99, 1},    {100.0, 1},       {249.999, 1},    {250.0, 0},
        {1000.0, 0},    {10000.0, 0},  {249999.99, 0},   {250000.0, 2},   {1e6, 2},
        {-5.0, 2},      {-100.0, 1},   {-250.0, 0},      {-250000.0, 2},
    };
    for (const Row& r : rows) EXPECT_EQ(SelectAxisNumberStyle(r.value), r.style) << r.value;
}

TEST(AxisNumberText, TickNumberNearZeroIsZero) {
    EXPECT_EQ(FormatTickNumber(0.0000001, 1.0), "0");
    // The limit is a hundredth of the step, taken without sign: 0.0099 is below 0.01 and vanishes,
    // 0.01 itself is kept.
    EXPECT_EQ(FormatTickNumber(-0.0099, 1.0), "0");
    EXPECT_EQ(FormatTickNumber(0.01, 1.0), "1e-2");
    EXPECT_EQ(FormatTickNumber(20.0, 10.0), "20");
    // A sum of steps that misses 0 by rounding still reads 0.
    EXPECT_EQ(FormatTickNumber(0.1 + 0.2 - 0.3, 0.1), "0");
}

}  // namespace
