// What is drawn over a picture, on the recording device context: overlays
// with their legend (and a stale overlay skipped), the limits of window
// conditions, the integration markers and box, the marker symbols with their
// read-out rows, and the R/Phi conversion of page points.
#include "engine/painting/MarkerSymbols.h"
#include "engine/painting/RPhiReadout.h"
#include "engine/painting/SpectrumOverlays.h"
#include "engine/painting/SpectrumPainter.h"
#include "engine/painting/SpectrumScaling.h"
#include "platform/Compat.h"
#include "platform/RecordingDC.h"
#include "support/PaintingFixtures.h"
#include "utilities/ColorTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using P = CRecordingDC::Primitive;

namespace {

// Each test builds a small spectrum whose world-to-page scale is known, calls a painter with a
// recording device context and compares the recorded primitives with page coordinates worked out
// by hand. The fixture holds the fake document (spectra and conditions) that the painters look
// things up in, and its static helpers filter the recording by kind, colour, drawing mode or
// place. The scale has to be prepared before a painter is called directly, because marker and
// overlay positions come from it. Results are compared in drawing order, so changing the order in
// a painter can break a test even if the picture looks the same.
struct TextAt {
    int x, y;
    std::string text;
    bool operator==(const TextAt&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TextAt.
// Without it a failed comparison would not show the position and text in this readable form.
void PrintTo(const TextAt& t, std::ostream* os) { *os << "(" << t.x << "," << t.y << ") \"" << t.text << "\""; }

// GoogleTest makes a new fixture object for each test, so host and dc start empty every time. Only
// the colour table outlives a test.
class PictureAdditions : public ::testing::Test {
protected:
    // The colour table is shared by the whole program. It is reset before and after each test, so
    // that colours changed elsewhere do not leak in and none leak out.
    void SetUp() override { GetQelDefaultColors(); }
    void TearDown() override { GetQelDefaultColors(); }

    // 0 ... 100 in bins of 1 shown over 0 ... 100 both ways: x = 1220 + 16.8 v,
    // y = 1830 - 15.8 v.
    static std::unique_ptr<CVarnexDocSpectrum> Picture1D(std::vector<double> counts = {}) {
        // With bins of 1 from 0 to 100 there are 101 channels centred on whole numbers: channel 10
        // covers 9.5 to 10.5.
        auto s = MakeSpectrum1D(0, 100, 1, counts);
        s->DisplayWindow = {0, 100, 0, 100, 0, 0};
        // Must follow the assignment of DisplayWindow, from which the scale is derived. The plot
        // is 1680 by 1580 units here, which gives 1680 / 100 = 16.8 per x unit and 1580 / 100 =
        // 15.8 per count.
        PrepareScaling(*s);
        return s;
    }
    // 0 ... 10 by 0 ... 10: x = 1220 + 168 v, y = 1830 - 168 v.
    static std::unique_ptr<CVarnexDocSpectrum> Picture2D() {
        // The largest content is 10 + 10 = 20, which is also the upper z limit of the window
        // below. The plot of a map is 1680 units high instead of 1580, so both axes get 168 units
        // per world unit.
        auto s = MakeSpectrum2D(0, 10, 1, 0, 10, 1, [](int ix, int iy) { return ix + iy; }, "GRAY");
        s->DisplayWindow = {0, 10, 0, 10, 0, 20};
        PrepareScaling(*s);
        return s;
    }
    // Covers textOut primitives alone. Text drawn into a rectangle is recorded as drawText, and
    // LegendTexts reads that kind.
    static std::vector<TextAt> TextOuts(const CRecordingDC& dc) {
        std::vector<TextAt> out;
        for (const P* p : dc.OfKind(P::textOut)) out.push_back({p->points[0].x, p->points[0].y, p->text});
        return out;
    }
    // Asking for the drawing mode as well as the colour separates XOR markers from ordinary lines.
    // The pairs keep the recorded start and end points, so the direction of a line matters to
    // exact comparisons.
    static std::vector<std::pair<CPoint, CPoint>> LinesIn(const CRecordingDC& dc, COLORREF colour, int rop) {
        std::vector<std::pair<CPoint, CPoint>> out;
        for (const P* p : dc.OfKind(P::line))
            if (p->pen.color == colour && p->rop2 == rop) out.emplace_back(p->points[0], p->points[1]);
        return out;
    }
    // Picks the legend by the left and right edges of its column, which keeps titles and axis
    // labels out of the result.
    static std::vector<std::string> LegendTexts(const CRecordingDC& dc) {
        std::vector<std::string> out;
        for (const P* p : dc.OfKind(P::drawText))
            if (p->rect.left == 650 && p->rect.right == 845) out.push_back(p->text);
        return out;
    }
    // Appends a condition to the document. The order of the calls matters, because the number in a
    // limit's label follows the position among the windows that are drawn.
    void AddWindow(std::int32_t coordinate, double low, double high, std::uint16_t type = 1) {
        host.AddCondition(FormatString("c%zu", host.conditions.size()));
        CVarnexDocCondition& c = *host.conditions.back();
        c.Type = type;
        c.Coordinate = coordinate;
        c.Low = low;
        c.High = high;
    }

    FakePaintingHost host;
    // For a second painting in the same test use a fresh local context, otherwise its primitives
    // would be mixed with the earlier ones.
    CRecordingDC dc;
};

// Uses 22 overlays, one more than the legend has rows for. The last one must still be drawn in the
// plot although it gets no legend line.
TEST_F(PictureAdditions, OverlaysAreAllDrawnAndTheLegendShowsTheHeadingAndTwentyOne) {
    auto s = Picture1D();
    // host.spectra stores plain pointers, so this vector has to keep the overlays alive until
    // painting is done.
    std::vector<std::unique_ptr<CVarnexDocSpectrum>> others;
    host.spectra.push_back(s.get());
    for (int i = 0; i < 22; ++i) {
        std::vector<double> counts(101, 0.0);
        // Every overlay peaks in a channel of its own, from 10 to 31, so a curve drawn with the
        // wrong data or colour is noticed.
        counts[static_cast<std::size_t>(10 + i)] = 50;
        others.push_back(MakeSpectrum1D(0, 100, 1, counts));
        // The number equals the index in host.spectra, where the spectrum itself takes 0.
        // OverlaySpectra refers to the overlays by this number.
        others.back()->SpectrumNumber = i + 1;
        host.spectra.push_back(others.back().get());
        s->OverlaySpectra.push_back(static_cast<std::uint16_t>(i + 1));
        // The red part differs for each overlay, which lets LinesIn separate the 22 curves below.
        s->OverlayColours.push_back(RGB(100 + i, 7, 9));
    }
    PaintOverlays(*s, dc, GetQelColor(dc, BACKGROUND), host);

    const std::vector<std::string> legend = LegendTexts(dc);
    ASSERT_EQ(legend.size(), 22u);
    EXPECT_EQ(legend.back(), "Overlay ");  // the heading comes with the spectrum itself, last
    EXPECT_EQ(legend.front(), FormatString(" %6d ", 1));
    EXPECT_EQ(legend[20], FormatString(" %6d ", 21));
    const P* heading = dc.FindText("Overlay ");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->rect, CRect(650, 200, 845, 250));
    EXPECT_EQ(heading->textColor, GetQelColor(dc, TEXTINBARS));
    EXPECT_EQ(heading->bkColor, GetQelColor(dc, BARS));
    const P* first = dc.FindText(FormatString(" %6d ", 1));
    ASSERT_NE(first, nullptr);
    // Legend rows are 50 high and start right under the heading, so the row at position i has its
    // top at 250 + 50 * i.
    EXPECT_EQ(first->rect, CRect(650, 250, 845, 300));
    EXPECT_EQ(first->textColor, RGB(100, 7, 9));

    // Every overlay's data, in its colour, with its peak where its value is.
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        const auto lines = LinesIn(dc, RGB(100 + i, 7, 9), R2_COPYPEN);
        ASSERT_FALSE(lines.empty());
        const int peakY = WorldToLogical(*s, LOGICAL_AXIS_Y, 50);
        // The flat top of a peak starts half a bin left of the channel centre: for i = 0 the
        // centre is 10 and the left edge 9.5. Its height is 1830 - 15.8 * 50 = 1040.
        const int peakLeft = WorldToLogical(*s, LOGICAL_AXIS_X, 10 + i - 0.5);
        bool found = false;
        for (const auto& [a, b] : lines)
            if (a.y == peakY && b.y == peakY && std::min(a.x, b.x) == peakLeft) found = true;
        EXPECT_TRUE(found);
    }
    // The spectrum itself on top, in the spectrum-line colour.
    EXPECT_FALSE(LinesIn(dc, GetQelColor(dc, SPECTRUMLINE), R2_COPYPEN).empty());
    // The copies draw no labels of their own.
    EXPECT_EQ(dc.FindText(" Mode LinX LinY"), nullptr);
}

// An entry that cannot be painted still uses up its position: the good overlay is second in the
// list, so it takes the second colour and the second legend row.
TEST_F(PictureAdditions, AStaleOverlayIsSkippedAndTheOthersAreDrawn) {
    auto s = Picture1D();
    // Here 101 bins of width 2 reach from 0 to 200, so the overlay has a different binning and
    // twice the range of the picture it is drawn over.
    auto other = MakeSpectrum1D(0, 200, 2, std::vector<double>(101, 3.0));
    other->SpectrumNumber = 1;
    auto page = std::make_unique<CVarnexDocSpectrum>();
    page->Type = SPECTRUM_MULTIVIEW;
    host.spectra = {s.get(), other.get(), page.get()};
    // 7 names no spectrum; 2 is a page of pictures.
    s->OverlaySpectra = {7, 1, 2};
    // The third entry has no colour, so the lists may differ in length without painting failing.
    s->OverlayColours = {RGB(1, 2, 3), RGB(4, 5, 6)};  // one short
    EXPECT_NO_THROW(PaintOverlays(*s, dc, GetQelColor(dc, BACKGROUND), host));
    EXPECT_THAT(LegendTexts(dc), ElementsAre(FormatString(" %6d ", 1), "Overlay "));
    const P* line = dc.FindText(FormatString(" %6d ", 1));
    ASSERT_NE(line, nullptr);
    // The position in the list is 1, counted from 0, so the top is 250 + 50 * 1 = 300.
    EXPECT_EQ(line->rect.top, 300);  // overlay 1 keeps its own line
    EXPECT_TRUE(LinesIn(dc, RGB(1, 2, 3), R2_COPYPEN).empty());
    // Re-binned by world value: the bins of 2 land at every other channel,
    // and the part beyond 100 is dropped.
    const auto lines = LinesIn(dc, RGB(4, 5, 6), R2_COPYPEN);
    ASSERT_FALSE(lines.empty());
    const int y3 = WorldToLogical(*s, LOGICAL_AXIS_Y, 3);
    for (const auto& [a, b] : lines) {
        // Channel 100 ends at 100.5, the right end of the picture's own data. One page unit is
        // allowed for rounding.
        EXPECT_LE(std::max(a.x, b.x), WorldToLogical(*s, LOGICAL_AXIS_X, 100.5) + 1);
        // Steps between channels are vertical and are not checked. Level pieces lie at 3 where an
        // overlay bin lands on a channel, and at 0 on the channels between.
        if (a.y == b.y) { EXPECT_TRUE(a.y == y3 || a.y == WorldToLogical(*s, LOGICAL_AXIS_Y, 0)); }
    }

    // No overlays: nothing at all.
    CRecordingDC empty;
    // With an empty list not even the spectrum itself is painted by this call, unlike above, where
    // it is drawn on top of its overlays.
    s->OverlaySpectra.clear();
    PaintOverlays(*s, empty, GetQelColor(empty, BACKGROUND), host);
    EXPECT_TRUE(empty.Primitives().empty());
}

// A label is the limit, a dash and the window's number. Skipped conditions do not count, so the
// fourth condition added here is number 2.
TEST_F(PictureAdditions, ConditionLimitsAreLabelledLinesOnTheAxesTheyBelongTo) {
    auto s = Picture1D();
    AddWindow(0, 10, 20);                // on x: "-1"
    AddWindow(1, 30, 40);                // TDC2 is no axis here: nothing, no number
    AddWindow(0, 50, 60, 2);             // not a window: nothing
    AddWindow(0, 30, 40);                // "-2"
    s->ShowConditions = 1;
    PaintSpectrum(*s, dc, GetQelColor(dc, BACKGROUND), host);

    const COLORREF colour = GetQelColor(dc, CONDITION);
    std::vector<std::string> labels;
    // The y-axis title is also written with textOut, so the labels are picked out by the condition
    // colour.
    for (const P* p : dc.OfKind(P::textOut))
        if (p->textColor == colour) {
            labels.push_back(p->text);
            // Escapement is given in tenths of a degree, so 900 is a quarter turn.
            EXPECT_EQ(p->font.escapement, 900);  // reading upwards beside the line
        }
    EXPECT_THAT(labels, ElementsAre("10-1", "20-1", "30-2", "40-2"));
    const auto lines = LinesIn(dc, colour, R2_COPYPEN);
    ASSERT_EQ(lines.size(), 4u);
    // The limit 10 lies at 1220 + 16.8 * 10 = 1388.
    const int x10 = 1220 + 168;
    EXPECT_EQ(lines[0].first, CPoint(x10, 1830));
    EXPECT_EQ(lines[0].second, CPoint(x10, 250));
    // The clip is the plot area, 1220 to 2900 by 250 to 1830, widened by 10 on each side.
    for (const P* p : dc.OfKind(P::line))
        if (p->pen.color == colour) { EXPECT_EQ(p->clip, CRect(1210, 240, 2910, 1840)); }

    // Without ShowConditions the picture has none.
    CRecordingDC plain;
    s->ShowConditions = 0;
    PaintSpectrum(*s, plain, GetQelColor(plain, BACKGROUND), host);
    EXPECT_TRUE(LinesIn(plain, colour, R2_COPYPEN).empty());
}

TEST_F(PictureAdditions, ConditionsOnTheYCoordinateOfAMapAreHorizontalLines) {
    auto s = Picture2D();
    AddWindow(0, 1, 2);  // x
    AddWindow(1, 3, 4);  // y
    // Called directly, so the recording holds no other text and the labels need no filter by
    // colour.
    PaintConditionLimits(*s, host, dc);
    const auto lines = LinesIn(dc, GetQelColor(dc, CONDITION), R2_COPYPEN);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::make_pair(CPoint(1220 + 168, 1830), CPoint(1220 + 168, 150)));
    // The y limit 3 lies at 1830 - 3 * 168 = 1326, and its line spans the full plot width.
    EXPECT_EQ(lines[2], std::make_pair(CPoint(1220, 1830 - 3 * 168), CPoint(2900, 1830 - 3 * 168)));
    std::vector<std::string> labels;
    for (const TextAt& t : TextOuts(dc)) labels.push_back(t.text);
    EXPECT_THAT(labels, ElementsAre("1-1", "2-1", "3-2", "4-2"));
}

