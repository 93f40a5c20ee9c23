// The ways spectra enter the program from outside besides documents: pasted
// or imported delimited text, and the clipboard's spectrum record. The first
// byte chooses: bit 6 the record, else bit 0 a two-dimensional spectrum, bit
// 1 the import, bits 2-4 the delimiter (some holding format characters), bit
// 5 the decimal comma; the rest is the text or the record. Read text
// is added to spectra of the kind it was read for; a record that loads is
// stored again and must read back with the same binning and counts.
#include "engine/exchange/SpectrumClipboardRecord.h"
#include "engine/exchange/SpectrumText.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Prompt.h"
#include "FuzzSpectra.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {


const char* const kDelimiters[] = {",", ";", "\t", " ", "%", "%s%n", "::", " ; "};

CVarnexDocSpectrum& Spectrum(std::int32_t type) {
    static CVarnexDocSpectrum* one = ExchangeSpectrum1D(-10.0, 100.0, 0.5).release();
    static CVarnexDocSpectrum* two = ExchangeSpectrum2D(-10.0, 20.0, 1.0, -5.0, 5.0, 0.25).release();
    return type == SPECTRUM_1D ? *one : *two;
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "SpectrumExchangeFuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static ScriptedPrompter* prompter = new ScriptedPrompter;
    prompter->Clear();
    const std::uint8_t choice = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (choice & 0x40) {
        std::string error;
        std::unique_ptr<CVarnexDocSpectrum> s =
            LoadSpectrumClipboardRecord(std::span<const std::uint8_t>(data + 1, size - 1), error);
        if (!s) {
            Check(!error.empty(), "a refused record without a reason");
            return 0;
        }
        Check(s->CoordinateX == SPECTRUM_NO_INDEX && s->ConditionIndex == SPECTRUM_NO_INDEX,
              "a loaded record keeps references");
        std::unique_ptr<CVarnexDocSpectrum> again =
            LoadSpectrumClipboardRecord(StoreSpectrumClipboardRecord(*s, "x", "y"), error);
        Check(again != nullptr, "a stored record does not load");
        Check(again->Type == s->Type && again->ChannelsX == s->ChannelsX && again->ChannelsY == s->ChannelsY &&
                  again->Counts.GetSize() == s->Counts.GetSize(),
              "a stored record reads back different");
        return 0;
    }
    const DelimitedFormat format{kDelimiters[(choice >> 2) & 7], (choice & 0x20) == 0};
    const std::int32_t type = (choice & 1) ? SPECTRUM_2D : SPECTRUM_1D;
    const DelimitedReading reading =
        (choice & 2) ? ReadImportedText(rest, format, type) : ReadPastedText(rest, format, type);
    if (reading.NoDelimiter) Check(reading.Values.empty(), "refused text with values");
    CVarnexDocSpectrum& s = Spectrum(type);
    for (const DelimitedValue& v : reading.Values) {
        if (reading.Form == DelimitedForm::OneDimensional) s.AddToBin1D(v.X, v.Value);
        if (reading.Form == DelimitedForm::TwoDimensional) s.AddToBin2D(v.X, v.Y, v.Value);
    }
    return 0;
}
