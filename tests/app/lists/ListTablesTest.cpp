// The rows of every list kind, made from a document that holds every kind of
// object, as tables of cell texts; and the values the rows sort by where
// they differ from the texts.
#include "app/lists/ListKinds.h"
#include "app/lists/ListRows.h"
#include "app/lists/ListTextFormats.h"

#include "support/ListDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::vector<std::string>>;

// Builds the table of one list kind from a filled document and compares whole tables of cell
// texts. BuildListTable reads the document at each call, so a test changes doc first and then
// calls Build to see the effect. CellsOf and Headers reduce a table to its strings; row images,
// numbers and key counts are checked on the table itself. The expected texts depend on what
// listdoc::Fill puts in, so a change there must be carried over here. The last two tests need no
// document and check the text formats and the lookup of list kinds.
class ListTables : public ::testing::Test {
protected:
    ListTables() { listdoc::Fill(doc); }

    ListTable Build(int kind) { return BuildListTable(doc, kind); }
    static Cells CellsOf(const ListTable& table) {
        Cells cells;
        for (const ListRow& row : table.Rows) cells.push_back(row.Cells);
        return cells;
    }
    static std::vector<std::string> Headers(const ListTable& table) {
        std::vector<std::string> headers;
        for (const ListColumn& c : table.Columns) headers.push_back(c.Header);
        return headers;
    }
    static std::string Date(std::int64_t t) { return FormatTimeText(t, kListTimeFormat); }

    CVarnexDoc doc;
};

TEST_F(ListTables, SpectraShowDefinitionsAndPagesTheirPictures) {
    const ListTable table = Build(LIST_SPECTRA);
    EXPECT_EQ(Headers(table),
              (std::vector<std::string>{"Type", "Number", "Title", "Size [B]", "Condition", "WeighParameter(Set)",
                                        "X-Coordinate(Set)", "X-Min", "X-Max", "X-Bin", "Y-Coordinate(Set)",
                                        "Y-Min", "Y-Max", "Y-Bin"}));
    // Pages list their pictures from the Condition column onwards, across columns whose headers do
    // not apply to them: the four pictures of spectrum 4 reach as far as X-Min. One-dimensional
    // spectra leave the four Y cells empty.
    const Cells expected = {
        {"LC", "0", "Channel 0", "8192", "always", "none", "t0", "0", "4095", "4", "", "", "", ""},
        {"", "1", "Matrix", "403608", "early0", "3", "t0", "500", "3000", "10", "T1", "1000", "3000", "10"},
        {"", "2", "by set", "3528", "always", "wset", "pair", "-5", "5", "5e-1", "pair", "-10", "10", "1"},
        {"", "3", "pair page", "0", "SP #0", "SP # empty", "", "", "", "", "", "", "", ""},
        {"", "4", "Overview", "0", "SP #0", "SP #1", "SP #2", "SP # empty", "", "", "", "", "", ""},
        {"", "5", "unset", "80", "always", "none", "none", "0", "9", "1", "", "", "", ""},
    };
    EXPECT_EQ(CellsOf(table), expected);
    std::vector<int> images;
    for (const ListRow& row : table.Rows) images.push_back(row.Image);
    // The image follows the form of the spectrum: 0 for one dimension, 1 for two, 2 for a page.
    EXPECT_EQ(images, (std::vector<int>{0, 1, 1, 2, 2, 0}));
}

TEST_F(ListTables, AnEmptySpectrumSlotGivesNoRowAndTheNextKeepsItsNumber) {
    doc.Spectra[1].reset();
    // CurrentSpectrum is a plain pointer that can refer to an object owned by Spectra, so it is
    // cleared along with the slot and cannot be left pointing at a destroyed spectrum.
    doc.CurrentSpectrum = nullptr;
    const ListTable table = Build(LIST_SPECTRA);
    ASSERT_EQ(table.Rows.size(), 5u);
    // Position and number part here: the row at index 1 is spectrum 2. Code that goes from a row
    // to its object has to use Number, not the index.
    EXPECT_EQ(table.Rows[1].Cells[1], "2");
    EXPECT_EQ(table.Rows[1].Number, 2);
}

