// Draws a spectrum's cursor objects (markers of the MARKER command, the x
// range of a fit) over its plot: full-length labelled lines in copy mode, so
// that they belong to the picture on the screen, a bitmap or a printer.
// Orthogonal markers are lines through a point, boxes four lines dotted
// outside the box and solid along its edges, radius-and-angle markers lines
// through the centre with a circle and a radius line.
//
// Every colour is taken for the device context given, so a printer context
// draws with the print colours of the colour table. All positions are
// logical page units; the caller has set the page mapping.
#pragma once

#include "engine/painting/CursorPaintingHost.h"
#include "platform/DeviceContext.h"

#include <cstdint>
#include <string>

class CVarnexCursor;
class CVarnexDocSpectrum;

// Kinds of PaintRPhiElement.
enum : int { RPHI_ELEMENT_CIRCLE = 8, RPHI_ELEMENT_RADIUS = 16 };

// One cursor object of spectrum in colour.
void PaintCursor(const CVarnexCursor& cursor, const CVarnexDocSpectrum& spectrum, CDeviceContext& dc,
                 COLORREF colour);

// A line from (x1, y1) to (x2, y2) that is solid between spanFrom and spanTo
// (y values for a vertical line, x values for a horizontal one) and dotted
// elsewhere, labelled as PaintCursorLine labels it.
void PaintCursorSpanLine(CDeviceContext& dc, COLORREF colour, std::int32_t spectrumType, int direction,
                         const std::string& label, int spanFrom, int spanTo, int x1, int y1, int x2, int y2);

// The circle (RPHI_ELEMENT_CIRCLE, outline of the box (c, d)-(e, f)) or the
// radius line (RPHI_ELEMENT_RADIUS, from (c, d) to (e, f)) of a radius-and-
// angle marker, with its label right-aligned in a column labelWidth wide
// that starts at the anchor: the circle's label on the first line, the
// radius line's below it.
void PaintRPhiElement(CDeviceContext& dc, COLORREF colour, std::int32_t spectrumType, int labelWidth, int kind,
                      const std::string& label, int anchorX, int anchorY, int c, int d, int e, int f);

// The label suffix of a cursor number: " - n-1" for n > 0, else empty.
std::string CursorLabelSuffix(std::int32_t number);

// The painter as a host for the fit painters and the marker kernel.
class PageCursorPainter : public CursorPaintingHost {
public:
    void PaintCursor(const CVarnexCursor& cursor, const CVarnexDocSpectrum& spectrum, CDeviceContext& dc,
                     COLORREF colour) override {
        ::PaintCursor(cursor, spectrum, dc, colour);
    }
};

// Every cursor object of spectrum in the MARKER colour (the page painter).
void PaintSpectrumCursors(const CVarnexDocSpectrum& spectrum, CDeviceContext& dc);
