// Scaling of a spectrum's display window onto the plot area of the page, and
// the conversions between world values and page units with the scale fields
// of the last scaling. Painters and read-outs call the conversions only after
// a scaling (PrepareScaling), which every paint does first.
#pragma once

#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/DeviceContext.h"

#include <cstdint>

// Flags of LogicalToWorld.
enum : std::int32_t {
    LOGICAL_AXIS_X = 1,
    LOGICAL_AXIS_Y = 2,
    LOGICAL_NO_SNAP = 0x2000,
};

// Stands in for a bound of a logarithmic axis that is not positive.
constexpr double LOG_AXIS_FLOOR = 0.7;

// An axis pair is automatic when its to is not above its from (a NaN pair is
// not): the next scaling computes it, and it then stays until reset or set.
bool IsAutomaticAxis(double from, double to);

// True when the x (axis 1) or y axis of the spectrum is drawn logarithmic:
// only one-dimensional spectra have logarithmic x and y axes.
bool IsLogarithmicAxis(const CVarnexDocSpectrum& spectrum, std::int32_t axis);

// Brings the display window and the scale fields up to date: the automatic
// axes are computed (1D: x and y; 2D: x, y and z; other kinds: z only).
void PrepareScaling(CVarnexDocSpectrum& spectrum);

// Computes the asked axes from the binning and the counts, copies the
// display window into ShownWindow and sets XScale, YScale, XOffset and
// YOffset. Nothing happens for a spectrum of type 0 or with scaling off.
// Every window it leaves is finite where a scale is taken from it: a
// logarithmic axis over a flat range shows the decade around its value.
void AutoScaleWindow(CVarnexDocSpectrum& spectrum, bool autoX, bool autoY, bool autoZ);

// The smallest and largest of every readable count of a painting copy (NaN
// never taken; of 0 and -0 whichever a scan in four lanes keeps), as a scan
// of them all left it for the copy's counts stamp: the z window's scan and
// the map's extremes read the counts once between them.
bool KeptWholeCountsRange(const CVarnexDocSpectrum& spectrum, double& lo, double& hi);
void KeepWholeCountsRange(const CVarnexDocSpectrum& spectrum, double lo, double hi);

// Page coordinate of a world value; axis 1 is x, 2 is y. A logarithmic axis
// draws values <= 0 at 10^-1. Results beyond the 32-bit range saturate.
std::int32_t WorldToLogical(const CVarnexDocSpectrum& spectrum, std::int32_t axis, double value);
CPoint WorldToLogicalPoint(const CVarnexDocSpectrum& spectrum, double x, double y);

// World value of a page coordinate: flags LOGICAL_AXIS_X (wins when both are
// set) or LOGICAL_AXIS_Y, with LOGICAL_NO_SNAP to keep the value off the bin
// centres. x (and y of a 2D spectrum) is the nearest bin centre by page
// position; neither axis bit gives 0.
double LogicalToWorld(const CVarnexDocSpectrum& spectrum, std::int32_t flags, std::int32_t coordinate);

// trunc(value) as a 32-bit integer, saturating; NaN gives 0.
std::int32_t TruncToInt32(double value);