TEST_F(ListTables, ConditionsShowBoundsOrLogicAndUnsignedHits) {
    const ListTable table = Build(LIST_CONDITIONS);
    // A logic condition puts its operands in the bounds columns and its operator in the coordinate
    // column; "not" leaves the first operand empty. The count 3000000000 is above 2147483647 and
    // would show as negative if it were read as a signed 32-bit number.
    const Cells expected = {
        {"W", "0", "early0", "700", "1400", "t0", "5"},
        {"L", "1", "Both", "early0", "early0", "and", "3000000000"},
        {"L", "2", "notearly", "", "early0", "not", "7"},
        {"?", "3", "blank", "", "", "", "0"},
        {"W", "4", "late", "2000.5", "3000", "T1", "5"},
    };
    EXPECT_EQ(CellsOf(table), expected);
    EXPECT_EQ(table.Rows[3].Image, 2);
}

TEST_F(ListTables, ParametersShowTheirHexFormAndCommentsWhereThereAreAny) {
    const Cells expected = {
        {"0", "4", "0x4", "channels"},
        {"1", "3", "0x3", ""},  // the 1e-8 lifts 2.9999999995 over 3
        {"2", "-1", "0xffffffff", ""},
        {"3", "5", "0x5", ""},
    };
    EXPECT_EQ(CellsOf(Build(LIST_PARAMETERS)), expected);
    // The hex form drops the fraction, so 0.5 gives 0x0, while 1000000 gives 0xf4240.
    const Cells weigh = {{"0", "5e-1", "0x0", "half"}, {"1", "1e+6", "0xf4240", "million"}};
    EXPECT_EQ(CellsOf(Build(LIST_WEIGHPARAMETERS)), weigh);
}

TEST_F(ListTables, ParameterHexValues) {
    struct Case {
        double value;
        std::int32_t hex;
        const char* text;
    };
    // The value is moved by 1e-8 away from zero and then cut to an integer: 2.9999999995 becomes 3
    // and -2.9999999995 becomes -3, but -1.5 stays at -1. Values that do not fit, such as 3e9, and
    // NaN give INT32_MIN, while 2147483647 must still come through unchanged.
    const Case cases[] = {{0.0, 0, "0x0"},
                          {3.7, 3, "0x3"},
                          {-1.5, -1, "0xffffffff"},
                          {2.9999999995, 3, "0x3"},
                          {-2.9999999995, -3, "0xfffffffd"},
                          {3e9, INT32_MIN, "0x80000000"},
                          {std::nan(""), INT32_MIN, "0x80000000"},
                          {2147483647.0, 2147483647, "0x7fffffff"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParameterHexValue(c.value), c.hex) << c.value;
        EXPECT_EQ(HexText(ParameterHexValue(c.value)), c.text) << c.value;
    }
}

TEST_F(ListTables, CoordinatesAndOverlays) {
    const Cells coordinates = {{"0", "t0", "first channel"}, {"1", "T1", "Banana"}, {"2", "alpha", "apple"}};
    EXPECT_EQ(CellsOf(Build(LIST_COORDINATES)), coordinates);
    // The colour is split from its highest byte down: 0x123456 gives 0x12 = 18, 0x34 = 52 and 0x56
    // = 86, each padded to three digits.
    const Cells overlays = {{"0", "0", "000   000   255", "0x0000ff"}, {"1", "5", "018   052   086", "0x123456"}};
    EXPECT_EQ(CellsOf(Build(LIST_OVERLAYS)), overlays);
}

TEST_F(ListTables, AnOverlayColourListShorterThanTheNumbersLeavesItsCellsEmpty) {
    // Two overlay numbers now have one colour. The second row still appears with its number, and
    // its two colour cells are empty.
    doc.CurrentSpectrum->OverlayColours.resize(1);
    const Cells overlays = {{"0", "0", "000   000   255", "0x0000ff"}, {"1", "5", "", ""}};
    EXPECT_EQ(CellsOf(Build(LIST_OVERLAYS)), overlays);
}

TEST_F(ListTables, IntegrationRowsOfOneAndTwoDimensions) {
    // Row 0 belongs to a one-dimensional spectrum, so its y-from and y-to cells are empty,
    // although the row still sorts by a y-from value.
    const Cells expected = {
        {"0", "true", "0", "123.5", "0", "100", "", ""},
        {"1", "false", "1", "7", "600", "900", "1500", "2500"},
        {"2", "false", "2", "50", "-2", "2", "-1", "1"},
    };
    EXPECT_EQ(CellsOf(Build(LIST_INTEGRATIONDATA)), expected);
}

