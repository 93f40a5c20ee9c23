// Conversions and small numeric helpers shared by the program, the parser
// and the modules: numbers typed in decimal or hexadecimal form, byte-order
// reversal for big-endian files, the packed date and time words of old file
// headers, rounding half away from zero, Cartesian to radius/angle, and the
// random dithering that corrects the GP1 converter's channel widths.
// None of them keeps state.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class CDoubleArray;

// Status codes carried by COleException.
constexpr long VARNEX_E_INVALIDARG = static_cast<long>(0x80070057u);

// The framework's OLE exception: a failed operation with its status code.
class COleException : public std::runtime_error {
public:
    COleException(long status, const std::string& what) : std::runtime_error(what), m_sc(status) {}
    long m_sc;
};

// A number typed by the user. After leading white space is dropped and the
// text lower-cased: with "0x" anywhere, the text is a signed 64-bit
// hexadecimal number (an optional "0x" prefix; the top bit makes it
// negative); else with an "h" anywhere, the part before the first "h" is
// read the same way ("1fh" is 31); else the leading decimal number (atof,
// 0 when there is none).
double GetCStringNumber(std::string text);

// Reverse the byte order of a 16-, 32- or 64-bit value in place.
void IntLegacy(void* twoBytes);
void LongLegacy(void* fourBytes);
void DoubleLegacy(void* eightBytes);

// Packs a time (seconds since 1970, converted to local time) into the
// MS-DOS form: words[0] = hour*2048 + minute*32 + second/2, words[1] =
// (year-1980)*512 + month*32 + day. A time the local-time conversion
// rejects (negative, or past the year 3000) packs as year 0, month 0, day 0,
// 31:63:00.
void ToLegacyTime(std::int64_t time, void* words);

// Unpacks the two words (time first, then date, as ToLegacyTime writes
// them) as local time; both words 0 give the start of 30 November 1979
// (month 0, day 0 of 1980 normalised). Stores the time in out and returns
// it. Throws COleException(VARNEX_E_INVALIDARG) when the fields cannot be
// made into a time.
std::int64_t ToCTime(std::int64_t& out, const void* words);

// Round to the nearest integer, halves away from zero (2.5 -> 3,
// -2.5 -> -3). Values outside the target type saturate; NaN gives 0.
std::int32_t RoundToNearestInt32(double value);
std::int64_t RoundToNearestInt64(double value);
std::uint32_t RoundToNearestUInt32(double value);
std::uint64_t RoundToNearestUInt64(double value);

// r = sqrt(x*x + y*y); phi in degrees in [0, 360): 0 for r = 0, 0 or 180 on
// the x axis, otherwise acos(x / r) with the sign of y.
void OrthogonalToRPhi(double x, double y, double* r, double* phi);

// Dithers the four values from first on (modes 1 and 4; other modes change
// nothing), drawing from CompatRand. The second argument is not used.
void CorrectGP1DifferentialNonlinearity(CDoubleArray* values, int unused, int first, int mode);
