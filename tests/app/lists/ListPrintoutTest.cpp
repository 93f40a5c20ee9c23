// The printed lists: each kind's lines over the document that holds every
// kind of object, the page engine's breaks (an item never runs below the
// page; a history comment goes on at the top of the next one), the
// shortened history file names, and the text the list window copies.
#include "app/document/IntegrationRows.h"
#include "app/lists/ListClipboardText.h"
#include "app/lists/ListKinds.h"
#include "app/lists/ListPrintout.h"
#include "app/lists/ListTextFormats.h"

#include "support/ListDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string Spaces(std::size_t n) { return std::string(n, ' '); }
// text right-aligned in a field of width.
std::string Right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : Spaces(width - text.size()) + text;
}
std::string Left(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + Spaces(width - text.size());
}

class ListPrintout : public ::testing::Test {
protected:
    ListPrintout() { listdoc::Fill(doc); }

    PrintedList Print(int kind) { return BuildPrintedList(doc, kind); }
    static Lines ItemLines(const PrintedList& list, std::size_t item) { return list.Items.at(item).Lines; }
    static std::string Date(std::int64_t t) { return FormatTimeText(t, kListTimeFormat); }

    static void RemoveAllRows(CVarnexDoc& d) { RemoveAllIntegrationRows(d); }

    CVarnexDoc doc;
};

// "Page %-32d" and the title text right-aligned in its field.
std::string Title(int page, const std::string& gap, const std::string& text, std::size_t width) {
    return "Page " + Left(std::to_string(page), 32) + gap + Right(text, width);
}

