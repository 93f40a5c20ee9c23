#include "engine/smoothing/SmoothingWeights.h"

#include "engine/smoothing/SmoothingSupport.h"

#include <algorithm>
#include <cfloat>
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

namespace {

using Wide = unsigned __int128;

// x rounded to 53 significant bits, ties to even: a product of doubles.
Wide RoundToDouble(Wide x) {
    int bits = 0;
    for (Wide t = x; t != 0; t >>= 1) ++bits;
    if (bits <= 53) return x;
    const int shift = bits - 53;
    Wide q = x >> shift;
    const Wide rest = x & ((Wide{1} << shift) - 1), half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    return q << shift;
}

// One step w * (n - k) / (k + 1) of the recurrence on a subnormal w of m
// units: the product rounded as a double, the quotient (again subnormal, so
// on the grid of whole units) rounded to the nearest unit, ties to even.
std::uint64_t SubnormalStep(std::uint64_t m, std::int64_t n, std::int64_t k) {
    const Wide p = RoundToDouble(Wide{m} * static_cast<std::uint64_t>(n - k));
    const Wide d = static_cast<std::uint64_t>(k + 1);
    Wide q = p / d;
    const Wide twice = 2 * (p % d);
    if (twice > d || (twice == d && (q & 1) != 0)) ++q;
    return static_cast<std::uint64_t>(q);
}

double FromUnits(std::uint64_t units) { return std::ldexp(static_cast<double>(units), -1074); }

}  // namespace

BinomialWeightBand::BinomialWeightBand(std::int32_t size) : m_n(size - 1), m_h(size / 2) {
    // The recurrence of BinomialWeights1D from the middle up: in doubles
    // while the weights are normal, then in whole units of the smallest
    // subnormal, a run of equal values at a time, up to the first 0 (where
    // it stays).
    const std::int64_t n = m_n, h = m_h;
    double w = 1.0;
    m_normal.push_back(w);
    std::int64_t k = h;
    std::uint64_t units = 0;
    for (; k < n; ++k) {
        w = w * static_cast<std::int32_t>(n - k) / static_cast<std::int32_t>(k + 1);
        if (w < DBL_MIN) {
            units = static_cast<std::uint64_t>(std::ldexp(w, 1074));
            ++k;  // the place of that weight
            break;
        }
        m_normal.push_back(w);
    }
    while (units != 0 && k <= n) {
        // Places k, k + 1, ... keep the value while a step leaves it as it
        // is; the step only falls as k grows, so the run ends where it first
        // gives less.
        std::int64_t lo = k, hi = n;  // the first k' with a smaller step, or n
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (SubnormalStep(units, n, mid) < units)
                hi = mid;
            else
                lo = mid + 1;
        }
        m_runs.push_back({k, lo - k + 1, units});
        if (lo >= n) break;
        units = SubnormalStep(units, n, lo);
        k = lo + 1;
    }

    // The sum of BinomialWeights1D over i = 0 ... n: the mirrored half from
    // its far end towards the middle, then the middle and the half above.
    // Zeros leave it as it is; subnormal sums are whole units, exact while
    // they stay below 2^53 units.
    double sum = 0.0;
    auto add = [&sum](double v, std::int64_t times) {
        for (std::int64_t t = 0; t < times; ++t) {
            const double next = sum + v;
            if (next == sum) return;  // and so for every further copy
            sum = next;
        }
    };
    for (auto run = m_runs.rbegin(); run != m_runs.rend(); ++run) {
        const double s = sum;
        const long double exact = static_cast<long double>(std::ldexp(s, 1074)) +
                                  static_cast<long double>(run->units) * static_cast<long double>(run->count);
        if (s < 2 * DBL_MIN && exact < 9007199254740992.0L)
            sum = FromUnits(static_cast<std::uint64_t>(exact));
        else
            add(FromUnits(run->units), run->count);
    }
    for (std::size_t i = m_normal.size(); i-- > 1;) sum += m_normal[i];
    for (const double v : m_normal) sum += v;
    for (const Run& run : m_runs) add(FromUnits(run.units), run.count);
    m_sum = sum;
}

double BinomialWeightBand::Unnormalised(std::int64_t k) const {
    const std::int64_t place = k - m_h;
    if (place < static_cast<std::int64_t>(m_normal.size())) return m_normal[static_cast<std::size_t>(place)];
    std::size_t lo = 0, hi = m_runs.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_runs[mid].first + m_runs[mid].count <= k)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < m_runs.size() && m_runs[lo].first <= k) return FromUnits(m_runs[lo].units);
    return 0.0;
}

