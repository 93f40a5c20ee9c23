// CALIBRATESPECTRUM, SUMMATESPECTRUM, DIFFERENTIATESPECTRUM and
// INTEGRATESPECTRUM through the interpreter on a real document: the complete
// and the interactive forms (picks, dialogs and the complete line they leave
// behind), the refusals and their messages, and the integration rows.
#include "app/document/IntegrationRows.h"
#include "app/document/VarnexDoc.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "support/DocumentFixture.h"
#include "support/SpectrumCommandBench.h"
#include "support/FakeCommandDialogs.h"
#include "support/FakePickers.h"
#include "support/KernelSpectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

// Runs commands that compute on spectra and checks the result, the messages and the command line
// left behind. Evaluation sets up a document with four spectra, and Run sends it one line and
// returns the line's final form. For interactive forms a test calls PrepareScaling, turns world
// values into pick points, queues the picks and dialog answers, and then runs the line; an empty
// queue stands for a user who gives up. ExpectOutcome compares the error state, whether the
// document changed, and the messages, so most tests call Reset between commands.
const std::string kAlreadyCalibrated =
    "Spectrum is already calibrated.\nUse \"remove calibration \" before\nrecalibrating spectrum.";
// The messages are compared whole, line breaks included, so a change of wording in a command has
// to be repeated here.
const std::string kXMinNotBelowXMax = "XMinimum >= XMaximum";
const std::string kYMinNotBelowYMax = "YMinimum >= YMaximum";
const std::string kReverseX = "Input data will lead to a\nreverse define x-axis.\nThis is not supported.";
const std::string kReverseY = "Input data will lead to a\nreverse define y-axis.\nThis is not supported.";
const std::string kWrongDimensions = "The spectra have the wrong\ndimensions for the\nselected function.";

// The function name stands on a line of its own, indented by three blanks, in the spelling of the
// message and not in the capitals of the command.
std::string MultiRefusal(const char* function) {
    return std::string("The function\n   ") + function + "\nis not available in\nMulti-Spectrum environment!";
}

