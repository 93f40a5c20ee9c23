/*
 * Clamps page points to the tracking area, turns them into world values and paints the marks and
 * read-out rows through PaintMarkerSymbol. CrossHairRun and RPhiRun keep the last drawn point in
 * m_current, because a mark is taken off by repeating its drawing at the same place. Start
 * therefore has to come before Move, and Finish repeats the last drawing with empty texts.
 * DrawCrossHair and DrawRPhiCursor keep no state and serve both drawing and removal.
 */
#include "ui/tracking/CrossHair.h"

#include "engine/painting/AxisNumberText.h"
#include "engine/painting/MarkerSymbols.h"
#include "engine/painting/RPhiReadout.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "utilities/ColorTable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kPolarFlags = SYMBOL_CIRCLE | SYMBOL_RADIUS | SYMBOL_CONTENT | TRACK_NO_SNAP;  // 0xA018
constexpr unsigned kCentreFlags = TRACK_NO_SNAP | TRACK_X | TRACK_Y;                            // 0x2003

std::int32_t Axis(unsigned flags, std::int32_t axis) { return axis | ((flags & TRACK_NO_SNAP) ? static_cast<std::int32_t>(LOGICAL_NO_SNAP) : 0); }

std::string Text(double value, unsigned flags) { return (flags & TRACK_ERASE) ? std::string() : FormatAxisNumber(value); }

COLORREF Active(CDeviceContext& dc) { return GetQelColor(dc, ACTIVEMARKER); }

int ContentKind(const CVarnexDocSpectrum& s) {
    return s.Type == SPECTRUM_1D ? (SYMBOL_CONTENT | SYMBOL_HLINE) : (SYMBOL_CONTENT | SYMBOL_HLINE | SYMBOL_VLINE);
}

}  // namespace

int TrackTop(const CVarnexDocSpectrum& s) { return s.Type == SPECTRUM_1D ? 255 : 155; }

// Clamps each coordinate by itself: on a 1D spectrum (1000, 200) becomes (1225, 255), on a 2D one
// (1225, 200), because the area starts at 155 there.
LogicalPoint ClampToTrackingArea(const CVarnexDocSpectrum& s, LogicalPoint p) {
    return {std::clamp(p.x, kTrackLeft, kTrackRight), std::clamp(p.y, TrackTop(s), kTrackBottom)};
}

// The axes are passed without LOGICAL_NO_SNAP, whatever the track's own flags say. A failed lookup
// sets the value back to 0, so nothing the getter may have left in it is shown.
double ContentAt(const CVarnexDocSpectrum& s, LogicalPoint p) {
    double value = 0.0;
    const double x = LogicalToWorld(s, LOGICAL_AXIS_X, p.x);
    if (s.Type == SPECTRUM_1D) {
        if (!s.GetValue1D(x, value)) value = 0.0;
    } else if (s.Type == SPECTRUM_2D) {
        if (!s.GetValue2D(x, LogicalToWorld(s, LOGICAL_AXIS_Y, p.y), value)) value = 0.0;
    }
    return value;
}

// TRACK_ERASE changes the texts alone; the lines are drawn as before. To remove a cross-hair, the
// caller must pass the same position and spans it was drawn with.
void DrawCrossHair(const CVarnexDocSpectrum& s, CDeviceContext& dc, unsigned flags, int x, int y, int xmin,
                   int xmax, int ymin, int ymax) {
    const COLORREF colour = Active(dc);
    const int snapBit = static_cast<int>(flags & TRACK_NO_SNAP);
    if (flags & TRACK_X)
        PaintMarkerSymbol(dc, SYMBOL_VLINE | snapBit, Text(LogicalToWorld(s, Axis(flags, LOGICAL_AXIS_X), x), flags),
                          colour, s.Type, x, ymin, x, ymax);
    if (flags & TRACK_Y)
        PaintMarkerSymbol(dc, SYMBOL_HLINE | snapBit, Text(LogicalToWorld(s, Axis(flags, LOGICAL_AXIS_Y), y), flags),
                          colour, s.Type, xmin, y, xmax, y);
    if ((flags & TRACK_CONTENT) && (s.Type == SPECTRUM_1D || s.Type == SPECTRUM_2D)) {
        const int kind = s.Type == SPECTRUM_1D ? (SYMBOL_CONTENT | SYMBOL_HLINE) : (SYMBOL_CONTENT | SYMBOL_VLINE);
        PaintMarkerSymbol(dc, kind, Text(ContentAt(s, {x, y}), flags), colour, s.Type, 0, 0, 0, 0);
    }
}

