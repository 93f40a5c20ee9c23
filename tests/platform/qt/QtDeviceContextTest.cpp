/*
 * Paints through the Qt device contexts and checks the result by reading pixels back. The image
 * tests share a fixture: a 297 x 210 image blackened before each test, a mapping of ten logical
 * units to a pixel, and a helper that finds the bounding box of whatever was drawn. A drawing
 * context usually lives in an inner block, so that it is gone before the final pixels are read.
 * The last two tests use a widget painted through its paint event and a printer that writes a PDF
 * file.
 */
#include "platform/qt/QtDeviceContext.h"

#include "QtTestApp.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

class QtDeviceContext : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; later calls hand back the same application.
    static void SetUpTestSuite() { QtTestApp(); }
    // A QImage made from a size starts with uninitialised pixels, so without this fill Ink() would
    // count garbage.
    void SetUp() override { image.fill(Qt::black); }

    COLORREF At(int x, int y) const {
        // QRgb keeps red in its high colour byte and COLORREF in its low one, so the colour is
        // rebuilt channel by channel; comparing the raw words would swap red and blue.
        const QRgb c = image.pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
    // Bounding box of pixels that are not black.
    QRect Ink() const {
        // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. An image
        // without ink therefore returns a rectangle whose isEmpty() is true.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(0, 0, 0)) box |= QRect(x, y, 1, 1);
        return box;
    }
    // The page of 2970 x 2100 units on 297 x 210 pixels: 10 units a pixel.
    static void MapPage(CDeviceContext& dc) {
        // The mode comes first because Win32 ignores extents set in a mode with a fixed scale.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(2970, 2100);
        dc.SetViewportExt(297, 210);
    }

    // RGB32 pixels read back with full alpha, as qRgb() makes them, so whole words can be compared
    // in Ink().
    QImage image{297, 210, QImage::Format_RGB32};
};

TEST_F(QtDeviceContext, ImageCapabilitiesAndScreenColours) {
    CQtImageDC dc(image);
    EXPECT_FALSE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 297);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 210);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
    // The resolution depends on the platform, so it is just required to be positive.
    EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSX), 0);
}

TEST_F(QtDeviceContext, FillsLandOnTheMappedPixels) {
    {
        CQtImageDC dc(image);
        MapPage(dc);
        // Right and bottom edges are exclusive: units 100 to 300 become columns 10 to 29, and 200
        // to 500 become rows 20 to 49. The checks below take both corners and the neighbours just
        // outside.
        dc.FillSolidRect(CRect(100, 200, 300, 500), kRed);
    }
    EXPECT_EQ(At(10, 20), kRed);
    EXPECT_EQ(At(29, 49), kRed);
    EXPECT_EQ(At(30, 20), kBack);
    EXPECT_EQ(At(10, 50), kBack);
    EXPECT_EQ(At(9, 20), kBack);
}

// An inside-frame pen keeps the outline inside the rectangle; a solid pen
// of the same width is centred on the edge and reaches outside.
TEST_F(QtDeviceContext, InsideFramePenStaysInsideTheBox) {
    for (int style : {PS_INSIDEFRAME, PS_SOLID}) {
        // Both styles share the image, so the ink of the first has to go before the second is
        // measured.
        image.fill(Qt::black);
        {
            CQtImageDC dc(image);
            MapPage(dc);
            dc.SelectObject(CPen(style, 60, kRed));  // 6 pixels
            // Without a brush the inside stays black, which lets the pen's width be seen from
            // within.
            dc.SelectObject(CBrush::Null());
            dc.Rectangle(1000, 500, 2000, 1500);
        }
        SCOPED_TRACE(style);
        const QRect ink = Ink();
        if (style == PS_INSIDEFRAME) {
            // Units 1000 to 2000 are columns 100 to 199 and 500 to 1500 are rows 50 to 149, so the
            // ink may not exceed the box by a single pixel.
            EXPECT_EQ(ink, QRect(100, 50, 100, 100));
            EXPECT_EQ(At(100, 100), kRed);
            // The sixth and last column of the pen, which covers 100 to 105.
            EXPECT_EQ(At(105, 100), kRed);
            EXPECT_EQ(At(107, 100), kBack);  // the hollow inside
        } else {
            // About half of the six pixels falls outside, near column 97; the check asks just for
            // some overhang, not for an exact edge.
            EXPECT_LT(ink.left(), 100);
            EXPECT_LT(ink.top(), 50);
        }
    }
}