// Spectrum 0: 1D over 0..1000 (width 10), current; 1: 1D over 0..4 (width
// 1) with counts 1..5; 2: 2D over 0..2 x 0..2 (width 1) with counts 1..9;
// 3: a page of pictures.
struct Evaluation : SpectrumCommandBench {
    // The order of the Add calls fixes the numbers 0 to 3 that the command lines use. The closing
    // Reset keeps the setup itself from showing up as a modification or a redraw.
    Evaluation() {
        Add(Spectrum1D(0, 1000, 10));
        Add(Spectrum1D(0, 4, 1, {1, 2, 3, 4, 5}));
        Add(Spectrum2D(0, 2, 1, 0, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        auto page = std::make_unique<CVarnexDocSpectrum>();
        page->Type = SPECTRUM_MULTIVIEW;
        Add(std::move(page));
        f.doc.CurrentSpectrum = &S(0);
        Reset();
    }
    // Clears what a command reports, not what it did: spectra, counts and integration rows stay.
    // Queued picks and dialog answers are not emptied either, so a test that needs other ones
    // assigns them itself.
    void Reset() {
        f.doc.SetModifiedFlag(false);
        f.doc.CommandError = false;
        f.prompter.Clear();
        f.view.updateHints.clear();
        dialogs.opened.clear();
        pickers.calls.clear();
        pickers.trackModes.clear();
    }

};

// Evaluation is kept apart from the googletest base so that a test can create a second one as a
// plain object. Both bases have a member called Run, and without the using declaration the call
// would be ambiguous.
class EvaluationCommands : public ::testing::Test, public Evaluation {
protected:
    using Evaluation::Run;
};

// Copies into a vector so that one comparison covers the length and every element, and a failure
// prints both lists.
std::vector<double> Values(const CDoubleArray& a) { return std::vector<double>(a.GetData(), a.GetData() + a.GetSize()); }

// ---------------------------------------------------------------------------
// CALIBRATESPECTRUM

TEST_F(EvaluationCommands, CalibrationOfAOneDimensionalSpectrum) {
    auto* cursor = new CVarnexCursor;
    cursor->Kind = kCursorKindOrthogonal1D;
    // The cursor lies at 300 in the old units; the pointer is kept to see that calibration moves
    // it along with the axis.
    cursor->Values.Add(300);
    S(0).Cursors.push_back(cursor);

    // The pairs are old value, new value: 100 becomes 0 and 200 becomes 50. That gives a slope of
    // 0.5 and an offset of -50, so 0..1000 turns into -50..450, the width 10 into 5 and the cursor
    // at 300 into 100.
    Run("CALIBRATESPECTRUM L,100,0,200,50,keV");
    ExpectOutcome("calibrate", false, true);
    EXPECT_EQ(S(0).XMin, -50);
    EXPECT_EQ(S(0).XMax, 450);
    EXPECT_EQ(S(0).XBin, 5);
    EXPECT_EQ(S(0).CalibratedXAxisText, "keV");
    // The list keeps the old minimum, maximum and width, followed by slope and offset.
    EXPECT_EQ(Values(S(0).Calibration), (std::vector<double>{0, 1000, 10, 0.5, -50}));
    EXPECT_EQ(cursor->Values.GetAt(0), 100);
    EXPECT_EQ(f.view.updateHints, std::vector<int>{0});

    // Once calibrated, a second calibration is refused.
    Reset();
    Run("CALIBRATESPECTRUM L,0,0,1,1,x");
    ExpectOutcome("again", true, false, {kAlreadyCalibrated});
    EXPECT_EQ(S(0).XMin, -50);
}

TEST_F(EvaluationCommands, CalibrationRefusalsAndWordsThatDoNothing) {
    struct Case {
        const char* line;
        bool error;
        std::vector<std::string> messages;
    };
    // Equal new values count as a reversed axis too, since the slope would be 0. The old values
    // must rise from the first point to the second. QUADRATIC and LINEARLY are not beginnings of
    // LINEAR, so they do nothing and report nothing.
    const Case cases[] = {
        {"CALIBRATESPECTRUM L,100,50,200,0,keV", true, {kReverseX}},
        {"CALIBRATESPECTRUM L,100,50,200,50,keV", true, {kReverseX}},
        {"CALIBRATESPECTRUM LINEAR,100,0,100,50,keV", true, {kXMinNotBelowXMax}},
        {"CALIBRATESPECTRUM QUADRATIC,100,0,200,50,keV", false, {}},
        {"CALIBRATESPECTRUM LINEARLY,100,0,200,50,keV", false, {}},
        {"CALIBRATESPECTRUM", false, {}},
    };
    for (const Case& c : cases) {
        Reset();
        Run(c.line);
        ExpectOutcome(c.line, c.error, false, c.messages);
        // State 1 is an uncalibrated spectrum and 2 a calibrated one. As no case may calibrate,
        // all of them can share spectrum 0.
        EXPECT_EQ(S(0).CalibrationState, 1) << c.line;
        EXPECT_EQ(S(0).XMax, 1000) << c.line;
    }

    // An empty first word counts as LINEAR.
    Reset();
    Run("CALIBRATESPECTRUM ,100,0,200,50,keV");
    EXPECT_EQ(S(0).CalibrationState, 2);

    // A page of pictures, and no current spectrum.
    Reset();
    f.doc.CurrentSpectrum = &S(3);
    Run("CALIBRATESPECTRUM L,100,0,200,50,keV");
    ExpectOutcome("page", true, false, {MultiRefusal("CalibrateSpectrum")});
    Reset();
    // With no current spectrum the command ends silently, whereas the page above was an error.
    f.doc.CurrentSpectrum = nullptr;
    Run("CALIBRATESPECTRUM L,100,0,200,50,keV");
    ExpectOutcome("no current spectrum", false, false);
}

TEST_F(EvaluationCommands, CalibrationOfATwoDimensionalSpectrum) {
    struct Case {
        const char* line;
        std::vector<std::string> messages;
    };
    // The complete form has two pairs and a text for x, then the same for y. The first two lines
    // fail on x, the last two on y.
    const Case refusals[] = {
        {"CALIBRATESPECTRUM L,1,0,1,5,x,0,0,2,1,y", {kXMinNotBelowXMax}},
        {"CALIBRATESPECTRUM L,0,5,2,1,x,0,0,2,1,y", {kReverseX}},
        {"CALIBRATESPECTRUM L,0,0,2,1,x,1,0,1,1,y", {kYMinNotBelowYMax}},
        {"CALIBRATESPECTRUM L,0,0,2,1,x,0,3,2,1,y", {kReverseY}},
    };
    f.doc.CurrentSpectrum = &S(2);
    for (const Case& c : refusals) {
        Reset();
        Run(c.line);
        ExpectOutcome(c.line, true, false, c.messages);
        EXPECT_EQ(S(2).CalibrationState, 1) << c.line;
        // Both axes are looked at after each refusal: a line whose y part is refused must not have
        // calibrated x already.
        EXPECT_EQ(S(2).XMax, 2) << c.line;
        EXPECT_EQ(S(2).YMax, 2) << c.line;
    }
    Reset();
    // For x, 0 becomes 10 and 2 becomes 14, so slope 2 and offset 10; for y, 0 becomes -1 and 2
    // becomes 0, so slope 0.5 and offset -1. The list holds the old range and width of x, then of
    // y, then the two slope and offset pairs.
    Run("CALIBRATESPECTRUM L,0,10,2,14,mm,0,-1,2,0,deg");
    ExpectOutcome("2D", false, true);
    EXPECT_EQ(Values(S(2).Calibration), (std::vector<double>{0, 2, 1, 0, 2, 1, 2, 10, 0.5, -1}));
    EXPECT_EQ(S(2).XMin, 10);
    EXPECT_EQ(S(2).XMax, 14);
    EXPECT_EQ(S(2).YBin, 0.5);
    EXPECT_EQ(S(2).CalibratedYAxisText, "deg");
}

TEST_F(EvaluationCommands, InteractiveCalibrationLeavesTheCompleteLine) {
    CVarnexDocSpectrum& s = S(0);
    // The conversions between world and logical values below depend on the scaling, so it has to
    // be prepared first.
    PrepareScaling(s);
    const LogicalPoint p1{WorldToLogical(s, 1, 100), 1000}, p2{WorldToLogical(s, 1, 200), 900};
    const double x1 = LogicalToWorld(s, LOGICAL_AXIS_X, p1.x), x2 = LogicalToWorld(s, LOGICAL_AXIS_X, p2.x);
    // The picks must convert back to exactly 100 and 200, or the numbers in the expected line
    // would differ for reasons that have nothing to do with calibration.
    ASSERT_EQ(x1, 100);
    ASSERT_EQ(x2, 200);
    std::vector<ValueDialogValues> asked;
    // Each dialog is recorded as it was offered, before the answer is written into it. The first
    // answer, 1/3, has no exact decimal form, which later tells the rounded value in the line
    // apart from the one entered.
    dialogs.OnOpen<ValueDialogValues>([&](ValueDialogValues& v) {
        asked.push_back(v);
        v.X = asked.size() == 1 ? 1.0 / 3.0 : 50;
    });
    dialogs.OnOpen<AxisTextValues>([](AxisTextValues& v) { v.XText = "keV"; });

    // Each step abandoned in turn ends the command without an error: the
    // first pick, its value, the second pick, its value, the unit text.
    struct Step {
        std::deque<LogicalPoint> picks;
        std::deque<int> answers;
    };
    // Each entry supplies one step more than the one before it, and the command gives up where the
    // picks or answers run out. With p1 and a single OK, for example, it stops at the second pick.
    const Step abandoned[] = {
        {{}, {}}, {{p1}, {}}, {{p1}, {DIALOG_OK}}, {{p1, p2}, {DIALOG_OK}}, {{p1, p2}, {DIALOG_OK, DIALOG_OK}},
    };
    for (const Step& step : abandoned) {
        Reset();
        pickers.trackPoints = step.picks;
        dialogs.results = step.answers;
        // An abandoned command leaves the line as it was typed, not a half completed one.
        EXPECT_EQ(Run("CALIBRATESPECTRUM L"), "CALIBRATESPECTRUM L");
        ExpectOutcome("abandoned", false, false);
        EXPECT_EQ(s.CalibrationState, 1);
    }
    Reset();
    // The handler picks its answer by the number of dialogs recorded, so without this the
    // abandoned rounds would count and the first answer would be 50 instead of 1/3.
    asked.clear();
    pickers.trackPoints = {p1, p2};
    dialogs.results = {DIALOG_OK, DIALOG_OK, DIALOG_OK};
    Run("CALIBRATESPECTRUM L");
    ExpectOutcome("interactive", false, true);
    EXPECT_EQ(pickers.trackModes, (std::vector<unsigned>{TRACK_FIRST_X, TRACK_SECOND_X}));
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"Value", "Value", "AxisText"}));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Prompt, "Enter value for 1st point");
    EXPECT_EQ(asked[0].OldX, 100);
    EXPECT_EQ(asked[1].Prompt, "Enter value for 2nd point");
    EXPECT_EQ(asked[1].OldX, 200);
    EXPECT_FALSE(asked[0].TwoDimensional);

    // The line that the history gets repeats the calibration, and the values
    // are those that the line states.
    const std::string expected = "calibrate linear,1.000000e+002,3.333333e-001,2.000000e+002,5.000000e+001,keV";
    EXPECT_EQ(f.view.interpreter->CommandLine, expected);
    // Uses 0.3333333 as printed in the line, not 1/3. The slope is then about 0.4967 and the
    // minimum about -49.33; calibrating with the unrounded entry would make the line repeat a
    // slightly different result.
    const double a = (50 - 0.3333333) / 100;
    EXPECT_DOUBLE_EQ(s.Calibration.GetAt(3), a);
    EXPECT_DOUBLE_EQ(s.XMin, 0.3333333 - a * 100);

    // The complete line calibrates a fresh spectrum the same way.
    Evaluation again;
    again.Run(expected);
    EXPECT_EQ(Values(again.S(0).Calibration), Values(s.Calibration));
}

