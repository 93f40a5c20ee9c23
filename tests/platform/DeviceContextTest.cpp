/*
 * Sets up a CRecordingDC, draws on it and reads back what it noted, so mapping, clipping,
 * selection and text can be checked without a screen. A successful drawing call appends a
 * Primitive holding its arguments, with state such as pen, mapping and clip as they were at that
 * moment. Mappings and selections must therefore be made before the call they are to affect. The
 * tests read the record through Primitives(), Count(), OfKind(), FindText() or Dump(). Setters
 * that replace a value mostly return the old one, which is how the defaults are checked here.
 */
#include "platform/RecordingDC.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using P = CRecordingDC::Primitive;

namespace {

// A COLORREF is laid out as 0x00BBGGRR, so red is the lowest byte. Components are cut to eight
// bits: 300 becomes 44 and -1 becomes 255.
TEST(DeviceContext, ColoursAreBlueGreenRed) {
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(GetRValue(0x00563412u), 0x12);
    EXPECT_EQ(GetGValue(0x00563412u), 0x34);
    EXPECT_EQ(GetBValue(0x00563412u), 0x56);
    EXPECT_EQ(RGB(300, -1, 0), RGB(300 & 0xFF, 0xFF, 0));  // components are bytes
}

// Right and bottom edges lie outside the rectangle, so x = 2 misses a rectangle ending at 2.
// Intersecting rectangles that do not meet gives the default rectangle, not one with crossed
// edges.
TEST(DeviceContext, RectangleHelpers) {
    EXPECT_EQ(CRect(10, 20, 0, 5).Normalized(), CRect(0, 5, 10, 20));
    EXPECT_EQ(CRect(0, 0, 10, 10).Intersect(CRect(5, -5, 20, 5)), CRect(5, 0, 10, 5));
    EXPECT_EQ(CRect(0, 0, 10, 10).Intersect(CRect(20, 20, 30, 30)), CRect());
    EXPECT_TRUE(CRect(0, 0, 0, 5).IsRectEmpty());
    EXPECT_TRUE(CRect(0, 0, 2, 2).PtInRect(CPoint(1, 1)));
    EXPECT_FALSE(CRect(0, 0, 2, 2).PtInRect(CPoint(2, 1)));
}

// Extents are ignored in this mode but both origins count: device = logical - window origin +
// viewport origin, so 2 - 2 + 5 = 5 and 2 - 2 + 7 = 7.
TEST(DeviceContext, TextModeMapsOneToOneAndIgnoresExtents) {
    CRecordingDC dc;
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(10, 10);
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
    EXPECT_EQ(dc.LPtoDP(CPoint(17, -3)), CPoint(17, -3));
    dc.SetViewportOrg(5, 7);
    EXPECT_EQ(dc.LPtoDP(CPoint(0, 0)), CPoint(5, 7));
    dc.SetWindowOrg(2, 2);
    EXPECT_EQ(dc.LPtoDP(CPoint(2, 2)), CPoint(5, 7));
    EXPECT_EQ(dc.DPtoLP(CPoint(5, 7)), CPoint(2, 2));
}

// Device = (logical - window origin) * viewport extent / window extent + viewport origin. In the
// last row x is (110 - 10) * 50 / 100 + 5 = 55 and y is (0 - 10) * 50 / -100 + 500 = 505.
TEST(DeviceContext, ScaledMappingsConvertBothWays) {
    struct Case {
        int mode;
        CSize window, viewport;
        CPoint windowOrg, viewportOrg;
        CPoint logical, device;
        CSize viewportAfter;
    };
    const Case cases[] = {
        // The page fitted to a window of 800 x 400 pixels, proportions free.
        {MM_ANISOTROPIC, {2970, 2100}, {800, 400}, {0, 0}, {0, 0}, {2970, 2100}, {800, 400}, {800, 400}},
        {MM_ANISOTROPIC, {2970, 2100}, {800, 400}, {0, 0}, {0, 0}, {1485, 1050}, {400, 200}, {800, 400}},
        // Isotropic: the larger scale shrinks, 400 x 2970 / 2100 = 565.7.
        {MM_ISOTROPIC, {2970, 2100}, {800, 400}, {0, 0}, {0, 0}, {2970, 2100}, {566, 400}, {566, 400}},
        {MM_ISOTROPIC, {2970, 2100}, {800, 800}, {0, 0}, {0, 0}, {2970, 2100}, {800, 566}, {800, 566}},
        // Printing at 600 dots per inch: 300 page units per inch, half an inch in.
        {MM_ISOTROPIC, {300, 300}, {600, 600}, {0, 0}, {300, 300}, {0, 0}, {300, 300}, {600, 600}},
        {MM_ISOTROPIC, {300, 300}, {600, 600}, {0, 0}, {300, 300}, {2970, 2100}, {6240, 4500}, {600, 600}},
        // A flipped y axis and moved origins.
        {MM_ANISOTROPIC, {100, -100}, {50, 50}, {10, 10}, {5, 500}, {110, 0}, {55, 505}, {50, 50}},
    };
    for (const auto& c : cases) {
        CRecordingDC dc;
        EXPECT_EQ(dc.SetMapMode(c.mode), MM_TEXT);
        dc.SetWindowOrg(c.windowOrg.x, c.windowOrg.y);
        // In isotropic mode the window extent goes before the viewport extent, because the
        // viewport is fitted to the window's proportions.
        dc.SetWindowExt(c.window.cx, c.window.cy);
        dc.SetViewportOrg(c.viewportOrg.x, c.viewportOrg.y);
        dc.SetViewportExt(c.viewport.cx, c.viewport.cy);
        // In isotropic mode the extent read back may be smaller than the one set. For 800 x 800
        // the y scale is the larger, so the height becomes 800 * 2100 / 2970, rounded to 566.
        EXPECT_EQ(dc.GetViewportExt(), c.viewportAfter) << c.mode;
        EXPECT_EQ(dc.LPtoDP(c.logical), c.device) << c.mode << " " << c.logical.x << "," << c.logical.y;
        // The way back is exact because the chosen points fall on whole pixels; in general a pixel
        // covers several page units and the round trip loses detail.
        EXPECT_EQ(dc.DPtoLP(c.device), c.logical) << c.mode;
    }
}

// The y extents have opposite signs, so a height of 160 would scale to -16; sizes drop the sign
// and ignore the origin at 1000.
TEST(DeviceContext, SizesConvertWithoutSignOrOrigin) {
    CRecordingDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2970, -2100);
    dc.SetViewportExt(297, 210);
    dc.SetViewportOrg(1000, 1000);
    EXPECT_EQ(dc.LPtoDP(CSize(110, 160)), CSize(11, 16));
    EXPECT_EQ(dc.DPtoLP(CSize(11, 16)), CSize(110, 160));
    // Rectangles are converted corner by corner and keep the flip: the bottom is 1000 - 210 = 790,
    // above the top at 1000. Code that needs ordered edges has to normalise the result.
    EXPECT_EQ(dc.LPtoDP(CRect(0, 0, 2970, 2100)), CRect(1000, 1000, 1297, 790));
}

