// The result of the last INTEGRATESPECTRUM on a picture: markers at the
// integration window and a box in the lower left corner of the page with the
// window, the BFlag and the integral.
#include "engine/painting/AxisNumberText.h"
#include "engine/painting/MarkerSymbols.h"
#include "engine/painting/PageLayout.h"
#include "engine/painting/PainterState.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "utilities/ColorTable.h"

#include <string>
#include <utility>
#include <vector>

// Works in two passes under different clips: the window markers are cut to the plot area, then the
// readout is painted over whatever lies in READOUT_BOX. The values come from the stored
// IntegrationBox and nothing is integrated here. Marker positions go through WorldToLogical, so
// they follow the picture's current scaling. Without a stored integration the device is left
// untouched.
void PaintIntegrationBox(CVarnexDocSpectrum& s, CDeviceContext& dc) {
    if (s.IntegrationPresent == 0) return;
    const SpectrumIntegrationBox& box = s.IntegrationBox;
    const bool twoDimensional = s.Type == SPECTRUM_2D;
    PainterState saved(dc);
    const COLORREF background = GetQelColor(dc, BACKGROUND);
    const COLORREF colour = GetQelColor(dc, INTMARKER);
    dc.SelectObject(CFont("Tahoma Bold", 60, 21, FW_NORMAL));
    dc.SelectObject(CBrush(background));
    dc.SetBkColor(background);
    // Keeps markers for limits outside the shown window from running over the axes and labels.
    dc.IntersectClipRect(PLOT_LEFT, PlotTop(s), PLOT_RIGHT, PLOT_BOTTOM);

    // A window narrower than one page unit gets one marker per axis.
    const int top = PlotTop(s) + 5;
    const int xFrom = WorldToLogical(s, LOGICAL_AXIS_X, box.XFrom);
    const int xTo = WorldToLogical(s, LOGICAL_AXIS_X, box.XTo);
    PaintMarkerSymbol(dc, SYMBOL_VLINE, "", colour, s.Type, xFrom, top, xFrom, PLOT_BOTTOM - 5);
    if (xTo != xFrom) PaintMarkerSymbol(dc, SYMBOL_VLINE, "", colour, s.Type, xTo, top, xTo, PLOT_BOTTOM - 5);
    if (twoDimensional) {
        const int yFrom = WorldToLogical(s, LOGICAL_AXIS_Y, box.YFrom);
        const int yTo = WorldToLogical(s, LOGICAL_AXIS_Y, box.YTo);
        PaintMarkerSymbol(dc, SYMBOL_HLINE, "", colour, s.Type, PLOT_LEFT + 5, yFrom, PLOT_RIGHT - 5, yFrom);
        if (yTo != yFrom)
            PaintMarkerSymbol(dc, SYMBOL_HLINE, "", colour, s.Type, PLOT_LEFT + 5, yTo, PLOT_RIGHT - 5, yTo);
    }

    // Intersecting can only narrow a clip, so the plot clip has to go first; otherwise just the
    // part of READOUT_BOX inside the plot would be painted.
    dc.SelectClipRgn(nullptr);
    dc.FillRect(READOUT_BOX, CBrush(background));
    dc.IntersectClipRect(READOUT_BOX);
    dc.SetTextColor(colour);
    dc.SetBkColor(background);
    dc.SetBkMode(OPAQUE);
    std::vector<std::pair<const char*, std::string>> lines = {
        {" BFlag", box.BFlag != 0 ? "true" : "false"},
        {" x-from", FormatAxisNumber(box.XFrom)},
        {" x-to", FormatAxisNumber(box.XTo)},
    };
    // Added between the x limits and the integral so that the integral stays last: four lines for
    // a one-dimensional spectrum, six for a map.
    if (twoDimensional) {
        lines.push_back({" y-from", FormatAxisNumber(box.YFrom)});
        lines.push_back({" y-to", FormatAxisNumber(box.YTo)});
    }
    lines.push_back({" Integral = ", FormatAxisNumber(box.Integral)});
    // Lines are 60 page units apart, so the sixth line of a map starts 300 below the top of the
    // box; text beyond the box is clipped.
    int y = READOUT_BOX.top;
    for (const auto& [name, value] : lines) {
        dc.TextOut(60, y, name);
        dc.TextOut(320, y, value);
        y += 60;
    }
    dc.SelectClipRgn(nullptr);
}