TEST_F(EvaluationCommands, InteractiveTwoDimensionalCalibration) {
    CVarnexDocSpectrum& s = S(2);
    f.doc.CurrentSpectrum = &s;
    PrepareScaling(s);
    // The second argument of WorldToLogical chooses the axis, 1 for x and 2 for y. The picks are
    // thus (0, 0) and (2, 1).
    pickers.trackPoints = {{WorldToLogical(s, 1, 0), WorldToLogical(s, 2, 0)},
                           {WorldToLogical(s, 1, 2), WorldToLogical(s, 2, 1)}};
    std::vector<ValueDialogValues> asked;
    dialogs.OnOpen<ValueDialogValues>([&](ValueDialogValues& v) {
        // Recording comes before answering, so the size is already 1 for the first point: it gets
        // (10, -1) and the second gets (14, 0).
        asked.push_back(v);
        v.X = asked.size() == 1 ? 10 : 14;
        v.Y = asked.size() == 1 ? -1 : 0;
    });
    AxisTextValues texts;
    dialogs.OnOpen<AxisTextValues>([&](AxisTextValues& v) {
        texts = v;
        v.XText = "mm";
        v.YText = "deg";
    });
    dialogs.results = {DIALOG_OK, DIALOG_OK, DIALOG_OK};
    // Seven parameters: both points and the texts are asked for.
    Run("CALIBRATESPECTRUM L,0,10,2,14,mm,0");
    EXPECT_EQ(pickers.trackModes, (std::vector<unsigned>{TRACK_POINT, TRACK_SECOND_POINT}));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].TwoDimensional);
    EXPECT_EQ(asked[1].OldX, 2);
    EXPECT_EQ(asked[1].OldY, 1);
    EXPECT_TRUE(texts.TwoDimensional);
    EXPECT_EQ(f.view.interpreter->CommandLine,
              "calibrate linear,0.000000e+000,1.000000e+001,2.000000e+000,1.400000e+001,mm,"
              "0.000000e+000,-1.000000e+000,1.000000e+000,0.000000e+000,deg");
    // The second pick lies at y = 1, not at the edge 2, so y runs from -1 to 0 over one unit:
    // slope 1 and offset -1.
    EXPECT_EQ(Values(s.Calibration), (std::vector<double>{0, 2, 1, 0, 2, 1, 2, 10, 1, -1}));
}

