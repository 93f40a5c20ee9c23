// The delimited text lines in which spectra leave and enter the program (the
// clipboard text and the data files): numbers in scientific notation with
// six digits after the decimal symbol, separated by the user's delimiter.
//
// Nothing here builds a format string from the delimiter, and nothing depends
// on the process's numeric locale: the decimal symbol is a parameter, so that
// a '%' in a delimiter is an ordinary character and other threads' number
// conversions are never disturbed.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct DelimitedFormat {
    std::string Delimiter = ",";
    bool DecimalPoint = true;  // '.' when true, ',' when false
};

// "%le" with three exponent digits ("1.500000e+001"), the decimal symbol of
// the format.
std::string FormatExchangeNumber(double value, bool decimalPoint);

// Non-overlapping occurrences of delimiter in text, found from the left; 0
// for an empty delimiter.
std::size_t CountDelimiters(std::string_view text, std::string_view delimiter);

// The lines of a text, without their ends. A line ends at CR, LF or CR LF;
// a line end at the very end of the text starts no further line, and an
// empty text has no lines.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// The fields of a delimited line.
enum class DelimitedField { Real, Integer };

// Reads fields.size() numbers from the start of line into values, separated
// by the delimiter, the way the C library's scanf reads "%le<d>%le...": white
// space before a number is skipped, a white-space character of the delimiter
// matches any run of white space (also none), any other character must match
// itself; whatever follows the last number is ignored. A real number has the
// format's decimal symbol (the other symbol ends it); an integer is a decimal
// integer, clamped to the 32-bit range. False when some field could not be
// read (values read before it are left written).
bool ReadDelimitedFields(std::string_view line, const DelimitedFormat& format,
                         std::span<const DelimitedField> fields, std::span<double> values);
