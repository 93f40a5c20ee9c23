// The device context the painting code draws through: the screen, an
// off-screen bitmap, a printer or, in tests, a recording.
//
// CDeviceContext keeps the whole drawing state itself (mapping, selected pen,
// brush and font, colours, modes, clip, saved states, current position), so
// that every kind of device converts coordinates and saves and restores state
// the same way. A device implements only the protected Draw* / Measure*
// functions, which receive logical coordinates and read the state through the
// public getters (and LPtoDP for device coordinates).
//
// Coordinates are logical units unless a name says "device". Rectangles are
// (left, top, right, bottom). Colours are COLORREF values 0x00BBGGRR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using COLORREF = std::uint32_t;
using BOOL = std::int32_t;
using UINT = unsigned int;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// No colour: a pixel of a block that leaves the device as it was.
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

struct CPoint {
    std::int32_t x = 0, y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}
    bool operator==(const CPoint&) const = default;
};

struct CSize {
    std::int32_t cx = 0, cy = 0;
    constexpr CSize() = default;
    constexpr CSize(std::int32_t cx_, std::int32_t cy_) : cx(cx_), cy(cy_) {}
    bool operator==(const CSize&) const = default;
};

struct CRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    constexpr CRect() = default;
    constexpr CRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) : left(l), top(t), right(r), bottom(b) {}
    constexpr std::int32_t Width() const { return right - left; }
    constexpr std::int32_t Height() const { return bottom - top; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // left <= right and top <= bottom, swapping where needed.
    CRect Normalized() const;
    // The common part of two normalised rectangles (empty: all zero).
    CRect Intersect(const CRect& other) const;
    constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool operator==(const CRect&) const = default;
};

// Mapping modes.
enum : int {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};

// Pen styles.
enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
};

// Brush styles.
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1 };

// Raster operations of lines and shapes (the pen and brush combined with
// what is already there).
enum : int {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};

// Background modes of text and styled lines.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Text alignment of TextOut (horizontal | vertical | update flag).
enum : UINT {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

// Layout flags of DrawText.
enum : UINT {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
};

// Font weights.
enum : int { FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_BOLD = 700, FW_HEAVY = 900 };

// Results of the clipping functions.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

// Device capabilities.
enum : int {
    HORZSIZE = 4,    // millimetres
    VERTSIZE = 6,
    HORZRES = 8,     // pixels
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};

// A pen: style, width in logical units (0: one pixel), colour.
struct CPen {
    int style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    CPen() = default;
    CPen(int style_, int width_, COLORREF color_) : style(style_), width(width_), color(color_) {}
    static CPen Null() { return CPen(PS_NULL, 0, 0); }
    bool operator==(const CPen&) const = default;
};

// A brush: solid in a colour, or null (hollow: shapes are not filled).
struct CBrush {
    int style = BS_SOLID;
    COLORREF color = RGB(255, 255, 255);
    CBrush() = default;
    explicit CBrush(COLORREF color_) : style(BS_SOLID), color(color_) {}
    static CBrush Null() {
        CBrush b;
        b.style = BS_NULL;
        b.color = 0;
        return b;
    }
    bool IsNull() const { return style == BS_NULL; }
    bool operator==(const CBrush&) const = default;
};

// A font as it is asked for. height > 0 is the cell height, < 0 the character
// height, 0 the default; width 0 lets the device choose; escapement and
// orientation in tenths of degrees, counter-clockwise.
struct CFont {
    std::string faceName = "Tahoma";
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    CFont() = default;
    CFont(std::string face, int height_, int width_ = 0, int weight_ = FW_NORMAL, int escapement_ = 0,
          bool italic_ = false)
        : faceName(std::move(face)), height(height_), width(width_), escapement(escapement_),
          orientation(escapement_), weight(weight_), italic(italic_) {}
    bool operator==(const CFont&) const = default;
};

// Measures of the selected font, logical units.
struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
    int externalLeading = 0;
};

class CDeviceContext {
public:
    CDeviceContext() = default;
    virtual ~CDeviceContext() = default;
    CDeviceContext(const CDeviceContext&) = delete;
    CDeviceContext& operator=(const CDeviceContext&) = delete;

    // ---- Device ----
    virtual bool IsPrinting() const { return false; }
    // False for a context that can measure but not draw; mappings are then
    // not set on it (the page mapping skips it).
    virtual bool HasOutputHandle() const { return true; }
    virtual int GetDeviceCaps(int index) const = 0;

    // ---- Mapping ----
    // Each setter returns the previous value. Extents are ignored in modes
    // other than MM_ISOTROPIC and MM_ANISOTROPIC; MM_ISOTROPIC shrinks one
    // viewport extent so that both axes have the same scale.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetViewportOrg(int x, int y);
    CSize SetWindowExt(int cx, int cy);
    CSize SetViewportExt(int cx, int cy);
    CPoint GetWindowOrg() const { return m_state.windowOrg; }
    CPoint GetViewportOrg() const { return m_state.viewportOrg; }
    CSize GetWindowExt() const;
    CSize GetViewportExt() const;

    // Points and rectangles go through origins and extents; sizes through the
    // extents only and come out without sign (a length, as in the framework).
    CPoint LPtoDP(CPoint p) const;
    CRect LPtoDP(const CRect& r) const;
    CSize LPtoDP(CSize s) const;
    CPoint DPtoLP(CPoint p) const;
    CRect DPtoLP(const CRect& r) const;
    CSize DPtoLP(CSize s) const;

