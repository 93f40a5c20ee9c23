/*
 * Maps the page of 2970 by 2100 units onto a window or paper and paints its background and frame.
 * A zoom choice gives a percentage, or -1 for fitting the window; PagePixelSize turns that into
 * pixels, and SetPageMapping sets the context and PageRect from it. SetSubViewMapping builds on
 * that mapping to place one of four pictures, so the page mapping has to be set again before each
 * call. The frame is painted from shape tables in page units, first the bars and then the
 * cut-outs.
 */
#include "ui/view/PageMapping.h"

#include "utilities/ColorTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int32_t kPageCx = 2970;
constexpr std::int32_t kPageCy = 2100;

// The index is the zoom choice, shared with the two text tables below, so the three must keep one
// order. With -1 the isotropic mode keeps the page's ratio and the anisotropic one fills the
// window.
constexpr ZoomEntry kZoom[kZoomChoiceCount] = {
    {100, MM_ISOTROPIC}, {75, MM_ISOTROPIC}, {50, MM_ISOTROPIC}, {25, MM_ISOTROPIC},
    {10, MM_ISOTROPIC},  {-1, MM_ISOTROPIC}, {-1, MM_ANISOTROPIC},
};
constexpr const char* kZoomBox[kZoomChoiceCount] = {"100%", "75%", "50%", "25%", "10%", "page ratio", "full page"};
constexpr const char* kZoomDialog[kZoomChoiceCount] = {"&100%",  "&75 %", "&50 %", "25 %", "1&0 %", "&width alligned",
                                                       "&page alligned"};

// An index outside the tables, such as -1 or 7, falls back to choice 0, which is 100%.
int ValidChoice(int choice) { return choice >= 0 && choice < kZoomChoiceCount ? choice : 0; }

double PageRatio() { return static_cast<double>(kPageCx) / kPageCy; }

// The window's proportions beside the page's; a window without height
// counts as wider than any page.
bool WiderThanPage(const CRect& rc) {
    // The page's ratio is about 1.414: a window of 1600 by 900 (1.78) is wider, one of 1000 by 900
    // (1.11) is not.
    return rc.bottom == 0 ? true : static_cast<double>(rc.right) / rc.bottom > PageRatio();
}

enum class Shape { E, R, P };
struct PageShape {
    Shape kind;
    CRect box;
    CPoint start{}, end{};
};

void PaintShapes(CDeviceContext& dc, const PageShape* shapes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const PageShape& s = shapes[i];
        // Some table boxes have their edges swapped, such as top 2010 and bottom 1925, so they are
        // put in order before drawing.
        const CRect r = s.box.Normalized();
        switch (s.kind) {
            case Shape::E: dc.Ellipse(r); break;
            case Shape::R: dc.Rectangle(r); break;
            case Shape::P: dc.Pie(r, s.start, s.end); break;
        }
    }
}

