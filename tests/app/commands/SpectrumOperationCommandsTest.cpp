// The spectrum-operation commands through the interpreter on a real
// document: parameter forms and dialogs, the checks and their messages, the
// modified flag and view updates, and the mended faults (products of unequal
// binnings, DIVIDEFUNCTIONQ with 0, SETCHANNELTOVALUE counts, overlays that
// stop early).
#include "app/document/VarnexDoc.h"
#include "engine/kernels/EvenOddCorrection.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/DocumentFixture.h"
#include "support/SpectrumCommandBench.h"
#include "support/FakeCommandDialogs.h"
#include "support/FakePickers.h"
#include "support/KernelSpectra.h"
#include "utilities/ColorTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string kNotEqualInType = "The spectra are not equal in type.";

// A document with five spectra and the fakes; tests that need a fresh one
// per case make their own.
struct Operations : SpectrumCommandBench {
    // Spectra 0 and 1: 1D over 0..3 (width 1); 2: 1D over 0..4 (width 2);
    // 3: 2D over 0..2 x 0..2 (width 1); 4: a page of pictures.
    Operations() {
        Add(Spectrum1D(0, 3, 1, {1, 2, 3, 4}));
        Add(Spectrum1D(0, 3, 1, {10, 20, 30, 40}));
        Add(Spectrum1D(0, 4, 2, {5, 5, 5}));
        Add(Spectrum2D(0, 2, 1, 0, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        auto page = std::make_unique<CVarnexDocSpectrum>();
        page->Type = SPECTRUM_MULTIVIEW;
        page->SpectrumNumber = 4;
        f.doc.Spectra.push_back(std::move(page));
        Reset();
    }
    void Reset() {
        f.doc.SetModifiedFlag(false);
        f.doc.CommandError = false;
        f.prompter.Clear();
        f.view.updateHints.clear();
    }
    std::vector<double> C(int i) { return CountsOf(S(i)); }

};

class SpectrumOperations : public ::testing::Test, public Operations {
protected:
    using Operations::Run;
};

TEST_F(SpectrumOperations, ConstantsInPlaceAndIntoATarget) {
    struct Case {
        const char* line;
        int spectrum;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"ADDCONSTANT 0,5", 0, {6, 7, 8, 9}},
        {"ADDCONSTANT 0,5,1", 1, {6, 7, 8, 9}},
        {"SUBTRACTCONSTANT 0,1.5", 0, {-0.5, 0.5, 1.5, 2.5}},
        {"MULTIPLYCONSTANT 0,-2,1", 1, {-2, -4, -6, -8}},
        {"DIVIDECONSTANT 0,4", 0, {0.25, 0.5, 0.75, 1}},
        // 0 is not divided by: the target keeps the copied values.
        {"DIVIDECONSTANT 0,0,1", 1, {1, 2, 3, 4}},
        // Into a target of other binning: matched by world value.
        {"ADDCONSTANT 0,1,2", 2, {2, 6, 5}},
    };
    for (const Case& c : cases) {
        Operations fresh;
        fresh.Run(c.line);
        EXPECT_EQ(fresh.C(c.spectrum), c.expected) << c.line;
        fresh.ExpectOutcome(c.line, false, true);
        EXPECT_EQ(fresh.C(0)[1], c.spectrum == 0 ? c.expected[1] : 2.0) << c.line << ": source kept";
    }
}

TEST_F(SpectrumOperations, ConstantRefusals) {
    // An undefined spectrum or a page: CommandError, no message, and the
    // document still marked modified.
    for (const char* line : {"ADDCONSTANT 9,1", "MULTIPLYCONSTANT 0,2,9", "SUBTRACTCONSTANT 4,1", "ADDCONSTANT -1,1"}) {
        Reset();
        Run(line);
        ExpectOutcome(line, true, true);
    }
    Reset();
    Run("ADDCONSTANT 0,1,3");
    ExpectOutcome("1D into 2D", true, false, {kNotEqualInType});
    EXPECT_EQ(C(3)[0], 1);
}

TEST_F(SpectrumOperations, ConstantDialogs) {
    // Any other count opens the dialog, pre-set to the current spectrum.
    f.doc.CurrentSpectrum = &S(1);
    Run("ADDCONSTANT 0");
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"Constant"});
    ExpectOutcome("cancelled", false, false);
    EXPECT_EQ(C(0), (std::vector<double>{1, 2, 3, 4}));

    ConstantDialogValues seen;
    dialogs.OnOpen<ConstantDialogValues>([&](ConstantDialogValues& v) {
        seen = v;
        v.FromSpectrum = 0;
        v.ToSpectrum = 1;
        v.Constant = 0.0000001;
    });
    dialogs.results = {DIALOG_OK};
    Run("SUBTRACTCONSTANT");
    EXPECT_EQ(seen.FromSpectrum, 1);
    EXPECT_EQ(seen.ToSpectrum, 1);
    // Six decimals are kept: 0.0000001 subtracts 0.
    EXPECT_EQ(C(1), (std::vector<double>{1, 2, 3, 4}));
    ExpectOutcome("from the dialog", false, true);
    EXPECT_EQ(f.view.updateHints.size(), 1u) << "the target is the current spectrum";

    // ADDCONSTANT takes the dialog's value as it is and updates no view.
    Reset();
    dialogs.results = {DIALOG_OK};
    Run("ADDCONSTANT");
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(C(1)[i] - (i + 1), 0.0000001, 1e-12) << i;
    EXPECT_TRUE(f.view.updateHints.empty());
    EXPECT_EQ(dialogs.waitCursorDepth, 0);
    EXPECT_GT(dialogs.waitCursorShown, 0);
}

