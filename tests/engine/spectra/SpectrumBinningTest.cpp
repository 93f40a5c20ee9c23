// Binning by world value, the bin operations and the display-window helpers
// of the spectrum record.
#include "support/TestSpectra.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Plays two parts below: an input that must count as outside, and the expected answer where a
// channel has no centre. NaN never compares equal to itself, so such results are checked with
// std::isnan instead of EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::unique_ptr<CVarnexDocSpectrum> Make1D(double min, double max, double bin, bool yLog = false) {
    return MakeTestSpectrum1D(min, max, bin, yLog);
}

std::unique_ptr<CVarnexDocSpectrum> Make2D(double xmin, double xmax, double xbin, double ymin, double ymax,
                                           double ybin) {
    return MakeTestSpectrum2D(xmin, xmax, xbin, ymin, ymax, ybin);
}

// One row of the 1D table: the axis limits and bin width, a world value, and the channel expected
// for it, where -1 means outside the axis.
struct ChannelCase {
    double min, max, bin;
    double value;
    int channel;
};

class ValueToChannel1D : public ::testing::TestWithParam<ChannelCase> {};

// The expected channel is (value - min) / bin rounded to the nearest integer, with halves going
// up. The limits are tested on the value itself and not on the rounded channel: on 0 ... 100 by 1,
// 100.001 would round to channel 100 but is refused.
TEST_P(ValueToChannel1D, RoundsToNearestCentreWithinTolerance) {
    const ChannelCase c = GetParam();
    auto s = Make1D(c.min, c.max, c.bin);
    EXPECT_EQ(s->ValueToChannel(c.value, 1), c.channel) << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValueToChannel1D,
    ::testing::Values(
        // 0 ... 100 by 1: 101 channels centred on 0, 1, ..., 100.
        ChannelCase{0, 100, 1, 0.0, 0}, ChannelCase{0, 100, 1, 0.49, 0}, ChannelCase{0, 100, 1, 0.5, 1},
        ChannelCase{0, 100, 1, 99.5, 100}, ChannelCase{0, 100, 1, 100.0, 100},
        ChannelCase{0, 100, 1, 100.001, -1},
        // The lower tolerance of a minimum of 0 is 0.
        ChannelCase{0, 100, 1, -0.0000001, -1}, ChannelCase{0, 100, 1, kNaN, -1},
        ChannelCase{0, 100, 1, HUGE_VAL, -1}, ChannelCase{0, 100, 1, -HUGE_VAL, -1},
        // -10 ... 10 by 2: 11 channels; the tolerance is |limit| / 1e9.
        ChannelCase{-10, 10, 2, -10.000000005, 0}, ChannelCase{-10, 10, 2, -10.00000002, -1},
        ChannelCase{-10, 10, 2, -9.0, 1}, ChannelCase{-10, 10, 2, 9.0, 10}, ChannelCase{-10, 10, 2, 10.000000005, 10},
        ChannelCase{-10, 10, 2, 11.0, -1}));

// The y axis of a two-dimensional spectrum follows the same rule with its own
// limits: x 0 ... 10 by 1 (11 channels), y -5 ... 5 by 0.5 (21 channels).
struct AxisCase {
    // Axis number as passed to ValueToChannel: 1 selects x, and the table also passes numbers
    // other than 1 and 2.
    int axis;
    double value;
    int channel;
};

class ValueToChannel2D : public ::testing::TestWithParam<AxisCase> {};

// The two axes differ in limits, bin width and channel count, so mixing them up shows: -5 is
// outside x but is channel 0 of y, and 10 is the last channel of x but outside y.
TEST_P(ValueToChannel2D, EachAxisUsesItsOwnLimits) {
    const AxisCase c = GetParam();
    auto s = Make2D(0, 10, 1, -5, 5, 0.5);
    EXPECT_EQ(s->ValueToChannel(c.value, c.axis), c.channel) << "axis " << c.axis << " value " << c.value;
}