TEST_F(PictureAdditions, TheIntegrationBoxOfAOneDimensionalSpectrum) {
    auto s = Picture1D();
    s->IntegrationPresent = 1;
    // The values are the flag, x from, x to, y from, y to and the integral. The y window is not
    // shown for a one-dimensional spectrum.
    s->IntegrationBox = {1, 10, 20, 0, 0, 1234.5};
    PaintIntegrationBox(*s, dc);
    const COLORREF colour = GetQelColor(dc, INTMARKER);
    const COLORREF background = GetQelColor(dc, BACKGROUND);
    // Rows are 60 apart, with names at x 60 and values at x 320.
    EXPECT_THAT(TextOuts(dc), ElementsAre(TextAt{60, 1650, " BFlag"}, TextAt{320, 1650, "true"},
                                          TextAt{60, 1710, " x-from"}, TextAt{320, 1710, "10"},
                                          TextAt{60, 1770, " x-to"}, TextAt{320, 1770, "20"},
                                          TextAt{60, 1830, " Integral = "}, TextAt{320, 1830, "1234.5"}));
    for (const P* p : dc.OfKind(P::textOut)) {
        EXPECT_EQ(p->textColor, colour);
        EXPECT_EQ(p->bkColor, background);
        EXPECT_EQ(p->font, CFont("Tahoma Bold", 60, 21, FW_NORMAL));
        EXPECT_EQ(p->clip, CRect(60, 1650, 625, 2100));
    }
    // Two XOR markers at the window's ends.
    const auto markers = LinesIn(dc, background ^ colour, R2_XORPEN);
    EXPECT_THAT(markers, ElementsAre(std::make_pair(CPoint(1388, 255), CPoint(1388, 1825)),
                                     std::make_pair(CPoint(1556, 255), CPoint(1556, 1825))));
    // The box is blanked before its texts.
    bool blanked = false;
    for (const P* p : dc.OfKind(P::fill))
        if (p->rect == CRect(60, 1650, 625, 2100) && p->color == background) blanked = true;
    EXPECT_TRUE(blanked);
    EXPECT_FALSE(dc.HasClip());
    // If the XOR mode stayed selected, later drawing on this context would be combined with the
    // pixels below it.
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);

    // A window narrower than a page unit: one marker. No record: nothing.
    CRecordingDC narrow;
    // Both ends round to x 1388, as 10.01 gives 1388.168. Two XOR lines on the same spot would
    // cancel each other and leave no marker.
    s->IntegrationBox = {0, 10, 10.01, 0, 0, 5};
    PaintIntegrationBox(*s, narrow);
    EXPECT_EQ(LinesIn(narrow, background ^ colour, R2_XORPEN).size(), 1u);
    EXPECT_EQ(narrow.FindText("false")->points[0], CPoint(320, 1650));
    CRecordingDC none;
    s->IntegrationPresent = 0;
    PaintIntegrationBox(*s, none);
    EXPECT_TRUE(none.Primitives().empty());
}

