/*
 * Adds up the counts inside a world-value window. ChannelRange turns each axis's limits into a
 * first and last channel, and the sums run over the flat count array between them, stopping at its
 * end.
 */
#include "engine/kernels/SpectrumSums.h"

#include "engine/spectra/VarnexDocSpectrum.h"

#include <algorithm>
#include <cmath>

namespace {

// First and last channel of a world range on one axis (last excluded
// without the inclusive flag); first > last for an empty range.
void ChannelRange(const CVarnexDocSpectrum& s, std::int32_t axis, bool inclusive, double from, double to,
                  std::int32_t& first, std::int32_t& last) {
    const double min = axis == 1 ? s.XMin : s.YMin;
    const double max = axis == 1 ? s.XMax : s.YMax;
    const std::int32_t n = axis == 1 ? s.ChannelsX : s.ChannelsY;
    // NaN bounds are left alone by the clamp and then give no channel.
    if (from < min) from = min;
    if (from > max) from = max;
    if (to < min) to = min;
    if (to > max) to = max;
    first = s.ValueToChannel(from, axis);
    last = s.ValueToChannel(to, axis);
    // A result of -1 opens the range to that end of the axis: channel 0 below, n - 1 above.
    if (first == -1) first = 0;
    if (last == -1) last = n - 1;
    // Applied after the -1 case, so an open upper end loses its last channel too. Channels 3 to 7
    // become 3..6; 5 to 5 becomes 5..4, which the loops skip.
    if (!inclusive) --last;
}

}  // namespace

double SumCounts1D(const CVarnexDocSpectrum& s, bool inclusive, double xFrom, double xTo) {
    if (s.Type != SPECTRUM_1D) return 0.0;
    std::int32_t a = 0, b = 0;
    ChannelRange(s, 1, inclusive, xFrom, xTo, a, b);
    const std::int64_t size = s.Counts.GetSize();
    double sum = 0.0;
    for (std::int64_t i = a; i <= b && i < size; ++i) sum += s.Counts.GetData()[i];
    return sum;
}

double SumCounts2D(const CVarnexDocSpectrum& s, bool inclusive, double xFrom, double xTo, double yFrom,
                   double yTo) {
    if (s.Type != SPECTRUM_2D) return 0.0;
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    ChannelRange(s, 1, inclusive, xFrom, xTo, a, b);
    ChannelRange(s, 2, inclusive, yFrom, yTo, c, d);
    const std::int64_t size = s.Counts.GetSize();
    const double* counts = s.Counts.GetData();
    double sum = 0.0;
    for (std::int64_t iy = c; iy <= d; ++iy) {
        for (std::int64_t ix = a; ix <= b; ++ix) {
            // Rows lie one after another: with 100 x channels, channel 5 of row 2 is at 205. The
            // cast comes first so that the product is taken in 64 bits.
            const std::int64_t i = static_cast<std::int64_t>(s.ChannelsX) * iy + ix;
            if (i >= size) break;
            sum += counts[i];
        }
    }
    return sum;
}