// On y, -4.76 gives 0.24 / 0.5 = 0.48 and stays in channel 0, while -4.75 gives exactly 0.5 and
// moves to channel 1. The tolerance at a limit of 5 is 5e-9, which lets -5.000000004 in and keeps
// -5.00000001 out.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueToChannel2D,
    ::testing::Values(
        AxisCase{1, 0.0, 0}, AxisCase{1, 0.49, 0}, AxisCase{1, 0.5, 1}, AxisCase{1, 10.0, 10},
        AxisCase{1, 10.5, -1}, AxisCase{1, -0.5, -1}, AxisCase{1, -5.0, -1},
        // y: centres -5, -4.5, ..., 5; half a bin rounds up.
        AxisCase{2, -5.0, 0}, AxisCase{2, -5.000000004, 0}, AxisCase{2, -5.00000001, -1}, AxisCase{2, -4.76, 0},
        AxisCase{2, -4.75, 1}, AxisCase{2, 0.0, 10}, AxisCase{2, 5.0, 20}, AxisCase{2, 5.000000004, 20},
        AxisCase{2, 5.1, -1}, AxisCase{2, 10.0, -1}, AxisCase{2, kNaN, -1},
        // Any axis number other than 1 is y.
        AxisCase{0, -5.0, 0}, AxisCase{3, 5.0, 20}));

// One row for the reverse direction, from a channel number to the world value at its centre.
struct CentreCase {
    double min, max, bin;
    int channel;
    double value;  // NaN: outside
};

class ChannelToValueTable : public ::testing::TestWithParam<CentreCase> {};

// A centre is min + channel * bin. EXPECT_DOUBLE_EQ allows the last few bits to differ, which is
// needed because 3 * 0.3 in binary floating point is not exactly the literal 0.9.
TEST_P(ChannelToValueTable, CentreOfAChannelOrNaN) {
    const CentreCase c = GetParam();
    auto s = Make1D(c.min, c.max, c.bin);
    const double v = s->ChannelToValue(c.channel, 1);
    if (std::isnan(c.value))
        EXPECT_TRUE(std::isnan(v)) << "channel " << c.channel << " gave " << v;
    else
        EXPECT_DOUBLE_EQ(v, c.value) << "channel " << c.channel;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChannelToValueTable,
    ::testing::Values(CentreCase{0, 100, 1, 0, 0.0}, CentreCase{0, 100, 1, 57, 57.0}, CentreCase{0, 100, 1, 100, 100.0},
                      CentreCase{0, 100, 1, 101, kNaN}, CentreCase{0, 100, 1, -1, kNaN},
                      CentreCase{-10, 10, 2, 0, -10.0}, CentreCase{-10, 10, 2, 10, 10.0},
                      CentreCase{-10, 10, 2, 11, kNaN},
                      // The last centre 0.9 lies below XMax 1; channel 4 (1.2) is past it.
                      CentreCase{0, 1, 0.3, 3, 0.9}, CentreCase{0, 1, 0.3, 4, kNaN}));

// The count is the number of whole bins that fit between the limits, plus one, because the first
// centre lies on the minimum: 1 / 0.3 leaves 3 whole bins and so 4 channels, and 10 / 0.5 gives 20
// + 1 = 21.
TEST(SpectrumBinning, ChannelCountFollowsTheBinningRule) {
    EXPECT_EQ(Make1D(0, 100, 1)->ChannelsX, 101);
    EXPECT_EQ(Make1D(-10, 10, 2)->ChannelsX, 11);
    EXPECT_EQ(Make1D(0, 1, 0.3)->ChannelsX, 4);  // centres 0, 0.3, 0.6, 0.9
    auto s = Make2D(0, 10, 1, -5, 5, 0.5);
    EXPECT_EQ(s->ChannelsX, 11);
    EXPECT_EQ(s->ChannelsY, 21);
    // Counts is one flat array that also knows its two dimensions, so its size is the product,
    // 231.
    EXPECT_EQ(s->Counts.GetSize(), 11 * 21);
    EXPECT_EQ(s->Counts.GetSizeX(), 11);
    EXPECT_EQ(s->Counts.GetSizeY(), 21);
}

// Exact comparison works here because these limits and bin widths have exact binary values, for
// example -5 + 20 * 0.5 = 5.
TEST(SpectrumBinning, ChannelToValueGivesCentresAndNaNOutside) {
    auto s = Make1D(0, 100, 1);
    EXPECT_EQ(s->ChannelToValue(0, 1), 0.0);
    EXPECT_EQ(s->ChannelToValue(100, 1), 100.0);
    EXPECT_TRUE(std::isnan(s->ChannelToValue(101, 1)));  // nx
    EXPECT_TRUE(std::isnan(s->ChannelToValue(-1, 1)));

    auto t = Make2D(0, 10, 1, -5, 5, 0.5);
    EXPECT_EQ(t->ChannelToValue(0, 2), -5.0);
    EXPECT_EQ(t->ChannelToValue(20, 2), 5.0);
    EXPECT_TRUE(std::isnan(t->ChannelToValue(21, 2)));
    // Any axis other than 1 is y.
    EXPECT_EQ(t->ChannelToValue(1, 7), -4.5);
}

