// The simulated time-to-digital converter behind the DAq_Simulator module:
// every channel measures a time with two Gaussian peaks on a flat background.
// The events follow from the seed alone, so a run with the same seed repeats
// exactly, on every machine.
#pragma once

#include <cstdint>

struct TdcSimulationSettings {
    int channels = 4;              // values per event, 1 .. kMaxChannels
    std::uint64_t seed = 12345;    // the same seed gives the same events
};

class CTdcSimulation {
public:
    static constexpr int kMaxChannels = 64;
    static constexpr double kFullScale = 4096.0;  // channel values lie in [0, 4096)

    explicit CTdcSimulation(TdcSimulationSettings settings = {});

    // Starts the sequence again from the seed.
    void Reset();
    const TdcSimulationSettings& Settings() const { return m_settings; }
    int Channels() const { return m_settings.channels; }
    std::uint64_t EventNumber() const { return m_event; }

    // Writes the next event's Channels() values (whole numbers, like a
    // converter's counts) and its time stamp (event number * 1000 ticks).
    void NextEvent(double* values, std::uint64_t* timeStamp);

    // The peaks of a channel: centres and widths in converter counts.
    static double PeakCentre(int channel, int peak);
    static double PeakWidth(int peak);

    // Settings from the DAq parameters: parameter 0 the number of channels,
    // parameter 1 the seed; 0 or a value out of range keeps the default.
    static TdcSimulationSettings FromParameters(const double* parameters, int count);

private:
    std::uint64_t NextRandom();
    double Uniform();  // (0, 1)
    double Gauss();

    TdcSimulationSettings m_settings;
    std::uint64_t m_state = 0;
    std::uint64_t m_event = 0;
};