TEST_F(ListPrintout, TitlesHeadingsAndItemCountsOfEveryKind) {
    struct Case {
        int kind;
        std::string title;  // of page 3
        std::size_t headings;
        std::size_t items;
    };
    const Case cases[] = {
        {LIST_SPECTRA, Title(3, " ", "Spectra List", 34), 3, 6},
        {LIST_PARAMETERS, Title(3, " ", "Parameter List", 34), 1, 4},
        {LIST_CONDITIONS, Title(3, " ", "Conditions List", 34), 1, 5},
        {LIST_COORDINATES, Title(3, " ", "Coordinates List", 34), 1, 3},
        {LIST_INTEGRATIONDATA, Title(3, " ", "Integral Data List", 34), 2, 3},
        // The spectrum numbers in these titles are one above the window's.
        {LIST_OVERLAYS, Title(3, "", "Overlay List of Spectrum 2", 34), 1, 2},
        {LIST_LMFHISTORY, Title(3, "", "List Mode File History", 38), 3, 2},
        {LIST_MARKERS, Title(3, " ", "Marker List of Spectrum", 34) + " 2", 3, 3},
        {LIST_WEIGHPARAMETERS, Title(3, " ", "Weigh Parameter List", 34), 1, 2},
        {0, "", 1, 0},
        {10, "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const PrintedList list = Print(c.kind);
        EXPECT_EQ(list.TitleLine(3), c.title);
        EXPECT_EQ(list.Headings.size(), c.headings);
        EXPECT_EQ(list.Items.size(), c.items);
    }
    EXPECT_EQ(Print(LIST_SPECTRA).TitleLine(12).substr(0, 8), "Page 12 ");
}

std::string SpectrumLine(const char* n, const char* type, const char* title, const char* size, const char* condition,
                         const char* weigh) {
    return Right(n, 6) + "  " + Right(type, 18) + "  " + Right(title, 18) + "  " + Right(size, 9) + "  " +
           Right(condition, 16) + "  " + Right(weigh, 9);
}
std::string AxisLine(const char* name, const char* min, const char* max, const char* bin) {
    return Spaces(8) + Right(name, 18) + "  " + Right(min, 18) + "  " + Right(max, 18) + "  " + Right(bin, 18) + "  ";
}

TEST_F(ListPrintout, SpectraPrintTheirDefinitionsAndPagesTheirPictures) {
    const PrintedList list = Print(LIST_SPECTRA);
    EXPECT_EQ(list.Headings,
              (Lines{"Number  " + Right("Type", 18) + "  " + Right("Name", 18) + "  " + Right("Size", 9) + "  " +
                         Right("Condition", 16) + "  WPar(Set)",
                     Spaces(8) + Right("X-Coordinate(Set)", 18) + Right("X-Minimum", 20) + Right("X-Maximum", 20) +
                         Right("X-Binsize", 20),
                     "     [  " + Right("Y-Coordinate(Set)", 18) + Right("Y-Minimum", 20) + Right("Y-Maximum", 20) +
                         Right("Y-Binsize", 20) + "  ]"}));
    EXPECT_EQ(ItemLines(list, 0), (Lines{SpectrumLine("0", "1 dimensional", "Channel 0", "8192", "always", "none"),
                                         AxisLine("t0", "0", "4095", "4")}));
    EXPECT_EQ(ItemLines(list, 1), (Lines{SpectrumLine("1", "2 dimensional", "Matrix", "403608", "early0", "3"),
                                         AxisLine("t0", "500", "3000", "10"), AxisLine("T1", "1000", "3000", "10")}));
    // Both axes over the coordinate set, weighted by the set.
    EXPECT_EQ(ItemLines(list, 2), (Lines{SpectrumLine("2", "2 dimensional", "by set", "3528", "always", "wset"),
                                         AxisLine("pair", "-5", "5", "5e-1"), AxisLine("pair", "-10", "10", "1")}));
    // Two pictures: one line; four: the third and fourth on a second line
    // that begins 48 characters in, where the first line's third field does.
    const std::string page3 = "     3  " + Right("M dimensional", 18) + "  " + Right("pair page", 18) + "  ";
    EXPECT_EQ(ItemLines(list, 3), (Lines{page3 + Right("SP #0", 18) + "  " + Right("SP # empty", 18) + "  "}));
    const std::string page4 = "     4  " + Right("M dimensional", 18) + "  " + Right("Overview", 18) + "  ";
    ASSERT_EQ(page4.size(), 48u);
    EXPECT_EQ(ItemLines(list, 4), (Lines{page4 + Right("SP #0", 18) + "  " + Right("SP #1", 18) + "  ",
                                         Spaces(48) + Right("SP #2", 18) + "  " + Right("SP # empty", 18) + "  "}));
    EXPECT_EQ(ItemLines(list, 5)[1], AxisLine("none", "0", "9", "1"));
    // A type of its own prints an empty type field; a long title is cut.
    doc.Spectra[5]->Type = 3;
    doc.Spectra[5]->Title = "a title longer than eighteen";
    EXPECT_EQ(ItemLines(Print(LIST_SPECTRA), 5)[0].substr(0, 48),
              "     5  " + Spaces(18) + "  " + "a title longer tha" + "  ");
}

TEST_F(ListPrintout, EachAxisNamesItsOwnCoordinateOrSet) {
    // X over a coordinate and Y over the set, and the other way round: the Y
    // name follows the Y index, and an index the document does not hold
    // gives an empty name.
    struct Case {
        std::int32_t x, setX, y, setY;
        const char* xName;
        const char* yName;
    };
    const Case cases[] = {
        {2, -1, -1, 0, "alpha", "pair"},
        {-1, 0, 2, 5, "pair", "alpha"},
        {1, -1, SPECTRUM_NO_INDEX, -1, "T1", "none"},
        {-1, 7, -1, 9, "", ""},
        {40, -1, 41, -1, "", ""},
    };
    CVarnexDocSpectrum& s = *doc.Spectra[1];
    for (const Case& c : cases) {
        s.CoordinateX = c.x;
        s.CoordinateSetX = c.setX;
        s.CoordinateY = c.y;
        s.CoordinateSetY = c.setY;
        const Lines lines = ItemLines(Print(LIST_SPECTRA), 1);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1].substr(8, 18), Right(c.xName, 18)) << c.x << " " << c.y;
        EXPECT_EQ(lines[2].substr(8, 18), Right(c.yName, 18)) << c.x << " " << c.y;
    }
}

TEST_F(ListPrintout, AnEmptySpectrumSlotPrintsNoLineAndKeepsTheNumbers) {
    doc.Spectra[2].reset();
    const PrintedList list = Print(LIST_SPECTRA);
    ASSERT_EQ(list.Items.size(), 6u);
    EXPECT_TRUE(list.Items[2].Lines.empty());
    EXPECT_EQ(list.Items[3].Lines[0].substr(0, 6), "     3");
}

