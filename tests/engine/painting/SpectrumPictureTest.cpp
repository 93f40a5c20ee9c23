// Title boxes, frame and axes of spectrum pictures, drawn on the recording
// device context (text metrics: a font of height h and width 0 has characters
// (h + 1) / 2 wide, so ten zeros of the axis font are W = 330 wide, H = 65 high).
#include "engine/painting/DataPlot.h"
#include "engine/painting/FrameAndAxes.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/painting/TitleBoxes.h"
#include "platform/RecordingDC.h"
#include "support/PaintingFixtures.h"
#include "utilities/ColorTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <regex>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using P = CRecordingDC::Primitive;

namespace {

class SpectrumPicture : public ::testing::Test {
protected:
    void SetUp() override { GetQelDefaultColors(); }
    void TearDown() override { GetQelDefaultColors(); }

    // Texts drawn in a box whose top is `top` (a row of labels).
    static std::vector<std::string> TextsWithTop(const CRecordingDC& dc, int top) {
        std::vector<std::string> out;
        for (const P* p : dc.OfKind(P::drawText))
            if (p->rect.top == top) out.push_back(p->text);
        return out;
    }
    // y labels: right-aligned boxes from x 950 to 1180, bottom to top.
    static std::vector<std::string> YLabels(const CRecordingDC& dc) {
        std::vector<std::string> out;
        for (const P* p : dc.OfKind(P::drawText))
            if (p->rect.left == 950 && p->rect.right == 1180) out.push_back(p->text);
        return out;
    }
    // Lines drawn with a pen of this colour.
    static std::vector<std::pair<CPoint, CPoint>> LinesIn(const CRecordingDC& dc, COLORREF colour) {
        std::vector<std::pair<CPoint, CPoint>> out;
        for (const P* p : dc.OfKind(P::line))
            if (p->pen.color == colour) out.emplace_back(p->points[0], p->points[1]);
        return out;
    }
    static const P* DrawTextAt(const CRecordingDC& dc, const CRect& r) {
        for (const P* p : dc.OfKind(P::drawText))
            if (p->rect == r) return p;
        return nullptr;
    }

    // A 1D spectrum over -10 ... 10 showing the x window from ... to.
    std::unique_ptr<CVarnexDocSpectrum> XWindow(double from, double to) {
        auto s = MakeSpectrum1D(-10, 100, 1, std::vector<double>(111, 5.0));
        s->DisplayWindow = {from, to, 0, 10, 0, 0};
        return s;
    }
    void Paint(CVarnexDocSpectrum& s, CRecordingDC& dc) {
        PaintSpectrum(s, dc, GetQelColor(dc, BACKGROUND), host);
    }

    FakePaintingHost host;
};

TEST_F(SpectrumPicture, FramePerKindInScreenAndPrintColours) {
    auto s1 = MakeSpectrum1D(0, 9, 1);
    auto s2 = MakeSpectrum2D(0, 9, 1, 0, 9, 1, [](int, int) { return 1.0; });
    for (bool printing : {false, true}) {
        for (auto* s : {s1.get(), s2.get()}) {
            CRecordingDC dc;
            dc.SetPrinting(printing);
            Paint(*s, dc);
            const P* frame = nullptr;
            for (const P* p : dc.OfKind(P::rectangle))
                if (p->rect.left == 1200) frame = p;
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->rect, CRect(1200, s->Type == SPECTRUM_1D ? 230 : 130, 2920, 1850));
            EXPECT_EQ(frame->pen, CPen(PS_INSIDEFRAME, 3, printing ? 0x099CFFu : 0x60C0FFu));
            EXPECT_EQ(frame->brush, CBrush(printing ? 0xFFFFFFu : 0x000000u));
        }
    }
}

