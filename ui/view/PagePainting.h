// A page painted from a snapshot of the document: the frame, then the
// spectrum or each picture of a page of pictures in its sub-window, with
// overlays and fit. The same for the window's bitmap, a printer page and a
// clipboard picture; the caller takes the snapshot (a short hold of the
// document lock), paints with the lock free and writes the display fields
// back (CPageSnapshot::WriteBack).
#pragma once

#include "platform/DeviceContext.h"

class CPageSnapshot;
class CVarnexDocSpectrum;
struct CPageState;

void PaintPageSnapshot(CPageState& page, CDeviceContext& dc, const CPageSnapshot& snapshot);

// One picture: the spectrum's paint sequence, its overlays and its fit.
void PaintPicture(CDeviceContext& dc, CVarnexDocSpectrum& spectrum, const CPageSnapshot& snapshot);
