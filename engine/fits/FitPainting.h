// Drawing of a spectrum's stored fit on its picture: the curve across the
// plot area, the legend with the fit's values left of the plot, and the fit
// range (and a Gauss fit's edges) as markers. All in logical page units with
// the scale fields of the spectrum's last paint; colours FITMARKER and
// FITMARKER2 of the device context.
#pragma once

#include "engine/painting/CursorPaintingHost.h"
#include "engine/spectra/VarnexDocSpectrum.h"

// Draws the record by its kind (1 to 4 regression, 5 Gauss, 6 polynomial;
// nothing for any other kind or a record that lacks the values its kind
// reads). markers draws the range markers; nullptr draws none. Points where
// the fit has no finite value are left out of the curve, and legend values
// and markers that are not finite are not drawn. The device context's
// tools, colours, modes and clip are as before when it returns.
void PaintFit(CVarnexDocSpectrum& spectrum, CDeviceContext& dc, CursorPaintingHost* markers);

void PaintRegressionFit(CVarnexDocSpectrum& spectrum, CDeviceContext& dc, CursorPaintingHost* markers);
void PaintGaussFit(CVarnexDocSpectrum& spectrum, CDeviceContext& dc, CursorPaintingHost* markers);
void PaintPolynomialFit(CVarnexDocSpectrum& spectrum, CDeviceContext& dc, CursorPaintingHost* markers);
