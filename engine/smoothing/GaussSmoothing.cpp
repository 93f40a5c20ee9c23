// Gauss smoothing. In two dimensions the normalised weights are a product
// g(r) * g(c) of one-dimensional factors (the density of the distance is the
// product of the densities of its two offsets), so when the table made by
// the radial rule equals that product to rounding and the result has the
// binning of the source, the spread over K x K cells is done as two passes of
// K cells each: along x into a row buffer, then the buffer along y into the
// result. That is the same sum in another order, K / 2 times less work.
#include "engine/smoothing/SmoothingMessages.h"
#include "engine/smoothing/SmoothingSupport.h"
#include "engine/smoothing/SmoothingWeights.h"
#include "engine/smoothing/SpectrumSmoothing.h"

#include <algorithm>
#include <vector>

namespace {

bool SameBinning(const CVarnexDocSpectrum& a, const CVarnexDocSpectrum& b) {
    return a.Type == SPECTRUM_2D && b.Type == SPECTRUM_2D && a.ChannelsX == b.ChannelsX &&
           a.ChannelsY == b.ChannelsY && a.XMin == b.XMin && a.XMax == b.XMax && a.XBin == b.XBin &&
           a.YMin == b.YMin && a.YMax == b.YMax && a.YBin == b.YBin && a.SlackX == b.SlackX &&
           a.SlackY == b.SlackY;
}

// Both counts arrays hold the whole nx x ny matrix.
bool HoldsMatrix(const CVarnexDocSpectrum& s) {
    return s.ChannelsX > 0 && s.ChannelsY > 0 &&
           static_cast<std::int64_t>(s.ChannelsX) * s.ChannelsY <= s.Counts.GetSize();
}

// The row walk of the spread, with every source row that the walk reaches
// smoothed along x into a buffer and the buffer added along y into the
// result: result(tx, iy + r) += g(r) * sum over c of g(c) * source(tx - c, iy).
bool SeparablePasses(const CVarnexDocSpectrum& s, CVarnexDocSpectrum& temporary, const CDoubleArray& g,
                     double window, SmoothingRows& rows) {
    const std::int32_t nx = s.ChannelsX, ny = s.ChannelsY;
    const std::int32_t h = g.GetSize() / 2;
    const double* in = s.Counts.GetData();
    double* out = temporary.Counts.GetData();
    std::vector<double> buffer(nx);
    const double yb = s.YBin;
    return WalkAxis(s.YMin - window * yb, s.YMax + window * yb, yb, [&](double y) {
        if (rows.Cancelled(y)) return false;
        const std::int32_t iy = s.ValueToChannel(y, 2);
        if (iy < 0 || iy >= ny) return true;
        const double* source = in + static_cast<std::int64_t>(nx) * iy;
        std::fill(buffer.begin(), buffer.end(), 0.0);
        for (std::int32_t c = -h; c <= h; ++c) {
            const double w = g[c + h];
            const std::int32_t first = std::max(0, c), last = std::min(nx, nx + c);
            for (std::int32_t tx = first; tx < last; ++tx) buffer[tx] += w * source[tx - c];
        }
        for (std::int32_t r = -h; r <= h; ++r) {
            const std::int32_t ty = iy + r;
            if (ty < 0 || ty >= ny) continue;
            const double w = g[r + h];
            double* target = out + static_cast<std::int64_t>(nx) * ty;
            for (std::int32_t tx = 0; tx < nx; ++tx) target[tx] += w * buffer[tx];
        }
        return true;
    });
}

enum class Way { Choose, Spread, Separable };

int GaussSmooth2D(const CVarnexDocSpectrum& sourceIn, CVarnexDocSpectrum& target, double sigma, Way way) {
    const std::int32_t size = static_cast<std::int32_t>(GaussWindowSize(sigma));
    const SmoothingSource source(sourceIn, target);
    const CVarnexDocSpectrum& s = source.Get();
    SmoothingRows rows(kCaptionGaussSmooth2D, s, size);
    auto temporary = MakeClearedCopy(target);

    bool separable = way == Way::Separable;
    CDoubleArray factor;
    if (way != Way::Spread) {
        factor = GaussFactor(size, sigma);
        if (way == Way::Choose) separable = WeightsFactorise(GaussWeights2D(size, sigma), factor);
        separable = separable && SameBinning(s, *temporary) && HoldsMatrix(s) && HoldsMatrix(*temporary);
    }
    const bool done = separable ? SeparablePasses(s, *temporary, factor, size, rows)
                                : SpreadOverTable(s, *temporary, GaussWeights2D(size, sigma), size, rows);
    if (!done) return 0;
    AssignSpectrum(target, *temporary);
    return 1;
}

}  // namespace

int GaussSmoothSpectrum(const CVarnexDocSpectrum& sourceIn, CVarnexDocSpectrum& target, double sigma) {
    if (target.Type != SPECTRUM_1D && target.Type != SPECTRUM_2D) return 1;
    if (!IsGaussSigmaAccepted(sigma)) {
        RefuseSmoothing(kMsgGaussSigmaNotPositive);
        return 0;
    }
    if (target.Type == SPECTRUM_2D) return GaussSmooth2D(sourceIn, target, sigma, Way::Choose);

    const std::int32_t size = static_cast<std::int32_t>(GaussWindowSize(sigma));
    const std::int32_t h = size / 2;
    const SmoothingSource source(sourceIn, target);
    const CVarnexDocSpectrum& s = source.Get();
    const CDoubleArray w = GaussWeights1D(size, sigma);
    target.ClearCounts();
    const double b = s.XBin;
    // The value at p = x + K bins goes to x + (h + i) bins, i.e. over the
    // offsets -(h + 1) ... h - 1 from p with the density of each offset.
    WalkAxis(s.XMin - size * b, s.XMax + size * b, b, [&](double x) {
        double v = 0.0;
        if (s.GetValue1D(x + size * b, v) && v != 0.0)
            for (std::int32_t i = 0; i < size; ++i) target.AddToBin1D(x + (h + i) * b, w[i] * v);
        return true;
    });
    return 1;
}

int GaussSmooth2DSpread(const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, double sigma) {
    return GaussSmooth2D(source, target, sigma, Way::Spread);
}

int GaussSmooth2DSeparable(const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, double sigma) {
    return GaussSmooth2D(source, target, sigma, Way::Separable);
}
