// The plot frame and the axes of a spectrum picture: ticks, grid lines, tick
// labels, the z scale of two-dimensional maps and the axis titles, all drawn
// with the scale fields of the last scaling.
#pragma once

#include "platform/DeviceContext.h"

#include <string>

class CVarnexDocSpectrum;
class PaintingHost;

// The frame rectangle, filled with the background.
void PaintFrame(CDeviceContext& dc, const CVarnexDocSpectrum& spectrum, COLORREF background);
// The page rectangle PaintFrame fills (and outlines).
CRect FrameRect(const CVarnexDocSpectrum& spectrum);
// Ticks, grid, labels and titles; a logarithmic z scale stores its units per
// decade in ZScale.
void PaintAxes(const PaintingHost& host, CDeviceContext& dc, CVarnexDocSpectrum& spectrum, COLORREF background);

// Tick step of a linear axis for a tick spacing d > 0: 1, 2 or 5 times a
// power of ten.
double LinearTickStep(double d);
// The axis titles as PaintAxes writes them.
std::string XAxisTitle(const PaintingHost& host, const CVarnexDocSpectrum& spectrum);
std::string YAxisTitle(const PaintingHost& host, const CVarnexDocSpectrum& spectrum);