TEST_F(QtDeviceContext, RectangleFillsWithItsBrush) {
    {
        CQtImageDC dc(image);
        MapPage(dc);
        // Three pixels of green cover columns 100 to 102, so the edge and the middle of the box
        // show different colours.
        dc.SelectObject(CPen(PS_INSIDEFRAME, 30, RGB(0, 255, 0)));
        dc.SelectObject(CBrush(kRed));
        dc.Rectangle(1000, 500, 2000, 1500);
    }
    EXPECT_EQ(At(100, 100), RGB(0, 255, 0));
    EXPECT_EQ(At(150, 100), kRed);
    EXPECT_EQ(At(99, 100), kBack);
}

// A rectangle whose inside-frame outline has the fill's own colour shows
// just the filled box when copied; under XOR the outline still lands on the
// fill (and takes its colour back out), and a box narrower than its pen
// keeps the outline that reaches beyond it.
TEST_F(QtDeviceContext, OutlineInTheFillColourLeavesTheBoxOrXorsIt) {
    struct Case {
        int rop;
        CRect box;
        int pen;
    };
    // The second box lies off the pixel grid (1003 units is pixel 100.3) to bring rounding into
    // play. The last is 30 units wide under a pen of 60, so its outline cannot fit inside.
    const Case cases[] = {
        {R2_COPYPEN, {1000, 500, 2000, 1500}, 60},
        {R2_COPYPEN, {1003, 497, 1998, 1504}, 30},
        {R2_XORPEN, {1000, 500, 2000, 1500}, 60},
        {R2_COPYPEN, {1000, 500, 1030, 1500}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rop " << c.rop << " width " << c.box.Width());
        image.fill(Qt::black);
        QRect box;
        {
            CQtImageDC dc(image);
            MapPage(dc);
            dc.SetROP2(c.rop);
            dc.SelectObject(CPen(PS_INSIDEFRAME, c.pen, kRed));
            dc.SelectObject(CBrush(kRed));
            dc.Rectangle(c.box);
            // The expected box comes from the context's own conversion, so the test does not
            // assume a way of rounding. It is taken here because the mapping goes away with the
            // context.
            const CRect d = dc.LPtoDP(c.box).Normalized();
            box = QRect(d.left, d.top, d.Width(), d.Height());
        }
        const QRect ink = Ink();
        // Two pen widths are needed for an outline on both sides: 30 is less than 120, while the
        // other boxes are 995 or 1000 wide. For the narrow box the ink must cover the box and also
        // go beyond it.
        if (c.box.Width() < 2 * c.pen) {
            EXPECT_TRUE(ink.contains(box));
            EXPECT_NE(ink, box);
            continue;
        }
        EXPECT_EQ(ink, box);
        const COLORREF middle = At(box.center().x(), box.center().y());
        EXPECT_EQ(middle, kRed);
        // Under XOR the red fill on black gives red and the red outline over it gives black again,
        // so the left edge reads black while the middle stays red.
        EXPECT_EQ(At(box.left(), box.center().y()), c.rop == R2_XORPEN ? kBack : kRed);
        // The count below expects a box of one colour, which the XOR case does not have.
        if (c.rop != R2_COPYPEN) continue;
        // Counts the box's pixels that are not red, since a gap between outline and fill would not
        // change the bounding box.
        int other = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) other += At(x, y) != kRed;
        EXPECT_EQ(other, 0);
    }
}

