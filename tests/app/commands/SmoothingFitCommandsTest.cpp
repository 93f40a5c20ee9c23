// The smoothing and fit commands through the interpreter on a real
// document. Smoothing: the parameter forms and dialogs, the spectrum checks,
// the modified flag, Cancel. FITSPECTRUM and SUBTRACTFIT: keyword choice,
// ranges from parameters or picks, the order check, the fit-present flag,
// the drawing on the active view's page, and SUBTRACTFIT's check for a fit
// before the target is overwritten.
#include "app/document/VarnexDoc.h"
#include "engine/fits/FitEvaluation.h"
#include "engine/fits/GaussFit.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/smoothing/SmoothingMessages.h"
#include "engine/smoothing/SpectrumSmoothing.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/DocumentFixture.h"
#include "support/SpectrumCommandBench.h"
#include "support/FakeCommandDialogs.h"
#include "support/FakePickers.h"
#include "support/FakeWindowFactory.h"
#include "support/KernelSpectra.h"
#include "utilities/ColorTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string kOnlyOneDimensional = "Function only available \nfor 1-dimensional spectrum.";
const std::string kNotEqualInType = "The spectra are not equal in type.";
const std::string kPolynomOrder = "2<= polynom order <= 9";
const std::string kNotEnoughPoints = "Not enough points\nfor fitting data!";

std::vector<double> Line(int n, double a, double b, double min = 0, double bin = 1) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(a + b * (min + i * bin));
    return v;
}

std::vector<double> PeakCounts(int n, double centre) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(10 + 300 * std::exp(-0.5 * std::pow((i - centre) / 4.0, 2)) + (i * 7 % 5));
    return v;
}

