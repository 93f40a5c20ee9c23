// Fit curves, legends and range markers on the recording device context:
// where each is drawn, in which tools and colours, what the device context
// is left with, and the points without a finite value, which are left out of
// the curve instead of going into the page conversion.
#include "engine/fits/FitEvaluation.h"
#include "engine/fits/FitPainting.h"
#include "engine/fits/RegressionFits.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/records/VarnexCursor.h"
#include "platform/RecordingDC.h"
#include "support/KernelSpectra.h"
#include "utilities/ColorTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

struct DrawnCursor {
    int kind, number;
    std::vector<double> values;
    COLORREF colour;
    std::optional<CRect> clip;
};

class RecordingCursors : public CursorPaintingHost {
public:
    std::vector<DrawnCursor> drawn;
    void PaintCursor(const CVarnexCursor& c, const CVarnexDocSpectrum&, CDeviceContext& dc, COLORREF colour) override {
        CRect clip;
        dc.GetClipBox(clip);
        drawn.push_back({c.Kind, c.Number, std::vector<double>(c.Values.GetData(), c.Values.GetData() + c.Values.GetSize()),
                         colour, dc.HasClip() ? std::optional<CRect>(clip) : std::nullopt});
    }
};

void SetRecord(CVarnexDocSpectrum& s, const std::vector<double>& record) {
    s.Fit.RemoveAll();
    for (double v : record) s.Fit.Add(v);
}

// A one-dimensional spectrum over x = -10 ... 10 (width 0.5), scaled for
// painting as the last paint left it.
std::unique_ptr<CVarnexDocSpectrum> ScaledSpectrum() {
    std::vector<double> counts;
    for (int i = 0; i < 41; ++i) counts.push_back(1 + i);
    auto s = Spectrum1D(-10, 10, 0.5, counts);
    PrepareScaling(*s);
    return s;
}

const CRect kPlotArea1D(1220, 250, 2900, 1830);

std::vector<std::pair<CPoint, CPoint>> CurveSegments(const CRecordingDC& dc) {
    std::vector<std::pair<CPoint, CPoint>> out;
    for (const auto* p : dc.OfKind(CRecordingDC::Primitive::line)) out.push_back({p->points[0], p->points[1]});
    return out;
}

