/*
 * Implements the device-independent half of drawing: public calls check or normalise their
 * arguments, read or update m_state, then hand over to the virtual Draw* and Measure* functions of
 * the device. The mapping setters keep the window and viewport extents in m_state, and the LPtoDP
 * and DPtoLP overloads apply them through one rounding helper. The clip is converted to device
 * units when it is set and back to logical units when it is read, so the mapping in force at each
 * of those moments matters. SaveDC and RestoreDC copy the whole of m_state to and from the stack
 * m_saved, so a field added to State is saved without further code.
 */
#include "platform/DeviceContext.h"

#include <algorithm>
#include <cstdlib>

namespace {

// a * b / c rounded half away from zero, in 64 bits; 0 when c is 0.
std::int32_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return 0;
    std::int64_t n = a * b;
    // The sign is taken off first because integer division truncates towards zero; adding half the
    // divisor then rounds both signs alike. For -5 * 1 / 2: n = 5, d = 2, q = (5 + 1) / 2 = 3,
    // result -3.
    const bool negative = (n < 0) != (c < 0);
    n = std::llabs(n);
    const std::int64_t d = std::llabs(c);
    const std::int64_t q = (n + d / 2) / d;
    return static_cast<std::int32_t>(negative ? -q : q);
}

int Sign(int v) { return v < 0 ? -1 : 1; }

bool IsScalable(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

// Logical units per inch of the fixed mapping modes.
int UnitsPerInch(int mode) {
    switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    // 0 marks a mode without a fixed scale. SetMapMode calls SetFixedScale only for the fixed
    // modes, so this value does not become a window extent.
    default: return 0;
    }
}

}  // namespace

