#include "engine/kernels/EvenOddCorrection.h"

#include "engine/kernels/SpectrumArithmetic.h"
#include "engine/kernels/SpectrumProjection.h"
#include "engine/spectra/SpectrumDefinition.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The internal projection knows no document: no coordinate, no condition,
// no weighing, and no messages.
class InternalSpectrumHost : public SpectrumDefinitionHost {
public:
    std::int32_t FindCoordinate(const std::string&) override { return SPECTRUM_NO_INDEX; }
    std::int32_t FindCoordinateSet(const std::string&) override { return -1; }
    std::int32_t FindCondition(const std::string&) override { return SPECTRUM_NO_INDEX; }
    std::int32_t FindWeighParameterSet(const std::string&) override { return -1; }
    std::int32_t GetWeighParameterCount() override { return 0; }
    std::int32_t GetCoordinateSetLength(std::int32_t) override { return -1; }
    std::int32_t GetWeighParameterSetLength(std::int32_t) override { return -1; }
    void SetCommandError() override {}
    bool IsTryMode() override { return true; }
};

// Scales the spectrum back to the total it had; a total that became 0
// cannot be scaled back and is left.
void RestoreTotal(CVarnexDocSpectrum& s, double before, double after) {
    if (after == 0.0 || !std::isfinite(before / after)) return;
    ScaleSpectrum(s, before / after);
}

void Correct1D(CVarnexDocSpectrum& s, double factor) {
    double* c = s.Counts.GetData();
    const std::int64_t n = s.Counts.GetSize();
    double m = std::numeric_limits<double>::infinity();
    for (std::int64_t i = 0; i < n; ++i)
        if (c[i] < m) m = c[i];

    // The big channels are the odd ones unless most even channels above the
    // minimum are followed by a smaller one.
    std::int64_t above = 0, followedBySmaller = 0;
    for (std::int64_t i = 0; i < n - 2; i += 2) {
        if (c[i] > m) {
            ++above;
            if (c[i + 1] < c[i]) ++followedBySmaller;
        }
    }
    const bool odd = followedBySmaller < above / 3;

    if (factor == 0.0) {
        double sum = 0.0;
        std::int64_t pairs = 0;
        for (std::int64_t i = odd ? 1 : 0; i < n - 2; i += 2) {
            if (!(c[i] > m && c[i + 1] < c[i] && c[i + 1] != 0.0)) continue;
            const double r = c[i] / c[i + 1];
            if (r > 1.2 && r < 2.0) {
                sum += r;
                ++pairs;
            }
        }
        if (pairs == 0) return;
        factor = sum / static_cast<double>(pairs);
    }

    const double before = SumCounts1D(s, true, s.XMin, s.XMax);
    for (std::int64_t i = odd ? 0 : 1; i < n; i += 2) c[i] *= factor;
    RestoreTotal(s, before, SumCounts1D(s, true, s.XMin, s.XMax));
}

// Where the pass of an axis starts, and its factor: a given factor starts at
// the axis minimum; a factor of 0 takes the projection's ratio and starts on
// the small channels. False when the parity cannot be decided.
bool PassOfAxis(const CVarnexDocSpectrum& s, int kind, double& factor, double min, double bin, double& start) {
    if (factor != 0.0) {
        start = min;
        return true;
    }
    double ratio = 0.0;
    const int parity = MakeProjectionSpectrum(kind, s, ratio);
    if (parity == PARITY_UNKNOWN) return false;
    factor = ratio;
    start = parity == PARITY_EVEN_BIG ? min + bin : min;
    return true;
}

// Multiplies every second column (x pass) or row (y pass). Both loops are
// strict, and bounded by the channel counts.
void Correct2D(CVarnexDocSpectrum& s, double xFactor, double yFactor) {
    const double before = SumCounts2D(s, true, s.XMin, s.XMax, s.YMin, s.YMax);
    double xStart = 0.0, yStart = 0.0;
    const bool xPass = PassOfAxis(s, kProjectionOntoX, xFactor, s.XMin, s.XBin, xStart);
    const bool yPass = PassOfAxis(s, kProjectionOntoY, yFactor, s.YMin, s.YBin, yStart);
    const std::int64_t nx = std::max(0, s.ChannelsX) + 1;
    const std::int64_t ny = std::max(0, s.ChannelsY) + 1;

    if (xPass) {
        double y = s.YMin;
        for (std::int64_t j = 0; j < ny && y < s.YMax; ++j, y += s.YBin) {
            double x = xStart;
            for (std::int64_t i = 0; i < nx && x < s.XMax - s.XBin; ++i, x += 2.0 * s.XBin) MultiplyBin2D(s, x, y, xFactor);
        }
    }
    if (yPass) {
        double y = yStart;
        for (std::int64_t j = 0; j < ny && y < s.YMax - s.YBin; ++j, y += 2.0 * s.YBin) {
            double x = s.XMin;
            for (std::int64_t i = 0; i < nx && x < s.XMax; ++i, x += s.XBin) MultiplyBin2D(s, x, y, yFactor);
        }
    }
    RestoreTotal(s, before, SumCounts2D(s, true, s.XMin, s.XMax, s.YMin, s.YMax));
}

}  // namespace

int MakeProjectionSpectrum(int kind, const CVarnexDocSpectrum& s, double& ratio) {
    InternalSpectrumHost host;
    CVarnexDocSpectrum projection;
    const bool ontoX = kind == kProjectionOntoX;
    const double min = ontoX ? s.XMin : s.YMin;
    const double max = ontoX ? s.XMax : s.YMax;
    const double bin = ontoX ? s.XBin : s.YBin;
    // An axis that could not be defined has no parity; asking the define
    // routine would show its message, which the callers' lock must not wait on.
    if (!(min < max) || !(bin > 0.0)) return PARITY_UNKNOWN;
    if (!DefineSpectrum1D(host, &projection, 0, min, max, bin, "none", "always", "__INTERNAL__", false, false,
                          "_AText_", "none"))
        return PARITY_UNKNOWN;
    if (ontoX)
        ProjectSpectrum2D(kind, s, projection, s.YMin, s.YMax);
    else
        ProjectSpectrum2D(kind, s, projection, s.XMin, s.XMax);

    const double* c = projection.Counts.GetData();
    const std::int64_t n = projection.Counts.GetSize() & ~std::int64_t{1};
    double even = 0.0, odd = 0.0;
    for (std::int64_t i = 0; i < n; i += 2) {
        even += c[i];
        odd += c[i + 1];
    }
    // With the smaller sum 0 (or a sum that is no number) there is no ratio
    // to correct by.
    const double larger = odd >= even ? odd : even;
    const double smaller = odd >= even ? even : odd;
    if (!(smaller != 0.0) || !std::isfinite(larger / smaller)) return PARITY_UNKNOWN;
    ratio = larger / smaller;
    return odd > even ? PARITY_ODD_BIG : PARITY_EVEN_BIG;
}

void Gp1Correct(CVarnexDocSpectrum& s, double xFactor, double yFactor) {
    if (s.Type == SPECTRUM_1D)
        Correct1D(s, xFactor);
    else if (s.Type == SPECTRUM_2D)
        Correct2D(s, xFactor, yFactor);
}