TEST(FitPainting, RegressionCurveLegendAndMarkers) {
    auto s = ScaledSpectrum();
    SetRecord(*s, {1.1, 1.0, 2.0, 0.25, -4.0, 6.0});
    CRecordingDC dc;
    const CPen pen(PS_DOT, 1, RGB(1, 2, 3));
    dc.SelectObject(pen);
    dc.SetTextColor(RGB(9, 9, 9));
    RecordingCursors cursors;
    PaintFit(*s, dc, &cursors);

    // One line per logical x of the plot area, each to the value at the bin
    // centre that x shows, in the inside-frame pen of the fit colour, clipped
    // to the plot area.
    const auto lines = dc.OfKind(CRecordingDC::Primitive::line);
    ASSERT_EQ(lines.size(), 1680u);
    const COLORREF fit = GetQelColor(dc, FITMARKER);
    for (int i = 0; i < 1680; ++i) {
        const auto* l = lines[static_cast<std::size_t>(i)];
        const int lx = 1221 + i;
        const double x = LogicalToWorld(*s, LOGICAL_AXIS_X, lx);
        ASSERT_EQ(l->points[1], CPoint(lx, WorldToLogical(*s, LOGICAL_AXIS_Y, 1 + 2 * x))) << lx;
        ASSERT_EQ(l->pen, CPen(PS_INSIDEFRAME, 3, fit));
        ASSERT_EQ(l->clip, std::optional<CRect>(kPlotArea1D));
    }
    const double x0 = LogicalToWorld(*s, LOGICAL_AXIS_X, 1220);
    EXPECT_EQ(lines[0]->points[0], CPoint(1220, WorldToLogical(*s, LOGICAL_AXIS_Y, 1 + 2 * x0)));

    // The legend, left of the plot and not clipped.
    EXPECT_EQ(dc.Texts(), (std::vector<std::string>{" y", " = a + bx", " a", " = 1", " b", " = 2", " r", " = 2.5e-1"}));
    struct Place {
        const char* text;
        CPoint at;
    };
    for (const Place& p : {Place{" y", {60, 1095}}, Place{" = a + bx", {250, 1095}}, Place{" a", {60, 1160}},
                           Place{" = 2", {250, 1225}}, Place{" r", {60, 1290}}}) {
        const auto* t = dc.FindText(p.text);
        ASSERT_NE(t, nullptr) << p.text;
        EXPECT_EQ(t->points[0], p.at) << p.text;
        EXPECT_EQ(t->font, CFont("Tahoma", 65, 0, FW_NORMAL)) << p.text;
        EXPECT_EQ(t->textColor, fit) << p.text;
        EXPECT_EQ(t->bkColor, GetQelColor(dc, BACKGROUND)) << p.text;
        EXPECT_FALSE(t->clip.has_value()) << p.text;
    }

    // The range as two markers of kind 1 without a number, inside the plot.
    ASSERT_EQ(cursors.drawn.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(cursors.drawn[i].kind, kCursorKindOrthogonal1D);
        EXPECT_EQ(cursors.drawn[i].number, -1);
        EXPECT_EQ(cursors.drawn[i].colour, fit);
        EXPECT_EQ(cursors.drawn[i].clip, std::optional<CRect>(kPlotArea1D));
    }
    EXPECT_EQ(cursors.drawn[0].values, std::vector<double>{-4.0});
    EXPECT_EQ(cursors.drawn[1].values, std::vector<double>{6.0});

    // The device context is left as it was found.
    EXPECT_EQ(dc.GetCurrentPen(), pen);
    EXPECT_EQ(dc.GetTextColor(), RGB(9, 9, 9));
    EXPECT_FALSE(dc.HasClip());
}

TEST(FitPainting, FormulaOfEachRegressionKind) {
    const std::pair<double, const char*> kinds[] = {
        {1.1, " = a + bx"}, {2.1, " = a + b log(x)"}, {3.1, " = a * e^(bx)"}, {4.1, " = a * x^b"}};
    for (const auto& [code, formula] : kinds) {
        auto s = ScaledSpectrum();
        SetRecord(*s, {code, 1.0, 0.5, 0.9, 1.0, 5.0});
        CRecordingDC dc;
        PaintFit(*s, dc, nullptr);
        const auto* t = dc.FindText(formula);
        ASSERT_NE(t, nullptr) << code;
        EXPECT_EQ(t->points[0], CPoint(250, 1095)) << code;
    }
}

// ln x is not a number for x <= 0: the curve starts at x = 0.001 and leaves
// out the points below 0 instead of handing NaN to the page conversion.
TEST(FitPainting, LogarithmicCurveLeavesOutXBelowZero) {
    for (double code : {2.1, 4.1}) {
        auto s = ScaledSpectrum();
        SetRecord(*s, {code, 2.0, 1.5, 1.0, 1.0, 8.0});
        CRecordingDC dc;
        PaintFit(*s, dc, nullptr);
        const auto segments = CurveSegments(dc);
        ASSERT_FALSE(segments.empty());
        const int start = WorldToLogical(*s, LOGICAL_AXIS_X, 0.001);
        EXPECT_EQ(segments.front().first,
                  CPoint(start, WorldToLogical(*s, LOGICAL_AXIS_Y, EvaluateFit(*s, 0.001, 2.0, 1.5))));
        int positive = 0;
        for (int lx = 1221; lx <= 2900; ++lx) {
            const double x = LogicalToWorld(*s, LOGICAL_AXIS_X, lx);
            if (std::isfinite(EvaluateFit(*s, x, 2.0, 1.5))) ++positive;
        }
        EXPECT_EQ(static_cast<int>(segments.size()), positive) << code;
        for (const auto& [from, to] : segments) {
            const double x = LogicalToWorld(*s, LOGICAL_AXIS_X, to.x);
            EXPECT_GE(x, 0.0) << code;  // a x^b is 0 at x = 0
            EXPECT_EQ(to.y, WorldToLogical(*s, LOGICAL_AXIS_Y, EvaluateFit(*s, x, 2.0, 1.5))) << code;
        }
    }
}