    // ---- Drawing tools; each returns the one it replaces ----
    CPen SelectObject(const CPen& pen);
    CBrush SelectObject(const CBrush& brush);
    CFont SelectObject(const CFont& font);
    const CPen& GetCurrentPen() const { return m_state.pen; }
    const CBrush& GetCurrentBrush() const { return m_state.brush; }
    const CFont& GetCurrentFont() const { return m_state.font; }

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_state.textAlign; }
    int SetROP2(int rop);
    int GetROP2() const { return m_state.rop2; }

    // ---- Lines and shapes (pen outline, brush fill, raster operation) ----
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_state.position; }
    BOOL Polyline(const CPoint* points, int count);
    BOOL Polyline(const std::vector<CPoint>& points) { return Polyline(points.data(), static_cast<int>(points.size())); }
    BOOL Polygon(const CPoint* points, int count);
    BOOL Polygon(const std::vector<CPoint>& points) { return Polygon(points.data(), static_cast<int>(points.size())); }
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const CRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const CRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    // A pie of the ellipse bounded by r, counter-clockwise from the radial
    // line towards start to the radial line towards end.
    BOOL Pie(const CRect& r, CPoint start, CPoint end);
    COLORREF SetPixel(int x, int y, COLORREF color);

    // ---- Plain fills: no pen, no raster operation ----
    void FillRect(const CRect& r, const CBrush& brush);
    void FillSolidRect(const CRect& r, COLORREF color) { FillRect(r, CBrush(color)); }

    // ---- Text, in the selected font, text colour and background mode ----
    BOOL TextOut(int x, int y, std::string_view text);
    // Lays text out in r by the DT_ flags and returns its height. With
    // DT_CALCRECT nothing is drawn: r's right and bottom are set to fit.
    int DrawText(std::string_view text, CRect& r, UINT format);
    // Width and height of the text in the selected font (unrotated); lines
    // are not split.
    CSize GetTextExtent(std::string_view text) const;
    TextMetrics GetTextMetrics() const;

    // ---- Clipping (kept in device units, so later mapping changes do not move it) ----
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const CRect& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
    // Only removing the clip is offered: SelectClipRgn(nullptr).
    int SelectClipRgn(std::nullptr_t);
    bool HasClip() const { return m_state.deviceClip.has_value(); }
    // The clip in logical units; the whole device when there is none.
    int GetClipBox(CRect& r) const;
    std::optional<CRect> GetDeviceClip() const { return m_state.deviceClip; }

    // ---- Bitmaps ----
    // Stretches a block of width x height pixels (COLORREF values, rows from
    // the top) onto the destination rectangle.
    BOOL StretchPixels(const CRect& destination, int width, int height, const std::vector<COLORREF>& pixels);
    // Sets a block of width x height device pixels from origin (device
    // units, unscaled), inside the clip; a pixel CLR_NONE leaves the device's
    // pixel as it was. Painters that fill many cells smaller than a few
    // device pixels build the picture in such a block instead.
    BOOL SetDevicePixels(CPoint origin, int width, int height, const std::vector<COLORREF>& pixels);
    // The same block as 0xAARRGGBB words with alpha 255 (set) or a word 0
    // (left as it was): the layout image devices keep, so that a block of
    // millions of pixels reaches them without a conversion.
    BOOL SetDeviceArgbPixels(CPoint origin, int width, int height, const std::vector<std::uint32_t>& argb);

    // ---- Saved states ----
    // Returns the level of the saved state (1, 2, ...), 0 on failure.
    int SaveDC();
    // A positive level restores that state (and drops the later ones); a
    // negative one counts back from the most recent (-1).
    BOOL RestoreDC(int level);

protected:
    // The device's primitives. Coordinates are logical; the state getters
    // give the pen, brush, font, colours, modes and clip to use.
    virtual void DrawLine(CPoint from, CPoint to) = 0;  // LineTo
    virtual void DrawPolyline(const std::vector<CPoint>& points) = 0;
    virtual void DrawPolygon(const std::vector<CPoint>& points) = 0;
    virtual void DrawRectangle(const CRect& r) = 0;
    virtual void DrawEllipse(const CRect& r) = 0;
    virtual void DrawPie(const CRect& r, CPoint start, CPoint end) = 0;
    virtual void DrawPixel(CPoint p, COLORREF color) = 0;
    virtual void DrawFill(const CRect& r, const CBrush& brush) = 0;
    // The reference point and the text as TextOut has them (alignment by
    // GetTextAlign()).
    virtual void DrawTextOut(CPoint p, std::string_view text) = 0;
    // One DrawText call; format without DT_CALCRECT.
    virtual void DrawTextBox(std::string_view text, const CRect& r, UINT format) = 0;
    virtual void DrawPixels(const CRect& destination, int width, int height, const std::vector<COLORREF>& pixels) = 0;
    virtual void DrawDevicePixels(CPoint origin, int width, int height, const std::vector<COLORREF>& pixels) = 0;
    // Devices without a faster way take the block as COLORREF values.
    virtual void DrawDeviceArgbPixels(CPoint origin, int width, int height, const std::vector<std::uint32_t>& argb);
    // Width and height of one line of text in the given font, logical units.
    virtual CSize MeasureText(std::string_view text, const CFont& font) const = 0;
    virtual TextMetrics MeasureFont(const CFont& font) const = 0;

private:
    struct State {
        int mapMode = MM_TEXT;
        CPoint windowOrg{0, 0};
        CPoint viewportOrg{0, 0};
        CSize windowExt{1, 1};
        CSize viewportExt{1, 1};
        CPen pen{PS_SOLID, 0, 0};
        CBrush brush{RGB(255, 255, 255)};
        CFont font;
        COLORREF textColor = 0;
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        UINT textAlign = TA_LEFT | TA_TOP;
        int rop2 = R2_COPYPEN;
        CPoint position{0, 0};
        std::optional<CRect> deviceClip;
    };
    void AdjustIsotropic();
    void SetFixedScale();

    State m_state;
    std::vector<State> m_saved;
};