const PageShape kSingleBars[] = {
    {Shape::E, {0, 1400, 100, 1500}},
    {Shape::R, {60, 1400, 655, 1500}},
    {Shape::P, {450, 1100, 850, 1500}, {650, 1500}, {650, 1100}},
    {Shape::R, {650, 200, 850, 1300}},
    {Shape::P, {650, 0, 1050, 400}, {850, 0}, {850, 400}},
    {Shape::R, {850, 0, 2910, 100}},
    {Shape::E, {2870, 0, 2970, 100}},
    {Shape::R, {450, 1200, 655, 1405}},
    {Shape::R, {850, 90, 925, 175}},
    {Shape::E, {0, 1510, 100, 1610}},
    {Shape::R, {60, 1510, 655, 1620}},
    {Shape::P, {450, 1510, 850, 1910}, {650, 1910}, {650, 1510}},
    {Shape::P, {650, 1700, 1050, 2100}, {850, 1800}, {850, 2100}},
    {Shape::R, {850, 2000, 2910, 2100}},
    {Shape::E, {2870, 2000, 2970, 2100}},
    {Shape::R, {850, 2010, 925, 1925}},
    {Shape::R, {450, 1605, 655, 1810}},
};
// These go over the bars in the background colour and carve the inner curves out of the pies and
// blocks, so a bar and its cut-out have to be moved together.
const PageShape kSingleCutOuts[] = {
    {Shape::E, {0, 0, 100, 100}},        {Shape::E, {0, 2000, 100, 2100}},   {Shape::R, {2910, 0, 2920, 2100}},
    {Shape::R, {50, 0, 60, 2100}},       {Shape::R, {450, 100, 650, 1300}},  {Shape::R, {0, 1200, 550, 1400}},
    {Shape::E, {450, 1200, 650, 1400}},  {Shape::R, {850, 170, 1000, 1930}}, {Shape::R, {915, 100, 2970, 250}},
    {Shape::R, {915, 2000, 2970, 1850}}, {Shape::E, {850, 100, 1000, 250}},  {Shape::E, {850, 2000, 1000, 1850}},
    {Shape::R, {450, 1710, 650, 2000}},  {Shape::R, {0, 1610, 550, 1760}},   {Shape::E, {450, 1610, 650, 1810}},
};
const PageShape kMultiBars[] = {
    {Shape::E, {2920, 0, 2970, 50}},
    {Shape::R, {100, 0, 2945, 50}},
    {Shape::P, {0, 0, 200, 200}, {100, 0}, {100, 200}},
    {Shape::R, {100, 50, 150, 100}},
    {Shape::R, {0, 100, 100, 2000}},
    {Shape::R, {100, 2050, 150, 2000}},
    {Shape::P, {0, 1900, 200, 2100}, {100, 1900}, {100, 2100}},
    {Shape::R, {100, 2050, 2945, 2100}},
    {Shape::E, {2920, 2050, 2970, 2100}},
    {Shape::E, {110, 1060, 130, 1040}},
    {Shape::R, {120, 1040, 2960, 1060}},
    {Shape::E, {2950, 1040, 2970, 1060}},
    {Shape::E, {1525, 60, 1545, 80}},
    {Shape::R, {1525, 65, 1545, 2035}},
    {Shape::E, {1525, 2040, 1545, 2020}},
    {Shape::R, {1515, 1030, 1555, 1070}},
};
const PageShape kMultiCutOuts[] = {
    {Shape::R, {1425, 70, 1545, 75}},     {Shape::R, {1425, 2030, 1545, 2025}}, {Shape::R, {125, 990, 128, 1110}},
    {Shape::R, {2952, 990, 2955, 1110}},  {Shape::R, {2945, 0, 2940, 60}},      {Shape::R, {2945, 2040, 2940, 2100}},
    {Shape::E, {100, 50, 200, 150}},      {Shape::E, {100, 2050, 200, 1900}},   {Shape::E, {1505, 1020, 1525, 1040}},
    {Shape::E, {1505, 1060, 1525, 1080}}, {Shape::E, {1545, 1020, 1565, 1040}}, {Shape::E, {1545, 1060, 1565, 1080}},
    {Shape::R, {100, 100, 110, 2000}},
};

template <std::size_t N>
void Paint(CDeviceContext& dc, const PageShape (&shapes)[N]) {
    PaintShapes(dc, shapes, N);
}

}  // namespace

ZoomEntry ZoomForChoice(int choice) { return kZoom[ValidChoice(choice)]; }
const char* ZoomBoxText(int choice) { return kZoomBox[ValidChoice(choice)]; }
const char* ZoomDialogText(int choice) { return kZoomDialog[ValidChoice(choice)]; }

// Rounds halves away from zero, using a 64-bit product: 2970 * 75 / 100 = 2227.5 gives 2228, and
// -5 * 1 / 2 gives -3. A zero divisor gives -1. The quotient is not range-checked, so it has to
// fit 32 bits.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long q = std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2;
    const long long r = q / std::llabs(static_cast<long long>(c));
    return static_cast<std::int32_t>(((p < 0) != (c < 0)) ? -r : r);
}

