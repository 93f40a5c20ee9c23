/*
 * Checks sums of counts over a channel range and over a rectangle, with the upper limit counted or
 * left out. The spectra are filled so that each expected sum shows which channels went into it.
 */
#include "engine/kernels/SpectrumSums.h"

#include "support/PaintingFixtures.h"

#include <gtest/gtest.h>

namespace {

// Channels 0..9 hold 1, 2, 4, ... 512, so every sum names its channels.
TEST(SpectrumSums, OneDimensionalRanges) {
    std::vector<double> counts;
    for (int i = 0; i < 10; ++i) counts.push_back(1 << i);
    auto s = MakeSpectrum1D(0, 9, 1, counts);
    struct Row {
        bool inclusive;
        double from, to, sum;
    };
    // Limits go to the nearest channel, so 2.4..3.6 covers channels 2 to 4, and limits outside the
    // spectrum go to its end channel: -50..-20 gives channel 0, hence 1.
    const Row rows[] = {
        {true, 0, 9, 1023},  {false, 0, 9, 511},    {true, 2, 2, 4},      {false, 2, 2, 0},
        {true, -50, -20, 1}, {true, 20, 50, 512},   {true, 2.4, 3.6, 4 + 8 + 16},
        {true, -1e300, 1e300, 1023},                {true, 5, 3, 0},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(SumCounts1D(*s, r.inclusive, r.from, r.to), r.sum) << r.from << ".." << r.to;
}

TEST(SpectrumSums, TwoDimensionalRectangles) {
    auto s = MakeSpectrum2D(0, 3, 1, 0, 2, 1, [](int x, int y) { return 1.0 + x + 10.0 * y; });
    EXPECT_DOUBLE_EQ(SumCounts2D(*s, true, 0, 3, 0, 2), 12 * 1.0 + 3 * 6 + 4 * 30);
    EXPECT_DOUBLE_EQ(SumCounts2D(*s, true, 1, 1, 2, 2), 22);
    EXPECT_DOUBLE_EQ(SumCounts2D(*s, false, 1, 1, 2, 2), 0);
    // Without the upper limits only x 0 and 1 of row 0 remain.
    EXPECT_DOUBLE_EQ(SumCounts2D(*s, false, 0, 2, 0, 1), 1 + 2);
    // The other kinds sum to nothing.
    EXPECT_DOUBLE_EQ(SumCounts1D(*s, true, 0, 3), 0);
    EXPECT_DOUBLE_EQ(SumCounts2D(*MakeSpectrum1D(0, 3, 1, {1, 1, 1, 1}), true, 0, 3, 0, 3), 0);
}

}  // namespace
