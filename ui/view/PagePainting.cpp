#include "ui/view/PagePainting.h"

#include "app/document/PageSnapshot.h"
#include "engine/painting/CursorPainter.h"
#include "engine/painting/FrameAndAxes.h"
#include "engine/fits/FitPainting.h"
#include "engine/painting/SpectrumOverlays.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/painting/TitleBoxes.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "ui/view/PageMapping.h"
#include "utilities/ColorTable.h"

#include <optional>

void PaintPicture(CDeviceContext& dc, CVarnexDocSpectrum& spectrum, const CPageSnapshot& snapshot) {
    const COLORREF background = GetQelColor(dc, BACKGROUND);
    PaintSpectrum(spectrum, dc, background, snapshot);
    PaintOverlays(spectrum, dc, background, snapshot);
    PageCursorPainter cursors;
    if (spectrum.FitPresent) PaintFit(spectrum, dc, &cursors);
}

void PaintPageSnapshot(CPageState& page, CDeviceContext& dc, const CPageSnapshot& snapshot) {
    SetPageMapping(page, dc);
    CVarnexDocSpectrum* s = snapshot.Page();
    if (s && s->Type == SPECTRUM_MULTIVIEW) {
        DrawPageFrame(page, dc, true, true);
        PaintSmallTitleBox(*s, dc, GetQelColor(dc, BACKGROUND));
        for (std::size_t i = 0; i < s->Pictures.size(); ++i) {
            CVarnexDocSpectrum* picture = PagePicture(snapshot, *s, i);
            if (!picture) continue;
            SetSubViewMapping(page, dc, static_cast<int>(i) + 1);
            PaintPicture(dc, *picture, snapshot);
            SetPageMapping(page, dc);
        }
        return;
    }
    // The frame of a picture is filled opaquely over the page background,
    // so the background need not be filled under it as well.
    std::optional<CRect> frame;
    if (s && (s->Type == SPECTRUM_1D || s->Type == SPECTRUM_2D) && dc.GetROP2() == R2_COPYPEN) frame = FrameRect(*s);
    DrawPageFrame(page, dc, false, true, frame ? &*frame : nullptr);
    if (!s) return;
    PaintPicture(dc, *s, snapshot);
    // The markers of the spectrum shown; the pictures of a page show none.
    PaintSpectrumCursors(*s, dc);
}
