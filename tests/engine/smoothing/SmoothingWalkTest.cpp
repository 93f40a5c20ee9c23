// The kernels visit only the positions that can receive a value and read only
// the channels that exist. Their results are compared byte for byte with the
// direct walks written out here, which visit every position of the window
// and ask the spectrum about each one, over windows from 3 to far wider than
// the spectra, with source and target of different binnings.
#include "support/TestSpectra.h"
#include "engine/smoothing/SmoothingSupport.h"
#include "engine/smoothing/SmoothingWeights.h"
#include "engine/smoothing/SpectrumSmoothing.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Spectrum = std::unique_ptr<CVarnexDocSpectrum>;

// ---------------------------------------------------------------------------
// The direct walks

void DirectMean(const CVarnexDocSpectrum& s, CVarnexDocSpectrum& target, std::int32_t sizeIn) {
    const std::int32_t size = SmoothWindowSize(sizeIn), h = size / 2;
    if (target.Type == SPECTRUM_1D) {
        target.ClearCounts();
        const double b = s.XBin;
        WalkAxis(s.XMin - size * b, s.XMax + size * b, b, [&](double x0) {
            double sum = 0.0;
            for (std::int32_t j = 0; j < size; ++j) {
                double v = 0.0;
                if (s.GetValue1D(x0 + j * b, v)) sum += v;
            }
            target.SetBin1D(x0 + h * b, sum / size);
            return true;
        });
        return;
    }
    CVarnexDocSpectrum temporary;
    AssignSpectrum(temporary, target);
    temporary.ClearCounts();
    const double xb = s.XBin, yb = s.YBin;
    const double cells = static_cast<double>(size) * size;
    WalkAxis(s.YMin - size * yb, s.YMax + size * yb, yb, [&](double y0) {
        WalkAxis(s.XMin - size * xb, s.XMax + size * xb, xb, [&](double x0) {
            double sum = 0.0;
            for (std::int32_t i = 0; i < size; ++i)
                for (std::int32_t j = 0; j < size; ++j) {
                    double v = 0.0;
                    if (s.GetValue2D(x0 + j * xb, y0 + i * yb, v)) sum += v;
                }
            temporary.SetBin2D(x0 + h * xb, y0 + h * yb, sum / cells);
            return true;
        });
        return true;
    });
    AssignSpectrum(target, temporary);
}

void DirectSpread2D(const CVarnexDocSpectrum& s, CVarnexDocSpectrum& target, const CDoubleArray& w, double window) {
    CVarnexDocSpectrum temporary;
    AssignSpectrum(temporary, target);
    temporary.ClearCounts();
    const std::int32_t size = w.GetSizeX(), h = size / 2;
    const double xb = s.XBin, yb = s.YBin;
    WalkAxis(s.YMin - window * yb, s.YMax + window * yb, yb, [&](double y) {
        WalkAxis(s.XMin - window * xb, s.XMax + window * xb, xb, [&](double x) {
            double v = 0.0;
            if (!s.GetValue2D(x, y, v) || v == 0.0) return true;
            for (std::int32_t r = -h; r <= h; ++r)
                for (std::int32_t c = -h; c <= h; ++c)
                    temporary.AddToBin2D(x + c * xb, y + r * yb, w.GetAtMatrix(c + h, r + h) * v);
            return true;
        });
        return true;
    });
    AssignSpectrum(target, temporary);
}

void DirectBinomial(const CVarnexDocSpectrum& s, CVarnexDocSpectrum& target, std::int32_t sizeIn) {
    const std::int32_t size = SmoothWindowSize(sizeIn), h = size / 2;
    if (target.Type == SPECTRUM_2D) return DirectSpread2D(s, target, BinomialWeights2D(size), size);
    const CDoubleArray w = BinomialWeights1D(size);
    target.ClearCounts();
    const double b = s.XBin;
    WalkAxis(s.XMin - size * b, s.XMax + size * b, b, [&](double x) {
        double v = 0.0;
        if (s.GetValue1D(x, v) && v != 0.0)
            for (std::int32_t i = 0; i < size; ++i) target.AddToBin1D(x + (i - h) * b, w[i] * v);
        return true;
    });
}

void DirectGauss(const CVarnexDocSpectrum& s, CVarnexDocSpectrum& target, double sigma) {
    const std::int32_t size = static_cast<std::int32_t>(GaussWindowSize(sigma)), h = size / 2;
    if (target.Type == SPECTRUM_2D) return DirectSpread2D(s, target, GaussWeights2D(size, sigma), size);
    const CDoubleArray w = GaussWeights1D(size, sigma);
    target.ClearCounts();
    const double b = s.XBin;
    WalkAxis(s.XMin - size * b, s.XMax + size * b, b, [&](double x) {
        double v = 0.0;
        if (s.GetValue1D(x + size * b, v) && v != 0.0)
            for (std::int32_t i = 0; i < size; ++i) target.AddToBin1D(x + (h + i) * b, w[i] * v);
        return true;
    });
}

