// PaintData: the counts of a spectrum inside the plot area, after the frame
// and the axes and with their scaling, and beside the plot the mode line,
// the colour bar and the smallest and largest count drawn.
#include "engine/painting/DataPlot.h"

#include "engine/painting/AxisNumberText.h"
#include "engine/painting/MapCells.h"
#include "engine/painting/MapRaster.h"
#include "engine/painting/PageLayout.h"
#include "engine/painting/PainterState.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/painting/SpectrumScaling.h"
#include "utilities/ColorTable.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr UINT kLeftAligned = DT_LEFT | DT_VCENTER | DT_SINGLELINE;

const CRect kModeLine{60, 1445, 650, 1495};
// The label sits between the colour bar (up to y 1300) and the mode line,
// top-aligned, so that its 50-unit text ends above the mode line's box.
const CRect kColorBarLabel{60, 1390, 650, 1440};
const CRect kMinLine{60, 1510, 650, 1560};
const CRect kMaxLine{60, 1555, 650, 1605};
// The bar reaches from y 1300 up to y 100. ZScale in FrameAndAxes.cpp has the same 1300 and 1200
// written into its formulas, so both places must change together or the numbers no longer match
// the bands.
constexpr int kColorBarLeft = 60, kColorBarRight = 160, kColorBarBottom = 1300, kColorBarHeight = 1200;

using mapcells::AxisWalk;
using mapcells::Extremes;
using mapcells::ShownAxis;
using mapcells::Walk;

std::string ModeLine(const CVarnexDocSpectrum& s) {
    if (s.Type == SPECTRUM_2D) return (s.LogFlags & LOGFLAG_Z) ? " Mode Log" : " Mode Lin";
    std::string line = (s.LogFlags & LOGFLAG_X) ? " Mode LogX" : " Mode LinX";
    line += (s.LogFlags & LOGFLAG_Y) ? " LogY" : " LinY";
    return line;
}

void PaintSteps(const CVarnexDocSpectrum& s, CDeviceContext& dc, Extremes& extremes) {
    // The walk below takes in bins beyond the shown range so that the step line reaches both plot
    // edges; this clip cuts off what sticks out.
    dc.IntersectClipRect(PLOT_LEFT, PLOT_TOP_1D, PLOT_RIGHT, PLOT_BOTTOM);
    const SpectrumWindow& w = s.ShownWindow;
    const AxisWalk x = ShownAxis(s.XMin, s.XMax, s.XBin, w.XFrom, w.XTo);
    bool first = true;
    std::int32_t rightX = 0;
    Walk(x.lo - x.f - s.XBin, x.hi + s.XBin, s.XBin, [&](double v) {
        const std::int32_t channel = s.ValueToChannel(v, 1);
        double c = 0.0;
        // An unreadable channel leaves before it touches the extremes or the pen position, so the
        // next readable one carries on from the last right edge.
        if (channel < 0 || !s.GetChannelValue1D(channel, c)) return;
        extremes.Add(c);
        // v is the middle of a bin. With XBin = 2 and v = 10 the step runs from 9 to 11.
        const CPoint right = WorldToLogicalPoint(s, v + s.XBin / 2, c);
        if (first) {
            const CPoint left = WorldToLogicalPoint(s, v - s.XBin / 2, c);
            dc.MoveTo(left);
            // The last right edge starts as the first left edge, so the first vertical piece has
            // no length and the line begins at the first count's height, not at the axis.
            rightX = left.x;
            first = false;
        }
        // Up or down at the last right edge, then across at this height (a
        // gap of unreadable bins is bridged the same way).
        dc.LineTo(rightX, right.y);
        dc.LineTo(right);
        rightX = right.x;
    });
}

// The colour bar from y 1300 (index 0) upwards, one band per index below n.
// A table with n = 0 (exactly two ramp entries) has one colour to show and
// fills the bar with it.
void PaintColorBar(CDeviceContext& dc, const std::vector<CBrush>& brushes, std::int32_t n) {
    const std::int32_t bands = std::max(n, 1);
    // The extra unit closes the gaps left by integer division. With n = 255 the band bottoms lie 4
    // or 5 units apart and each band is 5 high, so neighbours touch or overlap.
    const std::int32_t h = kColorBarHeight / bands + 1;
    for (std::int32_t i = 0; i < bands; ++i) {
        // Multiplying before dividing keeps the rounding error of each band below one unit instead
        // of adding it up along the bar.
        const std::int32_t bottom = kColorBarBottom - i * kColorBarHeight / bands;
        dc.FillRect(CRect(kColorBarLeft, bottom - h, kColorBarRight, bottom), brushes[std::min(i, n)]);
    }
}

MapCellFill g_mapCellFill = MapCellFill::Automatic;

// The raster is used for cells below this many device pixels on a side.
constexpr double kRasterCellPixels = 4.0;

