/*
 * Checks the single process-wide hook that RunPumpHook calls, and the clocks and Sleep beside it.
 * SetPumpHook swaps the hook and returns the old one; an empty function means none.
 */
#include "platform/Pump.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Removes any hook a test leaves behind.
struct PumpHookGuard {
    // The hooks capture locals by reference, so one left installed would touch dead variables in a
    // later test.
    ~PumpHookGuard() { SetPumpHook({}); }
};

TEST(Pump, WithoutAHookNothingHappens) {
    PumpHookGuard guard;
    SetPumpHook({});
    EXPECT_FALSE(HasPumpHook());
    RunPumpHook();
}

TEST(Pump, TheInstalledHookRunsOnEveryPump) {
    PumpHookGuard guard;
    int calls = 0;
    EXPECT_FALSE(SetPumpHook([&] { ++calls; }));
    EXPECT_TRUE(HasPumpHook());
    RunPumpHook();
    RunPumpHook();
    EXPECT_EQ(calls, 2);

    int other = 0;
    auto previous = SetPumpHook([&] { ++other; });
    ASSERT_TRUE(previous);
    // Calls the returned hook directly, which shows that it still works after being replaced.
    previous();
    EXPECT_EQ(calls, 3);
    RunPumpHook();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(calls, 3);
}

TEST(Pump, AHookThatPumpsIsNotReentered) {
    PumpHookGuard guard;
    int depth = 0, maxDepth = 0;
    SetPumpHook([&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // This inner call must return without running the hook, or the recursion would not end.
        RunPumpHook();
        --depth;
    });
    RunPumpHook();
    EXPECT_EQ(maxDepth, 1);
    RunPumpHook();  // the guard is released after each run
    EXPECT_EQ(maxDepth, 1);
}

TEST(Pump, AHookMayReplaceItselfWhileRunning) {
    PumpHookGuard guard;
    int first = 0, second = 0;
    SetPumpHook([&] {
        ++first;
        SetPumpHook([&] { ++second; });
    });
    RunPumpHook();
    RunPumpHook();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(Pump, AThrowingHookLeavesThePumpUsable) {
    PumpHookGuard guard;
    int calls = 0;
    SetPumpHook([&] {
        // The block against re-entry must be lifted during unwinding too, or the second run would
        // be skipped and calls stay at 1.
        if (++calls == 1) throw std::runtime_error("once");
    });
    EXPECT_THROW(RunPumpHook(), std::runtime_error);
    RunPumpHook();
    EXPECT_EQ(calls, 2);
}

TEST(Pump, ClocksAreMonotonicAndSleepWaitsAtLeastItsTime) {
    const double s0 = MonotonicSeconds();
    const DWORD t0 = GetTickCount();
    Sleep(30);
    const double s1 = MonotonicSeconds();
    const DWORD t1 = GetTickCount();
    EXPECT_GE(s1 - s0, 0.030);
    EXPECT_GE(static_cast<DWORD>(t1 - t0), 29u);  // the tick count truncates to whole ms
    // Both clocks count the same time: the tick count is the low 32 bits of
    // the monotonic milliseconds.
    const double s = MonotonicSeconds();
    const DWORD t = GetTickCount();
    // Going through 64 bits matters: converting a double too large for DWORD directly is
    // undefined, while narrowing an integer keeps the low 32 bits.
    const auto expected = static_cast<DWORD>(static_cast<std::uint64_t>(s * 1000.0));
    EXPECT_LE(static_cast<DWORD>(t - expected), 5u);
    Sleep(0);
}

}  // namespace
