// What the run panes of the status bar show, without a window: the pane
// texts, the estimate (signed, empty without a target, never below zero),
// the progress, the speed level, the lamp and its pictures, the geometry of
// the speed bar, and the pane timers' memory of the counter from tick to
// tick.
#include "ui/frame/RunPanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr std::uint64_t kUnlimitedHardware = 0x7FFFFFFFFFFFFFFFull;
constexpr std::uint64_t kUnlimitedFile = 0xFFFFFFFFFFFFFFFFull;

TEST(RunPanesTest, PaneTexts) {
    EXPECT_EQ(EventCountText(-1), "");
    EXPECT_EQ(EventCountText(0), "0");
    // Counts above 2^31 show in full.
    EXPECT_EQ(EventCountText(5000000000LL), "5000000000");
    EXPECT_EQ(EventCountText(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");

    EXPECT_EQ(EventRateText(0), "0Hz");
    EXPECT_EQ(EventRateText(12345), "12345Hz");
    EXPECT_EQ(EventRateText(-1), "0dHz");
    EXPECT_EQ(EventRateText(std::numeric_limits<std::int32_t>::min()), "0dHz");

    EXPECT_EQ(FileCounterText(true, 3, 1, 10), "3 [1 to 10]");

    std::tm afternoon{};
    afternoon.tm_hour = 13;
    afternoon.tm_min = 5;
    afternoon.tm_sec = 9;
    EXPECT_EQ(ClockText(afternoon), "13:05:09");  // the C locale's form of "%X"
    EXPECT_EQ(FileCounterText(false, 3, 1, 10), "");
}

TEST(RunPanesTest, EstimateTexts) {
    const struct {
        std::optional<std::int64_t> seconds;
        const char* text;
    } cases[] = {
        {std::nullopt, ""},
        {0, "EST 0 00:00:00"},
        {59, "EST 0 00:00:59"},
        {3661, "EST 0 01:01:01"},
        {86399, "EST 0 23:59:59"},
        {86400 + 7200, "EST 1 02:00:00"},
        {10 * 86400 - 1, "EST 9 23:59:59"},
        {10 * 86400, "EST > 10 days"},
        {std::numeric_limits<std::int64_t>::max(), "EST > 10 days"},
        {-5, "EST 0 00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(EstimateText(c.seconds), c.text) << (c.seconds ? *c.seconds : -999);
}

TEST(RunPanesTest, RunTargetsAndEstimates) {
    // No requested count, or one meaning "until stopped" / "to the end of
    // the file": no target, and the pane stays empty instead of wrapping.
    EXPECT_EQ(RunTarget(0, 0), std::nullopt);
    EXPECT_EQ(RunTarget(100, 0), std::nullopt);
    EXPECT_EQ(RunTarget(0, kUnlimitedHardware), std::nullopt);
    EXPECT_EQ(RunTarget(0, kUnlimitedFile), std::nullopt);
    EXPECT_EQ(RunTarget(10, kUnlimitedHardware - 5), std::nullopt);
    EXPECT_EQ(RunTarget(100, 1000), 1100);

    const struct {
        std::int64_t counter, previous;
        std::optional<std::int64_t> target;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {500, 400, 1100, 6},                // 600 left at 100 per tick
        {500, 400, 1050, 5},                // truncated toward zero
        {500, 500, 1100, 0},                // paused: a span of zero
        {400, 500, 1100, 0},                // the counter went back: never negative
        {1100, 1000, 1100, 0},              // the target reached
        {1200, 1100, 1100, 0},              // passed it: clamped at 0, no wrap
        {500, 400, std::nullopt, std::nullopt},
        {1, 0, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()},  // no overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(EstimatedSecondsOf(c.counter, c.previous, c.target), c.seconds)
            << c.counter << " after " << c.previous;
    // Ten days ahead at the current rate.
    EXPECT_EQ(EstimateText(EstimatedSecondsOf(100, 99, 100 + 864000)), "EST > 10 days");
}

TEST(RunPanesTest, RateOfATickIsTheCounterStepIn32Bits) {
    EXPECT_EQ(RateOfTick(1500, 500), 1000);
    EXPECT_EQ(RateOfTick(500, 1500), -1000);  // rewound: shown as "0dHz"
    EXPECT_EQ(RateOfTick(0x100000005LL, 0), 5);
    EXPECT_EQ(RateOfTick(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()), 1);
}

TEST(RunPanesTest, ProgressPercent) {
    EXPECT_EQ(ProgressPercentOf(50, 0, 0), std::nullopt);
    EXPECT_EQ(ProgressPercentOf(0, 0, 1000), 0);
    EXPECT_EQ(ProgressPercentOf(505, 0, 1000), 51);  // rounded
    EXPECT_EQ(ProgressPercentOf(600, 200, 800), 60);  // of offset + count
    EXPECT_EQ(ProgressPercentOf(1000, 0, 1000), 100);
    // A very large requested count stays near 0 %, with no overflow in the sum.
    EXPECT_EQ(ProgressPercentOf(1000000, 5, kUnlimitedFile), 0);
}

TEST(RunPanesTest, SpeedLevels) {
    const struct {
        std::int32_t lamp;
        double events;
        std::int32_t level;
    } cases[] = {
        {LAMP_FILE, 0, 0},        {LAMP_FILE, 0.5, 0},      {LAMP_FILE, 1, 1},
        {LAMP_FILE, 9, 1},        {LAMP_FILE, 12, 2},       {LAMP_FILE, 999, 3},
        {LAMP_FILE, 1000, 4},     {LAMP_HARDWARE, 1500000, 7}, {LAMP_PAUSED, 12, 2},
        {LAMP_IDLE, 1500000, 0},  {LAMP_FILE, -50, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeedLevelOf(c.lamp, c.events), c.level) << c.lamp << " " << c.events;
}

TEST(RunPanesTest, LampStatesAndPictures) {
    EXPECT_EQ(LampStateOf(0, false), LAMP_IDLE);
    EXPECT_EQ(LampStateOf(1, true), LAMP_PAUSED);
    EXPECT_EQ(LampStateOf(2, false), LAMP_FILE);
    EXPECT_EQ(LampStateOf(2, true), LAMP_HARDWARE);

    const struct {
        std::int32_t lamp;
        bool multiFile;
        LampPicture picture;
    } cases[] = {
        {LAMP_IDLE, false, LampPicture::Idle},      {LAMP_IDLE, true, LampPicture::MultiFile},
        {LAMP_PAUSED, false, LampPicture::Paused},  {LAMP_PAUSED, true, LampPicture::MultiFile},
        {LAMP_FILE, true, LampPicture::File},       {LAMP_HARDWARE, false, LampPicture::Hardware},
        {7, false, LampPicture::Idle},
    };
    for (const auto& c : cases) EXPECT_EQ(LampPictureOf(c.lamp, c.multiFile), c.picture) << c.lamp;
}

TEST(RunPanesTest, SpeedBarGeometryAndColour) {
    // A pane 40 wide and 20 high: the bar is centred (d = 10) and grows from
    // the bottom by a seventh of the height per level.
    EXPECT_EQ(SpeedBarRect(0, LAMP_FILE, 40, 20), std::nullopt);
    EXPECT_EQ(SpeedBarRect(3, LAMP_IDLE, 40, 20), std::nullopt);
    EXPECT_EQ(SpeedBarRect(1, LAMP_FILE, 40, 20), (PaneRect{12, 16, 16, 2}));
    EXPECT_EQ(SpeedBarRect(3, LAMP_FILE, 40, 20), (PaneRect{12, 10, 16, 8}));
    // From level 7 the bar fills the pane from its top.
    EXPECT_EQ(SpeedBarRect(7, LAMP_HARDWARE, 40, 20), (PaneRect{12, 0, 16, 18}));
    EXPECT_EQ(SpeedBarRect(9, LAMP_HARDWARE, 40, 20), (PaneRect{12, 0, 16, 18}));

    EXPECT_EQ(SpeedColourOf(LAMP_FILE), SpeedColour::Green);
    EXPECT_EQ(SpeedColourOf(LAMP_HARDWARE), SpeedColour::Red);
    EXPECT_EQ(SpeedColourOf(LAMP_PAUSED), SpeedColour::Black);

    EXPECT_EQ(LampRect(40, 20), (PaneRect{12, 0, 15, 18}));
}

RunPaneInputs Inputs(std::int64_t counter, std::int32_t runState = 2, std::uint64_t requested = 0,
                     std::uint64_t offset = 0) {
    RunPaneInputs in;
    in.HasDocument = true;
    in.EventCounter = counter;
    in.RunState = runState;
    in.RequestedEventCount = requested;
    in.StartEventOffset = offset;
    return in;
}

TEST(RunPanesTest, TheTimersEachRememberTheirOwnCounter) {
    CRunPaneTicker ticker;
    // Without a document the events and rate panes keep their text; the
    // estimate goes on with what it had.
    EXPECT_EQ(ticker.TickEvents(RunPaneInputs{}), std::nullopt);
    EXPECT_EQ(ticker.TickRate(RunPaneInputs{}), std::nullopt);
    EXPECT_EQ(ticker.TickEstimate(RunPaneInputs{}), "");

    EXPECT_EQ(ticker.TickEvents(Inputs(1000)), "1000");
    EXPECT_EQ(ticker.TickRate(Inputs(1000)), "1000Hz");
    EXPECT_EQ(ticker.TickRate(Inputs(1250)), "250Hz");
    EXPECT_EQ(ticker.TickRate(Inputs(1250)), "0Hz");   // paused
    EXPECT_EQ(ticker.TickRate(Inputs(100)), "0dHz");   // rewound

    // The estimate's own memory is untouched by the rate's ticks.
    EXPECT_EQ(ticker.TickEstimate(Inputs(1000, 2, 10000)), "EST 0 00:00:09");
    EXPECT_EQ(ticker.TickEstimate(Inputs(2000, 2, 10000)), "EST 0 00:00:08");
    EXPECT_EQ(ticker.TickEstimate(Inputs(2000, 2, 10000)), "EST 0 00:00:00");
    EXPECT_EQ(ticker.TickEstimate(Inputs(12000, 2, 10000)), "EST 0 00:00:00");
    EXPECT_EQ(ticker.TickEstimate(Inputs(13000, 2, 0)), "");
    EXPECT_EQ(ticker.TickEstimate(RunPaneInputs{}), "");

    EXPECT_EQ(ticker.TickProgress(Inputs(500, 2, 1000), 0), std::nullopt);
    EXPECT_EQ(ticker.TickProgress(Inputs(500, 2, 1000), 1), 50);
    EXPECT_EQ(ticker.TickProgress(Inputs(500, 2, 0), 2), std::nullopt);
}

TEST(RunPanesTest, TheLampFollowsTheRunStateAndGatesTheSpeedMeter) {
    CRunPaneTicker ticker;
    // The first look always draws (nothing was seen before).
    EXPECT_TRUE(ticker.UpdateLamp(Inputs(0, 0)));
    EXPECT_EQ(ticker.LampState, LAMP_IDLE);
    EXPECT_FALSE(ticker.UpdateLamp(Inputs(0, 0)));
    // Idle: no bar, whatever the counter does, and the counter is not taken.
    EXPECT_EQ(ticker.TickSpeed(Inputs(5000)), 0);

    RunPaneInputs hardware = Inputs(0, 2);
    hardware.Hardware = true;
    EXPECT_TRUE(ticker.UpdateLamp(hardware));
    EXPECT_EQ(ticker.LampState, LAMP_HARDWARE);
    EXPECT_EQ(ticker.TickSpeed(Inputs(12)), 2);
    EXPECT_EQ(ticker.TickSpeed(Inputs(1500012)), 7);
    EXPECT_EQ(ticker.TickSpeed(Inputs(1500012)), 0);

    EXPECT_TRUE(ticker.UpdateLamp(Inputs(0, 1)));
    EXPECT_EQ(ticker.LampState, LAMP_PAUSED);
    EXPECT_TRUE(ticker.UpdateLamp(Inputs(0, 2)));
    EXPECT_EQ(ticker.LampState, LAMP_FILE);
    EXPECT_TRUE(ticker.UpdateLamp(Inputs(0, 0)));
    EXPECT_EQ(ticker.LampState, LAMP_IDLE);
}

}  // namespace