double BinomialWeightBand::At(std::int32_t i) const {
    const std::int64_t k = i >= m_h ? i : m_n - i;
    return Unnormalised(k) / m_sum;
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

namespace {

WeightWindow EmptyWindow(std::int32_t size, const CVarnexDocSpectrum& source, const CVarnexDocSpectrum& target) {
    WeightWindow w = UsableWeightWindow(size, source, target);
    w.values.SetMatixSize(w.lastC - w.firstC + 1, w.lastR - w.firstR + 1);
    return w;
}

void CutFrom(WeightWindow& w, const CDoubleArray& table) {
    for (std::int32_t r = w.firstR; r <= w.lastR; ++r)
        for (std::int32_t c = w.firstC; c <= w.lastC; ++c)
            w.values.SetAtMatrix(c - w.firstC, r - w.firstR, table.GetAtMatrix(c, r));
}

bool Inside(const WeightWindow& w, std::int32_t c, std::int32_t r) {
    return c >= w.firstC && c <= w.lastC && r >= w.firstR && r <= w.lastR;
}

void Divide(WeightWindow& w, double sum) {
    double* v = w.values.GetData();
    for (int i = 0; i < w.values.GetSize(); ++i) v[i] /= sum;
}

double Distance(std::int32_t r, std::int32_t c) {
    return std::sqrt(static_cast<double>(r) * r + static_cast<double>(c) * c);
}

double BinomialLogWeight(double n, double h, double d) {
    const double k = d + h;
    return LogFactorial(n) - LogFactorial(k) - LogFactorial(n - k);
}

}  // namespace

WeightWindow BinomialWeightWindowStreamed(std::int32_t size, const CVarnexDocSpectrum& source,
                                          const CVarnexDocSpectrum& target) {
    WeightWindow w = EmptyWindow(size, source, target);
    const std::int32_t h = size / 2;
    const double n = size - 1, hd = size / 2;
    // As RadialTable: the largest logarithm first, then the sum of the
    // shifted weights in the table's order.
    double largest = -HUGE_VAL;
    for (std::int32_t r = -h; r <= h; ++r)
        for (std::int32_t c = -h; c <= h; ++c) largest = std::max(largest, BinomialLogWeight(n, hd, Distance(r, c)));
    double sum = 0.0;
    for (std::int32_t r = -h; r <= h; ++r)
        for (std::int32_t c = -h; c <= h; ++c) {
            const double v = std::exp(BinomialLogWeight(n, hd, Distance(r, c)) - largest);
            sum += v;
            if (Inside(w, c + h, r + h)) w.values.SetAtMatrix(c + h - w.firstC, r + h - w.firstR, v);
        }
    Divide(w, sum);
    return w;
}

WeightWindow BinomialWeightWindow(std::int32_t size, const CVarnexDocSpectrum& source,
                                  const CVarnexDocSpectrum& target) {
    if (static_cast<std::int64_t>(size) * size > kWholeWeightTableLimit)
        return BinomialWeightWindowStreamed(size, source, target);
    WeightWindow w = EmptyWindow(size, source, target);
    CutFrom(w, BinomialWeights2D(size));
    return w;
}

WeightWindow GaussWeightWindow(std::int32_t size, double sigma, const CVarnexDocSpectrum& source,
                               const CVarnexDocSpectrum& target) {
    // As GaussWeights2D, one weight at a time: the sum over all of them in
    // the table's order, the usable ones kept.
    WeightWindow w = EmptyWindow(size, source, target);
    const std::int32_t h = size / 2;
    double sum = 0.0;
    for (std::int32_t r = -h; r <= h; ++r)
        for (std::int32_t c = -h; c <= h; ++c) {
            const double v = NormalDensity(Distance(r, c) + h, h, sigma);
            sum += v;
            if (Inside(w, c + h, r + h)) w.values.SetAtMatrix(c + h - w.firstC, r + h - w.firstR, v);
        }
    Divide(w, sum);
    return w;
}

bool WindowFactorises(const WeightWindow& window, const CDoubleArray& factor) {
    for (std::int32_t r = window.firstR; r <= window.lastR; ++r)
        for (std::int32_t c = window.firstC; c <= window.lastC; ++c) {
            if (r >= factor.GetSize() || c >= factor.GetSize()) return false;
            const double w = window.At(c, r);
            const double product = factor.GetAt(r) * factor.GetAt(c);
            if (!(std::fabs(w - product) <= 1e-12 * std::fabs(w) + 1e-300)) return false;
        }
    return true;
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
