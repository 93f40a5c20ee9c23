// The polynomial fit: the certified NIST StRD polynomial data sets
// (tests/data/nist/, degree 5 on x = 0 ... 20), the record it stores, the
// points it leaves out, and the solver against the plain elimination on raw
// powers of x that it replaces: the same polynomial where that one was well
// conditioned, and a usable one away from 0 where that one collapses.
#include "engine/fits/FitEvaluation.h"
#include "engine/fits/PolynomialFit.h"
#include "support/KernelSpectra.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct NistSet {
    std::string name;
    std::vector<double> x, y, certified;
};

NistSet LoadNist(const std::string& name) {
    std::ifstream in(std::string(VARNEX_TEST_DATA_DIR) + "/nist/" + name + ".json");
    EXPECT_TRUE(in) << name;
    NistSet set{name, {}, {}, {}};
    if (!in) return set;
    const nlohmann::json j = nlohmann::json::parse(in);
    set.x = j.at("x").get<std::vector<double>>();
    set.y = j.at("y").get<std::vector<double>>();
    set.certified = j.at("certified").at("B").get<std::vector<double>>();
    return set;
}

// Log relative error, the NIST measure of agreement in significant digits;
// 15 stands for agreement to the last digit of a double.
double LRE(double computed, double certified) {
    const double e = std::fabs(computed - certified) / std::fabs(certified);
    return e == 0.0 ? 15.0 : std::min(15.0, -std::log10(e));
}

double MinimumLRE(const std::vector<double>& computed, const std::vector<double>& certified) {
    double lowest = 15.0;
    for (std::size_t i = 0; i < certified.size(); ++i) lowest = std::min(lowest, LRE(computed.at(i), certified[i]));
    return lowest;
}

std::vector<double> Coefficients(const CVarnexDocSpectrum& s) {
    const int order = static_cast<int>(s.Fit.GetAt(FIT_POLYNOMIAL_ORDER));
    std::vector<double> c;
    for (int i = 0; i <= order; ++i) c.push_back(s.Fit.GetAt(FIT_POLYNOMIAL_COEFFICIENTS + i));
    return c;
}

// The elimination without pivoting on raw powers of x that the fit used to
// run: upwards, then downwards, then each row divided by its diagonal.
std::vector<double> RawPowerElimination(const std::vector<double>& xs, const std::vector<double>& ys, int k) {
    std::vector<std::vector<double>> m(k + 1, std::vector<double>(k + 2, 0.0));
    for (std::size_t p = 0; p < xs.size(); ++p)
        for (int r = 0; r <= k; ++r) {
            for (int c = 0; c <= k; ++c) m[r][c] += std::pow(xs[p], r + c);
            m[r][k + 1] += std::pow(xs[p], r) * ys[p];
        }
    auto reduce = [&](int row, int col, int from) {
        if (m[row][col] == 0.0) return;
        const double f = m[col][col] / m[row][col];
        for (int c = from; c <= k + 1; ++c) m[row][c] = m[row][c] * f - m[col][c];
    };
    for (int col = k; col >= 1; --col)
        for (int row = col - 1; row >= 0; --row) reduce(row, col, 0);
    for (int col = 0; col <= k - 1; ++col)
        for (int row = col + 1; row <= k; ++row) reduce(row, col, col);
    std::vector<double> a(k + 1);
    for (int i = 0; i <= k; ++i) a[i] = m[i][k + 1] / m[i][i];
    return a;
}

double Polynomial(const std::vector<double>& a, double x) {
    double y = 0.0;
    for (auto c = a.rbegin(); c != a.rend(); ++c) y = y * x + *c;
    return y;
}

// Smallest number of significant digits reached on each certified set by the
// solver on all 21 points. The normal equations square the condition number
// of the problem, so these sets (of "higher" difficulty) cost digits.
TEST(PolynomialFitNist, SolverReachesTheCertifiedCoefficients) {
    struct Case {
        const char* name;
        double digits;  // the least accepted
    };
    const Case cases[] = {{"Wampler1", 8.5}, {"Wampler3", 8.5}, {"Wampler4", 8.5}, {"Wampler5", 8.5}};
    for (const Case& c : cases) {
        const NistSet set = LoadNist(c.name);
        std::vector<double> a;
        ASSERT_TRUE(SolvePolynomialLeastSquares(set.x, set.y, 5, a)) << c.name;
        const double digits = MinimumLRE(a, set.certified);
        std::cout << c.name << ": solver, " << digits << " significant digits (least of B0 ... B5)\n";
        EXPECT_GE(digits, c.digits) << c.name;
    }
}

