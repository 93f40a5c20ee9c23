// The weights of the smoothing kernels and the numeric helpers they are
// made from. Weight tables are made per kernel call.
#pragma once

#include "utilities/DoubleArray.h"

#include <cstdint>
#include <vector>

// x * Factorial(x - 1) while x > 0.5, else 1: n! for whole numbers; a
// non-whole x gives x * (x - 1) * ... down to the first factor <= 0.5, which
// counts as 1. Infinite past 170.
double Factorial(double x);
// The natural logarithm of Factorial(x), finite for every finite x.
double LogFactorial(double x);
// Factorial(n) / (Factorial(k) * Factorial(n - k)), formed from the
// logarithms so that large n give the finite quotient instead of
// infinity / infinity.
double BinomialCoefficient(double n, double k);
// exp(-0.5 * (x - m)^2 / s^2) / (s * sqrt(2 pi)).
double NormalDensity(double x, double m, double s);

// The odd window of the mean and binomial kernels: an even size grows by 1,
// and a window is at least 3 wide.
std::int32_t SmoothWindowSize(std::int32_t size);
// The Gauss window K = 10 * trunc(sigma) + 10, made odd and at least 3
// (as a double, so that callers can refuse widths no table can hold).
double GaussWindowSize(double sigma);

// A sigma that gives finite weights: positive, with a square in the normal
// range of doubles.
bool IsGaussSigmaAccepted(double sigma);

// The largest window a kernel takes: its weights (or the cells it averages)
// in one table, the square of the window in two dimensions, within the same
// bound as the channels of a spectrum. Past it a table could not be held and
// a walk would not end in any useful time.
constexpr double kMaxSmoothingWeights = 268435455.0;
bool SmoothingWindowFits(double window, bool twoDimensional);

// Weight i (0 <= i < size) = BinomialCoefficient(size - 1, i) / 2^(size - 1).
CDoubleArray BinomialWeights1D(std::int32_t size);
// The same weights, bit for bit, in little room. Far from the middle the
// coefficients become subnormal and then, for millions of places, stay at a
// few units of the smallest double before they reach 0; those places are
// kept as runs of equal values, worked out in whole units (the rounding of
// each multiplication and division done exactly as the processor does it),
// so a window of hundreds of millions needs a table of thousands.
class BinomialWeightBand {
public:
    explicit BinomialWeightBand(std::int32_t size);
    double At(std::int32_t i) const;

private:
    struct Run {
        std::int64_t first;  // k of its first place
        std::int64_t count;
        std::uint64_t units;  // the value in units of the smallest subnormal
    };
    double Unnormalised(std::int64_t k) const;

    std::int64_t m_n = 0, m_h = 0;
    std::vector<double> m_normal;  // weights h, h + 1, ... while in the normal range
    std::vector<Run> m_runs;       // then the subnormal ones, up to the first 0
    double m_sum = 1.0;
};
// size x size weights, element (c + h, r + h) for r, c = -h ... h:
// BinomialCoefficient(size - 1, sqrt(r^2 + c^2) + h), divided by their sum.
CDoubleArray BinomialWeights2D(std::int32_t size);
// The part of the two-dimensional tables that a spread from source into
// target can use (UsableWeightWindow), with the values of the whole table
// bit for bit: the sums that normalise them still run over every weight, in
// the table's order, but only the usable part is kept.
struct WeightWindow;
class CVarnexDocSpectrum;
WeightWindow BinomialWeightWindow(std::int32_t size, const CVarnexDocSpectrum& source,
                                  const CVarnexDocSpectrum& target);
WeightWindow GaussWeightWindow(std::int32_t size, double sigma, const CVarnexDocSpectrum& source,
                               const CVarnexDocSpectrum& target);
// Tables up to this many weights are made whole and cut; larger ones are
// made weight by weight.
constexpr std::int64_t kWholeWeightTableLimit = std::int64_t{1} << 22;
// For tests: the same windows always made weight by weight.
WeightWindow BinomialWeightWindowStreamed(std::int32_t size, const CVarnexDocSpectrum& source,
                                          const CVarnexDocSpectrum& target);
// True when every usable weight (c, r) equals factor(r) * factor(c) to
// rounding, as WeightsFactorise asks of a whole table.
bool WindowFactorises(const WeightWindow& window, const CDoubleArray& factor);

// Weight i (0 <= i < K) = NormalDensity(i, h + 1, sigma), not normalised.
CDoubleArray GaussWeights1D(std::int32_t size, double sigma);
// K x K weights NormalDensity(sqrt(r^2 + c^2) + h, h, sigma), divided by
// their sum.
CDoubleArray GaussWeights2D(std::int32_t size, double sigma);
// The one-dimensional factor g of the normalised two-dimensional Gauss
// weights: g(r) = exp(-0.5 r^2 / sigma^2) over r = -h ... h, divided by its
// sum, so that g(r) * g(c) is weight (r, c).
CDoubleArray GaussFactor(std::int32_t size, double sigma);
// True when every weight (c, r) of the table equals factor(r) * factor(c)
// to rounding (a relative difference below 1e-12).
bool WeightsFactorise(const CDoubleArray& weights, const CDoubleArray& factor);
