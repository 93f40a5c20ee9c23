// The mean, binomial and contour kernels and the parts every kernel shares:
// the working copies, the walks and the row progress. Gauss smoothing is in
// GaussSmoothing.cpp.
#include "engine/smoothing/SpectrumSmoothing.h"

#include "engine/smoothing/ProgressWindow.h"
#include "engine/smoothing/SmoothingMessages.h"
#include "engine/smoothing/SmoothingSupport.h"
#include "engine/smoothing/SmoothingWeights.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <functional>
#include <new>
#include <cmath>
#include <vector>

// When both arguments are the same object, the kernel would read counts it has already cleared or
// replaced, so a private copy is read instead. Otherwise only a pointer to the caller's spectrum
// is kept, and that spectrum must outlive this object.
SmoothingSource::SmoothingSource(const CVarnexDocSpectrum& source, const CVarnexDocSpectrum& target) {
    if (&source == &target) {
        m_copy = std::make_unique<CVarnexDocSpectrum>();
        AssignSpectrum(*m_copy, source);
        m_source = m_copy.get();
    } else {
        m_source = &source;
    }
}

// The copy takes over the target's axes and starts from zero counts, so a kernel can build its
// result here and drop it on a cancel without having touched the target.
std::unique_ptr<CVarnexDocSpectrum> MakeClearedCopy(const CVarnexDocSpectrum& target) {
    auto temporary = std::make_unique<CVarnexDocSpectrum>();
    AssignSpectrum(*temporary, target);
    temporary->ClearCounts();
    return temporary;
}

SmoothingRows::SmoothingRows(int captionId, const CVarnexDocSpectrum& source, double window)
    : m_progress(captionId), m_yMin(source.YMin),
      m_step(((source.YMax - source.YMin) + 2.0 * window * source.YBin) / 100.0) {}

// Meant to be called once per row with that row's y: the bar moves by at most one step per call
// and no further once m_k is 100. True means the caller must end its walk.
bool SmoothingRows::Cancelled(double y) {
    if (m_progress.CancelConfirmed()) return true;
    if (y - m_yMin > m_step * m_k && m_k < 100) {
        m_progress.StepIt();
        ++m_k;
    }
    return false;
}

void RefuseSmoothing(const char* text) { AfxMessageBox(text, MB_OK); }

// Only a failed allocation is caught and reported; other exceptions pass through. False tells the
// kernel to return 0 before it changes its target.
bool MakeWeightWindow(WeightWindow& window, const std::function<WeightWindow()>& make) {
    try {
        window = make();
        return true;
    } catch (const std::bad_alloc&) {
        RefuseSmoothing(kMsgSmoothWindowTooLarge);
        return false;
    }
}

bool RefuseLargeWindow(double window, const CVarnexDocSpectrum& target) {
    if (SmoothingWindowFits(window, target.Type == SPECTRUM_2D)) return false;
    RefuseSmoothing(kMsgSmoothWindowTooLarge);
    return true;
}