// ---------------------------------------------------------------------------
// SUMMATESPECTRUM and DIFFERENTIATESPECTRUM

TEST_F(EvaluationCommands, RunningSumAndDifferenceIntoATarget) {
    Run("SUMMATESPECTRUM 1,0");
    ExpectOutcome("sum", false, true);
    // The word auto, also as a beginning of Automatic, appends a new spectrum with the next free
    // number and the source's range instead of writing into an existing one.
    Run("SUMMATESPECTRUM 1,auto");
    ASSERT_EQ(f.doc.Spectra.size(), 5u);
    CVarnexDocSpectrum& made = S(4);
    EXPECT_EQ(made.Title, "AutoSummate from spectrum #1");
    EXPECT_EQ(made.SpectrumNumber, 4);
    EXPECT_EQ(made.XMax, 4);
    EXPECT_EQ(CountsOf(made), (std::vector<double>{1, 3, 6, 10, 15}));

    Run("DIFFERENTIATESPECTRUM 1,Automatic");
    ASSERT_EQ(f.doc.Spectra.size(), 6u);
    EXPECT_EQ(S(5).Title, "AutoDifferentiate from spectrum #1");
    // Each channel holds its right neighbour minus itself, and the last one, which has no
    // neighbour, becomes 0.
    EXPECT_EQ(CountsOf(S(5)), (std::vector<double>{1, 1, 1, 1, 0}));

    // Into the source itself: the source is read before it is overwritten.
    Reset();
    Run("SUMMATESPECTRUM 1,1");
    ExpectOutcome("in place", false, true);
    EXPECT_EQ(CountsOf(S(1)), (std::vector<double>{1, 3, 6, 10, 15}));
    Run("DIFFERENTIATESPECTRUM 1,1");
    // The difference does not restore the original 1 to 5: from 1, 3, 6, 10, 15 come the steps 2,
    // 3, 4, 5, and the first value is lost.
    EXPECT_EQ(CountsOf(S(1)), (std::vector<double>{2, 3, 4, 5, 0}));
}