class FitCommands : public ::testing::Test, public SpectrumCommandBench {
protected:
    using SpectrumCommandBench::Run;
    // 0: y = 1 + 2x over 0 ... 19; 1: a peak at 100 over 0 ... 199;
    // 2: two-dimensional; 3: y = 5 over 0 ... 19; 4: a page of pictures.
    FitCommands() {
        Add(Spectrum1D(0, 19, 1, Line(20, 1, 2)));
        Add(Spectrum1D(0, 199, 1, PeakCounts(200, 100)));
        Add(Spectrum2D(0, 2, 1, 0, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        Add(Spectrum1D(0, 19, 1, std::vector<double>(20, 5.0)));
        auto page = std::make_unique<CVarnexDocSpectrum>();
        page->Type = SPECTRUM_MULTIVIEW;
        Add(std::move(page));
        // As the view's last paint left them.
        for (int i : {0, 1, 3}) PrepareScaling(S(i));
        Current(0);
        Reset();
    }
    void Current(int i) { f.doc.CurrentSpectrum = &S(i); }
    void Reset() {
        f.doc.SetModifiedFlag(false);
        f.doc.CommandError = false;
        f.prompter.Clear();
        f.view.updateHints.clear();
        f.view.fastBitmapDeletes = 0;
        pickers.calls.clear();
        pickers.colours.clear();
        pickers.page.Clear();
    }
    std::vector<double> Record(int i) {
        return std::vector<double>(S(i).Fit.GetData(), S(i).Fit.GetData() + S(i).Fit.GetSize());
    }
    std::vector<double> C(int i) { return CountsOf(S(i)); }

};

TEST_F(FitCommands, RegressionWithARangeFromTheParameters) {
    // The range comes reversed: the kernel gets 2 ... 10.
    Run("FITSPECTRUM LIN,10,2");
    ExpectOutcome("LIN,10,2", false, true);
    const std::vector<double> r = Record(0);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_DOUBLE_EQ(r[0], 1.1);
    EXPECT_NEAR(r[FIT_REGRESSION_A], 1, 1e-12);
    EXPECT_NEAR(r[FIT_REGRESSION_B], 2, 1e-12);
    EXPECT_EQ(r[FIT_REGRESSION_XFROM], 2);
    EXPECT_EQ(r[FIT_REGRESSION_XTO], 10);
    EXPECT_EQ(S(0).FitPresent, 1);
    EXPECT_EQ(f.view.fastBitmapDeletes, 1);
    // Drawn at once on the active view's page, which is handed back; the
    // range markers in the fit colour.
    EXPECT_EQ(pickers.pagesOut, 0);
    EXPECT_EQ(pickers.calls, (std::vector<std::string>{"BeginPageDrawing", "PaintCursor -1", "PaintCursor -1",
                                                        "EndPageDrawing"}));
    EXPECT_EQ(pickers.colours, std::vector<COLORREF>(2, GetQelColor(pickers.page, FITMARKER)));
    EXPECT_EQ(pickers.page.Count(CRecordingDC::Primitive::line), 1680u);
    EXPECT_NE(pickers.page.FindText(" = a + bx"), nullptr);
}

TEST_F(FitCommands, KeywordsByTheirBeginnings) {
    struct Case {
        const char* line;
        double code;
    };
    const Case cases[] = {
        {"FITSPECTRUM L,1,19", 1.1},       {"FITSPECTRUM e,1,19", 3.1},  {"FITSPECTRUM LOG,1,19", 2.1},
        {"FITSPECTRUM P,1,19", 4.1},  // POWERREGRESSION comes before POLYNOM
        {"FITSPECTRUM POL,2,1,19", 6.1}, {"FITSPECTRUM ,1,19", 1.1},   {"FITSPECTRUM expo,1,19", 3.1},
    };
    for (const Case& c : cases) {
        S(0).Fit.RemoveAll();
        Run(c.line);
        ASSERT_GE(S(0).Fit.GetSize(), 1) << c.line;
        EXPECT_DOUBLE_EQ(S(0).Fit.GetAt(0), c.code) << c.line;
        EXPECT_EQ(S(0).FitPresent, 1) << c.line;
        EXPECT_FALSE(f.doc.CommandError.load()) << c.line;
    }
    // A word that begins no keyword ends the command quietly.
    Reset();
    S(0).Fit.RemoveAll();
    Run("FITSPECTRUM LINEAR2,1,19");
    ExpectOutcome("LINEAR2", false, false);
    EXPECT_EQ(S(0).Fit.GetSize(), 0);
}

TEST_F(FitCommands, PickedRanges) {
    // Without parameters: the linear regression over a picked range.
    pickers.ranges.push_back({3, 12, 0, 0});
    Run("FITSPECTRUM");
    EXPECT_DOUBLE_EQ(S(0).Fit.GetAt(0), 1.1);
    EXPECT_EQ(S(0).Fit.GetAt(FIT_REGRESSION_XFROM), 3);
    EXPECT_EQ(S(0).Fit.GetAt(FIT_REGRESSION_XTO), 12);
    EXPECT_EQ(pickers.calls.front(), "PickRange");

    // A pick that ends without a range changes nothing.
    Reset();
    S(0).FitPresent = 0;
    Run("FITSPECTRUM EXP");
    ExpectOutcome("EXP, no range", false, false);
    EXPECT_DOUBLE_EQ(S(0).Fit.GetAt(0), 1.1);
    EXPECT_EQ(S(0).FitPresent, 0);
    EXPECT_EQ(pickers.calls, std::vector<std::string>{"PickRange"});

    // POLYNOM with its order: the range is picked.
    Reset();
    pickers.ranges.push_back({0, 19, 0, 0});
    Run("FITSPECTRUM POLYNOM,3");
    ASSERT_EQ(S(0).Fit.GetSize(), 8);
    EXPECT_DOUBLE_EQ(S(0).Fit.GetAt(FIT_POLYNOMIAL_ORDER), 3.1);
    EXPECT_NEAR(EvaluateFit(S(0), 7.0, 0, 0), 15.0, 1e-9);

    // POLYNOM alone: the order from the dialog, then the pick.
    Reset();
    dialogs.results.push_back(DIALOG_OK);
    dialogs.OnOpen<int>([](int& order) { order = 2; });
    pickers.ranges.push_back({0, 10, 0, 0});
    Run("FITSPECTRUM POLYNOM");
    EXPECT_EQ(dialogs.opened.back(), "FitPolynom");
    EXPECT_DOUBLE_EQ(S(0).Fit.GetAt(FIT_POLYNOMIAL_ORDER), 2.1);
    EXPECT_EQ(S(0).Fit.GetAt(FIT_POLYNOMIAL_XTO), 10);

    // Cancelled: nothing, not even a pick.
    Reset();
    Run("FITSPECTRUM POLYNOM");
    ExpectOutcome("POLYNOM cancelled", false, false);
    EXPECT_TRUE(pickers.calls.empty());
}

TEST_F(FitCommands, PolynomOrderOutsideTwoToNine) {
    for (const char* line : {"FITSPECTRUM POLYNOM,10", "FITSPECTRUM POLYNOM,1,0,19", "FITSPECTRUM POLYNOM,-3"}) {
        Reset();
        S(0).Fit.RemoveAll();
        Run(line);
        ExpectOutcome(line, true, false, {kPolynomOrder});
        EXPECT_EQ(S(0).Fit.GetSize(), 0) << line;
        EXPECT_TRUE(pickers.calls.empty()) << line;  // tested before any pick
    }
    // An order from the dialog is tested too.
    Reset();
    dialogs.results.push_back(DIALOG_OK);
    dialogs.OnOpen<int>([](int& order) { order = 12; });
    pickers.ranges.push_back({0, 10, 0, 0});
    Run("FITSPECTRUM POLYNOM");
    ExpectOutcome("dialog order 12", true, false, {kPolynomOrder});
}

TEST_F(FitCommands, SpectrumChecks) {
    f.doc.CurrentSpectrum = nullptr;
    Run("FITSPECTRUM LIN,1,5");
    ExpectOutcome("no current spectrum", false, false);

    Current(2);
    Run("FITSPECTRUM LIN,1,5");
    ExpectOutcome("2D", true, false, {kOnlyOneDimensional});
    EXPECT_EQ(S(2).Fit.GetSize(), 0);
}

// A refused fit clears the fit-present flag: the old record stays but is no
// longer drawn. The line fails, so that a command file does not go on as if
// there were a fit.
TEST_F(FitCommands, RefusedFitsClearTheFlagAndKeepTheRecord) {
    Run("FITSPECTRUM LIN,0,19");
    const std::vector<double> before = Record(0);
    ASSERT_EQ(S(0).FitPresent, 1);

    Reset();
    Run("FITSPECTRUM LIN,1,3");
    ExpectOutcome("three points", true, true, {kNotEnoughPoints});
    EXPECT_EQ(S(0).FitPresent, 0);
    EXPECT_EQ(Record(0), before);

    // Too few positive points for the polynomial: no message.
    Reset();
    S(0).FitPresent = 1;
    Run("FITSPECTRUM POLYNOM,5,0,3");
    ExpectOutcome("polynomial, four points", true, true);
    EXPECT_EQ(S(0).FitPresent, 0);
    EXPECT_EQ(Record(0), before);
}

TEST_F(FitCommands, GaussFitAndItsFailures) {
    Current(1);
    Run("FITSPECTRUM GAUSS,80,120");
    ExpectOutcome("GAUSS", false, true);
    ASSERT_EQ(S(1).Fit.GetSize(), FIT_GAUSS_SIZE);
    EXPECT_EQ(S(1).Fit.GetAt(FIT_GAUSS_POSITION), 100);
    EXPECT_EQ(S(1).FitPresent, 1);
    // Range and edge markers.
    EXPECT_EQ(pickers.colours.size(), 4u);
    const std::vector<double> good = Record(1);

    // No peak in the range: refused, the good record kept but not drawn.
    Reset();
    Run("FITSPECTRUM GAUSS,2,20");
    ExpectOutcome("GAUSS in the first 30 bins", true, true, {kGaussFitNoPeak});
    EXPECT_EQ(Record(1), good);
    EXPECT_EQ(S(1).FitPresent, 0);

    // A spectrum of 20 bins is too short for the peak smoother.
    Reset();
    Current(0);
    Run("FITSPECTRUM GAUSS,0,19");
    ExpectOutcome("GAUSS on 20 bins", true, true, {kGaussFitAxisTooShort});
    EXPECT_EQ(S(0).Fit.GetSize(), 0);
    EXPECT_EQ(S(0).FitPresent, 0);
}

// A spectrum that was never painted has no scale: its curve has no finite
// point and nothing is drawn.
TEST_F(FitCommands, SpectrumNeverPaintedDrawsNoCurve) {
    S(0).XScale = S(0).YScale = 0;
    Run("FITSPECTRUM LIN,0,19");
    EXPECT_EQ(S(0).FitPresent, 1);
    EXPECT_EQ(pickers.page.Count(CRecordingDC::Primitive::line), 0u);
}

// Without a view there is nothing to draw on: the fit is still stored.
TEST_F(FitCommands, FitsWithoutAPage) {
    pickers.withPage = false;
    Run("FITSPECTRUM LIN,0,19");
    EXPECT_EQ(S(0).FitPresent, 1);
    EXPECT_EQ(S(0).Fit.GetSize(), 6);
    EXPECT_EQ(pickers.calls, (std::vector<std::string>{"BeginPageDrawing", "EndPageDrawing"}));
}

// ---------------------------------------------------------------------------
// SUBTRACTFIT

TEST_F(FitCommands, SubtractFitInPlaceAndIntoATarget) {
    Run("FITSPECTRUM LIN,0,19");
    // In place: y - (1 + 2x) = 0.
    Reset();
    Run("SUBTRACTFIT 0");
    ExpectOutcome("SUBTRACTFIT 0", false, true);
    for (double c : C(0)) EXPECT_NEAR(c, 0, 1e-9);
    EXPECT_EQ(f.view.updateHints, std::vector<int>{0});  // the current spectrum changed

    // Into a target: 3 takes 1's counts and loses its own fit (y = 5).
    Reset();
    Current(3);
    Run("FITSPECTRUM LIN,0,19");
    ASSERT_EQ(S(3).FitPresent, 1);
    Current(0);
    const std::vector<double> source = C(1);
    Run("SUBTRACTFIT 1,3");
    ExpectOutcome("SUBTRACTFIT 1,3", false, true);
    ASSERT_EQ(C(3).size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(C(3)[i], source[i] - 5, 1e-9) << i;
    EXPECT_EQ(C(1), source);
    EXPECT_TRUE(f.view.updateHints.empty());  // 3 is not the current spectrum

    // Without parameters: the current spectrum (none: nothing).
    Reset();
    Current(3);
    Run("SUBTRACTFIT");
    for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(C(3)[i], source[i] - 10, 1e-9) << i;
    f.doc.CurrentSpectrum = nullptr;
    Reset();
    Run("SUBTRACTFIT");
    ExpectOutcome("SUBTRACTFIT without a current spectrum", false, false);
}

TEST_F(FitCommands, SubtractFitDialog) {
    Run("FITSPECTRUM LIN,0,19");
    Reset();
    Run("SUBTRACTFIT 1,2,3");  // three parameters: the dialog, cancelled
    ExpectOutcome("cancelled", false, false);
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"SubtractFit"});

    dialogs.results.push_back(DIALOG_OK);
    dialogs.OnOpen<SpectrumRangeValues>([](SpectrumRangeValues& v) {
        v.FromSpectrum = 3;
        v.ToSpectrum = 0;
    });
    Run("SUBTRACTFIT 1,2,3");
    ExpectOutcome("from the dialog", false, true);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(C(0)[i], 5 - (1 + 2.0 * i), 1e-9) << i;
}

// The target's fit is checked before the source is copied into it: a target
// without a fit keeps its counts.
TEST_F(FitCommands, SubtractFitRefusesATargetWithoutAFit) {
    const std::vector<double> before = C(3);
    for (const char* line : {"SUBTRACTFIT 1,3", "SUBTRACTFIT 3"}) {
        Reset();
        Run(line);
        ExpectOutcome(line, true, false, {"The spectrum holds no fit\nthat could be subtracted."});
        EXPECT_EQ(C(3), before) << line;
    }
    // A record that names no fit kind counts as none.
    S(3).Fit.Add(0.0);
    Reset();
    Run("SUBTRACTFIT 1,3");
    EXPECT_TRUE(f.doc.CommandError.load());
    EXPECT_EQ(C(3), before);
}

TEST_F(FitCommands, SubtractFitChecks) {
    Run("FITSPECTRUM LIN,0,19");
    struct Case {
        const char* line;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"SUBTRACTFIT 9", {}},           // no such spectrum
        {"SUBTRACTFIT 4", {}},           // a page of pictures
        {"SUBTRACTFIT 0,9", {}},
        {"SUBTRACTFIT 2,0", {kOnlyOneDimensional}},
        {"SUBTRACTFIT 0,2", {kNotEqualInType}},
    };
    const std::vector<double> before = C(0);
    for (const Case& c : cases) {
        Reset();
        Run(c.line);
        ExpectOutcome(c.line, true, false, c.messages);
        EXPECT_EQ(C(0), before) << c.line;
    }
}