TEST(DeviceContext, FixedModesUseTheResolutionAndPointYUp) {
    CRecordingDC dc;
    dc.SetDeviceCaps(LOGPIXELSX, 254);
    dc.SetDeviceCaps(LOGPIXELSY, 254);
    dc.SetMapMode(MM_LOMETRIC);  // 0.1 mm units: one per pixel at 254 dpi
    EXPECT_EQ(dc.LPtoDP(CPoint(100, 100)), CPoint(100, -100));
    dc.SetWindowExt(1, 1);  // ignored in fixed modes
    EXPECT_EQ(dc.GetWindowExt(), CSize(254, 254));
    // Returning to text mode must drop the metric scale and the upward y axis.
    dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(dc.LPtoDP(CPoint(100, 100)), CPoint(100, 100));
    // An unknown mode is refused with 0 and the current one stays in force.
    EXPECT_EQ(dc.SetMapMode(99), 0);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

// SelectObject hands back the object it replaces, so a caller can restore it later. The first
// calls on a new context therefore reveal the defaults: a solid black pen of width 0, a white
// brush and a Tahoma font.
TEST(DeviceContext, SelectingReturnsWhatWasSelected) {
    CRecordingDC dc;
    const CPen framePen(PS_INSIDEFRAME, 3, RGB(0, 0, 255));
    const CPen old = dc.SelectObject(framePen);
    EXPECT_EQ(old, CPen(PS_SOLID, 0, 0));
    EXPECT_EQ(dc.SelectObject(old), framePen);
    EXPECT_EQ(dc.SelectObject(CBrush::Null()), CBrush(RGB(255, 255, 255)));
    EXPECT_TRUE(dc.GetCurrentBrush().IsNull());
    const CFont title("Impact", 150, 32, 300);
    EXPECT_EQ(dc.SelectObject(title).faceName, "Tahoma");
    EXPECT_EQ(dc.GetCurrentFont(), title);
    EXPECT_EQ(dc.SetROP2(R2_XORPEN), R2_COPYPEN);
    EXPECT_EQ(dc.SetROP2(0), 0);  // not a raster operation: refused
    EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    // An invalid mode returns 0, which is neither TRANSPARENT nor OPAQUE.
    EXPECT_EQ(dc.SetBkMode(7), 0);
    EXPECT_EQ(dc.SetTextColor(RGB(1, 2, 3)), 0u);
    EXPECT_EQ(dc.SetBkColor(RGB(4, 5, 6)), RGB(255, 255, 255));
    EXPECT_EQ(dc.SetTextAlign(TA_RIGHT | TA_BOTTOM), TA_LEFT | TA_TOP);
}

TEST(DeviceContext, SavedStatesRestoreEverything) {
    CRecordingDC dc;
    dc.SetROP2(R2_XORPEN);
    dc.SelectObject(CPen(PS_DOT, 3, RGB(9, 9, 9)));
    // SaveDC returns the depth of the stack after the push, and that number can later be given to
    // RestoreDC.
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SetROP2(R2_COPYPEN);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10, 10);
    dc.IntersectClipRect(0, 0, 5, 5);
    dc.MoveTo(3, 4);
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetTextColor(RGB(1, 1, 1));
    EXPECT_EQ(dc.SaveDC(), 3);

    // Negative arguments count back from the newest level, positive ones name a level directly.
    EXPECT_TRUE(dc.RestoreDC(-1));  // back to level 3's state, which is dropped
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_TRUE(dc.RestoreDC(1));   // drops level 2 too
    // Level 1 was saved before the mapping, clip and position changed, so all of these must fall
    // back together with the raster operation.
    EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_FALSE(dc.HasClip());
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(0, 0));
    EXPECT_EQ(dc.GetCurrentPen(), CPen(PS_DOT, 3, RGB(9, 9, 9)));
    EXPECT_FALSE(dc.RestoreDC(1));  // nothing saved any more
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(0));
}