TEST(SpectrumBinning, OneDimensionalBinOperations) {
    auto s = Make1D(0, 100, 1);
    // 3.2 and 3.4 both round to channel 3 and add 1 each; with the 0.5 added next, the bin holds
    // 2.5.
    s->Fill1D(3.2);
    s->Fill1D(3.4);
    s->AddToBin1D(3.0, 0.5);
    // NaN, a value below the minimum and one above the maximum must be dropped without touching a
    // bin. The fills report nothing, so the total further down is what proves it.
    s->Fill1D(kNaN);
    s->Fill1D(-1.0);
    s->Fill1D(101.0);
    double v = 0;
    // ASSERT ends the test on failure, since v would otherwise be compared without having been
    // read.
    ASSERT_TRUE(s->GetValue1D(3.0, v));
    EXPECT_EQ(v, 2.5);
    s->SetBin1D(100.0, 7.0);
    MultiplyBin1D(*s, 100.0, 3.0);
    ASSERT_TRUE(s->GetChannelValue1D(100, v));
    EXPECT_EQ(v, 21.0);

    EXPECT_FALSE(s->GetValue1D(kNaN, v));
    EXPECT_FALSE(s->GetChannelValue1D(101, v));
    EXPECT_FALSE(s->GetChannelValue1D(-1, v));
    double total = 0;
    for (int i = 0; i < s->Counts.GetSize(); ++i) total += s->Counts[i];
    // 2.5 in channel 3 plus 7 * 3 = 21 in channel 100.
    EXPECT_EQ(total, 23.5) << "values outside changed a bin";
    // Each of the 101 channels takes 8 bytes.
    EXPECT_EQ(GetCountsMemorySize(*s), 101 * 8);

    // Clearing sets the bins to zero but keeps the array at its size, so the spectrum can be
    // filled again without being defined anew.
    s->ClearCounts();
    EXPECT_EQ(s->Counts.GetSize(), 101);
    ASSERT_TRUE(s->GetChannelValue1D(3, v));
    EXPECT_EQ(v, 0.0);
}

// The flat index is nx * iy + ix, so neighbours in x are adjacent in memory. Code that reads
// Counts directly depends on this order.
TEST(SpectrumBinning, TwoDimensionalBinsAreXFastest) {
    auto s = Make2D(0, 10, 1, -5, 5, 0.5);  // 11 x 21
    s->Fill2D(2.0, -4.0);                    // ix 2, iy 2
    // x 2.1 rounds to ix 2, and y -4.1 gives 0.9 / 0.5 = 1.8 and so iy 2: the same bin as the fill
    // above, which then holds 1 + 2 = 3.
    s->AddToBin2D(2.1, -4.1, 2.0);
    s->SetBin2D(10.0, 5.0, 9.0);  // last element
    MultiplyBin2D(*s, 10.0, 5.0, 2.0);
    EXPECT_EQ(s->Counts[11 * 2 + 2], 3.0);
    EXPECT_EQ(s->Counts[11 * 21 - 1], 18.0);

    double v = 0;
    ASSERT_TRUE(s->GetChannelValue2D(2, 2, v));
    EXPECT_EQ(v, 3.0);
    ASSERT_TRUE(s->GetValue2D(2.0, -4.0, v));
    EXPECT_EQ(v, 3.0);
    // Each index must be checked against its own dimension. Index 11 * 0 + 11 lies inside the flat
    // array, but it is the bin (0, 1), so a check of the flat index alone would return a wrong
    // bin.
    EXPECT_FALSE(s->GetChannelValue2D(11, 0, v));
    EXPECT_FALSE(s->GetChannelValue2D(0, 21, v));
    EXPECT_FALSE(s->GetValue2D(2.0, 6.0, v));

    // x inside and y outside, or the other way round, add nothing.
    s->Fill2D(2.0, 6.0);
    s->Fill2D(12.0, -4.0);
    s->Fill2D(2.0, kNaN);
    double total = 0;
    for (int i = 0; i < s->Counts.GetSize(); ++i) total += s->Counts[i];
    // 3 in bin (2, 2) plus 9 * 2 = 18 in the last bin.
    EXPECT_EQ(total, 21.0);
}