// -5 ... 5: step 1, ticks at -4 ... 4 (none at the window's ends); the
// labels walk from 0 to the left first, each more than W from the last.
TEST_F(SpectrumPicture, LinearXAxisAroundZero) {
    auto s = XWindow(-5, 5);
    CRecordingDC dc;
    Paint(*s, dc);
    ASSERT_EQ(s->XScale, 168.0);
    std::vector<int> gridX;
    for (auto [from, to] : LinesIn(dc, GetQelScreenColor(GRIDCOLOR)))
        if (from.x == to.x) {
            EXPECT_EQ(from.y, 234);
            EXPECT_EQ(to.y, 1846);
            gridX.push_back(from.x);
        }
    EXPECT_THAT(gridX, ElementsAre(2060, 1892, 1724, 1556, 1388, 2228, 2396, 2564, 2732));
    EXPECT_THAT(TextsWithTop(dc, 1870), ElementsAre("0", "-2", "-4", "2", "4"));
    const P* zero = DrawTextAt(dc, CRect(2060 - 165, 1870, 2060 + 166, 1930));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->text, "0");
    EXPECT_EQ(zero->textColor, GetQelScreenColor(AXISTEXT));
    // Top and bottom ticks in the frame colour.
    const auto ticks = LinesIn(dc, GetQelScreenColor(AXISFRAME));
    EXPECT_NE(std::find(ticks.begin(), ticks.end(), std::make_pair(CPoint(2060, 234), CPoint(2060, 254))), ticks.end());
    EXPECT_NE(std::find(ticks.begin(), ticks.end(), std::make_pair(CPoint(2060, 1846), CPoint(2060, 1826))), ticks.end());
}

// 0 ... 100: no tick at 0, ticks at 10 ... 90; 10 lies only 168 units right
// of the logical x of 0 and gets no label.
TEST_F(SpectrumPicture, LinearXAxisFromZero) {
    auto s = XWindow(0, 100);
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_THAT(TextsWithTop(dc, 1870), ElementsAre("20", "40", "60", "80"));
    EXPECT_EQ(LinesIn(dc, GetQelScreenColor(GRIDCOLOR)).size(), 9u + 9u);  // x and y (0 ... 10) grid lines
}

TEST_F(SpectrumPicture, LinearYAxisLabelsKeepThreeLineHeightsApart) {
    auto s = XWindow(0, 100);
    s->DisplayWindow.YFrom = -50;
    s->DisplayWindow.YTo = 50;
    CRecordingDC dc;
    Paint(*s, dc);
    // Step 10, 15.8 units per count: from 0 down, then up; 3H = 195.
    EXPECT_THAT(YLabels(dc), ElementsAre("0", "-20", "-40", "20", "40"));
    const P* zero = DrawTextAt(dc, CRect(950, 1040 - 30, 1180, 1040 + 30));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->text, "0");
    EXPECT_EQ(zero->format & DT_RIGHT, DT_RIGHT);
}

// One and a half decades over 1680 units (1120 per decade): labels at 1, 2
// and 5 of each decade; the tick at 1 itself lies on the plot's edge.
TEST_F(SpectrumPicture, LogarithmicXAxis) {
    auto s = XWindow(1, std::pow(10.0, 1.5));
    s->LogFlags = LOGFLAG_X;
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_THAT(TextsWithTop(dc, 1870), ElementsAre("2", "5", "10", "20"));
    // Decade starts get the longest ticks.
    const auto ticks = LinesIn(dc, GetQelScreenColor(AXISFRAME));
    const int ten = WorldToLogical(*s, 1, 10.0);
    EXPECT_NE(std::find(ticks.begin(), ticks.end(), std::make_pair(CPoint(ten, 234), CPoint(ten, 254))), ticks.end());
    const int two = WorldToLogical(*s, 1, 2.0);
    EXPECT_NE(std::find(ticks.begin(), ticks.end(), std::make_pair(CPoint(two, 234), CPoint(two, 247))), ticks.end());
}

TEST_F(SpectrumPicture, LogarithmicYAxisOverThreeDecades) {
    auto s = XWindow(0, 100);
    s->LogFlags = LOGFLAG_Y;
    s->DisplayWindow.YFrom = 1;
    s->DisplayWindow.YTo = 1000;
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_THAT(YLabels(dc), ElementsAre("1", "2", "5", "10", "20", "50", "100", "200", "500"));
}

TEST_F(SpectrumPicture, GridOnlyWhenOnAndNotBlack) {
    for (auto [mode, colour, expectGrid] : {std::tuple{SPECTRUM_GRID_ON, 0x404040u, true},
                                             std::tuple{SPECTRUM_GRID_OFF, 0x404040u, false},
                                             std::tuple{SPECTRUM_GRID_ON, 0x000000u, false}}) {
        SetQelScreenColor(GRIDCOLOR, colour);
        auto s = XWindow(0, 100);
        s->GridMode = mode;
        CRecordingDC dc;
        Paint(*s, dc);
        std::size_t grid = 0;
        for (const P* p : dc.OfKind(P::line))
            if (p->pen.color == colour && p->pen.width == 3) ++grid;
        EXPECT_EQ(grid > 0, expectGrid) << mode << " " << colour;
        // The ticks and labels are there in every case.
        EXPECT_EQ(TextsWithTop(dc, 1870).size(), 4u);
    }
}