// ---------------------------------------------------------------------------
// Smoothing

class SmoothCommands : public FitCommands {
protected:
    // 5: a spike of 10 in 0 ... 8; 6: an empty copy of it; 7: a 3 x 3 map
    // with a 1 in the middle; 8: an empty 3 x 3 map.
    SmoothCommands() {
        Add(Spectrum1D(0, 8, 1, {0, 0, 0, 0, 10, 0, 0, 0, 0}));
        Add(Spectrum1D(0, 8, 1, std::vector<double>(9, 0.0)));
        Add(Spectrum2D(0, 2, 1, 0, 2, 1, {0, 0, 0, 0, 1, 0, 0, 0, 0}));
        Add(Spectrum2D(0, 2, 1, 0, 2, 1, std::vector<double>(9, 7.0)));
        Current(5);
        Reset();
    }
    FakeWindowFactory windows;
};

TEST_F(SmoothCommands, ParameterForms) {
    struct Case {
        const char* line;
        int target;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // One parameter: the window, the current spectrum in place.
        {"MEANSMOOTH 5", 5, {0, 0, 2, 2, 2, 2, 2, 0, 0}},
        // Source and window: into itself; 4 is made 5.
        {"MEANSMOOTH 5,4", 5, {0, 0, 2, 2, 2, 2, 2, 0, 0}},
        {"MEANSMOOTH 5,3,6", 6, {0, 0, 0, 10.0 / 3, 10.0 / 3, 10.0 / 3, 0, 0, 0}},
        {"BINOMIALSMOOTH 5,3,6", 6, {0, 0, 0, 2.5, 5, 2.5, 0, 0, 0}},
        {"binomialsmooth 3", 5, {0, 0, 0, 2.5, 5, 2.5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        S(5).Counts.RemoveAll();
        for (double v : {0, 0, 0, 0, 10, 0, 0, 0, 0}) S(5).Counts.Add(v);
        Reset();
        Run(c.line);
        ExpectOutcome(c.line, false, true);
        const std::vector<double> got = C(c.target);
        ASSERT_EQ(got.size(), c.expected.size()) << c.line;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-12) << c.line << " " << i;
        // The views are updated only when the current spectrum changed.
        EXPECT_EQ(f.view.updateHints, c.target == 5 ? std::vector<int>{0} : std::vector<int>{}) << c.line;
    }
}

TEST_F(SmoothCommands, GaussSmoothingAndItsSigma) {
    CVarnexDocSpectrum source, expected;
    AssignSpectrum(source, S(5));
    AssignSpectrum(expected, S(6));
    ASSERT_EQ(GaussSmoothSpectrum(source, expected, 1.5), 1);
    Run("GAUSSSMOOTH 5,1.5,6");
    ExpectOutcome("GAUSSSMOOTH 5,1.5,6", false, true);
    EXPECT_EQ(C(6), CountsOf(expected));
    EXPECT_EQ(C(5), CountsOf(source));

    // A negative sigma ends the command quietly.
    Reset();
    Run("GAUSSSMOOTH 5,-1");
    ExpectOutcome("GAUSSSMOOTH 5,-1", false, false);
    EXPECT_EQ(C(5), CountsOf(source));
    // 0 goes to the kernel, which gives no weights for it and says so.
    Reset();
    Run("GAUSSSMOOTH 5,0");
    ExpectOutcome("GAUSSSMOOTH 5,0", true, false, {kMsgGaussSigmaNotPositive});
    EXPECT_EQ(C(5), CountsOf(source));
}

TEST_F(SmoothCommands, ContourSmoothing) {
    Run("CONTOURSMOOTH 7,1,8");
    ExpectOutcome("CONTOURSMOOTH 7,1,8", false, true);
    const std::vector<double> expected{0, 0.125, 0, 0.125, 0.5, 0.125, 0, 0.125, 0};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(C(8)[i], expected[i], 1e-12) << i;
    EXPECT_EQ(S(8).SpectrumNumber, 8);

    // One-dimensional spectra: the kernel's message, and the line fails.
    Reset();
    Run("CONTOURSMOOTH 5,1,6");
    ExpectOutcome("CONTOURSMOOTH 1D", true, false, {kMsgWrongDimension});
}

TEST_F(SmoothCommands, Dialogs) {
    dialogs.results.push_back(DIALOG_OK);
    dialogs.OnOpen<BinSmoothValues>([](BinSmoothValues& v) {
        EXPECT_EQ(v.FromSpectrum, 0);
        EXPECT_EQ(v.Bins, 0);
        EXPECT_EQ(v.ToSpectrum, 0);
        v.FromSpectrum = 5;
        v.Bins = 3;
        v.ToSpectrum = 6;
    });
    Run("MEANSMOOTH");
    ExpectOutcome("MEANSMOOTH from the dialog", false, true);
    EXPECT_NEAR(C(6)[4], 10.0 / 3, 1e-12);

    // More than three parameters open the dialog too; Cancel changes nothing.
    Reset();
    Run("BINOMIALSMOOTH 5,3,6,1");
    ExpectOutcome("cancelled", false, false);

    dialogs.results.push_back(DIALOG_OK);
    dialogs.OnOpen<GaussSmoothValues>([](GaussSmoothValues& v) {
        v.FromSpectrum = 5;
        v.Sigma = -2;
        v.ToSpectrum = 6;
    });
    Reset();
    Run("GAUSSSMOOTH");
    ExpectOutcome("negative sigma from the dialog", false, false);

    dialogs.results.push_back(DIALOG_OK);
    dialogs.OnOpen<ContourSmoothValues>([](ContourSmoothValues& v) {
        v.FromSpectrum = 7;
        v.Iterations = 2;
        v.ToSpectrum = 8;
    });
    Reset();
    Run("CONTOURSMOOTH");
    ExpectOutcome("contour from the dialog", false, true);
    EXPECT_EQ(dialogs.opened,
              (std::vector<std::string>{"BinSmooth", "BinSmooth", "GaussSmooth", "ContourSmooth"}));
}

TEST_F(SmoothCommands, SpectrumChecks) {
    struct Case {
        const char* line;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"MEANSMOOTH 99,3", {}},           // no such spectrum
        {"MEANSMOOTH 5,3,4", {}},          // a page of pictures
        {"GAUSSSMOOTH -1,2,6", {}},
        {"MEANSMOOTH 5,3,7", {kNotEqualInType}},
        {"BINOMIALSMOOTH 7,3,6", {kNotEqualInType}},
        // Windows no table can hold: the kernel refuses them, and the line
        // fails with it.
        {"MEANSMOOTH 5,300000000,6", {kMsgSmoothWindowTooLarge}},
        {"BINOMIALSMOOTH 7,20000,8", {kMsgSmoothWindowTooLarge}},
        {"GAUSSSMOOTH 5,30000000,6", {kMsgSmoothWindowTooLarge}},
        {"GAUSSSMOOTH 5,0,6", {kMsgGaussSigmaNotPositive}},
    };
    const std::vector<double> before = C(6);
    for (const Case& c : cases) {
        Reset();
        Run(c.line);
        ExpectOutcome(c.line, true, false, c.messages);
        EXPECT_EQ(C(6), before) << c.line;
    }
    // One parameter without a current spectrum: nothing, no error.
    f.doc.CurrentSpectrum = nullptr;
    Reset();
    Run("MEANSMOOTH 3");
    ExpectOutcome("no current spectrum", false, false);
}

// A Cancel confirmed with Yes leaves the target as it was and the document
// unmodified; No goes on.
TEST_F(SmoothCommands, CancelledTwoDimensionalSmoothing) {
    windows.cancelAtCheck = 1;
    f.prompter.PlanAnswer(IDYES);
    Run("MEANSMOOTH 7,3,8");
    ExpectOutcome("cancelled", false, false, {kMsgConfirmCancel});
    EXPECT_EQ(C(8), std::vector<double>(9, 7.0));

    windows.cancelAtCheck = 0;
    windows.checks = 0;
    Reset();
    Run("MEANSMOOTH 7,3,8");
    ExpectOutcome("not cancelled", false, true);
    for (double c : C(8)) EXPECT_NEAR(c, 1.0 / 9, 1e-12);
}

}  // namespace
