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
#include <deque>
#include <vector>

namespace {

bool SameBinning(const CVarnexDocSpectrum& a, const CVarnexDocSpectrum& b) {
    return a.Type == SPECTRUM_2D && b.Type == SPECTRUM_2D && a.ChannelsX == b.ChannelsX &&
           a.ChannelsY == b.ChannelsY && a.XMin == b.XMin && a.XMax == b.XMax && a.XBin == b.XBin &&
           a.YMin == b.YMin && a.YMax == b.YMax && a.YBin == b.YBin && a.SlackX == b.SlackX &&
           a.SlackY == b.SlackY;
}

// Both counts arrays hold the whole nx x ny matrix.
// target[i] += w * source[i] for i < n. Written four at a time over
// pointers that do not alias, so that the compiler pairs the operations into
// vector instructions.
void AddScaled(double* __restrict target, const double* __restrict source, double w, std::int32_t n) {
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        target[i] += w * source[i];
        target[i + 1] += w * source[i + 1];
        target[i + 2] += w * source[i + 2];
        target[i + 3] += w * source[i + 3];
    }
    for (; i < n; ++i) target[i] += w * source[i];
}

bool HoldsMatrix(const CVarnexDocSpectrum& s) {
    return s.ChannelsX > 0 && s.ChannelsY > 0 &&
           static_cast<std::int64_t>(s.ChannelsX) * s.ChannelsY <= s.Counts.GetSize();
}

// The two passes, driven by the row walk of the spread (for its progress and
// Cancel). Each source row is smoothed along x into a ring of the last K such
// rows, and as soon as the ring holds every row a result row needs, that row
// is formed along y and written once:
//   result(tx, ty) = sum over r of g(r) * sum over c of g(c) * source(tx - c, ty - r).
// The ring stays in the cache, so the result is not read and written K times.
class SeparablePasses {
public:
    SeparablePasses(const CVarnexDocSpectrum& s, CVarnexDocSpectrum& result, const CDoubleArray& g)
        : m_nx(s.ChannelsX), m_ny(s.ChannelsY), m_h(g.GetSize() / 2), m_size(g.GetSize()),
          m_g(g.GetData(), g.GetData() + g.GetSize()), m_in(s.Counts.GetData()), m_out(result.Counts.GetData()),
          m_ring(static_cast<std::size_t>(m_size) * m_nx) {}

    // Smooths the source rows up to and including row along x, and writes
    // every result row that is then complete.
    void AdvanceTo(std::int32_t row) {
        for (; m_done < row && m_done < m_ny - 1;) {
            ++m_done;
            SmoothRowAlongX(m_done);
            if (m_done - m_h >= 0) WriteResultRow(m_done - m_h);
        }
    }
    // The last rows, whose upper neighbours lie outside the spectrum.
    void Finish() {
        AdvanceTo(m_ny - 1);
        for (std::int32_t ty = std::max(0, m_ny - m_h); ty < m_ny; ++ty) WriteResultRow(ty);
    }

private:
    double* RingRow(std::int32_t row) { return m_ring.data() + static_cast<std::size_t>(row % m_size) * m_nx; }

    void SmoothRowAlongX(std::int32_t iy) {
        const double* source = m_in + static_cast<std::int64_t>(m_nx) * iy;
        double* buffer = RingRow(iy);
        std::fill(buffer, buffer + m_nx, 0.0);
        for (std::int32_t c = -m_h; c <= m_h; ++c) {
            const double w = m_g[c + m_h];
            const std::int32_t first = std::max(0, c), last = std::min(m_nx, m_nx + c);
            if (first < last) AddScaled(buffer + first, source + first - c, w, last - first);
        }
    }

    // Needs the x-smoothed rows ty - h ... ty + h that lie inside the
    // spectrum, all of which are in the ring.
    void WriteResultRow(std::int32_t ty) {
        double* target = m_out + static_cast<std::int64_t>(m_nx) * ty;
        for (std::int32_t r = -m_h; r <= m_h; ++r) {
            const std::int32_t iy = ty - r;
            if (iy < 0 || iy >= m_ny) continue;
            const double w = m_g[r + m_h];
            AddScaled(target, RingRow(iy), w, m_nx);
        }
    }

    const std::int32_t m_nx, m_ny, m_h, m_size;
    const std::vector<double> m_g;
    const double* m_in;
    double* m_out;
    std::vector<double> m_ring;
    std::int32_t m_done = -1;  // the last row smoothed along x
};

