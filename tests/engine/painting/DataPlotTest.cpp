// The data plot on the recording device context: the step line of a
// one-dimensional spectrum, every two-dimensional display mode, the colour
// tables and the colour bar, and the contour lines.
#include "engine/painting/DataPlot.h"

#include "engine/painting/PageLayout.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/smoothing/SmoothingMessages.h"
#include "platform/RecordingDC.h"
#include "support/FakeWindowFactory.h"
#include "support/PaintingFixtures.h"
#include "utilities/ColorTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Primitive = CRecordingDC::Primitive;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A data-plot host with planned colours and dialog answers, installed for
// its lifetime.
class FakeDataPlotHost : public DataPlotHost {
public:
    // Each test traces its contour lines itself.
    FakeDataPlotHost() : m_previous(SetDataPlotHost(this)) { ClearContourCache(); }
    ~FakeDataPlotHost() override { SetDataPlotHost(m_previous); }

    ColorBarColors colors = kBuiltInColorBarColors;
    std::vector<bool> answers;  // dialog results in order; then Cancel
    // Colours the dialog leaves when it answers OK.
    ColorBarColors fixedColors = kBuiltInColorBarColors;
    int dialogs = 0;
    int waitCursors = 0, waitCursorsEnded = 0;

    ColorBarColors GetColorBarColors() const override { return colors; }
    bool RunColorBarDialog() override {
        const bool ok = dialogs < static_cast<int>(answers.size()) && answers[static_cast<std::size_t>(dialogs)];
        ++dialogs;
        if (ok) colors = fixedColors;
        return ok;
    }
    void BeginWaitCursor() override { ++waitCursors; }
    void EndWaitCursor() override { ++waitCursorsEnded; }

private:
    DataPlotHost* m_previous;
};

void Paint(CVarnexDocSpectrum& s, CRecordingDC& dc, COLORREF background = kBlack) {
    PrepareScaling(s);
    PaintData(s, dc, background);
}

std::vector<const Primitive*> Fills(const CRecordingDC& dc) { return dc.OfKind(Primitive::fill); }

// Fills inside the plot area (the map), apart from the colour bar's.
std::vector<const Primitive*> MapFills(const CRecordingDC& dc) {
    std::vector<const Primitive*> map;
    for (const Primitive* p : Fills(dc))
        if (p->rect.left != 60 || p->rect.right != 160) map.push_back(p);
    return map;
}

std::vector<const Primitive*> BarFills(const CRecordingDC& dc) {
    std::vector<const Primitive*> bar;
    for (const Primitive* p : Fills(dc))
        if (p->rect.left == 60 && p->rect.right == 160) bar.push_back(p);
    return bar;
}

// ---------------------------------------------------------------------------
// One dimension

TEST(DataPlot1D, StepLineStartsOneBinBeforeTheWindowAndIsClippedToThePlotArea) {
    auto s = MakeSpectrum1D(0, 9, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    s->DisplayWindow.XFrom = 2.5;
    s->DisplayWindow.XTo = 7.0;
    CRecordingDC dc;
    Paint(*s, dc);

    // The walk starts at bin 1 (one before the centre 2 at or below 2.5) and
    // ends at bin 8 (one past the window's last centre).
    const auto segments = dc.Segments();
    ASSERT_EQ(segments.size(), 16u);
    const auto lines = dc.OfKind(Primitive::line);
    const CPoint firstLeft = WorldToLogicalPoint(*s, 0.5, 1);
    EXPECT_EQ(segments.front().first, firstLeft);
    EXPECT_LT(firstLeft.x, PLOT_LEFT);  // left of the plot area, so clipped
    for (const Primitive* p : lines) {
        ASSERT_TRUE(p->clip.has_value());
        EXPECT_EQ(*p->clip, CRect(PLOT_LEFT, PLOT_TOP_1D, PLOT_RIGHT, PLOT_BOTTOM));
        EXPECT_EQ(p->pen, CPen(PS_INSIDEFRAME, 3, GetQelColor(dc, SPECTRUMLINE)));
    }
    // Each bin: up or down at the last right edge, then across at its height.
    for (int bin = 1; bin <= 8; ++bin) {
        const auto& across = segments[static_cast<std::size_t>(2 * (bin - 1) + 1)];
        EXPECT_EQ(across.first, CPoint(WorldToLogical(*s, 1, bin - 0.5), WorldToLogical(*s, 2, bin)));
        EXPECT_EQ(across.second, WorldToLogicalPoint(*s, bin + 0.5, bin));
    }
    EXPECT_EQ(dc.Texts(), (std::vector<std::string>{" Mode LinX LinY", " Min at 1", " Max at 8"}));
    const Primitive* mode = dc.FindText(" Mode LinX LinY");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->rect, CRect(60, 1445, 650, 1495));
    EXPECT_EQ(mode->font, CFont("Tahoma Bold", 50, 20, 400));
    EXPECT_EQ(mode->bkMode, TRANSPARENT);
    EXPECT_EQ(mode->textColor, GetQelColor(dc, TEXTINBARS));
    EXPECT_FALSE(dc.FindText(" Min at 1")->clip.has_value());
    EXPECT_FALSE(dc.HasClip());
}

