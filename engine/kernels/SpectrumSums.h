// Sums of counts over a range of channels, by channel index. The range is
// given in world values, clamped into the binning; a bound outside gives the
// first or the last channel. Without the inclusive flag the upper channel is
// left out, so a range from a value to itself sums nothing. Spectra of other
// kinds sum to 0.
#pragma once

class CVarnexDocSpectrum;

double SumCounts1D(const CVarnexDocSpectrum& spectrum, bool inclusive, double xFrom, double xTo);
double SumCounts2D(const CVarnexDocSpectrum& spectrum, bool inclusive, double xFrom, double xTo, double yFrom,
                   double yTo);