// The spectra chosen in the dialog are the ones worked on (not spectrum 0,
// as if the line's missing parameters still counted).
TEST_F(SpectrumOperations, ArithmeticAndCopyDialogsWorkOnTheChosenSpectra) {
    dialogs.OnOpen<SpectrumArithmeticValues>([](SpectrumArithmeticValues& v) {
        v.S1 = 1;
        v.S2 = 1;
        v.S3 = 0;
    });
    dialogs.results = {DIALOG_OK};
    Run("ADDSPECTRUM");
    EXPECT_EQ(C(0), (std::vector<double>{20, 40, 60, 80}));
    EXPECT_EQ(C(1), (std::vector<double>{10, 20, 30, 40}));
    ExpectOutcome("added from the dialog", false, true);

    Reset();
    dialogs.OnOpen<CopySpectrumDialogValues>([](CopySpectrumDialogValues& v) {
        v.Source = 1;
        v.Target = 0;
    });
    dialogs.results = {DIALOG_OK};
    Run("COPYSPECTRUM 1");
    EXPECT_EQ(C(0), (std::vector<double>{10, 20, 30, 40}));
    ExpectOutcome("copied from the dialog", false, true);
}

TEST_F(SpectrumOperations, SpectrumArithmeticKeepsTheResultsBinning) {
    struct Case {
        const char* line;
        int result;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"ADDSPECTRUM 0,1,1", 1, {11, 22, 33, 44}},
        {"ADDSPECTRUM 0,0,0", 0, {2, 4, 6, 8}},
        {"SUBTRACTSPECTRUM 1,0,0", 0, {9, 18, 27, 36}},
        {"MULTIPLYSPECTRUM 0,1,1", 1, {10, 40, 90, 160}},
        {"DIVIDESPECTRUM 1,0,1", 1, {10, 10, 10, 10}},
        // C = spectrum 2 (width 2 over 0..4): A re-binned into it, then B.
        {"ADDSPECTRUM 0,1,2", 2, {11, 55, 44}},
        // A product of unequal binnings multiplies each result bin once by
        // what lands in it: (1) * (10), (2 + 3) * (20 + 30), (4) * (40).
        {"MULTIPLYSPECTRUM 0,1,2", 2, {10, 250, 160}},
        {"DIVIDESPECTRUM 1,0,2", 2, {10, 10, 10}},
    };
    for (const Case& c : cases) {
        Operations fresh;
        fresh.Run(c.line);
        EXPECT_EQ(fresh.C(c.result), c.expected) << c.line;
        fresh.ExpectOutcome(c.line, false, true);
        EXPECT_EQ(fresh.S(2).ChannelsX, 3) << c.line;
    }
    Run("ADDSPECTRUM 0,3,1");
    ExpectOutcome("2D operand", true, false, {kNotEqualInType});
    Reset();
    Run("ADDSPECTRUM 0,1,7");
    ExpectOutcome("undefined result", true, true);
    Reset();
    Run("ADDSPECTRUM 0,1");
    EXPECT_EQ(dialogs.opened.back(), "SpectrumArithmetic");
    ExpectOutcome("dialog cancelled", false, false);
}

