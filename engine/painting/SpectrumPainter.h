// One spectrum picture on the logical page: the paint sequence the view runs
// for a one- or two-dimensional spectrum, the colour of its data line, and the
// check of the pictures a page of pictures shows.
#pragma once

#include "platform/DeviceContext.h"

#include <cstddef>

class CVarnexDocSpectrum;
class PaintingHost;

// Scaling, title box, frame, axes, data, condition limits (when the
// spectrum shows them) and integration box. A page of pictures is no
// picture and draws nothing here: the view paints its pictures one by one.
void PaintSpectrum(CVarnexDocSpectrum& spectrum, CDeviceContext& dc, COLORREF background, const PaintingHost& host);

// The steps of the sequence that draw the counts and what lies on them.
void PaintData(CVarnexDocSpectrum& spectrum, CDeviceContext& dc, COLORREF background);
void PaintConditionLimits(CVarnexDocSpectrum& spectrum, const PaintingHost& host, CDeviceContext& dc);
void PaintIntegrationBox(CVarnexDocSpectrum& spectrum, CDeviceContext& dc);

// The colour of the data line: the spectrum's own colour, except that the
// screen colour of the spectrum line stands for the device's spectrum-line
// colour (so the default line prints black on white paper).
COLORREF SpectrumLineColour(const CVarnexDocSpectrum& spectrum, const CDeviceContext& dc);

// The spectrum shown in slot `slot` of a page, or null when the slot is
// empty (-1) or cannot be painted: it names no spectrum of the document, or
// names a page of pictures (this page itself or another, as a file written
// elsewhere may hold), which would be painted as if it were a picture.
CVarnexDocSpectrum* PagePicture(const PaintingHost& host, const CVarnexDocSpectrum& page, std::size_t slot);
