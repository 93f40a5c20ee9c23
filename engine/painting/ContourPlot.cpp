// The contour lines of the two contour modes. They are traced on a copy of
// the counts smoothed with the contour filter, scaled so that its largest
// value equals the spectrum's own, so that the stored counts are never
// touched and the lines do not follow every count's noise.
#include "engine/painting/DataPlot.h"

#include "engine/kernels/SpectrumArithmetic.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/smoothing/SpectrumSmoothing.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

void BuildContourPlot(const CVarnexDocSpectrum& spectrum, CDeviceContext& dc, std::int32_t n,
                      const std::vector<CPen>& pens, double& smallest, double& largest) {
    DataPlotHost& host = GetDataPlotHost();
    host.BeginWaitCursor();
    CVarnexDocSpectrum copy;
    AssignSpectrum(copy, spectrum);

    const Range before = ScanShownWindow(copy);
    // A Cancel leaves the copy partly filtered; the lines are drawn from it.
    ContourSmoothPass(copy, copy.ContourSmoothPasses, !dc.IsPrinting());
    AutoScaleWindow(copy, false, false, true);
    const Range after = ScanShownWindow(copy);
    smallest = before.min;
    largest = before.max;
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
    auto line = [&](double x1, double y1, double x2, double y2) {
        dc.MoveTo(WorldToLogicalPoint(spectrum, x1, y1));
        dc.LineTo(WorldToLogicalPoint(spectrum, x2, y2));
    };
    const CPen previous = dc.GetCurrentPen();
    WalkBelow(start(w.YFrom, copy.YMin, yb), LastUseful(w.YTo, copy.YMax, yb), yb, [&](double y) {
        WalkBelow(start(w.XFrom, copy.XMin, xb), LastUseful(w.XTo, copy.XMax, xb), xb, [&](double x) {
            double a = 0, b = 0, c = 0, d = 0;
            if (!copy.GetValue2D(x, y, a) || !copy.GetValue2D(x, y + yb, b) || !copy.GetValue2D(x + xb, y + yb, c) ||
                !copy.GetValue2D(x + xb, y, d))
                return;
            if (a == 0.0 || b == 0.0 || c == 0.0 || d == 0.0) return;
            double level = first;
            for (std::int32_t k = 1; k <= levels; ++k) {
                const std::int32_t index = std::clamp(TruncToInt32(static_cast<double>(k) * n / levels), 0,
                                                      std::max(n - 1, 0));
                dc.SelectObject(pens[static_cast<std::size_t>(index)]);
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
                dc.SelectObject(previous);
            }
        });
    });
    host.EndWaitCursor();
}
