// The cursor objects of a spectrum on the recording device context: the
// lines, their labels and number suffixes, the dotted and solid parts of a
// box, the circle and radius line of a radius-and-angle marker, the clip to
// the plot, and the page painter's MARKER colour.
#include "engine/painting/CursorPainter.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/records/VarnexCursor.h"
#include "platform/RecordingDC.h"
#include "support/PaintingFixtures.h"
#include "utilities/ColorTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using P = CRecordingDC::Primitive;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

constexpr COLORREF kColour = RGB(10, 200, 30);

class CursorPainter : public ::testing::Test {
protected:
    // The colour table outlives a single test, so it is put back to its defaults on both sides of
    // each one.
    void SetUp() override { GetQelDefaultColors(); }
    void TearDown() override { GetQelDefaultColors(); }

    // 0 ... 100 in bins of 1: x = 1220 + 16.8 v.
    static std::unique_ptr<CVarnexDocSpectrum> Picture1D() {
        auto s = MakeSpectrum1D(0, 100, 1);
        // The window has to be set before PrepareScaling, which derives the page scale from it.
        // Value 50 then lands at 1220 + 840 = 2060.
        s->DisplayWindow = {0, 100, 0, 100, 0, 0};
        PrepareScaling(*s);
        return s;
    }
    // 0 ... 10 by 0 ... 10: x = 1220 + 168 v, y = 1830 - 168 v.
    static std::unique_ptr<CVarnexDocSpectrum> Picture2D() {
        auto s = MakeSpectrum2D(0, 10, 1, 0, 10, 1, [](int, int) { return 1.0; }, "GRAY");
        s->DisplayWindow = {0, 10, 0, 10, 0, 20};
        PrepareScaling(*s);
        return s;
    }
    // Every call refills and returns the same static object, so a result holds only until the next
    // call; two cursors from here cannot be compared or painted side by side.
    static const CVarnexCursor& Cursor(std::int32_t kind, std::int32_t number, std::vector<double> values) {
        static CVarnexCursor c;
        c.Kind = kind;
        c.Number = number;
        // Empties the values left by the previous call; without this the new ones would be
        // appended behind them.
        c.Values.SetSize(0);
        for (double v : values) c.Values.Add(v);
        return c;
    }
    // Picks lines by pen style, which is how the tests tell solid parts from dotted ones. The
    // drawing order is kept, and callers rely on it when they index the result.
    static std::vector<std::pair<CPoint, CPoint>> Lines(const CRecordingDC& dc, int style) {
        std::vector<std::pair<CPoint, CPoint>> out;
        for (const P* p : dc.OfKind(P::line))
            if (p->pen.style == style) out.emplace_back(p->points[0], p->points[1]);
        return out;
    }
};

TEST_F(CursorPainter, OneDimensionalSpectrumDrawsEveryKindAsOneVerticalLine) {
    auto s = Picture1D();
    for (std::int32_t kind : {kCursorKindOrthogonal1D, kCursorKindOrthogonal2D, kCursorKindBox, kCursorKindRPhi}) {
        SCOPED_TRACE(kind);
        CRecordingDC dc;
        // Four values suit the box and the radius-and-angle marker, but on one dimension only the
        // first counts: 50 gives x 2060, and 20, 60 and 30 leave no trace.
        PaintCursor(Cursor(kind, 1, {50, 20, 60, 30}), *s, dc, kColour);
        EXPECT_THAT(Lines(dc, PS_INSIDEFRAME), ElementsAre(Pair(CPoint(2060, 1830), CPoint(2060, 250))));
        EXPECT_EQ(dc.Count(P::ellipse), 0u);
        ASSERT_EQ(dc.Texts().size(), 1u);
        EXPECT_EQ(dc.Texts()[0], "50 - 0");
    }
}

