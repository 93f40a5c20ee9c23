// The evaluation behind the Gauss fit: the counts are smoothed, the largest
// smoothed value in the range is the peak, the falling runs on either side
// give its edges, the lower ground beside it the offset, the raw values
// around the maximum the height and the slopes between the edges the width.
// It is no least-squares fit; the results are what a quick look at a peak
// gives. A value object, made on the stack of the fit.
#pragma once

#include "utilities/DoubleArray.h"

#include <cstdint>
#include <vector>

// The smoothing width of the peak buffer, in channels, and the half length
// of its kernel: values closer than that to either end of the buffer are
// not smoothed (they contribute nothing).
constexpr int kPeakSmoothChannels = 5;
constexpr int kPeakSmoothHalfLength = 30;

// Replaces the values by their Gauss-smoothed version (kernel of 61 weights
// of width kPeakSmoothChannels, normalised to a sum of 1). Only the values at
// indices kPeakSmoothHalfLength ... size - kPeakSmoothHalfLength - 1 are
// spread, so a buffer of 60 values or fewer becomes all zeros.
void SmoothPeakBuffer(std::vector<double>& values);

class PeakEvaluator {
public:
    PeakEvaluator() = default;

    // Copies the first n counts, n = trunc(ceil((maximum - minimum) / bin)
    // + 0.1) (never more than the counts hold), and keeps the axis. False
    // when the axis gives no values or memory runs out.
    bool SetPeakData(const CDoubleArray& counts, double minimum, double maximum, double binWidth);

    // Computes position, edges, offset, height and sigma from the values of
    // the range. x-from and x-to outside the axis are taken as its ends, and
    // every value read beside an index is kept inside the buffer. False, with
    // the results computed so far kept, when the range holds no value the
    // smoother sees, the position or offset is not a number, or the height is
    // 0 or not finite.
    bool EvaluatePeak(double xFrom, double xTo);

    double GetPeakPosition() const { return m_position; }
    double GetPeakHeight() const { return m_height; }
    double GetPeakSigma() const { return m_sigma; }
    double GetPeakOffset() const { return m_offset; }
    // The x values of the left and right edge indices.
    double GetPeakLeftEdge() const { return IndexToValue(m_leftEdge); }
    double GetPeakRightEdge() const { return IndexToValue(m_rightEdge); }
    // The number of values taken.
    std::int32_t GetValueCount() const { return m_n; }

    // Index of a world value (-1 outside the axis), and the value of an index
    // (NaN outside the buffer).
    std::int32_t ValueToIndex(double value) const;
    double IndexToValue(std::int32_t index) const;

private:
    // The index of a range end, taken to the first or last value when it
    // lies beyond the axis; -1 for NaN.
    std::int32_t RangeIndex(double value) const;
    // A raw value with its index kept inside the buffer.
    double Raw(std::int64_t index) const;
    // Mean of the raw values at index - 1, index and index + 1.
    double MeanOfThree(std::int32_t index) const;

    double m_position = 0.0;
    double m_height = 0.0;
    double m_offset = 0.0;
    double m_sigma = 0.0;
    std::vector<double> m_raw;
    std::vector<double> m_work;
    std::int32_t m_n = 0;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    double m_binWidth = 0.0;
    double m_xFrom = 0.0;
    double m_xTo = 0.0;
    std::int32_t m_rangeStart = 0;
    std::int32_t m_rangeEnd = 0;
    std::int32_t m_fromIndex = 0;
    std::int32_t m_toIndex = 0;
    std::int32_t m_maximumIndex = 0;
    std::int32_t m_leftEdge = 0;
    std::int32_t m_rightEdge = 0;
};