TEST_F(ListPrintout, ParametersWithTheirHexadecimalFormAndCutComments) {
    doc.Parameters.Values.SetSize(0);
    for (double v : {3.7, -1.5, 1e12, 2.9999999995}) doc.Parameters.Values.Add(v);
    doc.Parameters.Texts = {std::string(23, 'a'), std::string(24, 'b'), ""};
    const PrintedList list = Print(LIST_PARAMETERS);
    EXPECT_EQ(list.Headings,
              (Lines{"Number" + Right("Value", 32) + Right("Value (hex)", 20) + "  " + Left("Comment", 23)}));
    EXPECT_EQ(ItemLines(list, 0),
              (Lines{"     0" + Right("3.7", 32) + Right("0x3", 20) + "  " + std::string(23, 'a')}));
    EXPECT_EQ(ItemLines(list, 1),
              (Lines{"     1" + Right("-1.5", 32) + Right("0xffffffff", 20) + "  " + std::string(23, 'b') + "..."}));
    // Outside the 32-bit range; an empty comment still takes its field.
    EXPECT_EQ(ItemLines(list, 2), (Lines{"     2" + Right("1e+12", 32) + Right("0x80000000", 20) + "  " + Spaces(23)}));
    // Truncated toward zero; without a comment text the line ends after the
    // hexadecimal field.
    EXPECT_EQ(ItemLines(list, 3), (Lines{"     3" + Right("3", 32) + Right("0x2", 20)}));
    const PrintedList weigh = Print(LIST_WEIGHPARAMETERS);
    EXPECT_EQ(ItemLines(weigh, 1),
              (Lines{"     1" + Right("1e+6", 32) + Right("0xf4240", 20) + "  " + Left("million", 23)}));
}

TEST_F(ListPrintout, ConditionsByTheirKind) {
    auto line = [](const char* n, const char* name, const char* a, const char* b, const char* c, const char* hits) {
        return Right(n, 6) + "  " + Right(name, 18) + "  " + Right(a, 18) + "  " + Right(b, 18) + "  " + Right(c, 18) +
               "  " + Right(hits, 15);
    };
    const PrintedList list = Print(LIST_CONDITIONS);
    EXPECT_EQ(
        list.Headings,
        (Lines{line("Number", "Name", "From / Condition1", "To / Condition2", "Coordinate / Logic", "# of True")}));
    EXPECT_EQ(ItemLines(list, 0), (Lines{line("0", "early0", "700", "1400", "t0", "5")}));
    EXPECT_EQ(ItemLines(list, 1), (Lines{line("1", "Both", "early0", "early0", "and", "3e+9")}));
    // "not" leaves the first operand blank.
    EXPECT_EQ(ItemLines(list, 2), (Lines{line("2", "notearly", " ", "early0", "not", "7")}));
    // A condition of neither kind prints an empty line.
    EXPECT_EQ(ItemLines(list, 3), (Lines{""}));
    EXPECT_EQ(ItemLines(list, 4), (Lines{line("4", "late", "2000.5", "3000", "T1", "5")}));
    doc.Conditions[1]->Operator = 9;
    EXPECT_EQ(ItemLines(Print(LIST_CONDITIONS), 1), (Lines{line("1", "Both", "early0", "early0", " ", "3e+9")}));
}

TEST_F(ListPrintout, CoordinateCommentsOfThirtyFiveCharactersAlreadyGetDots) {
    doc.Coordinates[1]->Comment = std::string(34, 'c');
    doc.Coordinates[2]->Comment = std::string(35, 'd');
    const PrintedList list = Print(LIST_COORDINATES);
    EXPECT_EQ(list.Headings, (Lines{"Number  " + Left("Coordinate Name", 40) + "  " + Left("Comment", 35)}));
    EXPECT_EQ(ItemLines(list, 0), (Lines{"     0  " + Left("t0", 40) + "  " + Left("first channel", 35)}));
    EXPECT_EQ(ItemLines(list, 1), (Lines{"     1  " + Left("T1", 40) + "  " + std::string(34, 'c') + " "}));
    EXPECT_EQ(ItemLines(list, 2), (Lines{"     2  " + Left("alpha", 40) + "  " + std::string(35, 'd') + "..."}));
}

