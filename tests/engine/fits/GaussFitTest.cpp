// The Gauss fit and its peak evaluator, against an evaluation written here
// from the steps the fit follows (smooth, maximum, edges, offset, height,
// sigma) on synthetic peaks; the refusals that keep the previous record; and
// the ends of the buffer, where every read is kept inside it.
#include "engine/fits/FitEvaluation.h"
#include "engine/fits/GaussFit.h"
#include "engine/fits/PeakEvaluator.h"
#include "platform/Prompt.h"
#include "support/KernelSpectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The evaluation, written out step by step.

struct Peak {
    bool ok = false;
    double position = 0, height = 0, offset = 0, sigma = 0, left = 0, right = 0;
};

// Gauss kernel of 61 weights, width 5, normalised; result[k] gathers the
// inputs i in [30, n - 30) with |k - i| <= 30.
std::vector<double> Smoothed(const std::vector<double>& v) {
    const int n = static_cast<int>(v.size());
    double w[61], total = 0;
    for (int j = 0; j < 61; ++j) total += w[j] = std::exp(-0.5 * (j - 30) * (j - 30) / 25.0);
    std::vector<double> out(v.size(), 0.0);
    for (int k = 0; k < n; ++k) {
        double sum = 0;
        for (int i = std::max(30, k - 30); i <= std::min(n - 31, k + 30); ++i) sum += w[k - i + 30] / total * v[i];
        out[k] = sum;
    }
    return out;
}

Peak Reference(const std::vector<double>& counts, double min, double max, double bin, double xFrom, double xTo) {
    Peak p;
    const int n = std::min<int>(static_cast<int>(std::ceil((max - min) / bin) + 0.1), counts.size());
    const std::vector<double> raw(counts.begin(), counts.begin() + n);
    auto at = [&](long i) { return raw[std::clamp<long>(i, 0, n - 1)]; };
    auto mean3 = [&](long i) { return (at(i - 1) + at(i) + at(i + 1)) / 3; };
    auto value = [&](long i) { return min + i * bin; };
    auto index = [&](double x) -> long {
        if (x < min) return 0;
        long i = static_cast<long>((x - min) / bin + 0.5 + 1e-10);
        return std::min<long>(i, n - 1);
    };
    const long from = index(xFrom), to = index(xTo);

    std::vector<double> part(n, 0.0);
    for (long i = from; i < to; ++i) part[i] = raw[i];
    const std::vector<double> s = Smoothed(part);
    long m = from;
    for (long i = from; i < to; ++i)
        if (s[i] > s[m]) m = i;
    if (std::all_of(s.begin() + from, s.begin() + std::max(from, to), [](double v) { return v == 0; })) return p;
    long left = m, right = m;
    while (left > from && s[left - 1] < s[left]) --left;
    while (right < to && s[right + 1] < s[right]) ++right;
    // The edges stop one short of the minimum on each side.
    if (left < m) ++left;
    if (right > m) --right;
    p.position = value(m);
    p.left = value(left);
    p.right = value(right);

    const std::vector<double> all = Smoothed(raw);
    long a = std::clamp<long>(2 * left - m, 0, n - 1), b = std::clamp<long>(2 * right - m, 0, n - 1);
    long i = m;
    while (i > 0 && all[i - 1] < all[i]) a = i--;
    i = m;
    while (i < n - 1 && all[i + 1] < all[i]) b = i++;
    p.offset = mean3(at(a) < at(b) ? a : b);
    p.height = mean3(m);
    if (p.height == 0) return p;
    if (right - left >= 4) {
        double sum = 0;
        int count = 0;
        for (long k = left + 1; k < right - 1; ++k) {
            const double w = std::sqrt(2.0 * (k - m) / std::log((at(k - 1) - p.offset) / (at(k + 1) - p.offset)));
            if (std::isfinite(w)) sum += w, ++count;
        }
        if (count) p.sigma = sum / count * bin;
    }
    p.ok = true;
    return p;
}