// Through the kernel on a spectrum of 21 bins of width 1. Only positive counts
// take part, so Wampler3 ... 5 are lifted by a constant above 0, which moves
// only B0 (less the constant it must give the certified 1).
TEST(PolynomialFitNist, SpectrumFitReachesTheCertifiedCoefficients) {
    struct Case {
        const char* name;
        double lift;
        double digits;
    };
    const Case cases[] = {{"Wampler1", 0.0, 8.5}, {"Wampler3", 3000.0, 8.5}, {"Wampler4", 3e5, 8.0},
                          {"Wampler5", 3e7, 6.5}};
    for (const Case& c : cases) {
        NistSet set = LoadNist(c.name);
        for (double& y : set.y) y += c.lift;
        ASSERT_GT(*std::min_element(set.y.begin(), set.y.end()), 0.0) << c.name;
        auto s = Spectrum1D(0, 20, 1, set.y);
        ASSERT_EQ(FitPolynomial(*s, nullptr, 5, 0, 20, nullptr), 1) << c.name;
        std::vector<double> a = Coefficients(*s);
        a[0] -= c.lift;
        const double digits = MinimumLRE(a, set.certified);
        std::cout << c.name << ": spectrum fit, " << digits << " significant digits (least of B0 ... B5)\n";
        EXPECT_GE(digits, c.digits) << c.name;
    }
}

TEST(PolynomialFit, StoresOrderRangeAndCoefficients) {
    // y = 1 + x + x^2 at x = 1, 2, 3.
    auto s = Spectrum1D(1, 3, 1, {3, 7, 13});
    ASSERT_EQ(FitPolynomial(*s, nullptr, 2, 1, 3, nullptr), 1);
    ASSERT_EQ(s->Fit.GetSize(), 7);
    EXPECT_DOUBLE_EQ(s->Fit.GetAt(0), 6.1);
    EXPECT_DOUBLE_EQ(s->Fit.GetAt(FIT_POLYNOMIAL_ORDER), 2.1);
    EXPECT_EQ(s->Fit.GetAt(FIT_POLYNOMIAL_XFROM), 1.0);
    EXPECT_EQ(s->Fit.GetAt(FIT_POLYNOMIAL_XTO), 3.0);
    for (double c : Coefficients(*s)) EXPECT_NEAR(c, 1.0, 1e-12);
    EXPECT_NEAR(EvaluateFit(*s, 4.0, 0, 0), 21.0, 1e-10);
}

// Counts <= 0 (and NaN) are not points; fewer points than coefficients give
// 0 without a message and leave the record.
TEST(PolynomialFit, CountsOnlyPositivePoints) {
    auto zeros = Spectrum1D(0, 9, 1, std::vector<double>(10, 0.0));
    zeros->Fit.Add(1.1);
    EXPECT_EQ(FitPolynomial(*zeros, nullptr, 2, 0, 9, nullptr), 0);
    EXPECT_EQ(zeros->Fit.GetSize(), 1);

    // y = 2 + x^2 where positive; the zero, negative and NaN bins between
    // do not pull the curve down.
    auto holes = Spectrum1D(0, 6, 1, {2, 0, 6, -5, 18, NAN, 38});
    ASSERT_EQ(FitPolynomial(*holes, nullptr, 2, 0, 6, nullptr), 1);
    const std::vector<double> a = Coefficients(*holes);
    EXPECT_NEAR(a[0], 2.0, 1e-10);
    EXPECT_NEAR(a[1], 0.0, 1e-10);
    EXPECT_NEAR(a[2], 1.0, 1e-10);

    // Three points for four coefficients.
    auto three = Spectrum1D(0, 6, 1, {2, 0, 6, -5, 18, 0, 0});
    EXPECT_EQ(FitPolynomial(*three, nullptr, 3, 0, 6, nullptr), 0);
    EXPECT_EQ(three->Fit.GetSize(), 0);
}