TEST_F(CursorPainter, LabelSuffixFollowsTheNumber) {
    struct Case {
        std::int32_t number;
        const char* label;
    };
    auto s = Picture1D();
    // The suffix is the number less one, so cursor 1 reads "- 0". Zero and negative numbers mean
    // no suffix at all.
    for (const Case& c : {Case{3, "50 - 2"}, Case{1, "50 - 0"}, Case{0, "50"}, Case{-1, "50"}}) {
        SCOPED_TRACE(c.number);
        CRecordingDC dc;
        PaintCursor(Cursor(kCursorKindOrthogonal1D, c.number, {50}), *s, dc, kColour);
        EXPECT_THAT(dc.Texts(), ElementsAre(c.label));
    }
}

TEST_F(CursorPainter, LabelsStandLeftOfVerticalAndAboveHorizontalLines) {
    auto s = Picture2D();
    CRecordingDC dc;
    PaintCursor(Cursor(kCursorKindOrthogonal2D, 2, {5, 2}), *s, dc, kColour);
    EXPECT_THAT(Lines(dc, PS_INSIDEFRAME),
                ElementsAre(Pair(CPoint(2060, 1830), CPoint(2060, 150)), Pair(CPoint(1220, 1494), CPoint(2900, 1494))));
    // Font height 55: 28 units a character. "5 - 1" is 5 characters wide.
    const P* vertical = dc.FindText("5 - 1");
    const P* horizontal = dc.FindText("2 - 1");
    ASSERT_TRUE(vertical && horizontal);
    // Escapement 900 turns the text a quarter turn, so it runs upwards from its start. Starting 5
    // * 28 = 140 units below the plot top at 150 makes it end exactly there, one font height left
    // of the line.
    EXPECT_EQ(vertical->points[0], CPoint(2060 - 55, 150 + 5 * 28));
    EXPECT_EQ(vertical->font.escapement, 900);
    // The level label ends at the right plot edge instead: 2900 - 140 = 2760, one font height
    // above its line.
    EXPECT_EQ(horizontal->points[0], CPoint(2900 - 5 * 28, 1494 - 55));
    EXPECT_EQ(horizontal->font.escapement, 0);
    for (const P& p : dc.Primitives()) {
        ASSERT_TRUE(p.clip.has_value()) << CRecordingDC::Describe(p);
        // The clip is the plot area, 1220 to 2900 by 150 to 1830, widened by 10 units on each
        // side.
        EXPECT_EQ(*p.clip, CRect(1210, 140, 2910, 1840));
        EXPECT_EQ(p.rop2, R2_COPYPEN);
    }
}

TEST_F(CursorPainter, BoxIsSolidBetweenItsEdgesAndDottedOutsideWhicheverWayItWasGiven) {
    auto s = Picture2D();
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        CRecordingDC dc;
        // The values are x, y of one corner, then x, y of the opposite one. The reversed order
        // must give the same picture.
        const std::vector<double> v = reversed ? std::vector<double>{5, 6, 1, 2} : std::vector<double>{1, 2, 5, 6};
        PaintCursor(Cursor(kCursorKindBox, 1, v), *s, dc, kColour);
        const auto solid = Lines(dc, PS_INSIDEFRAME);
        ASSERT_EQ(solid.size(), 4u);
        // Each of the four edge lines crosses the whole plot in three pieces, dotted, solid,
        // dotted, hence four solid and eight dotted.
        ASSERT_EQ(Lines(dc, PS_DOT).size(), 8u);
        // x 1 and 5 are 1388 and 2060, y 2 and 6 are 1494 and 822.
        for (const auto& [from, to] : solid) {
            if (from.x == to.x) {
                EXPECT_TRUE(from.x == 1388 || from.x == 2060);
                // Smallest and largest are compared because the direction in which a piece is
                // drawn is left open.
                EXPECT_EQ(std::min(from.y, to.y), 822);
                EXPECT_EQ(std::max(from.y, to.y), 1494);
            } else {
                EXPECT_TRUE(from.y == 1494 || from.y == 822);
                EXPECT_EQ(std::min(from.x, to.x), 1388);
                EXPECT_EQ(std::max(from.x, to.x), 2060);
            }
        }
        EXPECT_EQ(dc.Texts().size(), 4u);
    }
}