TEST_F(QtDeviceContext, XorLineDrawnTwiceLeavesTheImageAsItWas) {
    image.fill(QColor(10, 200, 30));
    const QImage before = image.copy();
    {
        CQtImageDC dc(image);
        MapPage(dc);
        dc.SetROP2(R2_XORPEN);
        // White flips every colour bit: the background's 10, 200, 30 becomes 245, 55, 225, and a
        // second pass flips it back.
        dc.SelectObject(CPen(PS_SOLID, 30, RGB(255, 255, 255)));
        for (int i = 0; i < 2; ++i) {
            dc.MoveTo(100, 100);
            dc.LineTo(2800, 1900);
            // Without this check the test would also pass if nothing were drawn at all.
            if (i == 0) { EXPECT_NE(image, before); }
        }
    }
    EXPECT_EQ(image, before);
}

TEST_F(QtDeviceContext, ClipKeepsDrawingInside) {
    {
        CQtImageDC dc(image);
        MapPage(dc);
        dc.IntersectClipRect(1000, 0, 2000, 2100);
        dc.FillSolidRect(CRect(0, 0, 2970, 2100), kRed);
        // Lifts the clip, so that the small square below can land left of it.
        dc.SelectClipRgn(nullptr);
        dc.FillSolidRect(CRect(0, 0, 100, 100), kRed);
    }
    // Uniting two QRects gives their bounding box, here columns 0 to 199, which also spans the gap
    // between the two fills. The next check makes sure that the gap stayed black.
    EXPECT_EQ(Ink(), QRect(100, 0, 100, 210) | QRect(0, 0, 10, 10));
    EXPECT_EQ(At(50, 100), kBack);
}

// A block of device pixels in 0xAARRGGBB words lands at its device origin
// whatever the mapping: opaque words set their pixel, words 0 leave what
// was there, and the clip holds.
TEST_F(QtDeviceContext, ArgbPixelBlocksSetOpaqueWordsOnly) {
    // This blue pixel lies under a word 0 of the block's second row and has to survive.
    image.setPixel(41, 31, qRgb(0, 0, 255));
    {
        CQtImageDC dc(image);
        MapPage(dc);
        dc.IntersectClipRect(0, 0, 430, 2100);  // device columns 0 ... 42
        const std::vector<std::uint32_t> block = {0xFFFF0000u, 0u, 0xFF00FF00u, 0xFF0000FFu,  // row 30
                                                  0u, 0u, 0xFFFFFFFFu, 0xFF123456u};          // row 31
        EXPECT_TRUE(dc.SetDeviceArgbPixels(CPoint(40, 30), 4, 2, block));
        // Nine pixels are asked for but the block has eight words. The call must refuse and draw
        // nothing, which the final Ink() check confirms for the corner at (0, 0).
        EXPECT_FALSE(dc.SetDeviceArgbPixels(CPoint(0, 0), 3, 3, block)) << "fewer words than pixels";
    }
    EXPECT_EQ(At(40, 30), kRed);
    EXPECT_EQ(At(41, 30), kBack);
    EXPECT_EQ(At(42, 30), RGB(0, 255, 0));
    EXPECT_EQ(At(43, 30), kBack) << "outside the clip";
    EXPECT_EQ(At(41, 31), RGB(0, 0, 255)) << "a word 0 keeps the pixel";
    EXPECT_EQ(At(42, 31), RGB(255, 255, 255));
    EXPECT_EQ(Ink(), QRect(40, 30, 3, 2));
}