// The clip is converted to pixels when it is set, here at a tenth: 1220 becomes 122. A further
// clip can shrink the region but not enlarge it, so the second call leaves 122..150 by 25..100.
TEST(DeviceContext, ClipsIntersectAndStayWhereTheyWereSet) {
    CRecordingDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2970, 2100);
    dc.SetViewportExt(297, 210);
    EXPECT_EQ(dc.IntersectClipRect(1220, 250, 2900, 1830), SIMPLEREGION);
    EXPECT_EQ(dc.GetDeviceClip(), CRect(122, 25, 290, 183));
    EXPECT_EQ(dc.IntersectClipRect(CRect(0, 0, 1500, 1000)), SIMPLEREGION);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(1220, 250, 1500, 1000));
    // A new mapping does not move the clip: it is kept in device units.
    dc.SetViewportExt(594, 420);
    EXPECT_EQ(dc.GetDeviceClip(), CRect(122, 25, 150, 100));
    // At the new scale of 0.2 the same pixels read differently in page units: 122 / 0.2 = 610 and
    // 150 / 0.2 = 750.
    dc.GetClipBox(box);
    EXPECT_EQ(box, CRect(610, 125, 750, 500));
    // This area maps to pixels 0..2, outside the clip that starts at 122, so nothing is left to
    // draw in.
    EXPECT_EQ(dc.IntersectClipRect(0, 0, 10, 10), NULLREGION);
    EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
    EXPECT_FALSE(dc.HasClip());
    dc.GetClipBox(box);  // the whole device
    // The default device is 2970 x 2100 pixels, and 2970 / 0.2 = 14850.
    EXPECT_EQ(box, CRect(0, 0, 14850, 10500));
}