TEST_F(SpectrumOperations, CopyZeroCutOffAndShift) {
    Run("COPYSPECTRUM 0,2");
    EXPECT_EQ(C(2), (std::vector<double>{1, 5, 4}));
    ExpectOutcome("copy", false, true);
    Reset();
    Run("COPYSPECTRUM 1,1");
    ExpectOutcome("copy onto itself", false, false);
    Run("COPYSPECTRUM 1,9");
    ExpectOutcome("copy to nothing", true, false);

    Reset();
    Run("ZEROSPECTRUM 1,0.6,2.2");
    EXPECT_EQ(C(1), (std::vector<double>{10, 0, 0, 40}));
    // Three parameters on a 2D spectrum: the whole y range.
    Run("ZEROSPECTRUM 3,1,1");
    EXPECT_EQ(C(3), (std::vector<double>{1, 0, 3, 4, 0, 6, 7, 0, 9}));
    Run("ZEROSPECTRUM 3,2,2,0,1");
    EXPECT_EQ(C(3), (std::vector<double>{1, 0, 0, 4, 0, 0, 7, 0, 9}));
    ExpectOutcome("zero", false, true);

    Reset();
    S(0).Counts.SetAt(1, -0.5);
    f.doc.CurrentSpectrum = &S(0);
    Run("CUTOFFNEGATIVEVALUES");
    EXPECT_EQ(C(0), (std::vector<double>{1, 0, 3, 4}));
    ExpectOutcome("cut off the current spectrum", false, true);
    Reset();
    Run("CUTOFFNEGATIVEVALUES 0,1");
    ExpectOutcome("two parameters", true, false);
    Reset();
    f.doc.CurrentSpectrum = nullptr;
    Run("CUTOFFNEGATIVEVALUES");
    ExpectOutcome("nothing current", false, false);

    Run("SHIFTSPECTRUM 3,1.5");
    EXPECT_EQ(S(3).XMin, 1.5);
    EXPECT_EQ(S(3).XMax, 3.5);
    EXPECT_EQ(S(3).YMin, 0) << "no y offset given";
    Run("SHIFTSPECTRUM 3,0,-1");
    EXPECT_EQ(S(3).YMin, -1);
    EXPECT_EQ(S(3).YMax, 1);
    EXPECT_EQ(C(3)[0], 1) << "the counts stay";
}

TEST_F(SpectrumOperations, FunctionQ) {
    S(0).Counts.SetAt(0, 5);
    Run("DIVIDEFUNCTIONQ 0,2");
    // Each bin times the square root of its x.
    const std::vector<double> expected = {0, 2, 3 * std::sqrt(2.0), 4 * std::sqrt(3.0)};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(C(0)[i], expected[i]) << i;
    ExpectOutcome("divide by q 2", false, true);

    Reset();
    Run("MULTIPLYFUNCTIONQ 1,2");
    EXPECT_EQ(C(1), (std::vector<double>{0, 20, 120, 360}));

    // q = 0 would make every bin inf or NaN: refused, nothing changed.
    Reset();
    Run("DIVIDEFUNCTIONQ 1,0");
    EXPECT_EQ(C(1), (std::vector<double>{0, 20, 120, 360}));
    ASSERT_EQ(f.prompter.Count(), 1u);
    EXPECT_TRUE(f.doc.CommandError);
    EXPECT_FALSE(f.doc.IsModified());

    Reset();
    Run("MULTIPLYFUNCTIONQ 3,2");
    ExpectOutcome("2D", true, false, {"The spectrum has the wrong\ndimension for the\nselected function."});
}

