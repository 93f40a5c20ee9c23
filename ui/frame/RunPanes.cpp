/*
 * Turns plain numbers of a run into what the panes display. The free functions map a counter, a
 * run state or a pane size to text, a level, a colour or a rectangle and keep no state.
 * CRunPaneTicker combines them from tick to tick: its rate, estimate and speed ticks each subtract
 * a stored counter of their own, so no timer shortens another's step. TickSpeed reads the
 * LampState that UpdateLamp sets and gives 0 while that is idle.
 */
#include "ui/frame/RunPanes.h"

#include "utilities/Conversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Above this the run has no target worth an estimate: the counts that mean
// "until stopped" lie beyond it.
constexpr std::uint64_t kLargestTarget = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - 1;

}  // namespace

std::string EventCountText(std::int64_t count) { return count == -1 ? std::string() : std::to_string(count); }

std::string EventRateText(std::int32_t rate) { return rate < 0 ? std::string("0dHz") : std::to_string(rate) + "Hz"; }

std::string EstimateText(std::optional<std::int64_t> seconds) {
    if (!seconds) return {};
    const std::int64_t s = *seconds < 0 ? 0 : *seconds;
    const std::int64_t days = s / kSecondsPerDay;
    if (days > 9) return "EST > 10 days";
    char text[32];
    // Remainders and divisions cut out the fields: 93784 seconds are 1 day with 7384 left, printed
    // as "EST 1 02:03:04". Days are at most 9 here, so the text fits.
    std::snprintf(text, sizeof text, "EST %lld %02lld:%02lld:%02lld", static_cast<long long>(days),
                  static_cast<long long>(s % kSecondsPerDay / 3600), static_cast<long long>(s % 3600 / 60),
                  static_cast<long long>(s % 60));
    return text;
}

std::string FileCounterText(bool paneOn, std::int32_t current, std::int32_t first, std::int32_t last) {
    if (!paneOn) return {};
    return std::to_string(current) + " [" + std::to_string(first) + " to " + std::to_string(last) + "]";
}

std::string ClockText(const std::tm& localTime) {
    char text[128];
    // strftime returns 0 and leaves the buffer unspecified when the text does not fit, so the
    // string must be built from the returned length.
    const std::size_t length = std::strftime(text, sizeof text, "%X", &localTime);
    return std::string(text, length);
}

std::optional<std::int64_t> RunTarget(std::uint64_t startOffset, std::uint64_t requested) {
    // The order of the tests matters: requested is known not to exceed kLargestTarget before it is
    // subtracted, so nothing wraps and the sum below fits a signed 64-bit number.
    if (requested == 0 || requested > kLargestTarget || startOffset > kLargestTarget - requested) return std::nullopt;
    return static_cast<std::int64_t>(startOffset + requested);
}

std::int32_t RateOfTick(std::int64_t counter, std::int64_t previous) {
    // The step wraps into 32 bits as the pane's number does; unsigned
    // arithmetic keeps the subtraction defined for any two counters.
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(counter) - static_cast<std::uint64_t>(previous));
}

std::optional<std::int64_t> EstimatedSecondsOf(std::int64_t counter, std::int64_t previous,
                                               std::optional<std::int64_t> target) {
    if (!target) return std::nullopt;
    // Double keeps the differences from overflowing. Counter 1500, previous 1000 and target 4000
    // give a step of 500 and 2500 remaining, so 5 seconds.
    const double step = static_cast<double>(counter) - static_cast<double>(previous);
    const double remaining = static_cast<double>(*target) - static_cast<double>(counter);
    if (step <= 0 || remaining <= 0) return 0;
    const double seconds = std::trunc(remaining / step);
    // 9.2e18 lies just below the largest 64-bit value, so a quotient that reaches the cast can be
    // represented.
    return seconds >= 9.2e18 ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(seconds);
}

std::optional<std::int32_t> ProgressPercentOf(std::int64_t counter, std::uint64_t startOffset,
                                              std::uint64_t requested) {
    if (requested == 0) return std::nullopt;
    // The start offset is part of the whole: counter 1500, offset 1000 and 1000 requested give 75
    // percent.
    const double end = static_cast<double>(startOffset) + static_cast<double>(requested);
    return RoundToNearestInt32(100.0 * static_cast<double>(counter) / end);
}