CRect CRect::Normalized() const {
    return CRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

// Rectangles that only touch count as empty: (0,0,10,10) and (10,0,20,10) give left = right = 10.
// Each empty result is replaced by the all-zero rectangle, so empty intersections compare equal.
CRect CRect::Intersect(const CRect& other) const {
    const CRect a = Normalized(), b = other.Normalized();
    const CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
    return r.IsRectEmpty() ? CRect() : r;
}

// ---- Mapping ----

int CDeviceContext::SetMapMode(int mode) {
    // An unknown mode changes nothing and returns 0, which is not a valid mode. Otherwise the new
    // mode is stored before the helpers run, because SetFixedScale reads it from m_state. Origins
    // are kept in every case, and MM_ANISOTROPIC also keeps the extents of the mode before it.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    const int previous = m_state.mapMode;
    m_state.mapMode = mode;
    if (mode == MM_TEXT) {
        m_state.windowExt = CSize(1, 1);
        m_state.viewportExt = CSize(1, 1);
    } else if (!IsScalable(mode)) {
        SetFixedScale();
    } else if (mode == MM_ISOTROPIC) {
        AdjustIsotropic();
    }
    return previous;
}

void CDeviceContext::SetFixedScale() {
    const int units = UnitsPerInch(m_state.mapMode);
    // A device that reports no resolution is treated as 96 pixels per inch, so that a viewport
    // extent is never 0 here; DPtoLP divides by it. With MM_TWIPS at 96 dpi, a logical y of 1440
    // maps to 1440 * -96 / 1440 = -96 before the viewport origin is added.
    int dpiX = GetDeviceCaps(LOGPIXELSX), dpiY = GetDeviceCaps(LOGPIXELSY);
    if (dpiX <= 0) dpiX = 96;
    if (dpiY <= 0) dpiY = 96;
    m_state.windowExt = CSize(units, units);
    m_state.viewportExt = CSize(dpiX, -dpiY);  // y grows upwards in the fixed modes
}

void CDeviceContext::AdjustIsotropic() {
    CSize& w = m_state.windowExt;
    CSize& v = m_state.viewportExt;
    // The extents serve as divisors below, so a zero leaves everything as it is.
    if (w.cx == 0 || w.cy == 0 || v.cx == 0 || v.cy == 0) return;
    // Compare |vx / wx| with |vy / wy| exactly, then shrink the larger scale.
    const std::int64_t sx = std::llabs(static_cast<std::int64_t>(v.cx)) * std::llabs(static_cast<std::int64_t>(w.cy));
    // Cross-multiplying avoids fractions. Window 100 x 100 and viewport 400 x 200 give sx = 40000
    // and sy = 20000, so the x extent shrinks to 100 * 200 / 100 = 200. Sign puts back the
    // direction of the axis, so a flipped axis stays flipped.
    const std::int64_t sy = std::llabs(static_cast<std::int64_t>(v.cy)) * std::llabs(static_cast<std::int64_t>(w.cx));
    if (sx > sy)
        v.cx = Sign(v.cx) * MulDivRound(std::abs(w.cx), std::abs(v.cy), std::abs(w.cy));
    else if (sy > sx)
        v.cy = Sign(v.cy) * MulDivRound(std::abs(w.cy), std::abs(v.cx), std::abs(w.cx));
}

CPoint CDeviceContext::SetWindowOrg(int x, int y) { return std::exchange(m_state.windowOrg, CPoint(x, y)); }
CPoint CDeviceContext::SetViewportOrg(int x, int y) { return std::exchange(m_state.viewportOrg, CPoint(x, y)); }

CSize CDeviceContext::SetWindowExt(int cx, int cy) {
    const CSize previous = m_state.windowExt;
    // Zero extents are refused because LPtoDP divides by the window extent. The returned value is
    // the current extent even when the call is ignored, so it does not tell whether the change was
    // made.
    if (!IsScalable(m_state.mapMode) || cx == 0 || cy == 0) return previous;
    m_state.windowExt = CSize(cx, cy);
    // This can shrink the viewport extent already set, so in MM_ISOTROPIC the order of calls
    // matters. From 1 x 1 extents, window 200 x 100 followed by viewport 400 x 200 keeps 400 x
    // 200; the opposite order ends with a viewport of 200 x 100.
    if (m_state.mapMode == MM_ISOTROPIC) AdjustIsotropic();
    return previous;
}

CSize CDeviceContext::SetViewportExt(int cx, int cy) {
    const CSize previous = m_state.viewportExt;
    if (!IsScalable(m_state.mapMode) || cx == 0 || cy == 0) return previous;
    m_state.viewportExt = CSize(cx, cy);
    if (m_state.mapMode == MM_ISOTROPIC) AdjustIsotropic();
    return previous;
}

CSize CDeviceContext::GetWindowExt() const { return m_state.windowExt; }
CSize CDeviceContext::GetViewportExt() const { return m_state.viewportExt; }

// The window origin is subtracted before scaling and the viewport origin added after it, so the
// window origin lands exactly on the viewport origin. DPtoLP runs the same steps backwards;
// because both round, a round trip need not return the same point.
CPoint CDeviceContext::LPtoDP(CPoint p) const {
    const State& s = m_state;
    return CPoint(MulDivRound(p.x - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x,
                  MulDivRound(p.y - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y);
}

CPoint CDeviceContext::DPtoLP(CPoint p) const {
    const State& s = m_state;
    return CPoint(MulDivRound(p.x - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x,
                  MulDivRound(p.y - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y);
}

// The corners are mapped one by one and not reordered. With a flipped axis, top can come out
// greater than bottom, so code that needs an ordered rectangle calls Normalized() on the result.
CRect CDeviceContext::LPtoDP(const CRect& r) const {
    const CPoint a = LPtoDP(CPoint(r.left, r.top)), b = LPtoDP(CPoint(r.right, r.bottom));
    return CRect(a.x, a.y, b.x, b.y);
}

CRect CDeviceContext::DPtoLP(const CRect& r) const {
    const CPoint a = DPtoLP(CPoint(r.left, r.top)), b = DPtoLP(CPoint(r.right, r.bottom));
    return CRect(a.x, a.y, b.x, b.y);
}

// Absolute extents keep a positive size from turning negative on a flipped axis.
CSize CDeviceContext::LPtoDP(CSize s) const {
    const State& st = m_state;
    return CSize(MulDivRound(s.cx, std::abs(st.viewportExt.cx), std::abs(st.windowExt.cx)),
                 MulDivRound(s.cy, std::abs(st.viewportExt.cy), std::abs(st.windowExt.cy)));
}

CSize CDeviceContext::DPtoLP(CSize s) const {
    const State& st = m_state;
    return CSize(MulDivRound(s.cx, std::abs(st.windowExt.cx), std::abs(st.viewportExt.cx)),
                 MulDivRound(s.cy, std::abs(st.windowExt.cy), std::abs(st.viewportExt.cy)));
}

// ---- Tools and modes ----

CPen CDeviceContext::SelectObject(const CPen& pen) { return std::exchange(m_state.pen, pen); }
CBrush CDeviceContext::SelectObject(const CBrush& brush) { return std::exchange(m_state.brush, brush); }
CFont CDeviceContext::SelectObject(const CFont& font) { return std::exchange(m_state.font, font); }
COLORREF CDeviceContext::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color); }
COLORREF CDeviceContext::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }

int CDeviceContext::SetBkMode(int mode) {
    // An invalid mode leaves the state alone and returns 0, which is no background mode. SetROP2
    // follows the same rule.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(m_state.bkMode, mode);
}

UINT CDeviceContext::SetTextAlign(UINT align) { return std::exchange(m_state.textAlign, align); }

int CDeviceContext::SetROP2(int rop) {
    if (rop < R2_BLACK || rop > R2_WHITE) return 0;
    return std::exchange(m_state.rop2, rop);
}

// ---- Lines and shapes ----

CPoint CDeviceContext::MoveTo(int x, int y) { return std::exchange(m_state.position, CPoint(x, y)); }

BOOL CDeviceContext::LineTo(int x, int y) {
    // The start point must be copied before the position is overwritten. While DrawLine runs,
    // GetCurrentPosition() already gives the end point.
    const CPoint from = m_state.position;
    m_state.position = CPoint(x, y);
    DrawLine(from, m_state.position);
    return 1;
}

BOOL CDeviceContext::Polyline(const CPoint* points, int count) {
    if (!points || count < 2) return 0;
    DrawPolyline(std::vector<CPoint>(points, points + count));
    return 1;
}

BOOL CDeviceContext::Polygon(const CPoint* points, int count) {
    if (!points || count < 2) return 0;
    DrawPolygon(std::vector<CPoint>(points, points + count));
    return 1;
}

BOOL CDeviceContext::Rectangle(int left, int top, int right, int bottom) {
    // Corners may be given in any order; the device receives left <= right and top <= bottom.
    // Ellipse, Pie and FillRect do the same.
    DrawRectangle(CRect(left, top, right, bottom).Normalized());
    return 1;
}

BOOL CDeviceContext::Ellipse(int left, int top, int right, int bottom) {
    DrawEllipse(CRect(left, top, right, bottom).Normalized());
    return 1;
}

BOOL CDeviceContext::Pie(const CRect& r, CPoint start, CPoint end) {
    DrawPie(r.Normalized(), start, end);
    return 1;
}

COLORREF CDeviceContext::SetPixel(int x, int y, COLORREF color) {
    DrawPixel(CPoint(x, y), color);
    return color;
}

void CDeviceContext::FillRect(const CRect& r, const CBrush& brush) {
    const CRect n = r.Normalized();
    // Nothing reaches the device for an empty rectangle or a null brush.
    if (n.IsRectEmpty() || brush.IsNull()) return;
    DrawFill(n, brush);
}

// ---- Text ----

BOOL CDeviceContext::TextOut(int x, int y, std::string_view text) {
    CPoint at(x, y);
    const UINT align = m_state.textAlign;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts from the current
    // position.
    if (align & TA_UPDATECP) at = m_state.position;
    DrawTextOut(at, text);
    if (align & TA_UPDATECP) {
        const int width = MeasureText(text, m_state.font).cx;
        // TA_CENTER (6) contains the bit of TA_RIGHT (2), so it serves as the mask and the result
        // is compared whole; testing the TA_RIGHT bit alone would also match centred text. Centred
        // text leaves the position where it was.
        const UINT horizontal = align & TA_CENTER;
        if (horizontal == TA_LEFT)
            m_state.position.x += width;
        else if (horizontal == TA_RIGHT)
            m_state.position.x -= width;
    }
    return 1;
}

int CDeviceContext::DrawText(std::string_view text, CRect& r, UINT format) {
    // Lines: one for DT_SINGLELINE, else split at line feeds (CR-LF counts as one).
    std::vector<std::string_view> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back(text);
    } else {
        std::size_t start = 0;
        for (;;) {
            const std::size_t lf = text.find('\n', start);
            std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
            // A text "a\r\nb" gives "a" and "b". Empty text gives one empty line, and a final line
            // feed adds one, so the height is at least one line.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines.push_back(line);
            if (lf == std::string_view::npos) break;
            start = lf + 1;
        }
    }
    const int lineHeight = MeasureFont(m_state.font).height;
    int width = 0;
    for (auto line : lines) width = std::max(width, MeasureText(line, m_state.font).cx);
    const int height = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        r.right = r.left + width;
        r.bottom = r.top + height;
        return height;
    }
    // The device gets the whole text, not the lines split above; those serve only for the
    // measurements and the returned height.
    DrawTextBox(text, r, format);
    return height;
}