TEST(FitPainting, GaussLegendCurveAndEdges) {
    auto s = ScaledSpectrum();
    SetRecord(*s, {5.1, 1.5, 40.0, 2.0, -3.0, 6.0, 5.0, -1.0, 4.0});
    CRecordingDC dc;
    RecordingCursors cursors;
    PaintFit(*s, dc, &cursors);
    EXPECT_EQ(dc.Texts(), (std::vector<std::string>{" x0", " = 1.5", " y0", " = 40", " s", " = 2", " FWHM",
                                                     " = " + FormatAxisNumber(2 * 2.0 * std::sqrt(2 * std::log(2.0))),
                                                     " Yoff", " = 5"}));
    EXPECT_EQ(dc.Texts()[7], " = 4.71");  // 2.3548 sigma
    EXPECT_EQ(dc.FindText(" x0")->points[0], CPoint(60, 1030));
    EXPECT_EQ(dc.FindText(" Yoff")->points[0], CPoint(60, 1290));
    const auto segments = CurveSegments(dc);
    ASSERT_EQ(segments.size(), 1680u);
    const double x = LogicalToWorld(*s, LOGICAL_AXIS_X, 2000);
    EXPECT_EQ(segments[2000 - 1221].second.y,
              WorldToLogical(*s, LOGICAL_AXIS_Y, 40 * std::exp(-0.5 * std::pow((x - 1.5) / 2, 2)) + 5));

    ASSERT_EQ(cursors.drawn.size(), 4u);
    EXPECT_EQ(cursors.drawn[0].values, std::vector<double>{-3.0});
    EXPECT_EQ(cursors.drawn[1].values, std::vector<double>{6.0});
    EXPECT_EQ(cursors.drawn[2].values, std::vector<double>{-1.0});
    EXPECT_EQ(cursors.drawn[3].values, std::vector<double>{4.0});
    EXPECT_EQ(cursors.drawn[0].colour, GetQelColor(dc, FITMARKER));
    EXPECT_EQ(cursors.drawn[2].colour, GetQelColor(dc, FITMARKER2));
    EXPECT_EQ(cursors.drawn[3].colour, GetQelColor(dc, FITMARKER2));

    // A record set by a module stops after the offset: no edge markers.
    SetRecord(*s, {5.0, 1.5, 40.0, 2.0, -3.0, 6.0, 5.0});
    cursors.drawn.clear();
    CRecordingDC module;
    PaintFit(*s, module, &cursors);
    EXPECT_EQ(cursors.drawn.size(), 2u);
    EXPECT_EQ(CurveSegments(module).size(), 1680u);
}

