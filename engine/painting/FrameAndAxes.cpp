/*
 * Draws the frame, the ticks with their numbers, the optional grid, the titles and the z scale of
 * a spectrum picture. PaintAxes selects the font, measures it into AxisTools and then picks a
 * linear or logarithmic painter for each axis. These painters share two walkers, which produce
 * tick values only; the painters' callbacks map a value to the page, drop it outside the plot and
 * decide whether its label has room. PaintFrame fills the frame's area with the background, so it
 * has to run before anything drawn inside.
 */
#include "engine/painting/FrameAndAxes.h"

#include "engine/painting/AxisNumberText.h"
#include "engine/painting/PageLayout.h"
#include "engine/painting/PainterState.h"
#include "engine/painting/PaintingHost.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "utilities/ColorTable.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// A walk over tick values ends after this many values even when adding the
// step no longer changes the value (a window far narrower than its numbers).
constexpr int kMaxTicks = 2000;

// False for an empty, reversed, infinite or NaN window. The linear painters test this first
// because LinearTickStep takes the logarithm of the spacing.
bool UsableSpacing(double from, double to) {
    const double d = (to - from) / 10.0;
    return d > 0.0 && std::isfinite(d);
}

bool IsLogarithmicWindow(double from, double to) {
    return UsableSpacing(from, to) && from > 0.0 && std::isfinite(std::log10(from));
}

struct AxisTools {
    CDeviceContext& dc;
    CPen tick;
    CPen grid;
    bool drawGrid;
    int w, h, h0;  // width and height of ten zeros, height of one

    void Line(int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    }
    // Puts the tick pen back, so callers can draw their ticks straight afterwards. They call this
    // first, which leaves the ticks on top of the grid.
    void GridLine(int x1, int y1, int x2, int y2) {
        if (!drawGrid) return;
        dc.SelectObject(grid);
        Line(x1, y1, x2, y2);
        dc.SelectObject(tick);
    }
    void Label(const std::string& text, CRect r, UINT format) { dc.DrawText(text, r, format); }
};

constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kRightAligned = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

// The tick values of a linear axis in drawing order. Ticks lie at the
// multiples of step above from and below to. A window holding 0 is walked
// from 0 downwards first and then from step upwards, so that the labels
// nearest 0 win when labels crowd; `walk` is told 0 (no zero walk), 1 (the
// downward walk) or 2 (the upward walk after it) before each part.
void WalkLinearTicks(double from, double to, double step, bool zeroWalk, const std::function<void(int)>& walk,
                     const std::function<void(double)>& tick) {
    // The first multiple strictly above from: 12 with step 5 gives 15, and so does 10, so no tick
    // falls on the window's lower end.
    const double lowest = std::floor(from / step) * step + step;
    if (zeroWalk) {
        walk(1);
        double v = 0.0;
        // For the window -10 to 10 with step 2, lowest is -8: this walk gives 0, -2, -4, -6, -8
        // and the next one 2, 4, 6, 8. The test against to drops 0 when the window ends there.
        for (int i = 0; i < kMaxTicks && v >= lowest; ++i, v -= step)
            if (v < to) tick(v);
        walk(2);
        v = step;
        for (int i = 0; i < kMaxTicks && v < to; ++i, v += step) tick(v);
    } else {
        walk(0);
        double v = lowest;
        for (int i = 0; i < kMaxTicks && v < to; ++i, v += step) tick(v);
    }
}

// The values of a logarithmic axis: 1 ... 9 times each decade start from
// the decade of from, while `more` holds. m is the multiple.
void WalkLogTicks(double from, const std::function<bool(double)>& more,
                  const std::function<void(double v, double t, int m)>& tick) {
    // The walk starts at the decade, not at from: 20 gives 10, 20 ... 90, 100, 200. Values below
    // the window are passed on as well, and the painters drop them by page position.
    double t = std::pow(10.0, std::floor(std::log10(from)));
    for (int i = 0; i < kMaxTicks; ++i) {
        const int m = i % 9 + 1;
        // m is back at 1 after every ninth value, and only then does t move to the next decade.
        // The test on i keeps the first decade from being skipped.
        if (i > 0 && m == 1) t *= 10.0;
        const double v = m * t;
        if (!more(v)) break;
        tick(v, t, m);
    }
}

// Which multiples of a decade get a label, by the decade's size in page units.
bool LabelledMultiple(double v, double t, double decade, double oneOnly, double oneAndFive) {
    // Rounded to the nearest whole number, as v / t can come out slightly below the multiple. With
    // the limits 625 and 900, a decade of 700 units gets labels at 1 and 5.
    const int m = static_cast<int>(std::floor(v / t + 0.5));
    if (decade < oneOnly) return m == 1;
    if (decade < oneAndFive) return m == 1 || m == 5;
    return m == 1 || m == 2 || m == 5;
}

