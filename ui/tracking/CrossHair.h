// The marks of the interactive trackers and what they write into the
// read-out box: the cross-hair with the world values under it, the
// spectrum's content and the distances to a reference point; and the circle
// and radius line of the radius-and-angle read-out around a fixed centre.
// Every mark is drawn in XOR mode, so the same drawing again removes it.
//
// These work on any device context that carries the page mapping (the
// view's screen image, a recording context in tests) and know no window:
// the Qt pickers feed them the mouse positions.
#pragma once

#include "app/ports/Pickers.h"
#include "platform/DeviceContext.h"

#include <cstdint>

class CVarnexDocSpectrum;

// The area every tracked point is held in (logical page units).
inline constexpr int kTrackLeft = 1225;
inline constexpr int kTrackRight = 2895;
inline constexpr int kTrackBottom = 1825;
int TrackTop(const CVarnexDocSpectrum& spectrum);
LogicalPoint ClampToTrackingArea(const CVarnexDocSpectrum& spectrum, LogicalPoint point);

// The content of spectrum at the world values of a page point (0 where it
// has no bin; other types than 1D and 2D show none).
double ContentAt(const CVarnexDocSpectrum& spectrum, LogicalPoint point);

// Draws (or, drawn again, removes) the cross-hair parts the flags ask for at
// (x, y), the lines spanning xmin-xmax and ymin-ymax, and writes their rows;
// with TRACK_ERASE the rows are written empty.
void DrawCrossHair(const CVarnexDocSpectrum& spectrum, CDeviceContext& dc, unsigned flags, int x, int y, int xmin,
                   int xmax, int ymin, int ymax);

// The polar parts around the centre (cx, cy) (world values) for the point
// (x, y): the circle and R row (SYMBOL_CIRCLE), the radius line and P row
// (SYMBOL_RADIUS), the C row (SYMBOL_CONTENT); with cross the centre's cross-
// hair (crossFlags) first.
void DrawRPhiCursor(const CVarnexDocSpectrum& spectrum, CDeviceContext& dc, bool cross, unsigned crossFlags,
                    unsigned polarFlags, double cx, double cy, LogicalPoint point);

// One run of the cross-hair: Start draws it at the first point, Move follows
// the mouse (rows, lines and distances), Redraw puts it back onto a page
// that was painted anew (nothing of the marks left on it), Finish removes
// it and blanks its rows.
class CrossHairRun {
public:
    CrossHairRun(const CVarnexDocSpectrum& spectrum, unsigned flags, const LogicalPoint* reference);
    void Start(CDeviceContext& dc, LogicalPoint point);
    void Move(CDeviceContext& dc, LogicalPoint point);
    void Redraw(CDeviceContext& dc, LogicalPoint point);
    void Finish(CDeviceContext& dc);
    LogicalPoint Current() const { return m_current; }

private:
    void WriteDistances(CDeviceContext& dc, double wx, double wy, bool x, bool y);

    const CVarnexDocSpectrum& m_s;
    unsigned m_flags;
    bool m_hasReference;
    double m_refX = 0.0, m_refY = 0.0;
    LogicalPoint m_current;
};

// One run of the radius-and-angle read-out around (cx, cy).
class RPhiRun {
public:
    RPhiRun(const CVarnexDocSpectrum& spectrum, double cx, double cy) : m_s(spectrum), m_cx(cx), m_cy(cy) {}
    // Clears the read-out box (and the band above it), then draws.
    void Start(CDeviceContext& dc, LogicalPoint point);
    void Move(CDeviceContext& dc, LogicalPoint point);
    void Redraw(CDeviceContext& dc, LogicalPoint point);
    void Finish(CDeviceContext& dc);
    LogicalPoint Current() const { return m_current; }

private:
    const CVarnexDocSpectrum& m_s;
    double m_cx, m_cy;
    LogicalPoint m_current;
};
