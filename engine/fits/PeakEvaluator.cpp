/*
 * Finds a peak in a range of counts and estimates its position, height, offset and width without
 * iteration. SetPeakData must succeed first, as it copies the counts and the axis that
 * EvaluatePeak works on. The work buffer is filled twice: with the smoothed range alone to find
 * the maximum and the edges, then with the whole smoothed spectrum to find the ground beside the
 * peak. Smoothed values only choose channels; height, offset and sigma are computed from the raw
 * counts.
 */
#include "engine/fits/PeakEvaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

void SmoothPeakBuffer(std::vector<double>& values) {
    const double s = std::trunc(kPeakSmoothChannels + 0.01);
    // A width of 5 gives 10 * 5 + 10 = 60, made odd to 61 so that the kernel has a centre, with 30
    // weights on either side.
    int length = static_cast<int>(10.0 * s + 10.0);
    if (length % 2 == 0) ++length;
    length = std::max(length, 3);
    const int half = length / 2;
    const double pi = 2.0 * std::asin(1.0);
    std::vector<double> weights(static_cast<std::size_t>(length));
    double sum = 0.0;
    for (int j = 0; j < length; ++j) {
        const double d = j - half;
        weights[static_cast<std::size_t>(j)] = std::exp(-0.5 * d * d / (s * s)) / (s * std::sqrt(2.0 * pi));
        sum += weights[static_cast<std::size_t>(j)];
    }
    for (double& w : weights) w /= sum;

    // Signed, because n - half goes below zero for a short buffer and the loop must then not run.
    const std::int64_t n = static_cast<std::int64_t>(values.size());
    std::vector<double> result(values.size(), 0.0);
    // Each value is spread over its neighbours, and these bounds keep i - half + j inside the
    // buffer. With 61 values only index 30 is spread, over 0 to 60.
    for (std::int64_t i = half; i < n - half; ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        for (int j = 0; j < length; ++j)
            result[static_cast<std::size_t>(i - half + j)] += weights[static_cast<std::size_t>(j)] * v;
    }
    values.swap(result);
}

bool PeakEvaluator::SetPeakData(const CDoubleArray& counts, double minimum, double maximum, double binWidth) {
    // Cleared before any check, so after a failed call the count is 0 and EvaluatePeak refuses to
    // run.
    m_raw.clear();
    m_work.clear();
    m_n = 0;
    if (!(binWidth > 0.0) || !std::isfinite(minimum) || !std::isfinite(maximum)) return false;
    // An axis from 0 to 10 with bin width 3 gives 3.33, rounded up to 4 values; the 0.1 guards the
    // truncation.
    const double wanted = std::trunc(std::ceil((maximum - minimum) / binWidth) + 0.1);
    if (!(wanted >= 1.0)) return false;
    const double n = std::min(wanted, static_cast<double>(std::max(0, counts.GetSize())));
    if (n < 1.0) return false;
    try {
        m_raw.assign(counts.GetData(), counts.GetData() + static_cast<std::size_t>(n));
        m_work.assign(m_raw.size(), 0.0);
    } catch (const std::bad_alloc&) {
        m_raw.clear();
        m_work.clear();
        return false;
    }
    m_n = static_cast<std::int32_t>(n);
    m_minimum = minimum;
    m_maximum = maximum;
    m_binWidth = binWidth;
    m_rangeStart = 0;
    m_rangeEnd = m_n;
    return true;
}

std::int32_t PeakEvaluator::ValueToIndex(double value) const {
    if (!(value >= m_minimum - std::fabs(m_minimum) * 1e-9 && value <= m_maximum + std::fabs(m_maximum) * 1e-9))
        return -1;
    // Rounds to the nearest channel. The axis maximum can round to m_n, one past the end, and
    // gives -1: 10 on an axis from 0 in five bins of 2 becomes 5.
    const double i = std::trunc((value - m_minimum) / m_binWidth + 0.5 + 1e-10);
    if (i < 0.0 || i >= m_n) return -1;
    return static_cast<std::int32_t>(i);
}

double PeakEvaluator::IndexToValue(std::int32_t index) const {
    if (index < 0 || index >= m_n) return std::numeric_limits<double>::quiet_NaN();
    return index * m_binWidth + m_minimum;
}

std::int32_t PeakEvaluator::RangeIndex(double value) const {
    if (std::isnan(value)) return -1;
    const std::int32_t i = ValueToIndex(value);
    if (i >= 0) return i;
    // Past the maximum (or on the last channel, which takes no part).
    return value < m_minimum ? 0 : m_n - 1;
}

double PeakEvaluator::Raw(std::int64_t index) const {
    return m_raw[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, m_n - 1))];
}

