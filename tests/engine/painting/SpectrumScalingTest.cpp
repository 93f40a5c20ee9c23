#include "engine/painting/SpectrumScaling.h"

#include "engine/painting/PageLayout.h"
#include "support/PaintingFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace {

std::vector<double> Ramp(int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0.0);
    return v;
}

void ExpectFiniteScaling(const CVarnexDocSpectrum& s) {
    EXPECT_TRUE(std::isfinite(s.XScale) && s.XScale != 0.0) << s.XScale;
    EXPECT_TRUE(std::isfinite(s.YScale) && s.YScale != 0.0) << s.YScale;
    for (double v : {s.ShownWindow.XFrom, s.ShownWindow.XTo, s.ShownWindow.YFrom, s.ShownWindow.YTo})
        EXPECT_TRUE(std::isfinite(v)) << v;
}

TEST(SpectrumScaling, AutomaticAxes) {
    EXPECT_TRUE(IsAutomaticAxis(HUGE_VAL, -HUGE_VAL));  // a new spectrum
    EXPECT_TRUE(IsAutomaticAxis(0.0, 0.0));             // after a reset
    EXPECT_TRUE(IsAutomaticAxis(5.0, 1.0));
    EXPECT_FALSE(IsAutomaticAxis(1.0, 5.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(IsAutomaticAxis(nan, 1.0));
    EXPECT_FALSE(IsAutomaticAxis(1.0, nan));
}

// The plot area of a 1D picture: from-values at (1220, 1830), to-values at
// the right end and at y 250.
TEST(SpectrumScaling, OneDimensionalWindowFillsThePlotArea) {
    auto s = MakeSpectrum1D(0, 99, 1, Ramp(100));
    PrepareScaling(*s);
    const SpectrumWindow& w = s->ShownWindow;
    EXPECT_DOUBLE_EQ(w.XFrom, -0.99);  // 1 % of the binning's span on each side
    EXPECT_DOUBLE_EQ(w.XTo, 99.99);
    EXPECT_DOUBLE_EQ(w.YFrom, -0.99);
    EXPECT_DOUBLE_EQ(w.YTo, 99.99);
    EXPECT_DOUBLE_EQ(s->XScale, 1680 / 100.98);
    EXPECT_DOUBLE_EQ(s->YScale, 1580 / 100.98);
    EXPECT_EQ(s->XOffset, 16);  // trunc(0.99 * XScale)
    EXPECT_EQ(WorldToLogicalPoint(*s, w.XFrom, w.YFrom), PLOT_ORIGIN);
    EXPECT_NEAR(WorldToLogical(*s, 1, w.XTo), PLOT_RIGHT, 1);
    EXPECT_NEAR(WorldToLogical(*s, 2, w.YTo), PLOT_TOP_1D, 1);
    // The computed window stays: the next paint does not move it.
    s->Counts.GetData()[5] = 1000;
    PrepareScaling(*s);
    EXPECT_DOUBLE_EQ(s->ShownWindow.YTo, 99.99);
}

TEST(SpectrumScaling, TwoDimensionalWindowReachesUpTo150) {
    auto s = MakeSpectrum2D(0, 9, 1, 0, 19, 1, [](int x, int y) { return x * 100.0 + y; });
    PrepareScaling(*s);
    const SpectrumWindow& w = s->ShownWindow;
    EXPECT_DOUBLE_EQ(w.YFrom, -0.19);
    EXPECT_DOUBLE_EQ(w.YTo, 19.19);
    EXPECT_DOUBLE_EQ(w.ZFrom, 0.0);  // no margin on z
    EXPECT_DOUBLE_EQ(w.ZTo, 919.0);
    EXPECT_DOUBLE_EQ(s->YScale, 1680 / 19.38);
    EXPECT_EQ(WorldToLogicalPoint(*s, w.XFrom, w.YFrom), PLOT_ORIGIN);
    EXPECT_NEAR(WorldToLogical(*s, 2, w.YTo), PLOT_TOP_2D, 1);
}

TEST(SpectrumScaling, ZWindowScansFromTheWindowsFirstChannels) {
    auto s = MakeSpectrum2D(0, 9, 1, 0, 9, 1, [](int x, int y) { return x + 10.0 * y; }, "GRAY", true);
    s->DisplayWindow.XFrom = 3;
    s->DisplayWindow.XTo = 6;
    s->DisplayWindow.YFrom = 2;
    s->DisplayWindow.YTo = 4;
    PrepareScaling(*s);
    // From channel (3, 2) up to the last channel of both axes.
    EXPECT_DOUBLE_EQ(s->ShownWindow.ZFrom, 23.0);
    EXPECT_DOUBLE_EQ(s->ShownWindow.ZTo, 99.0);
    // A logarithmic z never keeps a bound <= 0.
    s->ResetDisplayWindow(false, false, true);
    s->DisplayWindow.XFrom = 0;
    s->DisplayWindow.YFrom = 0;
    PrepareScaling(*s);
    EXPECT_DOUBLE_EQ(s->ShownWindow.ZFrom, LOG_AXIS_FLOOR);
}

// Every new spectrum with a logarithmic y axis is flat (all zeros); the
// scale must stay finite so that every conversion after it works.
TEST(SpectrumScaling, FlatLogarithmicAxisKeepsAFiniteScale) {
    auto s = MakeSpectrum1D(0, 99, 1, {}, "new", /*yLog=*/true);
    PrepareScaling(*s);
    ExpectFiniteScaling(*s);
    EXPECT_NEAR(s->ShownWindow.YFrom, LOG_AXIS_FLOOR / std::sqrt(10.0), 1e-12);
    EXPECT_NEAR(s->ShownWindow.YTo, LOG_AXIS_FLOOR * std::sqrt(10.0), 1e-12);
    // The flat value sits half way up the plot.
    EXPECT_NEAR(WorldToLogical(*s, 2, LOG_AXIS_FLOOR), (PLOT_BOTTOM + PLOT_TOP_1D) / 2, 1);
    EXPECT_NEAR(LogicalToWorld(*s, LOGICAL_AXIS_Y, 1040), LOG_AXIS_FLOOR, 0.01);

    // The same for a flat range of counts other than 0, and on a
    // logarithmic x axis whose bounds all stand in as 0.7.
    auto ones = MakeSpectrum1D(0, 9, 1, std::vector<double>(10, 40.0), "flat", true);
    PrepareScaling(*ones);
    ExpectFiniteScaling(*ones);
    EXPECT_NEAR(WorldToLogical(*ones, 2, 40.0), 1040, 1);
    auto negative = MakeSpectrum1D(-10, -5, 1, Ramp(6), "negative", false, /*xLog=*/true);
    PrepareScaling(*negative);
    ExpectFiniteScaling(*negative);
    EXPECT_NEAR(WorldToLogical(*negative, 1, LOG_AXIS_FLOOR), (PLOT_LEFT + PLOT_RIGHT) / 2, 1);
}

TEST(SpectrumScaling, LogarithmicBoundsThatAreNotPositiveUse07) {
    auto s = MakeSpectrum1D(0, 99, 1, Ramp(100), "log x", false, /*xLog=*/true);
    PrepareScaling(*s);
    const double m = 0.005 * std::log10(99.0 - 0.7);
    EXPECT_DOUBLE_EQ(s->ShownWindow.XFrom, std::pow(10.0, std::log10(0.7) - m));
    EXPECT_DOUBLE_EQ(s->ShownWindow.XTo, std::pow(10.0, std::log10(99.0) + m));
    EXPECT_DOUBLE_EQ(s->XScale, 1680 / (std::log10(s->ShownWindow.XTo) - std::log10(s->ShownWindow.XFrom)));

    // A set window keeps its bounds, except those <= 0.
    s->DisplayWindow.XFrom = -5;
    s->DisplayWindow.XTo = 50;
    s->LogFlags = LOGFLAG_Y;
    s->DisplayWindow.YFrom = 0;
    s->DisplayWindow.YTo = 1000;
    PrepareScaling(*s);
    EXPECT_DOUBLE_EQ(s->ShownWindow.XFrom, -5);  // x is linear now
    EXPECT_DOUBLE_EQ(s->ShownWindow.YFrom, 0.7);
    EXPECT_DOUBLE_EQ(s->ShownWindow.YTo, 1000);
    // Values <= 0 on a logarithmic axis are drawn at 10^-1.
    EXPECT_EQ(WorldToLogical(*s, 2, 0.0), WorldToLogical(*s, 2, 0.1));
    EXPECT_EQ(WorldToLogical(*s, 2, -7.0), WorldToLogical(*s, 2, 0.1));
}

TEST(SpectrumScaling, UnreadableCountsLeaveAnAutomaticButFiniteScale) {
    auto s = MakeSpectrum1D(0, 9, 1);
    s->Counts.RemoveAll();  // no channel can be read
    PrepareScaling(*s);
    EXPECT_EQ(s->ShownWindow.YFrom, HUGE_VAL);
    EXPECT_EQ(s->ShownWindow.YTo, -HUGE_VAL);
    EXPECT_TRUE(std::isfinite(s->YScale));
    EXPECT_EQ(WorldToLogical(*s, 2, 0.0), PLOT_BOTTOM - s->YOffset);
}

TEST(SpectrumScaling, NothingChangesWithScalingOffOrNoType) {
    auto s = MakeSpectrum1D(0, 9, 1, Ramp(10));
    s->ScalingEnabled = 0;
    PrepareScaling(*s);
    EXPECT_EQ(s->DisplayWindow.XFrom, HUGE_VAL);
    EXPECT_EQ(s->XScale, 0.0);
    CVarnexDocSpectrum none;
    PrepareScaling(none);
    EXPECT_EQ(none.DisplayWindow.XFrom, HUGE_VAL);
}

// A window of x 0 ... 100 on bins of width 1: 16.8 page units per bin.
class LogicalToWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        s1 = MakeSpectrum1D(0, 99, 1, Ramp(100));
        s1->DisplayWindow = {0, 100, 0, 10, 0, 0};
        PrepareScaling(*s1);
        s2 = MakeSpectrum2D(0, 99, 1, 0, 49, 1, [](int, int) { return 1.0; });
        s2->DisplayWindow = {0, 100, 0, 50, 0, 1};
        PrepareScaling(*s2);
    }
    std::unique_ptr<CVarnexDocSpectrum> s1, s2;
};

