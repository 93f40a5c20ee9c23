// The contour lines of the two contour modes. They are traced on a copy of
// the counts smoothed with the contour filter, scaled so that its largest
// value equals the spectrum's own, so that the stored counts are never
// touched and the lines do not follow every count's noise.
#include "engine/painting/DataPlot.h"

#include "engine/kernels/SpectrumArithmetic.h"
#include "engine/painting/PaintMemo.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/smoothing/SpectrumSmoothing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Visits from, from + step, ... while the value is below to; a step that no
// longer moves the value ends the walk.
template <class Visit>
void WalkBelow(double from, double to, double step, Visit visit) {
    for (double v = from; v < to;) {
        visit(v);
        const double next = v + step;
        if (!(next > v)) break;
        v = next;
    }
}

// The first walk value from `from` in whole steps that may still read a
// value of the axis [min, max]: values more than one bin outside read
// nothing, so a window reaching far beyond the binning is not walked there.
double FirstUseful(double from, double min, double bin) {
    const double lowest = min - bin;
    if (!(from < lowest)) return from;
    return from + std::floor((lowest - from) / bin) * bin;
}
double LastUseful(double to, double max, double bin) { return std::min(to, max + bin); }

struct Range {
    double min = HUGE_VAL;
    double max = -HUGE_VAL;
};

// The counts readable over the shown window, rows y from y-from, columns x
// from x-from, in whole bins below the window's to-values.
Range ScanShownWindow(const CVarnexDocSpectrum& s) {
    Range r;
    const SpectrumWindow& w = s.ShownWindow;
    WalkBelow(FirstUseful(w.YFrom, s.YMin, s.YBin), LastUseful(w.YTo, s.YMax, s.YBin), s.YBin, [&](double y) {
        WalkBelow(FirstUseful(w.XFrom, s.XMin, s.XBin), LastUseful(w.XTo, s.XMax, s.XBin), s.XBin, [&](double x) {
            double v = 0.0;
            if (!s.GetValue2D(x, y, v)) return;
            r.min = std::min(r.min, v);
            r.max = std::max(r.max, v);
        });
    });
    return r;
}

// The crossing of level L on the edge from value p to value q, as the
// fraction of the edge from p; none when L is not strictly between them.
bool Crossing(double p, double q, double level, double& t) {
    if (!((p < level && level < q) || (q < level && level < p))) return false;
    t = (level - p) / (q - p);
    return true;
}

// The contour lines of one spectrum as the smoothing and tracing found them,
// in world values with the pen of their level: a repaint of the same counts
// and settings draws them again without smoothing and tracing anew.
struct ContourSegment {
    double x1, y1, x2, y2;
    std::int32_t pen;
};

struct ContourKey {
    std::uint64_t countsHash = 0;
    std::int32_t channelsX = 0, channelsY = 0;
    double xMin = 0, xBin = 0, yMin = 0, yBin = 0;
    SpectrumWindow shown;
    std::int32_t logFlags = 0, levels = 0, passes = 0, n = 0;

    bool operator==(const ContourKey& o) const {
        return countsHash == o.countsHash && channelsX == o.channelsX && channelsY == o.channelsY &&
               xMin == o.xMin && xBin == o.xBin && yMin == o.yMin && yBin == o.yBin &&
               shown.XFrom == o.shown.XFrom && shown.XTo == o.shown.XTo && shown.YFrom == o.shown.YFrom &&
               shown.YTo == o.shown.YTo && shown.ZFrom == o.shown.ZFrom && shown.ZTo == o.shown.ZTo &&
               logFlags == o.logFlags && levels == o.levels && passes == o.passes && n == o.n;
    }
};

struct ContourLines {
    ContourKey key;
    std::vector<ContourSegment> segments;
    double smallest = 0, largest = 0;
};

// The counts' bytes, hashed a word at a time.
std::uint64_t HashCounts(const CDoubleArray& counts) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(counts.GetSize());
    const double* data = counts.GetData();
    for (std::int64_t i = 0; i < counts.GetSize(); ++i) {
        std::uint64_t w = 0;
        std::memcpy(&w, data + i, sizeof w);
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return h;
}

// The hash of a copy's counts, kept for its counts stamp.
std::uint64_t CountsHashOf(const CVarnexDocSpectrum& s) {
    if (s.PaintCountsStamp == 0) return HashCounts(s.Counts);
    static thread_local PaintMemo<std::pair<std::uint64_t, std::int32_t>, std::uint64_t, 8> hashes;
    const std::pair<std::uint64_t, std::int32_t> key{s.PaintCountsStamp, s.Counts.GetSize()};
    if (const std::uint64_t* kept = hashes.Find(key)) return *kept;
    const std::uint64_t h = HashCounts(s.Counts);
    hashes.Put(key, h);
    return h;
}

ContourKey KeyOf(const CVarnexDocSpectrum& s, std::int32_t n) {
    ContourKey k;
    k.countsHash = CountsHashOf(s);
    k.channelsX = s.ChannelsX;
    k.channelsY = s.ChannelsY;
    k.xMin = s.XMin;
    k.xBin = s.XBin;
    k.yMin = s.YMin;
    k.yBin = s.YBin;
    k.shown = s.ShownWindow;
    k.logFlags = s.LogFlags;
    k.levels = s.ContourLevels;
    k.passes = s.ContourSmoothPasses;
    k.n = n;
    return k;
}

// The last few spectra's lines (a page shows up to four pictures); painting
// runs on the user-interface thread only.
constexpr std::size_t kCachedContours = 8;
std::vector<ContourLines>& ContourCache() {
    static std::vector<ContourLines> cache;
    return cache;
}
std::uint64_t g_contourTraces = 0;