TEST_F(SpectrumOperations, RotateAndCorrect) {
    // Over 1..3 on both axes, so that the edge values computed with
    // cos 90 = 6e-17 stay within the axes' tolerance.
    Run("SHIFTSPECTRUM 3,1,1");
    Run("ROTATESPECTRUM 3,90,2,2,3");
    // 90 degrees counter-clockwise about the centre: (x, y) -> (4 - y, x).
    EXPECT_EQ(C(3), (std::vector<double>{7, 4, 1, 8, 5, 2, 9, 6, 3}));
    ExpectOutcome("rotate", false, true);

    // A one-dimensional pair: the message, and the target becomes the source.
    Reset();
    Run("ROTATESPECTRUM 0,90,0,0,1");
    EXPECT_EQ(C(1), (std::vector<double>{1, 2, 3, 4}));
    ExpectOutcome("1D", false, true, {"Function only available \nfor 2-dimensional spectrum."});

    Reset();
    f.doc.Spectra[1] = Spectrum1D(0, 3, 1, {9, 5, 9, 5});
    S(1).SpectrumNumber = 1;
    Run("GP1CORRECT 1,2");
    const double k = 28.0 / 38.0;
    EXPECT_EQ(C(1), (std::vector<double>{9 * k, 10 * k, 9 * k, 10 * k}));
    ExpectOutcome("correct", false, true);
    Reset();
    Run("GP1CORRECT 4");
    ExpectOutcome("a page", true, false,
                  {"Spectrum 4\nis a Multi-Spectrum.\nThis function\nis not available in\nMulti-Spectrum environment!"});
    Reset();
    Run("GP1CORRECT 9");
    ExpectOutcome("undefined", true, false, {"Spectrum 9 is not defined."});
}

TEST_F(SpectrumOperations, EvenOddFactorsByParameterCount) {
    // 2D spectrum 3 corrected by the command and a copy corrected directly
    // with the factors the parameters stand for.
    struct Case {
        const char* line;
        double fx, fy;
    };
    const Case cases[] = {
        {"GP1CORRECT 3", 0, 0},         {"GP1CORRECT 3,1.5", 1.5, 1.5}, {"GP1CORRECT 3,1.5,1.2", 1.5, 1.2},
        {"GP1CORRECT 3,1.5,1.2,9", 0, 0}, {"GP1CORRECT", 0, 0},
    };
    for (const Case& c : cases) {
        Operations fresh;
        fresh.S(3).Counts.SetAt(1, 3.5);
        fresh.S(3).Counts.SetAt(4, 1.5);
        fresh.f.doc.CurrentSpectrum = &fresh.S(3);
        CVarnexDocSpectrum expected;
        AssignSpectrum(expected, fresh.S(3));
        Gp1Correct(expected, c.fx, c.fy);
        fresh.Run(c.line);
        EXPECT_EQ(fresh.C(3), CountsOf(expected)) << c.line;
        EXPECT_TRUE(fresh.f.doc.IsModified()) << c.line;
        EXPECT_EQ(fresh.f.view.updateHints.size(), 1u) << c.line << ": the current spectrum is shown again";
    }
    // Without parameters and without a current spectrum nothing happens.
    Run("GP1CORRECT");
    ExpectOutcome("nothing current", false, false);
}

TEST_F(SpectrumOperations, SetChannelToValueNeedsTheRightCount) {
    Run("SETCHANNELTOVALUE 0,2.4,7");
    EXPECT_EQ(C(0), (std::vector<double>{1, 2, 7, 4}));
    Run("SETCHANNELTOVALUE 3,1,2,-3");
    EXPECT_EQ(C(3)[7], -3);
    ExpectOutcome("set", false, true);

    // Too few or too many values: refused, nothing set to 0.
    for (const char* line : {"SETCHANNELTOVALUE 3,1,2", "SETCHANNELTOVALUE 0,1", "SETCHANNELTOVALUE 0,1,2,3"}) {
        Operations fresh;
        fresh.Run(line);
        EXPECT_EQ(fresh.C(3)[7], 8) << line;
        EXPECT_EQ(fresh.C(0), (std::vector<double>{1, 2, 3, 4})) << line;
        EXPECT_TRUE(fresh.f.doc.CommandError) << line;
        EXPECT_FALSE(fresh.f.doc.IsModified()) << line;
        EXPECT_EQ(fresh.f.prompter.Count(), 1u) << line;
    }
}