std::int32_t SpeedLevelOf(std::int32_t lampState, double eventsSinceLastTick) {
    // The negated comparison also sends NaN to 0, and log10 gets no value below 1. 2500 events
    // have a logarithm of about 3.4 and give level 4.
    if ((lampState & 7) == 0 || !(eventsSinceLastTick >= 1)) return 0;
    return static_cast<std::int32_t>(std::floor(std::log10(eventsSinceLastTick))) + 1;
}

std::int32_t LampStateOf(std::int32_t runState, bool hardware) {
    // Only 2 needs translating, since 0 and 1 already equal LAMP_IDLE and LAMP_PAUSED.
    if (runState == 2) return hardware ? LAMP_HARDWARE : LAMP_FILE;
    return runState;
}

LampPicture LampPictureOf(std::int32_t lampState, bool multiFile) {
    switch (lampState) {
        case LAMP_PAUSED: return multiFile ? LampPicture::MultiFile : LampPicture::Paused;
        case LAMP_FILE: return LampPicture::File;
        case LAMP_HARDWARE: return LampPicture::Hardware;
        default: return multiFile ? LampPicture::MultiFile : LampPicture::Idle;
    }
}

std::optional<PaneRect> SpeedBarRect(std::int32_t speedLevel, std::int32_t lampState, int width, int height) {
    if (speedLevel == 0 || lampState == 0) return std::nullopt;
    // Each level adds a seventh of the height: at height 20, level 3 gives length 8, top 10 and a
    // bar 8 high that ends 2 above the lower edge. Longer bars are cut at the top.
    const int length = speedLevel * height / 7;
    const int d = std::abs(width - height) / 2;
    const int bottom = height;
    const int top = length <= height - 2 ? bottom - length - 2 : 0;
    return PaneRect{d + 2, top, width - 2 * d - 4, bottom - 2 - top};
}

SpeedColour SpeedColourOf(std::int32_t lampState) {
    if (lampState == LAMP_FILE) return SpeedColour::Green;
    if (lampState == LAMP_HARDWARE) return SpeedColour::Red;
    return SpeedColour::Black;
}

PaneRect LampRect(int width, int height) {
    const int d = std::abs(width - height) / 2;
    return PaneRect{d + 2, 0, width - 2 * d - 5, height - 2};
}

// ---- the timers ----------------------------------------------------------------------

std::optional<std::string> CRunPaneTicker::TickEvents(const RunPaneInputs& in) const {
    if (!in.HasDocument) return std::nullopt;
    return EventCountText(in.EventCounter);
}

std::optional<std::string> CRunPaneTicker::TickRate(const RunPaneInputs& in) {
    if (!in.HasDocument) return std::nullopt;
    const std::int32_t rate = RateOfTick(in.EventCounter, m_rateCounter);
    m_rateCounter = in.EventCounter;
    return EventRateText(rate);
}

std::string CRunPaneTicker::TickEstimate(const RunPaneInputs& in) {
    // Without a document the last estimate is kept and shown again.
    if (in.HasDocument) {
        EstimatedSeconds = EstimatedSecondsOf(in.EventCounter, m_estimateCounter,
                                              RunTarget(in.StartEventOffset, in.RequestedEventCount));
        m_estimateCounter = in.EventCounter;
    }
    return EstimateText(EstimatedSeconds);
}

std::optional<std::int32_t> CRunPaneTicker::TickProgress(const RunPaneInputs& in, std::int32_t progressState) const {
    if (progressState == 0 || !in.HasDocument) return std::nullopt;
    return ProgressPercentOf(in.EventCounter, in.StartEventOffset, in.RequestedEventCount);
}

std::int32_t CRunPaneTicker::TickSpeed(const RunPaneInputs& in) {
    if ((LampState & 7) == 0) {
        SpeedLevel = 0;
    } else {
        const double step = static_cast<double>(in.EventCounter) - static_cast<double>(m_speedCounter);
        m_speedCounter = in.EventCounter;
        SpeedLevel = SpeedLevelOf(LampState, step);
    }
    return SpeedLevel;
}

bool CRunPaneTicker::UpdateLamp(const RunPaneInputs& in) {
    // m_seenRunState starts at -1, so the first call with state 0, 1 or 2 reports a change.
    if (in.RunState == m_seenRunState) return false;
    LampState = LampStateOf(in.RunState, in.Hardware);
    m_seenRunState = in.RunState;
    return true;
}
