/*
 * Stores drawing calls as a list of Primitive entries and turns them into text that tests can
 * compare. Each Draw override first calls Record, which appends an entry with the current drawing
 * state, and then fills in the geometry. Device coordinates are worked out at that moment, so a
 * later change of mapping does not alter earlier entries. The queries, Describe and Dump only read
 * the list.
 */
#include "platform/RecordingDC.h"

#include "platform/Compat.h"

#include <cstdlib>

namespace {

std::string PointText(CPoint p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

std::string RectText(const CRect& r) { return PointText(CPoint(r.left, r.top)) + "-" + PointText(CPoint(r.right, r.bottom)); }

// Drops the top byte and pads to six digits: 0x010000FF prints as "0000ff".
std::string ColorText(COLORREF c) { return FormatString("%06x", c & 0xFFFFFFu); }

// The switch has no default, so a compiler that checks enum switches can report a kind without a
// name.
const char* KindName(CRecordingDC::Primitive::Kind kind) {
    using P = CRecordingDC::Primitive;
    switch (kind) {
    case P::line: return "line";
    case P::polyline: return "polyline";
    case P::polygon: return "polygon";
    case P::rectangle: return "rectangle";
    case P::ellipse: return "ellipse";
    case P::pie: return "pie";
    case P::pixel: return "pixel";
    case P::fill: return "fill";
    case P::textOut: return "textout";
    case P::drawText: return "drawtext";
    case P::pixels: return "pixels";
    case P::devicePixels: return "devicepixels";
    }
    return "?";
}

}  // namespace

CRecordingDC::CRecordingDC() {
    // The sizes in millimetres agree with the pixels at 96 per inch: 2970 / 96 x 25.4 is 785.8,
    // stored as 786, and 2100 gives 555.6, stored as 556. SetDeviceCaps changes a single entry and
    // does not recompute the others.
    m_caps = {{HORZRES, 2970}, {VERTRES, 2100}, {LOGPIXELSX, 96}, {LOGPIXELSY, 96},
              {BITSPIXEL, 32}, {PLANES, 1},     {HORZSIZE, 786},  {VERTSIZE, 556}};
}

// An index that was never set reads as 0.
int CRecordingDC::GetDeviceCaps(int index) const {
    const auto it = m_caps.find(index);
    return it == m_caps.end() ? 0 : it->second;
}

// The sign of the height is dropped, so heights 13 and -13 measure the same.
int CRecordingDC::LineHeight(const CFont& font) { return font.height == 0 ? 16 : std::abs(font.height); }

int CRecordingDC::CharWidth(const CFont& font) {
    // Adding 1 before the integer division rounds up: a line height of 13 gives (13 + 1) / 2 = 7.
    return font.width != 0 ? std::abs(font.width) : (LineHeight(font) + 1) / 2;
}

CSize CRecordingDC::MeasureText(std::string_view text, const CFont& font) const {
    // Example: "abc" in a font of height -13 and width 0 measures 3 x 7 = 21 by 13. A character
    // stored as two bytes counts twice.
    return CSize(static_cast<int>(text.size()) * CharWidth(font), LineHeight(font));
}

TextMetrics CRecordingDC::MeasureFont(const CFont& font) const {
    TextMetrics m;
    m.height = LineHeight(font);
    m.descent = m.height / 5;
    // Taken as the remainder, so ascent and descent add up to the height despite the rounding: 13
    // gives descent 2 and ascent 11.
    m.ascent = m.height - m.descent;
    m.averageCharWidth = CharWidth(font);
    m.maxCharWidth = CharWidth(font);
    return m;
}

// The returned reference points into m_primitives and holds only until the next entry is appended,
// which may move the vector. Callers fill it in at once and do not keep it.
CRecordingDC::Primitive& CRecordingDC::Record(Primitive::Kind kind) {
    Primitive& p = m_primitives.emplace_back();
    p.kind = kind;
    p.pen = GetCurrentPen();
    p.brush = GetCurrentBrush();
    p.font = GetCurrentFont();
    p.textColor = GetTextColor();
    p.bkColor = GetBkColor();
    p.bkMode = GetBkMode();
    p.textAlign = GetTextAlign();
    p.rop2 = GetROP2();
    p.mapMode = GetMapMode();
    p.deviceClip = GetDeviceClip();
    // The clip is held in device units and converted with the mapping in force now. A mapping that
    // flips an axis would swap the edges, so the result is normalised. With no clip set, both
    // fields stay empty.
    if (p.deviceClip) p.clip = DPtoLP(*p.deviceClip).Normalized();
    return p;
}

void CRecordingDC::DrawLine(CPoint from, CPoint to) {
    Primitive& p = Record(Primitive::line);
    p.points = {from, to};
    p.devicePoints = {LPtoDP(from), LPtoDP(to)};
}

void CRecordingDC::DrawPolyline(const std::vector<CPoint>& points) {
    Primitive& p = Record(Primitive::polyline);
    p.points = points;
    for (auto pt : points) p.devicePoints.push_back(LPtoDP(pt));
}

void CRecordingDC::DrawPolygon(const std::vector<CPoint>& points) {
    Primitive& p = Record(Primitive::polygon);
    p.points = points;
    for (auto pt : points) p.devicePoints.push_back(LPtoDP(pt));
}

void CRecordingDC::DrawRectangle(const CRect& r) {
    Primitive& p = Record(Primitive::rectangle);
    p.rect = r;
    p.deviceRect = LPtoDP(r);
}

void CRecordingDC::DrawEllipse(const CRect& r) {
    Primitive& p = Record(Primitive::ellipse);
    p.rect = r;
    p.deviceRect = LPtoDP(r);
}

void CRecordingDC::DrawPie(const CRect& r, CPoint start, CPoint end) {
    Primitive& p = Record(Primitive::pie);
    p.rect = r;
    p.deviceRect = LPtoDP(r);
    // The order matters: Describe prints index 0 as the start and index 1 as the end.
    p.points = {start, end};
    p.devicePoints = {LPtoDP(start), LPtoDP(end)};
}

void CRecordingDC::DrawPixel(CPoint pt, COLORREF color) {
    Primitive& p = Record(Primitive::pixel);
    p.points = {pt};
    p.devicePoints = {LPtoDP(pt)};
    p.color = color;
}

void CRecordingDC::DrawFill(const CRect& r, const CBrush& brush) {
    Primitive& p = Record(Primitive::fill);
    p.rect = r;
    p.deviceRect = LPtoDP(r);
    // Replaces the current brush that Record stored, because a fill paints with the brush it is
    // given.
    p.brush = brush;
    p.color = brush.color;
}

void CRecordingDC::DrawTextOut(CPoint pt, std::string_view text) {
    Primitive& p = Record(Primitive::textOut);
    p.points = {pt};
    p.devicePoints = {LPtoDP(pt)};
    // Copied, since the view may refer to a buffer that is gone when the test reads the entry.
    p.text = std::string(text);
}

void CRecordingDC::DrawTextBox(std::string_view text, const CRect& r, UINT format) {
    Primitive& p = Record(Primitive::drawText);
    p.rect = r;
    p.deviceRect = LPtoDP(r);
    p.text = std::string(text);
    p.format = format;
}

void CRecordingDC::DrawPixels(const CRect& destination, int width, int height, const std::vector<COLORREF>& pixels) {
    Primitive& p = Record(Primitive::pixels);
    // The destination may differ in size from the block: rect is in logical units, while
    // blockWidth and blockHeight count the source pixels.
    p.rect = destination;
    p.deviceRect = LPtoDP(destination);
    p.blockWidth = width;
    p.blockHeight = height;
    p.block = pixels;
}

void CRecordingDC::DrawDevicePixels(CPoint origin, int width, int height, const std::vector<COLORREF>& pixels) {
    Primitive& p = Record(Primitive::devicePixels);
    // The origin is already in device units, so nothing is mapped, and the logical rect keeps its
    // default. Origin (10,20) with a 4 by 3 block gives (10,20)-(14,23).
    p.deviceRect = CRect(origin.x, origin.y, origin.x + width, origin.y + height);
    p.blockWidth = width;
    p.blockHeight = height;
    p.block = pixels;
}

// The pointers refer to entries of m_primitives, so they are valid only until the next drawing
// call or Clear. The result of FindText has the same limit.
std::vector<const CRecordingDC::Primitive*> CRecordingDC::OfKind(Primitive::Kind kind) const {
    std::vector<const Primitive*> out;
    for (const auto& p : m_primitives)
        if (p.kind == kind) out.push_back(&p);
    return out;
}

std::size_t CRecordingDC::Count(Primitive::Kind kind) const { return OfKind(kind).size(); }

std::vector<std::string> CRecordingDC::Texts() const {
    std::vector<std::string> out;
    for (const auto& p : m_primitives)
        if (p.kind == Primitive::textOut || p.kind == Primitive::drawText) out.push_back(p.text);
    return out;
}

const CRecordingDC::Primitive* CRecordingDC::FindText(std::string_view text) const {
    for (const auto& p : m_primitives)
        if ((p.kind == Primitive::textOut || p.kind == Primitive::drawText) && p.text == text) return &p;
    return nullptr;
}

std::vector<std::pair<CPoint, CPoint>> CRecordingDC::Segments() const {
    std::vector<std::pair<CPoint, CPoint>> out;
    for (const auto& p : m_primitives) {
        if (p.kind != Primitive::line && p.kind != Primitive::polyline && p.kind != Primitive::polygon) continue;
        // Starting at 1 pairs each point with the one before it; a figure with no point or a
        // single one yields nothing.
        for (std::size_t i = 1; i < p.points.size(); ++i) out.emplace_back(p.points[i - 1], p.points[i]);
        // A polygon of four points gives three segments above and the closing one here. With two
        // points, closing would only retrace the same segment, so it is left out.
        if (p.kind == Primitive::polygon && p.points.size() > 2) out.emplace_back(p.points.back(), p.points.front());
    }
    return out;
}

// Builds the line in two parts, first the geometry by kind and then the state that matters for
// that kind. Tests may compare this text exactly, so a change of order or spacing can break their
// expectations.
std::string CRecordingDC::Describe(const Primitive& p) {
    std::string s = KindName(p.kind);
    switch (p.kind) {
    case Primitive::line:
    case Primitive::polyline:
    case Primitive::polygon:
        for (std::size_t i = 0; i < p.points.size(); ++i) s += (i ? "-" : " ") + PointText(p.points[i]);
        break;
    case Primitive::pie:
        // at() throws when a point is missing. DrawPie always stores two, but an entry built by
        // hand must do so too.
        s += " " + RectText(p.rect) + " " + PointText(p.points.at(0)) + " " + PointText(p.points.at(1));
        break;
    case Primitive::pixel:
        s += " " + PointText(p.points.at(0)) + " " + ColorText(p.color);
        break;
    case Primitive::textOut:
        s += " " + PointText(p.points.at(0)) + " \"" + p.text + "\"";
        break;
    case Primitive::drawText:
        s += " " + RectText(p.rect) + " \"" + p.text + "\"" + FormatString(" dt=%x", p.format);
        break;
    case Primitive::pixels:
        s += " " + RectText(p.rect) + FormatString(" %dx%d", p.blockWidth, p.blockHeight);
        break;
    default:
        s += " " + RectText(p.rect);
        break;
    }
    if (p.kind == Primitive::fill) {
        s += " brush=" + ColorText(p.color);
    } else if (p.kind == Primitive::textOut || p.kind == Primitive::drawText) {
        s += " font=" + p.font.faceName + "/" + std::to_string(p.font.height) + "/" + std::to_string(p.font.escapement);
        // The background colour is shown only when the mode is not TRANSPARENT, as it has no
        // effect on the text otherwise.
        s += " text=" + ColorText(p.textColor) + (p.bkMode == TRANSPARENT ? " transparent" : " opaque=" + ColorText(p.bkColor));
    } else if (p.kind != Primitive::pixel && p.kind != Primitive::pixels) {
        s += FormatString(" pen=%d/%d/", p.pen.style, p.pen.width) + ColorText(p.pen.color);
        // Lines and polylines are open figures with no interior, so their brush is left out.
        if (p.kind != Primitive::line && p.kind != Primitive::polyline)
            s += " brush=" + (p.brush.IsNull() ? std::string("null") : ColorText(p.brush.color));
        s += " rop=" + std::to_string(p.rop2);
    }
    // Printed in logical units like the geometry before it; without a clip nothing is added.
    if (p.clip) s += " clip=" + RectText(*p.clip);
    return s;
}

std::string CRecordingDC::Dump() const {
    std::string s;
    // Every entry ends with a newline, the last one included; an empty recording gives an empty
    // string.
    for (const auto& p : m_primitives) s += Describe(p) + "\n";
    return s;
}
