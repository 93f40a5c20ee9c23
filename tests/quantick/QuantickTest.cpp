// The library's exports on the monotonic clock: every wait and deadline
// lasts at least what was asked. Only lower bounds are checked, so a busy
// machine cannot fail them.
#include "quantick/Quantick.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

std::int64_t NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Before the initialisation the library counts whole milliseconds and
// sleeps; a process-wide state, so this runs first in its own program.
TEST(QuantickTest, BeforeInitItSleepsOneMillisecondLonger) {
    EXPECT_EQ(HighResTimerFrequency(), 0.0);
    const std::int64_t start = NowNanoseconds();
    HighResTimerWait(5000);
    EXPECT_GE(NowNanoseconds() - start, 6000000);
    HighResTimerSetFinal(500);  // below a millisecond: reached at once
    EXPECT_FALSE(HighResTimerTestFinal());
}

TEST(QuantickTest, WaitsLastAtLeastTheirDuration) {
    HighResTimerInit();
    EXPECT_EQ(HighResTimerFrequency(), 1e9);
    for (const int duration : {1, 250, 1000, 20000}) {
        const std::int64_t start = NowNanoseconds();
        HighResTimerWait(duration);
        EXPECT_GE(NowNanoseconds() - start, static_cast<std::int64_t>(duration) * 1000) << duration;
    }
}

TEST(QuantickTest, DeadlinesAreReachedNoSoonerThanSet) {
    HighResTimerInit();
    std::int64_t start = NowNanoseconds();
    HighResTimerSetFinal(15000);
    while (HighResTimerTestFinal()) {
    }
    EXPECT_GE(NowNanoseconds() - start, 15000000);

    // Two deadlines of the caller's, side by side with the process's.
    LARGE_INTEGER shortFinal{};
    LARGE_INTEGER longFinal{};
    std::uint32_t shortTick = 7;
    std::uint32_t longTick = 7;
    start = NowNanoseconds();
    HighResTimerSetFinal(2000, shortFinal, shortTick);
    HighResTimerSetFinal(12000, longFinal, longTick);
    while (HighResTimerTestFinal(shortFinal, shortTick)) {
    }
    EXPECT_GE(NowNanoseconds() - start, 2000000);
    while (HighResTimerTestFinal(longFinal, longTick)) {
    }
    EXPECT_GE(NowNanoseconds() - start, 12000000);
    EXPECT_EQ(shortTick, 7U);
    EXPECT_EQ(longTick, 7U);
}

}  // namespace
