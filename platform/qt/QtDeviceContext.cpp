/*
 * Carries out GDI-style drawing calls on a QPainter, either a borrowed one or one made for a
 * device. Every drawing call first reloads the painter from the device context's current state
 * through PrepareShape, which text reaches by way of PrepareText, so painter settings left by an
 * earlier call do not matter. Shapes and pixel blocks are placed in device pixels with the
 * painter's transform reset. Text is laid out in logical units instead, and a temporary transform
 * scales it to the device.
 */
#include "platform/qt/QtDeviceContext.h"

#include "platform/qt/QtText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
QPoint ToQPoint(CPoint p) { return QPoint(p.x, p.y); }

QString ToText(std::string_view text) { return ToDisplayText(std::string(text)); }

// The painter's composition for a raster operation of lines and shapes.
QPainter::CompositionMode CompositionFor(int rop) {
    switch (rop) {
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    // Black and white operations land here too: PrepareShape gives them their effect by replacing
    // the colours.
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// Cell height over pixel size of a family: GDI heights > 0 ask for the cell
// (ascent + descent), Qt sizes are em sizes.
double CellRatio(const QFont& font) {
    // Measured on a large copy so that rounding hardly counts, and without stretch. An ascent of
    // 190 and a descent of 50 at 200 pixels give 240 / 200 = 1.2. A font without a usable height
    // counts as 1.
    QFont probe(font);
    probe.setPixelSize(200);
    probe.setStretch(QFont::Unstretched);
    const QFontMetricsF m(probe);
    const double cell = m.ascent() + m.descent();
    return cell > 0 ? cell / 200.0 : 1.0;
}

constexpr int kDefaultHeight = 16;

enum ShapeKind { kRectangle, kEllipse, kPie };

}  // namespace

QFont CQtDeviceContext::MakeFont(const CFont& f) {
    QString family = QString::fromStdString(f.faceName);
    int weight = f.weight == FW_DONTCARE ? FW_NORMAL : f.weight;
    // A face name ending in " Bold" is taken as the plain family plus a weight. The five
    // characters are cut off and the weight is raised to at least bold; a heavier weight stays.
    if (family.endsWith(QStringLiteral(" Bold"))) {
        family.chop(5);
        weight = std::max(weight, static_cast<int>(FW_BOLD));
    }
    QFont font(family);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    const int height = f.height == 0 ? kDefaultHeight : std::abs(f.height);
    // A positive height is a cell height: 24 with a ratio of 1.2 becomes an em size of 20. A
    // negative one is the em size already, so -20 also gives 20. The lower bound of 1 is needed
    // because Qt refuses a pixel size of 0.
    const double em = f.height > 0 ? height / CellRatio(font) : height;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    // Stretch is a percentage of the natural width: 10 asked for where the font averages 8 gives
    // 125. The pixel size must be set before this, as the natural width depends on it.
    if (f.width != 0) {
        // The width asked for is the average character width.
        const double natural = QFontMetricsF(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * std::abs(f.width) / natural)), 1, 4000));
    }
    return font;
}

// The painter stays the caller's and must outlive this context.
CQtDeviceContext::CQtDeviceContext(QPainter& painter, bool printing) : m_painter(&painter), m_printing(printing) {}

// m_painter is taken from m_owned, so the class has to declare m_owned first for it to be
// initialised first.
CQtDeviceContext::CQtDeviceContext(QPaintDevice& device, bool printing)
    : m_owned(std::make_unique<QPainter>(&device)), m_painter(m_owned.get()), m_printing(printing) {}

// Ends only a painter made here; a borrowed one is left active for its owner.
CQtDeviceContext::~CQtDeviceContext() {
    if (m_owned && m_owned->isActive()) m_owned->end();
}

CQtWidgetDC::CQtWidgetDC(QWidget& widget) : CQtDeviceContext(widget, false) {}
CQtImageDC::CQtImageDC(QImage& image) : CQtDeviceContext(image, false) {}
CQtPrinterDC::CQtPrinterDC(QPrinter& printer) : CQtDeviceContext(printer, true) {}