// Values that are not finite leave gaps: a Gauss record without a position
// draws no curve and " " for the position, sigma 0 leaves out only the
// peak's own x, and markers at NaN are not drawn.
TEST(FitPainting, NonFiniteValuesAreLeftOut) {
    auto s = ScaledSpectrum();
    SetRecord(*s, {5.1, NAN, 40.0, 2.0, NAN, 6.0, 5.0, NAN, NAN});
    CRecordingDC dc;
    RecordingCursors cursors;
    PaintFit(*s, dc, &cursors);
    EXPECT_TRUE(CurveSegments(dc).empty());
    EXPECT_EQ(dc.Texts()[1], " =  ");
    ASSERT_EQ(cursors.drawn.size(), 1u);
    EXPECT_EQ(cursors.drawn[0].values, std::vector<double>{6.0});

    // sigma 0 at a position on a bin centre: only that point is 0/0.
    SetRecord(*s, {5.1, 1.5, 40.0, 0.0, -3.0, 6.0, 5.0, 1.5, 1.5});
    CRecordingDC spike;
    PaintFit(*s, spike, nullptr);
    const auto segments = CurveSegments(spike);
    int shown = 0;
    for (int lx = 1221; lx <= 2900; ++lx)
        if (LogicalToWorld(*s, LOGICAL_AXIS_X, lx) != 1.5) ++shown;
    EXPECT_EQ(static_cast<int>(segments.size()), shown);
    for (const auto& seg : segments) EXPECT_EQ(seg.second.y, WorldToLogical(*s, LOGICAL_AXIS_Y, 5.0));
}

TEST(FitPainting, PolynomialLegendFromTheHighestPowerDown) {
    auto s = ScaledSpectrum();
    SetRecord(*s, {6.1, 2.1, -5.0, 5.0, 1.0, 2.0, 3.0});
    CRecordingDC dc;
    RecordingCursors cursors;
    PaintFit(*s, dc, &cursors);
    EXPECT_EQ(dc.Texts(),
              (std::vector<std::string>{" PolyOrder = 2", " a0", " = 3", " a1", " = 2", " a2", " = 1"}));
    EXPECT_EQ(dc.FindText(" PolyOrder = 2")->points[0], CPoint(60, 1290));
    EXPECT_EQ(dc.FindText(" a0")->points[0], CPoint(60, 1230));
    EXPECT_EQ(dc.FindText(" = 3")->points[0], CPoint(250, 1230));
    EXPECT_EQ(dc.FindText(" a1")->points[0], CPoint(60, 1165));
    EXPECT_EQ(dc.FindText(" a2")->points[0], CPoint(60, 1100));
    const auto segments = CurveSegments(dc);
    ASSERT_EQ(segments.size(), 1680u);
    const double x = LogicalToWorld(*s, LOGICAL_AXIS_X, 2500);
    EXPECT_EQ(segments[2500 - 1221].second.y, WorldToLogical(*s, LOGICAL_AXIS_Y, 1 + 2 * x + 3 * x * x));
    ASSERT_EQ(cursors.drawn.size(), 2u);
    EXPECT_EQ(cursors.drawn[0].values, std::vector<double>{-5.0});
    EXPECT_EQ(cursors.drawn[1].values, std::vector<double>{5.0});
}

// Records that lack what their kind reads, and kinds that name no fit, draw
// nothing (a loaded file may hold either).
TEST(FitPainting, IncompleteOrUnknownRecordsDrawNothing) {
    const std::vector<std::vector<double>> records = {
        {1.1, 2.0}, {5.1, 1.0, 2.0, 3.0}, {6.1, 3.1, 0.0, 1.0, 1.0, 2.0}, {6.1, 99.1}, {7.1, 1, 2, 3, 4, 5}, {}};
    for (const auto& r : records) {
        auto s = ScaledSpectrum();
        SetRecord(*s, r);
        CRecordingDC dc;
        RecordingCursors cursors;
        PaintFit(*s, dc, &cursors);
        EXPECT_TRUE(dc.Primitives().empty()) << r.size();
        EXPECT_TRUE(cursors.drawn.empty()) << r.size();
    }
}

// A fit kernel given a device context draws the new record at once.
TEST(FitPainting, KernelsDrawWhatTheyStore) {
    auto s = ScaledSpectrum();
    CRecordingDC dc;
    RecordingCursors cursors;
    ASSERT_EQ(FitLinear(*s, &dc, -5, 5, &cursors), 1);
    EXPECT_EQ(CurveSegments(dc).size(), 1680u);
    EXPECT_EQ(dc.Texts()[0], " y");
    EXPECT_EQ(cursors.drawn.size(), 2u);
}

}  // namespace