TEST(SpectrumBinning, AnUndefinedSpectrumFillsNothing) {
    // A spectrum that was never defined (or whose stored record was refused)
    // has no channels and a bin width of 0: every value is outside.
    CVarnexDocSpectrum s;
    // The fills must return without dividing by the zero bin width or growing the array; the empty
    // Counts at the end shows that nothing was stored.
    s.Fill1D(0.0);
    s.Fill2D(0.0, 0.0);
    double v = 0;
    EXPECT_FALSE(s.GetValue1D(0.0, v));
    EXPECT_EQ(s.ValueToChannel(0.0, 1), -1);
    EXPECT_EQ(s.Counts.GetSize(), 0);
}

// Pins the defaults of a new record. The index members do not share one default: two start at
// 0x7FFFFFFF and two at -1, so a test for one value does not cover the others.
TEST(SpectrumBinning, ConstructorValues) {
    CVarnexDocSpectrum s;
    EXPECT_EQ(s.CoordinateX, 0x7FFFFFFF);
    EXPECT_EQ(s.ConditionIndex, 0x7FFFFFFF);
    EXPECT_EQ(s.CoordinateSetX, -1);
    EXPECT_EQ(s.WeighIndex, -1);
    EXPECT_EQ(s.CalibrationState, 1);
    EXPECT_EQ(s.DisplayMode2D, 3);
    EXPECT_EQ(s.GridMode, 1132);
    EXPECT_EQ(s.RecordVersion, 0x09108111u);
    EXPECT_EQ(s.ScalingEnabled, 1);
    EXPECT_EQ(s.ContourLevels, 1);
    EXPECT_EQ(s.ContourSmoothPasses, 1);
    // From above To is the automatic window, a range that no value can satisfy; the search below
    // treats such an x pair as a request for every channel.
    EXPECT_EQ(s.DisplayWindow.XFrom, HUGE_VAL);
    EXPECT_EQ(s.DisplayWindow.XTo, -HUGE_VAL);
    EXPECT_EQ(s.DisplayWindow.ZTo, -HUGE_VAL);
}

// ---------------------------------------------------------------------------
// Display window

TEST(SpectrumDisplayWindow, ResetChoosesAxes) {
    CVarnexDocSpectrum s;
    s.ResetDisplayWindow(true, false, true);
    EXPECT_EQ(s.DisplayWindow.XFrom, 0.0);
    EXPECT_EQ(s.DisplayWindow.XTo, 0.0);
    EXPECT_EQ(s.DisplayWindow.YFrom, HUGE_VAL);
    EXPECT_EQ(s.DisplayWindow.ZFrom, 0.0);
    EXPECT_EQ(s.DisplayWindow.ZTo, 0.0);
}

// Minimum and maximum are both 0, so the margin, a share of their difference, is 0 too.
TEST(SpectrumDisplayWindow, AllZeroLinearSpectrumGivesZeroWindow) {
    auto s = Make1D(0, 100, 1);
    FindDisplayExtremes(*s);
    EXPECT_EQ(s->DisplayWindow.YFrom, 0.0);
    EXPECT_EQ(s->DisplayWindow.YTo, 0.0);
}

// Channels 5 to 30 hold values from 0, the unfilled ones, to 50. One percent of that span is 0.5,
// which is taken off below and added above.
TEST(SpectrumDisplayWindow, LinearMarginIsOnePercentInsideTheXWindow) {
    auto s = Make1D(0, 100, 1);
    s->SetBin1D(10, 50.0);
    s->SetBin1D(20, 10.0);
    s->SetBin1D(90, 1000.0);  // outside the x window below
    s->DisplayWindow.XFrom = 5;
    s->DisplayWindow.XTo = 30;
    FindDisplayExtremes(*s);
    EXPECT_DOUBLE_EQ(s->DisplayWindow.YFrom, -0.5);
    EXPECT_DOUBLE_EQ(s->DisplayWindow.YTo, 50.5);
    // The x pair is only used to choose the channels.
    EXPECT_EQ(s->DisplayWindow.XFrom, 5.0);
    EXPECT_EQ(s->DisplayWindow.XTo, 30.0);

    // The automatic window (from +inf, to -inf) searches every channel.
    s->ResetDisplayWindow(false, false, false);
    // The x pair is set by hand, so the next search does not depend on what the reset does with
    // false flags. The 1000 in channel 90 now counts, and its margin is 10.
    s->DisplayWindow.XFrom = HUGE_VAL;
    s->DisplayWindow.XTo = -HUGE_VAL;
    FindDisplayExtremes(*s);
    EXPECT_DOUBLE_EQ(s->DisplayWindow.YTo, 1010.0);
}