int CQtDeviceContext::GetDeviceCaps(int index) const {
    const QPaintDevice* d = m_painter->device();
    if (!d) return 0;
    // Null for any device other than a printer; the physical values below then fall back to the
    // device's own size and an offset of 0.
    const auto* printer = dynamic_cast<const QPrinter*>(d);
    switch (index) {
    case HORZRES: return d->width();
    case VERTRES: return d->height();
    case HORZSIZE: return d->widthMM();
    case VERTSIZE: return d->heightMM();
    case LOGPIXELSX: return d->logicalDpiX();
    case LOGPIXELSY: return d->logicalDpiY();
    case BITSPIXEL: return d->depth();
    case PLANES: return 1;
    // For a printer this is the whole sheet, while the offsets further down tell how far the page
    // area lies inside it: a page starting at 100 on paper starting at 0 gives an offset of 100.
    case PHYSICALWIDTH:
        return printer ? static_cast<int>(printer->paperRect(QPrinter::DevicePixel).width()) : d->width();
    case PHYSICALHEIGHT:
        return printer ? static_cast<int>(printer->paperRect(QPrinter::DevicePixel).height()) : d->height();
    case PHYSICALOFFSETX:
        return printer ? static_cast<int>(printer->pageRect(QPrinter::DevicePixel).left() -
                                          printer->paperRect(QPrinter::DevicePixel).left())
                       : 0;
    case PHYSICALOFFSETY:
        return printer ? static_cast<int>(printer->pageRect(QPrinter::DevicePixel).top() -
                                          printer->paperRect(QPrinter::DevicePixel).top())
                       : 0;
    default: return 0;
    }
}

// The pen's width in device pixels, at least 1: a width of 3 under a mapping that doubles lengths
// gives 6. StrokeShape uses the same value to work out its inset, so pen and inset agree.
int CQtDeviceContext::DevicePenWidth() const {
    const CPen& pen = GetCurrentPen();
    if (pen.width <= 0) return 1;
    return std::max(1, LPtoDP(CSize(pen.width, 0)).cx);
}