TEST_F(ListPrintout, IntegrationResultsTakeASecondLineForTheYRange) {
    auto first = [](const char* n, const char* flag, const char* sp, const char* v, const char* a, const char* b) {
        return Right(n, 6) + " " + Right(flag, 6) + " " + Right(sp, 6) + " " + Right(v, 17) + " " + Right(a, 17) + " " +
               Right(b, 17);
    };
    auto second = [](const char* a, const char* b) { return Spaces(39) + Right(a, 17) + " " + Right(b, 17); };
    const PrintedList list = Print(LIST_INTEGRATIONDATA);
    EXPECT_EQ(list.Headings,
              (Lines{first("Number", "BFlag", "Sp.", "Value", "x-from", "x-to"), second("y-from", "y-to")}));
    // The spectrum column is one above the spectrum's number.
    EXPECT_EQ(ItemLines(list, 0), (Lines{first("0", "true", "1", "123.5", "0", "100")}));
    EXPECT_EQ(ItemLines(list, 1), (Lines{first("1", "false", "2", "7", "600", "900"), second("1500", "2500")}));
    EXPECT_EQ(ItemLines(list, 2), (Lines{first("2", "false", "3", "50", "-2", "2"), second("-1", "1")}));
}

TEST_F(ListPrintout, OverlaysAndMarkers) {
    const PrintedList overlays = Print(LIST_OVERLAYS);
    EXPECT_EQ(overlays.Headings,
              (Lines{" Index Number" + Right("Color in RGB", 32) + Right("Color in RGB (hex)", 20)}));
    EXPECT_EQ(ItemLines(overlays, 0), (Lines{"     0      0" + Right("000   000   255", 32) + Right("0x0000ff", 20)}));
    EXPECT_EQ(ItemLines(overlays, 1), (Lines{"     1      5" + Right("018   052   086", 32) + Right("0x123456", 20)}));

    // The current spectrum is two-dimensional: three lines a marker, the
    // second pair in the row of its kind.
    auto top = [](const char* n, const char* type, const char* x, const char* y) {
        return Right(n, 6) + "  " + Right(type, 12) + "  " + Left(x, 32) + "  " + Left(y, 32);
    };
    auto pair = [](const char* a, const char* b) { return Spaces(22) + Left(a, 32) + "  " + Left(b, 32); };
    const PrintedList markers = Print(LIST_MARKERS);
    EXPECT_EQ(markers.Headings, (Lines{top("Number", "Type", "X-Position", "Y-Position"),
                                       pair("X2-Position", "Y2-Position"), pair("R", "Phi")}));
    EXPECT_EQ(ItemLines(markers, 0), (Lines{top("0", "Box", "600", "1200"), pair("700", "1300"), pair("", "")}));
    EXPECT_EQ(ItemLines(markers, 1), (Lines{top("1", "RPhi", "800", "1500"), pair("", ""), pair("650", "45")}));
    EXPECT_EQ(ItemLines(markers, 2), (Lines{top("2", "Orthogonal", "900", "1600"), pair("", ""), pair("", "")}));
    // A kind of none of the three has an empty type text.
    doc.Spectra[1]->Cursors[2]->Kind = 0x80;
    EXPECT_EQ(ItemLines(Print(LIST_MARKERS), 2)[0], top("2", "", "900", "1600"));

    // A one-dimensional spectrum: one line a marker, also for a box.
    doc.CurrentSpectrum = doc.Spectra[0].get();
    const PrintedList oneD = Print(LIST_MARKERS);
    EXPECT_EQ(oneD.Headings[0], "Number  " + Right("Type", 12) + "  " + Left("X-Position", 32));
    EXPECT_EQ(oneD.TitleLine(1), Title(1, " ", "Marker List of Spectrum", 34) + " 1");
    EXPECT_EQ(ItemLines(oneD, 0), (Lines{"     0  " + Right("Orthogonal", 12) + "  " + Left("100", 32)}));
    EXPECT_EQ(ItemLines(oneD, 1), (Lines{"     1  " + Right("Box", 12) + "  " + Left("10", 32)}));
}

