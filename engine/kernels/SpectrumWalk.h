// The bin walk of the spectrum kernels. Spectra meet by world value, never by
// channel index: a kernel visits the world values of one spectrum's axes and
// hands each to the other spectrum's bin operations, whose own binning picks
// the bin. So spectra of different binning can be combined.
//
// Points are advanced by repeated addition of the bin width. Every walk is
// bounded by the axis's channel count as well as by its limits, so a bin
// width of 0 or below, a NaN or an infinite limit still ends it: points past
// the axis change nothing, and a walk never visits more points than the axis
// can hold bins (plus the points just outside at each end).
#pragma once

#include "engine/spectra/VarnexDocSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

struct AxisBinning {
    double Min = 0.0;
    double Max = 0.0;
    double Bin = 0.0;
    std::int64_t Channels = 0;
};

inline AxisBinning XAxisOf(const CVarnexDocSpectrum& s) { return {s.XMin, s.XMax, s.XBin, std::max(0, s.ChannelsX)}; }
inline AxisBinning YAxisOf(const CVarnexDocSpectrum& s) { return {s.YMin, s.YMax, s.YBin, std::max(0, s.ChannelsY)}; }

// From min - bin up to max + bin inclusive: the first and last points fall
// outside the axis, the points between are the bin centres.
template <class Visit>
void WalkAxis(const AxisBinning& a, Visit&& visit) {
    const std::int64_t limit = a.Channels + 2;
    const double last = a.Max + a.Bin;
    double x = a.Min - a.Bin;
    for (std::int64_t k = 0; k < limit && x <= last; ++k, x += a.Bin) visit(x);
}

// The same with a strict upper bound (x < max + bin).
template <class Visit>
void WalkAxisStrict(const AxisBinning& a, Visit&& visit) {
    const std::int64_t limit = a.Channels + 2;
    const double last = a.Max + a.Bin;
    double x = a.Min - a.Bin;
    for (std::int64_t k = 0; k < limit && x < last; ++k, x += a.Bin) visit(x);
}

// From start while x <= max (the bin centres from start on).
template <class Visit>
void WalkCentresFrom(const AxisBinning& a, double start, Visit&& visit) {
    const std::int64_t limit = a.Channels + 1;
    double x = start;
    for (std::int64_t k = 0; k < limit && x <= a.Max; ++k, x += a.Bin) visit(x);
}

// From a caller's from-value by the axis's bin width while x <= to: each bin
// that covers one of the points from + k * bin. Only the part of that run
// that can meet the axis is walked: a start far below the axis moves up
// along its own grid (as far as doubles can hold it), and the walk ends past
// the axis's upper end.
template <class Visit>
void WalkRange(const AxisBinning& a, double from, double to, Visit&& visit) {
    double x = from;
    const double low = a.Min - a.Bin;
    if (a.Bin > 0.0 && x < low) {
        const double moved = x + std::floor((low - x) / a.Bin) * a.Bin;
        if (std::isfinite(moved)) x = moved;
    }
    const double high = a.Max + a.Bin;
    const std::int64_t limit = a.Channels + 3;
    for (std::int64_t k = 0; k < limit && x <= to && x <= high; ++k, x += a.Bin) visit(x);
}

// Every walk point of a spectrum: one axis for 1D, x outer and y inner for 2D.
template <class Visit>
void WalkBins1D(const CVarnexDocSpectrum& s, Visit&& visit) {
    WalkAxis(XAxisOf(s), visit);
}

template <class Visit>
void WalkBins2D(const CVarnexDocSpectrum& s, Visit&& visit) {
    const AxisBinning ya = YAxisOf(s);
    WalkAxis(XAxisOf(s), [&](double x) { WalkAxis(ya, [&](double y) { visit(x, y); }); });
}