TEST(DataPlot1D, ModeLineFollowsTheLogBitsAndAnOverlayCopyWritesNoLabels) {
    auto s = MakeSpectrum1D(1, 9, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "t", true, false);
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_TRUE(dc.FindText(" Mode LinX LogY"));

    s->SuppressLabels = 1;
    s->LineColour = RGB(1, 2, 3);
    dc.Clear();
    Paint(*s, dc);
    EXPECT_TRUE(dc.Texts().empty());
    ASSERT_FALSE(dc.Segments().empty());
    EXPECT_EQ(dc.OfKind(Primitive::line).front()->pen.color, RGB(1, 2, 3));
}

// ---------------------------------------------------------------------------
// Colour tables

TEST(DataPlotColors, RampThroughTheBuiltInColours) {
    const std::vector<COLORREF> ramp = BuildColorRamp(kBuiltInColorBarColors);
    // 1 + 28 + 37 + 37 + 55 + 37 + 37 entries: (span - 1) / 7 + 1 per segment.
    ASSERT_EQ(ramp.size(), 232u);
    EXPECT_EQ(ramp[0], RGB(0, 0, 64));
    EXPECT_EQ(ramp[1], RGB(0, 0, 64));     // the first segment starts at colour 0 itself
    EXPECT_EQ(ramp[2], RGB(0, 0, 71));     // blue rises by 7 * 191 / 191
    EXPECT_EQ(ramp[29], RGB(0, 0, 255));   // the second segment starts at colour 1
    EXPECT_EQ(ramp[30], RGB(0, 5, 253));   // steps 7 * 196 / 255 and 7 * -59 / 255, truncated
    EXPECT_EQ(ramp.back(), RGB(255, 252, 0));  // yellow itself is not reached
}

TEST(DataPlotColors, TablesByModeAndBackground) {
    const DataPlotColors grayDark = BuildDataPlotColors(DISPLAY2D_GRAY, kBlack, kBuiltInColorBarColors);
    ASSERT_EQ(grayDark.Table.size(), 257u);
    EXPECT_EQ(grayDark.N, 255);
    EXPECT_EQ(grayDark.Table[0], kBlack);
    EXPECT_EQ(grayDark.Table[255], kWhite);
    EXPECT_EQ(grayDark.Table[256], kWhite);
    const DataPlotColors grayBright = BuildDataPlotColors(DISPLAY2D_CONTOURGRAY, RGB(200, 200, 200), {});
    EXPECT_EQ(grayBright.Table[0], kWhite);
    EXPECT_EQ(grayBright.Table[255], kBlack);
    // Brightness is the integer mean of the components: 127 is still dark.
    EXPECT_EQ(BuildDataPlotColors(DISPLAY2D_SCATTER, RGB(127, 127, 128), {}).Table,
              (std::vector<COLORREF>{kWhite, kWhite}));
    const DataPlotColors density = BuildDataPlotColors(DISPLAY2D_DENSITY, kWhite, {});
    EXPECT_EQ(density.Table, (std::vector<COLORREF>{kBlack, kBlack}));
    EXPECT_EQ(density.N, 1);
    EXPECT_EQ(BuildDataPlotColors(DISPLAY2D_COLOR, kBlack, kBuiltInColorBarColors).N, 230);
}

