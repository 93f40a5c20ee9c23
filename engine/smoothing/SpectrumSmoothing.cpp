// The mean, binomial and contour kernels and the parts every kernel shares:
// the working copies, the walks and the row progress. Gauss smoothing is in
// GaussSmoothing.cpp.
#include "engine/smoothing/SpectrumSmoothing.h"

#include "engine/smoothing/ProgressWindow.h"
#include "engine/smoothing/SmoothingMessages.h"
#include "engine/smoothing/SmoothingSupport.h"
#include "engine/smoothing/SmoothingWeights.h"
#include "platform/Prompt.h"

#include <vector>

SmoothingSource::SmoothingSource(const CVarnexDocSpectrum& source, const CVarnexDocSpectrum& target) {
    if (&source == &target) {
        m_copy = std::make_unique<CVarnexDocSpectrum>();
        AssignSpectrum(*m_copy, source);
        m_source = m_copy.get();
    } else {
        m_source = &source;
    }
}

std::unique_ptr<CVarnexDocSpectrum> MakeClearedCopy(const CVarnexDocSpectrum& target) {
    auto temporary = std::make_unique<CVarnexDocSpectrum>();
    AssignSpectrum(*temporary, target);
    temporary->ClearCounts();
    return temporary;
}

SmoothingRows::SmoothingRows(int captionId, const CVarnexDocSpectrum& source, double window)
    : m_progress(captionId), m_yMin(source.YMin),
      m_step(((source.YMax - source.YMin) + 2.0 * window * source.YBin) / 100.0) {}

bool SmoothingRows::Cancelled(double y) {
    if (m_progress.CancelConfirmed()) return true;
    if (y - m_yMin > m_step * m_k && m_k < 100) {
        m_progress.StepIt();
        ++m_k;
    }
    return false;
}

void RefuseSmoothing(const char* text) { AfxMessageBox(text, MB_OK); }

bool RefuseLargeWindow(double window, const CVarnexDocSpectrum& target) {
    if (SmoothingWindowFits(window, target.Type == SPECTRUM_2D)) return false;
    RefuseSmoothing(kMsgSmoothWindowTooLarge);
    return true;
}

// ---------------------------------------------------------------------------
// Mean

int MeanSmoothSpectrum(const CVarnexDocSpectrum& sourceIn, CVarnexDocSpectrum& target, std::int32_t sizeIn) {
    const std::int32_t size = SmoothWindowSize(sizeIn);
    const std::int32_t h = size / 2;
    if (RefuseLargeWindow(size, target)) return 0;
    const SmoothingSource source(sourceIn, target);
    const CVarnexDocSpectrum& s = source.Get();

    if (target.Type == SPECTRUM_1D) {
        target.ClearCounts();
        const double b = s.XBin;
        WalkAxis(s.XMin - size * b, s.XMax + size * b, b, [&](double x0) {
            double sum = 0.0;
            for (std::int32_t j = 0; j < size; ++j) {
                double v = 0.0;
                if (s.GetValue1D(x0 + j * b, v)) sum += v;
            }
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
    const bool done = WalkAxis(s.YMin - size * yb, s.YMax + size * yb, yb, [&](double y0) {
        if (rows.Cancelled(y0)) return false;
        WalkAxis(s.XMin - size * xb, s.XMax + size * xb, xb, [&](double x0) {
            double sum = 0.0;
            for (std::int32_t i = 0; i < size; ++i)
                for (std::int32_t j = 0; j < size; ++j) {
                    double v = 0.0;
                    if (s.GetValue2D(x0 + j * xb, y0 + i * yb, v)) sum += v;
                }
            temporary->SetBin2D(x0 + h * xb, y0 + h * yb, sum / cells);
            return true;
        });
        return true;
    });
    if (!done) return 0;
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
        const CDoubleArray w = BinomialWeights1D(size);
        target.ClearCounts();
        const double b = s.XBin;
        WalkAxis(s.XMin - size * b, s.XMax + size * b, b, [&](double x) {
            double v = 0.0;
            if (s.GetValue1D(x, v) && v != 0.0)
                for (std::int32_t i = 0; i < size; ++i) target.AddToBin1D(x + (i - h) * b, w[i] * v);
            return true;
        });
        return 1;
    }
    if (target.Type != SPECTRUM_2D) return 1;

    const CDoubleArray w = BinomialWeights2D(size);
    SmoothingRows rows(kCaptionBinomialSmooth2D, s, size);
    auto temporary = MakeClearedCopy(target);
    const bool done = SpreadOverTable(s, *temporary, w, size, rows);
    if (!done) return 0;
    AssignSpectrum(target, *temporary);
    return 1;
}

bool SpreadOverTable(const CVarnexDocSpectrum& s, CVarnexDocSpectrum& temporary, const CDoubleArray& w,
                     double window, SmoothingRows& rows) {
    const std::int32_t size = w.GetSizeX();
    const std::int32_t h = size / 2;
    const double xb = s.XBin, yb = s.YBin;
    return WalkAxis(s.YMin - window * yb, s.YMax + window * yb, yb, [&](double y) {
        if (rows.Cancelled(y)) return false;
        WalkAxis(s.XMin - window * xb, s.XMax + window * xb, xb, [&](double x) {
            double v = 0.0;
            if (!s.GetValue2D(x, y, v) || v == 0.0) return true;
            for (std::int32_t r = -h; r <= h; ++r)
                for (std::int32_t c = -h; c <= h; ++c)
                    temporary.AddToBin2D(x + c * xb, y + r * yb, w.GetAtMatrix(c + h, r + h) * v);
            return true;
        });
        return true;
    });
}

// ---------------------------------------------------------------------------
// Contour

int ContourSmoothSpectrum(const CVarnexDocSpectrum& source, CVarnexDocSpectrum& target, std::int32_t passes) {
    if (target.Type == SPECTRUM_1D || (target.Type == SPECTRUM_2D && source.Type != SPECTRUM_2D)) {
        RefuseSmoothing(kMsgWrongDimension);
        return 0;
    }
    if (target.Type != SPECTRUM_2D) return 1;
    CVarnexDocSpectrum copy;
    AssignSpectrum(copy, source);
    if (ContourSmoothPass(copy, passes, true) == 0) return 0;
    const std::int32_t number = target.SpectrumNumber;
    AssignSpectrum(target, copy);
    target.SpectrumNumber = number;
    return 1;
}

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
            out[0] = 0.625 * cur[0] + 0.125 * (prev[0] + next[0] + cur[1]);
            for (std::int32_t i = 1; i <= nx - 2; ++i)
                out[i] = 0.5 * cur[i] + 0.125 * (prev[i] + next[i] + cur[i - 1] + cur[i + 1]);
            out[nx - 1] = 0.625 * cur[nx - 1] + 0.125 * (prev[nx - 1] + next[nx - 1] + cur[nx - 2]);
        }
    }
    return 1;
}