TEST_F(EvaluationCommands, RunningSumRefusalsAndDialog) {
    struct Case {
        const char* line;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"SUMMATESPECTRUM 2,1", {kWrongDimensions}},
        {"SUMMATESPECTRUM 2,auto", {kWrongDimensions}},
        {"DIFFERENTIATESPECTRUM 1,2", {kWrongDimensions}},
        {"SUMMATESPECTRUM 9,1", {"Spectrum 9 is not defined."}},
        {"SUMMATESPECTRUM 1,9", {"Spectrum 9 is not defined."}},
        {"SUMMATESPECTRUM 3,a",
         {"Spectrum 3\nis a Multi-Spectrum.\nThis function\nis not available in\nMulti-Spectrum environment!"}},
    };
    for (const Case& c : cases) {
        Reset();
        Run(c.line);
        ExpectOutcome(c.line, true, false, c.messages);
        // With auto as well, the refusal must come before a new spectrum is added.
        EXPECT_EQ(f.doc.Spectra.size(), 4u) << c.line;
        EXPECT_EQ(CountsOf(S(1)), (std::vector<double>{1, 2, 3, 4, 5})) << c.line;
    }

    Reset();
    SummDiffValues seen;
    // The handler fills in usable values even when the dialog is then cancelled, so the first run
    // shows that a cancel discards them. No answer is queued for that run, which counts as a
    // cancel.
    dialogs.OnOpen<SummDiffValues>([&](SummDiffValues& v) {
        seen = v;
        v.FromSpectrum = 1;
        v.AutoDefine = true;
    });
    Run("DIFFERENTIATESPECTRUM");
    EXPECT_EQ(seen.Title, "Differentiate Spectrum");
    ExpectOutcome("cancelled", false, false);
    dialogs.results = {DIALOG_OK};
    // A source without a target is incomplete, so the dialog opens here too, and its AutoDefine
    // creates spectrum 4.
    Run("SUMMATESPECTRUM 1");
    EXPECT_EQ(seen.Title, "Summate Spectrum");
    ASSERT_EQ(f.doc.Spectra.size(), 5u);
    EXPECT_EQ(CountsOf(S(4)), (std::vector<double>{1, 3, 6, 10, 15}));
}

