// Defining a spectrum: the routines that give a spectrum its binning, its
// coordinates, its gate and its weighting, used by the definition commands,
// the kernels that make new spectra and the importer of older documents.
//
// Every routine checks the whole definition before it changes anything: a
// refused definition leaves the spectrum exactly as it was (a spectrum being
// redefined keeps its old binning and counts, so the acquisition thread never
// fills counts that no longer match the channel counts). The change itself is
// made through the host's CommitLocked, which the document runs under its lock.
#pragma once

#include "engine/spectra/VarnexDocSpectrum.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the define routines need of the document. Lookups return -1 when
// nothing matches.
class SpectrumDefinitionHost {
public:
    virtual ~SpectrumDefinitionHost() = default;
    // Index of the coordinate; SPECTRUM_NO_INDEX for "none" in any case.
    virtual std::int32_t FindCoordinate(const std::string& name) = 0;
    virtual std::int32_t FindCoordinateSet(const std::string& name) = 0;
    // Index of the condition; SPECTRUM_NO_INDEX for "always" in any case.
    virtual std::int32_t FindCondition(const std::string& name) = 0;
    virtual std::int32_t FindWeighParameterSet(const std::string& name) = 0;
    virtual std::int32_t GetWeighParameterCount() = 0;
    // Member counts of a set; -1 when the index names no set.
    virtual std::int32_t GetCoordinateSetLength(std::int32_t index) = 0;
    virtual std::int32_t GetWeighParameterSetLength(std::int32_t index) = 0;
    virtual void SetCommandError() = 0;
    // Try mode of the active interpreter: messages marked try-aware are not shown.
    virtual bool IsTryMode() = 0;
    // Runs the change of a spectrum that others may be filling.
    virtual void CommitLocked(const std::function<void()>& change) { change(); }
};

// Most channels (x times y) a spectrum may have: their counts must stay
// addressable and their size in bytes must fit the 32-bit memory figure.
constexpr double kMaxSpectrumChannels = 268435455.0;  // 0x7FFFFFFF / 8

bool DefineSpectrum1D(SpectrumDefinitionHost& host, CVarnexDocSpectrum* spectrum, std::int32_t number, double xMin,
                      double xMax, double xBin, const std::string& coordinate, const std::string& condition,
                      const std::string& title, bool xLog, bool yLog, const std::string& xAxisText,
                      const std::string& weigh);

bool DefineSpectrum2D(SpectrumDefinitionHost& host, CVarnexDocSpectrum* spectrum, std::int32_t number, double xMin,
                      double xMax, double xBin, double yMin, double yMax, double yBin,
                      const std::string& xCoordinate, const std::string& yCoordinate, const std::string& condition,
                      const std::string& title, const std::string& modeKeyword, bool zLog,
                      const std::string& xAxisText, const std::string& yAxisText, const std::string& weigh);

// A page of pictures showing the listed spectra (-1 an empty place).
bool DefineMultiViewSpectrum(CVarnexDocSpectrum* spectrum, std::int32_t number, const std::string& title,
                             const std::vector<std::int32_t>& pictures);

// True when the coordinate set and the weigh-parameter set have the same
// number of members; otherwise ReportSetLengthMismatch and false.
bool CheckSetLengths(SpectrumDefinitionHost& host, const CVarnexDocSpectrum& spectrum, std::int32_t coordinateSet,
                     std::int32_t weighSet);
// Shows "Different lengths of "Set" definitions ..." unless in try mode.
void ReportSetLengthMismatch(SpectrumDefinitionHost& host, std::int32_t number, const std::string& title);
