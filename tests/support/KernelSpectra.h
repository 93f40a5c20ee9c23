// Small spectra of known binning for the kernel and command tests, with
// their counts given and read as plain vectors.
#pragma once

#include "support/PaintingFixtures.h"

#include "engine/spectra/VarnexDocSpectrum.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The checks are EXPECT, not ASSERT: a wrong definition marks the test as failed, but the spectrum
// is still returned.
inline std::unique_ptr<CVarnexDocSpectrum> Spectrum1D(double min, double max, double bin,
                                                      const std::vector<double>& counts = {}) {
    auto s = MakeSpectrum1D(min, max, bin, counts);
    EXPECT_EQ(s->Type, SPECTRUM_1D) << "fixture definition";
    // Empty counts mean the caller gave none, so there is no length to compare.
    if (!counts.empty()) {
        EXPECT_EQ(counts.size(), static_cast<std::size_t>(s->Counts.GetSize())) << "fixture counts";
    }
    return s;
}

// counts row by row (x fastest).
inline std::unique_ptr<CVarnexDocSpectrum> Spectrum2D(double xMin, double xMax, double xBin, double yMin, double yMax,
                                                      double yBin, const std::vector<double>& counts = {}) {
    // Starts with all channels at zero; given counts are copied in below by flat index.
    auto s = MakeSpectrum2D(xMin, xMax, xBin, yMin, yMax, yBin, [&](int, int) { return 0.0; });
    EXPECT_EQ(s->Type, SPECTRUM_2D) << "fixture definition";
    if (!counts.empty()) {
        EXPECT_EQ(counts.size(), static_cast<std::size_t>(s->Counts.GetSize())) << "fixture counts";
        // The second bound keeps SetAt inside the array when the length check above has failed.
        // With three x channels, counts[4] is x = 1, y = 1.
        for (std::size_t i = 0; i < counts.size() && i < static_cast<std::size_t>(s->Counts.GetSize()); ++i)
            s->Counts.SetAt(static_cast<int>(i), counts[i]);
    }
    return s;
}

// Returns a copy, so a test can keep the counts from before a command and compare them afterwards.
inline std::vector<double> CountsOf(const CVarnexDocSpectrum& s) {
    return std::vector<double>(s.Counts.GetData(), s.Counts.GetData() + s.Counts.GetSize());
}