// Gives the half-open range of steps k in [from, to) whose position origin + k * step lies on the
// axis, by two binary searches, so a wide window costs a few probes rather than one per step. With
// channels at 0 to 9, origin -3, step 1 and steps 0 to 4 (to = 5), first is 3 and last is 5. No
// hit gives first == last.
StepRange ChannelSteps(const CVarnexDocSpectrum& s, std::int32_t axis, double origin, double step, std::int32_t from,
                       std::int32_t to) {
    StepRange range{from, from};
    if (from >= to) return range;
    const SpectrumAxisPlace place(s, axis);
    auto side = [&](std::int32_t k) { return place.Side(origin + k * step); };
    // Written as a negation so that a NaN step comes here too. Bisection needs positions that grow
    // with k; this path takes the first unbroken run on the axis instead.
    if (!(step > 0.0) || !std::isfinite(step)) {
        // Positions that need not grow: look at each one.
        std::int32_t k = from;
        while (k < to && side(k) != 0) ++k;
        range.first = range.last = k;
        while (range.last < to && side(range.last) == 0) ++range.last;
        return range;
    }
    // The first step whose position is not before the axis, then the first
    // that is past it.
    auto firstWhere = [&](std::int32_t lo, std::int32_t hi, auto pred) {
        // Steps below lo fail pred and steps from hi on satisfy it, so the two meet at the first
        // step that passes, or at the end of the range if none does.
        while (lo < hi) {
            const std::int32_t mid = lo + (hi - lo) / 2;
            if (pred(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    range.first = firstWhere(from, to, [&](std::int32_t k) { return side(k) >= 0; });
    range.last = firstWhere(range.first, to, [&](std::int32_t k) { return side(k) > 0; });
    return range;
}

// Lists the walk values v for which v + offsetSteps * bin is on the axis. The value kept is v
// itself, not the shifted one, and index counts the skipped positions too, so it is the place in
// the whole walk. The walk stops at the first position past the axis.
std::vector<WalkPosition> ChannelPositions(const CVarnexDocSpectrum& s, std::int32_t axis, double from, double to,
                                           double bin, std::int32_t offsetSteps) {
    std::vector<WalkPosition> positions;
    std::int64_t index = 0;
    const SpectrumAxisPlace place(s, axis);
    WalkAxis(from, to, bin, [&](double v) {
        const std::int32_t side = place.Side(v + offsetSteps * bin);
        if (side > 0) return false;
        if (side == 0) positions.push_back({v, index});
        ++index;
        return true;
    });
    return positions;
}

namespace {

// The offsets k (-h ... h, as k + h) for which source value + k * bin can
// land in the target, from the values either axis takes (its limits and the
// billionth beyond them that still counts), widened by two for rounding.
void UsableOffsets(double sourceMin, double sourceMax, double targetMin, double targetMax, double bin,
                   std::int32_t h, std::int32_t& first, std::int32_t& last) {
    auto low = [](double v) { return v - std::fabs(v / 1e9); };
    auto high = [](double v) { return v + std::fabs(v / 1e9); };
    // For a source of 0 to 10, a target of 20 to 30, bin 1 and h = 15, the quotient lies just
    // below 10, so from is 9 - 2 = 7 and first becomes 22; to is 33, beyond h, so last stays 30.
    const double from = std::floor((low(targetMin) - high(sourceMax)) / bin) - 2.0;
    const double to = std::ceil((high(targetMax) - low(sourceMin)) / bin) + 2.0;
    first = 0;
    last = 2 * h;
    // The limits are compared as doubles before the cast, since converting a double outside the
    // int32 range is undefined. A NaN fails the comparison and leaves that end of the range at its
    // full extent.
    if (from > -h) first = from >= h ? 2 * h : static_cast<std::int32_t>(from) + h;
    if (to < h) last = to <= -h ? 0 : static_cast<std::int32_t>(to) + h;
}

}  // namespace

WeightWindow UsableWeightWindow(std::int32_t size, const CVarnexDocSpectrum& source,
                                const CVarnexDocSpectrum& target) {
    WeightWindow w;
    w.h = size / 2;
    UsableOffsets(source.XMin, source.XMax, target.XMin, target.XMax, source.XBin, w.h, w.firstC, w.lastC);
    UsableOffsets(source.YMin, source.YMax, target.YMin, target.YMax, source.YBin, w.h, w.firstR, w.lastR);
    if (w.lastC < w.firstC) w.lastC = w.firstC;
    if (w.lastR < w.firstR) w.lastR = w.firstR;
    return w;
}

// ---------------------------------------------------------------------------
// Mean

// Every position of the walk still sets its target bin (a later position can
// land on a bin an earlier one set), but a window reads only the source
// channels it overlaps and the walk ends where the targets leave the axis.
int MeanSmoothSpectrum(const CVarnexDocSpectrum& sourceIn, CVarnexDocSpectrum& target, std::int32_t sizeIn) {
    const std::int32_t size = SmoothWindowSize(sizeIn);
    const std::int32_t h = size / 2;
    if (RefuseLargeWindow(size, target)) return 0;
    const SmoothingSource source(sourceIn, target);
    const CVarnexDocSpectrum& s = source.Get();

    if (target.Type == SPECTRUM_1D) {
        // The target may be cleared only now that source holds its own copy in case both are the
        // same spectrum.
        target.ClearCounts();
        const double b = s.XBin;
        const SpectrumAxisPlace targetX(target, 1);
        // x0 is the left end of the window and x0 + h * b the centre that is written, so the axis
        // test is made on the centre while the reads start at x0.
        WalkAxis(s.XMin - size * b, s.XMax + size * b, b, [&](double x0) {
            const std::int32_t side = targetX.Side(x0 + h * b);
            if (side < 0) return true;
            if (side > 0) return false;
            double sum = 0.0;
            const StepRange js = ChannelSteps(s, 1, x0, b, 0, size);
            for (std::int32_t j = js.first; j < js.last; ++j) {
                double v = 0.0;
                if (s.GetValue1D(x0 + j * b, v)) sum += v;
            }
            // Channels missing at an edge count as 0: with size 3, shared binning and 6 in every
            // channel, the first channel gets (6 + 6) / 3 = 4.
            target.SetBin1D(x0 + h * b, sum / size);
            return true;
        });
        return 1;
    }
    if (target.Type != SPECTRUM_2D) return 1;

    SmoothingRows rows(kCaptionMeanSmooth2D, s, size);
    auto temporary = MakeClearedCopy(target);
    const double xb = s.XBin, yb = s.YBin;
    const double cells = static_cast<double>(size) * size;
    // The x positions are the same in every row: those whose target lies in
    // the result, each with the source columns its window overlaps.
    struct Column {
        double x0;
        StepRange js;
    };
    std::vector<Column> columns;
    for (const WalkPosition& p : ChannelPositions(*temporary, 1, s.XMin - size * xb, s.XMax + size * xb, xb, h))
        columns.push_back({p.value, ChannelSteps(s, 1, p.value, xb, 0, size)});
    // The callback returns false for a cancel as well as for a row past the target; finished marks
    // the second case, which is a complete result.
    bool finished = false;
    const SpectrumAxisPlace targetY(*temporary, 2);
    const bool walked = WalkAxis(s.YMin - size * yb, s.YMax + size * yb, yb, [&](double y0) {
        if (rows.Cancelled(y0)) return false;
        const std::int32_t side = targetY.Side(y0 + h * yb);
        if (side < 0) return true;
        if (side > 0) {
            finished = true;
            return false;
        }
        const StepRange is = ChannelSteps(s, 2, y0, yb, 0, size);
        for (const Column& column : columns) {
            const double x0 = column.x0;
            double sum = 0.0;
            for (std::int32_t i = is.first; i < is.last; ++i)
                for (std::int32_t j = column.js.first; j < column.js.last; ++j) {
                    double v = 0.0;
                    if (s.GetValue2D(x0 + j * xb, y0 + i * yb, v)) sum += v;
                }
            temporary->SetBin2D(x0 + h * xb, y0 + h * yb, sum / cells);
        }
        return true;
    });
    if (!walked && !finished) return 0;
    AssignSpectrum(target, *temporary);
    return 1;
}

// ---------------------------------------------------------------------------
// Binomial

int BinomialSmoothSpectrum(const CVarnexDocSpectrum& sourceIn, CVarnexDocSpectrum& target, std::int32_t sizeIn) {
    const std::int32_t size = SmoothWindowSize(sizeIn);
    const std::int32_t h = size / 2;
    if (RefuseLargeWindow(size, target)) return 0;
    const SmoothingSource source(sourceIn, target);
    const CVarnexDocSpectrum& s = source.Get();

    if (target.Type == SPECTRUM_1D) {
        const BinomialWeightBand w(size);
        target.ClearCounts();
        const double b = s.XBin;
        const SpectrumAxisPlace sourceX(s, 1);
        // Here the walk goes over source channels and hands each count out to target bins. size is
        // odd, so the offsets run from -h to h and k + h is the weight's index. With size 3 the
        // weights are 0.25, 0.5 and 0.25: on a shared axis, a count of 8 in the first channel
        // leaves 4 there, adds 2 to the next and loses the 2 that fall off the axis.
        WalkAxis(s.XMin - size * b, s.XMax + size * b, b, [&](double x) {
            const std::int32_t side = sourceX.Side(x);
            if (side < 0) return true;
            if (side > 0) return false;
            double v = 0.0;
            if (s.GetValue1D(x, v) && v != 0.0) {
                const StepRange ks = ChannelSteps(target, 1, x, b, -h, size - h);
                for (std::int32_t k = ks.first; k < ks.last; ++k) target.AddToBin1D(x + k * b, w.At(k + h) * v);
            }
            return true;
        });
        return 1;
    }
    if (target.Type != SPECTRUM_2D) return 1;

    SmoothingRows rows(kCaptionBinomialSmooth2D, s, size);
    auto temporary = MakeClearedCopy(target);
    WeightWindow w;
    if (!MakeWeightWindow(w, [&] { return BinomialWeightWindow(size, s, *temporary); })) return 0;
    const bool done = SpreadOverTable(s, *temporary, w, size, rows);
    if (!done) return 0;
    AssignSpectrum(target, *temporary);
    return 1;
}

// Adds each nonzero source count, times its weights, into temporary, which must start cleared
// because the bins accumulate. False means cancelled, with temporary partly filled and fit only to
// be dropped. window is just the margin of the walk in bins; the reach of the weights comes from
// w.h.
bool SpreadOverTable(const CVarnexDocSpectrum& s, CVarnexDocSpectrum& temporary, const WeightWindow& w,
                     double window, SmoothingRows& rows) {
    const std::int32_t h = w.h;
    const double xb = s.XBin, yb = s.YBin;
    // The readable source columns, each with the offsets that land in the
    // result; the same in every row.
    struct Column {
        double x;
        StepRange cs;
    };
    std::vector<Column> columns;
    for (const WalkPosition& p : ChannelPositions(s, 1, s.XMin - window * xb, s.XMax + window * xb, xb, 0)) {
        StepRange cs = ChannelSteps(temporary, 1, p.value, xb, -h, h + 1);
        // firstC and lastC are inclusive table indices; taking h off makes them offsets, and the +
        // 1 makes the end exclusive. With h = 2, firstC = 1 and lastC = 4, the offsets are -1 to
        // 2. Without this cut, w.At would be asked for weights outside the usable part.
        cs.first = std::max(cs.first, w.firstC - h);
        cs.last = std::min(cs.last, w.lastC - h + 1);
        if (!cs.Empty()) columns.push_back({p.value, cs});
    }
    bool finished = false;
    const SpectrumAxisPlace sourceY(s, 2);
    const bool walked = WalkAxis(s.YMin - window * yb, s.YMax + window * yb, yb, [&](double y) {
        if (rows.Cancelled(y)) return false;
        const std::int32_t side = sourceY.Side(y);
        if (side < 0) return true;
        if (side > 0) {
            finished = true;
            return false;
        }
        StepRange rs = ChannelSteps(temporary, 2, y, yb, -h, h + 1);
        rs.first = std::max(rs.first, w.firstR - h);
        rs.last = std::min(rs.last, w.lastR - h + 1);
        if (rs.Empty()) return true;
        for (const Column& column : columns) {
            const double x = column.x;
            double v = 0.0;
            if (!s.GetValue2D(x, y, v) || v == 0.0) continue;
            for (std::int32_t r = rs.first; r < rs.last; ++r)
                for (std::int32_t c = column.cs.first; c < column.cs.last; ++c)
                    temporary.AddToBin2D(x + c * xb, y + r * yb, w.At(c + h, r + h) * v);
        }
        return true;
    });
    return walked || finished;
}

// ---------------------------------------------------------------------------
// Contour

int ContourSmoothSpectrum(const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, std::int32_t passes) {
    if (target.Type == SPECTRUM_1D || (target.Type == SPECTRUM_2D && source.Type != SPECTRUM_2D)) {
        RefuseSmoothing(kMsgWrongDimension);
        return 0;
    }
    if (target.Type != SPECTRUM_2D) return 1;
    // The filter runs in place, so it works on a copy: a cancelled pass leaves the target alone,
    // and source and target may be the same object. With passes of 0 or less the target becomes an
    // unfiltered copy.
    CVarnexDocSpectrum copy;
    AssignSpectrum(copy, source);
    if (ContourSmoothPass(copy, passes, true) == 0) return 0;
    const std::int32_t number = target.SpectrumNumber;
    AssignSpectrum(target, copy);
    target.SpectrumNumber = number;
    return 1;
}

// Row j - 1 is overwritten while row j still needs its old values, so three row buffers hold the
// unfiltered counts. If passes is 0 or less, the matrix is empty or Counts is too short for nx *
// ny, it returns 1 with nothing changed.
int ContourSmoothPass(CVarnexDocSpectrum& spectrum, std::int32_t passes, bool showProgress) {
    if (passes <= 0) return 1;
    const std::int32_t nx = spectrum.ChannelsX;
    const std::int32_t ny = spectrum.ChannelsY;
    if (nx < 1 || ny < 1 || static_cast<std::int64_t>(nx) * ny > spectrum.Counts.GetSize()) return 1;

    CKernelProgress progress(kCaptionContourSmooth2D, showProgress);
    // One share of the bar per row after the first; a single row takes the
    // whole share itself rather than dividing by zero rows.
    const double increment = 100.0 / (static_cast<double>(ny > 1 ? ny - 1 : 1) * passes);
    double accumulator = 0.0;
    int k = 1;

    double* counts = spectrum.Counts.GetData();
    auto row = [&](std::int32_t j) { return counts + static_cast<std::int64_t>(nx) * j; };
    std::vector<double> prev(nx), cur(nx), next(nx);
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        // All three buffers start as row 0: after the first rotation prev and cur both hold row 0,
        // which makes that row its own lower neighbour.
        std::copy(row(0), row(0) + nx, prev.begin());
        cur = prev;
        next = prev;
        for (std::int32_t j = 1; j <= ny; ++j) {
            if (showProgress) {
                if (progress.CancelConfirmed()) return 0;
                accumulator += increment;
                if (k < accumulator) {
                    progress.StepIt();
                    ++k;
                }
            }
            // Two swaps rotate the buffers without copying: prev takes the old cur, cur the old
            // next, and next gets the spare buffer to refill.
            prev.swap(cur);
            cur.swap(next);
            if (j < ny)
                std::copy(row(j), row(j) + nx, next.begin());
            else
                std::fill(next.begin(), next.end(), 0.0);
            double* out = row(j - 1);
            if (nx == 1) {
                // A single column is its own neighbour on both sides.
                out[0] = 0.75 * cur[0] + 0.125 * (prev[0] + next[0]);
                continue;
            }
            // The missing side adds 0.125 of the value itself to its 0.5, giving 0.625, so the
            // factors still add up to 1.
            out[0] = 0.625 * cur[0] + 0.125 * (prev[0] + next[0] + cur[1]);
            for (std::int32_t i = 1; i <= nx - 2; ++i)
                out[i] = 0.5 * cur[i] + 0.125 * (prev[i] + next[i] + cur[i - 1] + cur[i + 1]);
            out[nx - 1] = 0.625 * cur[nx - 1] + 0.125 * (prev[nx - 1] + next[nx - 1] + cur[nx - 2]);
        }
    }
    return 1;
}
