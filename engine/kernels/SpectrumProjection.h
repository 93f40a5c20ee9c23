// Projection of a two-dimensional spectrum onto one of its axes, used by
// PROJECTSPECTRUM and by the even/odd channel correction.
#pragma once

#include "engine/spectra/VarnexDocSpectrum.h"

// Projection kinds (the ids of the projection dialog's axis buttons).
inline constexpr int kProjectionOntoX = 1116;
inline constexpr int kProjectionOntoY = 1117;

// Clears target, then adds into it the source's values by world value:
// onto x (1116) the rows y = from, from + YBin, ... up to to, each over the
// whole x axis; onto y (1117) the columns x = from, ... up to to, each over
// the whole y axis. Any other kind only clears.
void ProjectSpectrum2D(int kind, const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, double from,
                       double to);