TEST_F(ListTables, IntegrationListsShorterThanTheSpectrumNumbersAreReadWithinTheirBounds) {
    // The number of rows follows the spectrum numbers, so there are still three. With no flags
    // left, all three read "false"; one value leaves rows 1 and 2 without one, and two y-to
    // entries leave the last cell of row 2 empty.
    doc.IntegrationBFlag.clear();
    doc.IntegrationValue.SetSize(1);
    doc.IntegrationYTo.SetSize(2);
    const Cells expected = {
        {"0", "false", "0", "123.5", "0", "100", "", ""},
        {"1", "false", "1", "", "600", "900", "1500", "2500"},
        {"2", "false", "2", "", "-2", "2", "-1", ""},
    };
    EXPECT_EQ(CellsOf(Build(LIST_INTEGRATIONDATA)), expected);
}

TEST_F(ListTables, MarkersOfATwoDimensionalSpectrum) {
    const ListTable table = Build(LIST_MARKERS);
    EXPECT_TRUE(table.TwoDimensional);
    EXPECT_EQ(Headers(table), (std::vector<std::string>{"Number", "Type", "X-Position", "Y-Position", "X2-Position",
                                                        "Y2-Position", "R", "Phi"}));
    // The second pair of values goes to different columns by type: a box shows it as X2 and Y2, an
    // RPhi marker as R and Phi, and an orthogonal marker has none to show.
    const Cells expected = {
        {"0", "Box", "600", "1200", "700", "1300", "", ""},
        {"1", "RPhi", "800", "1500", "", "", "650", "45"},
        {"2", "Orthogonal", "900", "1600", "", "", "", ""},
    };
    EXPECT_EQ(CellsOf(table), expected);
}

TEST_F(ListTables, MarkerColumnsFollowTheSpectrumsDimensionAndCalibration) {
    // State 2 counts as calibrated. The mark goes on the position headers, not on R and Phi.
    doc.CurrentSpectrum->CalibrationState = 2;
    EXPECT_EQ(Headers(Build(LIST_MARKERS)),
              (std::vector<std::string>{"Number", "Type", "(*) X-Position", "(*) Y-Position", "(*) X2-Position",
                                        "(*) Y2-Position", "R", "Phi"}));
    doc.CurrentSpectrum = doc.Spectra[0].get();  // one-dimensional, calibrated
    const ListTable table = Build(LIST_MARKERS);
    EXPECT_FALSE(table.TwoDimensional);
    EXPECT_EQ(Headers(table), (std::vector<std::string>{"Number", "Type", "(*) X-Position"}));
    // In one dimension a box also shows just its first X, since the table has no column for the
    // second.
    EXPECT_EQ(CellsOf(table), (Cells{{"0", "Orthogonal", "100"}, {"1", "Box", "10"}}));
}

TEST_F(ListTables, AMarkerWithTooFewValuesShowsEmptyCells) {
    // The values are in the order X, Y, X2, Y2, so cutting them to three empties the Y2 cell
    // alone.
    doc.CurrentSpectrum->Cursors[0]->Values.SetSize(3);
    EXPECT_EQ(CellsOf(Build(LIST_MARKERS))[0],
              (std::vector<std::string>{"0", "Box", "600", "1200", "700", "", "", ""}));
}

TEST_F(ListTables, HistoryShowsLongCountsJoinedCommentsAndLeavesABadTimeEmpty) {
    const ListTable table = Build(LIST_LMFHISTORY);
    // The count 5000000000 needs more than 32 bits. The time that cannot be formatted empties its
    // own cell, and the rest of the row stays.
    const Cells expected = {
        {"0", "/data/run1.lmf", "03/04/2026 - 12:00:00", "0", "1000000", "5000000000", "03/04/2026 - 10:00:00",
         "03/04/2026 - 11:00:00", "line one|line two"},
        {"1", "/data/Run2.lmf", "05/06/2026 - 12:00:00", "100", "200", "300", "05/06/2026 - 09:00:00", "",
         "second"},
    };
    EXPECT_EQ(CellsOf(table), expected);
}

TEST_F(ListTables, TheOverlayAndMarkerListsWithoutACurrentSpectrumHaveNoRows) {
    doc.CurrentSpectrum = nullptr;
    for (int kind : {LIST_OVERLAYS, LIST_MARKERS}) {
        const ListTable table = Build(kind);
        // The columns are there even without rows, so an empty list can still show its headers.
        EXPECT_FALSE(table.Columns.empty()) << kind;
        EXPECT_TRUE(table.Rows.empty()) << kind;
    }
}