// At either end the clamped index counts the end channel twice, so index 0 gives (r0 + r0 + r1) /
// 3.
double PeakEvaluator::MeanOfThree(std::int32_t index) const {
    return (Raw(std::int64_t{index} - 1) + Raw(index) + Raw(std::int64_t{index} + 1)) / 3.0;
}

bool PeakEvaluator::EvaluatePeak(double xFrom, double xTo) {
    m_xFrom = xFrom;
    m_xTo = xTo;
    if (m_n <= 0) return false;
    m_fromIndex = RangeIndex(xFrom);
    m_toIndex = RangeIndex(xTo);
    if (m_fromIndex < 0 || m_toIndex < 0) return false;

    // The maximum of the smoothed range, the first one on a tie.
    for (std::int32_t i = 0; i < m_n; ++i)
        m_work[static_cast<std::size_t>(i)] =
            i >= m_fromIndex && i < m_toIndex ? m_raw[static_cast<std::size_t>(i)] : 0.0;
    SmoothPeakBuffer(m_work);
    // A reference, not a copy: once m_work is refilled and smoothed again below, the same name
    // shows the whole spectrum.
    const std::vector<double>& smooth = m_work;
    m_maximumIndex = 0;
    double largest = std::numeric_limits<double>::lowest();
    bool seen = false;
    for (std::int32_t i = m_fromIndex; i < m_toIndex; ++i) {
        const double v = smooth[static_cast<std::size_t>(i)];
        if (v > largest) {
            largest = v;
            m_maximumIndex = i;
        }
        if (v != 0.0) seen = true;
    }
    m_leftEdge = m_rightEdge = m_maximumIndex;
    // An empty range, or one that lies wholly in the unsmoothed ends, has no
    // peak to speak of: its "maximum" would be the range's first channel.
    if (!seen) return false;
    // Each edge is the last channel, going outwards, whose outer neighbour was still lower.
    for (std::int32_t i = m_maximumIndex; i > m_fromIndex && smooth[i - 1] < smooth[i]; --i) m_leftEdge = i;
    for (std::int32_t i = m_maximumIndex; i < m_toIndex && smooth[i + 1] < smooth[i]; ++i) m_rightEdge = i;
    m_position = IndexToValue(m_maximumIndex);
    if (std::isnan(m_position)) return false;

    // The offset: the lower of the two points where the smoothed spectrum
    // stops falling away from the peak (the edges mirrored when it never
    // falls).
    std::copy(m_raw.begin(), m_raw.end(), m_work.begin());
    SmoothPeakBuffer(m_work);
    const std::int32_t last = m_rangeEnd - 1;
    // Starting values in case the loops below never run: a maximum at 100 with its left edge at 95
    // gives 90.
    std::int32_t left = std::clamp(2 * m_leftEdge - m_maximumIndex, m_rangeStart, last);
    std::int32_t right = std::clamp(2 * m_rightEdge - m_maximumIndex, m_rangeStart, last);
    for (std::int32_t i = m_maximumIndex; i > m_rangeStart && smooth[i - 1] < smooth[i]; --i) left = i;
    for (std::int32_t i = m_maximumIndex; i < last && smooth[i + 1] < smooth[i]; ++i) right = i;
    const std::int32_t ground = Raw(left) < Raw(right) ? left : right;
    m_offset = MeanOfThree(ground);
    if (std::isnan(m_offset)) return false;

    m_height = MeanOfThree(m_maximumIndex);
    if (m_height == 0.0 || !std::isfinite(m_height)) return false;

    // sigma from the ratio of the values one channel either side:
    // ln(g(i - 1) / g(i + 1)) = 2 (i - m) / w^2 for a Gauss curve g.
    m_sigma = 0.0;
    if (m_rightEdge - m_leftEdge >= 4) {
        double sum = 0.0;
        int count = 0;
        for (std::int32_t i = m_leftEdge + 1; i < m_rightEdge - 1; ++i) {
            const double ratio = (Raw(i - 1) - m_offset) / (Raw(i + 1) - m_offset);
            // Left of the maximum the difference and the logarithm are both negative, so the
            // quotient is positive. Two channels to the right, a ratio of e gives sqrt(4 / 1) = 2.
            // Noise that makes the root or logarithm invalid gives NaN, which is left out.
            const double w = std::sqrt(2.0 * (i - m_maximumIndex) / std::log(ratio));
            if (std::isfinite(w)) {
                sum += w;
                ++count;
            }
        }
        // The mean is in channels, and the bin width turns it into x units. Without a usable
        // channel sigma stays 0 and the evaluation still succeeds.
        if (count > 0) m_sigma = sum / count * m_binWidth;
    }
    return true;
}