ContourLines TraceContours(const CVarnexDocSpectrum& spectrum, const ContourKey& key, std::int32_t n,
                           bool showProgress, bool& complete) {
    ContourLines result;
    result.key = key;
    CVarnexDocSpectrum copy;
    AssignSpectrum(copy, spectrum);

    const Range before = ScanShownWindow(copy);
    // A Cancel leaves the copy partly filtered; the lines are drawn from it.
    complete = ContourSmoothPass(copy, copy.ContourSmoothPasses, showProgress) != 0;
    AutoScaleWindow(copy, false, false, true);
    const Range after = ScanShownWindow(copy);
    result.smallest = before.min;
    result.largest = before.max;
    const double factor = before.max / after.max;
    if (std::isfinite(factor)) ScaleSpectrum(copy, factor);

    const std::int32_t levels = spectrum.ContourLevels;
    const SpectrumWindow& z = spectrum.ShownWindow;
    const bool logZ = (spectrum.LogFlags & LOGFLAG_Z) != 0;
    double step = 0.0, first = 0.0;
    if (levels > 0) {
        if (logZ) {
            step = (std::log10(z.ZTo) - std::log10(z.ZFrom)) / (levels + 2);
            first = std::pow(10.0, std::log10(after.min + z.ZFrom) + step / 2);
        } else {
            step = (z.ZTo - z.ZFrom) / (levels + 1);
            first = after.min + z.ZFrom + step / 2;
        }
    }

    const SpectrumWindow& w = copy.ShownWindow;
    const double xb = copy.XBin, yb = copy.YBin;
    auto start = [](double from, double min, double bin) {
        const double t = (from - min) / bin;
        return FirstUseful(from - (t - std::trunc(t)) * bin, min, bin);
    };
    std::int32_t pen = 0;
    auto line = [&](double x1, double y1, double x2, double y2) { result.segments.push_back({x1, y1, x2, y2, pen}); };
    WalkBelow(start(w.YFrom, copy.YMin, yb), LastUseful(w.YTo, copy.YMax, yb), yb, [&](double y) {
        WalkBelow(start(w.XFrom, copy.XMin, xb), LastUseful(w.XTo, copy.XMax, xb), xb, [&](double x) {
            double a = 0, b = 0, c = 0, d = 0;
            if (!copy.GetValue2D(x, y, a) || !copy.GetValue2D(x, y + yb, b) || !copy.GetValue2D(x + xb, y + yb, c) ||
                !copy.GetValue2D(x + xb, y, d))
                return;
            if (a == 0.0 || b == 0.0 || c == 0.0 || d == 0.0) return;
            double level = first;
            for (std::int32_t k = 1; k <= levels; ++k) {
                pen = std::clamp(TruncToInt32(static_cast<double>(k) * n / levels), 0, std::max(n - 1, 0));
                double t1 = 0, t2 = 0, t3 = 0, t4 = 0;
                const bool p1 = Crossing(a, d, level, t1);  // bottom, from a
                const bool p2 = Crossing(a, b, level, t2);  // left, from a
                const bool p3 = Crossing(b, c, level, t3);  // top, from b
                const bool p4 = Crossing(d, c, level, t4);  // right, from d
                const double x1 = x + xb * t1, y2 = y + yb * t2, x3 = x + xb * t3, y4 = y + yb * t4;
                if (p1) {
                    if (p2) line(x1, y, x, y2);
                    if (p3) line(x1, y, x3, y + yb);
                    if (p4) line(x1, y, x + xb, y4);
                } else if (p2) {
                    if (p3) line(x, y2, x3, y + yb);
                    if (p4) line(x, y2, x + xb, y4);
                } else if (p3 && p4) {
                    line(x3, y + yb, x + xb, y4);
                }
                level = logZ ? std::pow(10.0, std::log10(level) + step) : level + step;
            }
        });
    });
    ++g_contourTraces;
    return result;
}

}  // namespace

std::uint64_t ContourTraceCount() { return g_contourTraces; }

void ClearContourCache() { ContourCache().clear(); }

void BuildContourPlot(const CVarnexDocSpectrum& spectrum, CDeviceContext& dc, std::int32_t n,
                      const std::vector<CPen>& pens, double& smallest, double& largest) {
    DataPlotHost& host = GetDataPlotHost();
    host.BeginWaitCursor();
    const ContourKey key = KeyOf(spectrum, n);
    std::vector<ContourLines>& cache = ContourCache();
    auto found = std::find_if(cache.begin(), cache.end(), [&](const ContourLines& c) { return c.key == key; });
    ContourLines traced;
    const ContourLines* lines = nullptr;
    if (found != cache.end()) {
        // The most recent first, so the oldest falls out.
        std::rotate(cache.begin(), found, found + 1);
        lines = &cache.front();
    } else {
        bool complete = true;
        traced = TraceContours(spectrum, key, n, !dc.IsPrinting(), complete);
        if (complete) {
            cache.insert(cache.begin(), std::move(traced));
            if (cache.size() > kCachedContours) cache.resize(kCachedContours);
            lines = &cache.front();
        } else {
            lines = &traced;
        }
    }
    smallest = lines->smallest;
    largest = lines->largest;
    const CPen previous = dc.GetCurrentPen();
    for (const ContourSegment& segment : lines->segments) {
        dc.SelectObject(pens[static_cast<std::size_t>(segment.pen)]);
        dc.MoveTo(WorldToLogicalPoint(spectrum, segment.x1, segment.y1));
        dc.LineTo(WorldToLogicalPoint(spectrum, segment.x2, segment.y2));
        dc.SelectObject(previous);
    }
    host.EndWaitCursor();
}