// ---------------------------------------------------------------------------
// Two-dimensional maps

// 3 x 2 cells: 0, 1, 2 / 3, 4, 10.
std::unique_ptr<CVarnexDocSpectrum> SmallMap(const std::string& mode, bool zLog = false) {
    const double v[2][3] = {{0, 1, 2}, {3, 4, 10}};
    return MakeSpectrum2D(0, 2, 1, 0, 1, 1, [&](int ix, int iy) { return v[iy][ix]; }, mode, zLog);
}

COLORREF FillColourAt(const CRecordingDC& dc, const CVarnexDocSpectrum& s, double x, double y) {
    const CPoint corner = WorldToLogicalPoint(s, x - 0.5, y + 0.5);
    for (const Primitive* p : MapFills(dc))
        if (p->rect.left == corner.x && p->rect.top == corner.y) return p->color;
    return 0xFFFFFFFFu;  // not drawn
}

TEST(DataPlot2D, GrayCellsDarkToBrightOnBlackAndTheReverseOnWhite) {
    auto s = SmallMap("GRAY");
    CRecordingDC dc;
    Paint(*s, dc);
    // z window 0 ... 10: index trunc(v * 255 / 10); the count equal to z-from
    // is not drawn.
    EXPECT_EQ(s->ZScale, 25.5);
    EXPECT_EQ(FillColourAt(dc, *s, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(FillColourAt(dc, *s, 1, 0), RGB(25, 25, 25));
    EXPECT_EQ(FillColourAt(dc, *s, 2, 1), kWhite);
    EXPECT_EQ(MapFills(dc).size(), 5u);
    const Primitive* cell = MapFills(dc).front();
    EXPECT_EQ(cell->rect.Width(), TruncToInt32(s->XScale) + 1);
    EXPECT_EQ(cell->rect.Height(), TruncToInt32(s->YScale) + 1);
    EXPECT_EQ(*cell->clip, CRect(PLOT_LEFT, PLOT_TOP_2D, PLOT_RIGHT, PLOT_BOTTOM));
    EXPECT_TRUE(dc.FindText(" Min at 0"));
    EXPECT_TRUE(dc.FindText(" Max at 10"));
    EXPECT_TRUE(dc.FindText(" Mode Lin"));

    dc.Clear();
    Paint(*s, dc, kWhite);
    EXPECT_EQ(FillColourAt(dc, *s, 1, 0), RGB(230, 230, 230));
    EXPECT_EQ(FillColourAt(dc, *s, 2, 1), kBlack);
}

TEST(DataPlot2D, ColourCellsTakeTheRampAndCountsAboveTheWindowTheLastIndex) {
    FakeDataPlotHost host;
    auto s = SmallMap("COLOR");
    s->DisplayWindow.ZFrom = 0;
    s->DisplayWindow.ZTo = 4;
    CRecordingDC dc;
    Paint(*s, dc);
    const std::vector<COLORREF> ramp = BuildColorRamp(kBuiltInColorBarColors);
    const int n = static_cast<int>(ramp.size()) - 2;
    EXPECT_EQ(FillColourAt(dc, *s, 1, 0), ramp[static_cast<std::size_t>(n / 4)]);
    EXPECT_EQ(FillColourAt(dc, *s, 2, 1), ramp[static_cast<std::size_t>(n)]);  // 10 > z-to
    EXPECT_EQ(host.dialogs, 0);
}

TEST(DataPlot2D, LogarithmicColourIndexUsesDecadesAboveZFrom) {
    auto s = SmallMap("GRAY", true);
    s->DisplayWindow.ZFrom = 1;
    s->DisplayWindow.ZTo = 10;
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_EQ(s->ZScale, 255.0);
    EXPECT_EQ(FillColourAt(dc, *s, 1, 0), 0xFFFFFFFFu);  // 1 is z-from
    const int k = TruncToInt32(std::log10(2.0) * 255);
    EXPECT_EQ(FillColourAt(dc, *s, 2, 0), RGB(k, k, k));
}

TEST(DataPlot2D, ColourBarBandsAndLabel) {
    auto s = SmallMap("GRAY");
    CRecordingDC dc;
    Paint(*s, dc);
    const auto bar = BarFills(dc);
    ASSERT_EQ(bar.size(), 255u);
    const int h = 1200 / 255 + 1;
    EXPECT_EQ(bar[0]->rect, CRect(60, 1300 - h, 160, 1300));
    EXPECT_EQ(bar[0]->color, kBlack);
    EXPECT_EQ(bar[254]->rect, CRect(60, 1300 - 254 * 1200 / 255 - h, 160, 1300 - 254 * 1200 / 255));
    EXPECT_EQ(bar[254]->color, RGB(254, 254, 254));
    EXPECT_FALSE(bar[0]->clip.has_value());
    const Primitive* label = dc.FindText(" Color Bar ");
    ASSERT_TRUE(label);
    // The drawn extents of the label and of the mode line below it do not
    // meet: each text takes its font's height, placed in its box as its
    // format says.
    const Primitive* mode = dc.FindText(" Mode Lin");
    ASSERT_TRUE(mode);
    const auto extent = [](const Primitive& p) {
        const int h = std::abs(p.font.height);
        int top = p.rect.top;
        if (p.format & DT_VCENTER) top = p.rect.top + (p.rect.Height() - h) / 2;
        else if (p.format & DT_BOTTOM) top = p.rect.bottom - h;
        return std::pair<int, int>(top, top + h);
    };
    const auto [labelTop, labelBottom] = extent(*label);
    const auto [modeTop, modeBottom] = extent(*mode);
    EXPECT_LT(labelBottom, modeTop) << labelTop << ".." << labelBottom << " against " << modeTop << ".." << modeBottom;
    EXPECT_GT(labelTop, 1300);  // below the bar

    // SCATTER and DENSITY have no colour bar.
    for (const char* mode : {"SCATTER", "DENSITY"}) {
        auto other = SmallMap(mode);
        dc.Clear();
        Paint(*other, dc);
        EXPECT_TRUE(BarFills(dc).empty()) << mode;
        EXPECT_FALSE(dc.FindText(" Color Bar ")) << mode;
    }
}

TEST(DataPlot2D, ScatterFillsEveryCellAboveZFromInTheInkColour) {
    auto s = SmallMap("SCATTER");
    CRecordingDC dc;
    Paint(*s, dc);
    const auto fills = MapFills(dc);
    ASSERT_EQ(fills.size(), 5u);
    for (const Primitive* p : fills) EXPECT_EQ(p->color, kWhite);
    EXPECT_TRUE(dc.FindText(" Max at 10"));
}

TEST(DataPlot2D, DensityBoxesGrowWithTheCountAndTheExtremesStayBlank) {
    auto s = SmallMap("DENSITY");
    CRecordingDC dc;
    Paint(*s, dc, kWhite);
    const auto fills = MapFills(dc);
    ASSERT_EQ(fills.size(), 5u);
    // Count 10 over the window 0 ... 10: the whole cell, centred on it.
    const CPoint centre = WorldToLogicalPoint(*s, 2, 1);
    const Primitive* biggest = *std::max_element(fills.begin(), fills.end(), [](auto* a, auto* b) {
        return a->rect.Width() < b->rect.Width();
    });
    EXPECT_EQ(biggest->rect.Width(), TruncToInt32(s->XScale));
    EXPECT_EQ(biggest->rect.left, centre.x - TruncToInt32(0.5 * s->XScale));
    EXPECT_EQ(biggest->rect.top, centre.y - TruncToInt32(0.5 * s->YScale));
    EXPECT_EQ(biggest->color, kBlack);
    EXPECT_TRUE(dc.FindText(" Min at  "));
    EXPECT_TRUE(dc.FindText(" Max at  "));
}

TEST(DataPlot2D, DensityWithLogarithmicZOverARangeOfAtMostOneDrawsNoInvertedOrEndlessBoxes) {
    // z 0.7 ... 1.5: log10 of the range is negative; 1.7 - 0.7 is exactly 1.
    for (double top : {1.5, 1.7}) {
        auto s = MakeSpectrum2D(0, 3, 1, 0, 3, 1, [&](int ix, int iy) { return 0.8 + (top - 0.8) * (ix + iy) / 6.0; },
                                "DENSITY", true);
        s->DisplayWindow.ZFrom = 0.7;
        s->DisplayWindow.ZTo = top;
        CRecordingDC dc;
        Paint(*s, dc, kWhite);
        const auto fills = MapFills(dc);
        EXPECT_FALSE(fills.empty()) << top;
        for (const Primitive* p : fills) {
            EXPECT_GT(p->rect.Width(), 0) << top;
            EXPECT_GT(p->rect.Height(), 0) << top;
            EXPECT_LE(p->rect.Width(), 2 * TruncToInt32(s->XScale)) << top;
            EXPECT_LE(p->rect.Height(), 2 * TruncToInt32(s->YScale)) << top;
        }
    }
}

TEST(DataPlot2D, AnEmptyZWindowShowsOnlyTheModeLine) {
    auto s = MakeSpectrum2D(0, 3, 1, 0, 3, 1, [](int, int) { return 5.0; }, "COLOR");
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_EQ(dc.Texts(), std::vector<std::string>{" Mode Lin"});
    EXPECT_TRUE(Fills(dc).empty());
}

TEST(DataPlot2D, TooFewRampColoursAskForTheColourBarDialogUntilFixedOrCancelled) {
    FakeDataPlotHost host;
    host.colors.fill(RGB(10, 20, 30));
    auto s = SmallMap("COLOR");
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_EQ(dc.Texts(), std::vector<std::string>{" Mode Lin"});
    EXPECT_TRUE(Fills(dc).empty());

    // OK with the colours still equal asks again, until Cancel.
    host.answers = {true, true};
    host.dialogs = 0;
    host.fixedColors.fill(RGB(10, 20, 30));
    dc.Clear();
    Paint(*s, dc);
    EXPECT_EQ(host.dialogs, 3);
    EXPECT_TRUE(Fills(dc).empty());

    // OK with a fixed setting draws the map with the new colours.
    host.answers = {true};
    host.dialogs = 0;
    host.fixedColors = kBuiltInColorBarColors;
    dc.Clear();
    Paint(*s, dc);
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_EQ(MapFills(dc).size(), 5u);
    EXPECT_EQ(BarFills(dc).size(), 230u);
}

TEST(DataPlot2D, ARampOfExactlyTwoEntriesFillsTheBarWithItsOneColour) {
    FakeDataPlotHost host;
    host.colors.fill(RGB(10, 20, 30));
    host.colors[6] = RGB(15, 20, 30);  // one segment of span 5: one entry
    ASSERT_EQ(BuildColorRamp(host.colors).size(), 2u);
    auto s = SmallMap("COLOR");
    CRecordingDC dc;
    Paint(*s, dc);
    const auto bar = BarFills(dc);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0]->rect, CRect(60, 1300 - 1201, 160, 1300));
    EXPECT_EQ(bar[0]->color, RGB(10, 20, 30));
    for (const Primitive* p : MapFills(dc)) EXPECT_EQ(p->color, RGB(10, 20, 30));
    EXPECT_EQ(s->ZScale, 0.0);
}