// Text is measured in logical units: a cell of 65 units whatever the zoom,
// a width that asks for wider characters, and bold for "<face> Bold".
TEST_F(QtDeviceContext, TextMeasuresInLogicalUnits) {
    CQtImageDC dc(image);
    MapPage(dc);
    dc.SelectObject(CFont("Tahoma Bold", 65, 0, 400));
    const CSize ten = dc.GetTextExtent("0000000000");
    // At ten units a pixel the cell is 6.5 pixels high; a measure rounded to whole pixels would
    // give 60 or 70 and miss this tolerance.
    EXPECT_NEAR(ten.cy, 65, 2);
    EXPECT_GT(ten.cx, 65 * 3);
    EXPECT_TRUE(CQtDeviceContext::MakeFont(CFont("Tahoma Bold", 65)).bold());
    EXPECT_FALSE(CQtDeviceContext::MakeFont(CFont("Tahoma", 65)).bold());
    dc.SelectObject(CFont("Tahoma", 50, 40, 400));
    const int wide = dc.GetTextExtent("0000000000").cx;
    dc.SelectObject(CFont("Tahoma", 50, 15, 400));
    const int narrow = dc.GetTextExtent("0000000000").cx;
    // Characters widen in proportion to the width asked for.
    EXPECT_NEAR(static_cast<double>(wide) / narrow, 40.0 / 15.0, 0.15);
    // Ten characters of width 40 make about 400 units; the margin is wide because the digits of
    // the font found may differ from that width.
    EXPECT_NEAR(wide, 400, 120);
    // The measure does not depend on the mapping.
    dc.SetViewportExt(2970, 2100);
    // One unit is now one pixel. The first font is selected again because the narrow one is still
    // current.
    dc.SelectObject(CFont("Tahoma Bold", 65, 0, 400));
    EXPECT_EQ(dc.GetTextExtent("0000000000"), ten);
}

TEST_F(QtDeviceContext, TextAlignmentAndRotation) {
    struct Case {
        UINT align;
        // In tenths of a degree, counterclockwise: 900 is a quarter turn.
        int escapement;
    };
    const CPoint at(1485, 1050);  // the pixel (148, 105)
    for (const Case c : {Case{TA_LEFT | TA_TOP, 0}, Case{TA_RIGHT | TA_TOP, 0}, Case{TA_CENTER | TA_BASELINE, 0},
                         Case{TA_LEFT | TA_TOP, 900}}) {
        image.fill(Qt::black);
        {
            CQtImageDC dc(image);
            MapPage(dc);
            dc.SelectObject(CFont("Tahoma", 200, 0, 400, c.escapement));
            dc.SetTextColor(RGB(255, 255, 255));
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(c.align);
            dc.TextOut(at.x, at.y, "HHHH");
        }
        const QRect ink = Ink();
        SCOPED_TRACE(::testing::Message() << c.align << "/" << c.escapement << " ink " << ink.x() << ","
                                          << ink.y() << " " << ink.width() << "x" << ink.height());
        // An empty QRect has its right and bottom at -1 and would pass the upper limits below.
        ASSERT_FALSE(ink.isEmpty());
        // Tested first because the rotated case has the same alignment flags as the plain left
        // one. The limits in these branches leave about a pixel around (148, 105) for rounding and
        // smoothing.
        if (c.escapement == 900) {
            // Upwards from the point, the top of the letters facing left.
            EXPECT_GT(ink.height(), ink.width());
            EXPECT_LE(ink.bottom(), 106);
            EXPECT_GE(ink.left(), 147);
        } else if (c.align & TA_RIGHT && (c.align & TA_CENTER) != TA_CENTER) {
            // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the condition above has to rule
            // out centred text by comparing the full mask.
            EXPECT_LE(ink.right(), 149);
            EXPECT_GE(ink.top(), 104);
        } else if ((c.align & TA_CENTER) == TA_CENTER) {
            EXPECT_LT(ink.left(), 148);
            EXPECT_GT(ink.right(), 148);
            EXPECT_LE(ink.bottom(), 106);  // the letters stand on the baseline
        } else {
            EXPECT_GE(ink.left(), 147);
            EXPECT_GE(ink.top(), 104);
        }
    }
}

