// What the parser needs of the world around it besides its three value arrays:
// coordinate and spectrum look-ups by name, spectrum fills, and running a
// command line of the main program. The library's own parser object uses the
// Histext module and the utilities bridge (CHistextParserHost); tests and
// modules that drive a parser of their own may give it another host.
#pragma once

#include <cstdint>
#include <string>

#include "CoordinatesmathCommand.h"
#include "utilities/Bridge.h"

class VARNEX_PARSER_API CParserHost {
public:
    virtual ~CParserHost();

    // Index of the coordinate's value in the event-data array; -1 when none.
    virtual int GetCoordinateIndexByName(const std::string& name) = 0;
    // Index of the spectrum with that title; -1 when none.
    virtual int FindSpectrum(const std::string& title) = 0;
    virtual void AddValueAt(int spectrum, double x, double weight) = 0;
    virtual void AddValueAt(int spectrum, double x, double y, double weight) = 0;
    // Runs the line as a command line of the main program before returning.
    virtual void ExecuteCommand(const std::string& line) = 0;

    // Direct fills. Asked at the start of a run and after every command line
    // the run hands out: Direct when the run's fills may go straight into the
    // spectra through ResolveSpectrum's sinks instead of AddValueAt (the
    // calling thread holds the lock of the spectra); stamp is then never 0
    // and changes whenever a sink resolved before may have become invalid.
    // A host that answers AlwaysThroughHost is not asked again.
    enum class FillRoute { ThroughHost, Direct, AlwaysThroughHost };
    virtual FillRoute BeginDirectFills(std::uint64_t& stamp);
    // The sink of spectrum for fills of the given dimensions (1 or 2); a sink
    // without functions fills nothing, as AddValueAt would.
    virtual BridgeSpectrumSink ResolveSpectrum(int spectrum, int dimensions);
    // Asked after a Direct answer: a gate that tells, without asking again,
    // whether the next run's fills may still go direct under the same stamp.
    // Without an override there is none, and every run asks.
    virtual BridgeDirectFillGate DirectFillGate();
};

class CHistextSpectrum;

// The host of the library's own parser: look-ups and fills through the Histext
// module, command lines through the utilities bridge.
class VARNEX_PARSER_API CHistextParserHost : public CParserHost {
public:
    CHistextParserHost();
    ~CHistextParserHost() override;
    CHistextParserHost(const CHistextParserHost&) = delete;
    CHistextParserHost& operator=(const CHistextParserHost&) = delete;

    int GetCoordinateIndexByName(const std::string& name) override;
    int FindSpectrum(const std::string& title) override;
    void AddValueAt(int spectrum, double x, double weight) override;
    void AddValueAt(int spectrum, double x, double y, double weight) override;
    void ExecuteCommand(const std::string& line) override;
    FillRoute BeginDirectFills(std::uint64_t& stamp) override;
    BridgeSpectrumSink ResolveSpectrum(int spectrum, int dimensions) override;
    BridgeDirectFillGate DirectFillGate() override;

    CHistextSpectrum* pCPHistext;  // owned
};