// A peak on a sloping ground with a small repeatable ripple, so that no two
// neighbouring smoothed values tie.
std::vector<double> SyntheticPeak(int channels, double min, double bin, double centre, double sigma, double height,
                                  double ground, double slope, std::uint32_t seed) {
    std::vector<double> v;
    for (int i = 0; i < channels; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double ripple = (static_cast<double>(seed >> 8) / (1u << 24) - 0.5) * 0.02 * height;
        const double x = min + i * bin;
        v.push_back(ground + slope * i + height * std::exp(-0.5 * std::pow((x - centre) / sigma, 2)) + ripple);
    }
    return v;
}

struct PeakCase {
    const char* name;
    int channels;
    double min, bin, centre, sigma, height, ground, slope;
    double xFrom, xTo;
};

const PeakCase kPeaks[] = {
    {"narrow peak in the middle", 200, 0, 1, 100, 3, 500, 20, 0, 80, 120},
    {"wide peak, falling ground", 300, 0, 1, 140, 12, 200, 80, -0.1, 90, 200},
    {"bin width 0.5 away from 0", 240, 1000, 0.5, 1060, 4, 1000, 5, 0.02, 1040, 1080},
    {"range on the rising flank only", 200, 0, 1, 120, 6, 400, 10, 0, 95, 112},
    {"peak near the upper end, range up to it", 100, 0, 1, 95, 3, 300, 10, 0, 60, 90},
    {"range larger than the axis", 150, -10, 1, 70, 5, 100, 2, 0, -50, 500},
    {"two peaks, the higher one wins", 260, 0, 1, 90, 4, 100, 5, 0, 50, 200},
};

TEST(PeakEvaluator, AgreesWithTheStepsOnSyntheticPeaks) {
    for (const PeakCase& c : kPeaks) {
        std::vector<double> counts =
            SyntheticPeak(c.channels, c.min, c.bin, c.centre, c.sigma, c.height, c.ground, c.slope, 7);
        if (std::string(c.name).starts_with("two peaks")) {
            const std::vector<double> second = SyntheticPeak(c.channels, c.min, c.bin, 150, 5, 300, 0, 0, 11);
            for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += second[i];
        }
        auto s = Spectrum1D(c.min, c.min + (c.channels - 1) * c.bin, c.bin, counts);
        const Peak expected = Reference(counts, s->XMin, s->XMax, s->XBin, c.xFrom, c.xTo);
        ASSERT_TRUE(expected.ok) << c.name;

        PeakEvaluator peak;
        ASSERT_TRUE(peak.SetPeakData(s->Counts, s->XMin, s->XMax, s->XBin)) << c.name;
        EXPECT_EQ(peak.GetValueCount(), c.channels - 1) << c.name;
        ASSERT_TRUE(peak.EvaluatePeak(c.xFrom, c.xTo)) << c.name;
        const double tol = 1e-9 * c.height;
        EXPECT_DOUBLE_EQ(peak.GetPeakPosition(), expected.position) << c.name;
        EXPECT_DOUBLE_EQ(peak.GetPeakLeftEdge(), expected.left) << c.name;
        EXPECT_DOUBLE_EQ(peak.GetPeakRightEdge(), expected.right) << c.name;
        EXPECT_NEAR(peak.GetPeakOffset(), expected.offset, tol) << c.name;
        EXPECT_NEAR(peak.GetPeakHeight(), expected.height, tol) << c.name;
        EXPECT_NEAR(peak.GetPeakSigma(), expected.sigma, 1e-9) << c.name;

        // The fit stores the same values.
        ScriptedPrompter prompts;
        ASSERT_EQ(FitGauss(*s, nullptr, c.xFrom, c.xTo, nullptr), 1) << c.name;
        const CDoubleArray& f = s->Fit;
        ASSERT_EQ(f.GetSize(), FIT_GAUSS_SIZE) << c.name;
        EXPECT_DOUBLE_EQ(f.GetAt(0), 5.1);
        EXPECT_DOUBLE_EQ(f.GetAt(FIT_GAUSS_POSITION), expected.position) << c.name;
        EXPECT_NEAR(f.GetAt(FIT_GAUSS_HEIGHT), expected.height, tol) << c.name;
        EXPECT_NEAR(f.GetAt(FIT_GAUSS_SIGMA), expected.sigma, 1e-9) << c.name;
        EXPECT_EQ(f.GetAt(FIT_GAUSS_XFROM), c.xFrom);
        EXPECT_EQ(f.GetAt(FIT_GAUSS_XTO), c.xTo);
        EXPECT_NEAR(f.GetAt(FIT_GAUSS_OFFSET), expected.offset, tol) << c.name;
        EXPECT_DOUBLE_EQ(f.GetAt(FIT_GAUSS_LEFT_EDGE), expected.left) << c.name;
        EXPECT_DOUBLE_EQ(f.GetAt(FIT_GAUSS_RIGHT_EDGE), expected.right) << c.name;
        EXPECT_TRUE(prompts.Texts().empty()) << c.name;
    }
}