// ---------------------------------------------------------------------------

void Randomise(CVarnexDocSpectrum& s, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(0.0, 1000.0);
    for (int i = 0; i < s.Counts.GetSize(); ++i)
        s.Counts.SetAt(i, (random() % 4 == 0) ? 0.0 : std::floor(value(random)) * 0.37);
}

bool SameBytes(const CVarnexDocSpectrum& a, const CVarnexDocSpectrum& b) {
    return a.Counts.GetSize() == b.Counts.GetSize() &&
           std::memcmp(a.Counts.GetData(), b.Counts.GetData(), sizeof(double) * a.Counts.GetSize()) == 0;
}

struct Pair {
    std::string name;
    Spectrum source, target;
};

// Sources and targets of one and two dimensions, with equal and with
// different binnings (shifted, finer, with fractional bins).
std::vector<Pair> Pairs() {
    std::vector<Pair> pairs;
    auto add = [&](std::string name, Spectrum s, Spectrum t, unsigned seed) {
        Randomise(*s, seed);
        Randomise(*t, seed + 1);
        pairs.push_back({std::move(name), std::move(s), std::move(t)});
    };
    add("1D same binning", MakeTestSpectrum1D(0, 100, 1), MakeTestSpectrum1D(0, 100, 1), 1);
    add("1D shifted target", MakeTestSpectrum1D(0, 40, 1), MakeTestSpectrum1D(-13, 17, 1), 2);
    add("1D fractional bins", MakeTestSpectrum1D(-2.5, 7.5, 0.1), MakeTestSpectrum1D(0, 12, 0.3), 3);
    add("2D same binning", MakeTestSpectrum2D(0, 11, 1, 0, 8, 1), MakeTestSpectrum2D(0, 11, 1, 0, 8, 1), 4);
    add("2D other binning", MakeTestSpectrum2D(0, 9, 1, -3, 4, 0.5), MakeTestSpectrum2D(2, 14, 2, -1, 6, 1), 5);
    return pairs;
}

TEST(SmoothingWalk, EveryKernelGivesTheBytesOfTheDirectWalk) {
    ScriptedPrompter prompter;
    for (const Pair& p : Pairs()) {
        const bool twoD = p.source->Type == SPECTRUM_2D;
        const std::vector<std::int32_t> windows = twoD ? std::vector<std::int32_t>{3, 5, 9, 31}
                                                       : std::vector<std::int32_t>{2, 3, 7, 25, 301};
        for (std::int32_t size : windows) {
            const std::string what = p.name + ", window " + std::to_string(size);
            CVarnexDocSpectrum fast, direct;
            AssignSpectrum(fast, *p.target);
            AssignSpectrum(direct, *p.target);
            ASSERT_EQ(MeanSmoothSpectrum(*p.source, fast, size), 1) << what;
            DirectMean(*p.source, direct, size);
            EXPECT_TRUE(SameBytes(fast, direct)) << "mean, " << what;

            AssignSpectrum(fast, *p.target);
            AssignSpectrum(direct, *p.target);
            ASSERT_EQ(BinomialSmoothSpectrum(*p.source, fast, size), 1) << what;
            DirectBinomial(*p.source, direct, size);
            EXPECT_TRUE(SameBytes(fast, direct)) << "binomial, " << what;
        }
        for (double sigma : {0.5, 1.0, 2.7, twoD ? 3.0 : 30.0}) {
            const std::string what = p.name + ", sigma " + std::to_string(sigma);
            CVarnexDocSpectrum fast, direct;
            AssignSpectrum(fast, *p.target);
            AssignSpectrum(direct, *p.target);
            // In two dimensions the spread itself; the separable passes are a
            // different order of the same sum and are checked elsewhere.
            ASSERT_EQ(twoD ? GaussSmooth2DSpread(*p.source, fast, sigma) : GaussSmoothSpectrum(*p.source, fast, sigma),
                      1)
                << what;
            DirectGauss(*p.source, direct, sigma);
            EXPECT_TRUE(SameBytes(fast, direct)) << "gauss, " << what;
        }
    }
}

TEST(SmoothingWalk, SmoothingIntoItselfReadsTheValuesBeforeSmoothing) {
    ScriptedPrompter prompter;
    for (const Pair& p : Pairs()) {
        CVarnexDocSpectrum inPlace, direct;
        AssignSpectrum(inPlace, *p.source);
        AssignSpectrum(direct, *p.source);
        ASSERT_EQ(BinomialSmoothSpectrum(inPlace, inPlace, 9), 1);
        DirectBinomial(*p.source, direct, 9);
        EXPECT_TRUE(SameBytes(inPlace, direct)) << p.name;
    }
}