// A flat window (every count equal) and one that was never found have no
// tick spacing: no ticks or labels, but the titles are drawn.
TEST_F(SpectrumPicture, AxisWithoutSpacingGetsOnlyItsTitle) {
    auto flat = MakeSpectrum1D(0, 9, 1, std::vector<double>(10, 3.0));
    auto unread = MakeSpectrum1D(0, 9, 1);
    unread->Counts.RemoveAll();
    for (auto* s : {flat.get(), unread.get()}) {
        CRecordingDC dc;
        Paint(*s, dc);
        EXPECT_TRUE(YLabels(dc).empty()) << ::testing::PrintToString(YLabels(dc));
        EXPECT_FALSE(TextsWithTop(dc, 1870).empty());
        EXPECT_NE(dc.FindText("Counts"), nullptr);
    }
}

// A new logarithmic-y spectrum paints a whole y axis instead of stopping
// at infinite bounds.
TEST_F(SpectrumPicture, NewLogarithmicSpectrumPaintsItsAxis) {
    auto s = MakeSpectrum1D(0, 99, 1, {}, "new", /*yLog=*/true);
    CRecordingDC dc;
    Paint(*s, dc);
    const auto labels = YLabels(dc);
    ASSERT_FALSE(labels.empty());
    for (const std::string& l : labels) EXPECT_NE(l, " ");
    // The axis lines; the data line of the empty counts lies below the
    // window, clipped to the plot area.
    for (const P* p : dc.OfKind(P::line)) {
        if (p->clip) continue;
        EXPECT_GE(p->points[0].y, 0);
        EXPECT_LE(p->points[0].y, 2100);
    }
}

TEST_F(SpectrumPicture, TitleBoxTextsPlacesAndTotals) {
    std::vector<double> counts(100);
    std::iota(counts.begin(), counts.end(), 0.0);
    auto s = MakeSpectrum1D(0, 99, 1, counts);
    s->DisplayWindow.XFrom = 10;
    s->DisplayWindow.XTo = 19;
    host.distortionDivisor = 3;
    host.AddCondition("Gate");
    s->ConditionIndex = 0;
    CRecordingDC dc;
    dc.SetPrinting(true);
    Paint(*s, dc);
    EXPECT_DOUBLE_EQ(s->TotalCounts, 4950);
    EXPECT_DOUBLE_EQ(s->CountsInDisplay, 145);  // channels 10 ... 19

    struct Row {
        CRect r;
        const char* text;
        COLORREF colour;
    };
    const Row rows[] = {
        {CRect(950, -24, 2910, 140), " Time of flight ", 0x099CFF},
        {CRect(950, 2000, 2910, 2050), " Spectrum 0 ", 0x800000},
        {CRect(950, 2000, 2910, 2050), "Total 4950", 0x800000},
        {CRect(950, 2045, 2910, 2095), "counts in display 145", 0x800000},
        {CRect(950, 0, 2910, 50), "Distortion is 3", 0x800000},
        {CRect(950, 45, 2910, 95), "Condition is Gate", 0x5423C0},
    };
    for (const Row& row : rows) {
        const P* p = dc.FindText(row.text);
        ASSERT_NE(p, nullptr) << row.text << "\n" << dc.Dump();
        EXPECT_EQ(p->rect, row.r) << row.text;
        EXPECT_EQ(p->textColor, row.colour) << row.text;
        EXPECT_EQ(p->bkMode, TRANSPARENT) << row.text;
    }
    EXPECT_EQ(dc.FindText(" Time of flight ")->font, CFont("Impact", 150, 32, 300));
    EXPECT_EQ(dc.FindText(" Time of flight ")->format & (DT_RIGHT | DT_VCENTER), DT_RIGHT | DT_VCENTER);
    EXPECT_EQ(dc.FindText("Total 4950")->font, CFont("Tahoma Bold", 50, 20, 400));
    // The date line, right-aligned under the number.
    int dates = 0;
    for (const P* p : dc.OfKind(P::drawText))
        if (p->rect == CRect(950, 2045, 2910, 2095) && (p->format & DT_RIGHT)) {
            ++dates;
            EXPECT_TRUE(std::regex_match(p->text, std::regex(R"( \d\d \S+ \d{4} - \d\d:\d\d )"))) << p->text;
        }
    EXPECT_EQ(dates, 1);
    // The strip behind the title: null pen, background brush, 16 characters of 32.
    const P* erase = dc.OfKind(P::rectangle).front();
    EXPECT_EQ(erase->rect, CRect(2910 - 16 * 32, 0, 2915, 110));
    EXPECT_EQ(erase->pen.style, PS_NULL);
    EXPECT_EQ(erase->brush, CBrush(0xFFFFFF));
}

