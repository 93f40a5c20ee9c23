// The weights of the smoothing kernels and the numeric helpers they are
// made from. Weight tables are made per kernel call.
#pragma once

#include "utilities/DoubleArray.h"

#include <cstdint>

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
// size x size weights, element (c + h, r + h) for r, c = -h ... h:
// BinomialCoefficient(size - 1, sqrt(r^2 + c^2) + h), divided by their sum.
CDoubleArray BinomialWeights2D(std::int32_t size);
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
