// Spectra for engine tests, defined through the define routines against a
// document stand-in that knows the coordinates "X" and "Y".
#pragma once

#include "support/FakeSpectrumDefinitionHost.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Builds empty-handed spectra for tests that need only axes and a channel array, and copies their
// counts out for comparison. One host, created on first use, serves both Make functions, so a
// change a test makes to it carries over to later tests in the same program.
inline FakeSpectrumDefinitionHost& TestDefinitionHost() {
    static FakeSpectrumDefinitionHost host = [] {
        FakeSpectrumDefinitionHost h;
        h.coordinates = {"X", "Y"};
        return h;
    }();
    return host;
}

inline std::unique_ptr<CVarnexDocSpectrum> MakeTestSpectrum1D(double min, double max, double bin, bool yLog = false) {
    auto s = std::make_unique<CVarnexDocSpectrum>();
    // A refused definition is recorded as a test failure but does not stop the test, which still
    // receives the spectrum.
    EXPECT_TRUE(DefineSpectrum1D(TestDefinitionHost(), s.get(), 0, min, max, bin, "X", "always", "t", false, yLog, "",
                                 "none"));
    return s;
}

inline std::unique_ptr<CVarnexDocSpectrum> MakeTestSpectrum2D(double xmin, double xmax, double xbin, double ymin,
                                                              double ymax, double ybin, bool zLog = false) {
    auto s = std::make_unique<CVarnexDocSpectrum>();
    EXPECT_TRUE(DefineSpectrum2D(TestDefinitionHost(), s.get(), 0, xmin, xmax, xbin, ymin, ymax, ybin, "X", "Y",
                                 "always", "t", "", zLog, "", "", "none"));
    return s;
}

// Returns a copy, so a test can take the counts before an operation and compare them afterwards.
inline std::vector<double> CountsOf(const CVarnexDocSpectrum& s) {
    return std::vector<double>(s.Counts.GetData(), s.Counts.GetData() + s.Counts.GetSize());
}
