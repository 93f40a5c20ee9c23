// Spectra written as delimited text and read back: the line layout of one-
// and two-dimensional spectra and of integration rows, round trips for every
// delimiter and both decimal symbols, and the checks that refuse a text
// before anything is changed.
#include "engine/exchange/SpectrumText.h"

#include "support/TestSpectra.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Spectra and integration rows are turned into text, and the text is read back into a list of
// values that is then added to an empty spectrum and compared channel by channel. Two readers are
// covered: the import picks the form of the lines from the first line together with the spectrum
// type, while the paste is steered by the type it is given. Both report a missing delimiter
// through a flag in the reading and leave the spectrum alone, so applying the values is a separate
// step. The small filled spectra below are the common source data of the round trips.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    // The split lines are views into the text, and callers pass temporaries, so they are copied
    // into strings before the text goes away.
    for (std::string_view l : SplitTextLines(text)) lines.emplace_back(l);
    return lines;
}

// Fills the spectrum from what was read, as the paste and import do.
void Apply(CVarnexDocSpectrum& s, const DelimitedReading& reading) {
    // Values are added to the channels and not set, so a comparison with the source needs a target
    // that starts empty. A reading in the spectrum-number form matches neither branch and changes
    // nothing.
    for (const DelimitedValue& v : reading.Values) {
        if (reading.Form == DelimitedForm::OneDimensional) s.AddToBin1D(v.X, v.Value);
        if (reading.Form == DelimitedForm::TwoDimensional) s.AddToBin2D(v.X, v.Y, v.Value);
    }
}

std::unique_ptr<CVarnexDocSpectrum> Filled1D() {
    auto s = MakeTestSpectrum1D(0.0, 3.0, 1.0);  // channels 0..3
    // The set has a zero, a fraction and a large count, and six decimals write them all without
    // loss. That lets the round trips compare for equality.
    const double counts[] = {5.0, 0.0, 2.5, 1e6};
    for (int i = 0; i < 4; ++i) s->SetBin1D(i, counts[i]);
    return s;
}

std::unique_ptr<CVarnexDocSpectrum> Filled2D() {
    auto s = MakeTestSpectrum2D(0.0, 2.0, 1.0, -1.0, 0.0, 1.0);  // 3 x 2 channels
    // The count encodes both indices, for example 12.5 for ix = 2 and iy = 1, so swapped axes or a
    // wrong row order show up. The y passed is iy - 1 because the axis starts at -1.
    for (int iy = 0; iy < 2; ++iy)
        for (int ix = 0; ix < 3; ++ix) s->SetBin2D(ix, iy - 1.0, 10.0 * iy + ix + 0.5);
    return s;
}

TEST(SpectrumText, OneDimensionalLinesWithSemicolonAndDecimalComma) {
    auto s = Filled1D();
    const std::string text = SpectrumToDelimitedText(*s, DelimitedFormat{";", false});
    EXPECT_EQ(text,
              "0,000000e+000;5,000000e+000\r\n"
              "1,000000e+000;0,000000e+000\r\n"
              "2,000000e+000;2,500000e+000\r\n"
              "3,000000e+000;1,000000e+006\r\n");
}

TEST(SpectrumText, TwoDimensionalLinesRunOverXFirst) {
    auto s = Filled2D();
    const std::vector<std::string> lines = Lines(SpectrumToDelimitedText(*s, DelimitedFormat{",", true}));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "0.000000e+000,-1.000000e+000,5.000000e-001");
    EXPECT_EQ(lines[1], "1.000000e+000,-1.000000e+000,1.500000e+000");
    EXPECT_EQ(lines[2], "2.000000e+000,-1.000000e+000,2.500000e+000");
    // The fourth line begins the second row: x is back at 0, y has moved from -1 to 0, and the
    // count is 10 * 1 + 0 + 0.5 = 10.5.
    EXPECT_EQ(lines[3], "0.000000e+000,0.000000e+000,1.050000e+001");
}

TEST(SpectrumText, APageOfPicturesGivesNoText) {
    CVarnexDocSpectrum page;
    page.Type = SPECTRUM_MULTIVIEW;
    EXPECT_EQ(SpectrumToDelimitedText(page, DelimitedFormat{}), "");
}

