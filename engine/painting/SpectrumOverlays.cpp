/*
 * Paints other spectra of the same type over a picture, each as a temporary copy of the picture's
 * spectrum filled with the overlay's values. PaintOverlays looks each number up in the host and
 * hands the result to PaintOverlay, which writes the legend line and then paints the data. The
 * picture's own spectrum takes the same path last, with index -1.
 */
#include "engine/painting/SpectrumOverlays.h"

#include "engine/kernels/SpectrumArithmetic.h"
#include "engine/painting/PainterState.h"
#include "engine/painting/PaintingHost.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "utilities/ColorTable.h"

#include <string>

namespace {

// The heading and this many overlays get a legend line.
constexpr int kLegendLines = 21;

// Index -1 is the heading at y 200 to 250; overlay 0 follows at 250 to 300, and overlay 20 ends at
// 1300.
void PaintLegendLine(int i, const CVarnexDocSpectrum& overlay, COLORREF colour, CDeviceContext& dc) {
    PainterState saved(dc);
    dc.SelectClipRgn(nullptr);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(GetQelColor(dc, BARS));
    dc.SetTextColor(i < 0 ? GetQelColor(dc, TEXTINBARS) : colour);
    dc.SelectObject(CFont("Tahoma Bold", 50, 20, FW_NORMAL));
    const std::string text = i < 0 ? std::string("Overlay ") : FormatString(" %6d ", overlay.SpectrumNumber);
    CRect line(650, (i + 5) * 50, 845, (i + 6) * 50);
    dc.DrawText(text, line, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

void PaintOverlay(int i, const CVarnexDocSpectrum& overlay, COLORREF background, const CVarnexDocSpectrum& spectrum,
                  COLORREF colour, CDeviceContext& dc) {
    if (i < kLegendLines) PaintLegendLine(i, overlay, colour, dc);
    // The copy keeps the picture's binning, window and scales: the overlay's
    // values land in its bins by world value, and those outside it drop.
    CVarnexDocSpectrum copy;
    AssignSpectrum(copy, spectrum);
    CopySpectrumValues(copy, overlay);
    // Set after the values are copied, so the picture's window holds whatever the calls above
    // leave there.
    copy.DisplayWindow = spectrum.DisplayWindow;
    copy.ShownWindow = spectrum.ShownWindow;
    copy.LineColour = colour;
    copy.SuppressLabels = 1;
    PaintData(copy, dc, background);
}

void PaintOverlays(const CVarnexDocSpectrum& spectrum, CDeviceContext& dc, COLORREF background,
                   const PaintingHost& host) {
    if (spectrum.OverlaySpectra.empty()) return;
    for (std::size_t i = 0; i < spectrum.OverlaySpectra.size(); ++i) {
        const CVarnexDocSpectrum* overlay = host.GetSpectrum(spectrum.OverlaySpectra[i]);
        // A skipped entry still uses up its index, so later overlays keep their own colours and a
        // gap stays in the legend.
        if (!overlay || overlay->Type != spectrum.Type) continue;
        const COLORREF colour =
            i < spectrum.OverlayColours.size() ? spectrum.OverlayColours[i] : GetQelColor(dc, SPECTRUMLINE);
        PaintOverlay(static_cast<int>(i), *overlay, background, spectrum, colour, dc);
    }
    PaintOverlay(-1, spectrum, background, spectrum, GetQelColor(dc, SPECTRUMLINE), dc);
}
