// The logical page (2970 by 2100 page units) on a device: the mapping onto
// the view's window at its zoom, onto a printer at 300 page units per inch
// and into one of the four sub-windows of a page of pictures; and the page's
// decoration, painted before any spectrum: background, the frame of rounded
// bars, and in the window the workspace colour around the page.
//
// The functions work on the few fields of the view they read and write
// (CPageState), so that they can be used on any device context and checked
// without a window.
#pragma once

#include "platform/DeviceContext.h"

#include <cstdint>

// The zoom choices 0-6 of the zoom box and the zoom dialog.
struct ZoomEntry {
    std::int32_t Percent;  // -1 for the two fit modes
    std::int32_t MapMode;  // MM_ISOTROPIC, or MM_ANISOTROPIC for "full page"
};
inline constexpr int kZoomChoiceCount = 7;
// Any other choice counts as choice 0.
ZoomEntry ZoomForChoice(int choice);
// The zoom box's item texts and the zoom dialog's button texts.
const char* ZoomBoxText(int choice);
const char* ZoomDialogText(int choice);

struct CPageState {
    // 1: the page is mapped onto the window (also when the view draws into
    // its off-screen bitmap); 0 while printing.
    std::int32_t ScreenMode = 1;
    std::int32_t ZoomPercent = -1;
    std::int32_t MapMode = MM_ISOTROPIC;
    // Device units: where the page lies in the window; right and bottom are
    // the page's width and height in pixels.
    CRect PageRect{0, 0, 2970, 2100};
    // The view's client rectangle, device units.
    CRect ClientRect;
    // The colour of the application workspace around the page.
    COLORREF Workspace = RGB(171, 171, 171);
};

// GDI's MulDiv: a * b / c rounded to the nearest integer, halves away from 0.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// The page's size in pixels in the window at the state's zoom, as
// SetPageMapping would set PageRect (0 by 0 when the zoom is no mode).
CSize PagePixelSize(const CPageState& view);

// Maps the whole page onto dc and updates PageRect (in the window).
void SetPageMapping(CPageState& view, CDeviceContext& dc);
// Maps the whole page into sub-window i (1-4) of the page mapping that dc
// carries, updates PageRect and paints the sub-window's frame. The caller
// sets the page mapping again afterwards.
void SetSubViewMapping(CPageState& view, CDeviceContext& dc, int i);
// The page frame in the single-view or the multi-view layout; the multi-view
// layout always paints the background first, the single-view one only with
// background set. covered, when given, is a page rectangle that the caller
// fills opaquely over whatever this paints there: the background leaves it
// out.
void DrawPageFrame(CPageState& view, CDeviceContext& dc, bool multiView, bool background,
                   const CRect* covered = nullptr);
// The workspace around the page (window only), the page background (but
// within covered) and the page corners (not on paper).
void FillPageBackground(CPageState& view, CDeviceContext& dc, bool multiView, const CRect* covered = nullptr);
// The parts of the window right of and below the page image; dc is a plain
// window device context in device units.
void FillOutsidePage(const CPageState& view, CDeviceContext& dc);
// The view's scroll size: the zoomed page at a fixed zoom, the client size in
// the fit modes; (0, 0) (keep the previous sizes) when either is 0.
CSize ScrollTotalSize(const CPageState& view);
// The origin of sub-window i (1-4) in page units; (0, 0) for any other i.
CPoint SubViewOrigin(int i);