TEST_F(LogicalToWorldTest, XSnapsToTheNearestBinCentre) {
    ASSERT_EQ(WorldToLogical(*s1, 1, 10.0), 1388);
    ASSERT_EQ(WorldToLogical(*s1, 1, 10.5), 1396);
    struct Row {
        int lx;
        double world;
    };
    const Row rows[] = {
        {1388, 10},  // on the centre
        {1389, 10},  // just right of it
        {1396, 10},  // at the midpoint to the next centre
        {1397, 11},  // past it
        {1387, 10},  // just left of the centre, past the midpoint below
        {1220, 0},
    };
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(LogicalToWorld(*s1, LOGICAL_AXIS_X, r.lx), r.world) << r.lx;
        EXPECT_DOUBLE_EQ(LogicalToWorld(*s2, LOGICAL_AXIS_X, r.lx), r.world) << r.lx;
    }
    EXPECT_NEAR(LogicalToWorld(*s1, LOGICAL_AXIS_X | LOGICAL_NO_SNAP, 1389), 169 / 16.8, 1e-12);
    // x wins when both bits are set; neither gives 0.
    EXPECT_DOUBLE_EQ(LogicalToWorld(*s1, LOGICAL_AXIS_X | LOGICAL_AXIS_Y, 1397), 11);
    EXPECT_DOUBLE_EQ(LogicalToWorld(*s1, 0, 1397), 0);
}