void LinearXAxis(AxisTools& a, const CVarnexDocSpectrum& s) {
    const double from = s.ShownWindow.XFrom, to = s.ShownWindow.XTo;
    if (!UsableSpacing(from, to)) return;
    const double step = LinearTickStep((to - from) / 10.0);
    const int top = s.Type == SPECTRUM_1D ? 234 : 134;
    // Page position of the last label written, reset before each part of the walk. The downward
    // part measures from the window's right end and the upward part from the place of 0, so a
    // label there is not crowded; a plain walk starts from 0, far left of the plot.
    int last = 0;
    WalkLinearTicks(
        from, to, step, from * to <= 0.0,
        [&](int part) { last = part == 1 ? WorldToLogical(s, 1, to) : part == 2 ? WorldToLogical(s, 1, 0.0) : 0; },
        [&](double v) {
            const int lx = WorldToLogical(s, 1, v);
            // Ticks on or next to the frame's sides are left out.
            if (lx < 1221 || lx > 2899) return;
            a.GridLine(lx, top, lx, 1846);
            a.Line(lx, top, lx, top + 20);
            a.Line(lx, 1846, lx, 1826);
            // Labels must be more than ten zeros apart. The distance is absolute because the walk
            // may run to the left or to the right.
            if (std::abs(lx - last) > a.w) {
                a.Label(FormatTickNumber(v, step), CRect(lx - a.w / 2, 1870, lx + a.w / 2 + 1, 1930), kCentred);
                last = lx;
            }
        });
}

void LinearYAxis(AxisTools& a, const CVarnexDocSpectrum& s) {
    const double from = s.ShownWindow.YFrom, to = s.ShownWindow.YTo;
    if (!UsableSpacing(from, to)) return;
    const double step = LinearTickStep((to - from) / 10.0);
    const int top = PlotTop(s);
    // 2100 lies well below the plot, so the first label of a plain walk has room.
    int last = 2100;
    WalkLinearTicks(
        from, to, step, from * to < 0.0,
        [&](int part) { last = part == 1 ? WorldToLogical(s, 2, to) : part == 2 ? WorldToLogical(s, 2, 0.0) : 2100; },
        [&](double v) {
            const int ly = WorldToLogical(s, 2, v);
            if (ly <= top || ly >= 1830) return;
            a.GridLine(1204, ly, 2916, ly);
            a.Line(2916, ly, 2896, ly);
            a.Line(1204, ly, 1224, ly);
            // Numbers are kept more than three text heights apart, in either direction.
            if (std::abs(ly - last) > 3 * a.h) {
                a.Label(FormatTickNumber(v, step), CRect(950, ly - 30, 1180, ly + 30), kRightAligned);
                last = ly;
            }
        });
}

void LogXAxis(AxisTools& a, const CVarnexDocSpectrum& s) {
    const double from = s.ShownWindow.XFrom, to = s.ShownWindow.XTo;
    if (!IsLogarithmicWindow(from, to)) return;
    const double t0 = std::pow(10.0, std::floor(std::log10(from)));
    // The size of one decade in page units, the same all along a logarithmic axis. It decides how
    // many ticks and labels fit.
    const int decade = WorldToLogical(s, 1, 10.0 * t0) - WorldToLogical(s, 1, t0);
    int last = 0;
    WalkLogTicks(
        from, [&](double v) { return v < to; },
        [&](double v, double t, int m) {
            const int lx = WorldToLogical(s, 1, v);
            if (lx < 1221 || lx > 2899) return;
            // Tick lengths grow through the decade: 13 units for 2, up to 20 for 9, and 20 for the
            // power of ten itself. Decades of 200 units or less show the powers of ten alone.
            const int k = m == 1 ? 10 : m + 1;
            if (decade > 200 || m == 1) {
                a.GridLine(lx, 234, lx, 1846);
                a.Line(lx, 234, lx, 244 + k);
                a.Line(lx, 1846, lx, 1836 - k);
            }
            // No absolute distance is needed, as this walk only moves to the right.
            if (lx - last > a.w / 2 && LabelledMultiple(v, t, decade, 625, 900)) {
                a.Label(FormatTickNumber(v, t), CRect(lx - a.w / 2, 1870, lx + a.w / 2 + 1, 1930), kCentred);
                last = lx;
            }
        });
}