TEST_F(ListPrintout, HistoryRecordsWithTheirCommentLines) {
    const PrintedList list = Print(LIST_LMFHISTORY);
    EXPECT_EQ(list.Headings, (Lines{"Number " + Left("File Name", 47) + " " + Left("Date", 22) + " Read Events",
                                    "       Events       " + Left("Start", 22) + " " + Left("Stop", 22),
                                    "       " + Left("Comment", 72)}));
    const auto& h = doc.LMFHistoryList;
    // The event count above 2^31 in full; the carriage return stays with
    // its piece; a time without a local form gives an empty text.
    EXPECT_EQ(ItemLines(list, 0), (Lines{"     0 " + Left("/data/run1.lmf", 47) + " " + Left(Date(h[0]->OpenTime), 22) +
                                             " " + Right("1000000", 9),
                                         "       " + Right("5000000000", 9) + "    " + Left(Date(h[0]->StartTime), 22) +
                                             " " + Left(Date(h[0]->StopTime), 22),
                                         "       line one\r", "       line two"}));
    EXPECT_EQ(ItemLines(list, 1)[1],
              "       " + Right("300", 9) + "    " + Left(Date(h[1]->StartTime), 22) + " " + Spaces(22));
    EXPECT_EQ(list.Items[0].KeptLines, 3);

    struct Case {
        const char* comment;
        Lines lines;
    };
    const Case cases[] = {
        {"", {"       "}},
        {"one\ntwo", {"       one", "       two"}},
        {"ends\n", {"       ends", "       "}},
    };
    for (const Case& c : cases) {
        doc.LMFHistoryList[1]->Comment = c.comment;
        const Lines lines = ItemLines(Print(LIST_LMFHISTORY), 1);
        EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), c.lines) << c.comment;
    }
    // A read count of -1 (a run that did not end) prints as such.
    doc.LMFHistoryList[1]->Events = -1;
    EXPECT_EQ(ItemLines(Print(LIST_LMFHISTORY), 1)[0].substr(78), Right("-1", 9));
}

TEST(ListFileNames, AreShortenedForTheirField) {
    struct Case {
        std::string path;
        std::string shortened;
    };
    const std::string name40 = std::string(36, 'n') + ".lmf";
    const Case cases[] = {
        {"/data/run1.lmf", "/data/run1.lmf"},
        {"/" + std::string(46, 'a'), "/" + std::string(46, 'a')},
        // The volume part, "...", and the tail that fits.
        {"/data/2026/march/week-12/beam-time/detector/run-0001.lmf", "/data/.../beam-time/detector/run-0001.lmf"},
        {"C:\\data\\2026\\march\\week-12\\beam-time\\detector\\run-0001.lmf",
         "C:\\data\\...\\beam-time\\detector\\run-0001.lmf"},
        {"\\\\server\\share\\2026\\march\\week-12\\beam-time\\run-0001.lmf",
         "\\\\server\\share\\...\\beam-time\\run-0001.lmf"},
        // When the volume part and the name do not fit together: the name.
        {"/a-long-first-folder-name/x/" + name40, name40},
        // A name longer than the field: cut to 48 characters.
        {"/data/" + std::string(60, 'z'), std::string(48, 'z')},
        {std::string(50, 'r'), std::string(48, 'r')},
    };
    for (const Case& c : cases) {
        const std::string shortened = ShortenListFileName(c.path);
        EXPECT_EQ(shortened, c.shortened) << c.path;
        EXPECT_LE(shortened.size(), 48u);
    }
}

// ---- pages ---------------------------------------------------------------------------------

// Line height 10, margin 5 x 4; a page 600 wide.
ListPageMetrics Metrics(int pageHeight) { return ListPageMetrics{10, 4, 600, pageHeight}; }

PrintedList ListOf(std::vector<std::size_t> itemLines, int headings = 1, int kept = -1) {
    PrintedList list;
    list.Kind = LIST_PARAMETERS;
    list.TitleFormat = "Page %-32d %34s";
    list.TitleText = "T";
    list.Headings.assign(static_cast<std::size_t>(headings), "heading");
    int n = 0;
    for (std::size_t lines : itemLines) {
        PrintedListItem item;
        for (std::size_t l = 0; l < lines; ++l)
            item.Lines.push_back("item " + std::to_string(n) + "." + std::to_string(l));
        item.KeptLines = kept < 0 ? static_cast<int>(lines) : kept;
        list.Items.push_back(item);
        ++n;
    }
    return list;
}

// The texts of a page's lines that begin with "item".
std::vector<std::string> ItemTexts(const ListPage& page) {
    std::vector<std::string> texts;
    for (const ListPageLine& line : page.Lines)
        if (line.Text.rfind("item", 0) == 0) texts.push_back(line.Text);
    return texts;
}

