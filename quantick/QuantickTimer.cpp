#include "quantick/QuantickTimer.h"

#include <cerrno>
#include <ctime>

namespace {

constexpr double kMicrosecondsPerSecond = 1000000.0;

// Whole milliseconds of the fallback; a duration whose sleep would come out
// below zero (a negative one) sleeps not at all, so the wait still ends.
std::uint32_t FallbackSleepMilliseconds(int duration) {
    const int milliseconds = duration / 1000 + 1;
    return milliseconds > 0 ? static_cast<std::uint32_t>(milliseconds) : 0U;
}

}  // namespace

bool CMonotonicClock::QueryFrequency(double& frequency) {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
    frequency = 1e9;
    return true;
}

std::int64_t CMonotonicClock::Counter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::uint32_t CMonotonicClock::TickCount() {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(Counter()) / 1000000ULL);
}

void CMonotonicClock::Sleep(std::uint32_t milliseconds) {
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal cuts nanosleep short; the rest is slept after it.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

std::int64_t CQuantickTimer::CountsFor(int duration) const {
    return 1 + static_cast<std::int64_t>(static_cast<double>(duration) * m_frequency / kMicrosecondsPerSecond);
}

void CQuantickTimer::Init() {
    double sum = 0.0;
    for (int i = 0; i < kFrequencySamples; ++i) {
        double frequency = 0.0;
        const bool available = m_clock.QueryFrequency(frequency);
        m_counterAvailable = available ? 1 : 0;
        sum += available ? frequency : 1000.0;
    }
    m_frequency = sum / kFrequencySamples;
}

void CQuantickTimer::Wait(int duration) {
    if (duration == 0) return;
    if (m_counterAvailable) {
        const std::int64_t target = m_clock.Counter() + CountsFor(duration);
        while (m_clock.Counter() < target) {
        }
        return;
    }
    if (const std::uint32_t milliseconds = FallbackSleepMilliseconds(duration)) m_clock.Sleep(milliseconds);
}

void CQuantickTimer::SetFinal(int duration) { SetFinal(duration, m_counterFinal, m_tickFinal); }

bool CQuantickTimer::TestFinal() { return TestFinal(m_counterFinal, m_tickFinal); }

void CQuantickTimer::SetFinal(int duration, LARGE_INTEGER& counterFinal, std::uint32_t& tickFinal) {
    if (m_counterAvailable) {
        counterFinal.QuadPart = m_clock.Counter() + CountsFor(duration);
        return;
    }
    // Whole milliseconds with no extra one: a deadline under a millisecond is
    // reached at once. The sum wraps as the tick count does.
    tickFinal = m_clock.TickCount() + static_cast<std::uint32_t>(duration / 1000);
}

bool CQuantickTimer::TestFinal(LARGE_INTEGER& counterFinal, std::uint32_t& tickFinal) {
    if (m_counterAvailable) {
        m_lastReading = m_clock.Counter();
        return m_lastReading < counterFinal.QuadPart;
    }
    // Compared by the signed distance, so that a deadline past the tick
    // count's wrap (after about 49.7 days) still lies ahead until it comes.
    return static_cast<std::int32_t>(m_clock.TickCount() - tickFinal) < 0;
}
