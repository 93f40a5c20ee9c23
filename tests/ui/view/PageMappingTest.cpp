// The page on a device: the mapping onto the window at each zoom, onto a
// printer and into the sub-windows of a page of pictures, and the page's
// decoration (workspace, background, corners, frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/RecordingDC.h"
#include "ui/view/PageMapping.h"
#include "utilities/ColorTable.h"

namespace {

CPageState Window(int choice, int width, int height) {
    CPageState view;
    const ZoomEntry zoom = ZoomForChoice(choice);
    view.ZoomPercent = zoom.Percent;
    view.MapMode = zoom.MapMode;
    view.ClientRect = CRect(0, 0, width, height);
    return view;
}

// Where the page's corners land on the device.
CRect DevicePage(CDeviceContext& dc) { return dc.LPtoDP(CRect(0, 0, 2970, 2100)); }

TEST(PageMappingTest, EachZoomChoiceGivesItsPageSizeInTheWindow) {
    struct Case {
        int choice, width, height;
        CSize page;
    };
    const Case cases[] = {
        {0, 800, 600, {2970, 2100}}, {1, 800, 600, {2228, 1575}}, {2, 800, 600, {1485, 1050}},
        {3, 800, 600, {743, 525}},   {4, 800, 600, {297, 210}},
        // The page's proportions in the window: limited by the height, then by the width.
        {5, 800, 400, {565, 400}},   {5, 800, 800, {800, 565}},
        // Stretched over the whole window.
        {6, 800, 400, {800, 400}},   {6, 333, 777, {333, 777}},
        // Any other choice counts as 100 %.
        {9, 800, 600, {2970, 2100}}, {-3, 800, 600, {2970, 2100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << c.choice << " in " << c.width << "x" << c.height);
        CPageState view = Window(c.choice, c.width, c.height);
        CRecordingDC dc;
        SetPageMapping(view, dc);
        EXPECT_EQ(view.PageRect, CRect(0, 0, c.page.cx, c.page.cy));
        EXPECT_EQ(PagePixelSize(view), c.page);
        const CRect device = DevicePage(dc);
        // Isotropic mapping keeps one scale for both axes: within a pixel of
        // the page rectangle.
        EXPECT_NEAR(device.right, c.page.cx, 1);
        EXPECT_NEAR(device.bottom, c.page.cy, 1);
        EXPECT_EQ(dc.GetMapMode(), ZoomForChoice(c.choice).MapMode);
    }
}

TEST(PageMappingTest, AWindowWithoutWidthOrHeightKeepsTheViewportAndScrollSizes) {
    CRecordingDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetViewportExt(123, 45);
    CPageState view = Window(6, 0, 300);
    SetPageMapping(view, dc);
    EXPECT_EQ(dc.GetViewportExt(), CSize(123, 45));
    EXPECT_EQ(ScrollTotalSize(view), CSize(0, 0));
    // A fixed zoom scrolls over the zoomed page, the fit modes over the window.
    EXPECT_EQ(ScrollTotalSize(Window(2, 10, 10)), CSize(1485, 1050));
    EXPECT_EQ(ScrollTotalSize(Window(5, 640, 480)), CSize(640, 480));
}

TEST(PageMappingTest, AnInformationContextGetsNoMappingOnScreenButAlwaysForPrinting) {
    CRecordingDC info;
    info.SetHasOutputHandle(false);
    CPageState view = Window(2, 800, 600);
    SetPageMapping(view, info);
    EXPECT_EQ(info.GetMapMode(), MM_TEXT);
    EXPECT_EQ(view.PageRect, CRect(0, 0, 1485, 1050));  // the page rectangle is still known

    // 600 dots per inch: 300 page units on 600 dots, the page half an inch in.
    CRecordingDC printer;
    printer.SetPrinting(true);
    printer.SetDeviceCaps(LOGPIXELSX, 600);
    printer.SetDeviceCaps(LOGPIXELSY, 600);
    view.ScreenMode = 0;
    view.PageRect = CRect(1, 2, 3, 4);
    SetPageMapping(view, printer);
    EXPECT_EQ(printer.LPtoDP(CPoint(0, 0)), CPoint(300, 300));
    EXPECT_EQ(printer.LPtoDP(CPoint(300, 300)), CPoint(900, 900));
    EXPECT_EQ(view.PageRect, CRect(1, 2, 3, 4));
}

TEST(PageMappingTest, MulDivRoundsToTheNearestAsTheZoomArithmeticNeeds) {
    EXPECT_EQ(MulDiv(2970, 75, 100), 2228);  // 2227.5
    EXPECT_EQ(MulDiv(2100, 25, 100), 525);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(PageMappingTest, SubWindowsLieInTheirQuartersOfThePageAndCarryTheSingleFrame) {
    CPageState view = Window(5, 1188, 840);  // the page fills the window: 1188 x 840
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        CRecordingDC dc;
        SetPageMapping(view, dc);
        const CPoint origin = SubViewOrigin(i);
        const CPoint expected = dc.LPtoDP(origin);
        SetSubViewMapping(view, dc, i);
        const CRect sub = DevicePage(dc);
        EXPECT_NEAR(sub.left, expected.x, 1);
        EXPECT_NEAR(sub.top, expected.y, 1);
        // Half the page less the frame's width, and within the page.
        EXPECT_LT(sub.Width(), 1188 / 2);
        EXPECT_GT(sub.Width(), 1188 / 2 - 60);
        EXPECT_LE(sub.right, 1188);
        EXPECT_LE(sub.bottom, 840);
        // The sub-window shows the single-view frame at its own scale, and no
        // background (the page's background lies under it already).
        EXPECT_EQ(dc.Count(CRecordingDC::Primitive::fill), 0u);
        EXPECT_EQ(dc.Count(CRecordingDC::Primitive::pie), 4u);
    }
    EXPECT_EQ(SubViewOrigin(0), CPoint(0, 0));
    EXPECT_EQ(SubViewOrigin(5), CPoint(0, 0));
}

TEST(PageMappingTest, CornersShowTheWorkspaceOnScreenAndTheBackgroundOnPaper) {
    for (const bool printing : {false, true}) {
        for (const bool multi : {false, true}) {
            SCOPED_TRACE(testing::Message() << (printing ? "paper" : "screen") << (multi ? " multi" : " single"));
            CPageState view = Window(5, 700, 420);  // the page 594 x 420 at the left, workspace right of it
            view.Workspace = RGB(1, 2, 3);
            view.ScreenMode = printing ? 0 : 1;
            CRecordingDC dc;
            dc.SetPrinting(printing);
            dc.SetDeviceCaps(LOGPIXELSX, 300);
            dc.SetDeviceCaps(LOGPIXELSY, 300);
            SetPageMapping(view, dc);
            DrawPageFrame(view, dc, multi, true);
            const auto fills = dc.OfKind(CRecordingDC::Primitive::fill);
            // The page in the background colour; on screen the window beside
            // it in the workspace colour, on paper nothing else.
            ASSERT_EQ(fills.size(), printing ? 1u : 2u);
            EXPECT_EQ(fills.back()->rect, CRect(0, 0, 2970, 2100));
            EXPECT_EQ(fills.back()->color, GetQelColor(dc, BACKGROUND));
            if (!printing) {
                EXPECT_EQ(fills.front()->color, RGB(1, 2, 3));
                EXPECT_EQ(dc.LPtoDP(fills.front()->rect), CRect(594, 0, 700, 420));
            }
            // The corners are the first rectangles, in the workspace colour.
            const auto rects = dc.OfKind(CRecordingDC::Primitive::rectangle);
            int corners = 0;
            for (const auto* r : rects)
                if (r->brush.color == RGB(1, 2, 3)) ++corners;
            EXPECT_EQ(corners, printing ? 0 : 4);
            if (!printing) { EXPECT_EQ(rects.front()->rect, multi ? CRect(0, 0, 100, 100) : CRect(0, 0, 50, 50)); }
            // Bars in the BARS colour with a three-unit inside-frame pen.
            bool bars = false;
            for (const auto& p : dc.Primitives())
                if (p.pen.style == PS_INSIDEFRAME && p.pen.width == 3 && p.brush.color == GetQelColor(dc, BARS)) bars = true;
            EXPECT_TRUE(bars);
        }
    }
}

// The workspace is filled only where the window shows no page, and there
// every device pixel of the window is covered once: beside the page, below
// it, on neither side when the page fills the window, and not at all when the
// window lies inside a zoomed page.
TEST(PageMappingTest, TheWorkspaceFillsExactlyTheWindowOutsideThePage) {
    struct Case {
        int choice, width, height;
        CSize page;
    };
    const Case cases[] = {
        {5, 700, 420, {594, 420}}, {5, 600, 700, {600, 424}}, {5, 594, 420, {594, 420}},
        {5, 1101, 400, {565, 400}}, {0, 800, 600, {2970, 2100}}, {4, 800, 600, {297, 210}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << c.choice << " in " << c.width << "x" << c.height);
        CPageState view = Window(c.choice, c.width, c.height);
        view.Workspace = RGB(1, 2, 3);
        CRecordingDC dc;
        SetPageMapping(view, dc);
        // Where the page lands, to the pixel (a window one row taller than
        // the page keeps a workspace row below it).
        const CRect page = DevicePage(dc);
        EXPECT_NEAR(page.right, c.page.cx, 1);
        EXPECT_NEAR(page.bottom, c.page.cy, 1);
        // Without a hole, and with the frame of a picture left to its own
        // fill: the background then covers every page pixel but the frame's
        // device pixels, and those not at all.
        const CRect frame(1200, 130, 2920, 1850);
        for (const CRect* hole : {static_cast<const CRect*>(nullptr), &frame}) {
            SCOPED_TRACE(hole ? "with the frame left out" : "whole page");
            CRecordingDC fills;
            SetPageMapping(view, fills);
            FillPageBackground(view, fills, false, hole);
            const CRect holePixels = hole ? fills.LPtoDP(*hole).Normalized() : CRect();
            std::vector<int> covered(static_cast<std::size_t>(c.width) * c.height, 0);
            for (const auto* f : fills.OfKind(CRecordingDC::Primitive::fill)) {
                const CRect d = fills.LPtoDP(f->rect).Normalized();
                for (int y = std::max(0, d.top); y < std::min(c.height, d.bottom); ++y)
                    for (int x = std::max(0, d.left); x < std::min(c.width, d.right); ++x)
                        covered[static_cast<std::size_t>(y) * c.width + x] += f->color == RGB(1, 2, 3) ? 1 : 100;
            }
            int wrong = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const bool onPage = x < page.right && y < page.bottom;
                    const bool inHole = x >= holePixels.left && x < holePixels.right && y >= holePixels.top &&
                                        y < holePixels.bottom;
                    wrong += covered[static_cast<std::size_t>(y) * c.width + x] != (inHole ? 0 : onPage ? 100 : 1);
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(PageMappingTest, OnlyTheWindowOutsideThePageImageIsFilled) {
    CPageState view = Window(5, 800, 400);  // page 565 x 400
    CRecordingDC dc;
    SetPageMapping(view, dc);
    CRecordingDC window;
    FillOutsidePage(view, window);
    const auto fills = window.OfKind(CRecordingDC::Primitive::fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->rect, CRect(565, 0, 800, 400));
}

}  // namespace
