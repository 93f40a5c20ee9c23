// Draws a spectrum's marker records on a page. The engine knows no view: the
// application hands in the view's cursor painter, which draws the record as
// the page painter does (line, label, value texts).
#pragma once

#include "platform/DeviceContext.h"

class CVarnexCursor;
class CVarnexDocSpectrum;

class CursorPaintingHost {
public:
    virtual ~CursorPaintingHost() = default;
    // Draws one marker record of the spectrum on the page in colour.
    virtual void PaintCursor(const CVarnexCursor& cursor, const CVarnexDocSpectrum& spectrum, CDeviceContext& dc,
                             COLORREF colour) = 0;
};
