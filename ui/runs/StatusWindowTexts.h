// The texts of the run status windows, rate meter and progress window, as
// pure functions of the counters so that each can be checked on its own.
// Counts are shown in full (64 bits); the percent, rate and remaining time
// are computed signed and clamped, so that a counter that passed its target
// or went back (a rewind) never shows a wrapped figure.
#pragma once

#include <cstdint>
#include <string>

// Events per second between two readings of the event counter; 0 when the
// counter went back.
std::int64_t StatusRate(std::int64_t counter, std::int64_t previous);
// The bar position and percent text of a run of target events
// (requested + start offset): 0 ... 100, 0 when there is no target.
int StatusPercent(std::int64_t counter, std::uint64_t requested, std::uint64_t startOffset);
// Seconds left at increase events a second toward target events; 0 without
// an increase, past the target or with a counter that went back.
std::int64_t StatusRemainingSeconds(std::int64_t counter, std::int64_t increase, std::uint64_t requested,
                                    std::uint64_t startOffset);

std::string StatusEventsText(std::int64_t counter);        // "12345 Events"
std::string StatusPercentText(int percent);                // "42 %"
std::string StatusRateText(std::int64_t rate);             // "1000 Events / Sec"
std::string StatusEstimateText(std::int64_t seconds);      // "EST 1 02:03:04", "EST > 10 days"
std::string StatusCountText(std::uint64_t count);          // a requested count in full
std::string DataFormatName(std::int32_t format);
std::string RunStateText(std::int32_t listModeStatus);
// The End checkbox's label; "" when it stays hidden.
std::string EndCheckboxLabel(bool batch, bool multiFile);
// The start time of the hardware window, "%m/%d/%Y - %H:%M:%S" local time.
std::string StatusStartTimeText(std::int64_t unixSeconds);

// The rate meter: events a second from the increase in one 250 ms tick
// (0 when the counter went back), and its text "    4000 Events/s".
std::int64_t RateMeterRate(std::int64_t counter, std::int64_t previous);
std::string RateMeterText(std::int64_t rate);

// The progress window's percent text of a bar position in lower ... upper.
std::string ProgressPercentText(int position, int lower, int upper);
