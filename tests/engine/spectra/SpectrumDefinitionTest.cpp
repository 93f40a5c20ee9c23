// The define routines: what a definition writes, what a redefinition keeps,
// and every refusal with its message, in and out of try mode. A refused
// definition must leave the spectrum exactly as it was.
#include "support/FakeSpectrumDefinitionHost.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The tests call the define routines through two short wrappers that fill in a fixed number, title
// and axis text, then read the fields of the spectrum. A fake host supplies the names, set lengths
// and weigh count to look up, and counts locked changes and command errors; a scripted prompter
// collects the messages. Successful definitions are checked field by field. Refusals are table
// rows run through one parameterised test, which defines a good spectrum first, takes its stored
// bytes and compares them after the failed attempt. Both modes run on the same host, so a row's
// change to it lasts into the second pass.
class SpectrumDefinitionTest : public ::testing::Test {
public:
    SpectrumDefinitionTest() {
        host.coordinates = {"X", "Y", "X"};  // the newest of equal names wins
        // The lengths give matching and differing pairs: setA and setC agree with w3, setB with
        // w2. The position in the list is the index that a definition stores, so setC is stored as
        // 2.
        host.coordinateSets = {{"setA", 3}, {"setB", 2}, {"setC", 3}};
        host.conditions = {"gate", "veto"};
        host.weighSets = {{"w3", 3}, {"w2", 2}};
        // Weigh numbers count from zero against this: "2" is accepted, "3" is refused.
        host.weighParameterCount = 3;
    }

    // Number 7 and title "T" are fixed here because the expected refusal texts quote them. The
    // defaults name a plain coordinate, no gate and no weighing, so a test spells out just what it
    // varies.
    bool Define1D(CVarnexDocSpectrum& s, double min, double max, double bin, const std::string& coordinate = "X",
                  const std::string& condition = "always", const std::string& weigh = "none", bool xLog = false,
                  bool yLog = false) {
        return DefineSpectrum1D(host, &s, 7, min, max, bin, coordinate, condition, "T", xLog, yLog, "xt", weigh);
    }

    // The 2D counterpart uses number 8 and title "T2", which tells its messages from the 1D ones.
    // Here weigh comes before mode, while the define routine takes the mode first and the weigh
    // name last.
    bool Define2D(CVarnexDocSpectrum& s, double xmin, double xmax, double xbin, double ymin, double ymax,
                  double ybin, const std::string& xc = "X", const std::string& yc = "Y",
                  const std::string& condition = "always", const std::string& weigh = "none",
                  const std::string& mode = "", bool zLog = false) {
        return DefineSpectrum2D(host, &s, 8, xmin, xmax, xbin, ymin, ymax, ybin, xc, yc, condition, "T2", mode, zLog,
                                "xa", "ya", weigh);
    }

    // Gives the spectrum as its own Serialize stores it, so two states can be compared whole
    // without listing fields. A member that Serialize does not write would go unnoticed.
    static std::vector<std::uint8_t> Bytes(CVarnexDocSpectrum& s) {
        CMemoryStream stream;
        CArchive ar(stream, CArchive::store);
        s.Serialize(ar);
        return stream.TakeBytes();
    }

    FakeSpectrumDefinitionHost host;
    // No define routine is handed this object, yet their messages arrive in it; the tests read its
    // count and texts.
    ScriptedPrompter prompts;
};

