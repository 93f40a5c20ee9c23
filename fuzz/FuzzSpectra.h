// Spectra over the coordinates "X" and "Y" of a document stand-in, for the
// fuzz targets and their seed writer (the tests' own helpers assert with
// GoogleTest, which the fuzz targets do not link).
#pragma once

#include "engine/spectra/SpectrumDefinition.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/FakeSpectrumDefinitionHost.h"

#include <memory>

inline std::unique_ptr<CVarnexDocSpectrum> ExchangeSpectrum1D(double min, double max, double bin) {
    FakeSpectrumDefinitionHost host;
    host.coordinates = {"X", "Y"};
    auto s = std::make_unique<CVarnexDocSpectrum>();
    DefineSpectrum1D(host, s.get(), 0, min, max, bin, "X", "always", "t", false, false, "", "none");
    return s;
}
inline std::unique_ptr<CVarnexDocSpectrum> ExchangeSpectrum2D(double xmin, double xmax, double xbin, double ymin,
                                                              double ymax, double ybin) {
    FakeSpectrumDefinitionHost host;
    host.coordinates = {"X", "Y"};
    auto s = std::make_unique<CVarnexDocSpectrum>();
    DefineSpectrum2D(host, s.get(), 0, xmin, xmax, xbin, ymin, ymax, ybin, "X", "Y", "always", "t", "", false, "", "",
                     "none");
    return s;
}
