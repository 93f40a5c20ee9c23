// The arithmetic kernels on small spectra of known binning: walks by world
// value across equal and unequal binnings, windows, rotation, the power of x,
// the stored fit, the running sum and difference, and walks that
// must end on spectra whose binning is broken.
#include "engine/kernels/SpectrumArithmetic.h"

#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Prompt.h"
#include "support/KernelSpectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Equal doubles, NaN equal to NaN.
void ExpectCounts(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& label) {
    // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop below from
    // indexing past the shorter vector.
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // NaN is unequal even to itself, so EXPECT_DOUBLE_EQ would fail on two NaNs; the expected
        // value decides which check applies.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << label << " bin " << i;
        else
            EXPECT_DOUBLE_EQ(actual[i], expected[i]) << label << " bin " << i;
    }
}

TEST(SingleSpectrumKernels, ConstantsScalingAndCutOff) {
    struct Case {
        const char* label;
        std::function<void(CVarnexDocSpectrum&)> kernel;
        std::vector<double> before, after;
    };
    // The cut-off row keeps its NaN because NaN does not compare as less than 0; only -0.5 is
    // replaced.
    const Case cases[] = {
        {"add 2", [](auto& s) { AddConstantToSpectrum(s, 2); }, {1, 2, 3, 4}, {3, 4, 5, 6}},
        {"subtract 1.5", [](auto& s) { AddConstantToSpectrum(s, -1.5); }, {1, 2, 3, 4}, {-0.5, 0.5, 1.5, 2.5}},
        {"scale 0.5", [](auto& s) { ScaleSpectrum(s, 0.5); }, {1, 2, -3, 4}, {0.5, 1, -1.5, 2}},
        {"cut off", [](auto& s) { CutOffNegativeValues(s); }, {-0.5, 0, kNaN, 2}, {0, 0, kNaN, 2}},
    };
    for (const Case& c : cases) {
        // The limits are the centres of the first and last channel, so 0 to 3 at width 1 gives
        // four channels, one for each value in the table.
        auto s = Spectrum1D(0, 3, 1, c.before);
        c.kernel(*s);
        ExpectCounts(CountsOf(*s), c.after, std::string(c.label) + " 1D");

        // The same values as a 2 x 2 matrix.
        auto m = Spectrum2D(0, 1, 1, 0, 1, 1, c.before);
        c.kernel(*m);
        ExpectCounts(CountsOf(*m), c.after, std::string(c.label) + " 2D");

        // A page of pictures is left as it is.
        auto page = Spectrum1D(0, 3, 1, c.before);
        page->Type = SPECTRUM_MULTIVIEW;
        c.kernel(*page);
        ExpectCounts(CountsOf(*page), c.before, std::string(c.label) + " page");
    }
}

// Two-operand kernels: target op operand, both one-dimensional.
struct Binning {
    // min and max are bin centres, so the number of counts is (max - min) / bin + 1: 0 to 4 at
    // width 2 needs three counts, at width 1 five.
    double min, max, bin;
    std::vector<double> counts;
};