// LogicalToRPhi measures from the centre's page position, and the resulting r and phi go back
// through WorldToLogical to place the marks. The centre does not move, so RPhiRun::Move passes
// cross as false and leaves its cross-hair alone.
void DrawRPhiCursor(const CVarnexDocSpectrum& s, CDeviceContext& dc, bool cross, unsigned crossFlags,
                    unsigned polarFlags, double cx, double cy, LogicalPoint p) {
    const COLORREF colour = Active(dc);
    const int centreX = WorldToLogical(s, LOGICAL_AXIS_X, cx), centreY = WorldToLogical(s, LOGICAL_AXIS_Y, cy);
    if (cross && (crossFlags & (TRACK_X | TRACK_Y)))
        DrawCrossHair(s, dc, crossFlags, centreX, centreY, kTrackLeft, kTrackRight, TrackTop(s), kTrackBottom);
    double dx = 0.0, dy = 0.0, r = 0.0, phi = 0.0;
    LogicalToRPhi(s, centreX, centreY, p.x, p.y, dx, dy, r, phi);
    if (polarFlags & SYMBOL_CIRCLE) {
        // The box corners are world values, r away from the centre on each axis: centre (10, 20)
        // with r = 5 gives (5, 25) and (15, 15). Where the two axes have different scales, the
        // circle comes out as an ellipse on the page.
        PaintMarkerSymbol(dc, SYMBOL_CIRCLE, Text(r, polarFlags), colour, s.Type, WorldToLogical(s, LOGICAL_AXIS_X, cx - r),
                          WorldToLogical(s, LOGICAL_AXIS_Y, cy + r), WorldToLogical(s, LOGICAL_AXIS_X, cx + r),
                          WorldToLogical(s, LOGICAL_AXIS_Y, cy - r));
    }
    if (polarFlags & SYMBOL_RADIUS) {
        // The line ends 5 % outside the circle, at 10.5 for r = 10. phi is in radians and is
        // turned into degrees only for the text.
        const double reach = 1.05 * r;
        PaintMarkerSymbol(dc, SYMBOL_RADIUS, Text(phi * 180.0 / M_PI, polarFlags), colour, s.Type, centreX, centreY,
                          WorldToLogical(s, LOGICAL_AXIS_X, cx + std::cos(phi) * reach),
                          WorldToLogical(s, LOGICAL_AXIS_Y, cy + std::sin(phi) * reach));
    }
    if (polarFlags & SYMBOL_CONTENT)
        PaintMarkerSymbol(dc, static_cast<int>((polarFlags & 0xFF) | SYMBOL_CONTENT), Text(ContentAt(s, p), polarFlags),
                          colour, s.Type, 0, 0, 0, 0);
}

// ---- CrossHairRun -------------------------------------------------------------------------------

CrossHairRun::CrossHairRun(const CVarnexDocSpectrum& s, unsigned flags, const LogicalPoint* reference)
    : m_s(s), m_flags(flags), m_hasReference(reference != nullptr) {
    // The reference is kept as world values, converted with the same snapping as the mouse
    // position in Move, so a distance compares like with like. The spectrum is held by reference
    // and must outlive the run.
    if (!reference) return;
    if (flags & TRACK_REF_X) m_refX = LogicalToWorld(s, Axis(flags, LOGICAL_AXIS_X), reference->x);
    if (flags & TRACK_REF_Y) m_refY = LogicalToWorld(s, Axis(flags, LOGICAL_AXIS_Y), reference->y);
}

void CrossHairRun::Start(CDeviceContext& dc, LogicalPoint point) {
    m_current = ClampToTrackingArea(m_s, point);
    DrawCrossHair(m_s, dc, m_flags, m_current.x, m_current.y, kTrackLeft, kTrackRight, TrackTop(m_s), kTrackBottom);
}

void CrossHairRun::Redraw(CDeviceContext& dc, LogicalPoint point) { Start(dc, point); }

// Distances are absolute: a reference at 120 and the mouse at 100 give 20. x and y pick the rows
// to write, and each row also needs its TRACK_REF flag.
void CrossHairRun::WriteDistances(CDeviceContext& dc, double wx, double wy, bool x, bool y) {
    if (!m_hasReference) return;
    const COLORREF colour = Active(dc);
    if (x && (m_flags & TRACK_REF_X))
        PaintMarkerSymbol(dc, SYMBOL_DX, FormatAxisNumber(std::fabs(wx - m_refX)), colour, m_s.Type, 0, 0, 0, 0);
    // The painter writes the dY row for two-dimensional spectra only.
    if (y && (m_flags & TRACK_REF_Y))
        PaintMarkerSymbol(dc, SYMBOL_DY, FormatAxisNumber(std::fabs(wy - m_refY)), colour, m_s.Type, 0, 0, 0, 0);
}