TEST_F(QtDeviceContext, DrawTextPlacesByFlagsAndFillsOpaqueBackground) {
    const CRect box(1000, 1000, 2000, 1200);  // pixels 100 ... 200, 100 ... 120
    for (UINT format : {UINT(DT_LEFT | DT_VCENTER | DT_SINGLELINE), UINT(DT_RIGHT | DT_VCENTER | DT_SINGLELINE),
                        UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE)}) {
        image.fill(Qt::black);
        {
            CQtImageDC dc(image);
            MapPage(dc);
            dc.SelectObject(CFont("Tahoma", 100));
            dc.SetTextColor(RGB(255, 255, 255));
            dc.SetBkMode(TRANSPARENT);
            CRect r = box;
            dc.DrawText("MMM", r, format);
        }
        const QRect ink = Ink();
        SCOPED_TRACE(format);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), 100);
        EXPECT_LE(ink.right(), 200);
        EXPECT_GE(ink.top(), 100);
        EXPECT_LE(ink.bottom(), 120);
        // The box's middle is column 150, so right-aligned text must centre beyond 170 and
        // left-aligned text before 130.
        const int middle = (ink.left() + ink.right()) / 2;
        if (format & DT_RIGHT) { EXPECT_GT(middle, 170); }
        if (format & DT_CENTER) { EXPECT_NEAR(middle, 150, 3); }
        // DT_LEFT is 0 and has no bit to test, so left means that neither of the others is set.
        if (!(format & (DT_RIGHT | DT_CENTER))) { EXPECT_LT(middle, 130); }
    }
    image.fill(Qt::black);
    {
        CQtImageDC dc(image);
        MapPage(dc);
        dc.SelectObject(CFont("Tahoma", 100));
        dc.SetBkColor(kRed);
        dc.SetBkMode(OPAQUE);
        dc.TextOut(1000, 1000, "MMM");
    }
    // The cell's top row and its descent hold no ink of the letters.
    EXPECT_EQ(At(110, 100), kRed);
    // The cell is 100 units high from 1000, which is rows 100 to 109: row 108 is still background
    // colour and row 112 is already below it.
    EXPECT_EQ(At(110, 108), kRed);
    EXPECT_EQ(At(110, 112), kBack);
}

// A widget draws through its paint event with the page mapped onto it.
class PageWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        // Qt lets a widget be painted just while it handles its paint event, so the context is
        // made and dropped here.
        CQtWidgetDC dc(*this);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(2970, 2100);
        dc.SetViewportExt(width(), height());
        dc.FillSolidRect(CRect(0, 0, 2970, 2100), RGB(0, 0, 0));
        dc.FillSolidRect(CRect(0, 0, 1485, 1050), kRed);
        // Kept in a member because the context is gone once the event has been handled.
        caps = dc.GetDeviceCaps(HORZRES);
    }

public:
    int caps = 0;
};

TEST_F(QtDeviceContext, WidgetPaintsThroughItsPaintEvent) {
    PageWidget w;
    w.resize(297, 210);
    // grab() runs the paint event without showing the widget, so caps is filled by the time it is
    // read.
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(w.caps, 297);
    EXPECT_EQ(shot.pixel(10, 10), qRgb(255, 0, 0));
    // The red quarter ends at pixel 148.5 by 105, so the checks stay a pixel clear of the edge on
    // both sides.
    EXPECT_EQ(shot.pixel(147, 104), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(149, 106), qRgb(0, 0, 0));
}

// A printer prints in print colours at its own resolution; a PDF file needs
// no printer.
TEST_F(QtDeviceContext, PrinterWritesAPdfFile) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // Format, file and orientation have to be settled before the context starts printing.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);
    {
        CQtPrinterDC dc(printer);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), printer.resolution());
        // At least as wide as the printable area; the two are equal on a page without margins.
        EXPECT_GT(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(HORZRES) - 1);
        dc.SetMapMode(MM_ISOTROPIC);
        dc.SetWindowExt(300, 300);
        // 300 units make an inch on paper at whatever resolution, so the box of 2970 x 2100 units
        // is 9.9 by 7 inches.
        dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
        dc.SelectObject(CPen(PS_INSIDEFRAME, 3, kRed));
        dc.Rectangle(0, 0, 2970, 2100);
        dc.SelectObject(CFont("Tahoma Bold", 65));
        dc.TextOut(100, 100, "Printed");
    }
    // Looked at after the block, when the context has ended and the document is complete. A
    // missing file has size 0 and fails.
    EXPECT_GT(QFile(file).size(), 500);
}

}  // namespace
