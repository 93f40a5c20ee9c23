// The high-resolution timer library: waits and deadlines in microseconds on
// the monotonic clock, counted in nanoseconds. Call HighResTimerInit once,
// before anything else and before other threads use the library; until then
// every function counts whole milliseconds and sleeps.
//
// The deadline without arguments is one for the whole process; threads that
// time independently keep their deadlines in their own variables with the
// second forms.
#pragma once

#include <cstdint>

#define QUANTICK_API __attribute__((visibility("default")))

// A 64-bit counter value, as the callers' deadlines hold it.
union LARGE_INTEGER {
    struct {
        std::uint32_t LowPart;
        std::int32_t HighPart;
    } u;
    std::int64_t QuadPart;
};

// Measures the counter's frequency and decides between counter and tick mode.
QUANTICK_API void HighResTimerInit();
// Returns once duration microseconds have passed. The counter wait spins
// without giving up the processor, for accuracy below a millisecond.
QUANTICK_API void HighResTimerWait(int duration);
// The process-wide deadline, duration microseconds from now.
QUANTICK_API void HighResTimerSetFinal(int duration);
// True while the process-wide deadline still lies ahead.
QUANTICK_API bool HighResTimerTestFinal();
// A deadline in the caller's storage: counter mode uses only counterFinal,
// tick mode only tickFinal; the other is left untouched.
QUANTICK_API void HighResTimerSetFinal(int duration, LARGE_INTEGER& counterFinal, std::uint32_t& tickFinal);
QUANTICK_API bool HighResTimerTestFinal(LARGE_INTEGER& counterFinal, std::uint32_t& tickFinal);
// Counts per second of the counter, 0.0 before HighResTimerInit.
QUANTICK_API double HighResTimerFrequency();