CSize CDeviceContext::GetTextExtent(std::string_view text) const { return MeasureText(text, m_state.font); }
TextMetrics CDeviceContext::GetTextMetrics() const { return MeasureFont(m_state.font); }

// ---- Clipping ----

int CDeviceContext::IntersectClipRect(int left, int top, int right, int bottom) {
    // Normalising is needed because a mapping with a flipped axis swaps top and bottom, and the
    // rectangle would then look empty.
    const CRect device = LPtoDP(CRect(left, top, right, bottom)).Normalized();
    // The clip can only shrink here. An empty result is stored as an empty rectangle, which clips
    // everything, and is different from having no clip; later intersections stay empty until
    // SelectClipRgn or RestoreDC replaces it.
    m_state.deviceClip = m_state.deviceClip ? m_state.deviceClip->Intersect(device)
                                            : (device.IsRectEmpty() ? CRect() : device);
    return m_state.deviceClip->IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDeviceContext::SelectClipRgn(std::nullptr_t) {
    m_state.deviceClip.reset();
    return SIMPLEREGION;
}

int CDeviceContext::GetClipBox(CRect& r) const {
    const CRect device = m_state.deviceClip ? *m_state.deviceClip
                                            : CRect(0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES));
    r = DPtoLP(device).Normalized();
    // Emptiness is judged in device units, since a small clip can round to an empty logical
    // rectangle.
    return device.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

// ---- Bitmaps ----

BOOL CDeviceContext::StretchPixels(const CRect& destination, int width, int height, const std::vector<COLORREF>& pixels) {
    // The product is formed in size_t so that large dimensions do not overflow int. The
    // destination is passed on as given, without normalising.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return 0;
    DrawPixels(destination, width, height, pixels);
    return 1;
}

BOOL CDeviceContext::SetDevicePixels(CPoint origin, int width, int height, const std::vector<COLORREF>& pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return 0;
    DrawDevicePixels(origin, width, height, pixels);
    return 1;
}

BOOL CDeviceContext::SetDeviceArgbPixels(CPoint origin, int width, int height, const std::vector<std::uint32_t>& argb) {
    // Unlike the COLORREF blocks, a buffer longer than width * height is accepted;
    // DrawDeviceArgbPixels below reads only the first width * height words.
    if (width <= 0 || height <= 0 || argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return 0;
    DrawDeviceArgbPixels(origin, width, height, argb);
    return 1;
}

void CDeviceContext::DrawDeviceArgbPixels(CPoint origin, int width, int height, const std::vector<std::uint32_t>& argb) {
    std::vector<COLORREF> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t c = argb[i];
        // Only alpha 0 means "leave as it was"; other alpha values are set without blending. Red
        // and blue change places: 0xFFFF8000 becomes 0x000080FF. RGB leaves the top byte 0, so no
        // colour can be mistaken for CLR_NONE.
        pixels[i] = (c >> 24) == 0 ? CLR_NONE : RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    }
    DrawDevicePixels(origin, width, height, pixels);
}

// ---- Saved states ----

int CDeviceContext::SaveDC() {
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

BOOL CDeviceContext::RestoreDC(int level) {
    const int count = static_cast<int>(m_saved.size());
    // With three saved states, -1 gives 3 + -1 + 1 = 3, the latest, and -3 gives 1, the first.
    const int target = level < 0 ? count + level + 1 : level;
    if (level == 0 || target < 1 || target > count) return 0;
    m_state = m_saved[static_cast<std::size_t>(target - 1)];
    // The restored level is dropped as well as the later ones, so it can be restored only once.
    // The copy into m_state has to come first, because resize destroys the entry.
    m_saved.resize(static_cast<std::size_t>(target - 1));
    return 1;
}
