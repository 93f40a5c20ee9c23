// A device context that draws nothing and records every primitive, with its
// logical (and device) coordinates and the drawing state at that moment, for
// tests of painting code. Font metrics are fixed so that layouts can be
// worked out by hand:
//   line height      = |font height| (16 when the height is 0)
//   character width  = |font width|, or half the line height rounded up when
//                      the width is 0
//   text width       = characters x character width (bytes; no kerning)
//   ascent / descent = line height - line height / 5, line height / 5
#pragma once

#include "platform/DeviceContext.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CRecordingDC : public CDeviceContext {
public:
    struct Primitive {
        enum Kind { line, polyline, polygon, rectangle, ellipse, pie, pixel, fill, textOut, drawText, pixels, devicePixels };
        Kind kind = line;
        // line: from, to; polyline/polygon: the points; pie: start, end;
        // pixel: the point; textOut: the reference point.
        std::vector<CPoint> points;
        // rectangle, ellipse, pie, fill, drawText, pixels (devicePixels: the
        // device rectangle only).
        CRect rect;
        std::vector<CPoint> devicePoints;
        CRect deviceRect;
        std::string text;
        UINT format = 0;       // drawText: the DT_ flags
        COLORREF color = 0;    // pixel: its colour; fill: the brush colour
        int blockWidth = 0, blockHeight = 0;  // pixels
        std::vector<COLORREF> block;          // pixels
        // The state when it was drawn.
        CPen pen;
        CBrush brush;
        CFont font;
        COLORREF textColor = 0;
        COLORREF bkColor = 0;
        int bkMode = OPAQUE;
        UINT textAlign = 0;
        int rop2 = R2_COPYPEN;
        int mapMode = MM_TEXT;
        std::optional<CRect> clip;        // logical units
        std::optional<CRect> deviceClip;  // device units
    };

    CRecordingDC();

    // The device: size in pixels, resolution, printer or not.
    void SetDeviceCaps(int index, int value) { m_caps[index] = value; }
    void SetPrinting(bool printing) { m_printing = printing; }
    void SetHasOutputHandle(bool has) { m_hasOutput = has; }
    int GetDeviceCaps(int index) const override;
    bool IsPrinting() const override { return m_printing; }
    bool HasOutputHandle() const override { return m_hasOutput; }

    // ---- Queries ----
    const std::vector<Primitive>& Primitives() const { return m_primitives; }
    std::vector<const Primitive*> OfKind(Primitive::Kind kind) const;
    std::size_t Count(Primitive::Kind kind) const;
    // The texts of TextOut and DrawText, in drawing order.
    std::vector<std::string> Texts() const;
    // The first TextOut or DrawText of exactly this text, or null.
    const Primitive* FindText(std::string_view text) const;
    // Every straight segment drawn by LineTo, Polyline and Polygon (closing
    // segment included), as (from, to) in logical units.
    std::vector<std::pair<CPoint, CPoint>> Segments() const;
    // One line per primitive, for failure messages and compact expectations,
    // e.g. "line (1220,1830)-(2900,1830) pen=6/3/0000ff rop=13".
    static std::string Describe(const Primitive& p);
    std::string Dump() const;
    void Clear() { m_primitives.clear(); }

    // The fixed metrics described above.
    static int LineHeight(const CFont& font);
    static int CharWidth(const CFont& font);

protected:
    void DrawLine(CPoint from, CPoint to) override;
    void DrawPolyline(const std::vector<CPoint>& points) override;
    void DrawPolygon(const std::vector<CPoint>& points) override;
    void DrawRectangle(const CRect& r) override;
    void DrawEllipse(const CRect& r) override;
    void DrawPie(const CRect& r, CPoint start, CPoint end) override;
    void DrawPixel(CPoint p, COLORREF color) override;
    void DrawFill(const CRect& r, const CBrush& brush) override;
    void DrawTextOut(CPoint p, std::string_view text) override;
    void DrawTextBox(std::string_view text, const CRect& r, UINT format) override;
    void DrawPixels(const CRect& destination, int width, int height, const std::vector<COLORREF>& pixels) override;
    void DrawDevicePixels(CPoint origin, int width, int height, const std::vector<COLORREF>& pixels) override;
    CSize MeasureText(std::string_view text, const CFont& font) const override;
    TextMetrics MeasureFont(const CFont& font) const override;

private:
    Primitive& Record(Primitive::Kind kind);

    std::vector<Primitive> m_primitives;
    std::map<int, int> m_caps;
    bool m_printing = false;
    bool m_hasOutput = true;
};
