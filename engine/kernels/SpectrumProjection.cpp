/*
 * Sums a two-dimensional spectrum along one axis: WalkRange picks the rows or columns within the
 * limits, WalkCentresFrom follows the other axis, and each value read is added to the target at
 * its world coordinate.
 */
#include "engine/kernels/SpectrumProjection.h"

#include "engine/kernels/SpectrumWalk.h"

void ProjectSpectrum2D(int kind, const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, double from,
                       double to) {
    // Cleared before the source is read, so the two must be different spectra.
    target.ClearCounts();
    const AxisBinning xa = XAxisOf(source);
    const AxisBinning ya = YAxisOf(source);
    if (kind == kProjectionOntoX) {
        if (to < from) return;
        WalkRange(ya, from, to, [&](double y) {
            WalkCentresFrom(xa, xa.Min, [&](double x) {
                double v = 0.0;
                if (source.GetValue2D(x, y, v)) target.AddToBin1D(x, v);
            });
        });
    } else if (kind == kProjectionOntoY) {
        WalkCentresFrom(ya, ya.Min, [&](double y) {
            WalkRange(xa, from, to, [&](double x) {
                double v = 0.0;
                if (source.GetValue2D(x, y, v)) target.AddToBin1D(y, v);
            });
        });
    }
}