TEST_F(LogicalToWorldTest, YSnapsOnlyInTwoDimensions) {
    // 1D: plain value, 158 page units per count.
    EXPECT_DOUBLE_EQ(LogicalToWorld(*s1, LOGICAL_AXIS_Y, 1830 - 158 * 3), 3.0);
    EXPECT_DOUBLE_EQ(LogicalToWorld(*s1, LOGICAL_AXIS_Y, 1830 - 500), 500 / 158.0);
    // 2D: 33.6 page units per bin; upwards is past the midpoint.
    ASSERT_EQ(WorldToLogical(*s2, 2, 10.0), 1494);
    ASSERT_EQ(WorldToLogical(*s2, 2, 10.5), 1478);
    EXPECT_DOUBLE_EQ(LogicalToWorld(*s2, LOGICAL_AXIS_Y, 1493), 10);
    EXPECT_DOUBLE_EQ(LogicalToWorld(*s2, LOGICAL_AXIS_Y, 1478), 10);
    EXPECT_DOUBLE_EQ(LogicalToWorld(*s2, LOGICAL_AXIS_Y, 1477), 11);
    EXPECT_NEAR(LogicalToWorld(*s2, LOGICAL_AXIS_Y | LOGICAL_NO_SNAP, 1494), 336 / 33.6, 1e-12);
}

