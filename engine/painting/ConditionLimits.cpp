// The low and high limits of the document's window conditions drawn as
// labelled lines where a condition's coordinate is an axis of the picture
// (the spectrum shows them after VIEWSPECTRUM CONDITION).
#include "engine/painting/AxisNumberText.h"
#include "engine/painting/MarkerSymbols.h"
#include "engine/painting/PageLayout.h"
#include "engine/painting/PainterState.h"
#include "engine/painting/PaintingHost.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "utilities/ColorTable.h"

void PaintConditionLimits(CVarnexDocSpectrum& s, const PaintingHost& host, CDeviceContext& dc) {
    PainterState saved(dc);
    const COLORREF colour = GetQelColor(dc, CONDITION);
    dc.SetTextColor(colour);
    const bool twoDimensional = s.Type == SPECTRUM_2D;
    // Each drawn pair of lines gets the next number, so that the labels of
    // one condition's limits match.
    int n = 1;
    const std::int32_t count = host.GetConditionCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const CVarnexDocCondition* c = host.GetCondition(i);
        if (!c || c->Type != CVarnexDocCondition::kWindow) continue;
        const std::string suffix = FormatString("-%d", n);
        if (c->Coordinate == s.CoordinateX) {
            for (double v : {c->Low, c->High}) {
                const int lx = WorldToLogical(s, LOGICAL_AXIS_X, v);
                PaintCursorLine(dc, colour, s.Type, CURSOR_LINE_VERTICAL, FormatAxisNumber(v) + suffix, lx,
                                PLOT_BOTTOM, lx, PlotTop(s));
            }
            ++n;
        }
        if (twoDimensional && c->Coordinate == s.CoordinateY) {
            for (double v : {c->Low, c->High}) {
                const int ly = WorldToLogical(s, LOGICAL_AXIS_Y, v);
                PaintCursorLine(dc, colour, s.Type, CURSOR_LINE_HORIZONTAL, FormatAxisNumber(v) + suffix, PLOT_LEFT,
                                ly, PLOT_RIGHT, ly);
            }
            ++n;
        }
    }
}