bool UseRaster(const CVarnexDocSpectrum& s, const CDeviceContext& dc) {
    // A forced choice wins before the device is looked at; only Automatic weighs the cell size.
    if (g_mapCellFill != MapCellFill::Automatic) return g_mapCellFill == MapCellFill::Raster;
    const std::optional<CRect> clip = dc.GetDeviceClip();
    if (!clip || clip->Normalized().IsRectEmpty()) return false;
    // Device pixels per page unit, from the mapping of the plot area.
    const CRect plot = dc.LPtoDP(CRect(PLOT_LEFT, PLOT_TOP_2D, PLOT_RIGHT, PLOT_BOTTOM)).Normalized();
    // The corners were normalised first, because a mapping that flips an axis would give a
    // negative size here. A cell 10 page units wide at 0.3 pixels per unit is 3 pixels wide and
    // counts as small; both sides must be small for the raster.
    const double px = static_cast<double>(plot.Width()) / (PLOT_RIGHT - PLOT_LEFT);
    const double py = static_cast<double>(plot.Height()) / (PLOT_BOTTOM - PLOT_TOP_2D);
    return std::abs(s.XScale * s.XBin) * px < kRasterCellPixels && std::abs(s.YScale * s.YBin) * py < kRasterCellPixels;
}

void PaintCells(const CVarnexDocSpectrum& s, CDeviceContext& dc, const std::vector<CBrush>& brushes,
                std::int32_t n, Extremes& extremes) {
    // The clip is asked for again because a forced Raster makes UseRaster return without testing
    // it. With no device clip the cells are filled one by one.
    if (UseRaster(s, dc) && dc.GetDeviceClip()) {
        // The raster takes plain colours in the order of the brushes, so an index means the same
        // colour on both ways.
        std::vector<COLORREF> colours;
        colours.reserve(brushes.size());
        for (const CBrush& b : brushes) colours.push_back(b.color);
        RasterMapCells(s, dc, colours, n, extremes);
        return;
    }
    const auto fill = [&](const CRect& r, const CBrush& brush) { dc.FillRect(r, brush); };
    const SpectrumWindow& w = s.ShownWindow;
    const bool logZ = (s.LogFlags & LOGFLAG_Z) != 0;
    const std::int32_t mode = s.DisplayMode2D;
    const AxisWalk ax = ShownAxis(s.XMin, s.XMax, s.XBin, w.XFrom, w.XTo);
    const AxisWalk ay = ShownAxis(s.YMin, s.YMax, s.YBin, w.YFrom, w.YTo);
    // One unit more than the truncated size, so that cells overlap slightly and no background
    // seams show: 6.7 units become 7.
    const CSize cell(TruncToInt32(s.XScale * s.XBin) + 1, TruncToInt32(s.YScale * s.YBin) + 1);
    const mapcells::DensityScale density = mapcells::DensitySpan(w, logZ);
    // An unusable scale gives 0 here in place of a division by density.s; the cell loop then
    // leaves before drawing.
    const double kx = density.usable ? s.XScale * s.XBin / density.s : 0.0;
    const double ky = density.usable ? s.YScale * s.YBin / density.s : 0.0;

    // y is the upper edge of a cell and x in the inner walk its right edge, so half a bin is taken
    // off to find the channel. With XBin = 2 and x = 11 the channel is the one at 10 and the
    // cell's left edge is 9.
    Walk(ay.lo - ay.f + s.YBin / 2, ay.hi + 2 * s.YBin, s.YBin, [&](double y) {
        const std::int32_t iy = s.ValueToChannel(y - s.YBin / 2, 2);
        if (iy < 0) return;
        Walk(ax.lo - ax.f + s.XBin / 2, ax.hi + 2 * s.XBin, s.XBin, [&](double x) {
            const std::int32_t ix = s.ValueToChannel(x - s.XBin / 2, 1);
            double v = 0.0;
            if (ix < 0 || !s.GetChannelValue2D(ix, iy, v)) return;
            if (mode == DISPLAY2D_DENSITY) {
                // Written as a negated comparison so that a NaN count is skipped too; the same
                // form is used for the other modes below.
                if (!(v > w.ZFrom) || !density.usable) return;
                const double a = logZ ? std::log10(v) : v;
                // The rectangle's sides grow with the count, or with its logarithm. For a = 20 and
                // kx = 0.3 it is 6 wide and starts 3 left of the cell's centre.
                const std::int32_t width = TruncToInt32(a * kx), height = TruncToInt32(a * ky);
                if (width <= 0 || height <= 0) return;
                const CPoint centre = WorldToLogicalPoint(s, x - s.XBin / 2, y - s.YBin / 2);
                const CPoint corner(centre.x - TruncToInt32(0.5 * a * kx), centre.y - TruncToInt32(0.5 * a * ky));
                fill(CRect(corner.x, corner.y, corner.x + width, corner.y + height), brushes[0]);
                return;
            }
            if (mode != DISPLAY2D_SCATTER && mode != DISPLAY2D_GRAY && mode != DISPLAY2D_COLOR) return;
            // Added before the ZFrom test, so a count too low to be painted still enters the
            // smallest value shown.
            extremes.Add(v);
            if (!(v > w.ZFrom)) return;
            std::int32_t k = 0;
            if (mode != DISPLAY2D_SCATTER) {
                const double a = logZ ? std::log10(v) - std::log10(w.ZFrom) : v - w.ZFrom;
                // ZScale is n over the z span. For a linear window 0 to 100 and n = 255, a count
                // of 50 gives 127.5 and so index 127; counts above the window are held at 255.
                // SCATTER stays at index 0.
                k = std::clamp(TruncToInt32(a * s.ZScale), 0, n);
            }
            const CPoint corner = WorldToLogicalPoint(s, x - s.XBin, y);
            fill(CRect(corner.x, corner.y, corner.x + cell.cx, corner.y + cell.cy), brushes[k]);
        });
    });
}