TEST_F(ListTables, EveryRowHasACellAndAKeyPerColumnAndAKindOutsideTheTableNothing) {
    for (int kind = LIST_SPECTRA; kind <= LIST_WEIGHPARAMETERS; ++kind) {
        const ListTable table = Build(kind);
        EXPECT_EQ(table.Kind, kind);
        EXPECT_FALSE(table.Rows.empty()) << kind;
        for (const ListRow& row : table.Rows) {
            // Sorting and display both index a row by column number. A row short of a key would
            // not fail when sorted, because CompareListRows treats a missing column as equal, so
            // the sizes are checked here.
            EXPECT_EQ(row.Cells.size(), table.Columns.size()) << kind;
            EXPECT_EQ(row.Keys.size(), table.Columns.size()) << kind;
        }
    }
    // The values just outside the valid kinds, 1 to 9, and a negative one.
    for (int kind : {0, 10, -1}) {
        const ListTable table = Build(kind);
        EXPECT_TRUE(table.Columns.empty());
        EXPECT_TRUE(table.Rows.empty());
    }
}

TEST(ListTexts, TimesCommentsAndColours) {
    // The time is built from local calendar fields, so the expected text does not depend on the
    // machine's time zone.
    EXPECT_EQ(FormatTimeText(listdoc::LocalTime(1999, 12, 31, 23, 59, 58), kListTimeFormat), "12/31/1999 - 23:59:58");
    EXPECT_EQ(FormatTimeText(listdoc::kBadTime, kListTimeFormat), "");
    EXPECT_EQ(FormatTimeText(0, nullptr), "");
    EXPECT_EQ(FormatTimeText(0, ""), "");
    EXPECT_EQ(FormatTimeText(0, std::string(200, 'x').c_str()), "");  // does not fit

    // Each CR LF pair becomes one bar, including the pair at the end.
    EXPECT_EQ(JoinCommentLines("a\r\nb\r\n"), "a|b|");
    EXPECT_EQ(JoinCommentLines("a\nb\rc"), "a\nb\rc");  // only the pair
    EXPECT_EQ(OverlayColourText(0xFF0080), "255   000   128");
    // The hex text pads to six digits but does not cut a longer value.
    EXPECT_EQ(OverlayColourHexText(0x1FF0080), "0x1ff0080");
}

TEST(ListKindTable, ShowWordsCaptionsAndNames) {
    struct Case {
        const char* word;
        int kind;
    };
    // A word matches when it is the beginning of a kind's own word. "C" and "CO" fit both
    // conditions and coordinates and go to conditions; "COO" is the first that reaches
    // coordinates. "MARKERS" is longer than the full word and finds nothing.
    const Case cases[] = {{"C", LIST_CONDITIONS},       {"CO", LIST_CONDITIONS},   {"COO", LIST_COORDINATES},
                          {"P", LIST_PARAMETERS},       {"SP", LIST_SPECTRA},      {"W", LIST_WEIGHPARAMETERS},
                          {"I", LIST_INTEGRATIONDATA},  {"L", LIST_LMFHISTORY},    {"O", LIST_OVERLAYS},
                          {"M", LIST_MARKERS},          {"MARKER", LIST_MARKERS},  {"X", 0},
                          {"MARKERS", 0}};
    for (const Case& c : cases) {
        const ListKindInfo* info = FindListKindByPrefix(c.word);
        EXPECT_EQ(info ? info->Kind : 0, c.kind) << c.word;
    }
    EXPECT_EQ(ListCaption(*FindListKind(LIST_OVERLAYS), 12), "Overlay Spectrum List of Spectrum 12");
    EXPECT_EQ(std::string(FindListKind(LIST_OVERLAYS)->ListName), "Overlay Spectrum List of Spectrum");
    // The history list does not belong to a spectrum, so the number passed in is left out of its
    // caption.
    EXPECT_EQ(ListCaption(*FindListKind(LIST_LMFHISTORY), 3), "ListModeFile History List");
    EXPECT_EQ(FindListKind(0), nullptr);
    EXPECT_EQ(FindListKind(10), nullptr);
}

}  // namespace