// Each line is handled by itself: for a step from x = 1500 to 1510 at the same y, the vertical
// line is drawn at 1500 to remove it and at 1510 to show it, while the horizontal one is left
// alone.
void CrossHairRun::Move(CDeviceContext& dc, LogicalPoint point) {
    const LogicalPoint next = ClampToTrackingArea(m_s, point);
    const COLORREF colour = Active(dc);
    const double wx = LogicalToWorld(m_s, Axis(m_flags, LOGICAL_AXIS_X), next.x);
    const double wy = LogicalToWorld(m_s, Axis(m_flags, LOGICAL_AXIS_Y), next.y);
    const bool moved = next.x != m_current.x || next.y != m_current.y;
    if ((m_flags & TRACK_CONTENT) && moved) {
        PaintMarkerSymbol(dc, ContentKind(m_s), FormatAxisNumber(ContentAt(m_s, next)), colour, m_s.Type, 0, 0, 0, 0);
        WriteDistances(dc, wx, wy, true, m_s.Type == SPECTRUM_2D);
    }
    const int snapBit = static_cast<int>(m_flags & TRACK_NO_SNAP);
    if ((m_flags & TRACK_X) && next.x != m_current.x) {
        // Both draws carry the new number, so removing the old line does not write the old value
        // into the row again.
        const std::string text = FormatAxisNumber(wx);
        PaintMarkerSymbol(dc, SYMBOL_VLINE | snapBit, text, colour, m_s.Type, m_current.x, TrackTop(m_s), m_current.x,
                          kTrackBottom);
        PaintMarkerSymbol(dc, SYMBOL_VLINE | snapBit, text, colour, m_s.Type, next.x, TrackTop(m_s), next.x,
                          kTrackBottom);
        WriteDistances(dc, wx, wy, true, false);
    }
    if ((m_flags & TRACK_Y) && next.y != m_current.y) {
        const std::string text = FormatAxisNumber(wy);
        PaintMarkerSymbol(dc, SYMBOL_HLINE | snapBit, text, colour, m_s.Type, kTrackLeft, m_current.y, kTrackRight,
                          m_current.y);
        PaintMarkerSymbol(dc, SYMBOL_HLINE | snapBit, text, colour, m_s.Type, kTrackLeft, next.y, kTrackRight, next.y);
        WriteDistances(dc, wx, wy, false, true);
    }
    // Set last, because the code above needs the old position to take the old lines off.
    m_current = next;
}

void CrossHairRun::Finish(CDeviceContext& dc) {
    DrawCrossHair(m_s, dc, m_flags | TRACK_ERASE, m_current.x, m_current.y, kTrackLeft, kTrackRight, TrackTop(m_s),
                  kTrackBottom);
}

// ---- RPhiRun ------------------------------------------------------------------------------------

void RPhiRun::Start(CDeviceContext& dc, LogicalPoint point) {
    m_current = ClampToTrackingArea(m_s, point);
    const COLORREF background = GetQelColor(dc, BACKGROUND);
    dc.SetBkColor(background);
    // Clipping is lifted before the fill, since a clip region left on the context could cut off
    // the box or the marks.
    dc.SelectClipRgn(nullptr);
    dc.FillRect(CRect(60, 1620, 625, 2100), CBrush(background));
    DrawRPhiCursor(m_s, dc, true, kCentreFlags, kPolarFlags, m_cx, m_cy, m_current);
}

// Unlike Start, this leaves the read-out box, the background colour and the clip region as they
// are.
void RPhiRun::Redraw(CDeviceContext& dc, LogicalPoint point) {
    m_current = ClampToTrackingArea(m_s, point);
    DrawRPhiCursor(m_s, dc, true, kCentreFlags, kPolarFlags, m_cx, m_cy, m_current);
}

void RPhiRun::Move(CDeviceContext& dc, LogicalPoint point) {
    const LogicalPoint next = ClampToTrackingArea(m_s, point);
    if (next.x == m_current.x && next.y == m_current.y) return;
    DrawRPhiCursor(m_s, dc, false, kCentreFlags, kPolarFlags, m_cx, m_cy, m_current);
    DrawRPhiCursor(m_s, dc, false, kCentreFlags, kPolarFlags, m_cx, m_cy, next);
    PaintMarkerSymbol(dc, SYMBOL_CONTENT | SYMBOL_CIRCLE | SYMBOL_RADIUS, FormatAxisNumber(ContentAt(m_s, next)),
                      Active(dc), m_s.Type, 0, 0, 0, 0);
    m_current = next;
}

void RPhiRun::Finish(CDeviceContext& dc) {
    DrawRPhiCursor(m_s, dc, true, kCentreFlags | TRACK_ERASE, kPolarFlags | TRACK_ERASE, m_cx, m_cy, m_current);
}
