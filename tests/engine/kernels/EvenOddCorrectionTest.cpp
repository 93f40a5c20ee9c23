// The even/odd channel correction: given and estimated factors on one- and
// two-dimensional spectra, the parity decision, and the spectra whose parity
// or total cannot be computed.
#include "engine/kernels/EvenOddCorrection.h"

#include "engine/kernels/SpectrumArithmetic.h"
#include "platform/Prompt.h"
#include "support/KernelSpectra.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

double Total(const CVarnexDocSpectrum& s) {
    const auto c = CountsOf(s);
    return std::accumulate(c.begin(), c.end(), 0.0);
}

TEST(EvenOddCorrection1D, GivenAndEstimatedFactors) {
    struct Case {
        const char* label;
        std::vector<double> counts;
        double factor;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // 10 / 5 = 2.0 fails the strict upper bound: no pair, no change.
        {"estimated, no pair", {10, 5, 10, 5, 10, 5, 10, 5}, 0, {10, 5, 10, 5, 10, 5, 10, 5}},
        // Factor 1.8: the odd channels become 9, then all are scaled by 56 / 72.
        {"estimated 1.8", {9, 5, 9, 5, 9, 5, 9, 5}, 0, {7, 7, 7, 7, 7, 7, 7, 7}},
        // Given 2: odd channels 10, total 38 scaled back to 28.
        {"given 2", {9, 5, 9, 5}, 2, {9 * 28.0 / 38, 10 * 28.0 / 38, 9 * 28.0 / 38, 10 * 28.0 / 38}},
        // Three even channels above the minimum, none followed by a smaller
        // one: the odd channels are the big ones, and the even ones are
        // multiplied.
        {"odd big, given 2", {6, 9, 6, 9, 6, 9, 5, 9}, 2,
         {12 * 59.0 / 82, 9 * 59.0 / 82, 12 * 59.0 / 82, 9 * 59.0 / 82, 12 * 59.0 / 82, 9 * 59.0 / 82,
          10 * 59.0 / 82, 9 * 59.0 / 82}},
        {"all zero, given 2", {0, 0, 0, 0}, 2, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto s = Spectrum1D(0, static_cast<double>(c.counts.size() - 1), 1, c.counts);
        Gp1Correct(*s, c.factor, 0);
        const auto after = CountsOf(*s);
        ASSERT_EQ(after.size(), c.expected.size()) << c.label;
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], c.expected[i], 1e-9) << c.label << " " << i;
    }
}

TEST(EvenOddCorrection1D, TotalIsKept) {
    auto s = Spectrum1D(0, 9, 1, {12, 8, 13, 8, 12, 9, 13, 8, 12, 9});
    const double before = Total(*s);
    Gp1Correct(*s, 0, 0);
    EXPECT_NEAR(Total(*s), before, 1e-9);
    const auto after = CountsOf(*s);
    EXPECT_LT(after[0] / after[1], 1.2) << "the odd channels were raised towards the even ones";
}

// Columns alternate: the x parity comes from the projection onto x.
TEST(EvenOddCorrection2D, ParityFromTheProjection) {
    // 4 x 3 (x 0..3, y 0..2): odd columns hold 6, even ones 3.
    const std::vector<double> oddColumnsBig = {3, 6, 3, 6,  //
                                               3, 6, 3, 6,  //
                                               3, 6, 3, 6};
    double ratio = 0;
    auto s = Spectrum2D(0, 3, 1, 0, 2, 1, oddColumnsBig);
    EXPECT_EQ(MakeProjectionSpectrum(1116, *s, ratio), PARITY_ODD_BIG);
    EXPECT_DOUBLE_EQ(ratio, 2.0);
    // Every row holds the same: the y sums of rows 0 and 1 are equal.
    EXPECT_EQ(MakeProjectionSpectrum(1117, *s, ratio), PARITY_EVEN_BIG);
    EXPECT_DOUBLE_EQ(ratio, 1.0);

    // x pass from x-minimum (the even columns, the small ones), factor 2,
    // while x < XMax - XBin: only column 0 (column 2 = XMax - XBin is not
    // reached), rows y < YMax only. The y pass (factor 1) changes nothing.
    const double before = Total(*s);
    Gp1Correct(*s, 0, 0);
    EXPECT_NEAR(Total(*s), before, 1e-9);
    const double k = before / (before + 3 + 3);  // two bins of 3 became 6
    const std::vector<double> expected = {6 * k, 6 * k, 3 * k, 6 * k,  //
                                          6 * k, 6 * k, 3 * k, 6 * k,  //
                                          3 * k, 6 * k, 3 * k, 6 * k};
    const auto after = CountsOf(*s);
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], expected[i], 1e-9) << i;
}

