/*
 * Checks the table that holds a screen and a print colour for each index: the built-in values and
 * names, the choice a device context makes, the swap of the two colours and the handling of
 * indices outside the table. The table outlives a single test, so the fixture loads the built-in
 * colours before and after each one. Tests can therefore change entries freely and run in any
 * order.
 */
#include "utilities/ColorTable.h"

#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

namespace {

class ColorTable : public ::testing::Test {
protected:
    void SetUp() override { GetQelDefaultColors(); }
    // Runs even when an assertion ends a test early, so changed colours do not reach later tests.
    void TearDown() override { GetQelDefaultColors(); }
};

TEST_F(ColorTable, BuiltInColoursByName) {
    struct Row {
        int index;
        const char* name;
        COLORREF screen, print;
    };
    // COLORREF keeps red in the lowest byte, so FITMARKER's 0x0000FF is red and HEADER's 0xFF0000
    // is blue.
    const Row rows[] = {
        {ACTIVEMARKER, "ACTIVEMARKER", 0x60C0FF, 0x099CFF}, {AXISFRAME, "AXISFRAME", 0x60C0FF, 0x099CFF},
        {AXISTEXT, "AXISTEXT", 0x60C0FF, 0x099CFF},         {BACKGROUND, "BACKGROUND", 0x000000, 0xFFFFFF},
        {BARS, "BARS", 0xC0C0C0, 0xC0C0C0},                 {CONDITION, "CONDITION", 0x5423C0, 0x5423C0},
        {FITMARKER, "FITMARKER", 0x0000FF, 0x0000FF},       {FITMARKER2, "FITMARKER2", 0x8080FF, 0x8080FF},
        {GRIDCOLOR, "GRIDCOLOR", 0x404040, 0xC0C0C0},       {HEADER, "HEADER", 0xFF0000, 0xFF0000},
        {INTMARKER, "INTMARKER", 0xFF60E0, 0xFF60E0},       {MARKER, "MARKER", 0xFFBF5F, 0xFFBF5F},
        {SPECTRUMLINE, "SPECTRUMLINE", 0xFFFFFF, 0x000000}, {SPECTRUMTITLE, "SPECTRUMTITLE", 0x60C0FF, 0x099CFF},
        {TEXTINBARS, "TEXTINBARS", 0x800000, 0x800000},
    };
    // A colour added to the table fails here until it gets a row.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(COLOR_TABLE_SIZE));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(GetColorName(r.index), r.name);
        EXPECT_EQ(GetQelScreenColor(r.index), r.screen);
        EXPECT_EQ(GetQelPrintColor(r.index), r.print);
    }
}

TEST_F(ColorTable, DeviceContextChoosesScreenOrPrintColour) {
    CRecordingDC screen, printer;
    printer.SetPrinting(true);
    EXPECT_EQ(GetQelColor(screen, SPECTRUMLINE), 0xFFFFFFu);
    EXPECT_EQ(GetQelColor(printer, SPECTRUMLINE), 0x000000u);
    EXPECT_EQ(GetQelColor(screen, BACKGROUND), 0x000000u);
    EXPECT_EQ(GetQelColor(printer, BACKGROUND), 0xFFFFFFu);
    SetQelPrintColor(BACKGROUND, 0x123456);
    EXPECT_EQ(GetQelColor(printer, BACKGROUND), 0x123456u);
    EXPECT_EQ(GetQelColor(screen, BACKGROUND), 0x000000u);
}

TEST_F(ColorTable, ToggleSwapsEveryEntryAndTwiceRestores) {
    // MARKER's built-in screen and print colours are equal, so without a distinct value its swap
    // would not show.
    SetQelScreenColor(MARKER, 0x010203);
    TogglePrintScreenColors();
    EXPECT_EQ(GetQelScreenColor(BACKGROUND), 0xFFFFFFu);
    EXPECT_EQ(GetQelPrintColor(BACKGROUND), 0x000000u);
    EXPECT_EQ(GetQelPrintColor(MARKER), 0x010203u);
    TogglePrintScreenColors();
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) {
        // Two swaps bring back the colours set before them, not the built-in ones, so MARKER still
        // has 0x010203 on screen until the defaults are loaded.
        const ColorPair builtIn = GetBuiltInColor(i);
        EXPECT_EQ(GetQelScreenColor(i), i == MARKER ? 0x010203u : builtIn.Screen) << GetColorName(i);
        EXPECT_EQ(GetQelPrintColor(i), builtIn.Print) << GetColorName(i);
    }
    GetQelDefaultColors();
    EXPECT_EQ(GetQelScreenColor(MARKER), 0xFFBF5Fu);
}

TEST_F(ColorTable, IndicesOutsideTheTableAreBlackAndIgnored) {
    CRecordingDC dc;
    // The nearest index on either side of the table and one far beyond it.
    for (int index : {-1, COLOR_TABLE_SIZE, 1000}) {
        SetQelScreenColor(index, 0xABCDEF);
        SetQelPrintColor(index, 0xABCDEF);
        EXPECT_EQ(GetQelScreenColor(index), 0u);
        EXPECT_EQ(GetQelPrintColor(index), 0u);
        EXPECT_EQ(GetQelColor(dc, index), 0u);
        EXPECT_STREQ(GetColorName(index), "");
    }
    EXPECT_EQ(GetQelScreenColor(TEXTINBARS), 0x800000u);
}

}  // namespace