// At 50 % the size is 1485 by 1050 whatever the window. When fitting at the page's ratio, the
// tighter side decides: a window of 1600 by 900 gives 1272 by 900, and 1000 by 900 gives 1000 by
// 707, with fractions cut off. Percentages below -1 give an empty size.
CSize PagePixelSize(const CPageState& view) {
    const CRect& rc = view.ClientRect;
    if (view.ZoomPercent >= 0)
        return {MulDiv(kPageCx, view.ZoomPercent, 100), MulDiv(kPageCy, view.ZoomPercent, 100)};
    if (view.ZoomPercent != -1) return {0, 0};
    if (view.MapMode == MM_ANISOTROPIC) return {rc.right, rc.bottom};
    if (WiderThanPage(rc)) return {static_cast<std::int32_t>(rc.bottom * PageRatio()), rc.bottom};
    return {rc.right, static_cast<std::int32_t>(rc.right / PageRatio())};
}

void SetPageMapping(CPageState& view, CDeviceContext& dc) {
    if (view.ScreenMode == 0) {
        // On paper 300 units make one inch and the page starts half an inch in: at 600 dpi the
        // origin is (300, 300) and the page's 2970 units take 5940 pixels. PageRect is left as it
        // was.
        const int px = dc.GetDeviceCaps(LOGPIXELSX), py = dc.GetDeviceCaps(LOGPIXELSY);
        dc.SetMapMode(view.MapMode);
        dc.SetWindowOrg(0, 0);
        dc.SetWindowExt(300, 300);
        dc.SetViewportOrg(px / 2, py / 2);
        dc.SetViewportExt(px, py);
        return;
    }
    const CRect& rc = view.ClientRect;
    const CSize size = PagePixelSize(view);
    // PageRect is set before the handle check, so a context without output still yields the page's
    // rectangle.
    if (view.ZoomPercent >= 0)
        view.PageRect = CRect(0, 0, size.cx, size.cy);
    else if (view.ZoomPercent == -1)
        view.PageRect = CRect(rc.left, rc.top, size.cx, size.cy);
    if (!dc.HasOutputHandle()) return;
    dc.SetMapMode(view.MapMode);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(kPageCx, kPageCy);
    dc.SetViewportOrg(0, 0);
    if (size.cx * size.cy != 0) dc.SetViewportExt(size.cx, size.cy);
}

CPoint SubViewOrigin(int i) {
    switch (i) {
        case 1: return {125, 60};
        case 2: return {1570, 60};
        case 3: return {125, 1070};
        case 4: return {1570, 1070};
        default: return {0, 0};
    }
}