TEST(TwoSpectrumKernels, MatchBinsByWorldValue) {
    using Kernel = void (*)(CVarnexDocSpectrum&, const CVarnexDocSpectrum&);
    struct Case {
        const char* label;
        Kernel kernel;
        Binning target, operand;
        std::vector<double> expected;
    };
    // Operand bins are summed into the target bin that covers their centre, and a centre on an
    // edge goes to the upper bin. For the divide case at widths 1 and 2 the operand 1, 1, 1, 1, 3
    // becomes 1, 2, 4, so 10 turns into 10, 5 and 2.5. A target bin the operand does not reach
    // keeps its count in add, subtract, multiply and divide, but becomes 0 in a copy.
    const Case cases[] = {
        {"add, equal binning", &AddSpectrum, {0, 3, 1, {1, 1, 1, 1}}, {0, 3, 1, {1, 2, 3, 4}}, {2, 3, 4, 5}},
        // Operand centres 0..4: 1 and 2 land in the bin of 2, 3 and 4 in the bin of 4.
        {"add, width 1 into width 2", &AddSpectrum, {0, 4, 2, {0, 0, 0}}, {0, 4, 1, {1, 2, 3, 4, 5}}, {1, 5, 9}},
        {"add, operand bins outside dropped", &AddSpectrum, {0, 2, 1, {0, 0, 0}}, {0, 5, 1, {1, 2, 3, 4, 5, 6}},
         {1, 2, 3}},
        {"add, unreached bins kept", &AddSpectrum, {0, 5, 1, {10, 10, 10, 10, 10, 10}}, {2, 3, 1, {1, 1}},
         {10, 10, 11, 11, 10, 10}},
        {"subtract, width 1 from width 2", &SubtractSpectrum, {0, 4, 2, {10, 10, 10}}, {0, 4, 1, {1, 2, 3, 4, 5}},
         {9, 5, 1}},
        {"multiply, equal binning", &MultiplySpectrum, {0, 3, 1, {1, 2, 3, 4}}, {0, 3, 1, {2, 2, 0, -1}},
         {2, 4, 0, -4}},
        // Each target bin is multiplied once, by the sum of what lands in it.
        {"multiply, width 1 into width 2", &MultiplySpectrum, {0, 4, 2, {2, 2, 2}}, {0, 4, 1, {1, 2, 3, 4, 5}},
         {2, 10, 18}},
        {"multiply, unreached bins kept", &MultiplySpectrum, {0, 5, 1, {2, 2, 2, 2, 2, 2}}, {2, 3, 1, {3, 3}},
         {2, 2, 6, 6, 2, 2}},
        {"multiply, operand wider than target", &MultiplySpectrum, {1, 2, 1, {5, 5}}, {0, 3, 1, {1, 2, 3, 4}},
         {10, 15}},
        {"divide, zero operand gives 0, unreadable keeps", &DivideSpectrum, {0, 3, 1, {8, 8, 8, 8}},
         {0, 2, 1, {2, 0, 4}}, {4, 0, 2, 8}},
        {"divide, width 1 into width 2", &DivideSpectrum, {0, 4, 2, {10, 10, 10}}, {0, 4, 1, {1, 1, 1, 1, 3}},
         {10, 5, 2.5}},
        {"copy into a narrower spectrum", &CopySpectrumValues, {1, 2, 1, {9, 9}}, {0, 3, 1, {1, 2, 3, 4}}, {2, 3}},
        {"copy into a wider spectrum zeroes the rest", &CopySpectrumValues, {0, 5, 1, {9, 9, 9, 9, 9, 9}},
         {1, 2, 1, {5, 6}}, {0, 5, 6, 0, 0, 0}},
        {"copy, width 1 into width 2", &CopySpectrumValues, {0, 4, 2, {7, 7, 7}}, {0, 4, 1, {1, 2, 3, 4, 5}},
         {1, 5, 9}},
    };
    for (const Case& c : cases) {
        auto target = Spectrum1D(c.target.min, c.target.max, c.target.bin, c.target.counts);
        auto operand = Spectrum1D(c.operand.min, c.operand.max, c.operand.bin, c.operand.counts);
        // Taken before the call so that a kernel which re-bins its operand in place would be
        // noticed.
        const auto operandBefore = CountsOf(*operand);
        c.kernel(*target, *operand);
        ExpectCounts(CountsOf(*target), c.expected, c.label);
        ExpectCounts(CountsOf(*operand), operandBefore, std::string(c.label) + " (operand unchanged)");
    }
}

