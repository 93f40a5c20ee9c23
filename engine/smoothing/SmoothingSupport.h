// What the smoothing kernels share: the working copy of a source that is
// also the target, the cleared temporary of a two-dimensional result, the
// walks by world value and the progress of the row walk.
#pragma once

#include "engine/smoothing/ProgressWindow.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The spectrum to read: the source itself, or a whole copy of it when it is
// also the target, so that every result is computed from the values before
// smoothing.
class SmoothingSource {
public:
    SmoothingSource(const CVarnexDocSpectrum& source, const CVarnexDocSpectrum& target);
    const CVarnexDocSpectrum& Get() const { return *m_source; }

private:
    std::unique_ptr<CVarnexDocSpectrum> m_copy;
    const CVarnexDocSpectrum* m_source;
};

// A whole copy of the target with its counts cleared: two-dimensional results
// are built there and copied into the target only when the kernel was not
// cancelled.
std::unique_ptr<CVarnexDocSpectrum> MakeClearedCopy(const CVarnexDocSpectrum& target);

// Visits from, from + bin, ... (by repeated addition) while the value is at
// most to, until visit returns false; false when a visit stopped the walk.
// A bin that does not move the value on (0, NaN, or too small for the
// magnitude) ends the walk instead of repeating one value for ever.
template <class Visit>
bool WalkAxis(double from, double to, double bin, Visit visit) {
    for (double v = from; v <= to;) {
        if (!visit(v)) return false;
        const double next = v + bin;
        if (!(next > v)) break;
        v = next;
    }
    return true;
}

// The steps k in [from, to) at which origin + k * step falls in a channel of
// the axis. The positions grow with k, so they are one run, found by halving
// instead of by visiting the whole window (a step that is not a positive
// number is walked one by one).
struct StepRange {
    std::int32_t first = 0;
    std::int32_t last = 0;  // one past the last
    bool Empty() const { return first >= last; }
};
StepRange ChannelSteps(const CVarnexDocSpectrum& s, std::int32_t axis, double origin, double step, std::int32_t from,
                       std::int32_t to);

// The positions of a walk (WalkAxis) that fall in a channel of the axis,
// with their place in the walk.
struct WalkPosition {
    double value;
    std::int64_t index;
};
// The walk stops at the first position past the axis.
std::vector<WalkPosition> ChannelPositions(const CVarnexDocSpectrum& s, std::int32_t axis, double from, double to,
                                           double bin, std::int32_t offsetSteps);

// The progress of a two-dimensional row walk: at the start of every row the
// Cancel check, and the bar advanced once per hundredth of the walked y span
// (the axis plus window bins on both sides), at most 99 times.
class SmoothingRows {
public:
    SmoothingRows(int captionId, const CVarnexDocSpectrum& source, double window);
    // True when the user confirmed a Cancel.
    bool Cancelled(double y);

private:
    CKernelProgress m_progress;
    double m_yMin;
    double m_step;
    int m_k = 1;
};

// The part of a square weight table over offsets -h ... h that a spread
// from one spectrum into another can use: the offsets no farther than the
// two spectra's spans together. Element (c, r) of the whole table is
// element (c - firstC, r - firstR) of values.
struct WeightWindow {
    std::int32_t h = 0;
    std::int32_t firstC = 0, lastC = 0;  // inclusive offsets + h
    std::int32_t firstR = 0, lastR = 0;
    CDoubleArray values;
    double At(std::int32_t c, std::int32_t r) const { return values.GetAtMatrix(c - firstC, r - firstR); }
};
WeightWindow UsableWeightWindow(std::int32_t size, const CVarnexDocSpectrum& source,
                                const CVarnexDocSpectrum& target);

// Spreads every readable non-zero value v of s at (x, y) over the square
// table w: weight (c + h, r + h) times v into temporary at (x + c bins,
// y + r bins). The walks run window bins beyond both ends of each axis;
// only the offsets that land in the result are visited, in the same order.
// False when cancelled.
bool SpreadOverTable(const CVarnexDocSpectrum& s, CVarnexDocSpectrum& temporary, const WeightWindow& w,
                     double window, SmoothingRows& rows);

// Makes the weights of a spread; a window whose usable part cannot be held
// in memory is refused (the message, result false) with nothing changed.
bool MakeWeightWindow(WeightWindow& window, const std::function<WeightWindow()>& make);

// A refusal of the kernel's arguments: the message, OK button.
void RefuseSmoothing(const char* text);
// Refuses a window that SmoothingWindowFits does not take for the target's
// dimension; true when refused.
bool RefuseLargeWindow(double window, const CVarnexDocSpectrum& target);