void SetSubViewMapping(CPageState& view, CDeviceContext& dc, int i) {
    const CPoint origin = SubViewOrigin(i);
    // These conversions use the mapping the context has on entry, so they must come before
    // SetMapMode below; after the new extents are set, the same points would be converted at the
    // picture's own scale.
    const CSize o = dc.LPtoDP(CSize(origin.x, origin.y));
    if (view.ScreenMode == 0) {
        // On paper the four pictures keep the page's half-inch origin and
        // grow from their corners.
        const int px = dc.GetDeviceCaps(LOGPIXELSX), py = dc.GetDeviceCaps(LOGPIXELSY);
        const CSize t = dc.LPtoDP(CSize(110, 161));
        dc.SetMapMode(view.MapMode);
        dc.SetWindowOrg(0, 0);
        dc.SetWindowExt(300, 300);
        dc.SetViewportOrg(px / 2 + o.cx, py / 2 + o.cy);
        dc.SetViewportExt(px - t.cx, py - t.cy);
    } else {
        const CRect& rc = view.ClientRect;
        const CPoint d0 = dc.LPtoDP(CPoint(0, 0));
        const CPoint d1 = dc.LPtoDP(CPoint(110, 160));
        const double a = PageRatio();
        std::int32_t w = 0, h = 0;
        if (view.ZoomPercent >= 0) {
            // MulDiv rounds each side alone and can disturb the ratio by a pixel. At 75 % the
            // sides are 2228 and 1575, just above the page's ratio, so W becomes 2227.
            std::int32_t H = MulDiv(kPageCy, view.ZoomPercent, 100);
            std::int32_t W = MulDiv(kPageCx, view.ZoomPercent, 100);
            if (H != 0 && static_cast<double>(W) / H > a)
                W = static_cast<std::int32_t>(H * a);
            else
                H = static_cast<std::int32_t>(W / a);
            // A space of 110 by 160 page units is taken off before halving: at 100 % w is (2970 -
            // 110) / 2 = 1430 pixels, which then carry a full page width of 2970 units.
            w = (W - d1.x) / 2;
            h = (H - d1.y) / 2;
            view.PageRect = CRect(0, 0, w, h);
        } else if (view.ZoomPercent == -1) {
            std::int32_t W, H;
            if (view.MapMode == MM_ANISOTROPIC) {
                const CSize s = dc.LPtoDP(CSize(110, 0));
                W = rc.right - d1.x - s.cx;
                H = rc.bottom - d1.y;
            } else if (WiderThanPage(rc)) {
                W = static_cast<std::int32_t>(rc.bottom * a) - d1.x;
                H = rc.bottom - d1.y;
            } else {
                W = rc.right - d1.x;
                H = static_cast<std::int32_t>(rc.right / a) - d1.y;
            }
            w = W / 2;
            h = H / 2;
            view.PageRect = CRect(rc.left + d0.x, rc.top + d0.y, w, h);
        }
        if (dc.HasOutputHandle()) {
            dc.SetMapMode(view.MapMode);
            dc.SetWindowOrg(0, 0);
            dc.SetWindowExt(kPageCx, kPageCy);
            dc.SetViewportOrg(o.cx, o.cy);
            if (w * h != 0) dc.SetViewportExt(w, h);
        }
    }
    DrawPageFrame(view, dc, false, false);
}

// multiView fills the background even when background is false. The background mode, raster
// operation, pen and brush are put back at the end, so the caller keeps its own.
void DrawPageFrame(CPageState& view, CDeviceContext& dc, bool multiView, bool background, const CRect* covered) {
    const int bkMode = dc.SetBkMode(TRANSPARENT);
    // Copy mode makes the shapes replace what is below them; under an XOR mode overlapping bars
    // would cancel each other out.
    const int rop = dc.SetROP2(R2_COPYPEN);
    if (multiView || background) FillPageBackground(view, dc, multiView, covered);
    const COLORREF bars = GetQelColor(dc, BARS);
    const COLORREF back = GetQelColor(dc, BACKGROUND);
    const CPen oldPen = dc.SelectObject(CPen(PS_INSIDEFRAME, 3, bars));
    const CBrush oldBrush = dc.SelectObject(CBrush(bars));
    if (multiView)
        Paint(dc, kMultiBars);
    else
        Paint(dc, kSingleBars);
    dc.SelectObject(CPen(PS_INSIDEFRAME, 1, back));
    dc.SelectObject(CBrush(back));
    if (multiView)
        Paint(dc, kMultiCutOuts);
    else
        Paint(dc, kSingleCutOuts);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SetROP2(rop);
    dc.SetBkMode(bkMode);
}

