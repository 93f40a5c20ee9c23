// Marker records of a spectrum made from the parameters of a MARKER line,
// and the renumbering after one was removed.
#pragma once

#include "engine/painting/CursorPaintingHost.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <span>
#include <string>

class CDeviceContext;

// Where AddMarkers draws each marker as soon as it is complete: the page of
// the active view. The engine knows no view; the application implements it.
class MarkerDrawingHost : public CursorPaintingHost {
public:
    // The active view's device context set to the page mapping; nullptr when
    // there is none. Every context taken is handed back to EndDrawing.
    virtual CDeviceContext* BeginDrawing() = 0;
    virtual void EndDrawing(CDeviceContext* dc) = 0;
};

// tokens[1] names the kind by its first letter (any case): "o" orthogonal
// markers (one x each on a one-dimensional spectrum, kind 1; an x, y pair
// each on a two-dimensional one, kind 3), "r" R/Phi markers (four values
// each, kept as given, kind 27), "b" boxes (x1, y1, x2, y2, kind 99).
// tokens[2 .. count] are the values, read as decimal numbers (an empty text
// or one beyond the span reads as 0); positions are snapped to the centre of
// their channel. Each marker is appended to the spectrum's cursors, numbered
// with its place counted from 1, and drawn (host may be nullptr: no drawing).
// A value without a channel ends the kernel: the marker being built is
// dropped, those completed before it stay, and the result is false. False
// also for another letter and for "o" on a spectrum that is neither one- nor
// two-dimensional (nothing changed); true when every group was stored.
bool AddMarkers(CVarnexDocSpectrum& spectrum, int count, std::span<const std::string> tokens,
                MarkerDrawingHost* host);

// Decreases by 1 the numbers of the cursors from index first on, so that the
// numbers stay consecutive after the cursor at first was removed.
void RenumberCursors(CVarnexDocSpectrum& spectrum, int first);
