// The two marker primitives that pictures and the interactive tools share.
//
// PaintMarkerSymbol draws a moving mark in XOR mode (drawing it again at the
// same place removes it) clipped to the plot, and writes the row of the
// read-out box in the lower left corner of the page that belongs to it.
// PaintCursorLine draws a labelled line that belongs to the picture (copy
// mode), as markers and condition limits are drawn.
//
// Both draw in logical page units on a device context that carries the page
// mapping, and leave its pen, brush, font, raster mode and clip as they found
// them (the clip removed).
#pragma once

#include "platform/DeviceContext.h"

#include <cstdint>
#include <string>

// Kinds of PaintMarkerSymbol; SYMBOL_NO_SNAP may be added and is ignored,
// SYMBOL_CONTENT is a bit that writes the content row.
enum : int {
    SYMBOL_HLINE = 0x0001,
    SYMBOL_VLINE = 0x0002,
    SYMBOL_CIRCLE = 0x0008,
    SYMBOL_RADIUS = 0x0010,
    SYMBOL_DY = 0x0100,
    SYMBOL_DX = 0x0200,
    SYMBOL_NO_SNAP = 0x2000,
    SYMBOL_CONTENT = 0x8000,
};

// Directions of PaintCursorLine.
enum : int { CURSOR_LINE_VERTICAL = 1, CURSOR_LINE_HORIZONTAL = 2 };

// The read-out box of the interactive tools (and of the integration result).
inline constexpr CRect READOUT_BOX{60, 1650, 625, 2100};

// A symbol from (x1, y1) to (x2, y2) in colour (an ellipse in that box for
// SYMBOL_CIRCLE) and its read-out row with text (an empty text clears the
// row). Leaves the text colour set to colour and the text background to the
// BACKGROUND colour of dc.
void PaintMarkerSymbol(CDeviceContext& dc, int kind, const std::string& text, COLORREF colour,
                       std::int32_t spectrumType, int x1, int y1, int x2, int y2);

// A solid line from (x1, y1) to (x2, y2) in colour, clipped to the plot, with
// the label near its end (x2, y2): rotated upwards to the left of a vertical
// line, above the right end of a horizontal one. Other directions draw
// nothing.
void PaintCursorLine(CDeviceContext& dc, COLORREF colour, std::int32_t spectrumType, int direction,
                     const std::string& label, int x1, int y1, int x2, int y2);
