// Small spectra of known binning for the kernel and command tests, defined
// through the real define routines, and their counts as plain vectors.
#pragma once

#include "support/FakeSpectrumDefinitionHost.h"

#include "engine/spectra/SpectrumDefinition.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline FakeSpectrumDefinitionHost& KernelSpectrumHost() {
    static FakeSpectrumDefinitionHost host = [] {
        FakeSpectrumDefinitionHost h;
        h.coordinates = {"x", "y"};
        h.conditions = {"always"};
        return h;
    }();
    return host;
}

inline void SetCounts(CVarnexDocSpectrum& s, const std::vector<double>& counts) {
    if (counts.empty()) return;
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(s.Counts.GetSize())) << "counts of the fixture";
    for (std::size_t i = 0; i < counts.size() && i < static_cast<std::size_t>(s.Counts.GetSize()); ++i)
        s.Counts.SetAt(static_cast<int>(i), counts[i]);
}

inline std::unique_ptr<CVarnexDocSpectrum> Spectrum1D(double min, double max, double bin,
                                                      const std::vector<double>& counts = {}) {
    auto s = std::make_unique<CVarnexDocSpectrum>();
    EXPECT_TRUE(DefineSpectrum1D(KernelSpectrumHost(), s.get(), 0, min, max, bin, "x", "always", "1D", false, false,
                                 "", "none"));
    SetCounts(*s, counts);
    return s;
}

// counts row by row (x fastest).
inline std::unique_ptr<CVarnexDocSpectrum> Spectrum2D(double xMin, double xMax, double xBin, double yMin, double yMax,
                                                      double yBin, const std::vector<double>& counts = {}) {
    auto s = std::make_unique<CVarnexDocSpectrum>();
    EXPECT_TRUE(DefineSpectrum2D(KernelSpectrumHost(), s.get(), 0, xMin, xMax, xBin, yMin, yMax, yBin, "x", "y",
                                 "always", "2D", "", false, "", "", "none"));
    SetCounts(*s, counts);
    return s;
}

inline std::vector<double> CountsOf(const CVarnexDocSpectrum& s) {
    return std::vector<double>(s.Counts.GetData(), s.Counts.GetData() + s.Counts.GetSize());
}