TEST(DeviceContext, PrimitivesAreRecordedWithTheirState) {
    CRecordingDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2970, 2100);
    dc.SetViewportExt(297, 210);
    dc.SetROP2(R2_XORPEN);
    // An XOR pen is combined with the pixel beneath it. Mixing the background colour in beforehand
    // makes the line appear in the wanted colour: on black, 0 ^ (0 ^ red) is red. Drawing the same
    // line again removes it.
    dc.SelectObject(CPen(PS_INSIDEFRAME, 3, RGB(0, 0, 0) ^ RGB(255, 0, 0)));
    dc.SelectObject(CBrush(RGB(0, 0, 0)));
    dc.IntersectClipRect(1210, 240, 2910, 1840);
    dc.MoveTo(1500, 1830);
    dc.LineTo(1500, 250);
    dc.Ellipse(1600, 400, 1400, 200);

    ASSERT_EQ(dc.Primitives().size(), 2u);
    const P& line = dc.Primitives()[0];
    EXPECT_EQ(line.kind, P::line);
    EXPECT_THAT(line.points, ElementsAre(CPoint(1500, 1830), CPoint(1500, 250)));
    EXPECT_THAT(line.devicePoints, ElementsAre(CPoint(150, 183), CPoint(150, 25)));
    EXPECT_EQ(line.rop2, R2_XORPEN);
    EXPECT_EQ(line.pen, CPen(PS_INSIDEFRAME, 3, RGB(255, 0, 0)));
    // The clip is kept in both units: page units as the drawing code sees them, and pixels as the
    // device applies them.
    EXPECT_EQ(line.clip, CRect(1210, 240, 2910, 1840));
    EXPECT_EQ(line.deviceClip, CRect(121, 24, 291, 184));
    // LineTo leaves the current position at its end point, ready for the next segment; the ellipse
    // after it does not move it.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(1500, 250));

    const P& ellipse = dc.Primitives()[1];
    EXPECT_EQ(ellipse.rect, CRect(1400, 200, 1600, 400));  // normalised
    EXPECT_EQ(ellipse.brush, CBrush(RGB(0, 0, 0)));
    // Colours print as COLORREF hex digits, so red appears as 0000ff and not as ff0000.
    EXPECT_EQ(CRecordingDC::Describe(line),
              "line (1500,1830)-(1500,250) pen=6/3/0000ff rop=7 clip=(1210,240)-(2910,1840)");
}

