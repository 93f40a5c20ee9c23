/*
 * Draws marks and labelled lines on the plot, and writes the values that go with a mark into a box
 * outside it. Both painters take a PainterState before they change any tool, set up raster mode,
 * pen, brush and font, clip to the plot, draw, and then put the raster mode back and drop the
 * clip. The box lies left of the plot clip, so WriteRow lifts the clip for its row and sets it
 * again before it returns.
 */
#include "engine/painting/MarkerSymbols.h"

#include "engine/painting/PainterState.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "utilities/ColorTable.h"

namespace {

constexpr int kRowHeight = 75;

// The plot frame shrunk by 10 units on every side.
CRect PlotClip(std::int32_t spectrumType) {
    return CRect(1210, spectrumType == SPECTRUM_1D ? 240 : 140, 2910, 1840);
}

void ClipToPlot(CDeviceContext& dc, std::int32_t spectrumType) {
    // IntersectClipRect can only narrow a clip, so the old one goes first; otherwise the result
    // would depend on what was set before.
    dc.SelectClipRgn(nullptr);
    dc.IntersectClipRect(PlotClip(spectrumType));
}

// Row 1 ... 6 of the read-out box; clearToBottom clears from the row down to
// the bottom of the box (the content row takes the rows below it too).
void WriteRow(CDeviceContext& dc, int row, const char* prefix, const std::string& text, COLORREF background,
              std::int32_t spectrumType, bool clearToBottom = false) {
    // Rows count from 1: row 3 starts at 1650 + 2 * 75 = 1800 and ends at 1875, or at 2100 with
    // clearToBottom.
    const int top = READOUT_BOX.top + (row - 1) * kRowHeight;
    const CRect clear(READOUT_BOX.left, top, READOUT_BOX.right, clearToBottom ? READOUT_BOX.bottom : top + kRowHeight);
    dc.SelectClipRgn(nullptr);
    dc.FillRect(clear, CBrush(background));
    if (!text.empty()) {
        const int mode = dc.SetBkMode(OPAQUE);
        dc.TextOut(READOUT_BOX.left, top, std::string(prefix) + text);
        dc.SetBkMode(mode);
    }
    ClipToPlot(dc, spectrumType);
}

}  // namespace

void PaintMarkerSymbol(CDeviceContext& dc, int kind, const std::string& text, COLORREF colour,
                       std::int32_t spectrumType, int x1, int y1, int x2, int y2) {
    PainterState saved(dc);
    // PainterState does not hold the raster mode, so it is kept here and put back by hand at the
    // end.
    const int rop = dc.SetROP2(R2_XORPEN);
    const COLORREF background = GetQelColor(dc, BACKGROUND);
    dc.SetBkColor(background);
    // On background pixels the mark shows in its colour; drawn twice, the
    // pixels are as before.
    dc.SelectObject(CPen(PS_INSIDEFRAME, 3, background ^ colour));
    dc.SelectObject(CBrush(background));
    dc.SelectObject(CFont("Tahoma", 75, 0, FW_NORMAL));
    dc.SetTextColor(colour);
    ClipToPlot(dc, spectrumType);

    // Only SYMBOL_NO_SNAP is masked out. With SYMBOL_CONTENT set, as in 0x8001, no case matches,
    // so no mark is drawn and just the content row below is written.
    switch (kind & ~SYMBOL_NO_SNAP) {
    case SYMBOL_HLINE:
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
        WriteRow(dc, 2, " Y = ", text, background, spectrumType);
        break;
    case SYMBOL_VLINE:
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
        WriteRow(dc, 1, " X = ", text, background, spectrumType);
        break;
    case SYMBOL_CIRCLE:
        dc.Ellipse(x1, y1, x2, y2);
        WriteRow(dc, 3, " R = ", text, background, spectrumType);
        break;
    case SYMBOL_RADIUS:
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
        WriteRow(dc, 4, " P = ", text, background, spectrumType);
        break;
    case SYMBOL_DY:
        if (spectrumType == SPECTRUM_2D) WriteRow(dc, 5, " dY = ", text, background, spectrumType);
        break;
    case SYMBOL_DX:
        WriteRow(dc, 4, " dX = ", text, background, spectrumType);
        break;
    default:
        break;
    }
    if (kind & SYMBOL_CONTENT) {
        if (kind & (SYMBOL_HLINE | SYMBOL_VLINE))
            WriteRow(dc, 3, " C = ", text, background, spectrumType, true);
        else if (kind & (SYMBOL_CIRCLE | SYMBOL_RADIUS))
            WriteRow(dc, 5, " C = ", text, background, spectrumType, true);
    }
    dc.SetROP2(rop);
    dc.SelectClipRgn(nullptr);
}

void PaintCursorLine(CDeviceContext& dc, COLORREF colour, std::int32_t spectrumType, int direction,
                     const std::string& label, int x1, int y1, int x2, int y2) {
    // Returns before any tool, raster mode or clip is touched.
    if (direction != CURSOR_LINE_VERTICAL && direction != CURSOR_LINE_HORIZONTAL) return;
    PainterState saved(dc);
    const int rop = dc.SetROP2(R2_COPYPEN);
    dc.SetBkColor(GetQelColor(dc, BACKGROUND));
    dc.SelectObject(CPen(PS_INSIDEFRAME, 3, colour));
    dc.SelectObject(CBrush::Null());
    ClipToPlot(dc, spectrumType);

    // The label is measured upright; a vertical line gets it turned to read
    // upwards, left of the line's upper end and below it.
    const CFont upright("Tahoma", 55, 0, FW_NORMAL);
    dc.SelectObject(upright);
    const CSize size = dc.GetTextExtent(label);
    dc.SetTextColor(colour);
    dc.SetBkMode(OPAQUE);
    if (direction == CURSOR_LINE_VERTICAL) {
        dc.SelectObject(CFont("Tahoma", 55, 0, FW_NORMAL, 900));
        // Turned by 90 degrees, the text's width runs up the page. With a label of 200 by 60 and
        // the line's end at (1500, 240), it starts at (1440, 440) and reads up to y = 240.
        dc.TextOut(x2 - size.cy, y2 + size.cx, label);
    } else {
        dc.TextOut(x2 - size.cx, y2 - size.cy, label);
    }
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.SetROP2(rop);
    dc.SelectClipRgn(nullptr);
}
