/*
 * Reduces four curve shapes to one straight-line regression by taking logarithms of x, y, both or
 * neither. The public functions differ only in the kind they pass to Regression, which accumulates
 * RegressionSums in a single walk and computes the coefficients from those sums without keeping
 * the points. The fit record is written only after the point check, and painting follows once it
 * is complete.
 */
#include "engine/fits/RegressionFits.h"

#include "engine/fits/FitEvaluation.h"
#include "engine/fits/FitPainting.h"
#include "engine/kernels/SpectrumWalk.h"
#include "platform/Prompt.h"

#include <cmath>

const char* const kNotEnoughPointsForFit = "Not enough points\nfor fitting data!";

namespace {

// The sums of the linearised pairs (X, Y).
struct RegressionSums {
    double n = 0.0, sx = 0.0, sxx = 0.0, sy = 0.0, syy = 0.0, sxy = 0.0;
    void Add(double x, double y) {
        n += 1.0;
        sx += x;
        sxx += x * x;
        sy += y;
        syy += y * y;
        sxy += x * y;
    }
};

int Regression(int kind, CVarnexDocSpectrum& s, CDeviceContext* dc, double xFrom, double xTo,
               CursorPaintingHost* markers) {
    // A power law needs both logarithms, ln y = ln a + b ln x, and an exponential only that of y,
    // ln y = ln a + b x. In either case b is the slope itself.
    const bool logX = kind == FIT_LOGARITHMIC || kind == FIT_POWER;
    const bool logY = kind == FIT_EXPONENTIAL || kind == FIT_POWER;
    RegressionSums sums;
    WalkRange(XAxisOf(s), xFrom, xTo, [&](double x) {
        double y = 0.0;
        // A NaN or infinite count would make every coefficient NaN.
        if (!s.GetValue1D(x, y) || !std::isfinite(y)) return;
        if (logX && !(x > 0.0)) return;
        if (logY && !(y > 0.0)) return;
        sums.Add(logX ? std::log(x) : x, logY ? std::log(y) : y);
    });
    if (xFrom > xTo || sums.n <= 3.0) {
        AfxMessageBox(kNotEnoughPointsForFit, MB_OK);
        return 0;
    }
    // For the pairs (0,1), (1,3), (2,5), (3,7) the sums are n = 4, sx = 6, sxx = 14, sy = 16, sxy
    // = 34, so d = 56 - 36 = 20, b = 40 / 20 = 2 and the intercept is 20 / 20 = 1.
    const double d = sums.n * sums.sxx - sums.sx * sums.sx;
    const double b = (sums.n * sums.sxy - sums.sx * sums.sy) / d;
    const double intercept = (sums.sxx * sums.sy - sums.sx * sums.sxy) / d;
    const double t = sums.sy * sums.sy / sums.n;
    // Explained over total variation about the mean; in the same example syy = 84 and t = 64,
    // giving (16 + 68 - 64) / (84 - 64) = 1.
    const double r = (intercept * sums.sy + b * sums.sxy - t) / (sums.syy - t);
    // With ln y fitted, the intercept is ln a and has to be converted back; r still describes the
    // logarithms.
    const double a = logY ? std::exp(intercept) : intercept;

    CDoubleArray& fit = s.Fit;
    fit.SetSize(FIT_REGRESSION_SIZE);
    fit.SetAt(0, FitCode(kind));
    fit.SetAt(FIT_REGRESSION_A, a);
    fit.SetAt(FIT_REGRESSION_B, b);
    fit.SetAt(FIT_REGRESSION_R, r);
    fit.SetAt(FIT_REGRESSION_XFROM, xFrom);
    fit.SetAt(FIT_REGRESSION_XTO, xTo);
    if (dc) PaintFit(s, *dc, markers);
    return 1;
}

}  // namespace

int FitLinear(CVarnexDocSpectrum& s, CDeviceContext* dc, double xFrom, double xTo, CursorPaintingHost* markers) {
    return Regression(FIT_LINEAR, s, dc, xFrom, xTo, markers);
}

int FitLogarithmic(CVarnexDocSpectrum& s, CDeviceContext* dc, double xFrom, double xTo,
                   CursorPaintingHost* markers) {
    return Regression(FIT_LOGARITHMIC, s, dc, xFrom, xTo, markers);
}

int FitExponential(CVarnexDocSpectrum& s, CDeviceContext* dc, double xFrom, double xTo,
                   CursorPaintingHost* markers) {
    return Regression(FIT_EXPONENTIAL, s, dc, xFrom, xTo, markers);
}

int FitPower(CVarnexDocSpectrum& s, CDeviceContext* dc, double xFrom, double xTo, CursorPaintingHost* markers) {
    return Regression(FIT_POWER, s, dc, xFrom, xTo, markers);
}