TEST_F(SpectrumPicture, TitleStripNeverStartsLeftOf925) {
    auto s = MakeSpectrum1D(0, 9, 1, {}, std::string(200, 'W'));
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_EQ(dc.OfKind(P::rectangle).front()->rect.left, 925);
}

// A gate that names no condition of the document shows no condition line;
// the rest of the picture is drawn.
TEST_F(SpectrumPicture, UnknownConditionIsLeftOut) {
    auto s = MakeSpectrum1D(0, 9, 1);
    s->ConditionIndex = 4;
    CRecordingDC dc;
    Paint(*s, dc);
    for (const std::string& t : dc.Texts()) EXPECT_EQ(t.find("Condition is"), std::string::npos);
    EXPECT_NE(dc.FindText("Counts"), nullptr);
    EXPECT_EQ(dc.FindText("Distortion is 0"), nullptr);
}

TEST_F(SpectrumPicture, AxisTitles) {
    auto s1 = MakeSpectrum1D(0, 9, 0.5);
    auto s2 = MakeSpectrum2D(0, 9, 1, 0, 9, 0.25, [](int, int) { return 1.0; });
    EXPECT_EQ(XAxisTitle(host, *s1), "TDC1 [Channels] {Bin = 5e-1}");
    EXPECT_EQ(YAxisTitle(host, *s1), "Counts");
    EXPECT_EQ(YAxisTitle(host, *s2), "TDC2 [Channels] {Bin = 2.5e-1}");
    host.coordinateSets = {"Anodes"};
    s2->CoordinateY = -1;
    s2->CoordinateSetY = 0;
    EXPECT_EQ(YAxisTitle(host, *s2), "Anodes [Channels] {Bin = 2.5e-1}");
    s1->XAxisText = "Time [ns]";
    s1->YAxisText = "Events";
    EXPECT_EQ(XAxisTitle(host, *s1), "Time [ns]");
    EXPECT_EQ(YAxisTitle(host, *s1), "Events");
    // Calibrated titles win over the axis texts.
    s1->CalibrationState = 2;
    s1->CalibratedXAxisText = "Energy [keV]";
    s1->CalibratedYAxisText = "Counts/keV";
    EXPECT_EQ(XAxisTitle(host, *s1), "Energy [keV]");
    EXPECT_EQ(YAxisTitle(host, *s1), "Counts/keV");

    CRecordingDC dc;
    Paint(*s1, dc);
    const P* x = dc.FindText("Energy [keV]");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->rect, CRect(1200, 1865 + 65, 2920, 1865 + 130));
    const P* y = dc.FindText("Counts/keV");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->kind, P::textOut);
    EXPECT_EQ(y->font.escapement, 900);
    // Runs upwards, centred on the frame's height: 10 characters of 33.
    EXPECT_EQ(y->points[0], CPoint(852, 1850 - (1850 - 230) / 2 + 330 / 2));
}

TEST_F(SpectrumPicture, ZScaleOnlyForColourCodedMaps) {
    auto gray = MakeSpectrum2D(0, 9, 1, 0, 9, 1, [](int x, int y) { return x + 10.0 * y; }, "GRAY");
    auto density = MakeSpectrum2D(0, 9, 1, 0, 9, 1, [](int x, int y) { return x + 10.0 * y; }, "DENSITY");
    CRecordingDC dc, dcDensity;
    Paint(*gray, dc);
    Paint(*density, dcDensity);
    std::vector<std::string> z;
    for (const P* p : dc.OfKind(P::drawText))
        if (p->rect.left == 180) z.push_back(p->text);
    // 0 ... 99 over 1200 units: step 10, a label at most every 3H.
    EXPECT_THAT(z, ElementsAre(" 0 ", " 20 ", " 40 ", " 60 ", " 80 "));
    for (const P* p : dcDensity.OfKind(P::drawText)) EXPECT_NE(p->rect.left, 180) << p->text;

    auto logZ = MakeSpectrum2D(0, 9, 1, 0, 9, 1, [](int x, int y) { return 1.0 + x + 100.0 * y; }, "COLOR", true);
    CRecordingDC dcLog;
    Paint(*logZ, dcLog);
    // The axes store the units per decade; the data plot then replaces them
    // by the colour scale of the map: the highest colour index per decade.
    const double n = static_cast<double>(BuildColorRamp(kBuiltInColorBarColors).size()) - 2;
    EXPECT_DOUBLE_EQ(logZ->ZScale, n / std::log10(910.0));
}

