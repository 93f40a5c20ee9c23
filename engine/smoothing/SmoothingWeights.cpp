#include "engine/smoothing/SmoothingWeights.h"

#include <algorithm>
#include <cmath>

double Factorial(double x) {
    double result = 1.0;
    for (; x > 0.5; x -= 1.0) result *= x;
    return result;
}

double LogFactorial(double x) {
    if (!(x > 0.5)) return 0.0;
    // The m factors x, x - 1, ..., x - m + 1 above 0.5 end at t = x - m in
    // (-0.5, 0.5], so the product is Gamma(x + 1) / Gamma(t + 1).
    const double m = std::ceil(x - 0.5);
    const double t = x - m;
    return std::lgamma(x + 1.0) - std::lgamma(t + 1.0);
}

double BinomialCoefficient(double n, double k) {
    return std::exp(LogFactorial(n) - LogFactorial(k) - LogFactorial(n - k));
}

double NormalDensity(double x, double m, double s) {
    const double pi = 2.0 * std::asin(1.0);
    return std::exp(-0.5 * (x - m) * (x - m) / (s * s)) / (s * std::sqrt(2.0 * pi));
}

std::int32_t SmoothWindowSize(std::int32_t size) {
    if (size % 2 == 0) ++size;
    return size < 3 ? 3 : size;
}

double GaussWindowSize(double sigma) {
    double k = 10.0 * std::trunc(sigma) + 10.0;
    if (std::fmod(k, 2.0) == 0.0) k += 1.0;
    return k < 3.0 ? 3.0 : k;
}

namespace {

// Weights (c, r) of a square table over r, c = -h ... h from a function of
// the distance d = sqrt(r^2 + c^2), divided by their sum. The logarithms are
// shifted by their largest value before exp, so that tables whose raw values
// are too large for a double keep their proportions.
template <class LogWeight>
CDoubleArray RadialTable(std::int32_t size, LogWeight logWeight) {
    const std::int32_t h = size / 2;
    CDoubleArray table;
    table.SetMatixSize(size, size);
    double largest = -HUGE_VAL;
    for (std::int32_t r = -h; r <= h; ++r)
        for (std::int32_t c = -h; c <= h; ++c) {
            const double l = logWeight(std::sqrt(static_cast<double>(r) * r + static_cast<double>(c) * c));
            table.SetAtMatrix(c + h, r + h, l);
            largest = std::max(largest, l);
        }
    double sum = 0.0;
    double* w = table.GetData();
    for (int i = 0; i < table.GetSize(); ++i) sum += w[i] = std::exp(w[i] - largest);
    for (int i = 0; i < table.GetSize(); ++i) w[i] /= sum;
    return table;
}

}  // namespace

CDoubleArray BinomialWeights1D(std::int32_t size) {
    // The coefficients relative to the middle one, by the ratio of
    // neighbours C(n, k + 1) = C(n, k) (n - k) / (k + 1), mirrored, and divided
    // by their sum (which is 2^n): no factorial or power of two is formed, so
    // no window is too wide for a double, and every step rounds only once.
    const std::int32_t n = size - 1;
    const std::int32_t h = size / 2;
    CDoubleArray weights(size);
    weights[h] = 1.0;
    for (std::int32_t k = h; k < n; ++k) weights[k + 1] = weights[k] * (n - k) / (k + 1);
    for (std::int32_t k = h + 1; k <= n; ++k) weights[n - k] = weights[k];
    double sum = 0.0;
    for (std::int32_t i = 0; i < size; ++i) sum += weights[i];
    for (std::int32_t i = 0; i < size; ++i) weights[i] /= sum;
    return weights;
}

CDoubleArray BinomialWeights2D(std::int32_t size) {
    const double n = size - 1;
    const double h = size / 2;
    return RadialTable(size, [&](double d) {
        const double k = d + h;
        return LogFactorial(n) - LogFactorial(k) - LogFactorial(n - k);
    });
}

CDoubleArray GaussWeights1D(std::int32_t size, double sigma) {
    const std::int32_t h = size / 2;
    CDoubleArray weights(size);
    for (std::int32_t i = 0; i < size; ++i) weights[i] = NormalDensity(i, h + 1, sigma);
    return weights;
}

CDoubleArray GaussWeights2D(std::int32_t size, double sigma) {
    const std::int32_t h = size / 2;
    CDoubleArray table;
    table.SetMatixSize(size, size);
    double sum = 0.0;
    for (std::int32_t r = -h; r <= h; ++r)
        for (std::int32_t c = -h; c <= h; ++c) {
            const double d = std::sqrt(static_cast<double>(r) * r + static_cast<double>(c) * c);
            const double w = NormalDensity(d + h, h, sigma);
            table.SetAtMatrix(c + h, r + h, w);
            sum += w;
        }
    double* w = table.GetData();
    for (int i = 0; i < table.GetSize(); ++i) w[i] /= sum;
    return table;
}

CDoubleArray GaussFactor(std::int32_t size, double sigma) {
    const std::int32_t h = size / 2;
    CDoubleArray factor(size);
    double sum = 0.0;
    for (std::int32_t r = -h; r <= h; ++r) sum += factor[r + h] = std::exp(-0.5 * r * r / (sigma * sigma));
    for (std::int32_t i = 0; i < size; ++i) factor[i] /= sum;
    return factor;
}

bool WeightsFactorise(const CDoubleArray& weights, const CDoubleArray& factor) {
    const int size = factor.GetSize();
    if (weights.GetSizeX() != size || weights.GetSizeY() != size) return false;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            const double w = weights.GetAtMatrix(c, r);
            const double product = factor.GetAt(r) * factor.GetAt(c);
            // Weights that differ only below the normal range count as equal:
            // neither adds anything a count could show.
            if (!(std::fabs(w - product) <= 1e-12 * std::fabs(w) + 1e-300)) return false;
        }
    return true;
}

bool IsGaussSigmaAccepted(double sigma) { return sigma > 0.0 && std::isnormal(sigma * sigma); }

bool SmoothingWindowFits(double window, bool twoDimensional) {
    return (twoDimensional ? window * window : window) <= kMaxSmoothingWeights;
}
