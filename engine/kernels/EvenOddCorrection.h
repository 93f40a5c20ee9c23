// Correction of a differential nonlinearity that shows as even and odd
// channels alternating in size (GP1CORRECT): the smaller set of channels is
// multiplied by a factor, given or estimated from the data, and the spectrum
// is then scaled back to its previous total. One-dimensional spectra are
// corrected along x, two-dimensional ones along x and y, each axis with its
// own factor and its parity taken from a projection onto that axis.
#pragma once

#include "engine/spectra/VarnexDocSpectrum.h"

// Results of MakeProjectionSpectrum.
enum : int {
    PARITY_UNKNOWN = 0,   // no ratio: the projection cannot be made, or a parity sum is 0 or not a number
    PARITY_EVEN_BIG = 1,  // the even channels hold at least as much as the odd ones
    PARITY_ODD_BIG = 2,   // the odd channels hold more
};

// Projects the two-dimensional spectrum onto x (1116) or y (1117) over the
// whole other axis and compares the sums of the even and the odd channels
// (the channel count rounded down to even). On success ratio = the larger
// sum over the smaller; with PARITY_UNKNOWN ratio is not written.
int MakeProjectionSpectrum(int kind, const CVarnexDocSpectrum& spectrum, double& ratio);

// Corrects the spectrum in place. A factor of 0 is estimated from the data.
// The y factor of a one-dimensional spectrum is not used. A one-dimensional
// spectrum without a channel pair to estimate from, and an axis of a
// two-dimensional spectrum whose parity cannot be decided, stay unchanged;
// the spectrum is scaled back only when its new total is not 0.
void Gp1Correct(CVarnexDocSpectrum& spectrum, double xFactor, double yFactor);