TEST(DeviceContext, ShapesAndQueries) {
    CRecordingDC dc;
    const std::vector<CPoint> steps = {{0, 0}, {10, 0}, {10, 5}};
    EXPECT_TRUE(dc.Polyline(steps));
    EXPECT_TRUE(dc.Polygon(steps));
    // One point makes no line and a null array no polygon; both calls return false and leave no
    // primitive, as the counts below show.
    EXPECT_FALSE(dc.Polyline(steps.data(), 1));
    EXPECT_FALSE(dc.Polygon(nullptr, 3));
    dc.Rectangle(CRect(1200, 230, 2920, 1850));
    dc.Pie(CRect(450, 1100, 850, 1500), CPoint(650, 1500), CPoint(650, 1100));
    EXPECT_EQ(dc.SetPixel(3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
    dc.FillRect(CRect(60, 1650, 625, 2100), CBrush(RGB(7, 7, 7)));
    dc.FillRect(CRect(0, 0, 10, 10), CBrush::Null());  // nothing to fill with
    dc.FillSolidRect(CRect(5, 5, 5, 9), RGB(1, 1, 1)); // empty: nothing

    EXPECT_EQ(dc.Count(P::polyline), 1u);
    EXPECT_EQ(dc.Count(P::polygon), 1u);
    EXPECT_EQ(dc.Count(P::fill), 1u);
    EXPECT_EQ(dc.OfKind(P::fill)[0]->color, RGB(7, 7, 7));
    EXPECT_EQ(dc.OfKind(P::pie)[0]->points[1], CPoint(650, 1100));
    EXPECT_EQ(dc.OfKind(P::pixel)[0]->points[0], CPoint(3, 4));
    // Polyline: 2 segments; polygon: 2 and the closing one.
    EXPECT_EQ(dc.Segments().size(), 5u);
    EXPECT_EQ(dc.Segments().back(), std::make_pair(CPoint(10, 5), CPoint(0, 0)));
    dc.Clear();
    EXPECT_TRUE(dc.Primitives().empty());
}

// With no width given, a character is half the height, rounded up: 65 gives 33, so ten characters
// take 330. A negative height counts by its size, a height of 0 falls back to 16, and empty text
// still has the full height.
TEST(DeviceContext, FontMetricsAreFixed) {
    struct Case {
        CFont font;
        const char* text;
        CSize extent;
    };
    const Case cases[] = {
        {CFont("Tahoma Bold", 65), "0000000000", {330, 65}},
        {CFont("Tahoma Bold", 50, 20), " Mode Lin", {180, 50}},
        {CFont("Impact", -150, 32, 300), "ab", {64, 150}},
        {CFont("Tahoma", 0), "x", {8, 16}},
        {CFont("Tahoma", 55), "", {0, 55}},
    };
    for (const auto& c : cases) {
        CRecordingDC dc;
        dc.SelectObject(c.font);
        EXPECT_EQ(dc.GetTextExtent(c.text), c.extent) << c.font.faceName << " " << c.text;
    }
    CRecordingDC dc;
    dc.SelectObject(CFont("Tahoma", 50));
    const TextMetrics m = dc.GetTextMetrics();
    EXPECT_EQ(m.height, 50);
    EXPECT_EQ(m.ascent + m.descent, 50);
    EXPECT_EQ(m.averageCharWidth, 25);
}

TEST(DeviceContext, TextOutRecordsTheTextState) {
    CRecordingDC dc;
    dc.SelectObject(CFont("Tahoma", 55, 0, FW_NORMAL, 900));
    dc.SetTextColor(RGB(0, 255, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(852, 1500, "Counts");
    const P* text = dc.FindText("Counts");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->kind, P::textOut);
    EXPECT_EQ(text->points[0], CPoint(852, 1500));
    EXPECT_EQ(text->font.escapement, 900);
    EXPECT_EQ(text->textColor, RGB(0, 255, 0));
    EXPECT_EQ(text->bkMode, TRANSPARENT);
    // FindText compares the whole string, so the start of a recorded text does not match.
    EXPECT_EQ(dc.FindText("Count"), nullptr);
}

TEST(DeviceContext, TextOutCanMoveTheCurrentPosition) {
    CRecordingDC dc;
    dc.SelectObject(CFont("Tahoma", 20));  // 10 units per character
    // With TA_UPDATECP the point passed to TextOut is ignored: text starts at the current position
    // and moves it by its width, 100 + 30 + 20 = 150.
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(100, 50);
    dc.TextOut(0, 0, "abc");
    dc.TextOut(0, 0, "de");
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(150, 50));
    EXPECT_EQ(dc.Primitives()[1].points[0], CPoint(130, 50));
    // Right-aligned text ends at the current position, which then moves left by the width: 150 -
    // 20 = 130.
    dc.SetTextAlign(TA_UPDATECP | TA_RIGHT);
    dc.TextOut(0, 0, "xy");
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(130, 50));
    // Setting TA_LEFT replaces all the flags, so TA_UPDATECP is switched off as well.
    dc.SetTextAlign(TA_LEFT);
    dc.TextOut(7, 8, "z");  // at the given point, position unchanged
    EXPECT_EQ(dc.Primitives().back().points[0], CPoint(7, 8));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(130, 50));
    EXPECT_THAT(dc.Texts(), ElementsAre("abc", "de", "xy", "z"));
}

