// What the parser needs of the world around it besides its three value arrays:
// coordinate and spectrum look-ups by name, spectrum fills, and running a
// command line of the main program. The library's own parser object uses the
// Histext module and the utilities bridge (CHistextParserHost); tests and
// modules that drive a parser of their own may give it another host.
#pragma once

#include <string>

#include "CoordinatesmathCommand.h"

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

    CHistextSpectrum* pCPHistext;  // owned
};