// A new map with a logarithmic z is flat: its z scale has no decades and
// stores no infinite scale for the map painter.
TEST_F(SpectrumPicture, FlatLogarithmicZScaleIsNotDrawn) {
    auto s = MakeSpectrum2D(0, 9, 1, 0, 9, 1, [](int, int) { return 0.0; }, "COLOR", true);
    s->ZScale = 0.0;
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_EQ(s->ShownWindow.ZFrom, LOG_AXIS_FLOOR);
    EXPECT_EQ(s->ShownWindow.ZTo, LOG_AXIS_FLOOR);
    EXPECT_EQ(s->ZScale, 0.0);
    for (const P* p : dc.OfKind(P::drawText)) EXPECT_NE(p->rect.left, 180) << p->text;
}

TEST_F(SpectrumPicture, PaintersRestoreFontAndBackgroundMode) {
    auto s = MakeSpectrum1D(0, 9, 1);
    CRecordingDC dc;
    const CFont mine("Courier", 12);
    dc.SelectObject(mine);
    dc.SetBkMode(OPAQUE);
    dc.SelectObject(CPen(PS_DOT, 1, 0x112233));
    Paint(*s, dc);
    EXPECT_EQ(dc.GetCurrentFont(), mine);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetCurrentPen(), CPen(PS_DOT, 1, 0x112233));
}

TEST_F(SpectrumPicture, SmallTitleBoxOfAPage) {
    CVarnexDocSpectrum page;
    DefineMultiViewSpectrum(&page, 4, "Overview", {0, 1, -1, 2});
    CRecordingDC dc;
    PaintSmallTitleBox(page, dc, 0);
    EXPECT_EQ(dc.FindText(" Overview ")->rect, CRect(950, -12, 2943, 60));
    EXPECT_EQ(dc.FindText(" Overview ")->font, CFont("Impact", 75, 16, 300));
    EXPECT_EQ(dc.FindText(" Spectrum 4 ")->rect, CRect(950, 2050, 2940, 2075));
    EXPECT_EQ(dc.FindText(" Spectrum 4 ")->font, CFont("Tahoma Bold", 25, 10, 400));
    EXPECT_EQ(dc.OfKind(P::rectangle).front()->rect, CRect(2940 - 10 * 16, 0, 2945, 60));
    EXPECT_EQ(dc.Texts().size(), 3u);  // title, number, date; no totals
    // A page is no picture: PaintSpectrum draws nothing for it.
    CRecordingDC none;
    PaintSpectrum(page, none, 0, host);
    EXPECT_TRUE(none.Primitives().empty());
}

// A page (read from a file) may name itself or another page; neither is
// painted as a picture, nor a number outside the document.
TEST_F(SpectrumPicture, PagePicturesThatCanBePainted) {
    auto a = MakeSpectrum1D(0, 9, 1);
    CVarnexDocSpectrum other, page;
    DefineMultiViewSpectrum(&other, 1, "Other", {0});
    DefineMultiViewSpectrum(&page, 2, "Page", {0, -1, 1, 2, 7});
    host.spectra = {a.get(), &other, &page};
    EXPECT_EQ(PagePicture(host, page, 0), a.get());
    EXPECT_EQ(PagePicture(host, page, 1), nullptr);  // empty
    EXPECT_EQ(PagePicture(host, page, 2), nullptr);  // another page
    EXPECT_EQ(PagePicture(host, page, 3), nullptr);  // itself
    EXPECT_EQ(PagePicture(host, page, 4), nullptr);  // no such spectrum
    EXPECT_EQ(PagePicture(host, page, 5), nullptr);  // past the slots
}

TEST_F(SpectrumPicture, LineColourComesFromTheColourTable) {
    EXPECT_EQ(MakeSpectrum1D(0, 9, 1)->LineColour, 0xFFFFFFu);
    SetQelScreenColor(SPECTRUMLINE, 0x00FFFF);
    auto s = MakeSpectrum1D(0, 9, 1);
    EXPECT_EQ(s->LineColour, 0x00FFFFu);
    CRecordingDC screen, printer;
    printer.SetPrinting(true);
    EXPECT_EQ(SpectrumLineColour(*s, screen), 0x00FFFFu);
    EXPECT_EQ(SpectrumLineColour(*s, printer), 0x000000u);
    s->LineColour = 0x0000FF;  // an overlay's own colour
    EXPECT_EQ(SpectrumLineColour(*s, printer), 0x0000FFu);
}

}  // namespace