// Where the raw-power elimination was well conditioned (small x, low order)
// the fit gives the polynomial it gave.
TEST(PolynomialFit, SamePolynomialAsTheRawEliminationWhereThatWasSound) {
    struct Case {
        int order;
        double min, max, bin;
        double c0, c1, c2, c3;
    };
    const Case cases[] = {
        {2, 1, 3, 1, 1, 1, 1, 0},
        {2, 0, 10, 0.5, 5, -0.3, 0.2, 0},
        {3, -2, 2, 0.25, 9, 1, -0.5, 0.25},
        {3, 0.5, 6, 0.5, 2, 0.5, 0.1, 0.02},
    };
    for (const Case& c : cases) {
        std::vector<double> xs, ys;
        for (double x = c.min; x <= c.max + 1e-9; x += c.bin) {
            xs.push_back(x);
            // A smooth wiggle on top keeps the fit from being exact.
            ys.push_back(c.c0 + c.c1 * x + c.c2 * x * x + c.c3 * x * x * x + 0.05 * std::sin(3 * x));
        }
        auto s = Spectrum1D(c.min, c.max, c.bin, ys);
        ASSERT_EQ(FitPolynomial(*s, nullptr, c.order, c.min, c.max, nullptr), 1);
        const std::vector<double> ours = Coefficients(*s);
        const std::vector<double> raw = RawPowerElimination(xs, ys, c.order);
        for (int i = 0; i <= c.order; ++i)
            EXPECT_NEAR(ours[i], raw[i], 1e-9 * std::max(1.0, std::fabs(raw[i]))) << "order " << c.order << " a" << i;
    }
}

// Far from 0 raw powers of x (up to x^2k) leave the elimination without a
// correct digit, while centred and scaled the fit reproduces the data. The
// record keeps coefficients of raw powers, so a high order far from 0 is
// still limited by the cancellation in evaluating it; these cases stay
// within what a double can hold.
TEST(PolynomialFit, StaysAccurateAwayFromZero) {
    struct Case {
        int order;
        double min;
        double centre;
    };
    const Case cases[] = {{3, 10000, 10010}, {5, 1000, 1010}, {4, -5000, -4990}};
    for (const Case& c : cases) {
        std::vector<double> xs, ys;
        for (int i = 0; i <= 20; ++i) {
            const double x = c.min + i;
            const double u = (x - c.centre) / 10;
            xs.push_back(x);
            ys.push_back(50 + 3 * u - 4 * u * u + 2 * std::pow(u, 3) + (c.order > 3 ? std::pow(u, 4) : 0.0));
        }
        auto worst = [&](const std::vector<double>& a) {
            double e = 0.0;
            for (std::size_t i = 0; i < xs.size(); ++i) e = std::max(e, std::fabs(Polynomial(a, xs[i]) - ys[i]));
            return e;
        };
        const double before = worst(RawPowerElimination(xs, ys, c.order));
        auto s = Spectrum1D(c.min, c.min + 20, 1, ys);
        ASSERT_EQ(FitPolynomial(*s, nullptr, c.order, c.min, c.min + 20, nullptr), 1);
        const double after = worst(Coefficients(*s));
        std::cout << "order " << c.order << " from x = " << c.min << ": raw elimination misses by " << before
                  << ", the fit by " << after << "\n";
        // The fixture shows the fault: on exact polynomial data the old
        // elimination misses by a visible part of the data's spread (about
        // 10 around 50).
        EXPECT_GT(before, 0.1) << c.order;
        EXPECT_LT(after, 1e-4) << c.order;
    }
}

TEST(PolynomialFit, SolverRefusals) {
    std::vector<double> a{7.0};
    const std::vector<double> x{1, 2, 3}, y{1, 4, 9};
    EXPECT_FALSE(SolvePolynomialLeastSquares(x, y, 3, a));   // 3 points, 4 coefficients
    EXPECT_FALSE(SolvePolynomialLeastSquares(x, y, -1, a));
    EXPECT_FALSE(SolvePolynomialLeastSquares(x, y, 10, a));
    const std::vector<double> same{2, 2, 2};
    EXPECT_FALSE(SolvePolynomialLeastSquares(same, y, 2, a));  // one x only: singular
    EXPECT_EQ(a, std::vector<double>{7.0});
    auto s = Spectrum1D(0, 20, 1, std::vector<double>(21, 1.0));
    EXPECT_EQ(FitPolynomial(*s, nullptr, 10, 0, 20, nullptr), 0);
}

}  // namespace
