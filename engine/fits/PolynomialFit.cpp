/*
 * Gathers the positive finite counts of a range, fits a polynomial to them through normal
 * equations in a centred variable, and writes the result into the spectrum's fit record.
 * FitPolynomial collects the points and passes them to SolvePolynomialLeastSquares, which builds
 * the system, has it eliminated in place, and expands the solution back to powers of x. The record
 * is touched only after the solve has succeeded, so a failed fit leaves the former one standing.
 */
#include "engine/fits/PolynomialFit.h"

#include "engine/fits/FitEvaluation.h"
#include "engine/fits/FitPainting.h"
#include "engine/kernels/SpectrumWalk.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// Solves the square system in place (n rows of n + 1 columns, the right-hand
// side last) by elimination with partial pivoting; the solution is left in
// the last column. False for a zero or non-finite pivot.
bool SolveWithPartialPivoting(std::vector<std::vector<double>>& m) {
    const std::size_t n = m.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row)
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
        if (!(std::fabs(m[pivot][col]) > 0.0) || !std::isfinite(m[pivot][col])) return false;
        std::swap(m[col], m[pivot]);
        for (std::size_t row = col + 1; row < n; ++row) {
            const double f = m[row][col] / m[col][col];
            if (f == 0.0) continue;
            // Column n is included, so the right-hand side goes through the same row operations as
            // the matrix.
            for (std::size_t c = col; c <= n; ++c) m[row][c] -= f * m[col][c];
        }
    }
    // Back substitution runs upwards because row i needs the finished solutions of the rows below
    // it, already in column n. Testing before the decrement lets the unsigned index end after row
    // 0.
    for (std::size_t i = n; i-- > 0;) {
        double v = m[i][n];
        for (std::size_t c = i + 1; c < n; ++c) v -= m[i][c] * m[c][n];
        m[i][n] = v / m[i][i];
    }
    return true;
}

}  // namespace

bool SolvePolynomialLeastSquares(std::span<const double> x, std::span<const double> y, int order,
                                 std::vector<double>& coefficients) {
    if (order < 0 || order > kMaxPolynomialOrder || x.size() != y.size()) return false;
    const std::size_t terms = static_cast<std::size_t>(order) + 1;
    // As terms is at least 1, this also rules out empty spans, whose minimum and maximum could not
    // be dereferenced below.
    if (x.size() < terms) return false;

    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    const double centre = 0.5 * (*lo + *hi);
    double half = 0.5 * (*hi - *lo);
    // With all x equal, t becomes 0 for each point: order 0 still yields the mean of y, while a
    // higher order meets a zero pivot and fails.
    if (!(half > 0.0)) half = 1.0;

    // Normal equations in t = (x - centre) / half.
    std::vector<std::vector<double>> m(terms, std::vector<double>(terms + 1, 0.0));
    // The matrix needs t^(r + c) up to twice the order: order 2 has 3 terms and 5 powers, t^0 to
    // t^4.
    std::vector<double> powers(2 * terms - 1);
    for (std::size_t p = 0; p < x.size(); ++p) {
        const double t = (x[p] - centre) / half;
        powers[0] = 1.0;
        for (std::size_t e = 1; e < powers.size(); ++e) powers[e] = powers[e - 1] * t;
        for (std::size_t r = 0; r < terms; ++r) {
            for (std::size_t c = 0; c < terms; ++c) m[r][c] += powers[r + c];
            m[r][terms] += powers[r] * y[p];
        }
    }
    if (!SolveWithPartialPivoting(m)) return false;

    // Back to powers of x: p(x) = c_k u^k + ... + c_0 with u = x / half -
    // centre / half, built by Horner's rule on coefficient lists.
    const double scale = 1.0 / half;
    const double shift = -centre / half;
    std::vector<double> a(terms, 0.0);
    a[0] = m[terms - 1][terms];
    for (std::size_t j = terms - 1; j-- > 0;) {
        // a = a * (scale x + shift) + c_j
        for (std::size_t i = terms - 1; i > 0; --i) a[i] = a[i] * shift + a[i - 1] * scale;
        a[0] = a[0] * shift + m[j][terms];
    }
    for (double v : a)
        if (!std::isfinite(v)) return false;
    coefficients = std::move(a);
    return true;
}

int FitPolynomial(CVarnexDocSpectrum& s, CDeviceContext* dc, int order, double xFrom, double xTo,
                  CursorPaintingHost* markers) {
    if (order < 0 || order > kMaxPolynomialOrder) return 0;
    std::vector<double> xs, ys;
    WalkRange(XAxisOf(s), xFrom, xTo, [&](double x) {
        double y = 0.0;
        if (s.GetValue1D(x, y) && y > 0.0 && std::isfinite(y)) {
            xs.push_back(x);
            ys.push_back(y);
        }
    });
    std::vector<double> coefficients;
    if (!SolvePolynomialLeastSquares(xs, ys, order, coefficients)) return 0;

    CDoubleArray& fit = s.Fit;
    // Sized to the leading entries alone, so that Add puts a_0 directly behind them.
    fit.SetSize(FIT_POLYNOMIAL_COEFFICIENTS);
    fit.SetAt(0, FitCode(FIT_POLYNOMIAL));
    fit.SetAt(FIT_POLYNOMIAL_ORDER, order + 0.1);
    fit.SetAt(FIT_POLYNOMIAL_XFROM, xFrom);
    fit.SetAt(FIT_POLYNOMIAL_XTO, xTo);
    for (double c : coefficients) fit.Add(c);
    if (dc) PaintFit(s, *dc, markers);
    return 1;
}