TEST(ListPages, AnEmptyListPrintsOnePageWithTheRuleAlone) {
    const std::vector<ListPage> pages = LayOutListPages(ListOf({}, 3), Metrics(1000));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].Lines.empty());
    EXPECT_EQ(pages[0].RuleY, 50);
    EXPECT_EQ(pages[0].RuleLeft, 20);
    EXPECT_EQ(pages[0].RuleRight, 600);
}

TEST(ListPages, TitleAndHeadingsOpenEachPageAndTheNumberCounts) {
    // Headings end at 30; 7 one-line items fit below them on a page of 100.
    const std::vector<ListPage> pages = LayOutListPages(ListOf(std::vector<std::size_t>(15, 1)), Metrics(100));
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_GE(pages[p].Lines.size(), 2u);
        EXPECT_EQ(pages[p].Lines[0].Y, 0);
        EXPECT_EQ(pages[p].Lines[0].Text.substr(0, 7), "Page " + std::to_string(p + 1) + " ");
        EXPECT_EQ(pages[p].Lines[1].Y, 20);  // after one empty line
        EXPECT_EQ(pages[p].Lines[1].Text, "heading");
        EXPECT_EQ(pages[p].Lines[2].Y, 30);
        EXPECT_EQ(pages[p].RuleY, 30);
        for (const ListPageLine& line : pages[p].Lines) {
            EXPECT_EQ(line.X, 20);
            EXPECT_LE(line.Y + 10, 100);
        }
    }
    EXPECT_EQ(ItemTexts(pages[0]).size(), 7u);
    EXPECT_EQ(ItemTexts(pages[1]).front(), "item 7.0");
    EXPECT_EQ(ItemTexts(pages[2]), (std::vector<std::string>{"item 14.0"}));
}

TEST(ListPages, NoEmptyPageEndsAListThatFillsItsLastPage) {
    const std::vector<ListPage> pages = LayOutListPages(ListOf(std::vector<std::size_t>(14, 1)), Metrics(100));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(ItemTexts(pages[1]).back(), "item 13.0");
}

TEST(ListPages, AnItemThatDoesNotFitBeginsTheNextPage) {
    // Items of different heights: each page break comes before the item
    // whose lines would run below the page, never inside it.
    struct Case {
        std::vector<std::size_t> items;
        int headings;
        int height;
        std::vector<std::size_t> perPage;  // items on each page
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 2}, 2, 100, {5, 1}},  // a two-line result at 90 on a page of 100
        {{3, 3, 3}, 3, 100, {1, 1, 1}},        // three-line markers: 50 + 30 fits, 80 + 30 does not
        {{2, 3, 2, 3}, 3, 140, {3, 1}},        // a 2D spectrum at 120 after 1D ones
        {{1, 2, 1, 2, 1}, 1, 60, {2, 2, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<ListPage> pages = LayOutListPages(ListOf(c.items, c.headings), Metrics(c.height));
        ASSERT_EQ(pages.size(), c.perPage.size()) << c.height;
        std::size_t item = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            std::size_t lines = 0;
            for (std::size_t k = 0; k < c.perPage[p]; ++k) lines += c.items[item++];
            EXPECT_EQ(ItemTexts(pages[p]).size(), lines) << c.height << " page " << p;
            for (const ListPageLine& line : pages[p].Lines) EXPECT_LE(line.Y + 10, c.height) << line.Text;
        }
    }
}