// ---------------------------------------------------------------------------
// Contours

TEST(DataPlotContour, OneLevelThroughASlopedCellCrossesItsMiddle) {
    // Corners a = b = 1 on the left, c = d = 5 on the right; no smoothing
    // pass, one level: step (5 - 1) / 2, level 1 + 1 + 1 = 3, crossing the
    // bottom and the top edge halfway.
    auto s = MakeSpectrum2D(0, 1, 1, 0, 1, 1, [](int ix, int) { return ix == 0 ? 1.0 : 5.0; }, "CONTOURCOLOR");
    s->ContourLevels = 1;
    s->ContourSmoothPasses = 0;
    // The scans of the counts walk from the window's from-values, and a
    // value below the first centre reads nothing: start the window there.
    s->DisplayWindow = SpectrumWindow{0, 1.5, 0, 1.5, HUGE_VAL, -HUGE_VAL};
    CRecordingDC dc;
    Paint(*s, dc);
    const auto segments = dc.Segments();
    ASSERT_EQ(segments.size(), 1u) << dc.Dump();
    EXPECT_EQ(segments[0].first, WorldToLogicalPoint(*s, 0.5, 0));
    EXPECT_EQ(segments[0].second, WorldToLogicalPoint(*s, 0.5, 1));
    const std::vector<COLORREF> ramp = BuildColorRamp(kBuiltInColorBarColors);
    // Level 1 of 1 would take pen n; the pens stop at n - 1.
    EXPECT_EQ(dc.OfKind(Primitive::line)[0]->pen, CPen(PS_INSIDEFRAME, 3, ramp[ramp.size() - 3]));
    EXPECT_TRUE(dc.FindText(" Min at 1"));
    EXPECT_TRUE(dc.FindText(" Max at 5"));
}

