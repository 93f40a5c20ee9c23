#include "engine/painting/SpectrumScaling.h"

#include "engine/painting/PageLayout.h"
#include "engine/painting/PaintMemo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool IsAutomaticAxis(double from, double to) { return to <= from; }

bool IsLogarithmicAxis(const CVarnexDocSpectrum& s, std::int32_t axis) {
    if (s.Type != SPECTRUM_1D) return false;
    return (s.LogFlags & (axis == 1 ? LOGFLAG_X : LOGFLAG_Y)) != 0;
}

std::int32_t TruncToInt32(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (value <= lo) return std::numeric_limits<std::int32_t>::min();
    if (value >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

namespace {

std::int32_t Saturate(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

double PositiveOrFloor(double v) { return v > 0.0 ? v : LOG_AXIS_FLOOR; }

// A logarithmic pair from its bounds with a margin of half a percent of the
// decades of their difference. Equal bounds (a flat spectrum, or a new one
// of zeros) have no difference to take a margin from, and bounds out of
// order none with a logarithm: both show the decade around the bounds, so
// that the scale and every conversion after it stay finite.
void LogarithmicPair(double lo, double hi, double& from, double& to) {
    lo = PositiveOrFloor(lo);
    hi = PositiveOrFloor(hi);
    double m = 0.005 * std::log10(hi - lo);
    if (!std::isfinite(m)) m = 0.5;
    from = std::pow(10.0, std::log10(lo) - m);
    to = std::pow(10.0, std::log10(hi) + m);
}

void LinearPair(double lo, double hi, double& from, double& to) {
    const double m = 0.01 * (hi - lo);
    from = lo - m;
    to = hi + m;
}

// The first channel of a scan: the channel of the window's from, or 0.
std::int32_t FirstScanChannel(const CVarnexDocSpectrum& s, double from, std::int32_t axis) {
    const std::int32_t c = s.ValueToChannel(from, axis);
    return c > 0 ? c : 0;
}

struct WholeRangeKey {
    std::uint64_t stamp = 0;
    std::int32_t channelsX = 0, channelsY = 0, size = 0;
    bool operator==(const WholeRangeKey&) const = default;
};
PaintMemo<WholeRangeKey, std::pair<double, double>, 8>& WholeRanges() {
    static thread_local PaintMemo<WholeRangeKey, std::pair<double, double>, 8> memo;
    return memo;
}

}  // namespace

bool KeptWholeCountsRange(const CVarnexDocSpectrum& s, double& lo, double& hi) {
    if (s.PaintCountsStamp == 0) return false;
    const auto* kept = WholeRanges().Find({s.PaintCountsStamp, s.ChannelsX, s.ChannelsY, s.Counts.GetSize()});
    if (!kept) return false;
    lo = kept->first;
    hi = kept->second;
    return true;
}

void KeepWholeCountsRange(const CVarnexDocSpectrum& s, double lo, double hi) {
    if (s.PaintCountsStamp == 0) return;
    WholeRanges().Put({s.PaintCountsStamp, s.ChannelsX, s.ChannelsY, s.Counts.GetSize()}, {lo, hi});
}

namespace {

// Four counts at a time from i while four are left, lane k keeping the
// smallest and largest of the counts at i + k (as v < l ? v : l, and the
// minimum and maximum instructions take the same of two zeros and never a
// NaN).
inline void ScanLanes(const double* counts, std::int64_t& i, std::int64_t end, double* l, double* h) {
#if defined(__SSE2__)
    __m128d l0 = _mm_loadu_pd(l), l1 = _mm_loadu_pd(l + 2), h0 = _mm_loadu_pd(h), h1 = _mm_loadu_pd(h + 2);
    for (; i + 4 <= end; i += 4) {
        const __m128d a = _mm_loadu_pd(counts + i), b = _mm_loadu_pd(counts + i + 2);
        l0 = _mm_min_pd(a, l0);
        l1 = _mm_min_pd(b, l1);
        h0 = _mm_max_pd(a, h0);
        h1 = _mm_max_pd(b, h1);
    }
    _mm_storeu_pd(l, l0);
    _mm_storeu_pd(l + 2, l1);
    _mm_storeu_pd(h, h0);
    _mm_storeu_pd(h + 2, h1);
#else
    for (; i + 4 <= end; i += 4)
        for (int k = 0; k < 4; ++k) {
            const double v = counts[i + k];
            l[k] = v < l[k] ? v : l[k];
            h[k] = v > h[k] ? v : h[k];
        }
#endif
}

// The smallest and largest count from channel (x0, y0) to the last of both
// axes, the first met of equal ones (HUGE_VAL and -HUGE_VAL when none can be
// read; NaN is never taken). The rows are compared four values at a time:
// the result does not depend on the order, but for 0 against -0, which is
// then settled by the first zero met.
void ScanZRange(const CVarnexDocSpectrum& s, std::int32_t x0, std::int32_t y0, double& lo, double& hi) {
    double l[4] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL}, h[4] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const double* counts = s.Counts.GetData();
    const std::int64_t size = s.Counts.GetSize();
    const auto row = [&](std::int32_t iy, std::int64_t& from, std::int64_t& to) {
        const std::int64_t base = static_cast<std::int64_t>(s.ChannelsX) * iy;
        from = base + x0;
        to = std::min<std::int64_t>(base + s.ChannelsX, size);
    };
    const bool whole = x0 == 0 && y0 == 0;
    const bool kept = whole && KeptWholeCountsRange(s, l[0], h[0]);
    for (std::int32_t iy = y0; !kept && iy < s.ChannelsY && x0 < s.ChannelsX; ++iy) {
        std::int64_t i = 0, end = 0;
        row(iy, i, end);
        ScanLanes(counts, i, end, l, h);
        for (; i < end; ++i) {
            const double v = counts[i];
            l[0] = v < l[0] ? v : l[0];
            h[0] = v > h[0] ? v : h[0];
        }
    }
    lo = std::min({l[0], l[1], l[2], l[3]});
    hi = std::max({h[0], h[1], h[2], h[3]});
    if (whole && !kept) KeepWholeCountsRange(s, lo, hi);
    if (lo != 0.0 && hi != 0.0) return;
    for (std::int32_t iy = y0; iy < s.ChannelsY && x0 < s.ChannelsX; ++iy) {
        std::int64_t i = 0, end = 0;
        row(iy, i, end);
        for (; i < end; ++i)
            if (counts[i] == 0.0) {
                if (lo == 0.0) lo = counts[i];
                if (hi == 0.0) hi = counts[i];
                return;
            }
    }
}

struct ZRangeKey {
    std::uint64_t stamp = 0;
    std::int32_t x0 = 0, y0 = 0, channelsX = 0, channelsY = 0, size = 0;
    bool operator==(const ZRangeKey&) const = default;
};
PaintMemo<ZRangeKey, std::pair<double, double>, 8>& ZRanges() {
    static thread_local PaintMemo<ZRangeKey, std::pair<double, double>, 8> memo;
    return memo;
}

// Scale and offset of one axis over length page units.
void AxisScale(double from, double to, bool logarithmic, double length, double& scale, std::int32_t& offset) {
    double origin = logarithmic ? std::log10(from) : from;
    double span = logarithmic ? std::log10(to) - origin : to - from;
    // A flat window has no span (1 is taken); a window that was never found
    // (no count could be read) has none that is finite, and its axis is not
    // drawn: the scale stays finite for every conversion that follows.
    if (span == 0.0 || !std::isfinite(span)) span = 1.0;
    if (!std::isfinite(origin)) origin = 0.0;
    scale = length / span;
    offset = TruncToInt32(-origin * scale);
}

}  // namespace

void PrepareScaling(CVarnexDocSpectrum& s) {
    const SpectrumWindow& w = s.DisplayWindow;
    const bool x = IsAutomaticAxis(w.XFrom, w.XTo);
    const bool y = IsAutomaticAxis(w.YFrom, w.YTo);
    const bool z = IsAutomaticAxis(w.ZFrom, w.ZTo);
    if (s.Type == SPECTRUM_1D)
        AutoScaleWindow(s, x, y, false);
    else if (s.Type == SPECTRUM_2D)
        AutoScaleWindow(s, x, y, z);
    else
        AutoScaleWindow(s, false, false, true);
}

void AutoScaleWindow(CVarnexDocSpectrum& s, bool autoX, bool autoY, bool autoZ) {
    if (s.Type == 0 || s.ScalingEnabled == 0) return;
    SpectrumWindow& w = s.DisplayWindow;
    const bool xLog = IsLogarithmicAxis(s, 1);
    const bool yLog = IsLogarithmicAxis(s, 2);

    if (autoX) {
        if (xLog)
            LogarithmicPair(s.XMin, s.XMax, w.XFrom, w.XTo);
        else
            LinearPair(s.XMin, s.XMax, w.XFrom, w.XTo);
    } else if (xLog) {
        w.XFrom = PositiveOrFloor(w.XFrom);
        w.XTo = PositiveOrFloor(w.XTo);
    }

    if (s.Type == SPECTRUM_2D) {
        if (autoY) LinearPair(s.YMin, s.YMax, w.YFrom, w.YTo);
    } else if (s.Type == SPECTRUM_1D) {
        if (autoY) {
            double lo = HUGE_VAL, hi = -HUGE_VAL;
            // The scan runs to the last channel whatever x-to is.
            for (std::int32_t c = FirstScanChannel(s, w.XFrom, 1); c < s.ChannelsX; ++c) {
                double v = 0.0;
                if (!s.GetChannelValue1D(c, v)) continue;
                if (v < lo) lo = v;
                if (v > hi) hi = v;
            }
            if (lo > hi) {
                // Nothing could be read: the pair stays automatic and the
                // axis gets no ticks.
                w.YFrom = HUGE_VAL;
                w.YTo = -HUGE_VAL;
            } else if (yLog) {
                LogarithmicPair(lo, hi, w.YFrom, w.YTo);
            } else {
                LinearPair(lo, hi, w.YFrom, w.YTo);
            }
        } else if (yLog) {
            w.YFrom = PositiveOrFloor(w.YFrom);
            w.YTo = PositiveOrFloor(w.YTo);
        }
    }

    if (s.Type == SPECTRUM_2D) {
        if (autoZ) {
            const std::int32_t x0 = FirstScanChannel(s, w.XFrom, 1), y0 = FirstScanChannel(s, w.YFrom, 2);
            const ZRangeKey key{s.PaintCountsStamp, x0, y0, s.ChannelsX, s.ChannelsY, s.Counts.GetSize()};
            std::pair<double, double>* kept = key.stamp ? ZRanges().Find(key) : nullptr;
            if (kept) {
                w.ZFrom = kept->first;
                w.ZTo = kept->second;
            } else {
                ScanZRange(s, x0, y0, w.ZFrom, w.ZTo);
                if (key.stamp) ZRanges().Put(key, {w.ZFrom, w.ZTo});
            }
        }
        if (s.LogFlags & LOGFLAG_Z) {
            w.ZFrom = PositiveOrFloor(w.ZFrom);
            w.ZTo = PositiveOrFloor(w.ZTo);
        }
    }

    s.ShownWindow = w;
    AxisScale(w.XFrom, w.XTo, xLog, PLOT_WIDTH, s.XScale, s.XOffset);
    AxisScale(w.YFrom, w.YTo, yLog, PLOT_BOTTOM - PlotTop(s), s.YScale, s.YOffset);

    if (s.Type == SPECTRUM_1D && autoX && autoY) FindDisplayExtremes(s);
}

std::int32_t WorldToLogical(const CVarnexDocSpectrum& s, std::int32_t axis, double value) {
    double v = value;
    if (IsLogarithmicAxis(s, axis)) v = value > 0.0 ? std::log10(value) : -1.0;
    if (axis == 1)
        return Saturate(static_cast<std::int64_t>(TruncToInt32(v * s.XScale)) + s.XOffset + PLOT_LEFT);
    return Saturate(PLOT_BOTTOM - static_cast<std::int64_t>(TruncToInt32(v * s.YScale)) - s.YOffset);
}

CPoint WorldToLogicalPoint(const CVarnexDocSpectrum& s, double x, double y) {
    return CPoint(WorldToLogical(s, 1, x), WorldToLogical(s, 2, y));
}

namespace {

// Snaps t to the bin centre at or below it (unless told not to), then moves
// to the next centre when the coordinate lies past the midpoint; "past" is
// to the right on x and upwards (smaller page y) on y.
double NearestCentre(const CVarnexDocSpectrum& s, std::int32_t axis, double t, std::int32_t flags,
                     std::int32_t coordinate) {
    const double min = axis == 1 ? s.XMin : s.YMin;
    const double bin = axis == 1 ? s.XBin : s.YBin;
    if (!(flags & LOGICAL_NO_SNAP)) t = min + std::trunc((t - min) / bin) * bin;
    const std::int32_t mid = WorldToLogical(s, axis, t + bin / 2.0);
    const bool past = axis == 1 ? coordinate > mid : coordinate < mid;
    return past ? t + bin : t;
}

}  // namespace

double LogicalToWorld(const CVarnexDocSpectrum& s, std::int32_t flags, std::int32_t coordinate) {
    if (flags & LOGICAL_AXIS_X) {
        double t = (static_cast<double>(coordinate) - s.XOffset - PLOT_LEFT) / s.XScale;
        if (IsLogarithmicAxis(s, 1)) t = std::pow(10.0, t);
        return NearestCentre(s, 1, t, flags, coordinate);
    }
    if (flags & LOGICAL_AXIS_Y) {
        double t = (static_cast<double>(PLOT_BOTTOM) - s.YOffset - coordinate) / s.YScale;
        if (s.Type == SPECTRUM_1D) return IsLogarithmicAxis(s, 2) ? std::pow(10.0, t) : t;
        return NearestCentre(s, 2, t, flags, coordinate);
    }
    return 0.0;
}
