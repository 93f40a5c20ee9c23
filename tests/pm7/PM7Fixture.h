// The simulated port space as the PM7 tests use it: the built-in simulated
// module (or none, or others placed by the test), an empty write log and no
// PCI board, with the base forgotten before each test.
#pragma once

#include "pm7/PM7Board.h"
#include "pm7/SimulatedPM7.h"
#include "portway/Portway.h"
#include "portway/SimulatedPortSpace.h"

#include <gtest/gtest.h>

#include <initializer_list>

class PM7Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetPortSpace(nullptr);
        ApplyPM7BoardSettings(CPM7BoardSettings{});  // simulated, module at 0x300
        SimulatedPortSpace().ClearWrites();
    }
    void TearDown() override {
        ApplyPM7BoardSettings(CPM7BoardSettings{});
        SimulatedPortSpace().ClearWrites();
    }
    // Only the modules given, at these bases.
    void PlaceModules(std::initializer_list<std::uint16_t> bases) {
        SimulatedPortSpace().DetachAll();
        for (const std::uint16_t base : bases)
            SimulatedPortSpace().Attach(std::make_shared<CSimulatedPM7>(base, static_cast<std::uint16_t>(base >> 2)));
        SimulatedPortSpace().ClearWrites();
    }
    static std::vector<PortWrite> Writes() { return SimulatedPortSpace().Writes(); }
    static std::vector<PortWrite> Words(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> writes) {
        std::vector<PortWrite> words;
        for (const auto& [port, value] : writes) words.push_back({port, 2, value});
        return words;
    }
    static std::vector<PortWrite> Reset(std::uint16_t base) {
        const auto control = static_cast<std::uint16_t>(base + 12);
        return Words({{control, 0}, {control, 0x101}, {control, 0}});
    }
};