std::unique_ptr<CVarnexDocSpectrum> Peak(const std::string& mode) {
    return MakeSpectrum2D(0, 10, 1, 0, 10, 1, [](int ix, int iy) {
        return std::floor(100.0 * std::exp(-((ix - 5) * (ix - 5) + (iy - 5) * (iy - 5)) / 6.0));
    }, mode);
}

TEST(DataPlotContour, ASmallPeakGetsClosedRingsFromASmoothedCopy) {
    FakeDataPlotHost host;
    FakeWindowFactory windows;
    auto s = Peak("CONTOURGRAY");
    s->ContourLevels = 4;
    s->ContourSmoothPasses = 2;
    const std::vector<double> before(s->Counts.GetData(), s->Counts.GetData() + s->Counts.GetSize());
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_EQ(std::vector<double>(s->Counts.GetData(), s->Counts.GetData() + s->Counts.GetSize()), before);
    const auto segments = dc.Segments();
    ASSERT_GT(segments.size(), 16u);
    // Every line lies around the peak, within the plot area.
    const CPoint centre = WorldToLogicalPoint(*s, 5, 5);
    for (const auto& [from, to] : segments)
        for (const CPoint& p : {from, to}) {
            EXPECT_GE(p.x, PLOT_LEFT);
            EXPECT_LE(p.x, PLOT_RIGHT);
            EXPECT_NE(p, centre);
        }
    // The pens are grey levels of the map's table; four levels, four pens.
    std::vector<COLORREF> pens;
    for (const Primitive* p : dc.OfKind(Primitive::line))
        if (std::find(pens.begin(), pens.end(), p->pen.color) == pens.end()) pens.push_back(p->pen.color);
    EXPECT_EQ(pens.size(), 4u);
    EXPECT_EQ(BarFills(dc).size(), 255u);
    EXPECT_TRUE(dc.FindText(" Min at 0"));
    EXPECT_TRUE(dc.FindText(" Max at 100"));
    EXPECT_EQ(windows.captionIds, std::vector<int>{kCaptionContourSmooth2D});
    EXPECT_EQ(host.waitCursors, 1);
    EXPECT_EQ(host.waitCursorsEnded, 1);

    // On a printer the filter runs without its progress window.
    CRecordingDC printer;
    printer.SetPrinting(true);
    Paint(*s, printer, kWhite);
    EXPECT_EQ(windows.captionIds.size(), 1u);
    EXPECT_EQ(printer.Segments().size(), segments.size());
}

