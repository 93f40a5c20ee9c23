// Other spectra drawn over a picture with the current spectrum's binning and
// scaling, with a legend of their numbers left of the plot.
#pragma once

#include "platform/DeviceContext.h"

class CVarnexDocSpectrum;
class PaintingHost;

// Legend line i (the heading "Overlay " for i = -1; only the heading and the
// first 21 overlays have a line) and the data of overlay, re-binned by world
// value into a copy of spectrum and drawn as spectrum's data are, in colour.
// Called after the picture is painted (its scaling is then current).
void PaintOverlay(int i, const CVarnexDocSpectrum& overlay, COLORREF background, const CVarnexDocSpectrum& spectrum,
                  COLORREF colour, CDeviceContext& dc);

// The whole overlay sequence of a picture: every overlay in list order in its
// own colour, then the spectrum itself on top in the SPECTRUMLINE colour of
// dc with the heading. Nothing when the list is empty. An overlay that names
// no spectrum of the document any more (or a page of pictures, or a spectrum
// of another dimension, as a file written elsewhere may hold) is skipped and
// keeps its legend line empty.
void PaintOverlays(const CVarnexDocSpectrum& spectrum, CDeviceContext& dc, COLORREF background,
                   const PaintingHost& host);
