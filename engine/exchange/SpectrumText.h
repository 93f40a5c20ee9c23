// A spectrum as delimited text lines, and delimited text read back into
// values for a spectrum: the clipboard text and the data files share these.
//
// Writing: a one-dimensional spectrum gives a line "x<d>counts" per channel, a
// two-dimensional one "x<d>y<d>counts" per channel with x varying fastest;
// every line ends with CR LF. Reading checks the whole text first and only
// then hands back what it found, so a caller can refuse a text before it
// changes any spectrum.
#pragma once

#include "engine/exchange/DelimitedText.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CVarnexDocSpectrum;

// Empty for a spectrum that is neither one- nor two-dimensional.
std::string SpectrumToDelimitedText(const CVarnexDocSpectrum& spectrum, const DelimitedFormat& format);

// One stored integration result. YFrom is plus infinity when it had no y range.
struct IntegrationResultRow {
    std::int32_t Spectrum = 0;
    double Value = 0.0;
    double XFrom = 0.0, XTo = 0.0;
    double YFrom = 0.0, YTo = 0.0;
};

// A line per row: "index<d>spectrum<d>value<d>x-from<d>x-to", then
// "<d>y-from<d>y-to" when the row has a y range, then CR LF. With the decimal
// comma every '.' of a line becomes ','.
std::string IntegrationRowsToDelimitedText(std::span<const IntegrationResultRow> rows,
                                           const DelimitedFormat& format);

// How a text was read.
enum class DelimitedForm {
    Nothing,         // a spectrum of another type: nothing is read
    OneDimensional,  // x, counts
    TwoDimensional,  // x, y, counts
    SpectrumNumber,  // x, y, spectrum number, value: one file fills several spectra
};

struct DelimitedValue {
    double X = 0.0;
    double Y = 0.0;
    double Value = 0.0;
    std::int32_t Spectrum = -1;  // the spectrum-number form only
};

struct DelimitedReading {
    // The first line holds no delimiter: nothing may be changed.
    bool NoDelimiter = false;
    DelimitedForm Form = DelimitedForm::Nothing;
    // The values that add something (not 0), in the order of the lines.
    std::vector<DelimitedValue> Values;
};

// Clipboard text for a spectrum of type spectrumType (SPECTRUM_1D,
// SPECTRUM_2D, other). An empty text reads nothing and is no error.
DelimitedReading ReadPastedText(std::string_view text, const DelimitedFormat& format, std::int32_t spectrumType);

// A data file for a current spectrum of type spectrumType: a first line with
// exactly three delimiters selects the spectrum-number form, whatever the
// type; any other count the form of the type.
DelimitedReading ReadImportedText(std::string_view text, const DelimitedFormat& format,
                                  std::int32_t spectrumType);