TEST_F(SpectrumOperations, TitlesAndAxisTexts) {
    f.doc.CurrentSpectrum = &S(1);
    Run("SETSPECTRUMTITLE 1,New title,ignored");
    EXPECT_EQ(S(1).Title, "New title");
    EXPECT_EQ(f.view.updateHints.size(), 1u);
    Run("SETAXISTEXT 1,time");
    EXPECT_EQ(S(1).XAxisText, "time");
    EXPECT_EQ(S(1).YAxisText, "");
    S(1).CalibrationState = 2;
    Run("SETAXISTEXT 1,ns,counts");
    EXPECT_EQ(S(1).CalibratedXAxisText, "ns");
    EXPECT_EQ(S(1).CalibratedYAxisText, "counts");
    EXPECT_EQ(S(1).XAxisText, "time");
    ExpectOutcome("texts", false, true);

    Reset();
    Run("SETSPECTRUMTITLE 1");
    Run("SETAXISTEXT");
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"SpectrumTitle", "AxisText"}));
    ExpectOutcome("dialogs cancelled", false, false);
}

TEST_F(SpectrumOperations, Overlays) {
    f.doc.CurrentSpectrum = &S(0);
    Run("OVERLAYSPECTRUM 1,255 0 0,2,0 128 255");
    EXPECT_EQ(S(0).OverlaySpectra, (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(S(0).OverlayColours, (std::vector<std::uint32_t>{RGB(255, 0, 0), RGB(0, 128, 255)}));
    ExpectOutcome("two overlays", false, true);
    EXPECT_EQ(f.view.updateHints.size(), 1u);

    Reset();
    Run("OVERLAYSPECTRUM 3,255 0 0");
    ExpectOutcome("2D on 1D", true, false, {"Overlay not possible.\nSpectra are not equal\nin dimension."});
    EXPECT_EQ(S(0).OverlaySpectra.size(), 2u);

    // Stopping early at an undefined spectrum keeps the overlay added
    // before it, and the document knows it changed.
    Reset();
    Run("OVERLAYSPECTRUM 1,1 2 3,9,255");
    EXPECT_EQ(S(0).OverlaySpectra, (std::vector<std::uint16_t>{1, 2, 1}));
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_EQ(f.view.updateHints.size(), 1u);

    // The background colour asks for another one; Cancel ends the command.
    Reset();
    const COLORREF background = GetQelScreenColor(BACKGROUND);
    const std::string text = FormatString("%d %d %d", GetRValue(background), GetGValue(background), GetBValue(background));
    dialogs.chosenColours = {RGB(1, 2, 3)};
    Run("OVERLAYSPECTRUM 1," + text + ",2," + text);
    EXPECT_EQ(S(0).OverlayColours.back(), RGB(1, 2, 3));
    EXPECT_EQ(S(0).OverlaySpectra.size(), 4u) << "the second pair was cancelled";
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"ChooseColour", "ChooseColour"}));
    EXPECT_TRUE(f.doc.IsModified());

    Reset();
    f.doc.CurrentSpectrum = nullptr;
    Run("OVERLAYSPECTRUM 1,255");
    ExpectOutcome("nothing current", false, false);
}

TEST_F(SpectrumOperations, ProjectWithARange) {
    // Onto y (autodefined): rows summed over x from 0 to 1.
    Run("PROJECTSPECTRUM 3,A,Y,0,1");
    ASSERT_EQ(f.doc.Spectra.size(), 6u);
    CVarnexDocSpectrum& made = S(5);
    EXPECT_EQ(made.Type, SPECTRUM_1D);
    EXPECT_EQ(made.Title, "AutoProject to y-axis from spectrum #3");
    EXPECT_EQ(made.ChannelsX, 3);
    EXPECT_EQ(C(5), (std::vector<double>{3, 9, 15}));
    ExpectOutcome("autodefine", false, true);

    // Onto x into spectrum 1 (0..3): from and to exchanged.
    Reset();
    Run("PROJECTSPECTRUM 3,1,X,2,1");
    EXPECT_EQ(C(1), (std::vector<double>{11, 13, 15, 0}));
    EXPECT_EQ(pickers.pagesOut, 0);

    Reset();
    Run("PROJECTSPECTRUM 0,A,X,0,1");
    ExpectOutcome("1D source", true, false, {"The spectra have the wrong\ndimensions for the\nselected function."});
    Reset();
    Run("PROJECTSPECTRUM 3,0,X,0,1");
    ExpectOutcome("into spectrum 0", false, true);
    Reset();
    Run("PROJECTSPECTRUM 3,3,X,0,1");
    ExpectOutcome("2D target", true, false, {"The spectra have the wrong\ndimensions for the\nselected function."});
    Reset();
    Run("PROJECTSPECTRUM 8,A,X,0,1");
    ExpectOutcome("undefined source", true, false, {"One ore more of the \nselected spectra are not\ndefined"});
    EXPECT_EQ(pickers.pagesOut, 0);
}