TEST(ListPages, AHistoryCommentGoesOnAtTheTopOfTheNextPage) {
    // Three heading lines end at 50; a page of 100 holds five lines below
    // them. Record 0 (two lines and eleven comment lines) fills page 1; its
    // comment goes on at the top of page 2, which carries no title; record 1
    // does not fit under it and begins page 3 with title and headings. The
    // last record's comment is broken too, rather than run below the page.
    const std::vector<ListPage> pages = LayOutListPages(ListOf({13, 3, 7}, 3, 3), Metrics(100));
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(ItemTexts(pages[0]).size(), 5u);
    ASSERT_EQ(pages[1].Lines.size(), 8u);
    EXPECT_EQ(pages[1].Lines[0].Text, "item 0.5");
    EXPECT_EQ(pages[1].Lines[0].Y, 0);
    EXPECT_EQ(pages[1].RuleY, 50);  // the rule is drawn on it all the same
    EXPECT_EQ(pages[2].Lines[0].Text.substr(0, 7), "Page 3 ");
    EXPECT_EQ(ItemTexts(pages[2]), (std::vector<std::string>{"item 1.0", "item 1.1", "item 1.2"}));
    EXPECT_EQ(pages[3].Lines[0].Text.substr(0, 7), "Page 4 ");
    EXPECT_EQ(ItemTexts(pages[3]).size(), 5u);
    ASSERT_EQ(pages[4].Lines.size(), 2u);
    EXPECT_EQ(ItemTexts(pages[4]), (std::vector<std::string>{"item 2.5", "item 2.6"}));
    for (const ListPage& page : pages)
        for (const ListPageLine& line : page.Lines) EXPECT_LE(line.Y + 10, 100) << line.Text;
}

// ---- clipboard text ----------------------------------------------------------------------

TEST_F(ListPrintout, MarkerAndIntegrationListsAsClipboardText) {
    struct Case {
        int kind;
        const char* delimiter;
        bool comma;
        std::string text;
    };
    const Case cases[] = {
        {LIST_MARKERS, ";", false,
         "0;Box;600;1200;700;1300;;\r\n1;RPhi;800;1500;;;650;45\r\n2;Orthogonal;900;1600;;;;\r\n"},
        {LIST_MARKERS, "\t", false, "0\tBox\t600\t1200\t700\t1300\t\t\r\n1\tRPhi\t800\t1500\t\t\t650\t45\r\n"
                                    "2\tOrthogonal\t900\t1600\t\t\t\t\r\n"},
        {LIST_INTEGRATIONDATA, ";", false,
         "0\ttrue\t1\t1.235000e+002\t0.000000e+000\t1.000000e+002\r\n"
         "1\tfalse\t2\t7.000000e+000\t6.000000e+002\t9.000000e+002\t1.500000e+003\t2.500000e+003\r\n"
         "2\tfalse\t3\t5.000000e+001\t-2.000000e+000\t2.000000e+000\t-1.000000e+000\t1.000000e+000\r\n"},
        // The decimal comma: every point becomes a comma, also one in the
        // delimiter.
        {LIST_INTEGRATIONDATA, ";", true,
         "0\ttrue\t1\t1,235000e+002\t0,000000e+000\t1,000000e+002\r\n"
         "1\tfalse\t2\t7,000000e+000\t6,000000e+002\t9,000000e+002\t1,500000e+003\t2,500000e+003\r\n"
         "2\tfalse\t3\t5,000000e+001\t-2,000000e+000\t2,000000e+000\t-1,000000e+000\t1,000000e+000\r\n"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> text = BuildListClipboardText(doc, c.kind, c.delimiter, c.comma);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text) << c.kind << " " << c.delimiter;
    }
    doc.Spectra[1]->Cursors[0]->Values[2] = 7.5;
    EXPECT_EQ(BuildListClipboardText(doc, LIST_MARKERS, ".", true)->substr(0, 24), "0,Box,600,1200,7,5,1300,");

    // A one-dimensional spectrum: the number and the position in "%e".
    doc.CurrentSpectrum = doc.Spectra[0].get();
    EXPECT_EQ(*BuildListClipboardText(doc, LIST_MARKERS, ",", false), "0,1.000000e+002\r\n1,1.000000e+001\r\n");
    // Empty lists give an empty text; the other kinds give none.
    doc.Spectra[0]->DeleteCursors();
    RemoveAllRows(doc);
    EXPECT_EQ(*BuildListClipboardText(doc, LIST_MARKERS, ",", false), "");
    EXPECT_EQ(*BuildListClipboardText(doc, LIST_INTEGRATIONDATA, ",", false), "");
    for (int kind : std::initializer_list<int>{LIST_SPECTRA, LIST_PARAMETERS, LIST_CONDITIONS, LIST_COORDINATES,
                                               LIST_OVERLAYS, LIST_LMFHISTORY, LIST_WEIGHPARAMETERS, 0})
        EXPECT_FALSE(BuildListClipboardText(doc, kind, ",", false).has_value()) << kind;
}

}  // namespace