TEST(TwoSpectrumKernels, TwoDimensionalWalks) {
    // 2 x 2 target of width 2 over 0..2 on both axes; operand of width 1 over
    // 0..2 (3 x 3). Operand x (and y) centres 0 -> bin 0, 1 and 2 -> bin 1.
    const std::vector<double> operandCounts = {1, 2, 3,  //
                                               4, 5, 6,  //
                                               7, 8, 9};
    // Counts are stored row by row with x running fastest, so each line of the initialiser above
    // is one y row.
    auto operand = Spectrum2D(0, 2, 1, 0, 2, 1, operandCounts);
    // Re-binned operand: [1, 2+3; 4+7, 5+6+8+9] = [1, 5; 11, 28].
    auto sum = Spectrum2D(0, 2, 2, 0, 2, 2, {1, 1, 1, 1});
    AddSpectrum(*sum, *operand);
    ExpectCounts(CountsOf(*sum), {2, 6, 12, 29}, "2D add");

    // With the re-binned operand 1, 5, 11, 28 the products are 1 * 1, 2 * 5, 3 * 11 and 4 * 28 =
    // 112. Multiplying bin by bin as the operand is walked would give 2 * 2 * 3 = 12 in the second
    // bin instead of 10.
    auto product = Spectrum2D(0, 2, 2, 0, 2, 2, {1, 2, 3, 4});
    MultiplySpectrum(*product, *operand);
    ExpectCounts(CountsOf(*product), {1, 10, 33, 112}, "2D multiply");

    // The counts are twice the re-binned operand 1, 5, 11, 28, so every quotient is 2 if the
    // operand bins are summed before the division.
    auto quotient = Spectrum2D(0, 2, 2, 0, 2, 2, {2, 10, 22, 56});
    DivideSpectrum(*quotient, *operand);
    ExpectCounts(CountsOf(*quotient), {2, 2, 2, 2}, "2D divide");

    // At equal binning each bin meets only its own partner, so the result is the square of every
    // count.
    auto same = Spectrum2D(0, 2, 1, 0, 2, 1, operandCounts);
    MultiplySpectrum(*same, *operand);
    ExpectCounts(CountsOf(*same), {1, 4, 9, 16, 25, 36, 49, 64, 81}, "2D multiply, equal binning");
}

// A spectrum whose value-to-channel rule is its own (here: the record's rule
// mirrored, so bin k holds the world value max - k * bin). Kernels must reach
// it by world value even when its binning equals the other spectrum's.
class MirroredSpectrum : public CVarnexDocSpectrum {
public:
    // A negative channel means the value is outside and must pass through unmirrored: with four
    // channels, -1 would otherwise become 4 - 1 + 1 = 4, one past the last channel. Inside the
    // axis, value 0 goes from channel 0 to channel 3.
    std::int32_t ValueToChannel(double value, std::int32_t axis) const override {
        const std::int32_t c = CVarnexDocSpectrum::ValueToChannel(value, axis);
        if (c < 0) return c;
        return (axis == 1 ? ChannelsX : ChannelsY) - 1 - c;
    }
};

TEST(TwoSpectrumKernels, OwnBinRulesAreHonouredAtEqualBinning) {
    auto plain = Spectrum1D(0, 3, 1, {1, 2, 3, 4});
    MirroredSpectrum mirrored;
    // The assignment brings over binning and counts, while the override stays with the object's
    // class. The two spectra therefore agree in every limit and width and differ only in which
    // channel a value reaches.
    AssignSpectrum(mirrored, *plain);  // counts 1, 2, 3, 4 at x = 3, 2, 1, 0
    using Kernel = void (*)(CVarnexDocSpectrum&, const CVarnexDocSpectrum&);
    // Read at x = 0, 1, 2, 3 the operand gives 4, 3, 2, 1, so the sum is 5 everywhere and the
    // difference starts at 1 - 4 = -3. A shortcut that paired channels by index at equal binning
    // would give 2, 4, 6, 8 for the sum.
    const std::pair<Kernel, std::vector<double>> cases[] = {
        {&AddSpectrum, {5, 5, 5, 5}},
        {&SubtractSpectrum, {-3, -1, 1, 3}},
        {&MultiplySpectrum, {4, 6, 6, 4}},
        {&CopySpectrumValues, {4, 3, 2, 1}},
    };
    for (const auto& [kernel, expected] : cases) {
        auto target = Spectrum1D(0, 3, 1, {1, 2, 3, 4});
        kernel(*target, mirrored);
        ExpectCounts(CountsOf(*target), expected, "plain target, mirrored operand");
    }
    MirroredSpectrum scaled;
    AssignSpectrum(scaled, *plain);
    // With one spectrum the mirrored order does not show, provided each channel is reached exactly
    // once: (1 + 1) * 2 = 4 up to (4 + 1) * 2 = 10. A channel visited twice or missed would break
    // the series.
    AddConstantToSpectrum(scaled, 1);
    ScaleSpectrum(scaled, 2);
    ExpectCounts(CountsOf(scaled), {4, 6, 8, 10}, "own rules, one spectrum");
}

