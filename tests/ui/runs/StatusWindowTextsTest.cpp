// The status windows' figures: full 64-bit counts, and percent, rate and
// remaining time that stay sensible when the counter passes its target or
// goes back (a rewind), where unsigned or 32-bit arithmetic wraps.
#include "ui/runs/StatusWindowTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t kDay = 86400;

TEST(StatusWindowTexts, CountsAreShownInFull) {
    // The default request asks for every event: the largest count, not -1.
    EXPECT_EQ(StatusCountText(kAll), "18446744073709551615");
    EXPECT_EQ(StatusCountText(5'000'000'000ULL), "5000000000");
    EXPECT_EQ(StatusEventsText(5'000'000'000LL), "5000000000 Events");
    EXPECT_EQ(StatusRateText(StatusRate(6'000'000'000LL, 1'000'000'000LL)), "5000000000 Events / Sec");
}

TEST(StatusWindowTexts, PercentOfTheRunsTarget) {
    struct Case {
        std::int64_t counter;
        std::uint64_t requested, offset;
        int percent;
    } cases[] = {
        {0, 0, 0, 0},                          // no request: no percent, bar at 0
        {500, 0, 100, 0},                      // an offset alone is no request
        {50, 100, 0, 50},
        {99, 100, 0, 99},                      // truncated
        {150, 100, 100, 75},                   // the offset counts toward the target
        {250, 100, 100, 100},                  // past the target: full, not more
        {-5, 100, 0, 0},                       // a counter that went back below 0
        {5'000'000'000LL, 10'000'000'000ULL, 0, 50},  // beyond 32 bits
        {1'000'000, kAll, 0, 0},               // every event: far from the end
        {std::numeric_limits<std::int64_t>::max(), kAll, kAll, 24},  // a target beyond 64 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusPercent(c.counter, c.requested, c.offset), c.percent)
            << c.counter << " of " << c.requested << "+" << c.offset;
}

TEST(StatusWindowTexts, RateNeverWrapsWhenTheCounterGoesBack) {
    EXPECT_EQ(StatusRate(1500, 500), 1000);
    EXPECT_EQ(StatusRate(500, 500), 0);
    EXPECT_EQ(StatusRate(10, 1'000'000), 0);  // rewind
    EXPECT_EQ(RateMeterRate(1000, 0), 4000);
    EXPECT_EQ(RateMeterRate(0, 1000), 0);
    EXPECT_EQ(RateMeterRate(std::numeric_limits<std::int64_t>::max(), 0), std::numeric_limits<std::int64_t>::max());
}

TEST(StatusWindowTexts, RemainingTimeIsSignedAndClamped) {
    struct Case {
        std::int64_t counter, increase;
        std::uint64_t requested, offset;
        std::int64_t seconds;
    } cases[] = {
        {0, 0, 1000, 0, 0},          // no events in the last second
        {0, 100, 1000, 0, 10},
        {500, 100, 1000, 0, 5},
        {550, 100, 1000, 0, 4},      // truncated
        {500, 100, 1000, 500, 10},   // the offset is part of the target
        {1500, 100, 1000, 0, 0},     // past the target: nothing left, not years
        {1000, 100, 1000, 0, 0},
        {500, -100, 1000, 0, 0},     // the counter went back
        {-100, 100, 1000, 0, 10},
        {0, 1, kAll, 0, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusRemainingSeconds(c.counter, c.increase, c.requested, c.offset), c.seconds)
            << c.counter << " +" << c.increase << " toward " << c.requested << "+" << c.offset;
}

TEST(StatusWindowTexts, EstimateText) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "EST 0 00:00:00"},
        {3723, "EST 0 01:02:03"},
        {kDay + 2 * 3600 + 3 * 60 + 4, "EST 1 02:03:04"},
        {10 * kDay - 1, "EST 9 23:59:59"},
        {10 * kDay, "EST > 10 days"},
        {std::numeric_limits<std::int64_t>::max(), "EST > 10 days"},
        {-1, "EST 0 00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(StatusEstimateText(c.seconds), c.text) << c.seconds;
}

TEST(StatusWindowTexts, NamesOfFormatsStatesAndTheEndCheckbox) {
    const std::pair<int, const char*> formats[] = {
        {1, "8 bit integer"},  {2, "16 bit integer"}, {3, "32 bit integer"}, {4, "32 bit float"},
        {5, "64 bit double"},  {6, "24 bit integer"}, {-1, "user defined"},  {0, "not specified"},
        {7, "not specified"},
    };
    for (const auto& [format, name] : formats) EXPECT_EQ(DataFormatName(format), name) << format;
    const std::pair<int, const char*> states[] = {
        {-1, "No File Open"},           {-8, "Pausing ListMode File"}, {0, "Reading ListMode File"},
        {-2, "Reading ListMode File"},  {-4, "Reading ListMode File"}, {-16, "Reading ListMode File"},
        {-32, ""},                      {-64, ""},
    };
    for (const auto& [state, text] : states) EXPECT_EQ(RunStateText(state), text) << state;
    EXPECT_EQ(EndCheckboxLabel(false, false), "");
    EXPECT_EQ(EndCheckboxLabel(true, false), "End Auto File");
    EXPECT_EQ(EndCheckboxLabel(false, true), "End Batch File");
    EXPECT_EQ(EndCheckboxLabel(true, true), "End Auto && Batch File");
}

TEST(StatusWindowTexts, RateMeterAndProgressTexts) {
    EXPECT_EQ(RateMeterText(4000), "    4000 Events/s");
    EXPECT_EQ(RateMeterText(123456789012LL), "123456789012 Events/s");
    EXPECT_EQ(ProgressPercentText(0, 0, 100), "0%");
    EXPECT_EQ(ProgressPercentText(37, 0, 100), "37%");
    EXPECT_EQ(ProgressPercentText(100, 0, 100), "100%");
    EXPECT_EQ(ProgressPercentText(130, 0, 100), "100%");  // a step too many stays full
    EXPECT_EQ(ProgressPercentText(5, 0, 0), "0%");        // an empty range
}

}  // namespace