// ---------------------------------------------------------------------------
// INTEGRATESPECTRUM

struct Row {
    // The members follow the order in which Rows fills them, since rows are written as plain
    // lists. The equality is exact, which also works for HUGE_VAL, the entry for a missing y
    // window.
    std::int32_t spectrum, bFlag;
    double value, xFrom, xTo, yFrom, yTo;
    bool operator==(const Row&) const = default;
};
// The document keeps a row as entries at the same index in several parallel lists. The checked
// access to the flags makes a flag list that is too short fail the test instead of reading past
// its end.
std::vector<Row> Rows(const CVarnexDoc& doc) {
    std::vector<Row> rows;
    for (int i = 0; i < IntegrationRowCount(doc); ++i) {
        const auto k = static_cast<std::size_t>(i);
        rows.push_back({doc.IntegrationSpectrum[k], doc.IntegrationBFlag.at(k), doc.IntegrationValue.GetAt(i),
                        doc.IntegrationXFrom.GetAt(i), doc.IntegrationXTo.GetAt(i), doc.IntegrationYFrom.GetAt(i),
                        doc.IntegrationYTo.GetAt(i)});
    }
    return rows;
}
// Lets googletest print a row readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << '{' << r.spectrum << ' ' << r.bFlag << ' ' << r.value << ' ' << r.xFrom << ' ' << r.xTo << ' '
               << r.yFrom << ' ' << r.yTo << '}';
}

TEST_F(EvaluationCommands, IntegrationAppendsRowsAndKeepsTheLatestBox) {
    f.doc.CurrentSpectrum = &S(1);
    // The limits may come in either order and are stored sorted. Channels 1 to 3 hold 2, 3 and 4,
    // so the inclusive integral is 9.
    Run("INTEGRATESPECTRUM 3,1");
    ExpectOutcome("1D", false, true);
    EXPECT_EQ(f.view.fastBitmapDeletes, 1);
    Run("INTEGRATESPECTRUM 1,3,false");
    Run("INTEGRATESPECTRUM 2,2,False");
    f.doc.CurrentSpectrum = &S(2);
    Run("INTEGRATESPECTRUM 1,0,2,1");
    Run("INTEGRATESPECTRUM 0,1,1,2,f");
    // With the flag at 0 the upper edge is left out: 1 to 3 gives 2 + 3 = 5, and 2 to 2 gives 0.
    // In two dimensions this holds for x and y, so of 4, 5, 7 and 8 just the 4 remains.
    EXPECT_EQ(Rows(f.doc), (std::vector<Row>{{1, 1, 9, 1, 3, HUGE_VAL, HUGE_VAL},
                                            {1, 0, 5, 1, 3, HUGE_VAL, HUGE_VAL},
                                            {1, 0, 0, 2, 2, HUGE_VAL, HUGE_VAL},
                                            {2, 1, 4 + 5 + 7 + 8, 0, 1, 1, 2},
                                            {2, 0, 4, 0, 1, 1, 2}}));
    EXPECT_EQ(S(1).IntegrationPresent, 1);
    EXPECT_EQ(S(1).IntegrationBox.BFlag, 0);
    // Every integration adds a row, but a spectrum holds one box, so it shows the limits of the
    // last command, 2 to 2.
    EXPECT_EQ(S(1).IntegrationBox.XFrom, 2);
    EXPECT_EQ(S(1).IntegrationBox.YTo, 0) << "a one-dimensional box has no y window";
    EXPECT_EQ(S(2).IntegrationBox.Integral, 4);
    EXPECT_EQ(S(2).IntegrationBox.YFrom, 1);

    // A page of pictures has nothing to integrate; without a current spectrum
    // nothing happens.
    Reset();
    f.doc.CurrentSpectrum = &S(3);
    Run("INTEGRATESPECTRUM 1,2");
    ExpectOutcome("page", true, false, {MultiRefusal("IntegrateSpectrum")});
    f.doc.CurrentSpectrum = nullptr;
    Reset();
    Run("INTEGRATESPECTRUM 1,2");
    ExpectOutcome("none", false, false);
    // Neither the refused nor the silent command may have added a row to the five above.
    EXPECT_EQ(IntegrationRowCount(f.doc), 5);
}

