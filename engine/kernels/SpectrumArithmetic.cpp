#include "engine/kernels/SpectrumArithmetic.h"

#include "engine/fits/FitEvaluation.h"
#include "engine/kernels/SpectrumWalk.h"
#include "platform/Prompt.h"

#include <cmath>
#include <cstdint>
#include <typeinfo>

namespace {

constexpr const char* kOnlyTwoDimensional = "Function only available \nfor 2-dimensional spectrum.";  // 5047

// Runs per1D(x) or per2D(x, y) for every walk point of walked, the branch
// chosen by the type of chooser.
template <class One, class Two>
void WalkByType(const CVarnexDocSpectrum& chooser, const CVarnexDocSpectrum& walked, One&& per1D, Two&& per2D) {
    if (chooser.Type == SPECTRUM_1D)
        WalkBins1D(walked, per1D);
    else if (chooser.Type == SPECTRUM_2D)
        WalkBins2D(walked, per2D);
}

bool SameAxis(const AxisBinning& a, const AxisBinning& b) {
    return a.Min == b.Min && a.Max == b.Max && a.Bin == b.Bin && a.Channels == b.Channels;
}

// Two spectra whose walk points land one to one in each other's bins.
bool SameBinning(const CVarnexDocSpectrum& a, const CVarnexDocSpectrum& b) {
    if (a.Type != b.Type || a.SlackX != b.SlackX || !SameAxis(XAxisOf(a), XAxisOf(b))) return false;
    return a.Type != SPECTRUM_2D || (a.SlackY == b.SlackY && SameAxis(YAxisOf(a), YAxisOf(b)));
}

// The counts of a spectrum whose bin operations are this record's own and
// whose counts hold exactly its bins, or nullptr. A walk over such a spectrum
// visits each bin once, in index order per row, so the kernels may combine
// the counts index by index instead: the same result without a value-to-
// channel computation per bin.
double* DirectCounts(CVarnexDocSpectrum& s) {
    if (typeid(s) != typeid(CVarnexDocSpectrum)) return nullptr;
    std::int64_t bins = 0;
    if (s.Type == SPECTRUM_1D)
        bins = s.ChannelsX;
    else if (s.Type == SPECTRUM_2D)
        bins = static_cast<std::int64_t>(s.ChannelsX) * s.ChannelsY;
    if (!(s.XBin > 0.0) || (s.Type == SPECTRUM_2D && !(s.YBin > 0.0))) return nullptr;
    if (bins <= 0 || bins != s.Counts.GetSize()) return nullptr;
    return s.Counts.GetData();
}

const double* DirectCounts(const CVarnexDocSpectrum& s) { return DirectCounts(const_cast<CVarnexDocSpectrum&>(s)); }

// Both spectra index-aligned: equal binning and direct counts.
bool IndexAligned(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand) {
    return SameBinning(target, operand) && DirectCounts(target) && DirectCounts(operand);
}

// Multiplies each target bin by factor(v), v an operand value matched by
// world value. With equal binnings every operand bin meets its own target
// bin; otherwise the operand is first re-binned into the target's binning
// (sums of the operand bins landing in each target bin), so that a target
// bin is combined once, and bins that no operand bin reaches stay as they
// are.
template <class Factor>
void CombineBinByBin(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand, Factor&& factor) {
    if (IndexAligned(target, operand)) {
        double* t = DirectCounts(target);
        const double* o = DirectCounts(operand);
        const std::int64_t n = target.Counts.GetSize();
        for (std::int64_t i = 0; i < n; ++i) t[i] *= factor(o[i]);
        return;
    }
    if (SameBinning(target, operand)) {
        WalkByType(
            target, operand,
            [&](double x) {
                double v = 0.0;
                if (operand.GetValue1D(x, v)) MultiplyBin1D(target, x, factor(v));
            },
            [&](double x, double y) {
                double v = 0.0;
                if (operand.GetValue2D(x, y, v)) MultiplyBin2D(target, x, y, factor(v));
            });
        return;
    }
    // The re-binned operand and a mark of the target bins it reached, both in
    // the target's binning.
    CVarnexDocSpectrum rebinned;
    AssignSpectrumDefinition(rebinned, target);
    rebinned.Counts = target.Counts;
    rebinned.ClearCounts();
    CVarnexDocSpectrum reached;
    AssignSpectrumDefinition(reached, target);
    reached.Counts = rebinned.Counts;
    WalkByType(
        target, operand,
        [&](double x) {
            double v = 0.0;
            if (!operand.GetValue1D(x, v)) return;
            rebinned.AddToBin1D(x, v);
            reached.SetBin1D(x, 1.0);
        },
        [&](double x, double y) {
            double v = 0.0;
            if (!operand.GetValue2D(x, y, v)) return;
            rebinned.AddToBin2D(x, y, v);
            reached.SetBin2D(x, y, 1.0);
        });
    WalkByType(
        target, target,
        [&](double x) {
            double mark = 0.0, v = 0.0;
            if (reached.GetValue1D(x, mark) && mark != 0.0 && rebinned.GetValue1D(x, v))
                MultiplyBin1D(target, x, factor(v));
        },
        [&](double x, double y) {
            double mark = 0.0, v = 0.0;
            if (reached.GetValue2D(x, y, mark) && mark != 0.0 && rebinned.GetValue2D(x, y, v))
                MultiplyBin2D(target, x, y, factor(v));
        });
}

// Adds sign * operand into target along the operand's walk.
void AddScaled(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand, double sign) {
    if (IndexAligned(target, operand)) {
        double* t = DirectCounts(target);
        const double* o = DirectCounts(operand);
        const std::int64_t n = target.Counts.GetSize();
        for (std::int64_t i = 0; i < n; ++i) t[i] += sign * o[i];
        return;
    }
    WalkByType(
        target, operand,
        [&](double x) {
            double v = 0.0;
            if (operand.GetValue1D(x, v)) target.AddToBin1D(x, sign * v);
        },
        [&](double x, double y) {
            double v = 0.0;
            if (operand.GetValue2D(x, y, v)) target.AddToBin2D(x, y, sign * v);
        });
}

}  // namespace