TEST_F(SpectrumOperations, ProjectWithPickedRange) {
    CVarnexDocSpectrum& source = S(3);
    PrepareScaling(source);
    // Two picks on the y axis: y = 2 and y = 1 (page points of those values).
    pickers.trackPoints = {{1500, WorldToLogical(source, 2, 2.0)}, {1600, WorldToLogical(source, 2, 1.0)}};
    Run("PROJECTSPECTRUM 3,1,X");
    EXPECT_EQ(f.doc.CurrentSpectrum, &source) << "the source is shown for the pick";
    EXPECT_EQ(pickers.trackModes, (std::vector<unsigned>{TRACK_FIRST_Y, TRACK_SECOND_Y}));
    EXPECT_EQ(C(1), (std::vector<double>{11, 13, 15, 0}));
    std::vector<std::string> expected = {"BeginPageDrawing", "InvertCornerBox", "TrackCursor"};
    const std::int32_t y2 = WorldToLogical(source, 2, 2.0), y1 = WorldToLogical(source, 2, 1.0);
    expected.push_back(FormatString("PaintMarkerSymbol 1 1220 %d 2900 %d", y2, y2));
    expected.insert(expected.end(), {"TrackCursor", "InvertCornerBox"});
    expected.push_back(FormatString("PaintMarkerSymbol 1 1220 %d 2900 %d", y1, y1));
    expected.push_back("EndPageDrawing");
    EXPECT_EQ(pickers.calls, expected);
    EXPECT_EQ(pickers.pagesOut, 0);
    ExpectOutcome("picked", false, true);

    // Onto y: two x values, marked with vertical lines.
    Reset();
    pickers.calls.clear();
    pickers.trackModes.clear();
    const std::int32_t x0 = WorldToLogical(source, 1, 0.0), x1 = WorldToLogical(source, 1, 1.0);
    pickers.trackPoints = {{x1, 1000}, {x0, 900}};
    Run("PROJECTSPECTRUM 3,0,Y");
    EXPECT_EQ(pickers.trackModes, (std::vector<unsigned>{TRACK_FIRST_X, TRACK_SECOND_X}));
    EXPECT_EQ(C(0), (std::vector<double>{3, 9, 15, 0}));
    EXPECT_EQ(std::count(pickers.calls.begin(), pickers.calls.end(),
                         FormatString("PaintMarkerSymbol 2 %d 1830 %d 150", x1, x1)),
              1);

    // An abandoned pick: the box is inverted back and nothing changes.
    Reset();
    pickers.calls.clear();
    pickers.trackPoints = {{1500, y2}};
    Run("PROJECTSPECTRUM 3,2,X");
    EXPECT_EQ(C(2), (std::vector<double>{5, 5, 5}));
    EXPECT_EQ(std::count(pickers.calls.begin(), pickers.calls.end(), "InvertCornerBox"), 2);
    EXPECT_EQ(pickers.pagesOut, 0);
    ExpectOutcome("abandoned", false, false);

    // Fewer than three parameters show the dialog with the values so far.
    Reset();
    ProjectDialogValues seen;
    dialogs.OnOpen<ProjectDialogValues>([&](ProjectDialogValues& v) { seen = v; });
    Run("PROJECTSPECTRUM 3,a");
    EXPECT_EQ(seen.FromSpectrum, 3);
    EXPECT_TRUE(seen.AutoDefine);
    EXPECT_EQ(seen.Axis, 1116);
    EXPECT_EQ(f.doc.Spectra.size(), 5u) << "cancelled before anything was defined";
    ExpectOutcome("dialog cancelled", false, false);
}

}  // namespace
