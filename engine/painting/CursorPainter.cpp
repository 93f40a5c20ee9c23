/*
 * Turns the world values of cursor records into page positions and draws the lines, boxes, circles
 * and labels they stand for. PaintSpectrumCursors passes each non-null record to PaintCursor,
 * which chooses the shape from the spectrum type and the kind bits and hands finished page
 * coordinates to the element painters. PaintCursorSpanLine and PaintRPhiElement each open a
 * CursorPen of their own, so pen, clip and drawing mode last for one element and the next starts
 * from a known set-up.
 */
#include "engine/painting/CursorPainter.h"

#include "engine/painting/AxisNumberText.h"
#include "engine/painting/MarkerSymbols.h"
#include "engine/painting/PageLayout.h"
#include "engine/painting/PainterState.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "utilities/ColorTable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLabelHeight = 55;

// The escapement counts tenths of a degree: 0 is upright text, 900 a quarter turn that reads
// upwards.
CFont LabelFont(int escapement = 0) { return CFont("Tahoma", kLabelHeight, 0, FW_NORMAL, escapement); }

// The common set-up of the line painters: copy mode, the BACKGROUND text
// background, a pen in colour, no fill, clipped to the plot. Undone by the
// destructor, which also removes the clip.
class CursorPen {
public:
    // Members are built in the order they are declared, so the PainterState exists before SetROP2
    // changes the mode. On destruction the body runs first and m_saved goes last. Keep m_saved
    // ahead of m_rop.
    CursorPen(CDeviceContext& dc, COLORREF colour, std::int32_t spectrumType)
        : m_dc(dc), m_saved(dc), m_rop(dc.SetROP2(R2_COPYPEN)) {
        dc.SetBkColor(GetQelColor(dc, BACKGROUND));
        dc.SelectObject(CPen(PS_INSIDEFRAME, 3, colour));
        dc.SelectObject(CBrush::Null());
        // IntersectClipRect can only shrink a clip, so an earlier one is dropped first. The plot
        // of a one-dimensional spectrum starts 100 units lower, at 240.
        dc.SelectClipRgn(nullptr);
        dc.IntersectClipRect(CRect(1210, spectrumType == SPECTRUM_1D ? 240 : 140, 2910, 1840));
    }
    ~CursorPen() {
        m_dc.SetROP2(m_rop);
        m_dc.SelectClipRgn(nullptr);
    }
    // A copy would put back the mode and drop the clip a second time when it died, in the middle
    // of the other's drawing.
    CursorPen(const CursorPen&) = delete;
    CursorPen& operator=(const CursorPen&) = delete;

private:
    CDeviceContext& m_dc;
    PainterState m_saved;
    int m_rop;
};

// Leaves the upright label font selected. WriteLineLabel and PaintRPhiElement write with it
// afterwards, so the measured size fits the text drawn.
CSize MeasureLabel(CDeviceContext& dc, const std::string& label) {
    dc.SelectObject(LabelFont());
    return dc.GetTextExtent(label);
}

// The label at the end (x2, y2) of a line: rotated to read upwards left of a
// vertical line's upper end, above a horizontal line's right end.
void WriteLineLabel(CDeviceContext& dc, COLORREF colour, int direction, const std::string& label, int x2, int y2) {
    // Measured upright even for a vertical line, so cx is the text's length and cy its height in
    // both branches.
    const CSize size = MeasureLabel(dc, label);
    dc.SetTextColor(colour);
    dc.SetBkMode(OPAQUE);
    if (direction == CURSOR_LINE_VERTICAL) {
        dc.SelectObject(LabelFont(900));
        // Rotated text starts at its lower end, so the start lies one text length below the line's
        // end. A label 120 long and 55 high at the end (2000, 140) starts at (1945, 260) and reads
        // up to y 140.
        dc.TextOut(x2 - size.cy, y2 + size.cx, label);
    } else {
        dc.TextOut(x2 - size.cx, y2 - size.cy, label);
    }
}

void Line(CDeviceContext& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

}  // namespace

std::string CursorLabelSuffix(std::int32_t number) { return number > 0 ? FormatString(" - %d", number - 1) : ""; }

