/*
 * Turns a seeded 64-bit state into synthetic converter counts. NextRandom advances the state,
 * Uniform scales its output to a fraction, and Gauss uses two such fractions for one normal value.
 * NextEvent draws from these channel by channel, so changing the number or order of draws changes
 * all values that follow.
 */
#include "TdcSimulation.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

CTdcSimulation::CTdcSimulation(TdcSimulationSettings settings) : m_settings(settings) {
    if (m_settings.channels < 1) m_settings.channels = 1;
    if (m_settings.channels > kMaxChannels) m_settings.channels = kMaxChannels;
    Reset();
}

void CTdcSimulation::Reset() {
    m_state = m_settings.seed;
    m_event = 0;
}

// splitmix64: small, fast and the same everywhere.
std::uint64_t CTdcSimulation::NextRandom() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double CTdcSimulation::Uniform() {
    // Keeps the top 53 bits; the added half keeps the result above 0, so Gauss never takes log(0).
    return (static_cast<double>(NextRandom() >> 11) + 0.5) * (1.0 / 9007199254740992.0);
}

double CTdcSimulation::Gauss() {
    double u1 = Uniform();
    double u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

double CTdcSimulation::PeakCentre(int channel, int peak) {
    // Centres repeat every eight channels: channels 1 and 9 both peak at 1200 and 2750.
    return peak == 0 ? 800.0 + 400.0 * (channel % 8) : 2600.0 + 150.0 * (channel % 8);
}

double CTdcSimulation::PeakWidth(int peak) { return peak == 0 ? 15.0 : 30.0; }

void CTdcSimulation::NextEvent(double* values, std::uint64_t* timeStamp) {
    for (int c = 0; c < m_settings.channels; ++c) {
        double choice = Uniform();
        double v;
        if (choice < 0.45) {
            v = PeakCentre(c, 0) + PeakWidth(0) * Gauss();
        } else if (choice < 0.80) {
            v = PeakCentre(c, 1) + PeakWidth(1) * Gauss();
        } else {
            v = Uniform() * kFullScale;
        }
        v = std::floor(v);
        if (v < 0) v = 0;
        if (v > kFullScale - 1) v = kFullScale - 1;
        values[c] = v;
    }
    // Counted before stamping, so the first event after Reset gets 1000.
    ++m_event;
    if (timeStamp) *timeStamp = m_event * 1000;
}

TdcSimulationSettings CTdcSimulation::FromParameters(const double* parameters, int count) {
    TdcSimulationSettings settings;
    if (parameters && count > 0 && parameters[0] >= 1 && parameters[0] <= kMaxChannels) {
        settings.channels = static_cast<int>(parameters[0]);
    }
    // The upper bound stays below 2^64, beyond which the cast would be undefined; NaN fails the
    // comparisons and keeps the default.
    if (parameters && count > 1 && parameters[1] >= 1 && parameters[1] < 1.8e19) {
        settings.seed = static_cast<std::uint64_t>(parameters[1]);
    }
    return settings;
}