TEST(DeviceContext, DrawTextMeasuresOrDraws) {
    CRecordingDC dc;
    dc.SelectObject(CFont("Tahoma Bold", 50, 20));
    CRect r(950, 2000, 2910, 2050);
    EXPECT_EQ(dc.DrawText(" Spectrum 3 ", r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE), 50);
    EXPECT_EQ(r, CRect(950, 2000, 2910, 2050));  // unchanged when drawing
    ASSERT_EQ(dc.Count(P::drawText), 1u);
    EXPECT_EQ(dc.Primitives()[0].format, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(dc.Primitives()[0].rect, r);

    CRect calc(10, 20, 11, 21);
    // "\r\n" counts as one line break. Three lines of 50 give the returned height of 150, and the
    // longest line, 11 characters of 20, sets the right edge at 10 + 220 = 230; left and top stay
    // put.
    EXPECT_EQ(dc.DrawText("abc\r\nlonger line\nx", calc, DT_CALCRECT | DT_LEFT), 150);
    EXPECT_EQ(calc, CRect(10, 20, 230, 170));
    EXPECT_EQ(dc.Count(P::drawText), 1u);  // measuring draws nothing
    CRect single(0, 0, 0, 0);
    // With DT_SINGLELINE the line feed does not break the line and is measured as a character: 3 *
    // 20 = 60.
    EXPECT_EQ(dc.DrawText("a\nb", single, DT_CALCRECT | DT_SINGLELINE), 50);
    EXPECT_EQ(single, CRect(0, 0, 60, 50));
}

TEST(DeviceContext, PixelBlocksAreChecked) {
    CRecordingDC dc;
    const std::vector<COLORREF> block = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(dc.StretchPixels(CRect(0, 0, 300, 200), 3, 2, block));
    // The block must hold width * height values: 4 * 2 = 8 does not match the 6 given.
    EXPECT_FALSE(dc.StretchPixels(CRect(0, 0, 300, 200), 4, 2, block));
    // An empty block is refused even though 0 * 0 agrees with its size.
    EXPECT_FALSE(dc.StretchPixels(CRect(0, 0, 300, 200), 0, 0, {}));
    ASSERT_EQ(dc.Count(P::pixels), 1u);
    EXPECT_EQ(dc.Primitives()[0].block, block);
    EXPECT_EQ(dc.Primitives()[0].blockWidth, 3);
}

// A device without a block of 0xAARRGGBB words of its own gets it as
// COLORREF values, CLR_NONE where the word is 0.
TEST(DeviceContext, ArgbPixelBlocksReachOtherDevicesAsColours) {
    CRecordingDC dc;
    // Red sits in the third byte here but in the lowest of a COLORREF, so the bytes have to be
    // swapped: 0xFF102030 becomes 0x00302010. Opaque black has its alpha bits set and so stays
    // distinct from the word 0.
    const std::vector<std::uint32_t> block = {0xFF102030u, 0u, 0xFFFFFFFFu, 0xFF000000u};
    EXPECT_TRUE(dc.SetDeviceArgbPixels(CPoint(5, 6), 2, 2, block));
    EXPECT_FALSE(dc.SetDeviceArgbPixels(CPoint(5, 6), 3, 2, block));
    EXPECT_FALSE(dc.SetDeviceArgbPixels(CPoint(5, 6), 0, 2, block));
    ASSERT_EQ(dc.Count(P::devicePixels), 1u);
    const auto& p = dc.Primitives()[0];
    EXPECT_EQ(p.block, (std::vector<COLORREF>{RGB(0x10, 0x20, 0x30), CLR_NONE, RGB(255, 255, 255), RGB(0, 0, 0)}));
    // The position is in pixels and the block is not stretched: two by two from (5, 6) ends at (7,
    // 8).
    EXPECT_EQ(p.deviceRect, CRect(5, 6, 7, 8));
}

TEST(DeviceContext, TheDeviceDescribesItself) {
    CRecordingDC dc;
    EXPECT_FALSE(dc.IsPrinting());
    EXPECT_TRUE(dc.HasOutputHandle());
    dc.SetPrinting(true);
    dc.SetDeviceCaps(LOGPIXELSX, 600);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    // Each capability is set on its own, so the vertical resolution keeps its default of 96.
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    dc.SetHasOutputHandle(false);
    EXPECT_FALSE(dc.HasOutputHandle());
}

TEST(DeviceContext, DumpListsEveryPrimitive) {
    CRecordingDC dc;
    dc.SelectObject(CFont("Tahoma", 75));
    dc.TextOut(60, 1650, " BFlag");
    dc.FillSolidRect(CRect(60, 1650, 625, 2100), RGB(255, 255, 255));
    dc.SelectObject(CBrush::Null());
    dc.Rectangle(0, 0, 5, 5);
    // Lines follow drawing order. With no clip set the clip part is left out, and the null brush
    // prints as a word because it has no colour.
    EXPECT_EQ(dc.Dump(),
              "textout (60,1650) \" BFlag\" font=Tahoma/75/0 text=000000 opaque=ffffff\n"
              "fill (60,1650)-(625,2100) brush=ffffff\n"
              "rectangle (0,0)-(5,5) pen=0/0/000000 brush=null rop=13\n");
}

}  // namespace