TEST_F(PictureAdditions, TheIntegrationBoxOfAMapHasTheYWindowToo) {
    auto s = Picture2D();
    s->IntegrationPresent = 1;
    s->IntegrationBox = {0, 1, 2, 3, 4, 0.5};
    // Goes through the whole picture painter, so this also covers its call for the integration
    // box.
    PaintSpectrum(*s, dc, GetQelColor(dc, BACKGROUND), host);
    std::vector<TextAt> box;
    // The y-axis title is a textOut higher up the page, and the limit of 1650 keeps it out.
    for (const TextAt& t : TextOuts(dc))
        if (t.y >= 1650) box.push_back(t);
    // The two y rows push the integral down from 1830 to 1950.
    EXPECT_THAT(box, ElementsAre(TextAt{60, 1650, " BFlag"}, TextAt{320, 1650, "false"}, TextAt{60, 1710, " x-from"},
                                 TextAt{320, 1710, "1"}, TextAt{60, 1770, " x-to"}, TextAt{320, 1770, "2"},
                                 TextAt{60, 1830, " y-from"}, TextAt{320, 1830, "3"}, TextAt{60, 1890, " y-to"},
                                 TextAt{320, 1890, "4"}, TextAt{60, 1950, " Integral = "},
                                 TextAt{320, 1950, "5e-1"}));
    const COLORREF xorColour = GetQelColor(dc, BACKGROUND) ^ GetQelColor(dc, INTMARKER);
    const auto markers = LinesIn(dc, xorColour, R2_XORPEN);
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0], std::make_pair(CPoint(1388, 155), CPoint(1388, 1825)));
    EXPECT_EQ(markers[2], std::make_pair(CPoint(1225, 1830 - 3 * 168), CPoint(2895, 1830 - 3 * 168)));
}