// Returns false only for R2_NOP, when nothing is to be drawn. Clip and transform are set by then,
// but composition, pen and brush are not. Fills, pixel blocks and text ignore the result because
// they set a composition of their own, so they appear whatever the raster operation.
bool CQtDeviceContext::PrepareShape() {
    QPainter& p = *m_painter;
    // The clip below is in device pixels, and the painter would map it through any transform still
    // set, so the reset comes first.
    p.resetTransform();
    const auto clip = GetDeviceClip();
    if (clip) {
        const CRect c = clip->Normalized();
        p.setClipRect(QRect(c.left, c.top, c.Width(), c.Height()));
    } else {
        p.setClipping(false);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    const int rop = GetROP2();
    if (rop == R2_NOP) return false;
    // When printing, the raster operation is dropped and shapes are painted over what is there.
    // Black and white still work, since they act through the colours.
    p.setCompositionMode(m_printing ? QPainter::CompositionMode_SourceOver : CompositionFor(rop));

    const CPen& pen = GetCurrentPen();
    QColor penColour = ToQColor(pen.color), brushColour = ToQColor(GetCurrentBrush().color);
    if (rop == R2_BLACK || rop == R2_WHITE) penColour = brushColour = rop == R2_BLACK ? Qt::black : Qt::white;
    if (pen.style == PS_NULL) {
        p.setPen(Qt::NoPen);
    } else {
        QPen q(penColour);
        // A width of 0 is Qt's cosmetic pen, one pixel wide under any transform.
        q.setWidth(pen.width <= 0 ? 0 : DevicePenWidth());
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
        switch (pen.style) {
        case PS_DASH: q.setStyle(Qt::DashLine); break;
        case PS_DOT: q.setStyle(Qt::DotLine); break;
        case PS_DASHDOT: q.setStyle(Qt::DashDotLine); break;
        case PS_DASHDOTDOT: q.setStyle(Qt::DashDotDotLine); break;
        default: q.setStyle(Qt::SolidLine); break;
        }
        p.setPen(q);
    }
    if (GetCurrentBrush().IsNull())
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(brushColour);
    return true;
}

void CQtDeviceContext::DrawLine(CPoint from, CPoint to) {
    if (!PrepareShape()) return;
    m_painter->drawLine(ToQPoint(LPtoDP(from)), ToQPoint(LPtoDP(to)));
}

void CQtDeviceContext::DrawPolyline(const std::vector<CPoint>& points) {
    if (!PrepareShape()) return;
    QPolygon poly;
    for (CPoint pt : points) poly << ToQPoint(LPtoDP(pt));
    m_painter->drawPolyline(poly);
}

void CQtDeviceContext::DrawPolygon(const std::vector<CPoint>& points) {
    if (!PrepareShape()) return;
    QPolygon poly;
    for (CPoint pt : points) poly << ToQPoint(LPtoDP(pt));
    // With the odd-even rule, areas the outline encloses twice stay empty, such as the middle of a
    // five-pointed star drawn in one stroke.
    m_painter->drawPolygon(poly, Qt::OddEvenFill);
}

// Expects PrepareShape to have returned true just before, as it uses the painter's pen and brush.
// start and end matter only for a pie.
void CQtDeviceContext::StrokeShape(const CRect& r, int kind, CPoint start, CPoint end) {
    QPainter& p = *m_painter;
    // Normalised because a mapping with a flipped axis swaps the edges. A box that shrinks to
    // nothing on the device draws nothing.
    const CRect d = LPtoDP(r).Normalized();
    if (d.IsRectEmpty()) return;
    const bool outlined = GetCurrentPen().style != PS_NULL;
    const int w = outlined ? DevicePenWidth() : 0;
    // An inside-frame pen keeps the whole outline inside the box; other pens
    // are centred on the box's edge.
    const double inset = GetCurrentPen().style == PS_INSIDEFRAME ? w / 2.0 : 0.5;
    // For a box from 10 to 20 and an inside-frame pen of width 4 the inset is 2: the outline's
    // centre runs from 12 to 18 and its ink fills 10 to 20. Other pens run from 10.5 to 19.5,
    // through the middle of the edge pixels.
    QRectF shape(d.left + inset, d.top + inset, d.Width() - 2 * inset, d.Height() - 2 * inset);
    // An inside-frame pen wider than the box leaves a negative size: width 6 in a box of 4 gives 4
    // - 6 = -2. The outline then follows the box itself and may reach outside it, so it must not
    // be skipped as hidden below.
    const bool fallback = shape.width() < 0 || shape.height() < 0;
    if (fallback) shape = QRectF(d.left, d.top, d.Width(), d.Height());
    switch (kind) {
    case kRectangle:
        // The fill covers the whole box rather than the inset shape. It is a separate step from
        // the outline, so the outline is drawn without a brush and does not fill a second time.
        if (!GetCurrentBrush().IsNull()) {
            const QBrush brush = p.brush();
            p.save();
            p.setPen(Qt::NoPen);
            p.fillRect(QRect(d.left, d.top, d.Width(), d.Height()), brush);
            p.restore();
        }
        // An inside-frame outline in the fill's own colour, copied onto the
        // device, lands on pixels the fill has just given that colour.
        if (outlined && !(HiddenByFill(p) && GetCurrentPen().style == PS_INSIDEFRAME && !fallback)) {
            p.save();
            p.setBrush(Qt::NoBrush);
            p.drawRect(shape);
            p.restore();
        }
        break;
    case kEllipse: p.drawEllipse(shape); break;
    case kPie: {
        // The two points only give directions from the centre; their distance from it does not
        // matter.
        const CPoint a = LPtoDP(start), b = LPtoDP(end);
        const double cx = (d.left + d.right) / 2.0, cy = (d.top + d.bottom) / 2.0;
        // Angles counter-clockwise as seen on the device (y grows downwards).
        const double angleA = std::atan2(cy - a.y, a.x - cx) * 180.0 / std::numbers::pi;
        const double angleB = std::atan2(cy - b.y, b.x - cx) * 180.0 / std::numbers::pi;
        // The pie runs counter-clockwise from start to end, so the span has to be positive: from
        // 90 to 0 degrees is -90, which becomes 270. Equal directions give a full 360. drawPie
        // counts in sixteenths of a degree, so 270 is passed as 4320.
        double span = angleB - angleA;
        while (span <= 0) span += 360.0;
        p.drawPie(shape, static_cast<int>(std::lround(angleA * 16)), static_cast<int>(std::lround(span * 16)));
        break;
    }
    }
}

// True when drawing the outline over the fill would change no pixel. This needs one opaque colour
// and plain painting over: a translucent pen would blend a second time, and an exclusive-or would
// alter what the fill has just drawn. It reads the painter, so the pen and brush from PrepareShape
// must still be set.
bool CQtDeviceContext::HiddenByFill(const QPainter& p) const {
    const QPen& pen = p.pen();
    const QBrush& brush = p.brush();
    return pen.style() == Qt::SolidLine && brush.style() == Qt::SolidPattern && pen.color() == brush.color() &&
           pen.color().alpha() == 255 && p.compositionMode() == QPainter::CompositionMode_SourceOver &&
           !GetCurrentBrush().IsNull();
}

void CQtDeviceContext::DrawRectangle(const CRect& r) {
    if (PrepareShape()) StrokeShape(r, kRectangle);
}

void CQtDeviceContext::DrawEllipse(const CRect& r) {
    if (PrepareShape()) StrokeShape(r, kEllipse);
}

void CQtDeviceContext::DrawPie(const CRect& r, CPoint start, CPoint end) {
    if (PrepareShape()) StrokeShape(r, kPie, start, end);
}

void CQtDeviceContext::DrawPixel(CPoint pt, COLORREF color) {
    PrepareShape();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const CPoint d = LPtoDP(pt);
    // One device pixel whatever the mapping, so a magnified drawing does not get larger dots.
    m_painter->fillRect(QRect(d.x, d.y, 1, 1), ToQColor(color));
}

// Uses the colour of the brush passed in, not the current one, and draws no outline.
void CQtDeviceContext::DrawFill(const CRect& r, const CBrush& brush) {
    PrepareShape();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const CRect d = LPtoDP(r).Normalized();
    m_painter->fillRect(QRect(d.left, d.top, d.Width(), d.Height()), ToQColor(brush.color));
}

void CQtDeviceContext::DrawPixels(const CRect& destination, int width, int height,
                                  const std::vector<COLORREF>& pixels) {
    PrepareShape();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // pixels must hold width times height colours, row after row from the top. They are repacked
    // because COLORREF keeps red in its lowest byte and QRgb keeps blue there.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixels[static_cast<std::size_t>(y) * width + x];
            line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    // The block is stretched to the mapped box. Normalising drops the direction of the axes, so a
    // flipped mapping does not mirror the picture.
    const CRect d = LPtoDP(destination).Normalized();
    m_painter->drawImage(QRect(d.left, d.top, d.Width(), d.Height()), image);
}

// origin is already in device pixels and the block is drawn one to one, without mapping or
// stretching. The clip of the context still applies.
void CQtDeviceContext::DrawDevicePixels(CPoint origin, int width, int height, const std::vector<COLORREF>& pixels) {
    PrepareShape();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Transparent where the block has no colour, so that what lies below
    // (background, grid) stays.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Widened before multiplying, so that the offset of a row in a large block does not
        // overflow an int.
        const COLORREF* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const COLORREF c = row[x];
            line[x] = c == CLR_NONE ? 0u : qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    m_painter->drawImage(QPoint(origin.x, origin.y), image);
}

void CQtDeviceContext::DrawDeviceArgbPixels(CPoint origin, int width, int height,
                                            const std::vector<std::uint32_t>& argb) {
    // argb must hold width times height words without gaps between rows, as a row is taken to be
    // width * 4 bytes long. The image only borrows them, so they have to stay unchanged until
    // drawImage returns.
    PrepareShape();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Every word is opaque or 0, so the block is already premultiplied: the
    // painter blends it straight from the caller's memory.
    const QImage image(reinterpret_cast<const uchar*>(argb.data()), width, height,
                       static_cast<qsizetype>(width) * 4, QImage::Format_ARGB32_Premultiplied);
    m_painter->drawImage(QPoint(origin.x, origin.y), image);
}

// ---- Text ----

CSize CQtDeviceContext::MeasureText(std::string_view text, const CFont& font) const {
    // Measures in logical units, with no mapping applied; drawing uses the same unscaled font and
    // leaves the scaling to the transform.
    const QFontMetricsF m(MakeFont(font));
    return CSize(static_cast<int>(std::lround(m.horizontalAdvance(ToText(text)))),
                 static_cast<int>(std::lround(m.ascent() + m.descent())));
}

TextMetrics CQtDeviceContext::MeasureFont(const CFont& font) const {
    const QFontMetricsF m(MakeFont(font));
    TextMetrics t;
    t.ascent = static_cast<int>(std::lround(m.ascent()));
    t.descent = static_cast<int>(std::lround(m.descent()));
    // The sum of the rounded parts, so that height equals ascent plus descent exactly: 12.4 and
    // 3.4 give 12 + 3 = 15, although their sum of 15.8 would round to 16.
    t.height = t.ascent + t.descent;
    t.averageCharWidth = static_cast<int>(std::lround(m.averageCharWidth()));
    t.maxCharWidth = static_cast<int>(std::lround(m.maxWidth()));
    t.externalLeading = static_cast<int>(std::lround(m.leading()));
    return t;
}

// Adds the text settings to the clip and reset transform that PrepareShape provides, and so has to
// run after it. The text colour replaces the pen, and the next PrepareShape brings the real pen
// back.
void CQtDeviceContext::PrepareText() {
    PrepareShape();
    QPainter& p = *m_painter;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(MakeFont(GetCurrentFont()));
    p.setPen(ToQColor(GetTextColor()));
}

namespace {

// Logical units to device pixels, as the mapping scales lengths.
void TextScale(const CDeviceContext& dc, double& sx, double& sy) {
    // The sign is dropped, as a flipped axis should move the text but not mirror its letters: a
    // window extent of 100 with a viewport extent of -200 scales by 2. An extent of 0 counts as 1,
    // which avoids the division.
    const CSize w = dc.GetWindowExt(), v = dc.GetViewportExt();
    sx = w.cx ? std::fabs(static_cast<double>(v.cx) / w.cx) : 1.0;
    sy = w.cy ? std::fabs(static_cast<double>(v.cy) / w.cy) : 1.0;
}

}  // namespace

// Lays the text out around the point (0, 0) in logical units, with x and baseline as offsets from
// there, and then lets the transform carry that point to the mapped position.
void CQtDeviceContext::DrawTextOut(CPoint pt, std::string_view text) {
    PrepareText();
    QPainter& p = *m_painter;
    const QString s = ToText(text);
    const QFontMetricsF m(p.font());
    const double width = m.horizontalAdvance(s);
    const UINT align = GetTextAlign();
    double x = 0.0;
    // The centre flag includes the bit of the right flag, so it is compared whole and tested
    // first. Baseline and bottom below are related in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        x = -width / 2.0;
    else if (align & TA_RIGHT)
        x = -width;
    double baseline = m.ascent();
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = 0.0;
    else if (align & TA_BOTTOM)
        baseline = -m.descent();

    double sx = 1, sy = 1;
    TextScale(*this, sx, sy);
    const CPoint d = LPtoDP(pt);
    // The steps act on the text in reverse order: it is rotated about its reference point, then
    // scaled, then moved into place. Escapement is in tenths of a degree counter-clockwise while
    // Qt turns clockwise, so 900 becomes -90.
    QTransform t;
    t.translate(d.x, d.y);
    t.scale(sx, sy);
    t.rotate(-GetCurrentFont().escapement / 10.0);
    p.setTransform(t);
    // Painted under the same transform, so the background turns with the text, and before the
    // text, which it would otherwise cover.
    if (GetBkMode() == OPAQUE)
        p.fillRect(QRectF(x, baseline - m.ascent(), width, m.ascent() + m.descent()), ToQColor(GetBkColor()));
    p.drawText(QPointF(x, baseline), s);
    p.resetTransform();
}

// Breaks the text into lines and places them relative to the box's top left corner, in logical
// units; the transform then maps them to the device. Unlike DrawTextOut it ignores escapement and
// text alignment and follows the format flags alone.
void CQtDeviceContext::DrawTextBox(std::string_view text, const CRect& r, UINT format) {
    PrepareText();
    QPainter& p = *m_painter;
    const QFontMetricsF m(p.font());
    const CRect box = r.Normalized();

    // The lines: one, the text's own lines, or those wrapped to the box.
    QStringList lines;
    const QString all = ToText(text);
    if (format & DT_SINGLELINE) {
        // Each line feed becomes a space and carriage returns vanish, so a CR LF pair leaves one
        // space.
        lines << QString(all).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    } else {
        for (QString line : all.split(QLatin1Char('\n'))) {
            line.remove(QLatin1Char('\r'));
            if (!(format & DT_WORDBREAK)) {
                lines << line;
                continue;
            }
            QString current;
            for (const QString& word : line.split(QLatin1Char(' '))) {
                const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
                // Words are added while they fit. In a box 100 wide, a line of 60 that would grow
                // to 130 is closed and the new word starts the next one. A word wider than the box
                // gets a line to itself and is not broken.
                if (!current.isEmpty() && m.horizontalAdvance(candidate) > box.Width()) {
                    lines << current;
                    current = word;
                } else {
                    current = candidate;
                }
            }
            // Stores the words still waiting; an empty source line comes through here as an empty
            // line and keeps its height.
            lines << current;
        }
    }
    const double lineHeight = m.ascent() + m.descent();
    double top = 0.0;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = (box.Height() - lineHeight) / 2.0;
        else if (format & DT_BOTTOM)
            top = box.Height() - lineHeight;
    }

    double sx = 1, sy = 1;
    TextScale(*this, sx, sy);
    const CRect d = LPtoDP(box).Normalized();
    QTransform t;
    t.translate(d.left, d.top);
    t.scale(sx, sy);
    p.setTransform(t);
    // Given in logical units, so the transform must be set already. Intersecting keeps the
    // context's own clip in force, where replacing it would let text out of that area.
    if (!(format & DT_NOCLIP)) p.setClipRect(QRectF(0, 0, box.Width(), box.Height()), Qt::IntersectClip);
    for (const QString& line : lines) {
        const double width = m.horizontalAdvance(line);
        double x = 0.0;
        if (format & DT_CENTER)
            x = (box.Width() - width) / 2.0;
        else if (format & DT_RIGHT)
            x = box.Width() - width;
        if (GetBkMode() == OPAQUE) p.fillRect(QRectF(x, top, width, lineHeight), ToQColor(GetBkColor()));
        p.drawText(QPointF(x, top + m.ascent()), line);
        top += lineHeight;
    }
    // Later drawing expects device pixels. The narrowed clip stays until the next PrepareShape
    // sets it anew.
    p.resetTransform();
}
