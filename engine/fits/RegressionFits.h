// Least-squares lines through the linearised points of a one-dimensional
// spectrum: y = a + b x, y = a + b ln x, y = a e^(bx) and y = a x^b. The fit
// is stored in the spectrum's fit record (code, a, b, r, x-from, x-to) and
// drawn at once when a device context is given.
#pragma once

#include "engine/painting/CursorPaintingHost.h"
#include "engine/spectra/VarnexDocSpectrum.h"

// "Not enough points\nfor fitting data!"
extern const char* const kNotEnoughPointsForFit;

// Each walks x from xFrom by the spectrum's bin width while x <= xTo and
// counts every readable, finite value whose linearised pair exists (ln x
// needs x > 0, ln y needs y > 0). r is the coefficient of determination of
// the linearised line. 1 when stored (and drawn on dc with the range markers
// through markers, when they are given); 0 when xFrom > xTo or fewer than 4
// points count, after the message box "Not enough points\nfor fitting
// data!", the record unchanged.
int FitLinear(CVarnexDocSpectrum& spectrum, CDeviceContext* dc, double xFrom, double xTo,
              CursorPaintingHost* markers = nullptr);
int FitLogarithmic(CVarnexDocSpectrum& spectrum, CDeviceContext* dc, double xFrom, double xTo,
                   CursorPaintingHost* markers = nullptr);
int FitExponential(CVarnexDocSpectrum& spectrum, CDeviceContext* dc, double xFrom, double xTo,
                   CursorPaintingHost* markers = nullptr);
int FitPower(CVarnexDocSpectrum& spectrum, CDeviceContext* dc, double xFrom, double xTo,
             CursorPaintingHost* markers = nullptr);