TEST(DataPlotContour, NoLevelsDrawNoLinesButTheBarAndTheExtremes) {
    auto s = Peak("CONTOURCOLOR");
    s->ContourLevels = 0;
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_TRUE(dc.Segments().empty());
    EXPECT_EQ(BarFills(dc).size(), 230u);
    EXPECT_TRUE(dc.FindText(" Max at 100"));
}

TEST(DataPlotContour, ACellWithAZeroCornerGetsNoLines) {
    auto s = MakeSpectrum2D(0, 1, 1, 0, 1, 1, [](int ix, int iy) { return ix == 1 && iy == 1 ? 0.0 : 4.0 * ix + 1; },
                            "CONTOURCOLOR");
    s->ContourLevels = 3;
    s->ContourSmoothPasses = 0;
    CRecordingDC dc;
    Paint(*s, dc);
    EXPECT_TRUE(dc.Segments().empty());
}

}  // namespace

namespace {

TEST(DataPlotContours, LinesAreTracedOncePerChangeAndDrawnAlikeFromTheCache) {
    FakeDataPlotHost host;
    auto s = MakeSpectrum2D(0, 19, 1, 0, 19, 1,
                            [](int ix, int iy) { return 1.0 + (ix - 10) * (ix - 10) + (iy - 9) * (iy - 9); },
                            "CONTOURCOLOR");
    s->ContourLevels = 5;
    const auto lines = [](const CRecordingDC& dc) {
        std::vector<std::pair<std::vector<CPoint>, COLORREF>> out;
        for (const Primitive* p : dc.OfKind(Primitive::line)) out.emplace_back(p->points, p->pen.color);
        return out;
    };
    CRecordingDC first, second, changed;
    const std::uint64_t traces = ContourTraceCount();
    Paint(*s, first);
    ASSERT_FALSE(lines(first).empty());
    EXPECT_EQ(ContourTraceCount(), traces + 1);
    Paint(*s, second);
    EXPECT_EQ(ContourTraceCount(), traces + 1);  // from the cache
    EXPECT_EQ(lines(second), lines(first));
    EXPECT_EQ(second.Texts(), first.Texts());    // the same smallest and largest
    // Changed counts and changed settings are traced again.
    s->Counts.GetData()[5] += 40;
    Paint(*s, changed);
    EXPECT_EQ(ContourTraceCount(), traces + 2);
    EXPECT_NE(lines(changed), lines(first));
    s->ContourLevels = 3;
    CRecordingDC fewer;
    Paint(*s, fewer);
    EXPECT_EQ(ContourTraceCount(), traces + 3);
}

}  // namespace

