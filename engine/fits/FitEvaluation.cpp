/*
 * Checks that a stored fit record is long enough for its kind, then evaluates it at x. FitKind
 * turns element 0 into a kind, NeededSize turns the kind into an element count, and
 * IsCompleteFitRecord compares that count with the real size. EvaluateFit makes this check first
 * because its branches read elements by fixed index.
 */
#include "engine/fits/FitEvaluation.h"

#include <cmath>
#include <limits>

namespace {

// Element count a record of this kind needs; a polynomial's depends on its
// order (element 1), so it is asked for separately.
int NeededSize(const CDoubleArray& fit, int kind) {
    switch (kind) {
        case FIT_LINEAR:
        case FIT_LOGARITHMIC:
        case FIT_EXPONENTIAL:
        case FIT_POWER:
            return 3;
        case FIT_GAUSS:
            return FIT_GAUSS_OFFSET + 1;
        case FIT_POLYNOMIAL: {
            if (fit.GetSize() < 2) return 2;
            const double order = std::trunc(fit.GetAt(1));
            // Orders beyond 9 are never stored; a wild value must not
            // overflow the size computed from it.
            if (!(order >= 0.0 && order <= 64.0)) return -1;
            // Order 3, stored as 3.1, needs four leading elements and four coefficients: 4 + 3 + 1
            // = 8.
            return 4 + static_cast<int>(order) + 1;
        }
        default:
            return 1;
    }
}

}  // namespace

int FitKind(const CDoubleArray& fit) {
    if (fit.GetSize() < 1) return 0;
    const double code = fit.GetAt(0);
    // NaN and infinity have no int value to cast to, so they count as kind 0.
    if (!std::isfinite(code)) return 0;
    return static_cast<int>(std::trunc(code));
}

bool IsCompleteFitRecord(const CDoubleArray& fit) {
    if (fit.GetSize() < 1) return false;
    const int needed = NeededSize(fit, FitKind(fit));
    // A polynomial order out of range gives -1, which the first test refuses whatever the record's
    // size.
    return needed > 0 && fit.GetSize() >= needed;
}

bool HasFitRecord(const CDoubleArray& fit) {
    const int kind = FitKind(fit);
    return kind >= FIT_LINEAR && kind <= FIT_POLYNOMIAL && IsCompleteFitRecord(fit);
}

double EvaluateFit(const CVarnexDocSpectrum& spectrum, double x, double a, double b) {
    const CDoubleArray& fit = spectrum.Fit;
    if (!IsCompleteFitRecord(fit)) return std::numeric_limits<double>::quiet_NaN();
    switch (FitKind(fit)) {
        case FIT_LINEAR:
            return a + b * x;
        case FIT_LOGARITHMIC:
            return a + b * std::log(x);
        case FIT_EXPONENTIAL:
            return a * std::exp(b * x);
        case FIT_POWER:
            return a * std::pow(x, b);
        case FIT_GAUSS: {
            const double t = (x - fit.GetAt(FIT_GAUSS_POSITION)) / fit.GetAt(FIT_GAUSS_SIGMA);
            return fit.GetAt(FIT_GAUSS_HEIGHT) * std::exp(-0.5 * t * t) + fit.GetAt(FIT_GAUSS_OFFSET);
        }
        case FIT_POLYNOMIAL: {
            const int order = static_cast<int>(std::trunc(fit.GetAt(1)));
            double sum = 0.0;
            double power = 1.0;
            // The running power avoids pow: coefficients 1, 2, 3 at x = 2 add up as 1 + 4 + 12 =
            // 17.
            for (int i = 0; i <= order; ++i) {
                sum += fit.GetAt(4 + i) * power;
                power *= x;
            }
            return sum;
        }
        default:
            return x;
    }
}