void LogYAxis(AxisTools& a, const CVarnexDocSpectrum& s) {
    const double from = s.ShownWindow.YFrom, to = s.ShownWindow.YTo;
    if (!IsLogarithmicWindow(from, to)) return;
    const double t0 = std::pow(10.0, std::floor(std::log10(from)));
    // Operands are the other way round than for x, because page y shrinks as values grow; the size
    // stays positive.
    const int decade = WorldToLogical(s, 2, t0) - WorldToLogical(s, 2, 10.0 * t0);
    int lastBottom = 2100;
    WalkLogTicks(
        from, [&](double v) { return v < to; },
        [&](double v, double t, int m) {
            const int ly = WorldToLogical(s, 2, v);
            const int k = m == 1 ? 10 : m + 1;
            if ((decade > 150 || m == 1) && ly > 250 && ly < 1830) {
                a.GridLine(1204, ly, 2916, ly);
                a.Line(2916, ly, 2906 - k, ly);
                a.Line(1204, ly, 1214 + k, ly);
            }
            // Labels have limits of their own, a little wider than those of the ticks. lastBottom
            // is the lower edge of the label below: with a height of 70 and a label centred on
            // 1000 it is 1035, and the next label must be centred above 930.
            if (lastBottom - ly > 1.5 * a.h && ly >= 231 && ly <= 1849 &&
                LabelledMultiple(v, t, decade, 300, 300)) {
                a.Label(FormatTickNumber(v, t), CRect(950, ly - a.h / 2, 1180, ly + a.h / 2), kRightAligned);
                lastBottom = ly + a.h / 2;
            }
        });
}

// The z scale beside the colour bar of a two-dimensional map.
void ZScale(AxisTools& a, CVarnexDocSpectrum& s) {
    const double from = s.ShownWindow.ZFrom, to = s.ShownWindow.ZTo;
    if ((s.LogFlags & LOGFLAG_Z) == 0) {
        if (!UsableSpacing(from, to)) return;
        // Counts per page unit of the bar, which is 1200 high. A window of 0 to 600 gives q = 0.5
        // and step 50, so the count 150 lies 300 units up, at y 1000.
        const double q = (to - from) / 1200.0;
        const double step = LinearTickStep((to - from) / 10.0);
        int lastBottom = 2100;
        double v = std::floor(from / step) * step;
        // The walk starts at or below from and may run slightly past to, so that rounding does not
        // lose the top tick. The position test inside drops what lies off the bar, and it must go
        // on rather than stop, as the first value may be too low.
        for (int i = 0; i < kMaxTicks && v <= to + 1.0; ++i, v += step) {
            const int lz = 1300 - (TruncToInt32(v / q) - TruncToInt32(from / q));
            if (lz < 99 || lz > 1301) continue;
            a.Line(180, lz, 190 + a.w, lz);
            const int bottom = lz + a.h / 2;
            if (lastBottom - bottom > 3 * a.h) {
                a.Label(" " + FormatTickNumber(v, q) + " ", CRect(180, lz - a.h / 2, 180 + a.w, bottom), kRightAligned);
                lastBottom = bottom;
            }
        }
        return;
    }
    if (!IsLogarithmicWindow(from, to)) return;
    const double span = std::log10(to) - std::log10(from);
    // Stored in the spectrum as page units per decade, which is why s is not const here. For the
    // window 1 to 1000 it is 400, and the count 10 lies at y 900.
    s.ZScale = 1200.0 / span;
    const double decade = std::trunc(s.ZScale);
    int lastBottom = 2100;
    WalkLogTicks(
        from, [&](double v) { return v <= to + 1.0; },
        [&](double v, double t, int) {
            const int lz = TruncToInt32(1300.0 + (std::log10(from) - std::log10(v)) * s.ZScale);
            if (lz < 99 || lz > 1301 || !LabelledMultiple(v, t, decade, 300, 300)) return;
            // The line is drawn only together with its number, whereas the linear scale above
            // draws lines for crowded values too.
            if (lastBottom - lz > 1.5 * a.h) {
                a.Line(180, lz, 190 + a.w, lz);
                a.Label(" " + FormatTickNumber(v, span) + " ", CRect(180, lz - a.h / 2, 180 + a.w, lz + a.h / 2),
                        kRightAligned);
                lastBottom = lz + a.h / 2;
            }
        });
}

// The same four modes as HasColorBar in DataPlot.cpp. A mode added to one list needs adding to the
// other, or a bar appears without numbers or numbers without a bar.
bool HasZScale(const CVarnexDocSpectrum& s) {
    if (s.Type != SPECTRUM_2D) return false;
    switch (s.DisplayMode2D) {
    case DISPLAY2D_GRAY:
    case DISPLAY2D_COLOR:
    case DISPLAY2D_CONTOURCOLOR:
    case DISPLAY2D_CONTOURGRAY: return true;
    default: return false;
    }
}