namespace {

// The fills of the cell path set as a device would set them (each device
// rectangle inside the device clip, later fills over earlier ones) on a
// block over the clip; CLR_NONE where no cell is.
std::vector<COLORREF> RasteriseFills(const CRecordingDC& dc, const CRect& clip) {
    std::vector<COLORREF> block(static_cast<std::size_t>(clip.Width()) * clip.Height(), CLR_NONE);
    for (const Primitive* p : dc.OfKind(Primitive::fill)) {
        if (!p->deviceClip || *p->deviceClip != clip) continue;  // the colour bar
        const CRect d = p->deviceRect.Normalized();
        for (int y = std::max(d.top, clip.top); y < std::min(d.bottom, clip.bottom); ++y)
            for (int x = std::max(d.left, clip.left); x < std::min(d.right, clip.right); ++x)
                block[static_cast<std::size_t>(y - clip.top) * clip.Width() + (x - clip.left)] = p->color;
    }
    return block;
}

// A page of 2970 x 2100 units on width device pixels.
void MapPageOn(CRecordingDC& dc, int width) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2970, 2100);
    dc.SetViewportExt(width, width * 2100 / 2970);
}

}  // namespace

// The block of device pixels holds what the cell fills leave on the device,
// and the smallest and largest shown are the same texts.
TEST(DataPlot2D, RasterisedCellsAreTheCellFills) {
    FakeDataPlotHost host;
    struct Case {
        const char* mode;
        bool zLog;
        int width;
    };
    const Case cases[] = {{"COLOR", false, 400}, {"GRAY", true, 700},   {"SCATTER", false, 1500},
                          {"DENSITY", false, 400}, {"DENSITY", true, 1500}, {"COLOR", true, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.zLog ? " log " : " ") + std::to_string(c.width));
        auto s = MakeSpectrum2D(
            0, 149, 1, 0, 99, 1,
            [](int ix, int iy) { return (ix * 5 + iy * 3) % 17 == 0 ? -0.0 : 0.5 * ((ix * 7 + iy * 13) % 40); },
            c.mode, c.zLog);
        s->Counts.SetSize(150 * 90 + 31);  // the last rows are not stored

        CRecordingDC cells;
        MapPageOn(cells, c.width);
        const MapCellFill previous = SetMapCellFill(MapCellFill::Cells);
        Paint(*s, cells);
        CRecordingDC raster;
        MapPageOn(raster, c.width);
        SetMapCellFill(MapCellFill::Raster);
        Paint(*s, raster);
        SetMapCellFill(previous);

        const auto blocks = raster.OfKind(Primitive::devicePixels);
        ASSERT_EQ(blocks.size(), 1u);
        const CRect clip = blocks[0]->deviceRect;
        EXPECT_EQ(clip, *blocks[0]->deviceClip);
        const std::vector<COLORREF> expected = RasteriseFills(cells, clip);
        EXPECT_EQ(blocks[0]->block, expected);
        EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](COLORREF v) { return v != CLR_NONE; }), 0);
        for (const Primitive* t : cells.OfKind(Primitive::drawText)) EXPECT_TRUE(raster.FindText(t->text)) << t->text;
    }
}

