// The timer's arithmetic on a clock the test moves: the counts of a
// duration, the two modes, the deadlines in the process and in the caller's
// storage, and the fallback's sleeps.
#include "quantick/QuantickTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A counter that advances by step at every reading, a tick count the test
// sets, and the sleeps asked for.
class FakeClock : public IQuantickClock {
public:
    bool QueryFrequency(double& f) override {
        ++queries;
        if (failFromQuery != 0 && queries >= failFromQuery) return false;
        f = frequencies.empty() ? 10000000.0 : frequencies[static_cast<std::size_t>(queries - 1) % frequencies.size()];
        return available;
    }
    std::int64_t Counter() override {
        ++readings;
        const std::int64_t now = counter;
        counter += step;
        return now;
    }
    std::uint32_t TickCount() override { return tick; }
    void Sleep(std::uint32_t ms) override { sleeps.push_back(ms); }

    bool available = true;
    int failFromQuery = 0;  // the query of this number and all after fail
    std::vector<double> frequencies;
    int queries = 0;
    int readings = 0;
    std::int64_t counter = 1000;
    std::int64_t step = 0;
    std::uint32_t tick = 5000;
    std::vector<std::uint32_t> sleeps;
};

TEST(QuantickTimerTest, InitAveragesTheFrequencyAndTheLastQueryDecidesTheMode) {
    {
        FakeClock clock;
        clock.frequencies = {9999000.0, 10001000.0};
        CQuantickTimer timer(clock);
        EXPECT_EQ(timer.Frequency(), 0.0);
        timer.Init();
        EXPECT_EQ(clock.queries, CQuantickTimer::kFrequencySamples);
        EXPECT_DOUBLE_EQ(timer.Frequency(), 10000000.0);
        EXPECT_TRUE(timer.CounterAvailable());
    }
    {
        // Failed queries count 1000 each; only the last one sets the mode.
        FakeClock clock;
        clock.failFromQuery = CQuantickTimer::kFrequencySamples;
        CQuantickTimer timer(clock);
        timer.Init();
        EXPECT_DOUBLE_EQ(timer.Frequency(), (999 * 10000000.0 + 1000.0) / 1000.0);
        EXPECT_FALSE(timer.CounterAvailable());
    }
}

TEST(QuantickTimerTest, CountsForADurationAreOneMoreThanTheTruncatedProduct) {
    FakeClock clock;
    CQuantickTimer timer(clock);
    timer.Init();  // 10,000,000 counts per second
    const struct {
        int duration;
        std::int64_t counts;
    } cases[] = {{0, 1}, {1, 11}, {100, 1001}, {1000000, 10000001}, {-1, -9}, {2147483647, 21474836471}};
    for (const auto& c : cases) EXPECT_EQ(timer.CountsFor(c.duration), c.counts) << c.duration;
}

TEST(QuantickTimerTest, CounterWaitReadsUntilTheTargetAndNeverSleeps) {
    FakeClock clock;
    clock.step = 1;
    CQuantickTimer timer(clock);
    timer.Init();
    timer.Wait(1);  // 11 counts after the first reading
    EXPECT_EQ(clock.counter, 1012);  // readings 1000 to 1011
    EXPECT_TRUE(clock.sleeps.empty());

    clock.readings = 0;
    timer.Wait(0);
    EXPECT_EQ(clock.readings, 0);
    timer.Wait(-100000);  // lies in the past: one reading more ends it
    EXPECT_EQ(clock.readings, 2);
}

TEST(QuantickTimerTest, FallbackSleepsOneMillisecondMoreThanTheWholeOnes) {
    FakeClock clock;
    CQuantickTimer timer(clock);  // not initialised: tick mode
    for (const int duration : {5000, 999, 1000, 1, 0, -500, -5000}) timer.Wait(duration);
    EXPECT_EQ(clock.sleeps, (std::vector<std::uint32_t>{6, 1, 2, 1, 1}));
    EXPECT_EQ(clock.readings, 0);
}

TEST(QuantickTimerTest, CounterDeadlinesLieAtLeastOneCountAhead) {
    FakeClock clock;
    CQuantickTimer timer(clock);
    timer.Init();
    timer.SetFinal(0);
    EXPECT_TRUE(timer.TestFinal());  // read in the same count
    EXPECT_EQ(timer.LastReading(), 1000);
    clock.counter = 1001;
    EXPECT_FALSE(timer.TestFinal());

    timer.SetFinal(1);  // 1001 + 11
    clock.counter = 1011;
    EXPECT_TRUE(timer.TestFinal());
    clock.counter = 1012;
    EXPECT_FALSE(timer.TestFinal());
}

TEST(QuantickTimerTest, TickDeadlinesCountWholeMillisecondsAndSurviveTheWrap) {
    FakeClock clock;
    clock.available = false;
    CQuantickTimer timer(clock);
    timer.Init();
    timer.SetFinal(999);  // below a millisecond: reached at once
    EXPECT_FALSE(timer.TestFinal());
    timer.SetFinal(2500);  // 2 ms
    EXPECT_TRUE(timer.TestFinal());
    clock.tick = 5001;
    EXPECT_TRUE(timer.TestFinal());
    clock.tick = 5002;
    EXPECT_FALSE(timer.TestFinal());

    // A deadline set just before the tick count wraps lies past zero.
    clock.tick = 0xFFFFFFF0U;
    timer.SetFinal(100000);
    EXPECT_TRUE(timer.TestFinal());
    clock.tick = 0x40;
    EXPECT_TRUE(timer.TestFinal());
    clock.tick = 0x54;
    EXPECT_FALSE(timer.TestFinal());
}

TEST(QuantickTimerTest, CallerDeadlinesTouchOnlyTheVariableOfTheMode) {
    const std::int64_t untouchedCounter = 0x1122334455667788LL;
    const std::uint32_t untouchedTick = 0xA5A5A5A5U;
    {
        FakeClock clock;
        clock.available = false;
        CQuantickTimer timer(clock);
        timer.Init();
        LARGE_INTEGER counterFinal{};
        counterFinal.QuadPart = untouchedCounter;
        std::uint32_t tickFinal = untouchedTick;
        timer.SetFinal(3000, counterFinal, tickFinal);
        EXPECT_EQ(tickFinal, 5003U);
        EXPECT_TRUE(timer.TestFinal(counterFinal, tickFinal));
        EXPECT_EQ(counterFinal.QuadPart, untouchedCounter);
        EXPECT_EQ(clock.readings, 0);
        // The process-wide deadline is another one.
        EXPECT_FALSE(timer.TestFinal());
    }
    {
        FakeClock clock;
        CQuantickTimer timer(clock);
        timer.Init();
        LARGE_INTEGER counterFinal{};
        std::uint32_t tickFinal = untouchedTick;
        timer.SetFinal(1, counterFinal, tickFinal);
        EXPECT_EQ(counterFinal.QuadPart, 1011);
        EXPECT_TRUE(timer.TestFinal(counterFinal, tickFinal));
        EXPECT_EQ(timer.LastReading(), 1000);  // the caller's test reads into the process's last reading
        EXPECT_EQ(tickFinal, untouchedTick);
    }
}

}  // namespace