// "<coordinate> [Channels] {Bin = <bin>}" of one axis.
std::string ChannelAxisTitle(const PaintingHost& host, std::int32_t coordinate, std::int32_t coordinateSet,
                             double bin) {
    std::string name;
    // A coordinate of -1 means that the name comes from the coordinate set.
    const bool found = coordinate == -1 ? host.GetCoordinateSetName(coordinateSet, name)
                                        : host.GetCoordinateName(coordinate, name);
    if (!found) name = "NONE";
    return name + " [Channels]" + " {Bin = " + FormatAxisNumber(bin) + "}";
}

}  // namespace

// Rounds a spacing down to 1, 2 or 5 times a power of ten: 37 becomes 20 and 60 becomes 50. Given
// a tenth of the window it yields roughly 10 to 25 steps across it. d must be above 0.
double LinearTickStep(double d) {
    const double p = std::pow(10.0, std::floor(std::log10(d)));
    const double m = std::floor(d / p);
    if (m < 2.0) return p;
    if (m < 5.0) return 2.0 * p;
    return 5.0 * p;
}

std::string XAxisTitle(const PaintingHost& host, const CVarnexDocSpectrum& s) {
    // A calibrated spectrum uses its calibrated text even when that is empty; the fallbacks below
    // serve the other states.
    if (s.CalibrationState == 2) return s.CalibratedXAxisText;
    if (!s.XAxisText.empty()) return s.XAxisText;
    return ChannelAxisTitle(host, s.CoordinateX, s.CoordinateSetX, s.XBin);
}

std::string YAxisTitle(const PaintingHost& host, const CVarnexDocSpectrum& s) {
    if (s.CalibrationState == 2) return s.CalibratedYAxisText;
    if (!s.YAxisText.empty()) return s.YAxisText;
    if (s.Type == SPECTRUM_1D) return "Counts";
    return ChannelAxisTitle(host, s.CoordinateY, s.CoordinateSetY, s.YBin);
}

void PaintFrame(CDeviceContext& dc, const CVarnexDocSpectrum& s, COLORREF background) {
    PainterState keep(dc);
    dc.SelectObject(CPen(PS_INSIDEFRAME, 3, GetQelColor(dc, AXISFRAME)));
    dc.SelectObject(CBrush(background));
    dc.Rectangle(FrameRect(s));
}

CRect FrameRect(const CVarnexDocSpectrum& s) { return CRect(FRAME_LEFT, FrameTop(s), FRAME_RIGHT, FRAME_BOTTOM); }

void PaintAxes(const PaintingHost& host, CDeviceContext& dc, CVarnexDocSpectrum& s, COLORREF background) {
    PainterState keep(dc);
    const COLORREF gridColour = GetQelColor(dc, GRIDCOLOR);
    // The three sizes stay 0 until the font is selected and measured below, so no axis may be
    // drawn before that. A grid colour of 0 turns the grid off even when the grid mode is on.
    AxisTools a{dc,
                CPen(PS_INSIDEFRAME, 3, GetQelColor(dc, AXISFRAME)),
                CPen(PS_INSIDEFRAME, 3, gridColour),
                s.GridMode == SPECTRUM_GRID_ON && gridColour != 0,
                0,
                0,
                0};
    dc.SelectObject(a.tick);
    dc.SelectObject(CFont("Tahoma Bold", 65, 0, 400));
    dc.SetBkColor(background);
    dc.SetTextColor(GetQelColor(dc, AXISTEXT));
    const CSize ten = dc.GetTextExtent("0000000000");
    a.w = ten.cx;
    a.h = ten.cy;
    a.h0 = dc.GetTextExtent("0").cy;

    if (IsLogarithmicAxis(s, 1))
        LogXAxis(a, s);
    else
        LinearXAxis(a, s);
    if (IsLogarithmicAxis(s, 2))
        LogYAxis(a, s);
    else
        LinearYAxis(a, s);
    if (HasZScale(s)) ZScale(a, s);

    // The title takes one line, starting a digit's height below y 1865 and so under the tick
    // numbers.
    CRect xTitle(FRAME_LEFT, 1865 + a.h0, FRAME_RIGHT, 1865 + 2 * a.h0);
    dc.DrawText(XAxisTitle(host, s), xTitle, kCentred);

    // Upwards, centred on the frame's height.
    dc.SelectObject(CFont("Tahoma Bold", 65, 0, 400, 900));
    const std::string yTitle = YAxisTitle(host, s);
    // The text extent ignores the rotation, so cx is the length along the upward direction.
    const int wt = dc.GetTextExtent(yTitle).cx;
    const int top = FrameTop(s);
    // The text starts half its length below the frame's middle and runs up: with the middle at
    // 1000 and a length of 300 it covers 1150 to 850.
    dc.TextOut(852, FRAME_BOTTOM - (FRAME_BOTTOM - top) / 2 + wt / 2, yTitle);
}