// A zero count has no logarithm, so 0.7 stands in for it as the lower extreme. The margin is
// applied to the exponents: d is about 0.015, which gives a window of roughly 0.676 to 1035.
TEST(SpectrumDisplayWindow, LogarithmicWindowTreatsZeroAsPointSeven) {
    auto s = Make1D(0, 10, 1, /*yLog=*/true);
    s->SetBin1D(3, 1000.0);
    FindDisplayExtremes(*s);
    const double d = 0.005 * std::log10(1000.0 - 0.7);
    EXPECT_DOUBLE_EQ(s->DisplayWindow.YFrom, std::pow(10.0, std::log10(0.7) - d));
    EXPECT_DOUBLE_EQ(s->DisplayWindow.YTo, std::pow(10.0, std::log10(1000.0) + d));

    // Equal extremes give a finite window around the value.
    auto flat = Make1D(0, 10, 1, true);
    // Every bin is 0, so both extremes are 0.7. The margin formula would take log10(0), which is
    // minus infinity, so equal extremes need a path of their own.
    FindDisplayExtremes(*flat);
    EXPECT_TRUE(std::isfinite(flat->DisplayWindow.YFrom));
    EXPECT_TRUE(std::isfinite(flat->DisplayWindow.YTo));
    EXPECT_LT(flat->DisplayWindow.YFrom, 0.7);
    EXPECT_GT(flat->DisplayWindow.YTo, 0.7);
}

// An x window that holds no channel leaves the automatic y pair (from +inf,
// to -inf) on a linear and on a logarithmic axis alike, never a NaN that the
// painter could not scale.
TEST(SpectrumDisplayWindow, EmptyXWindowGivesTheAutomaticYPair) {
    for (bool yLog : {false, true}) {
        auto s = Make1D(0, 10, 1, yLog);
        s->SetBin1D(3, 5.0);
        // From 8 to 2 is reversed but finite, so it selects nothing and is not taken for the
        // automatic window. On the log axis the margin formula would then take the logarithm of
        // minus infinity, which is NaN.
        s->DisplayWindow.XFrom = 8;
        s->DisplayWindow.XTo = 2;
        FindDisplayExtremes(*s);
        EXPECT_EQ(s->DisplayWindow.YFrom, HUGE_VAL) << "log " << yLog;
        EXPECT_EQ(s->DisplayWindow.YTo, -HUGE_VAL) << "log " << yLog;
    }
}

// Only bins inside both windows count, which leaves the 5 at (2, 2) and zeros. Taking in (8, 3)
// would pull ZFrom down to -4, and (3, 8) would raise ZTo to 50. The z pair is the bare extremes,
// without the one percent margin of the 1D case.
TEST(SpectrumDisplayWindow, TwoDimensionalSearchesXAndYWindowIntoZ) {
    auto s = Make2D(0, 10, 1, 0, 10, 1);
    s->SetBin2D(2, 2, 5.0);
    s->SetBin2D(3, 8, 50.0);  // y outside the window below
    s->SetBin2D(8, 3, -4.0);  // x outside
    s->DisplayWindow.XFrom = 0;
    s->DisplayWindow.XTo = 5;
    // Clipping applies to the search only; the stored limit stays as it was entered.
    s->DisplayWindow.YFrom = -100;  // clipped to YMin
    s->DisplayWindow.YTo = 4;
    FindDisplayExtremes(*s);
    EXPECT_EQ(s->DisplayWindow.ZFrom, 0.0);
    EXPECT_EQ(s->DisplayWindow.ZTo, 5.0);
    EXPECT_EQ(s->DisplayWindow.YFrom, -100.0);  // the y pair of a 2D spectrum stays
}

