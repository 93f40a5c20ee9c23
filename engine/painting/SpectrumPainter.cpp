/*
 * Runs the painting steps of a single spectrum in order, and holds two lookups beside it: the
 * colour of the data line and the spectrum behind a page slot.
 */
#include "engine/painting/SpectrumPainter.h"

#include "engine/painting/FrameAndAxes.h"
#include "engine/painting/PaintingHost.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/painting/TitleBoxes.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "utilities/ColorTable.h"

void PaintSpectrum(CVarnexDocSpectrum& s, CDeviceContext& dc, COLORREF background, const PaintingHost& host) {
    if (s.Type != SPECTRUM_1D && s.Type != SPECTRUM_2D) return;
    // Has to run first, since the title box sums the counts over the ShownWindow it fills.
    PrepareScaling(s);
    PaintTitleBox(s, dc, host, background);
    PaintFrame(dc, s, background);
    PaintAxes(host, dc, s, background);
    PaintData(s, dc, background);
    if (s.ShowConditions != 0) PaintConditionLimits(s, host, dc);
    PaintIntegrationBox(s, dc);
}

COLORREF SpectrumLineColour(const CVarnexDocSpectrum& s, const CDeviceContext& dc) {
    if (s.LineColour == GetQelScreenColor(SPECTRUMLINE)) return GetQelColor(dc, SPECTRUMLINE);
    return s.LineColour;
}

CVarnexDocSpectrum* PagePicture(const PaintingHost& host, const CVarnexDocSpectrum& page, std::size_t slot) {
    if (slot >= page.Pictures.size()) return nullptr;
    const std::uint32_t number = page.Pictures[slot];
    // A number above 0x7FFFFFFF would turn negative in the cast below, so the host is never asked
    // for it.
    if (number == 0xFFFFFFFFu || number > 0x7FFFFFFFu) return nullptr;
    CVarnexDocSpectrum* picture = host.GetSpectrum(static_cast<std::int32_t>(number));
    if (!picture || picture == &page || picture->Type == SPECTRUM_MULTIVIEW) return nullptr;
    return picture;
}
