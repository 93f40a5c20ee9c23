// A PM7 module at register level, for the simulated port space: it answers
// the probe and the identifier reads as a module does and keeps what the
// program writes into its registers, so that tests (and a machine without
// the card) see the module's state after each step.
#pragma once

#include "portway/SimulatedPortSpace.h"

#include <array>
#include <map>
#include <vector>

class CSimulatedPM7 : public IPortDevice {
public:
    CSimulatedPM7(std::uint16_t base, std::uint16_t identifier);

    bool Claims(std::uint16_t port) const override;
    std::uint32_t Read(std::uint16_t port, int width) override;
    void Write(std::uint16_t port, int width, std::uint32_t value) override;

    std::uint16_t Base() const { return m_base; }
    std::uint16_t Identifier() const { return m_identifier; }

    // Register bank A (index at B+0, data at B+6) and bank B (index at B+8,
    // data at B+10).
    std::array<std::uint16_t, 32> BankA{};
    std::array<std::uint16_t, 8> BankB{};
    // The fixed set-up pairs: index (written to B+0) -> data (written to B+4).
    std::map<std::uint16_t, std::uint16_t> SetupPairs;
    std::uint16_t Control = 0;
    std::uint16_t SelectedMemoryBank = 0;
    // Every memory bank whose initialisation ran to its end, in order.
    std::vector<std::uint16_t> InitializedBanks;
    // Complete reset sequences (0, 0x101, 0 on the control register).
    int Resets = 0;

private:
    std::uint16_t m_base;
    std::uint16_t m_identifier;
    std::uint16_t m_indexA = 0;
    std::uint16_t m_indexB = 0;
    bool m_initializing = false;
    int m_resetStep = 0;
};