void PaintCursorSpanLine(CDeviceContext& dc, COLORREF colour, std::int32_t spectrumType, int direction,
                         const std::string& label, int spanFrom, int spanTo, int x1, int y1, int x2, int y2) {
    // Tested before the CursorPen is made, so an unknown direction leaves the device context
    // untouched.
    if (direction != CURSOR_LINE_VERTICAL && direction != CURSOR_LINE_HORIZONTAL) return;
    CursorPen pen(dc, colour, spectrumType);
    WriteLineLabel(dc, colour, direction, label, x2, y2);
    const CPen solid(PS_INSIDEFRAME, 3, colour);
    const CPen dotted(PS_DOT, 3, colour);
    const bool vertical = direction == CURSOR_LINE_VERTICAL;
    // The span gives only the coordinate along the line; the other is taken from the start point.
    // A horizontal line from x 1210 to 2910 with the span 1500 to 2000 is dotted to 1500, solid to
    // 2000 and dotted on to 2910.
    const int sx = vertical ? x1 : spanFrom, sy = vertical ? spanFrom : y1;
    const int ex = vertical ? x1 : spanTo, ey = vertical ? spanTo : y1;
    dc.SelectObject(dotted);
    Line(dc, x1, y1, sx, sy);
    dc.SelectObject(solid);
    Line(dc, sx, sy, ex, ey);
    dc.SelectObject(dotted);
    Line(dc, ex, ey, x2, y2);
}

void PaintRPhiElement(CDeviceContext& dc, COLORREF colour, std::int32_t spectrumType, int labelWidth, int kind,
                      const std::string& label, int anchorX, int anchorY, int c, int d, int e, int f) {
    if (kind != RPHI_ELEMENT_CIRCLE && kind != RPHI_ELEMENT_RADIUS) return;
    CursorPen pen(dc, colour, spectrumType);
    const CSize size = MeasureLabel(dc, label);
    dc.SetTextColor(colour);
    const int mode = dc.SetBkMode(OPAQUE);
    if (kind == RPHI_ELEMENT_CIRCLE) {
        // Ellipse also fills with the current brush. The null brush set by CursorPen keeps the map
        // inside the circle visible.
        dc.Ellipse(c, d, e, f);
        // Right-aligned in the column: with the anchor at 2000, a column of 180 and a label of
        // 120, the text runs from 2060 to 2180.
        dc.TextOut(anchorX - size.cx + labelWidth, anchorY, label);
    } else {
        Line(dc, c, d, e, f);
        dc.TextOut(anchorX - size.cx + labelWidth, anchorY + size.cy - 3, label);
    }
    dc.SetBkMode(mode);
}