// A map painted again under the same counts stamp gives the block and texts
// worked out before; a new stamp on changed counts gives their own, the very
// block their cell fills leave.
TEST(DataPlot2D, AMapUnderTheSameCountsStampIsTheOneWorkedOutBefore) {
    FakeDataPlotHost host;
    std::uint64_t stamp = 0xC0DE0000u;
    for (const char* mode : {"COLOR", "DENSITY"})
        for (const int width : {400, 1500}) {
            SCOPED_TRACE(std::string(mode) + " " + std::to_string(width));
            auto s = MakeSpectrum2D(
                0, 149, 1, 0, 99, 1,
                [](int ix, int iy) { return (ix * 5 + iy * 3) % 17 == 0 ? -0.0 : double((ix * 7 + iy * 13) % 40); },
                mode, false);
            const auto paint = [&](MapCellFill how) {
                auto dc = std::make_unique<CRecordingDC>();
                MapPageOn(*dc, width);
                const MapCellFill previous = SetMapCellFill(how);
                Paint(*s, *dc);
                SetMapCellFill(previous);
                return dc;
            };
            const auto block = [](const CRecordingDC& dc) {
                const auto blocks = dc.OfKind(Primitive::devicePixels);
                EXPECT_EQ(blocks.size(), 1u);
                return blocks.empty() ? std::vector<COLORREF>() : blocks[0]->block;
            };
            s->PaintCountsStamp = ++stamp;
            const auto first = paint(MapCellFill::Raster);
            const auto again = paint(MapCellFill::Raster);
            EXPECT_EQ(block(*again), block(*first));
            for (const Primitive* t : first->OfKind(Primitive::drawText)) EXPECT_TRUE(again->FindText(t->text)) << t->text;

            for (int ix = 20; ix < 60; ++ix) s->Counts.SetAtMatrix(ix, 50, 39.0);
            s->PaintCountsStamp = ++stamp;
            const auto changed = paint(MapCellFill::Raster);
            const auto cells = paint(MapCellFill::Cells);
            EXPECT_NE(block(*changed), block(*first));
            const auto blocks = changed->OfKind(Primitive::devicePixels);
            ASSERT_EQ(blocks.size(), 1u);
            EXPECT_EQ(blocks[0]->block, RasteriseFills(*cells, blocks[0]->deviceRect));
            for (const Primitive* t : cells->OfKind(Primitive::drawText)) EXPECT_TRUE(changed->FindText(t->text)) << t->text;
        }
}