TEST_F(PictureAdditions, MarkerSymbolsDrawInXorAndWriteTheirReadoutRow) {
    const COLORREF colour = RGB(200, 10, 10);
    const COLORREF background = GetQelColor(dc, BACKGROUND);
    struct Case {
        int kind;
        std::int32_t type;
        bool drawn;
        std::vector<TextAt> rows;
    };
    // Rows are 75 apart and some share a place: P and dX both use 1875, dY and the content of a
    // circle both use 1950. The content flag suppresses the line that the other flags would draw.
    const std::vector<Case> cases = {
        {SYMBOL_VLINE, 1, true, {{60, 1650, " X = 5"}}},
        {SYMBOL_VLINE | SYMBOL_NO_SNAP, 1, true, {{60, 1650, " X = 5"}}},
        {SYMBOL_HLINE, 2, true, {{60, 1725, " Y = 5"}}},
        {SYMBOL_RADIUS, 2, true, {{60, 1875, " P = 5"}}},
        {SYMBOL_DX, 1, false, {{60, 1875, " dX = 5"}}},
        {SYMBOL_DY, 2, false, {{60, 1950, " dY = 5"}}},
        {SYMBOL_DY, 1, false, {}},  // no dY row on a one-dimensional spectrum
        {SYMBOL_CONTENT | SYMBOL_VLINE, 1, false, {{60, 1800, " C = 5"}}},
        {SYMBOL_CONTENT | SYMBOL_CIRCLE | SYMBOL_RADIUS, 2, false, {{60, 1950, " C = 5"}}},
        {0x0004, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CRecordingDC out;
        PaintMarkerSymbol(out, c.kind, "5", colour, c.type, 1300, 300, 1300, 1800);
        const auto lines = LinesIn(out, background ^ colour, R2_XORPEN);
        EXPECT_EQ(lines.size(), c.drawn ? 1u : 0u);
        // The top of the clip depends on the type, because the plot of a map starts 100 units
        // higher than that of a one-dimensional spectrum.
        for (const P* p : out.OfKind(P::line))
            EXPECT_EQ(p->clip, CRect(1210, c.type == 1 ? 240 : 140, 2910, 1840));
        EXPECT_EQ(TextOuts(out), c.rows);
        for (const P* p : out.OfKind(P::textOut)) {
            EXPECT_EQ(p->clip, std::nullopt);  // rows are written outside the clip
            EXPECT_EQ(p->bkMode, OPAQUE);
        }
        EXPECT_EQ(out.GetROP2(), R2_COPYPEN);
        EXPECT_FALSE(out.HasClip());
        // Drawing mode and clip are put back, but the text and background colours remain set on
        // the context after the call.
        EXPECT_EQ(out.GetTextColor(), colour);
        EXPECT_EQ(out.GetBkColor(), background);
    }
    // An empty text only clears its row.
    CRecordingDC cleared;
    PaintMarkerSymbol(cleared, SYMBOL_VLINE, "", colour, 1, 1300, 300, 1300, 1800);
    EXPECT_TRUE(TextOuts(cleared).empty());
    ASSERT_EQ(cleared.Count(P::fill), 1u);
    // The cleared area is exactly one row pitch high, 1650 to 1725, so the row below keeps its
    // text.
    EXPECT_EQ(cleared.OfKind(P::fill)[0]->rect, CRect(60, 1650, 625, 1725));
}

// Distances are in world units, not page units: 168 units across and 158 units up both mean 10.
// Page y grows downwards, so a smaller py gives a positive dy.
TEST_F(PictureAdditions, RPhiOfAPointAroundACentre) {
    auto s = Picture1D();
    struct Case {
        int px, py;
        double dx, dy, r, phi;
    };
    const double pi = 2.0 * std::asin(1.0);
    // The angle runs from 0 up to a full turn, so straight down is 3 * pi / 2 and not -pi / 2. At
    // the centre, where no angle is defined, 0 is expected.
    const Case cases[] = {
        {1388, 1000, 0, 0, 0, 0},                                         // the centre itself
        {1388 + 168, 1000 - 158, 10, 10, std::sqrt(200.0), pi / 4},       // up and right
        {1388 - 168, 1000, -10, 0, 10, pi},                               // left
        {1388, 1000 + 158, 0, -10, 10, 3 * pi / 2},                       // down
        {1388 + 92, 1000, 92 / 16.8, 0, 92 / 16.8, 0},                    // not snapped to a bin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        // The start value of -1 is not expected in any case's r or phi, so a result left unwritten
        // shows up.
        double dx = -1, dy = -1, r = -1, phi = -1;
        LogicalToRPhi(*s, 1388, 1000, c.px, c.py, dx, dy, r, phi);
        EXPECT_NEAR(dx, c.dx, 1e-9);
        EXPECT_NEAR(dy, c.dy, 1e-9);
        EXPECT_NEAR(r, c.r, 1e-9);
        EXPECT_NEAR(phi, c.phi, 1e-9);
    }
}

}  // namespace