void PaintCursor(const CVarnexCursor& cursor, const CVarnexDocSpectrum& s, CDeviceContext& dc, COLORREF colour) {
    const CDoubleArray& v = cursor.Values;
    const int count = v.GetSize();
    // From here on v[0] may be read; the shapes that need more values test the count themselves.
    if (count < 1) return;
    const std::string suffix = CursorLabelSuffix(cursor.Number);
    auto label = [&](double value) { return FormatAxisNumber(value) + suffix; };
    auto X = [&](double value) { return WorldToLogical(s, LOGICAL_AXIS_X, value); };
    auto Y = [&](double value) { return WorldToLogical(s, LOGICAL_AXIS_Y, value); };
    const std::int32_t kind = cursor.Kind;

    // A one-dimensional spectrum uses only the first value, and the kind bits are not looked at.
    if (s.Type == SPECTRUM_1D) {
        PaintCursorLine(dc, colour, s.Type, CURSOR_LINE_VERTICAL, label(v[0]), X(v[0]), PLOT_BOTTOM, X(v[0]),
                        PLOT_TOP_1D);
        return;
    }
    if (s.Type != SPECTRUM_2D) return;

    // Tested before the box bits, so a record that carries both sorts is drawn as circle and
    // radius.
    if (kind & kCursorRPhiBits) {
        // A record short of its four values (a damaged file) is not drawn.
        if (count < 4) return;
        const double cx = v[0], cy = v[1], r = v[2], degrees = v[3];
        PaintCursorLine(dc, colour, s.Type, CURSOR_LINE_VERTICAL, label(cx), X(cx), PLOT_BOTTOM, X(cx), PLOT_TOP_2D);
        PaintCursorLine(dc, colour, s.Type, CURSOR_LINE_HORIZONTAL, label(cy), PLOT_LEFT, Y(cy), PLOT_RIGHT, Y(cy));
        // Two-dimensional axes are never logarithmic, so the mapping is the
        // linear one the circle needs.
        const CRect circle(X(cx - r), Y(cy + r), X(cx + r), Y(cy - r));
        const double phi = degrees / 180.0 * M_PI;
        // The radius line runs five per cent past the circle, which puts the labels at its end
        // outside. With r = 100 and 90 degrees it ends 105 above the centre.
        const double reach = 1.05 * r;
        const CPoint end(X(cx + std::cos(phi) * reach), Y(cy + std::sin(phi) * reach));
        const std::string rText = FormatAxisNumber(r) + suffix;
        const std::string pText = FormatAxisNumber(degrees) + suffix;
        CSize rSize, pSize;
        {
            // MeasureLabel changes the selected font; the inner PainterState keeps that change
            // within this block.
            PainterState saved(dc);
            rSize = MeasureLabel(dc, rText);
            pSize = MeasureLabel(dc, pText);
        }
        const CSize wider = rSize.cx >= pSize.cx ? rSize : pSize;
        const int labelWidth = wider.cx;
        // Clears room for both label lines in the width of the wider one, as each text clears only
        // its own box. It comes before the circle and the radius line, which would otherwise be
        // painted over.
        dc.FillRect(CRect(end.x, end.y, end.x + labelWidth, end.y + 2 * wider.cy), CBrush(GetQelColor(dc, BACKGROUND)));
        PaintRPhiElement(dc, colour, s.Type, labelWidth, RPHI_ELEMENT_CIRCLE, rText, end.x, end.y, circle.left,
                         circle.top, circle.right, circle.bottom);
        PaintRPhiElement(dc, colour, s.Type, labelWidth, RPHI_ELEMENT_RADIUS, pText, end.x, end.y, X(cx), Y(cy), end.x,
                         end.y);
        return;
    }
    if (kind & kCursorBoxPaintMask) {
        if (count < 2) return;
        // A box needs all bits of the mask. Only some of them give an orthogonal marker, two full
        // lines crossing at (v[0], v[1]).
        const bool box = (kind & kCursorBoxPaintMask) == kCursorBoxPaintMask;
        if (box && count < 4) return;
        if (box) {
            // The values are x and y of one corner, then x and y of the opposite one. Each of the
            // four lines takes its own position from one value and its solid span from the pair on
            // the other axis.
            const int top = Y(v[1]), bottom = Y(v[3]), left = X(v[0]), right = X(v[2]);
            PaintCursorSpanLine(dc, colour, s.Type, CURSOR_LINE_VERTICAL, label(v[0]), top, bottom, left, PLOT_BOTTOM,
                                left, PLOT_TOP_2D);
            PaintCursorSpanLine(dc, colour, s.Type, CURSOR_LINE_HORIZONTAL, label(v[1]), left, right, PLOT_LEFT, top,
                                PLOT_RIGHT, top);
            PaintCursorSpanLine(dc, colour, s.Type, CURSOR_LINE_VERTICAL, label(v[2]), top, bottom, right, PLOT_BOTTOM,
                                right, PLOT_TOP_2D);
            PaintCursorSpanLine(dc, colour, s.Type, CURSOR_LINE_HORIZONTAL, label(v[3]), left, right, PLOT_LEFT,
                                bottom, PLOT_RIGHT, bottom);
        } else {
            PaintCursorLine(dc, colour, s.Type, CURSOR_LINE_VERTICAL, label(v[0]), X(v[0]), PLOT_BOTTOM, X(v[0]),
                            PLOT_TOP_2D);
            PaintCursorLine(dc, colour, s.Type, CURSOR_LINE_HORIZONTAL, label(v[1]), PLOT_LEFT, Y(v[1]), PLOT_RIGHT,
                            Y(v[1]));
        }
    }
}

void PaintSpectrumCursors(const CVarnexDocSpectrum& spectrum, CDeviceContext& dc) {
    // Looked up once, so all cursors of one paint share the colour.
    const COLORREF colour = GetQelColor(dc, MARKER);
    for (const CVarnexCursor* cursor : spectrum.Cursors)
        if (cursor) PaintCursor(*cursor, spectrum, dc, colour);
}