bool HasColorBar(std::int32_t mode) {
    return mode == DISPLAY2D_GRAY || mode == DISPLAY2D_COLOR || mode == DISPLAY2D_CONTOURCOLOR ||
           mode == DISPLAY2D_CONTOURGRAY;
}

bool IsContourMode(std::int32_t mode) { return mode == DISPLAY2D_CONTOURCOLOR || mode == DISPLAY2D_CONTOURGRAY; }

// False when the map is not drawn: an empty z window, or a colour-bar
// setting with too few colours that the user did not fix.
bool PaintMap(CVarnexDocSpectrum& s, CDeviceContext& dc, COLORREF background, Extremes& extremes) {
    const SpectrumWindow& w = s.ShownWindow;
    if (w.ZFrom == w.ZTo) return false;
    DataPlotHost& host = GetDataPlotHost();
    const std::int32_t mode = s.DisplayMode2D;
    DataPlotColors colors = BuildDataPlotColors(mode, background, host.GetColorBarColors());
    if (mode == DISPLAY2D_COLOR || mode == DISPLAY2D_CONTOURCOLOR)
        while (colors.Table.size() < 2) {
            if (!host.RunColorBarDialog()) return false;
            colors = BuildDataPlotColors(mode, background, host.GetColorBarColors());
        }
    const std::int32_t n = colors.N;
    std::vector<CBrush> brushes;
    std::vector<CPen> pens;
    // Indices 0 to n inclusive, n + 1 brushes and pens, which is the range the cell index is
    // clamped to.
    for (std::int32_t i = 0; i <= n; ++i) {
        brushes.emplace_back(colors.Table[static_cast<std::size_t>(i)]);
        pens.emplace_back(PS_INSIDEFRAME, 3, colors.Table[static_cast<std::size_t>(i)]);
    }

    // Drawn before the plot clip is set, since the bar and its label lie outside the plot and
    // would be cut away.
    if (!s.SuppressLabels && HasColorBar(mode)) {
        PaintColorBar(dc, brushes, n);
        CRect label = kColorBarLabel;
        dc.DrawText(" Color Bar ", label, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }

    dc.IntersectClipRect(PLOT_LEFT, PLOT_TOP_2D, PLOT_RIGHT, PLOT_BOTTOM);
    const bool logZ = (s.LogFlags & LOGFLAG_Z) != 0;
    const double span = logZ ? std::log10(w.ZTo) - std::log10(w.ZFrom) : w.ZTo - w.ZFrom;
    // ZScale in FrameAndAxes.cpp may have left page units per decade in this same field. It must
    // be set to colour steps before PaintCells reads it. A span of 0 would divide by zero, so n
    // stands in.
    s.ZScale = span == 0.0 ? n : n / span;

    if (IsContourMode(mode))
        BuildContourPlot(s, dc, n, pens, extremes.smallest, extremes.largest);
    else
        PaintCells(s, dc, brushes, n, extremes);
    return true;
}

}  // namespace

MapCellFill SetMapCellFill(MapCellFill fill) {
    const MapCellFill previous = g_mapCellFill;
    g_mapCellFill = fill;
    return previous;
}

MapCellFill GetMapCellFill() { return g_mapCellFill; }

void PaintData(CVarnexDocSpectrum& s, CDeviceContext& dc, COLORREF background) {
    PainterState state(dc);
    const COLORREF line = SpectrumLineColour(s, dc);
    dc.SelectObject(CPen(PS_INSIDEFRAME, 3, line));
    dc.SelectObject(CBrush(line));
    dc.SelectObject(CFont("Tahoma Bold", 50, 20, 400));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetQelColor(dc, TEXTINBARS));
    Extremes extremes;

    if (!s.SuppressLabels) {
        CRect r = kModeLine;
        dc.DrawText(ModeLine(s), r, kLeftAligned);
    }
    if (s.Type == SPECTRUM_1D) {
        PaintSteps(s, dc, extremes);
    } else if (s.Type == SPECTRUM_2D) {
        // PaintMap returns false before it sets a clip, so nothing has to be released here, and no
        // Min and Max lines appear without a map.
        if (!PaintMap(s, dc, background, extremes)) return;
    } else {
        return;
    }

    // The Min and Max lines lie beside the plot and would be invisible under its clip.
    dc.SelectClipRgn(nullptr);
    if (s.SuppressLabels) return;
    CRect minLine = kMinLine, maxLine = kMaxLine;
    dc.DrawText(" Min at " + FormatAxisNumber(extremes.smallest), minLine, kLeftAligned);
    dc.DrawText(" Max at " + FormatAxisNumber(extremes.largest), maxLine, kLeftAligned);
}
