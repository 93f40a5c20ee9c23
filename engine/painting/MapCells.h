// The walk over the cells of a two-dimensional map that both ways of
// painting it share (cell by cell on the device, or rasterised into a block
// of device pixels): which bins are visited, in which order, and the
// density-box scale. Sharing them keeps the two pictures the same.
#pragma once

#include "engine/spectra/VarnexDocSpectrum.h"

#include <algorithm>
#include <cmath>

namespace mapcells {

// Visits from, from + step, ... (repeated addition) while the value is at
// most to; a step that no longer moves the value ends the walk.
template <class Visit>
void Walk(double from, double to, double step, Visit visit) {
    for (double v = from; v <= to;) {
        visit(v);
        const double next = v + step;
        if (!(next > v)) break;
        v = next;
    }
}

// The part of the shown window inside the binning of one axis and the walk
// start: one bin before the centre at or below the window's from.
struct AxisWalk {
    double lo, hi, f;
};

inline AxisWalk ShownAxis(double min, double max, double bin, double from, double to) {
    AxisWalk a;
    a.lo = std::max(min, from);
    a.hi = std::min(max, to);
    a.f = 0.0;
    if (from > min) {
        const double t = (from - min) / bin;
        a.f = (t - std::trunc(t)) * bin;
    }
    return a;
}

// Walks the cell centres of one axis of the shown window (1 x, 2 y):
// visit(centre) for each, in painting order.
template <class Visit>
void WalkAxis(const CVarnexDocSpectrum& s, std::int32_t axis, Visit visit) {
    const SpectrumWindow& w = s.ShownWindow;
    const bool x = axis == 1;
    const double bin = x ? s.XBin : s.YBin;
    const AxisWalk a = x ? ShownAxis(s.XMin, s.XMax, s.XBin, w.XFrom, w.XTo)
                         : ShownAxis(s.YMin, s.YMax, s.YBin, w.YFrom, w.YTo);
    Walk(a.lo - a.f + bin / 2, a.hi + 2 * bin, bin, visit);
}

// The smallest and largest count met; a NaN is never taken.
struct Extremes {
    double smallest = HUGE_VAL;
    double largest = -HUGE_VAL;
    void Add(double c) {
        if (c <= smallest) smallest = c;
        if (c >= largest) largest = c;
    }
};

// The box of a DENSITY cell: a fraction a / s of the cell, centred on it.
// With a logarithmic z the fraction is log10(v) over log10 of the z range;
// a range of at most 1 has no positive logarithm (the boxes would turn
// inside out or grow without end), so the window's span in decades is taken
// instead. Boxes of no positive size are not drawn.
struct DensityScale {
    double s = 0.0;
    bool usable = false;
};

inline DensityScale DensitySpan(const SpectrumWindow& w, bool logZ) {
    DensityScale d;
    d.s = logZ ? std::log10(w.ZTo - w.ZFrom) : w.ZTo - w.ZFrom;
    if (logZ && !(d.s > 0.0 && std::isfinite(d.s))) d.s = std::log10(w.ZTo) - std::log10(w.ZFrom);
    d.usable = d.s > 0.0 && std::isfinite(d.s);
    return d;
}

}  // namespace mapcells