TEST(EvenOddCorrection2D, GivenFactorStartsAtTheMinimumWhateverTheData) {
    // Even columns big; a given x factor still multiplies the even columns.
    auto s = Spectrum2D(0, 5, 1, 0, 1, 1, {6, 3, 6, 3, 6, 3,  //
                                           6, 3, 6, 3, 6, 3});
    Gp1Correct(*s, 2, 1);
    // x < 5 - 1: columns 0 and 2 of row 0 (row 1 is y = YMax); the y pass
    // (y < 0) is empty. Then the total 54 is restored.
    const double k = 54.0 / (54.0 + 12.0);
    const std::vector<double> expected = {12 * k, 3 * k, 12 * k, 3 * k, 6 * k, 3 * k,  //
                                          6 * k,  3 * k, 6 * k,  3 * k, 6 * k, 3 * k};
    const auto after = CountsOf(*s);
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], expected[i], 1e-9) << i;
}

TEST(EvenOddCorrection2D, AxesWithoutAParityAreSkipped) {
    // The odd columns are empty: the smaller parity sum is 0, so there is no
    // ratio; the x pass is skipped instead of multiplying by infinity.
    const std::vector<double> counts = {4, 0, 4, 0,  //
                                        4, 0, 4, 0,  //
                                        4, 0, 4, 0};
    auto s = Spectrum2D(0, 3, 1, 0, 2, 1, counts);
    double ratio = -1;
    EXPECT_EQ(MakeProjectionSpectrum(1116, *s, ratio), PARITY_UNKNOWN);
    EXPECT_EQ(ratio, -1) << "not written";
    Gp1Correct(*s, 0, 0);
    const auto after = CountsOf(*s);
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], counts[i], 1e-9) << i;

    // An empty spectrum: no parity on either axis, nothing becomes NaN.
    auto empty = Spectrum2D(0, 3, 1, 0, 3, 1);
    Gp1Correct(*empty, 0, 0);
    for (double v : CountsOf(*empty)) EXPECT_EQ(v, 0.0);
    // A given factor on an empty spectrum: the total 0 is not scaled back.
    Gp1Correct(*empty, 2, 2);
    for (double v : CountsOf(*empty)) EXPECT_EQ(v, 0.0);
}

TEST(EvenOddCorrection2D, BrokenAxesGiveNoParityAndNoMessage) {
    ScriptedPrompter prompts;
    auto s = Spectrum2D(0, 3, 1, 0, 3, 1, std::vector<double>(16, 2.0));
    s->YBin = 0;
    double ratio = -1;
    EXPECT_EQ(MakeProjectionSpectrum(1117, *s, ratio), PARITY_UNKNOWN);
    s->XMax = s->XMin;
    EXPECT_EQ(MakeProjectionSpectrum(1116, *s, ratio), PARITY_UNKNOWN);
    Gp1Correct(*s, 0, 0);
    EXPECT_EQ(ratio, -1);
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST(EvenOddCorrection2D, CountsShorterThanTheBinning) {
    // A record whose counts do not hold every bin is read only where it has
    // counts.
    auto s = Spectrum2D(0, 3, 1, 0, 3, 1, std::vector<double>(16, 2.0));
    s->Counts.SetSize(6);
    Gp1Correct(*s, 0, 0);
    Gp1Correct(*s, 1.5, 1.5);
    EXPECT_EQ(s->Counts.GetSize(), 6);
    double ratio = 0;
    MakeProjectionSpectrum(1117, *s, ratio);
}

}  // namespace