TEST(SpectrumScaling, ConversionsSaturateFarOutside) {
    auto s = MakeSpectrum1D(0, 99, 1, Ramp(100));
    PrepareScaling(*s);
    EXPECT_GT(WorldToLogical(*s, 1, 1e300), 2'000'000'000);
    EXPECT_LT(WorldToLogical(*s, 1, -1e300), -2'000'000'000);
    EXPECT_LT(WorldToLogical(*s, 2, 1e300), -2'000'000'000);
    EXPECT_EQ(WorldToLogical(*s, 2, std::numeric_limits<double>::quiet_NaN()), PLOT_BOTTOM - s->YOffset);
    EXPECT_EQ(TruncToInt32(-2.9), -2);
    EXPECT_EQ(TruncToInt32(2.9), 2);
}

}  // namespace

// The automatic z window takes the smallest and largest count the way a
// scan of one count after the other does: the first of equal ones (which
// tells 0 from -0), never a NaN, and nothing past the end of short counts.
TEST(SpectrumScaling, AutomaticZWindowIsTheFirstSmallestAndLargestCount) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> counts;  // 7 x 3, x fastest; fewer when short
        double from, to;
        bool negativeFrom, negativeTo;  // the sign of a zero bound
    };
    const std::vector<Case> cases = {
        {"ramp", Ramp(21), 0, 20, false, false},
        {"minus zero first", {-0.0, 0, 3, 0, -0.0, 5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5}, 0, 9, true, false},
        {"plus zero first", {0, -0.0, 3, 0, -0.0, 5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5}, 0, 9, false, false},
        {"all at most zero", {-1, -2, -0.0, 0, -3, -1, -2, -1, -2, -1, -2, -1, -2, -1, -2, -1, -2, -1, -2, -1, -2},
         -3, 0, false, true},
        {"NaN among them", {nan, 4, nan, 7, 2, nan, 1, 9, nan, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, nan}, 1, 9, false, false},
        {"short counts", {5, 6, 7, 8, 9, 10, 11, 12, 2}, 2, 12, false, false},
        {"fractions and a large value", {0.5, 0.25, 1e300, -1e-300, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
         -1e-300, 1e300, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = MakeSpectrum2D(0, 6, 1, 0, 2, 1, [](int, int) { return 0.0; }, "GRAY", false);
        s->Counts.SetSize(static_cast<int>(c.counts.size()));
        for (std::size_t i = 0; i < c.counts.size(); ++i) s->Counts[static_cast<int>(i)] = c.counts[i];
        PrepareScaling(*s);
        EXPECT_EQ(s->ShownWindow.ZFrom, c.from);
        EXPECT_EQ(s->ShownWindow.ZTo, c.to);
        if (c.from == 0) {
            EXPECT_EQ(std::signbit(s->ShownWindow.ZFrom), c.negativeFrom);
        }
        if (c.to == 0) {
            EXPECT_EQ(std::signbit(s->ShownWindow.ZTo), c.negativeTo);
        }
    }
}