TEST_F(EvaluationCommands, AppendedRowKeepsItsFlagAfterStaleFlags) {
    // A document whose BFlag list is longer than its rows (older files kept
    // the flags of removed rows): the new row's flag is its own.
    f.doc.IntegrationBFlag = {1, 1, 1};
    f.doc.CurrentSpectrum = &S(1);
    Run("INTEGRATESPECTRUM 0,1,false");
    // The whole list is compared: simply appending would give 1, 1, 1, 0, and row 0 would then
    // read an old 1 instead of its own 0.
    EXPECT_EQ(f.doc.IntegrationBFlag, std::vector<std::int32_t>{0});
    EXPECT_EQ(Rows(f.doc).at(0).bFlag, 0);
}

TEST_F(EvaluationCommands, InteractiveIntegrationMarksTheWindowAndLeavesTheLine) {
    CVarnexDocSpectrum& s = S(2);
    f.doc.CurrentSpectrum = &s;
    PrepareScaling(s);
    // The second pick lies left of the first, so the x limits arrive in falling order while the y
    // limits rise.
    const LogicalPoint first{WorldToLogical(s, 1, 2), WorldToLogical(s, 2, 0)};
    const LogicalPoint second{WorldToLogical(s, 1, 1), WorldToLogical(s, 2, 1)};
    pickers.trackPoints = {first};
    // A lone true or false word is the flag, not a limit; the limits then come from the picks.
    Run("INTEGRATESPECTRUM false");
    ExpectOutcome("second pick abandoned", false, false);
    EXPECT_EQ(IntegrationRowCount(f.doc), 0);
    EXPECT_EQ(pickers.pagesOut, 0);

    Reset();
    pickers.trackPoints = {first, second};
    const std::string echo = Run("INTEGRATESPECTRUM false");
    EXPECT_EQ(pickers.trackModes, (std::vector<unsigned>{TRACK_POINT, TRACK_SECOND_POINT}));
    // Both marks sit at the first pick, one placed by its x and the other by its y.
    const std::vector<std::string> marks = {
        FormatString("PaintMarkerSymbol 2 %d 1825 %d 155", first.x, first.x),
        FormatString("PaintMarkerSymbol 1 1225 %d 2895 %d", first.y, first.y),
    };
    std::vector<std::string> drawn;
    // The pickers record other calls as well, so the marker calls are filtered out before
    // comparing.
    for (const std::string& c : pickers.calls)
        if (c.rfind("PaintMarkerSymbol", 0) == 0) drawn.push_back(c);
    EXPECT_EQ(drawn, marks);
    EXPECT_EQ(pickers.pagesOut, 0);
    // The line keeps the limits in the order picked, 2 before 1, while the row has them sorted.
    // The integral is 2, the single channel at x = 1, y = 0 that is left without the upper edges.
    EXPECT_EQ(echo, "integratespectrum 2,1,0,1,false");
    EXPECT_EQ(Rows(f.doc), (std::vector<Row>{{2, 0, 2, 1, 2, 0, 1}}));

    // One-dimensional: a vertical mark only, and the inclusive default.
    Reset();
    CVarnexDocSpectrum& t = S(1);
    f.doc.CurrentSpectrum = &t;
    PrepareScaling(t);
    pickers.trackPoints = {{WorldToLogical(t, 1, 1), 0}, {WorldToLogical(t, 1, 3), 0}};
    EXPECT_EQ(Run("INTEGRATESPECTRUM"), "integratespectrum 1,3,true");
    EXPECT_EQ(pickers.trackModes, (std::vector<unsigned>{TRACK_FIRST_X, TRACK_SECOND_X}));
    // The row from the two-dimensional part is still there, as Reset keeps rows, so the last one
    // is checked.
    EXPECT_EQ(Rows(f.doc).back(), (Row{1, 1, 9, 1, 3, HUGE_VAL, HUGE_VAL}));
}

}  // namespace