// On a clean peak over an empty ground the quick evaluation lands on the
// truth: the centre bin, the mean of the three values around it, the true
// width (each slope ratio gives it exactly) and no offset. On a sloping or
// noisy ground the edges run out to the range ends and the width is only
// what the steps above make of it.
TEST(PeakEvaluator, CleanPeakIsNearTheTruth) {
    std::vector<double> counts;
    for (int i = 0; i < 200; ++i) counts.push_back(1000 * std::exp(-0.5 * std::pow((i - 97) / 4.0, 2)));
    auto s = Spectrum1D(0, 199, 1, counts);
    ASSERT_EQ(FitGauss(*s, nullptr, 70, 130, nullptr), 1);
    EXPECT_EQ(s->Fit.GetAt(FIT_GAUSS_POSITION), 97);
    EXPECT_NEAR(s->Fit.GetAt(FIT_GAUSS_HEIGHT), 1000 * (1 + 2 * std::exp(-1 / 32.0)) / 3, 1e-9);
    EXPECT_NEAR(s->Fit.GetAt(FIT_GAUSS_SIGMA), 4.0, 1e-3);
    EXPECT_NEAR(s->Fit.GetAt(FIT_GAUSS_OFFSET), 0, 1e-6);
    EXPECT_LT(s->Fit.GetAt(FIT_GAUSS_LEFT_EDGE), 97);
    EXPECT_GT(s->Fit.GetAt(FIT_GAUSS_RIGHT_EDGE), 97);
    // The stored curve is evaluated with its offset.
    EXPECT_NEAR(EvaluateFit(*s, 97, 0, 0), s->Fit.GetAt(FIT_GAUSS_HEIGHT) + s->Fit.GetAt(FIT_GAUSS_OFFSET), 1e-9);
}

// The smoother spreads only values 30 or more from either end: a buffer of 60
// or fewer smooths to zeros, 61 keeps the middle value.
TEST(PeakEvaluator, SmootherLeavesThirtyValuesAtEachEnd) {
    std::vector<double> sixty(60, 1.0);
    SmoothPeakBuffer(sixty);
    EXPECT_EQ(sixty, std::vector<double>(60, 0.0));
    std::vector<double> spike(101, 0.0);
    spike[50] = 1.0;
    SmoothPeakBuffer(spike);
    double total = 0;
    for (double v : spike) total += v;
    EXPECT_NEAR(total, 1.0, 1e-12);
    EXPECT_NEAR(spike[50] / spike[55], std::exp(0.5), 1e-12);  // width 5 channels
}

TEST(PeakEvaluator, IndicesOfValues) {
    PeakEvaluator peak;
    CDoubleArray counts;
    for (int i = 0; i < 11; ++i) counts.Add(i);
    ASSERT_TRUE(peak.SetPeakData(counts, 0, 10, 1));
    // Ten values: the last channel takes no part.
    EXPECT_EQ(peak.GetValueCount(), 10);
    EXPECT_EQ(peak.ValueToIndex(0), 0);
    EXPECT_EQ(peak.ValueToIndex(4.49), 4);
    EXPECT_EQ(peak.ValueToIndex(4.5), 5);
    EXPECT_EQ(peak.ValueToIndex(10), -1);
    EXPECT_EQ(peak.ValueToIndex(-0.1), -1);
    EXPECT_EQ(peak.IndexToValue(3), 3);
    EXPECT_TRUE(std::isnan(peak.IndexToValue(10)));
    EXPECT_FALSE(peak.SetPeakData(counts, 0, 10, 0));
    EXPECT_FALSE(peak.SetPeakData(counts, 5, 5, 1));
}