void AddConstantToSpectrum(CVarnexDocSpectrum& s, double c) {
    if (double* counts = DirectCounts(s)) {
        for (std::int64_t i = 0, n = s.Counts.GetSize(); i < n; ++i) counts[i] += c;
        return;
    }
    WalkByType(
        s, s, [&](double x) { s.AddToBin1D(x, c); }, [&](double x, double y) { s.AddToBin2D(x, y, c); });
}

void ScaleSpectrum(CVarnexDocSpectrum& s, double f) {
    if (double* counts = DirectCounts(s)) {
        for (std::int64_t i = 0, n = s.Counts.GetSize(); i < n; ++i) counts[i] *= f;
        return;
    }
    WalkByType(
        s, s, [&](double x) { MultiplyBin1D(s, x, f); }, [&](double x, double y) { MultiplyBin2D(s, x, y, f); });
}

void CutOffNegativeValues(CVarnexDocSpectrum& s) {
    WalkByType(
        s, s,
        [&](double x) {
            double v = 0.0;
            if (s.GetValue1D(x, v) && v < 0.0) s.SetBin1D(x, 0.0);
        },
        [&](double x, double y) {
            double v = 0.0;
            if (s.GetValue2D(x, y, v) && v < 0.0) s.SetBin2D(x, y, 0.0);
        });
}

void AddSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand) { AddScaled(target, operand, 1.0); }

void SubtractSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand) {
    AddScaled(target, operand, -1.0);
}

void MultiplySpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand) {
    CombineBinByBin(target, operand, [](double v) { return v; });
}

void DivideSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& operand) {
    CombineBinByBin(target, operand, [](double v) { return v == 0.0 ? 0.0 : 1.0 / v; });
}

void CopySpectrumValues(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source) {
    // Clearing a spectrum that is its own source would lose its values.
    if (&target == &source) return;
    if (IndexAligned(target, source)) {
        double* t = DirectCounts(target);
        const double* o = DirectCounts(source);
        for (std::int64_t i = 0, n = target.Counts.GetSize(); i < n; ++i) t[i] = o[i];
        return;
    }
    target.ClearCounts();
    WalkByType(
        source, source,
        [&](double x) {
            double v = 0.0;
            if (source.GetValue1D(x, v)) target.AddToBin1D(x, v);
        },
        [&](double x, double y) {
            double v = 0.0;
            if (source.GetValue2D(x, y, v)) target.AddToBin2D(x, y, v);
        });
}

