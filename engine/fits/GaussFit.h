// The Gauss fit: a peak with a constant offset found by the peak evaluator in
// an x range of a one-dimensional spectrum, stored in the spectrum's fit
// record as 5.1, position, height, sigma, x-from, x-to, offset, left edge x,
// right edge x.
#pragma once

#include "engine/painting/CursorPaintingHost.h"
#include "engine/spectra/VarnexDocSpectrum.h"

// "The Gauss fit needs an x axis\nof more than 60 bin widths."
extern const char* const kGaussFitAxisTooShort;
// "No peak could be evaluated\nin the selected range."
extern const char* const kGaussFitNoPeak;

// 1 when the record was stored (and drawn on dc, range and edge markers
// through markers when given). 0 after a message box, with the record
// unchanged, when the spectrum's x axis spans 60 bin widths or fewer (the
// peak smoother would see none of it), or the evaluation found no peak (an
// empty range, a range wholly within 30 bins of the axis ends, a height of 0
// or a value that is not a number).
int FitGauss(CVarnexDocSpectrum& spectrum, CDeviceContext* dc, double xFrom, double xTo,
             CursorPaintingHost* markers = nullptr);
