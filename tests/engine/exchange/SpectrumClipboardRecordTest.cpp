// The spectrum record of the clipboard: a copy carries the whole spectrum,
// labelled and detached from its document, and a record that cannot be read
// whole gives no spectrum at all.
#include "engine/exchange/SpectrumClipboardRecord.h"

#include "engine/records/VarnexCursor.h"
#include "platform/Prompt.h"
#include "support/TestSpectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A spectrum is stored as a byte record and loaded again, and the tests compare the result with
// the source or damage the bytes in between. The builder gives the source references to other
// objects, a calibration and a cursor, and leaves both axis texts empty, so that what is kept,
// dropped and filled in can be told apart. Loading returns a null pointer and sets the error text
// when it fails, which is why the tests assert on the copy before looking into it.
std::unique_ptr<CVarnexDocSpectrum> Source1D() {
    auto s = MakeTestSpectrum1D(-2.0, 2.0, 0.5);
    // The counts rise by 1.5 per channel, so a shift or a lost channel changes the comparison.
    for (int i = 0; i < s->ChannelsX; ++i) s->SetBin1D(-2.0 + 0.5 * i, i * 1.5);
    s->Title = "energy";
    s->XAxisText.clear();
    s->YAxisText.clear();
    // These references differ from what a detached copy holds (-1, -1 and 0), so a copy that kept
    // one of them would be noticed.
    s->CoordinateSetX = 2;
    s->WeighIndex = 1;
    s->SpectrumNumber = 7;
    s->OverlaySpectra = {3};
    s->OverlayColours = {0xFF};
    s->Calibration.Add(1.0);
    s->Calibration.Add(2.0);
    auto* cursor = new CVarnexCursor;
    cursor->Number = 1;
    cursor->Kind = 2;
    cursor->Values.Add(0.5);
    s->Cursors.push_back(cursor);
    return s;
}

TEST(SpectrumClipboardRecord, ACopyCarriesTheSpectrumLabelledAndDetached) {
    auto source = Source1D();
    std::string error;
    // The two texts name the x and y coordinates. In one dimension the y axis shows counts, so the
    // second name must not turn up in the copy.
    auto copy = LoadSpectrumClipboardRecord(StoreSpectrumClipboardRecord(*source, "E", "unused"), error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->Title, "energy");
    EXPECT_EQ(copy->Type, SPECTRUM_1D);
    EXPECT_EQ(copy->ChannelsX, source->ChannelsX);
    EXPECT_EQ(copy->XMin, -2.0);
    EXPECT_EQ(copy->XBin, 0.5);
    EXPECT_EQ(CountsOf(*copy), CountsOf(*source));
    EXPECT_EQ(copy->Calibration.GetSize(), 2);
    ASSERT_EQ(copy->Cursors.size(), 1u);
    EXPECT_EQ(copy->Cursors[0]->Values.GetAt(0), 0.5);
    EXPECT_EQ(copy->XAxisText, "E [Channel]");
    EXPECT_EQ(copy->YAxisText, "Counts");
    // Nothing names an object of the document it came from.
    EXPECT_EQ(copy->CoordinateX, SPECTRUM_NO_INDEX);
    EXPECT_EQ(copy->CoordinateY, SPECTRUM_NO_INDEX);
    EXPECT_EQ(copy->ConditionIndex, SPECTRUM_NO_INDEX);
    EXPECT_EQ(copy->CoordinateSetX, -1);
    EXPECT_EQ(copy->WeighIndex, -1);
    EXPECT_EQ(copy->SpectrumNumber, 0);
    EXPECT_TRUE(copy->OverlaySpectra.empty());
    // The source keeps its own texts and references.
    EXPECT_EQ(source->XAxisText, "");
    EXPECT_EQ(source->CoordinateSetX, 2);
    EXPECT_EQ(source->SpectrumNumber, 7);
}

// A coordinate name is used where the axis text is empty, as in the first half. Texts the spectrum
// already has win over the names, so "time" stays although "X" is passed.
TEST(SpectrumClipboardRecord, TwoDimensionalAxesAreNamedAfterBothCoordinates) {
    auto source = MakeTestSpectrum2D(0.0, 3.0, 1.0, 0.0, 1.0, 1.0);
    source->XAxisText.clear();
    source->YAxisText.clear();
    std::string error;
    auto copy = LoadSpectrumClipboardRecord(StoreSpectrumClipboardRecord(*source, "X", "Y"), error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->XAxisText, "X [Channel]");
    EXPECT_EQ(copy->YAxisText, "Y [Channel]");
    auto labelled = MakeTestSpectrum1D(0.0, 3.0, 1.0);
    labelled->XAxisText = "time";
    labelled->YAxisText = "events";
    copy = LoadSpectrumClipboardRecord(StoreSpectrumClipboardRecord(*labelled, "X", ""), error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->XAxisText, "time");
    EXPECT_EQ(copy->YAxisText, "events");
}

TEST(SpectrumClipboardRecord, ZeroBytesAfterTheRecordAreAllowed) {
    std::vector<std::uint8_t> record = StoreSpectrumClipboardRecord(*Source1D(), "E", "");
    // A clipboard memory block can be larger than what was put into it, so the loader has to find
    // the end of the record from its contents and not from the size of the buffer.
    record.resize(record.size() + 4096, 0);
    std::string error;
    EXPECT_TRUE(LoadSpectrumClipboardRecord(record, error)) << error;
}

TEST(SpectrumClipboardRecord, ARecordThatCannotBeReadWholeGivesNoSpectrum) {
    ScriptedPrompter prompter;
    const std::vector<std::uint8_t> record = StoreSpectrumClipboardRecord(*Source1D(), "E", "");
    std::vector<std::vector<std::uint8_t>> broken;
    // The cuts fall at an empty buffer, inside the four-byte version, inside the 32-bit fields
    // behind the title, in the middle and one byte before the end. The last one shows that even a
    // single missing byte refuses the whole record.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{20}, record.size() / 2, record.size() - 1})
        broken.emplace_back(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut));
    // A bin width of 0: version, title "energy", seven 32-bit fields, x-min,
    // x-max, then x-bin.
    std::vector<std::uint8_t> noBin = record;
    // The offset comes to 4 + 7 + 28 + 16 = 55, and eight zero bytes there are the double 0.0. A
    // change to the layout in front of the bin width must be followed here, or the test damages
    // another field.
    std::fill_n(noBin.begin() + (4 + 7 + 7 * 4 + 2 * 8), 8, std::uint8_t{0});
    broken.push_back(noBin);
    // A record of a newer program.
    std::vector<std::uint8_t> newer = record;
    // Byte 3 is the highest byte of the little-endian version, so the number becomes at least
    // 0x7F000000 and is still positive when read as signed.
    newer[3] = 0x7F;
    broken.push_back(newer);
    for (std::size_t i = 0; i < broken.size(); ++i) {
        // A fresh text for each case keeps the message of an earlier failure from passing for this
        // one.
        std::string error;
        EXPECT_FALSE(LoadSpectrumClipboardRecord(broken[i], error)) << "case " << i;
        EXPECT_FALSE(error.empty()) << "case " << i;
    }
}

}  // namespace