TEST_F(CursorPainter, RadiusLinePointsAlongTheAngleAndEndsFivePercentOutsideTheCircle) {
    struct Case {
        double degrees;
        CPoint end;
    };
    auto s = Picture2D();
    // Centre (5, 5) at (2060, 990); radius 2 is 336 units, 1.05 times 352.8.
    for (const Case& c : {Case{0, CPoint(2412, 990)}, Case{90, CPoint(2060, 637)}, Case{180, CPoint(1707, 990)}}) {
        SCOPED_TRACE(c.degrees);
        CRecordingDC dc;
        PaintCursor(Cursor(kCursorKindRPhi, 1, {5, 5, 2, c.degrees}), *s, dc, kColour);
        const auto ellipses = dc.OfKind(P::ellipse);
        ASSERT_EQ(ellipses.size(), 1u);
        // The box around the circle is the centre plus and minus 336: 2060 gives 1724 and 2396,
        // 990 gives 654 and 1326. The null brush checked next keeps the data inside visible.
        EXPECT_EQ(ellipses[0]->rect, CRect(1724, 654, 2396, 1326));
        EXPECT_EQ(ellipses[0]->brush.style, BS_NULL);
        const auto lines = Lines(dc, PS_INSIDEFRAME);
        ASSERT_EQ(lines.size(), 3u);  // the cross through the centre, the radius line
        EXPECT_EQ(lines[2].first, CPoint(2060, 990));
        // One unit of tolerance leaves open how 352.8 becomes whole units. At 90 degrees the end
        // lies above the centre, since page y grows downwards.
        EXPECT_NEAR(lines[2].second.x, c.end.x, 1);
        EXPECT_NEAR(lines[2].second.y, c.end.y, 1);
        // The two labels right-aligned in one column that begins at the end.
        const std::string pText = FormatAxisNumber(c.degrees) + " - 0";
        // The column is as wide as the longer label, and "2 - 0" has 5 characters. For "180 - 0"
        // it is 7 * 28 = 196, so the radius label starts 196 - 140 = 56 units right of the line's
        // end and the angle label right at it.
        const int width = std::max<int>(5, static_cast<int>(pText.size())) * 28;
        const P* r = dc.FindText("2 - 0");
        const P* p = dc.FindText(pText);
        ASSERT_TRUE(r && p);
        EXPECT_EQ(r->points[0], CPoint(lines[2].second.x - 5 * 28 + width, lines[2].second.y));
        // The angle label stands one font height less 3 units, so 52, below the radius label.
        EXPECT_EQ(p->points[0], CPoint(lines[2].second.x - static_cast<int>(pText.size()) * 28 + width,
                                       lines[2].second.y + 55 - 3));
    }
}

TEST_F(CursorPainter, PagePainterUsesTheMarkerColourOfThePrinter) {
    auto s = Picture1D();
    for (int i = 1; i <= 2; ++i) {
        auto* c = new CVarnexCursor;
        c->Kind = kCursorKindOrthogonal1D;
        c->Number = i;
        // Values 10 and 20 keep the two lines apart, at x 1388 and 1556.
        c->Values.Add(10.0 * i);
        s->Cursors.push_back(c);
    }
    CRecordingDC screen, printer;
    printer.SetPrinting(true);
    PaintSpectrumCursors(*s, screen);
    PaintSpectrumCursors(*s, printer);
    ASSERT_EQ(Lines(screen, PS_INSIDEFRAME).size(), 2u);
    // The expected colour is looked up through the same context that was painted on, so the test
    // follows the table for screen and printer instead of fixing RGB values.
    for (const P* p : screen.OfKind(P::line)) EXPECT_EQ(p->pen.color, GetQelColor(screen, MARKER));
    for (const P* p : printer.OfKind(P::line)) EXPECT_EQ(p->pen.color, GetQelColor(printer, MARKER));
}

}  // namespace
