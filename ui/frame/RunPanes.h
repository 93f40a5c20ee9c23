// What the status bar's run panes show, worked out without a window: the
// pane texts, the speed level, the state lamp and the geometry of the speed
// bar and the lamp picture. CRunPaneTicker keeps what the pane timers
// remember from tick to tick. Everything here reads plain values that the
// caller took from the atomics a run publishes, so no pane ever waits on the
// document lock.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// LampState: what the STA pane shows.
enum : std::int32_t { LAMP_IDLE = 0, LAMP_PAUSED = 1, LAMP_FILE = 3, LAMP_HARDWARE = 4 };

// The lamp pictures (their resource numbers).
enum class LampPicture : int { Idle = 209, Paused = 210, Hardware = 211, File = 212, MultiFile = 291 };

// The speed bar's colour.
enum class SpeedColour { Black, Green, Red };

struct PaneRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PaneRect&) const = default;
};

// "%d" of the count; -1 gives an empty pane.
std::string EventCountText(std::int64_t count);
// "%dHz"; a negative rate (the counter went back) gives "0dHz".
std::string EventRateText(std::int32_t rate);
// "EST %D %H:%M:%S", "EST > 10 days" from ten days on; empty without a
// target.
std::string EstimateText(std::optional<std::int64_t> seconds);
// "%d [%d to %d]" (current, first, last file number) while the pane is on,
// else empty.
std::string FileCounterText(bool paneOn, std::int32_t current, std::int32_t first, std::int32_t last);

// The clock pane: the time of day in the locale's form ("%X"), empty when
// that would be longer than 127 characters.
std::string ClockText(const std::tm& localTime);

// The run's last event (start offset + requested count), or nothing when
// the run has no target: no requested count, or one so large that it means
// "until stopped" (or "to the end of the file").
std::optional<std::int64_t> RunTarget(std::uint64_t startOffset, std::uint64_t requested);
// The events per second of one tick: the counter's step taken as a signed
// 32-bit number, as the rate pane shows it.
std::int32_t RateOfTick(std::int64_t counter, std::int64_t previous);
// Seconds still needed at the rate of the last tick, computed signed: 0
// while the counter stands (or goes back) and once it has reached or passed
// the target; nothing without a target.
std::optional<std::int64_t> EstimatedSecondsOf(std::int64_t counter, std::int64_t previous,
                                               std::optional<std::int64_t> target);
// The progress in percent (rounded), nothing while no count is requested.
std::optional<std::int32_t> ProgressPercentOf(std::int64_t counter, std::uint64_t startOffset,
                                              std::uint64_t requested);

// 0 while the lamp is idle, else 1 + floor(log10(events since the last tick)),
// 0 when fewer than one.
std::int32_t SpeedLevelOf(std::int32_t lampState, double eventsSinceLastTick);
// The lamp for a RunState (0 idle, 1 paused, 2 running).
std::int32_t LampStateOf(std::int32_t runState, bool hardware);
LampPicture LampPictureOf(std::int32_t lampState, bool multiFile);

// Where the speed bar is drawn in a pane of width by height (pane
// coordinates, top left 0,0); nothing while it shows no bar.
std::optional<PaneRect> SpeedBarRect(std::int32_t speedLevel, std::int32_t lampState, int width, int height);
SpeedColour SpeedColourOf(std::int32_t lampState);
// Where the lamp picture is drawn in a pane of width by height.
PaneRect LampRect(int width, int height);

// What the pane timers read of the program at one tick.
struct RunPaneInputs {
    bool HasDocument = false;
    std::int64_t EventCounter = 0;
    std::uint64_t RequestedEventCount = 0;
    std::uint64_t StartEventOffset = 0;
    std::int32_t RunState = 0;
    bool Hardware = false;  // ListModeFlags holds LM_HARDWARE
};

// The state the pane timers keep between their ticks, and the pane values
// they produce. Each of the rate, estimate and speed timers remembers the
// counter of its own previous tick.
class CRunPaneTicker {
public:
    // Timer 307: the events pane's text, nothing without a document.
    std::optional<std::string> TickEvents(const RunPaneInputs& in) const;
    // Timer 308.
    std::optional<std::string> TickRate(const RunPaneInputs& in);
    // Timer 310: the estimate pane's text (with or without a document).
    std::string TickEstimate(const RunPaneInputs& in);
    // Timer 300: the progress, when the progress pane is on and a count is
    // requested.
    std::optional<std::int32_t> TickProgress(const RunPaneInputs& in, std::int32_t progressState) const;
    // Timer 302: the new SpeedLevel.
    std::int32_t TickSpeed(const RunPaneInputs& in);
    // The STA pane's update: true when the lamp changed (the pane is drawn
    // anew).
    bool UpdateLamp(const RunPaneInputs& in);

    std::int32_t LampState = LAMP_IDLE;
    std::int32_t SpeedLevel = 0;
    std::optional<std::int64_t> EstimatedSeconds;

private:
    std::int64_t m_rateCounter = 0;
    std::int64_t m_estimateCounter = 0;
    std::int64_t m_speedCounter = 0;
    std::int32_t m_seenRunState = -1;
};