void ZeroSpectrum(CVarnexDocSpectrum& s, double xFrom, double xTo, double yFrom, double yTo) {
    const AxisBinning xa = XAxisOf(s);
    if (s.Type == SPECTRUM_1D) {
        WalkRange(xa, xFrom, xTo, [&](double x) { s.SetBin1D(x, 0.0); });
    } else if (s.Type == SPECTRUM_2D) {
        const AxisBinning ya = YAxisOf(s);
        WalkRange(xa, xFrom, xTo, [&](double x) { WalkRange(ya, yFrom, yTo, [&](double y) { s.SetBin2D(x, y, 0.0); }); });
    }
}

void RotateSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source, double angle, double cx,
                    double cy) {
    if (target.Type == SPECTRUM_1D) {
        AfxMessageBox(kOnlyTwoDimensional, MB_OK);
        return;
    }
    if (target.Type != SPECTRUM_2D) return;
    const double pi = 2.0 * std::asin(1.0);
    const double theta = angle / 180.0 * pi;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    target.ClearCounts();
    const AxisBinning xa = XAxisOf(source);
    WalkAxisStrict(YAxisOf(source), [&](double y) {
        WalkAxisStrict(xa, [&](double x) {
            double v = 0.0;
            if (!source.GetValue2D(x, y, v)) return;
            const double xr = cx + c * (x - cx) - s * (y - cy);
            const double yr = cy + s * (x - cx) + c * (y - cy);
            target.AddToBin2D(xr, yr, v);
        });
    });
}

void MultiplyByFunctionQ(CVarnexDocSpectrum& s, double q) {
    WalkBins1D(s, [&](double x) {
        if (x == 0.0 && q < 0.0) return;
        MultiplyBin1D(s, x, std::pow(x, q));
    });
}

bool SubtractFit(CVarnexDocSpectrum& s) {
    CDoubleArray& fit = s.Fit;
    if (!IsCompleteFitRecord(fit)) return false;
    const int kind = FitKind(fit);
    // Only the peak of a Gauss fit is subtracted, not its offset.
    const bool gauss = kind == FIT_GAUSS;
    const double offset = gauss ? fit.GetAt(FIT_GAUSS_OFFSET) : 0.0;
    if (gauss) fit.SetAt(FIT_GAUSS_OFFSET, 0.0);
    const double a = fit.GetAt(1);
    const double b = fit.GetSize() > 2 ? fit.GetAt(2) : 0.0;
    if (s.Type == SPECTRUM_1D) {
        WalkBins1D(s, [&](double x) {
            double v = 0.0;
            // Where the fit has no value (ln x at x <= 0, a Gauss of width 0
            // at its centre) the bin keeps its count instead of becoming NaN.
            const double fitted = EvaluateFit(s, x, a, b);
            if (std::isfinite(fitted) && s.GetValue1D(x, v)) s.SetBin1D(x, v - fitted);
        });
    }
    if (gauss) fit.SetAt(FIT_GAUSS_OFFSET, offset);
    return true;
}

void SummateSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source) {
    target.ClearCounts();
    if (source.ChannelsX <= 1) return;
    const AxisBinning a = XAxisOf(source);
    WalkCentresFrom(a, a.Min, [&](double x) {
        double v = 0.0;
        source.GetValue1D(x, v);
        double before = 0.0;
        if (!target.GetValue1D(x - a.Bin, before)) before = 0.0;
        target.SetBin1D(x, before + v);
    });
}

void DifferentiateSpectrum(CVarnexDocSpectrum& target, const CVarnexDocSpectrum& source) {
    target.ClearCounts();
    if (source.ChannelsX <= 1) return;
    const AxisBinning a = XAxisOf(source);
    WalkCentresFrom(a, a.Min + a.Bin, [&](double x) {
        double here = 0.0, below = 0.0;
        source.GetValue1D(x, here);
        source.GetValue1D(x - a.Bin, below);
        target.SetBin1D(x - a.Bin, here - below);
    });
}
