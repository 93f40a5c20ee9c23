/*
 * Runs the peak evaluator on a spectrum's counts and stores the results as its Gauss record. Both
 * evaluator steps must succeed before the record is touched, so a failure keeps the previous fit.
 */
#include "engine/fits/GaussFit.h"

#include "engine/fits/FitEvaluation.h"
#include "engine/fits/FitPainting.h"
#include "engine/fits/PeakEvaluator.h"
#include "platform/Prompt.h"

const char* const kGaussFitAxisTooShort = "The Gauss fit needs an x axis\nof more than 60 bin widths.";
const char* const kGaussFitNoPeak = "No peak could be evaluated\nin the selected range.";

int FitGauss(CVarnexDocSpectrum& s, CDeviceContext* dc, double xFrom, double xTo, CursorPaintingHost* markers) {
    PeakEvaluator peak;
    // With 2 * 30 = 60 values or fewer the smoother spreads nothing, so 61 is the smallest count
    // accepted.
    if (!peak.SetPeakData(s.Counts, s.XMin, s.XMax, s.XBin) || peak.GetValueCount() <= 2 * kPeakSmoothHalfLength) {
        AfxMessageBox(kGaussFitAxisTooShort, MB_OK);
        return 0;
    }
    if (!peak.EvaluatePeak(xFrom, xTo)) {
        AfxMessageBox(kGaussFitNoPeak, MB_OK);
        return 0;
    }
    CDoubleArray& fit = s.Fit;
    fit.SetSize(FIT_GAUSS_SIZE);
    fit.SetAt(0, FitCode(FIT_GAUSS));
    fit.SetAt(FIT_GAUSS_POSITION, peak.GetPeakPosition());
    fit.SetAt(FIT_GAUSS_HEIGHT, peak.GetPeakHeight());
    fit.SetAt(FIT_GAUSS_SIGMA, peak.GetPeakSigma());
    fit.SetAt(FIT_GAUSS_XFROM, xFrom);
    fit.SetAt(FIT_GAUSS_XTO, xTo);
    fit.SetAt(FIT_GAUSS_OFFSET, peak.GetPeakOffset());
    fit.SetAt(FIT_GAUSS_LEFT_EDGE, peak.GetPeakLeftEdge());
    fit.SetAt(FIT_GAUSS_RIGHT_EDGE, peak.GetPeakRightEdge());
    // PaintFit reads the record back from the spectrum, so it can only run once every element is
    // set.
    if (dc) PaintFit(s, *dc, markers);
    return 1;
}
