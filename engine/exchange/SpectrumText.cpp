/*
 * Writes spectra and integration results as delimited lines ending in CR LF, and reads such text
 * into lists of values. Both readers split the text, look for delimiters in the first line only,
 * settle on one form for the whole text and leave the rest to ReadLines. Import differs from paste
 * in two ways: it recognises lines that carry a spectrum number, and it reports an empty text as
 * having no delimiter.
 */
#include "engine/exchange/SpectrumText.h"

#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

void AppendNumber(std::string& text, double value, const DelimitedFormat& format) {
    text += FormatExchangeNumber(value, format.DecimalPoint);
}

DelimitedForm FormOfType(std::int32_t type) {
    if (type == SPECTRUM_1D) return DelimitedForm::OneDimensional;
    if (type == SPECTRUM_2D) return DelimitedForm::TwoDimensional;
    // Any other type, a multiview for example, has no text form; ReadLines then returns at the
    // first line and the list stays empty.
    return DelimitedForm::Nothing;
}

void ReadLines(const std::vector<std::string_view>& lines, const DelimitedFormat& format, DelimitedReading& reading) {
    using F = DelimitedField;
    static constexpr std::array<F, 2> k1D{F::Real, F::Real};
    static constexpr std::array<F, 3> k2D{F::Real, F::Real, F::Real};
    static constexpr std::array<F, 4> kNumbered{F::Real, F::Real, F::Integer, F::Real};
    for (std::string_view line : lines) {
        // Four places suffice for the longest form, so ReadDelimitedFields never fails here for
        // lack of room.
        std::array<double, 4> v{};
        DelimitedValue value;
        switch (reading.Form) {
            case DelimitedForm::Nothing: return;
            case DelimitedForm::OneDimensional:
                // The continue belongs to the loop over the lines: a heading or blank line that
                // does not parse is skipped, and reading goes on with the next.
                if (!ReadDelimitedFields(line, format, k1D, v)) continue;
                value.X = v[0];
                value.Value = v[1];
                break;
            case DelimitedForm::TwoDimensional:
                if (!ReadDelimitedFields(line, format, k2D, v)) continue;
                value.X = v[0];
                value.Y = v[1];
                value.Value = v[2];
                break;
            case DelimitedForm::SpectrumNumber:
                if (!ReadDelimitedFields(line, format, kNumbered, v)) continue;
                value.X = v[0];
                value.Y = v[1];
                // ReadInteger has already clamped the number to 32 bits, so the cast is exact.
                value.Spectrum = static_cast<std::int32_t>(v[2]);
                value.Value = v[3];
                break;
        }
        // Zeros are dropped, so "3,0" leaves no entry and the caller cannot tell it from a line
        // that was absent. A NaN compares unequal to 0 and is kept.
        if (value.Value != 0.0) reading.Values.push_back(value);
    }
}

}  // namespace

std::string SpectrumToDelimitedText(const CVarnexDocSpectrum& spectrum, const DelimitedFormat& format) {
    std::string text;
    if (spectrum.Type == SPECTRUM_1D) {
        for (std::int32_t i = 0; i < spectrum.ChannelsX; ++i) {
            // Set anew for each channel, so a call that stores nothing yields 0 and not the count
            // of the channel before.
            double counts = 0.0;
            spectrum.GetChannelValue1D(i, counts);
            AppendNumber(text, spectrum.ChannelToValue(i, 1), format);
            text += format.Delimiter;
            AppendNumber(text, counts, format);
            text += "\r\n";
        }
    } else if (spectrum.Type == SPECTRUM_2D) {
        // x runs fastest: two by two channels come out as (0,0), (1,0), (0,1), (1,1).
        for (std::int32_t iy = 0; iy < spectrum.ChannelsY; ++iy) {
            const double y = spectrum.ChannelToValue(iy, 2);
            for (std::int32_t ix = 0; ix < spectrum.ChannelsX; ++ix) {
                double counts = 0.0;
                spectrum.GetChannelValue2D(ix, iy, counts);
                AppendNumber(text, spectrum.ChannelToValue(ix, 1), format);
                text += format.Delimiter;
                AppendNumber(text, y, format);
                text += format.Delimiter;
                AppendNumber(text, counts, format);
                text += "\r\n";
            }
        }
    }
    return text;
}

std::string IntegrationRowsToDelimitedText(std::span<const IntegrationResultRow> rows,
                                           const DelimitedFormat& format) {
    std::string text;
    const std::string& d = format.Delimiter;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const IntegrationResultRow& row = rows[i];
        // The first field is the row's position in the span, counted from 0.
        std::string line = FormatString("%d", static_cast<int>(i)) + d + FormatString("%d", row.Spectrum) + d;
        AppendNumber(line, row.Value, format);
        line += d;
        AppendNumber(line, row.XFrom, format);
        line += d;
        AppendNumber(line, row.XTo, format);
        // HUGE_VAL in YFrom marks a row without a y range. Such a row has five fields, one with a
        // range has seven.
        if (row.YFrom != HUGE_VAL) {
            line += d;
            AppendNumber(line, row.YFrom, format);
            line += d;
            AppendNumber(line, row.YTo, format);
        }
        if (!format.DecimalPoint) std::replace(line.begin(), line.end(), '.', ',');
        text += line;
        text += "\r\n";
    }
    return text;
}

DelimitedReading ReadPastedText(std::string_view text, const DelimitedFormat& format, std::int32_t spectrumType) {
    DelimitedReading reading;
    const std::vector<std::string_view> lines = SplitTextLines(text);
    // An empty text passes this test and gives a reading without values. Otherwise the first line
    // decides alone, so a blank first line also sets NoDelimiter, and Form keeps its default.
    if (!lines.empty() && CountDelimiters(lines.front(), format.Delimiter) == 0) {
        reading.NoDelimiter = true;
        return reading;
    }
    reading.Form = FormOfType(spectrumType);
    ReadLines(lines, format, reading);
    return reading;
}

DelimitedReading ReadImportedText(std::string_view text, const DelimitedFormat& format,
                                  std::int32_t spectrumType) {
    DelimitedReading reading;
    const std::vector<std::string_view> lines = SplitTextLines(text);
    const std::size_t count = lines.empty() ? 0 : CountDelimiters(lines.front(), format.Delimiter);
    if (count == 0) {
        reading.NoDelimiter = true;
        return reading;
    }
    // Three delimiters mean four fields, as in "1,2,0,5": x 1, y 2, spectrum 0, value 5. This
    // holds for every spectrumType; with any other count the type decides, and lines with too few
    // fields for it are skipped.
    reading.Form = count == 3 ? DelimitedForm::SpectrumNumber : FormOfType(spectrumType);
    ReadLines(lines, format, reading);
    return reading;
}
