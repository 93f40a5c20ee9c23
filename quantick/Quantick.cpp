/*
 * Forwards the exported functions to one process-wide timer, built together with its monotonic
 * clock on the first call.
 */
#include "quantick/Quantick.h"

#include "quantick/QuantickTimer.h"

namespace {

// The clock comes first because the timer keeps a reference to it; statics are destroyed in
// reverse order, so it outlives the timer.
CQuantickTimer& Timer() {
    static CMonotonicClock clock;
    static CQuantickTimer timer(clock);
    return timer;
}

}  // namespace

void HighResTimerInit() { Timer().Init(); }
void HighResTimerWait(int duration) { Timer().Wait(duration); }
void HighResTimerSetFinal(int duration) { Timer().SetFinal(duration); }
bool HighResTimerTestFinal() { return Timer().TestFinal(); }
void HighResTimerSetFinal(int duration, LARGE_INTEGER& counterFinal, std::uint32_t& tickFinal) {
    Timer().SetFinal(duration, counterFinal, tickFinal);
}
bool HighResTimerTestFinal(LARGE_INTEGER& counterFinal, std::uint32_t& tickFinal) {
    return Timer().TestFinal(counterFinal, tickFinal);
}
double HighResTimerFrequency() { return Timer().Frequency(); }
