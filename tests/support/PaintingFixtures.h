// Spectra and a document stand-in for painting tests: named coordinates,
// coordinate sets and conditions, a distortion divisor and a spectrum list.
#pragma once

#include "engine/painting/PaintingHost.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "support/FakeSpectrumDefinitionHost.h"

#include <memory>
#include <string>
#include <vector>

// Answers the painting code's lookups from public lists that a test fills directly, and builds
// defined spectra to put in them. Lookups go by zero-based index; one outside its list yields
// false or nullptr, so a test reaches the "no such item" paths by leaving a list short. The two
// Make functions run the real define routines against a temporary host and then write the counts
// straight into the channel array. The caller owns what they return and must keep it alive while
// the spectra list points to it.
class FakePaintingHost : public PaintingHost {
public:
    std::vector<std::string> coordinates{"TDC1", "TDC2"};
    std::vector<std::string> coordinateSets;
    std::vector<std::unique_ptr<CVarnexDocCondition>> conditions;
    std::vector<CVarnexDocSpectrum*> spectra;  // not owned
    std::int32_t distortionDivisor = 0;

    // Only the name is set here; the other fields stay as the constructor leaves them, and a test
    // changes them through the conditions list.
    void AddCondition(const std::string& name) {
        auto c = std::make_unique<CVarnexDocCondition>();
        c->Name = name;
        conditions.push_back(std::move(c));
    }

    std::int32_t GetDistortionDivisor() const override { return distortionDivisor; }
    bool GetCoordinateName(std::int32_t i, std::string& name) const override { return Name(coordinates, i, name); }
    bool GetCoordinateSetName(std::int32_t i, std::string& name) const override {
        return Name(coordinateSets, i, name);
    }
    bool GetConditionName(std::int32_t i, std::string& name) const override {
        if (i < 0 || static_cast<std::size_t>(i) >= conditions.size()) return false;
        name = conditions[static_cast<std::size_t>(i)]->Name;
        return true;
    }
    std::int32_t GetConditionCount() const override { return static_cast<std::int32_t>(conditions.size()); }
    // The pointer is borrowed. Adding more conditions does not invalidate it, since the vector
    // moves the owning pointers and not the objects.
    const CVarnexDocCondition* GetCondition(std::int32_t i) const override {
        if (i < 0 || static_cast<std::size_t>(i) >= conditions.size()) return nullptr;
        return conditions[static_cast<std::size_t>(i)].get();
    }
    CVarnexDocSpectrum* GetSpectrum(std::int32_t n) const override {
        if (n < 0 || static_cast<std::size_t>(n) >= spectra.size()) return nullptr;
        return spectra[static_cast<std::size_t>(n)];
    }

private:
    // The negative test must come before the cast, which would turn -1 into a huge index. On
    // failure the caller's name is left untouched.
    static bool Name(const std::vector<std::string>& list, std::int32_t i, std::string& name) {
        if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return false;
        name = list[static_cast<std::size_t>(i)];
        return true;
    }
};

// A one-dimensional spectrum over coordinate TDC1, counts given per channel.
inline std::unique_ptr<CVarnexDocSpectrum> MakeSpectrum1D(double min, double max, double bin,
                                                          const std::vector<double>& counts = {},
                                                          const std::string& title = "Time of flight",
                                                          bool yLog = false, bool xLog = false) {
    // The host is needed only while the spectrum is being defined and is gone when this returns.
    // Its coordinate names are filled in first so that "TDC1" can be found.
    FakeSpectrumDefinitionHost define;
    define.coordinates = {"TDC1", "TDC2"};
    auto s = std::make_unique<CVarnexDocSpectrum>();
    // The define routine takes xLog before yLog, the reverse of this function's own parameters.
    DefineSpectrum1D(define, s.get(), 0, min, max, bin, "TDC1", "ALWAYS", title, xLog, yLog, "", "NONE");
    // Stops at the shorter of the two: surplus counts are dropped, and channels without a given
    // count keep what the definition left there.
    for (std::size_t i = 0; i < counts.size() && static_cast<int>(i) < s->Counts.GetSize(); ++i)
        s->Counts.GetData()[i] = counts[i];
    return s;
}

// A two-dimensional spectrum over TDC1 (x) and TDC2 (y); value(ix, iy) fills it.
template <class Value>
std::unique_ptr<CVarnexDocSpectrum> MakeSpectrum2D(double xMin, double xMax, double xBin, double yMin, double yMax,
                                                   double yBin, Value value, const std::string& mode = "COLOR",
                                                   bool zLog = false) {
    FakeSpectrumDefinitionHost define;
    define.coordinates = {"TDC1", "TDC2"};
    auto s = std::make_unique<CVarnexDocSpectrum>();
    DefineSpectrum2D(define, s.get(), 1, xMin, xMax, xBin, yMin, yMax, yBin, "TDC1", "TDC2", "ALWAYS", "Map",
                     mode, zLog, "", "", "NONE");
    // Counts are stored row by row with x running fastest: with ChannelsX = 4, value(1, 2) lands
    // at 2 * 4 + 1 = 9.
    for (int iy = 0; iy < s->ChannelsY; ++iy)
        for (int ix = 0; ix < s->ChannelsX; ++ix) s->Counts.GetData()[iy * s->ChannelsX + ix] = value(ix, iy);
    return s;
}
