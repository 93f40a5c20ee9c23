// The timer's arithmetic over a clock it is handed, so that the exports run
// it on the monotonic clock and the tests on a clock they move themselves.
#pragma once

#include "quantick/Quantick.h"

#include <cstdint>

class QUANTICK_API IQuantickClock {
public:
    virtual ~IQuantickClock() = default;
    // The counter's counts per second; false when no counter is available.
    virtual bool QueryFrequency(double& frequency) = 0;
    virtual std::int64_t Counter() = 0;
    // Milliseconds, wrapping at 2^32.
    virtual std::uint32_t TickCount() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// The clock_gettime(CLOCK_MONOTONIC) clock: a nanosecond counter.
class QUANTICK_API CMonotonicClock : public IQuantickClock {
public:
    bool QueryFrequency(double& frequency) override;
    std::int64_t Counter() override;
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t milliseconds) override;
};

class QUANTICK_API CQuantickTimer {
public:
    explicit CQuantickTimer(IQuantickClock& clock) : m_clock(clock) {}

    void Init();
    void Wait(int duration);
    void SetFinal(int duration);
    bool TestFinal();
    void SetFinal(int duration, LARGE_INTEGER& counterFinal, std::uint32_t& tickFinal);
    bool TestFinal(LARGE_INTEGER& counterFinal, std::uint32_t& tickFinal);
    double Frequency() const { return m_frequency; }
    bool CounterAvailable() const { return m_counterAvailable != 0; }
    std::int64_t LastReading() const { return m_lastReading; }

    // Counter counts for a duration: one more than the truncated product, so
    // that every counter wait and deadline lasts at least what was asked.
    std::int64_t CountsFor(int duration) const;

    static constexpr int kFrequencySamples = 1000;

private:
    IQuantickClock& m_clock;
    double m_frequency = 0.0;
    int m_counterAvailable = 0;
    LARGE_INTEGER m_counterFinal{};
    std::uint32_t m_tickFinal = 0;
    std::int64_t m_lastReading = 0;
};