// A failed evaluation used to be stored as a fit: now it is refused with a
// message and the previous record stays.
TEST(GaussFit, FailuresKeepThePreviousRecord) {
    struct Case {
        const char* name;
        int channels;
        std::vector<double> counts;  // empty: a peak at 100
        double xFrom, xTo;
        const char* message;
    };
    const Case cases[] = {
        {"an axis of 60 bin widths", 61, {}, 0, 60, kGaussFitAxisTooShort},
        {"an axis of 30 bin widths", 31, {}, 0, 30, kGaussFitAxisTooShort},
        {"all counts 0: height 0", 200, std::vector<double>(200, 0.0), 50, 150, kGaussFitNoPeak},
        {"x-from and x-to in one bin", 200, {}, 100.2, 100.4, kGaussFitNoPeak},
        {"range within the first 30 bins", 200, {}, 2, 25, kGaussFitNoPeak},
        {"range within the last 30 bins", 200, {}, 175, 198, kGaussFitNoPeak},
        {"range beyond the axis", 200, {}, 300, 400, kGaussFitNoPeak},
        {"x-from not a number", 200, {}, NAN, 150, kGaussFitNoPeak},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompts;
        const std::vector<double> counts =
            c.counts.empty() ? SyntheticPeak(c.channels, 0, 1, 100, 4, 300, 10, 0, 3) : c.counts;
        auto s = Spectrum1D(0, c.channels - 1, 1, counts);
        for (double v : {1.1, 2.0, 3.0, 0.0, 10.0, 0.0}) s->Fit.Add(v);
        EXPECT_EQ(FitGauss(*s, nullptr, c.xFrom, c.xTo, nullptr), 0) << c.name;
        EXPECT_EQ(s->Fit.GetSize(), 6) << c.name;
        EXPECT_EQ(s->Fit.GetAt(0), 1.1) << c.name;
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{c.message}) << c.name;
    }
}

// Reads beside the buffer's ends are kept inside it: where the smoothed
// spectrum still rises beside the range's maximum, the offset's candidate
// stays at the edge mirrored about the maximum, here 32 values past the end
// of the buffer; it reads the last value instead (ASan reports any read
// outside).
TEST(GaussFit, ReadsAtTheEndsStayInsideTheBuffer) {
    // A steep rise up to the end of a 100-value buffer: the right edge of the
    // range's smoothing lies at the range end and its mirror beyond the last
    // value.
    std::vector<double> counts;
    for (int i = 0; i < 101; ++i) counts.push_back(5 + std::exp(0.08 * i) + 0.001 * ((i * 37) % 11));
    auto s = Spectrum1D(0, 100, 1, counts);
    const Peak expected = Reference(counts, 0, 100, 1, 40, 99);
    ASSERT_TRUE(expected.ok);
    ASSERT_EQ(FitGauss(*s, nullptr, 40, 99, nullptr), 1);
    EXPECT_DOUBLE_EQ(s->Fit.GetAt(FIT_GAUSS_POSITION), expected.position);
    EXPECT_NEAR(s->Fit.GetAt(FIT_GAUSS_OFFSET), expected.offset, 1e-9);
    EXPECT_NEAR(s->Fit.GetAt(FIT_GAUSS_HEIGHT), expected.height, 1e-9);
    for (int i = FIT_GAUSS_POSITION; i < FIT_GAUSS_SIZE; ++i) EXPECT_TRUE(std::isfinite(s->Fit.GetAt(i))) << i;

    // A range that starts below the axis is taken from the first value.
    const std::vector<double> peak = SyntheticPeak(120, 0, 1, 60, 4, 300, 10, 0, 5);
    auto below = Spectrum1D(0, 119, 1, peak);
    auto inside = Spectrum1D(0, 119, 1, peak);
    ASSERT_EQ(FitGauss(*below, nullptr, -40, 90, nullptr), 1);
    ASSERT_EQ(FitGauss(*inside, nullptr, 0, 90, nullptr), 1);
    for (int i = FIT_GAUSS_POSITION; i < FIT_GAUSS_SIZE; ++i)
        if (i != FIT_GAUSS_XFROM) { EXPECT_EQ(below->Fit.GetAt(i), inside->Fit.GetAt(i)) << i; }
}

}  // namespace