bool RunSeparablePasses(const CVarnexDocSpectrum& s, CVarnexDocSpectrum& temporary, const CDoubleArray& g,
                        double window, SmoothingRows& rows) {
    SeparablePasses passes(s, temporary, g);
    const double yb = s.YBin;
    const bool done = WalkAxis(s.YMin - window * yb, s.YMax + window * yb, yb, [&](double y) {
        if (rows.Cancelled(y)) return false;
        const std::int32_t iy = s.ValueToChannel(y, 2);
        if (iy >= 0) passes.AdvanceTo(iy);
        return true;
    });
    if (!done) return false;
    passes.Finish();
    return true;
}

enum class Way { Choose, Spread, Separable };

int GaussSmooth2D(const CVarnexDocSpectrum& sourceIn, CVarnexDocSpectrum& target, double sigma, Way way) {
    const std::int32_t size = static_cast<std::int32_t>(GaussWindowSize(sigma));
    const SmoothingSource source(sourceIn, target);
    const CVarnexDocSpectrum& s = source.Get();
    SmoothingRows rows(kCaptionGaussSmooth2D, s, size);
    auto temporary = MakeClearedCopy(target);

    // Only the weights that can reach from the source into the result are
    // kept; the separable passes use no others either.
    WeightWindow weights;
    if (!MakeWeightWindow(weights, [&] { return GaussWeightWindow(size, sigma, s, *temporary); })) return 0;
    bool separable = way == Way::Separable;
    CDoubleArray factor;
    if (way != Way::Spread) {
        factor = GaussFactor(size, sigma);
        if (way == Way::Choose) separable = WindowFactorises(weights, factor);
        separable = separable && SameBinning(s, *temporary) && HoldsMatrix(s) && HoldsMatrix(*temporary);
    }
    const bool done = separable ? RunSeparablePasses(s, *temporary, factor, size, rows)
                                : SpreadOverTable(s, *temporary, weights, size, rows);
    if (!done) return 0;
    AssignSpectrum(target, *temporary);
    return 1;
}

// The unnormalised one-dimensional weights NormalDensity(i, h + 1, sigma),
// made as the walk first asks for them: the offsets that reach the target
// are a run that moves by one bin per source channel, so only the run's
// weights are ever made.
class GaussWeightRun {
public:
    GaussWeightRun(std::int32_t size, double sigma) : m_h(size / 2), m_sigma(sigma) {}
    double At(std::int32_t i) {
        if (m_values.empty()) {
            m_first = i;
            m_values.push_back(Make(i));
        }
        while (i < m_first) m_values.push_front(Make(--m_first));
        while (i >= m_first + static_cast<std::int32_t>(m_values.size()))
            m_values.push_back(Make(m_first + static_cast<std::int32_t>(m_values.size())));
        return m_values[static_cast<std::size_t>(i - m_first)];
    }

private:
    double Make(std::int32_t i) const { return NormalDensity(i, m_h + 1, m_sigma); }
    std::int32_t m_h;
    double m_sigma;
    std::int32_t m_first = 0;
    std::deque<double> m_values;
};

}  // namespace

int GaussSmoothSpectrum(const CVarnexDocSpectrum& sourceIn, CVarnexDocSpectrum& target, double sigma) {
    if (target.Type != SPECTRUM_1D && target.Type != SPECTRUM_2D) return 1;
    if (!IsGaussSigmaAccepted(sigma)) {
        RefuseSmoothing(kMsgGaussSigmaNotPositive);
        return 0;
    }
    if (RefuseLargeWindow(GaussWindowSize(sigma), target)) return 0;
    if (target.Type == SPECTRUM_2D) return GaussSmooth2D(sourceIn, target, sigma, Way::Choose);

    const std::int32_t size = static_cast<std::int32_t>(GaussWindowSize(sigma));
    const std::int32_t h = size / 2;
    const SmoothingSource source(sourceIn, target);
    const CVarnexDocSpectrum& s = source.Get();
    GaussWeightRun w(size, sigma);
    target.ClearCounts();
    const double b = s.XBin;
    const SpectrumAxisPlace sourceX(s, 1);
    // The value at p = x + K bins goes to x + (h + i) bins, i.e. over the
    // offsets -(h + 1) ... h - 1 from p with the density of each offset.
    WalkAxis(s.XMin - size * b, s.XMax + size * b, b, [&](double x) {
        const std::int32_t side = sourceX.Side(x + size * b);
        if (side < 0) return true;
        if (side > 0) return false;
        double v = 0.0;
        if (s.GetValue1D(x + size * b, v) && v != 0.0) {
            const StepRange ks = ChannelSteps(target, 1, x, b, h, h + size);
            for (std::int32_t k = ks.first; k < ks.last; ++k) target.AddToBin1D(x + k * b, w.At(k - h) * v);
        }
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