// The first field is the position of the row in the list, counted from 0, and the second is the
// row's own number, so the row numbered 3 begins with "0;3;". Infinite y bounds mean that there is
// no y range, and the last two fields are then left out.
TEST(SpectrumText, IntegrationRowsHaveFiveOrSevenFields) {
    const IntegrationResultRow rows[] = {
        {3, 12.5, 1.0, 2.0, HUGE_VAL, -HUGE_VAL},
        {4, 7.0, 1.0, 2.0, 3.0, 4.0},
    };
    const std::vector<std::string> lines = Lines(IntegrationRowsToDelimitedText(rows, DelimitedFormat{";", true}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0;3;1.250000e+001;1.000000e+000;2.000000e+000");
    // Six delimiters separate seven fields.
    EXPECT_EQ(CountDelimiters(lines[1], ";"), 6u);
    EXPECT_EQ(lines[1].substr(0, 4), "1;4;");
    const std::string comma = IntegrationRowsToDelimitedText(rows, DelimitedFormat{";", false});
    EXPECT_EQ(comma.find('.'), std::string::npos);
    EXPECT_NE(comma.find("1,250000e+001"), std::string::npos);
}

// Every delimiter a user may plausibly choose, and some that hold format
// characters, with both decimal symbols: what is written reads back whole.
TEST(SpectrumText, RoundTripsForEveryDelimiterAndBothDecimalSymbols) {
    const char* delimiters[] = {",", ";", "\t", " ", "|", "::", "%", "%s%n", " ; "};
    for (const char* d : delimiters) {
        for (bool point : {true, false}) {
            const DelimitedFormat format{d, point};
            SCOPED_TRACE(std::string("delimiter '") + d + "' point " + (point ? "." : ","));
            auto one = Filled1D();
            auto oneBack = MakeTestSpectrum1D(0.0, 3.0, 1.0);
            const std::string oneText = SpectrumToDelimitedText(*one, format);
            // Importing compares the number of delimiters in the first line with the forms it
            // knows. One semicolon in "0.000000e+000;5.000000e+000" makes the line an x and a
            // count.
            const DelimitedReading oneRead = ReadImportedText(oneText, format, SPECTRUM_1D);
            if (std::string(d) == "," && !point) {
                // "x,yyy,zzz" holds three commas: the file is taken for the
                // spectrum-number form (the settings must not collide).
                EXPECT_EQ(oneRead.Form, DelimitedForm::SpectrumNumber);
            } else {
                EXPECT_EQ(oneRead.Form, DelimitedForm::OneDimensional);
                Apply(*oneBack, oneRead);
                // The reader drops the zero count of channel 1, yet the spectra are equal because
                // the fresh target already holds 0 there.
                EXPECT_EQ(CountsOf(*oneBack), CountsOf(*one));
            }
            // Pasting does not switch to the spectrum-number form, so even the comma as both
            // delimiter and decimal symbol reads back: each number takes the comma behind its
            // digits, and the next comma separates.
            auto pasted = MakeTestSpectrum1D(0.0, 3.0, 1.0);
            Apply(*pasted, ReadPastedText(oneText, format, SPECTRUM_1D));
            EXPECT_EQ(CountsOf(*pasted), CountsOf(*one));

            auto two = Filled2D();
            auto twoBack = MakeTestSpectrum2D(0.0, 2.0, 1.0, -1.0, 0.0, 1.0);
            const DelimitedReading twoRead =
                ReadImportedText(SpectrumToDelimitedText(*two, format), format, SPECTRUM_2D);
            // With the comma in both roles the first line holds five commas, three in the numbers
            // and two between them. That is not the three of the spectrum-number form, so no
            // exception is needed here as in one dimension.
            EXPECT_EQ(twoRead.Form, DelimitedForm::TwoDimensional);
            Apply(*twoBack, twoRead);
            EXPECT_EQ(CountsOf(*twoBack), CountsOf(*two));
        }
    }
}

TEST(SpectrumText, PasteReadsCrLfLfAndCrLines) {
    // The third text has no end behind its last line, and the fourth mixes all three line ends.
    // Neither may lose a line or add an empty one.
    const char* texts[] = {"0,1\r\n1,2\r\n3,4\r\n", "0,1\n1,2\n3,4\n", "0,1\r1,2\r3,4", "0,1\n1,2\r\n3,4\r"};
    for (const char* text : texts) {
        const DelimitedReading r = ReadPastedText(text, DelimitedFormat{",", true}, SPECTRUM_1D);
        ASSERT_EQ(r.Values.size(), 3u) << text;
        EXPECT_EQ(r.Values[1].X, 1.0);
        EXPECT_EQ(r.Values[2].Value, 4.0);
    }
}

TEST(SpectrumText, PasteRefusesAFirstLineWithoutTheDelimiterAndSkipsZeros) {
    const DelimitedFormat format{";", true};
    // The first line decides for the whole text: "counts" holds no semicolon, so the valid "1;2"
    // after it is not read either.
    const DelimitedReading refused = ReadPastedText("counts\r\n1;2\r\n", format, SPECTRUM_1D);
    EXPECT_TRUE(refused.NoDelimiter);
    EXPECT_TRUE(refused.Values.empty());
    // An empty text pastes nothing and is no error.
    const DelimitedReading empty = ReadPastedText("", format, SPECTRUM_1D);
    EXPECT_FALSE(empty.NoDelimiter);
    EXPECT_TRUE(empty.Values.empty());
    // Zero counts add nothing; a spectrum of another kind reads nothing.
    EXPECT_EQ(ReadPastedText("1;0\r\n2;3\r\n", format, SPECTRUM_1D).Values.size(), 1u);
    EXPECT_TRUE(ReadPastedText("1;2\r\n", format, SPECTRUM_MULTIVIEW).Values.empty());
}

// Three delimiters in the first line select the form x, y, spectrum, count, even though the type
// passed is one-dimensional. Of the four lines two remain: "7;8;2;0" has a zero count and
// "x;y;n;v" has no numbers. The second value comes from "3;4;1;6", which gives y = 4, spectrum 1
// and count 6.
TEST(SpectrumText, ImportChoosesTheSpectrumNumberFormByTheFirstLine) {
    const DelimitedFormat format{";", true};
    const DelimitedReading numbered =
        ReadImportedText("1;2;0;5\n3;4;1;6\n7;8;2;0\nx;y;n;v\n", format, SPECTRUM_1D);
    EXPECT_EQ(numbered.Form, DelimitedForm::SpectrumNumber);
    ASSERT_EQ(numbered.Values.size(), 2u);
    EXPECT_EQ(numbered.Values[1].Spectrum, 1);
    EXPECT_EQ(numbered.Values[1].Y, 4.0);
    EXPECT_EQ(numbered.Values[1].Value, 6.0);
    // A header that holds the delimiter but no numbers adds nothing.
    const DelimitedReading headed = ReadImportedText("x;counts\n1;2\n", format, SPECTRUM_1D);
    EXPECT_EQ(headed.Form, DelimitedForm::OneDimensional);
    EXPECT_EQ(headed.Values.size(), 1u);
    // An empty text counts as lacking the delimiter here, unlike in the paste, where it is no
    // error.
    EXPECT_TRUE(ReadImportedText("", format, SPECTRUM_1D).NoDelimiter);
    EXPECT_TRUE(ReadImportedText("1 2\n", format, SPECTRUM_1D).NoDelimiter);
}

// The semicolon is present, so the delimiter check passes. Each line then fails at its first
// number: from "0,000000e+000;" the reader takes 0 and meets a comma where it needs the semicolon.
// Wrong settings therefore show as an empty list of values and not as the flag.
TEST(SpectrumText, ACommaFileReadWithTheDecimalPointAddsNothing) {
    const std::string text = SpectrumToDelimitedText(*Filled1D(), DelimitedFormat{";", false});
    const DelimitedReading r = ReadImportedText(text, DelimitedFormat{";", true}, SPECTRUM_1D);
    EXPECT_FALSE(r.NoDelimiter);
    EXPECT_TRUE(r.Values.empty());
}

// Integration rows read back field by field with every delimiter and both
// decimal symbols, with and without a y range.
TEST(SpectrumText, IntegrationRowsReadBackForEveryDelimiterAndBothDecimalSymbols) {
    using F = DelimitedField;
    const IntegrationResultRow rows[] = {
        {3, 12.5, -1.0, 2.25, HUGE_VAL, -HUGE_VAL},
        {17, -7.0e5, 1.0, 2.0, 0.5, 4.0},
    };
    // Index and number are read as integers, which take no decimal symbol. That keeps the comma
    // usable in both roles: "0,3,1,250000e+001" splits into 0, 3 and 12.5.
    constexpr F kFive[] = {F::Integer, F::Integer, F::Real, F::Real, F::Real};
    constexpr F kSeven[] = {F::Integer, F::Integer, F::Real, F::Real, F::Real, F::Real, F::Real};
    for (const char* d : {",", ";", "\t", " ", "|", "::", "%", "%s%n"}) {
        for (bool point : {true, false}) {
            const DelimitedFormat format{d, point};
            SCOPED_TRACE(std::string("delimiter '") + d + "' point " + (point ? "." : ","));
            const std::string text = IntegrationRowsToDelimitedText(rows, format);
            // The lines are views into the named text, which has to live as long as they are read.
            const std::vector<std::string_view> lines = SplitTextLines(text);
            ASSERT_EQ(lines.size(), 2u);
            // The array has room for the longer form and serves both lines. The five-field read is
            // allowed a target larger than its field list, and just the first five places are
            // checked after it.
            std::array<double, 7> v{};
            ASSERT_TRUE(ReadDelimitedFields(lines[0], format, kFive, v)) << lines[0];
            EXPECT_EQ(v[0], 0.0);
            EXPECT_EQ(v[1], 3.0);
            // Equality is right for the real fields because the chosen values need no more than
            // seven significant digits, so writing them rounds nothing away.
            EXPECT_EQ(v[2], 12.5);
            EXPECT_EQ(v[3], -1.0);
            EXPECT_EQ(v[4], 2.25);
            ASSERT_TRUE(ReadDelimitedFields(lines[1], format, kSeven, v)) << lines[1];
            EXPECT_EQ(v[0], 1.0);
            EXPECT_EQ(v[1], 17.0);
            EXPECT_EQ(v[2], -7.0e5);
            EXPECT_EQ(v[5], 0.5);
            EXPECT_EQ(v[6], 4.0);
        }
    }
}

}  // namespace