void FillPageBackground(CPageState& view, CDeviceContext& dc, bool multiView, const CRect* covered) {
    const CRect& rc = view.ClientRect;
    const CPen oldPen = dc.SelectObject(CPen(PS_INSIDEFRAME, 1, view.Workspace));
    const CBrush oldBrush = dc.SelectObject(CBrush(view.Workspace));
    const CRect page(0, 0, kPageCx, kPageCy);
    if (view.ScreenMode == 1) {
        // Only the window beside the page: the page's own fill covers the
        // rest, and at a large zoom the window lies wholly inside the page.
        // The strips share the page's edges in page units, so they meet the
        // page's fill on the same device pixels.
        const CRect window = dc.DPtoLP(CRect(0, 0, rc.right, rc.bottom)).Normalized();
        const CBrush workspace(view.Workspace);
        // The upper and lower strips take the full window width, the side strips only the height
        // shared with the page, so no area is filled twice. A window from 0 to 3500 across leaves
        // a right-hand strip from 2970 to 3500; empty strips are skipped.
        const std::int32_t top = std::max(window.top, page.top), bottom = std::min(window.bottom, page.bottom);
        const CRect strips[] = {
            {window.left, window.top, window.right, std::min(window.bottom, page.top)},
            {window.left, std::max(window.top, page.bottom), window.right, window.bottom},
            {window.left, top, std::min(window.right, page.left), bottom},
            {std::max(window.left, page.right), top, window.right, bottom},
        };
        for (const CRect& strip : strips)
            if (strip.right > strip.left && strip.bottom > strip.top) dc.FillRect(strip, workspace);
    }
    const CBrush background(GetQelColor(dc, BACKGROUND));
    const CRect hole = covered ? covered->Normalized() : CRect();
    // The hole is left out only when it lies strictly inside the page; one that touches an edge
    // gets the whole page filled. Whoever passes covered has to paint that area itself.
    if (hole.left > page.left && hole.top > page.top && hole.right < page.right && hole.bottom < page.bottom) {
        // Around the hole; the pieces share its edges in page units, so the
        // later fill of the hole meets them on the same device pixels.
        const CRect pieces[] = {
            {page.left, page.top, page.right, hole.top},
            {page.left, hole.bottom, page.right, page.bottom},
            {page.left, hole.top, hole.left, hole.bottom},
            {hole.right, hole.top, page.right, hole.bottom},
        };
        for (const CRect& piece : pieces) dc.FillRect(piece, background);
    } else {
        dc.FillRect(page, background);
    }
    // The pen and brush selected above are still the workspace's, so these squares give the
    // corners outside the rounded frame the window's colour. The choice in the loop compiles only
    // while both tables have the same length.
    if (!dc.IsPrinting()) {
        static constexpr CRect kMultiCorners[] = {{0, 0, 100, 100}, {2945, 0, 2970, 25}, {0, 2000, 100, 2100},
                                                  {2945, 2075, 2970, 2100}};
        static constexpr CRect kSingleCorners[] = {{0, 0, 50, 50}, {2920, 0, 2970, 50}, {0, 2050, 50, 2100},
                                                   {2920, 2050, 2970, 2100}};
        for (const CRect& r : multiView ? kMultiCorners : kSingleCorners) dc.Rectangle(r);
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void FillOutsidePage(const CPageState& view, CDeviceContext& dc) {
    if (view.ScreenMode != 1) return;
    const CRect& rc = view.ClientRect;
    const CBrush workspace(view.Workspace);
    // These rectangles are in client pixels, so the context must not carry the page mapping here.
    // PageRect is whatever the last mapping call left in it.
    if (rc.right != view.PageRect.right) dc.FillRect(CRect(view.PageRect.right, rc.top, rc.right, rc.bottom), workspace);
    if (rc.bottom != view.PageRect.bottom)
        dc.FillRect(CRect(rc.left, view.PageRect.bottom, rc.right, rc.bottom), workspace);
}

// A fitted page reports the client area's size and so leaves nothing to scroll. If either side is
// zero, the whole result is empty.
CSize ScrollTotalSize(const CPageState& view) {
    CSize total;
    if (view.ZoomPercent >= 0)
        total = {MulDiv(kPageCx, view.ZoomPercent, 100), MulDiv(kPageCy, view.ZoomPercent, 100)};
    else if (view.ZoomPercent == -1)
        total = {view.ClientRect.right, view.ClientRect.bottom};
    return total.cx * total.cy != 0 ? total : CSize{};
}
