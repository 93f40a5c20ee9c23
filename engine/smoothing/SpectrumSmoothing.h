// The smoothing kernels: each replaces the counts of a target spectrum by a
// smoothed form of a source spectrum of the same type, read and written by
// world value (so source and target may differ in binning). Source and
// target may be the same spectrum: every result is then computed from the
// values before smoothing.
//
// Two-dimensional smoothing shows the progress window; a Cancel confirmed
// with Yes ends the kernel with 0 and leaves the target unchanged. A kernel
// that refuses its arguments (a window that SmoothingWindowFits refuses, a
// sigma that IsGaussSigmaAccepted refuses) says why in a message box and
// returns 0 with the target unchanged as well.
#pragma once

#include "engine/spectra/VarnexDocSpectrum.h"

#include <cstdint>

// Running mean over a window of SmoothWindowSize(size) channels (size x size
// in two dimensions); the divisor is always the whole window, so values near
// the edges are pulled towards 0. 1 done, 0 cancelled.
int MeanSmoothSpectrum(const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, std::int32_t size);
// Every count spread over its neighbours with binomial weights. 1 done,
// 0 cancelled or refused.
int BinomialSmoothSpectrum(const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, std::int32_t size);
// Every count spread with normal-density weights of width sigma (channels).
// A sigma that IsGaussSigmaAccepted refuses (0 among them) is reported and
// gives 0. 1 done, 0 cancelled or refused.
int GaussSmoothSpectrum(const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, double sigma);
// The five-point contour filter, passes times, on a two-dimensional source;
// the target becomes the filtered copy of the source and keeps its spectrum
// number. A one-dimensional target is refused ("The spectrum has the
// wrong\ndimension ..."), 0; a target of another type is left unchanged, 1.
int ContourSmoothSpectrum(const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, std::int32_t passes);
// Filters the counts matrix of spectrum in place, passes times: each value
// becomes 0.5 of itself plus 0.125 of each side neighbour (the first row is
// its own lower neighbour, the last row has zeros above it, an edge column
// counts itself for the missing side). 1 done, 0 cancelled (the rows
// already filtered stay filtered).
int ContourSmoothPass(CVarnexDocSpectrum& spectrum, std::int32_t passes, bool showProgress);

// The two ways of two-dimensional Gauss smoothing, for tests and
// benchmarks: the spread of every count over the K x K weights, and the two
// one-dimensional passes that GaussSmoothSpectrum takes when the weights
// factorise and source and target share their binning (same results to
// rounding). Both return 1 done, 0 cancelled; neither checks sigma.
int GaussSmooth2DSpread(const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, double sigma);
int GaussSmooth2DSeparable(const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, double sigma);