TEST(SmoothingWalk, WindowsFarWiderThanTheSpectrumAreSmoothedWithoutWalkingThem) {
    // 101 channels and windows of up to 268 million: the whole window is
    // never visited, and the results are those the rule gives.
    ScriptedPrompter prompter;
    auto source = MakeTestSpectrum1D(0, 100, 1);
    Randomise(*source, 7);
    double total = 0.0;
    for (int i = 0; i < source->Counts.GetSize(); ++i) total += source->Counts[i];

    CVarnexDocSpectrum mean;
    AssignSpectrum(mean, *source);
    ASSERT_EQ(MeanSmoothSpectrum(*source, mean, 100000), 1);
    // Every target bin's window covers the whole source: each holds the sum
    // over the window of 100001, added in channel order.
    double sum = 0.0;
    for (int i = 0; i < source->Counts.GetSize(); ++i) sum += source->Counts[i];
    for (int i = 0; i < mean.Counts.GetSize(); ++i) ASSERT_EQ(mean.Counts[i], sum / 100001) << i;

    // A binomial window of 268 million spreads each count so thinly that no
    // share is left in a double; the Gauss window of sigma 26.8 million
    // spreads each over its density at offsets close to the middle.
    CVarnexDocSpectrum binomial, gauss;
    AssignSpectrum(binomial, *source);
    AssignSpectrum(gauss, *source);
    ASSERT_EQ(BinomialSmoothSpectrum(*source, binomial, 268000000), 1);
    ASSERT_EQ(GaussSmoothSpectrum(*source, gauss, 26800000), 1);
    double binomialTotal = 0.0, gaussTotal = 0.0;
    for (int i = 0; i < binomial.Counts.GetSize(); ++i) {
        binomialTotal += binomial.Counts[i];
        gaussTotal += gauss.Counts[i];
        EXPECT_TRUE(std::isfinite(binomial.Counts[i]) && std::isfinite(gauss.Counts[i])) << i;
    }
    // Each count keeps about 101 / sqrt(pi n / 2) of itself in the axis.
    EXPECT_NEAR(binomialTotal / total, 101.0 / std::sqrt(std::acos(-1.0) * 267999999 / 2.0), 1e-6);
    EXPECT_GT(gaussTotal, 0.0);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST(SmoothingWalk, TheBinomialBandHoldsTheWholeTableBitForBit) {
    for (std::int32_t size : {3, 5, 101, 2001, 40001, 400001}) {
        const CDoubleArray whole = BinomialWeights1D(size);
        const BinomialWeightBand band(size);
        for (std::int32_t i = 0; i < size; ++i) ASSERT_EQ(band.At(i), whole[i]) << size << ", weight " << i;
    }
}

TEST(SmoothingWalk, TwoDimensionalWeightWindowsHoldTheWholeTablesValues) {
    // A 6 x 5 source into a 4 x 4 target with a window of 41: only offsets
    // within the spans are kept, with the values of the whole table, whether
    // made whole and cut or weight by weight.
    auto source = MakeTestSpectrum2D(0, 5, 1, 0, 4, 1);
    auto target = MakeTestSpectrum2D(1, 4, 1, 0, 3, 1);
    const std::int32_t size = 41, h = size / 2;
    const CDoubleArray binomial = BinomialWeights2D(size);
    const CDoubleArray gauss = GaussWeights2D(size, 4.2);
    const WeightWindow cut = BinomialWeightWindow(size, *source, *target);
    const WeightWindow streamed = BinomialWeightWindowStreamed(size, *source, *target);
    const WeightWindow g = GaussWeightWindow(size, 4.2, *source, *target);
    EXPECT_LT(cut.values.GetSize(), 20 * 20);
    EXPECT_LE(cut.firstC, h - 5 - 2);
    EXPECT_GE(cut.lastC, h + 4 + 2);
    for (std::int32_t r = cut.firstR; r <= cut.lastR; ++r)
        for (std::int32_t c = cut.firstC; c <= cut.lastC; ++c) {
            ASSERT_EQ(cut.At(c, r), binomial.GetAtMatrix(c, r)) << c << ", " << r;
            ASSERT_EQ(streamed.At(c, r), binomial.GetAtMatrix(c, r)) << c << ", " << r;
            ASSERT_EQ(g.At(c, r), gauss.GetAtMatrix(c, r)) << c << ", " << r;
        }
    EXPECT_TRUE(WindowFactorises(g, GaussFactor(size, 4.2)));
    EXPECT_FALSE(WindowFactorises(cut, GaussFactor(size, 4.2)));
}

TEST(SmoothingWalk, ChannelStepsAreTheStepsThatFallInAChannel) {
    auto s = MakeTestSpectrum1D(-3, 6.5, 0.5);
    for (double origin : {-40.0, -3.2, 0.1, 6.4, 9.0}) {
        for (double step : {0.5, 0.37, 2.0}) {
            const StepRange range = ChannelSteps(*s, 1, origin, step, -50, 50);
            for (std::int32_t k = -50; k < 50; ++k) {
                const bool inside = s->ValueToChannel(origin + k * step, 1) >= 0;
                ASSERT_EQ(inside, k >= range.first && k < range.last) << origin << " + " << k << " * " << step;
            }
        }
    }
}

}  // namespace