TEST_F(SpectrumDefinitionTest, OneDimensionalDefinitionWritesTheRecord) {
    CVarnexDocSpectrum s;
    ASSERT_TRUE(Define1D(s, 0, 100, 1, "X", "veto", "none", true, false));
    EXPECT_EQ(s.Title, "T");
    EXPECT_EQ(s.Type, 1);
    // Both limits get a channel: (100 - 0) / 1 + 1 = 101.
    EXPECT_EQ(s.ChannelsX, 101);
    EXPECT_EQ(s.ChannelsY, 0);
    // "X" stands at 0 and 2 in the host's list, and the later entry is taken.
    EXPECT_EQ(s.CoordinateX, 2);
    EXPECT_EQ(s.CoordinateSetX, -1);
    EXPECT_EQ(s.ConditionIndex, 1);
    EXPECT_EQ(s.SpectrumNumber, 7);
    // The log choices are bits: x is 1, y is 2 and, for a 2D spectrum, z is 4.
    EXPECT_EQ(s.LogFlags, 1);
    EXPECT_EQ(s.XAxisText, "xt");
    EXPECT_EQ(s.ContourLevels, 0);
    EXPECT_EQ(s.ContourSmoothPasses, 0);
    EXPECT_EQ(s.WeighIndex, -1);
    EXPECT_EQ(s.WeighSetIndex, -1);
    // The slack is the bin size over a million times the axis range, here 1 / (100 * 1e6) = 1e-8.
    EXPECT_DOUBLE_EQ(s.SlackX, 1.0 / (100 * 1e6));
    EXPECT_EQ(s.Counts.GetSize(), 101);
    EXPECT_EQ(host.lockedChanges, 1);
    EXPECT_EQ(host.commandErrors, 0);
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(SpectrumDefinitionTest, NoneAndAlwaysInAnyCase) {
    CVarnexDocSpectrum s;
    ASSERT_TRUE(Define1D(s, 0, 10, 1, "NoNe", "ALWAYS", "NONE"));
    // "none" as coordinate and "always" as condition are both stored as the largest 32-bit signed
    // value, whereas no weighing is stored as -1.
    EXPECT_EQ(s.CoordinateX, 0x7FFFFFFF);
    EXPECT_EQ(s.ConditionIndex, 0x7FFFFFFF);
    EXPECT_EQ(s.WeighIndex, -1);
}

TEST_F(SpectrumDefinitionTest, CoordinateSetAndWeighParameterChoices) {
    CVarnexDocSpectrum s;
    ASSERT_TRUE(Define1D(s, 0, 10, 1, "X", "always", "2"));
    EXPECT_EQ(s.WeighIndex, 2);
    EXPECT_EQ(s.WeighSetIndex, -1);

    ASSERT_TRUE(Define1D(s, 0, 10, 1, "setC", "always", "w3"));
    // With a set, the plain index becomes -1 and the set index holds the choice, the reverse of a
    // plain coordinate.
    EXPECT_EQ(s.CoordinateX, -1);
    EXPECT_EQ(s.CoordinateSetX, 2);
    // -2 says that WeighSetIndex holds the choice; -1 would mean no weighing, and zero or above is
    // a weigh parameter's own number.
    EXPECT_EQ(s.WeighIndex, -2);
    EXPECT_EQ(s.WeighSetIndex, 0);

    // Back to a plain coordinate: the set index is cleared again.
    ASSERT_TRUE(Define1D(s, 0, 10, 1, "Y"));
    EXPECT_EQ(s.CoordinateX, 1);
    EXPECT_EQ(s.CoordinateSetX, -1);
}

TEST_F(SpectrumDefinitionTest, RedefinitionKeepsDisplayStateAndAddsLogBits) {
    CVarnexDocSpectrum s;
    ASSERT_TRUE(Define1D(s, 0, 10, 1, "X", "always", "none", false, true));
    s.Counts[3] = 5;
    s.Cursors.push_back(new CVarnexCursor);
    s.Fit.Add(1.1);
    s.FitPresent = 1;
    s.OverlaySpectra = {1};
    s.GridMode = 1131;
    s.DisplayWindow.XFrom = 2;
    s.ShowConditions = 1;
    s.Calibration.Add(3.0);
    s.CalibrationState = 2;
    s.CalibratedXAxisText = "keV";

    // The new axis has 50 / 0.5 + 1 = 101 channels where the old one had 11, so the counts have to
    // be allocated anew and the old value in channel 3 is lost.
    ASSERT_TRUE(Define1D(s, 0, 50, 0.5, "X", "always", "none", true, false));
    EXPECT_EQ(s.ChannelsX, 101);
    EXPECT_EQ(s.Counts.GetSize(), 101);
    EXPECT_EQ(s.Counts[3], 0.0);
    // The y bit (2) from the first definition stays although yLog is now false, and the x bit (1)
    // is added: 2 | 1 = 3.
    EXPECT_EQ(s.LogFlags, 3);
    EXPECT_EQ(s.Cursors.size(), 1u);
    EXPECT_EQ(s.Fit.GetSize(), 1);
    EXPECT_EQ(s.FitPresent, 1);
    EXPECT_EQ(s.OverlaySpectra.size(), 1u);
    EXPECT_EQ(s.GridMode, 1131);
    EXPECT_EQ(s.DisplayWindow.XFrom, 2.0);
    EXPECT_EQ(s.ShowConditions, 1);
    // The calibration goes, unlike the cursors and the fit: its record describes the old binning,
    // which no longer applies.
    EXPECT_EQ(s.Calibration.GetSize(), 0);
    EXPECT_EQ(s.CalibrationState, 1);
    EXPECT_EQ(s.CalibratedXAxisText, "");

    // A two-dimensional spectrum redefined as one-dimensional becomes a plain array.
    CVarnexDocSpectrum t;
    ASSERT_TRUE(Define2D(t, 0, 3, 1, 0, 3, 1));
    ASSERT_TRUE(Define1D(t, 0, 3, 1));
    EXPECT_EQ(t.ChannelsY, 0);
    EXPECT_EQ(t.YBin, 0.0);
    EXPECT_EQ(t.Counts.GetSize(), 4);
    EXPECT_EQ(t.Counts.GetSizeY(), 0);
}

TEST_F(SpectrumDefinitionTest, TwoDimensionalDefinitionWritesTheRecord) {
    CVarnexDocSpectrum s;
    ASSERT_TRUE(Define2D(s, 0, 10, 1, -5, 5, 0.5, "X", "Y", "gate", "1", "CON", true));
    EXPECT_EQ(s.Type, 2);
    EXPECT_EQ(s.ChannelsX, 11);
    // (5 - -5) / 0.5 + 1 = 21, so a negative lower limit counts like any other.
    EXPECT_EQ(s.ChannelsY, 21);
    EXPECT_EQ(s.Counts.GetSizeX(), 11);
    EXPECT_EQ(s.Counts.GetSizeY(), 21);
    EXPECT_EQ(s.CoordinateX, 2);
    EXPECT_EQ(s.CoordinateY, 1);
    EXPECT_EQ(s.ConditionIndex, 0);
    // The mode name "CON" is stored as 5.
    EXPECT_EQ(s.DisplayMode2D, 5);
    EXPECT_EQ(s.LogFlags, 4);
    EXPECT_EQ(s.ContourLevels, 10);
    EXPECT_EQ(s.ContourSmoothPasses, 10);
    EXPECT_EQ(s.XAxisText, "xa");
    EXPECT_EQ(s.YAxisText, "ya");
    EXPECT_EQ(s.WeighIndex, 1);
    EXPECT_EQ(s.SpectrumNumber, 8);
    EXPECT_DOUBLE_EQ(s.SlackY, 0.5 / (10 * 1e6));
}

TEST_F(SpectrumDefinitionTest, TwoDimensionalSetChecks) {
    CVarnexDocSpectrum s;
    // Coordinate sets of equal length, with a weigh set of the same length.
    EXPECT_TRUE(Define2D(s, 0, 1, 1, 0, 1, 1, "setA", "setC", "always", "w3"));
    EXPECT_EQ(s.CoordinateSetX, 0);
    EXPECT_EQ(s.CoordinateSetY, 2);
    // One coordinate set is enough for a weigh set.
    EXPECT_TRUE(Define2D(s, 0, 1, 1, 0, 1, 1, "X", "setB", "always", "w2"));
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(SpectrumDefinitionTest, MultiViewDefinition) {
    CVarnexDocSpectrum s;
    EXPECT_TRUE(DefineMultiViewSpectrum(&s, 3, "Page", {0, -1, 2}));
    EXPECT_EQ(s.Type, 4);
    EXPECT_EQ(s.SpectrumNumber, 3);
    EXPECT_EQ(s.Title, "Page");
    // Picture numbers are stored unsigned, so the -1 passed in reads back as 0xFFFFFFFF.
    EXPECT_EQ(s.Pictures, (std::vector<std::uint32_t>{0, 0xFFFFFFFF, 2}));
}

// ---------------------------------------------------------------------------
// Refusals

struct Refusal {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // letters, digits or underscores only.
    const char* name;
    // Receives the fixture itself, so a row can change the host before it defines.
    std::function<bool(SpectrumDefinitionTest&, CVarnexDocSpectrum&)> define;
    std::string message;
    bool shownInTryMode;
};

class SpectrumDefinitionRefusal : public SpectrumDefinitionTest, public ::testing::WithParamInterface<Refusal> {};

// The old spectrum is defined and holds counts; the failing redefinition must
// leave every stored byte of it as it was, and the counts must still match
// the channel count.
TEST_P(SpectrumDefinitionRefusal, LeavesTheOldSpectrumIntact) {
    for (bool tryMode : {false, true}) {
        CVarnexDocSpectrum s;
        // Weighs with "none", so this still succeeds in the second pass after a row has set the
        // host's weigh count to zero.
        ASSERT_TRUE(Define1D(s, 0, 10, 1));
        // A nonzero count makes a cleared or reallocated array show up in the byte comparison.
        s.Counts[4] = 9;
        const auto before = Bytes(s);
        const int locked = host.lockedChanges;
        host.commandErrors = 0;
        host.tryMode = tryMode;
        prompts.Clear();

        EXPECT_FALSE(GetParam().define(*this, s));
        EXPECT_EQ(Bytes(s), before);
        // A refusal must come before the locked change begins, not be rolled back inside it.
        EXPECT_EQ(host.lockedChanges, locked);
        EXPECT_EQ(host.commandErrors, 1) << "CommandError not set";
        if (!tryMode || GetParam().shownInTryMode)
            EXPECT_EQ(prompts.Texts(), std::vector<std::string>{GetParam().message});
        else
            EXPECT_EQ(prompts.Count(), 0u);

        // The upper limit of 0 to 10 falls into the last channel, (10 - 0) / 1 = 10, so this fill
        // needs all 11 counts to be there still.
        s.Fill1D(10.0);
        EXPECT_EQ(s.Counts[10], 1.0);
    }
}

const std::string kSetMismatch =
    "Different lengths of \"Set\" definitions for\ncoordinateset(s) and/or weighparameterset\n   spectrum #7 "
    "\"T\"\nSpectrum will not be defined!";
const std::string kSetMismatch2D =
    "Different lengths of \"Set\" definitions for\ncoordinateset(s) and/or weighparameterset\n   spectrum #8 "
    "\"T2\"\nSpectrum will not be defined!";

using D = SpectrumDefinitionTest;

// The NaN row needs a check that fails unless min < max holds, since NaN >= 5 is false too. Limit
// and bin errors of a 1D axis are shown even in try mode. "-1" is read as a weigh number, but "07"
// as the name of a set.
INSTANTIATE_TEST_SUITE_P(
    OneDimensional, SpectrumDefinitionRefusal,
    ::testing::Values(
        Refusal{"MinNotBelowMax", [](D& t, auto& s) { return t.Define1D(s, 5, 5, 1); }, "XMinimum >= XMaximum", true},
        Refusal{"MinNaN", [](D& t, auto& s) { return t.Define1D(s, std::nan(""), 5, 1); }, "XMinimum >= XMaximum",
                true},
        Refusal{"BinZero", [](D& t, auto& s) { return t.Define1D(s, 0, 5, 0); }, "XBinsize should be > 0", true},
        Refusal{"BinNegative", [](D& t, auto& s) { return t.Define1D(s, 0, 5, -1); }, "XBinsize should be > 0",
                true},
        Refusal{"InfiniteLimit", [](D& t, auto& s) { return t.Define1D(s, 0, HUGE_VAL, 1); },
                "The x limits and bin size must be finite numbers.", false},
        Refusal{"TooManyChannels", [](D& t, auto& s) { return t.Define1D(s, 0, 1e9, 1); },
                "The x axis would have 1000000001 channels;\nat most 268435455 channels are possible.", false},
        Refusal{"UnknownCoordinate", [](D& t, auto& s) { return t.Define1D(s, 0, 5, 1, "Q"); },
                "Coordinate \"Q\" not found", false},
        Refusal{"EmptyCondition", [](D& t, auto& s) { return t.Define1D(s, 0, 5, 1, "X", ""); },
                "Condition \"\" not found", false},
        Refusal{"WeighNumberPastEnd", [](D& t, auto& s) { return t.Define1D(s, 0, 5, 1, "X", "gate", "3"); },
                "WeighParameter \"3\" not found\nin Spectrum\n\"T\".\nDefinition will be skipped!\n\nWeigh "
                "Parameters range is [1..3]",
                false},
        Refusal{"WeighNumberNegative", [](D& t, auto& s) { return t.Define1D(s, 0, 5, 1, "X", "gate", "-1"); },
                "WeighParameter \"-1\" not found\nin Spectrum\n\"T\".\nDefinition will be skipped!\n\nWeigh "
                "Parameters range is [1..3]",
                false},
        Refusal{"WeighNumberWithoutWeighParameters",
                [](D& t, auto& s) {
                    // With no weigh parameters even "0" is refused, and the message leaves out the
                    // range line.
                    t.host.weighParameterCount = 0;
                    return t.Define1D(s, 0, 5, 1, "X", "gate", "0");
                },
                "WeighParameter \"0\" not found\nin Spectrum\n\"T\".\nDefinition will be skipped!", false},
        Refusal{"UnknownWeighSet", [](D& t, auto& s) { return t.Define1D(s, 0, 5, 1, "X", "gate", "07"); },
                "WeighParameterSet \"07\" not found\nin Spectrum\n\"T\".\nDefinition will be skipped!", false},
        // A name holding "%2" is shown as it is, not with the title put in.
        Refusal{"UnknownWeighSetNamedLikeAPlaceholder",
                [](D& t, auto& s) { return t.Define1D(s, 0, 5, 1, "X", "gate", "w%2"); },
                "WeighParameterSet \"w%2\" not found\nin Spectrum\n\"T\".\nDefinition will be skipped!", false},
        Refusal{"UnknownCoordinateNamedLikeAPlaceholder", [](D& t, auto& s) { return t.Define1D(s, 0, 5, 1, "%2%1"); },
                "Coordinate \"%2%1\" not found", false},
        Refusal{"WeighSetWithPlainCoordinate", [](D& t, auto& s) { return t.Define1D(s, 0, 5, 1, "X", "gate", "w3"); },
                kSetMismatch, false},
        Refusal{"WeighSetOfOtherLength",
                [](D& t, auto& s) { return t.Define1D(s, 0, 5, 1, "setA", "gate", "w2"); }, kSetMismatch, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Here limit and bin errors stay silent in try mode, unlike the 1D rows. In TooManyCells each axis
// alone is within the limit; the product, 100000 * 100000, is not.
INSTANTIATE_TEST_SUITE_P(
    TwoDimensional, SpectrumDefinitionRefusal,
    ::testing::Values(
        Refusal{"XMinNotBelowMax", [](D& t, auto& s) { return t.Define2D(s, 1, 0, 1, 0, 1, 1); },
                "XMinimum >= XMaximum", false},
        Refusal{"XBinZero", [](D& t, auto& s) { return t.Define2D(s, 0, 1, 0, 0, 1, 1); }, "XBinsize should be > 0",
                false},
        Refusal{"YMinNotBelowMax", [](D& t, auto& s) { return t.Define2D(s, 0, 1, 1, 1, 1, 1); },
                "YMinimum >= YMaximum", false},
        Refusal{"YBinNegative", [](D& t, auto& s) { return t.Define2D(s, 0, 1, 1, 0, 1, -2); },
                "YBinsize should be > 0", false},
        Refusal{"TooManyCells", [](D& t, auto& s) { return t.Define2D(s, 0, 99999, 1, 0, 99999, 1); },
                "The spectrum would have 100000 x 100000 channels;\nat most 268435455 channels are possible.", false},
        Refusal{"UnknownY", [](D& t, auto& s) { return t.Define2D(s, 0, 1, 1, 0, 1, 1, "X", "Z"); },
                "Coordinate \"Z\" not found", false},
        Refusal{"UnknownCondition", [](D& t, auto& s) { return t.Define2D(s, 0, 1, 1, 0, 1, 1, "X", "Y", "no"); },
                "Condition \"no\" not found", false},
        Refusal{"CoordinateSetsOfOtherLengths",
                [](D& t, auto& s) { return t.Define2D(s, 0, 1, 1, 0, 1, 1, "setA", "setB"); }, kSetMismatch2D, false},
        Refusal{"WeighSetWithoutCoordinateSet",
                [](D& t, auto& s) { return t.Define2D(s, 0, 1, 1, 0, 1, 1, "X", "Y", "always", "w2"); },
                kSetMismatch2D, false},
        Refusal{"WeighSetOfOtherLengthThanY",
                [](D& t, auto& s) { return t.Define2D(s, 0, 1, 1, 0, 1, 1, "X", "setA", "always", "w2"); },
                kSetMismatch2D, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpectrumDefinitionTest, CheckSetLengthsReportsWithTheSpectrumsNumberAndTitle) {
    CVarnexDocSpectrum s;
    s.SpectrumNumber = 12;
    s.Title = "Sum";
    // Index 0 has length 3 among the coordinate sets and the weigh sets alike, and index 1 has
    // length 2, so 0 with 0 agrees and 1 with 0 does not.
    EXPECT_TRUE(CheckSetLengths(host, s, 0, 0));
    EXPECT_FALSE(CheckSetLengths(host, s, 1, 0));
    EXPECT_FALSE(CheckSetLengths(host, s, 9, 0));  // no such set
    ASSERT_EQ(prompts.Count(), 2u);
    EXPECT_NE(prompts.Texts()[0].find("spectrum #12 \"Sum\""), std::string::npos);
    host.tryMode = true;
    EXPECT_FALSE(CheckSetLengths(host, s, 1, 0));
    // Try mode silences the message but not the result: the call still returns false, and the
    // count stays at the two earlier refusals.
    EXPECT_EQ(prompts.Count(), 2u);
}

}  // namespace
