// The arithmetic kernels of spectra: constants and other spectra added,
// multiplied and divided in, values copied between spectra of different
// binning, windows zeroed, negative values cut off, rotation, weighting with
// a power of x, the stored fit subtracted, and the running sum and difference
// of a one-dimensional spectrum (the count sums are in SpectrumSums.h).
//
// Spectra meet by world value (SpectrumWalk.h): a kernel walks one spectrum's
// bin centres and reaches the other through its bin operations. The type
// chooses the branch: 1 one-dimensional, 2 two-dimensional; a spectrum of any
// other type (a page of pictures) is left as it is. The kernels check neither
// compatibility nor dimensions beyond that: the command handlers refuse
// unequal types before they call.
//
// No kernel locks: callers that share a spectrum with the acquisition thread
// hold the document lock around the call.
#pragma once

#include "engine/kernels/SpectrumSums.h"
#include "engine/spectra/VarnexDocSpectrum.h"

// Every bin += c.
void AddConstantToSpectrum(CVarnexDocSpectrum& spectrum, double c);
// Every bin *= f.
void ScaleSpectrum(CVarnexDocSpectrum& spectrum, double f);
// Negative bins (strictly; NaN stays) set to 0.
void CutOffNegativeValues(CVarnexDocSpectrum& spectrum);

// target += operand, walked along the operand's bins: several operand bins
// may land in one target bin, operand bins outside the target are dropped,
// and target bins that no operand bin reaches keep their values.
void AddSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand);
void SubtractSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand);
// target *= operand and target /= operand (0 where the operand is 0). A
// product is taken bin by bin: the operand is first re-binned into the
// target's binning (the operand bins that land in a target bin summed), so
// every target bin is combined once with what lands in it; target bins that
// no operand bin reaches keep their values.
void MultiplySpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand);
void DivideSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand);
// target cleared, then the source's values added into the target's bins.
void CopySpectrumValues(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source);

// Every bin that covers one of the points from + k * bin width up to to is
// set to 0 (x only for a one-dimensional spectrum).
void ZeroSpectrum(CVarnexDocSpectrum& spectrum, double xFrom, double xTo, double yFrom, double yTo);

// target cleared and filled with the source rotated counter-clockwise by
// angle (degrees) about (centreX, centreY); points landing outside are lost.
// A one-dimensional target shows "Function only available \nfor
// 2-dimensional spectrum." and is left unchanged.
void RotateSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source, double angle, double centreX,
                    double centreY);

// Every bin of a one-dimensional spectrum *= x^q (bins at x = 0 kept for q < 0).
void MultiplyByFunctionQ(CVarnexDocSpectrum& spectrum, double q);

// Every bin of a one-dimensional spectrum -= the stored fit at its x; a Gauss
// fit is subtracted without its offset, which stays stored; a bin where the
// fit has no finite value keeps its count. False, with the spectrum
// unchanged, when the spectrum holds no complete fit record.
bool SubtractFit(CVarnexDocSpectrum& spectrum);

// target = running sum of the source (bin k: source bins 0..k), and target =
// forward difference (bin k: source[k + 1] - source[k], the last bin 0); both
// leave the target cleared for a source of one channel.
void SummateSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source);
void DifferentiateSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source);