TEST(SpectrumDisplayWindow, SetFromTextOneDimensional) {
    auto s = Make1D(0, 100, 1);
    s->SetBin1D(10, 40.0);
    // VIEWSPECTRUM 3,0,50: x 0 ... 50 and the y range searched.
    std::vector<std::string> t = {"VIEWSPECTRUM", "3", "0", "50"};
    // The number is the index of the last token in use. Tokens 2 and 3 are the x pair, 4 and 5 the
    // y pair. With no y tokens the y range is searched: 0 ... 40 plus one percent gives 40.4.
    SetDisplayWindowFromText(*s, 3, t);
    EXPECT_EQ(s->DisplayWindow.XFrom, 0.0);
    EXPECT_EQ(s->DisplayWindow.XTo, 50.0);
    EXPECT_DOUBLE_EQ(s->DisplayWindow.YTo, 40.4);

    // 3,0,50,none,1000: y-to set, y-from kept.
    const double yFrom = s->DisplayWindow.YFrom;
    t = {"VIEWSPECTRUM", "3", "0", "50", "none", "1000"};
    // Once y tokens are present there is no search, or YTo would be 40.4 again instead of 1000.
    SetDisplayWindowFromText(*s, 5, t);
    EXPECT_EQ(s->DisplayWindow.YFrom, yFrom);
    EXPECT_EQ(s->DisplayWindow.YTo, 1000.0);

    // Texts that are no numbers keep their values; ".5" and "-2" are numbers.
    t = {"VIEWSPECTRUM", "3", "x", ".5", "-2", "abc"};
    SetDisplayWindowFromText(*s, 5, t);
    EXPECT_EQ(s->DisplayWindow.XFrom, 0.0);
    EXPECT_EQ(s->DisplayWindow.XTo, 0.5);
    EXPECT_EQ(s->DisplayWindow.YFrom, -2.0);
    EXPECT_EQ(s->DisplayWindow.YTo, 1000.0);
}

// For a 2D spectrum tokens 2 to 5 are the x and y pairs, and 6 and 7 the z pair, which is searched
// when absent.
TEST(SpectrumDisplayWindow, SetFromTextTwoDimensional) {
    auto s = Make2D(0, 10, 1, 0, 10, 1);
    s->SetBin2D(1, 1, 7.0);
    std::vector<std::string> t = {"V", "0", "1", "9", "2", "8"};
    SetDisplayWindowFromText(*s, 5, t);
    EXPECT_EQ(s->DisplayWindow.XFrom, 1.0);
    EXPECT_EQ(s->DisplayWindow.XTo, 9.0);
    EXPECT_EQ(s->DisplayWindow.YFrom, 2.0);
    EXPECT_EQ(s->DisplayWindow.YTo, 8.0);
    EXPECT_EQ(s->DisplayWindow.ZFrom, 0.0);  // searched: no z tokens
    EXPECT_EQ(s->DisplayWindow.ZTo, 0.0);    // the 7 lies outside the y window

    // Empty tokens count as no number, so they keep the x and y pairs. "n" likewise keeps ZFrom at
    // the 0 found by the search before.
    t = {"V", "0", "", "", "", "", "n", "30"};
    SetDisplayWindowFromText(*s, 7, t);
    EXPECT_EQ(s->DisplayWindow.ZFrom, 0.0);
    EXPECT_EQ(s->DisplayWindow.ZTo, 30.0);
}

// Keywords ignore case and may be shortened. CON gives 5 although it also begins with C, and a G
// after CONTOUR changes 5 to 6. Empty and unknown words fall back to 3, the constructor's
// DisplayMode2D.
TEST(SpectrumKeywords, DisplayModeFromKeyword) {
    const std::pair<const char*, int> cases[] = {
        {"", 3},        {"C", 3},       {"color", 3},    {"COLOUR", 3}, {"GR", 2},          {"grey", 2},
        {"S", 4},       {"DEN", 1},     {"CON", 5},      {"CONTOURG", 6}, {"contourcolour", 5}, {"XYZ", 3},
        {"COLORS", 3},  {"CONTOURGREY", 6},
    };
    for (const auto& [word, mode] : cases) EXPECT_EQ(DisplayModeFromKeyword(word), mode) << word;
}

// Only the plain written form of an integer passes: a leading zero, a space or trailing text is
// refused, although a lenient parser would read a number from "07", "7a" or " 7".
TEST(SpectrumKeywords, PlainInteger) {
    EXPECT_TRUE(IsPlainInteger("7"));
    EXPECT_TRUE(IsPlainInteger("-3"));
    EXPECT_TRUE(IsPlainInteger("0"));
    EXPECT_FALSE(IsPlainInteger("07"));
    EXPECT_FALSE(IsPlainInteger("7a"));
    EXPECT_FALSE(IsPlainInteger("x"));
    EXPECT_FALSE(IsPlainInteger(""));
    EXPECT_FALSE(IsPlainInteger(" 7"));
}

}  // namespace