TEST(ZeroSpectrum, ZeroesTheBinsThatCoverTheWindowPoints) {
    struct Case {
        const char* label;
        double from, to;
        std::vector<double> expected;
    };
    // The window is inclusive at both ends: 5.3 still lies in the bin from 4.5 to 5.5, so the bin
    // of centre 5 is cleared too. A finite start, however distant, clears what the window covers,
    // whereas a start of minus infinity or NaN leaves every bin alone.
    const Case cases[] = {
        // Points 2.3, 3.3, 4.3, 5.3 lie in the bins of centres 2, 3, 4, 5.
        {"2.3 to 5.3", 2.3, 5.3, {1, 1, 0, 0, 0, 0, 1, 1}},
        {"one point", 4, 4, {1, 1, 1, 1, 0, 1, 1, 1}},
        {"from above to", 5, 2, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"beyond both ends", -100, 100, {0, 0, 0, 0, 0, 0, 0, 0}},
        // A start far below the axis: the walk ends although from + bin
        // cannot be told from from.
        {"far beyond both ends", -1e300, 1e300, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"from minus infinity", -kInf, 3, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"NaN window", kNaN, 5, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"window above the axis", 20, 30, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        auto s = Spectrum1D(0, 7, 1, {1, 1, 1, 1, 1, 1, 1, 1});
        ZeroSpectrum(*s, c.from, c.to, 0, 0);
        ExpectCounts(CountsOf(*s), c.expected, c.label);
    }

    auto m = Spectrum2D(0, 2, 1, 0, 2, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    // x runs from 1 to 2 and y from 0 to 1, which clears the last two columns of the first two
    // rows. Column 0 and the whole row y = 2 keep their ones.
    ZeroSpectrum(*m, 1, 2, 0, 1);
    ExpectCounts(CountsOf(*m), {1, 0, 0, 1, 0, 0, 1, 1, 1}, "2D window");
}

TEST(RotateSpectrum, QuarterTurnAboutTheOrigin) {
    // -2..2 on both axes, width 1: index of (x, y) is 5 * (y + 2) + (x + 2).
    auto source = Spectrum2D(-2, 2, 1, -2, 2, 1);
    source->SetBin2D(1, 0, 7);
    source->SetBin2D(2, 1, 3);
    auto target = Spectrum2D(-2, 2, 1, -2, 2, 1);
    target->SetBin2D(-2, -2, 99);  // cleared first
    // A positive angle turns anticlockwise, (x, y) to (-y, x), so (1, 0) goes to (0, 1) and (2, 1)
    // to (-1, 2). The cosine of 90 degrees is not exactly 0 in doubles, so the turned points lie a
    // hair off the centres and must still find the right bins.
    RotateSpectrum(*target, *source, 90, 0, 0);
    double v = 0;
    ASSERT_TRUE(target->GetValue2D(0, 1, v));
    EXPECT_NEAR(v, 7, 1e-12);
    ASSERT_TRUE(target->GetValue2D(-1, 2, v));
    EXPECT_NEAR(v, 3, 1e-12);
    // The sum over all bins must be 7 + 3 = 10. This also catches a count written twice or a 99
    // left in the corner, which the two single reads above would miss.
    double total = 0;
    for (double c : CountsOf(*target)) total += c;
    EXPECT_NEAR(total, 10, 1e-12) << "nothing else is filled and the old value is gone";

    // About another centre: (1, 0) -> (3, 4) and (2, 1) -> (2, 3) land
    // outside and are lost.
    auto shifted = Spectrum2D(-2, 2, 1, -2, 2, 1);
    RotateSpectrum(*shifted, *source, 180, 2, 2);
    for (double c : CountsOf(*shifted)) EXPECT_NEAR(c, 0, 1e-12);
}

TEST(RotateSpectrum, OneDimensionalTargetIsRefusedWithAMessage) {
    // Collects the messages raised while it is in scope, so the refusal can be compared as text
    // after the call.
    ScriptedPrompter prompts;
    auto source = Spectrum1D(0, 3, 1, {1, 2, 3, 4});
    auto target = Spectrum1D(0, 3, 1, {5, 5, 5, 5});
    RotateSpectrum(*target, *source, 90, 0, 0);
    ExpectCounts(CountsOf(*target), {5, 5, 5, 5}, "1D target");
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Function only available \nfor 2-dimensional spectrum."});
}

// Each count is multiplied by x to the power q: for q = -1 the bins become 4 / -2 = -2, 4 / -1 =
// -4, then 4 and 2. At x = 0 that power would be infinite, so the count is kept. A fractional
// power of a negative x is different: its NaN is written into the bin, as the row for 0.5 expects.
TEST(MultiplyByFunctionQ, WeightsEachBinWithAPowerOfX) {
    struct Case {
        double q;
        std::vector<double> expected;
    };
    // Bins at x = -2, -1, 0, 1, 2, each 4.
    const Case cases[] = {
        {-1, {-2, -4, 4, 4, 2}},  // x = 0 kept
        {2, {16, 4, 0, 4, 16}},
        {0, {4, 4, 4, 4, 4}},  // 0^0 = 1
        {0.5, {kNaN, kNaN, 0, 4, 4 * std::sqrt(2.0)}},
    };
    for (const Case& c : cases) {
        auto s = Spectrum1D(-2, 2, 1, {4, 4, 4, 4, 4});
        MultiplyByFunctionQ(*s, c.q);
        ExpectCounts(CountsOf(*s), c.expected, "q = " + std::to_string(c.q));
    }
}

TEST(SubtractFit, SubtractsTheStoredFitAndKeepsTheGaussOffset) {
    auto gauss = Spectrum1D(0, 10, 1, std::vector<double>(11, 20.0));
    // After the leading 5.1 come the centre 5, the height 10 and sigma 2; the offset 3 sits at
    // index 6. Only the bell is subtracted: bin 5 goes from 20 to 10, where taking the offset off
    // as well would give 7.
    for (double v : {5.1, 5.0, 10.0, 2.0, 0.0, 10.0, 3.0, 4.0, 6.0}) gauss->Fit.Add(v);
    ASSERT_TRUE(SubtractFit(*gauss));
    for (int i = 0; i <= 10; ++i) {
        const double t = (i - 5.0) / 2.0;
        EXPECT_NEAR(gauss->Counts.GetAt(i), 20.0 - 10.0 * std::exp(-t * t / 2.0), 1e-12) << i;
    }
    EXPECT_EQ(gauss->Fit.GetAt(6), 3.0) << "the offset is stored again";

    auto linear = Spectrum1D(0, 3, 1, {10, 10, 10, 10});
    // The second and third values are the intercept 1 and the slope 2, so the line is 1, 3, 5, 7
    // at the four bins and 10 minus it gives 9, 7, 5, 3.
    for (double v : {1.1, 1.0, 2.0, 0.99, 0.0, 3.0}) linear->Fit.Add(v);
    ASSERT_TRUE(SubtractFit(*linear));
    ExpectCounts(CountsOf(*linear), {9, 7, 5, 3}, "linear");

    auto polynomial = Spectrum1D(0, 3, 1, {10, 10, 10, 10});
    // The coefficients start at index 4 with the constant term. The curve is 1, 2, 5, 10 at x = 0
    // to 3, which leaves 9, 8, 5, 0.
    for (double v : {6.1, 2.1, 0.0, 3.0, 1.0, 0.0, 1.0}) polynomial->Fit.Add(v);  // 1 + x^2
    ASSERT_TRUE(SubtractFit(*polynomial));
    ExpectCounts(CountsOf(*polynomial), {9, 8, 5, 0}, "polynomial");
}

// A fit without a finite value at a bin used to write NaN into it.
TEST(SubtractFit, BinsWhereTheFitHasNoValueKeepTheirCounts) {
    auto logarithmic = Spectrum1D(-2, 2, 1, {10, 10, 10, 10, 10});
    for (double v : {2.1, 1.0, 1.0, 0.9, 1.0, 2.0}) logarithmic->Fit.Add(v);  // 1 + ln x
    // True although three bins were skipped: the result says whether the record could be used, not
    // whether every bin changed. At x = 1 the logarithm is 0 and only the constant 1 is taken off,
    // giving 9.
    ASSERT_TRUE(SubtractFit(*logarithmic));
    ExpectCounts(CountsOf(*logarithmic), {10, 10, 10, 9, 9 - std::log(2.0)}, "ln x for x <= 0");

    // A Gauss of width 0 is 0 beside its centre and 0/0 on it.
    auto narrow = Spectrum1D(0, 4, 1, {10, 10, 10, 10, 10});
    for (double v : {5.1, 2.0, 6.0, 0.0, 0.0, 4.0, 1.0, 2.0, 2.0}) narrow->Fit.Add(v);
    // Beside the centre the exponent is minus infinity and the curve 0, so 10 - 0 stays 10; bin 2
    // keeps its 10 because 0/0 is no finite value. All bins look untouched, yet the fit was
    // complete and the call succeeds.
    ASSERT_TRUE(SubtractFit(*narrow));
    ExpectCounts(CountsOf(*narrow), {10, 10, 10, 10, 10}, "Gauss of width 0");
}

TEST(SubtractFit, IncompleteRecordsLeaveTheSpectrum) {
    // The number of values needed depends on the kind of fit and, for a polynomial, on the order
    // stored in the record itself. An order of 1e12 must therefore be checked against the record's
    // length before any coefficient is read.
    const std::vector<std::vector<double>> records = {
        {},                        // no fit
        {5.1, 5.0, 10.0},          // Gauss without sigma and offset
        {1.1, 1.0},                // regression without b
        {6.1, 3.1, 0.0, 3.0, 1.0},  // order 3 with one coefficient
        {6.1, 1e12, 0.0, 3.0, 1.0},  // an order no record holds
    };
    for (const auto& record : records) {
        auto s = Spectrum1D(0, 3, 1, {10, 10, 10, 10});
        for (double v : record) s->Fit.Add(v);
        EXPECT_FALSE(SubtractFit(*s)) << record.size();
        ExpectCounts(CountsOf(*s), {10, 10, 10, 10}, "incomplete record");
        // A refused fit also leaves its own record at the length it had, with nothing appended or
        // removed.
        EXPECT_EQ(s->Fit.GetSize(), static_cast<int>(record.size()));
    }
}

// The target starts filled with 9, so any count that is added to instead of replaced shows up. The
// sum runs 1, 1 + 2, 3 + 3, 6 + 4. Each difference is the next bin minus this one, and the last
// bin, which has no right neighbour, becomes 0.
TEST(RunningSumAndDifference, OfOneDimensionalSpectra) {
    auto source = Spectrum1D(0, 3, 1, {1, 2, 3, 4});
    auto sum = Spectrum1D(0, 3, 1, {9, 9, 9, 9});
    SummateSpectrum(*sum, *source);
    ExpectCounts(CountsOf(*sum), {1, 3, 6, 10}, "running sum");

    auto difference = Spectrum1D(0, 3, 1, {9, 9, 9, 9});
    DifferentiateSpectrum(*difference, *source);
    ExpectCounts(CountsOf(*difference), {1, 1, 1, 0}, "difference");

    // Width 2 does not fit a second centre between 0 and 1, so only the channel at 0 exists. Such
    // a source gives an all-zero target; even its own count of 5 is not carried over.
    auto single = Spectrum1D(0, 1, 2, {5});  // one channel
    ASSERT_EQ(single->ChannelsX, 1);
    auto target = Spectrum1D(0, 3, 1, {9, 9, 9, 9});
    SummateSpectrum(*target, *single);
    ExpectCounts(CountsOf(*target), {0, 0, 0, 0}, "running sum of one channel");
    // A fresh target of nines, since the one above is already zero and would hide a kernel that
    // did nothing.
    target = Spectrum1D(0, 3, 1, {9, 9, 9, 9});
    DifferentiateSpectrum(*target, *single);
    ExpectCounts(CountsOf(*target), {0, 0, 0, 0}, "difference of one channel");
}

// Spectra whose binning was broken after their definition (a zero or
// negative width, infinite or NaN limits): every kernel ends, changing at
// most the channels that exist.
TEST(BrokenBinning, EveryWalkEnds) {
    // Only limits and widths are assigned, so the counts array keeps its original 4 or 16 bins and
    // no longer agrees with the axis. Zero and negative widths never bring a walk to its end, and
    // comparisons with a NaN limit are false. A width of 1e-300 is positive and passes a sign
    // check, but soon becomes too small to change the running value when added.
    const std::vector<std::function<void(CVarnexDocSpectrum&)>> breaks = {
        [](auto& s) { s.XBin = 0; },           [](auto& s) { s.XBin = -1; },
        [](auto& s) { s.XMax = kInf; },        [](auto& s) { s.XMin = -kInf; },
        [](auto& s) { s.XMin = kNaN; },        [](auto& s) { s.XBin = 1e-300; },
        [](auto& s) { s.YBin = 0; },           [](auto& s) { s.YMax = kInf; s.YBin = -kInf; },
    };
    // s is the broken spectrum and o the intact one. They swap roles between the entries because a
    // walk may be led by either the target's or the operand's binning; AddSpectrum is run both
    // ways round.
    const std::vector<std::function<void(CVarnexDocSpectrum&, CVarnexDocSpectrum&)>> kernels = {
        [](auto& s, auto&) { AddConstantToSpectrum(s, 1); },
        [](auto& s, auto&) { ScaleSpectrum(s, 2); },
        [](auto& s, auto&) { CutOffNegativeValues(s); },
        [](auto& s, auto& o) { AddSpectrum(o, s); },
        [](auto& s, auto& o) { AddSpectrum(s, o); },
        [](auto& s, auto& o) { MultiplySpectrum(o, s); },
        [](auto& s, auto& o) { DivideSpectrum(s, o); },
        [](auto& s, auto& o) { CopySpectrumValues(o, s); },
        [](auto& s, auto&) { ZeroSpectrum(s, -1e300, 1e300, -1e300, 1e300); },
        [](auto& s, auto& o) { RotateSpectrum(o, s, 30, 0, 0); },
        [](auto& s, auto&) { MultiplyByFunctionQ(s, 2); },
        [](auto& s, auto&) { SumCounts1D(s, true, -kInf, kInf); },
        [](auto& s, auto&) { SumCounts2D(s, true, -kInf, kInf, -kInf, kInf); },
        [](auto& s, auto& o) { SummateSpectrum(o, s); },
        [](auto& s, auto& o) { DifferentiateSpectrum(o, s); },
    };
    // Keeps messages inside the test: RotateSpectrum refuses a one-dimensional target with one,
    // and that happens for each break when twoDimensional is false.
    ScriptedPrompter prompts;
    for (std::size_t b = 0; b < breaks.size(); ++b) {
        for (bool twoDimensional : {false, true}) {
            for (std::size_t k = 0; k < kernels.size(); ++k) {
                // Both spectra are rebuilt for every combination, so a kernel never starts from
                // counts or limits that an earlier one left behind.
                auto s = twoDimensional ? Spectrum2D(0, 3, 1, 0, 3, 1) : Spectrum1D(0, 3, 1);
                auto other = twoDimensional ? Spectrum2D(0, 3, 1, 0, 3, 1) : Spectrum1D(0, 3, 1);
                breaks[b](*s);
                kernels[k](*s, *other);
                // Reaching this line is the result. The counts are not compared, because a broken
                // axis has no expected values; an endless walk would hang before it and a bad
                // access could crash.
                SUCCEED() << "break " << b << " kernel " << k;
            }
        }
    }
}

}  // namespace
