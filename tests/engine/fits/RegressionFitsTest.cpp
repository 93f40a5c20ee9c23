// The four regression fits on spectra: coefficients against scipy/numpy
// results on the same points (tests/data/fits/regressions.json, written by
// make_regression_fixtures.py beside it), the points each kind leaves out,
// and the refusals that keep the previous record.
#include "engine/fits/FitEvaluation.h"
#include "engine/fits/RegressionFits.h"
#include "platform/Prompt.h"
#include "support/KernelSpectra.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Kernel = int (*)(CVarnexDocSpectrum&, CDeviceContext*, double, double, CursorPaintingHost*);

// The default branch also takes a kind that has no case here, so an unexpected kind in the fixture
// runs FitPower; the check of the record's first value against kind + 0.1 is there to tell the
// kinds apart.
Kernel KernelOf(int kind) {
    switch (kind) {
        case FIT_LINEAR: return &FitLinear;
        case FIT_LOGARITHMIC: return &FitLogarithmic;
        case FIT_EXPONENTIAL: return &FitExponential;
        default: return &FitPower;
    }
}

// Copies the whole record, so that one comparison covers both its length and its values.
std::vector<double> Record(const CVarnexDocSpectrum& s) {
    return std::vector<double>(s.Fit.GetData(), s.Fit.GetData() + s.Fit.GetSize());
}

// The tolerance is relative for expected values above 1 in size and absolute below: at 1e-10, an
// expected 250 allows 2.5e-8, while 0.02 or 0 allows 1e-10. Without the floor of 1, an expected 0
// would demand an exact match.
void ExpectRelative(double actual, double expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::fabs(expected))) << what;
}

TEST(RegressionFits, AgreeWithScipyOnTheSamePoints) {
    std::ifstream in(std::string(VARNEX_TEST_DATA_DIR) + "/fits/regressions.json");
    ASSERT_TRUE(in) << "fixture missing";
    const nlohmann::json data = nlohmann::json::parse(in);
    // A fixture with an empty case list would otherwise pass without running a single fit.
    ASSERT_GE(data.at("cases").size(), 6u);
    ScriptedPrompter prompts;
    for (const auto& c : data.at("cases")) {
        const std::string name = c.at("name");
        auto s = Spectrum1D(c.at("min"), c.at("max"), c.at("bin"), c.at("counts").get<std::vector<double>>());
        const int kind = c.at("kind");
        const double xFrom = c.at("xFrom"), xTo = c.at("xTo");
        ASSERT_EQ(KernelOf(kind)(*s, nullptr, xFrom, xTo, nullptr), 1) << name;
        const std::vector<double> r = Record(*s);
        // Must stop the test here, because the reads below index r without a bounds check.
        ASSERT_EQ(r.size(), 6u) << name;
        EXPECT_DOUBLE_EQ(r[0], kind + 0.1) << name;
        ExpectRelative(r[FIT_REGRESSION_A], c.at("a"), 1e-10, name + ": a");
        ExpectRelative(r[FIT_REGRESSION_B], c.at("b"), 1e-10, name + ": b");
        ExpectRelative(r[FIT_REGRESSION_R], c.at("r"), 1e-10, name + ": r");
        // The range is compared exactly: the record holds the limits as given, not moved to bin
        // centres.
        EXPECT_EQ(r[FIT_REGRESSION_XFROM], xFrom) << name;
        EXPECT_EQ(r[FIT_REGRESSION_XTO], xTo) << name;
    }
    EXPECT_TRUE(prompts.Texts().empty());
}

TEST(RegressionFits, ExactCurvesGiveTheirCoefficients) {
    struct Case {
        const char* name;
        Kernel kernel;
        double min, max, bin;
        std::vector<double> counts;
        double a, b;
    };
    // Each case has exactly four points, the fewest a fit accepts, with x and counts positive
    // wherever a logarithm is taken. The last power count is 3 * 4^1.5 = 24.
    const Case cases[] = {
        {"linear (0,1) (1,3) (2,5) (3,7)", &FitLinear, 0, 3, 1, {1, 3, 5, 7}, 1, 2},
        {"exponential 2 e^(x/2)", &FitExponential, 1, 4, 1,
         {2 * std::exp(0.5), 2 * std::exp(1.0), 2 * std::exp(1.5), 2 * std::exp(2.0)}, 2, 0.5},
        {"logarithmic 1 + 2 ln x", &FitLogarithmic, 1, 4, 1,
         {1, 1 + 2 * std::log(2.0), 1 + 2 * std::log(3.0), 1 + 2 * std::log(4.0)}, 1, 2},
        {"power 3 x^1.5", &FitPower, 1, 4, 1, {3, 3 * std::pow(2, 1.5), 3 * std::pow(3, 1.5), 24}, 3, 1.5},
    };
    for (const Case& c : cases) {
        auto s = Spectrum1D(c.min, c.max, c.bin, c.counts);
        ASSERT_EQ(c.kernel(*s, nullptr, c.min, c.max, nullptr), 1) << c.name;
        EXPECT_NEAR(s->Fit.GetAt(FIT_REGRESSION_A), c.a, 1e-12) << c.name;
        EXPECT_NEAR(s->Fit.GetAt(FIT_REGRESSION_B), c.b, 1e-12) << c.name;
        EXPECT_NEAR(s->Fit.GetAt(FIT_REGRESSION_R), 1.0, 1e-12) << c.name;
    }
}

// Fewer than four counted points, or a reversed range: the message, 0, and
// the record as it was.
TEST(RegressionFits, TooFewPointsAreRefusedAndKeepTheRecord) {
    struct Case {
        const char* name;
        Kernel kernel;
        std::vector<double> counts;  // over -1 .. 4, width 1
        double xFrom, xTo;
    };
    // The cases that leave points out end at three, one short of enough, so a single point wrongly
    // admitted would let the fit succeed. For the power case x = -1 and 0 drop out, then x = 2
    // with its zero count, leaving 1, 3 and 4.
    const Case cases[] = {
        {"three points", &FitLinear, {1, 2, 3, 4, 5, 6}, 0, 2},
        {"reversed range", &FitLinear, {1, 2, 3, 4, 5, 6}, 3, 0},
        {"logarithmic: x <= 0 leaves three", &FitLogarithmic, {1, 2, 3, 4, 5, 6}, -1, 3},
        {"exponential: counts <= 0 leave three", &FitExponential, {1, 0, -2, 0, 5, 6}, -1, 4},
        {"power: x <= 0 and a zero count leave three", &FitPower, {1, 2, 3, 0, 5, 6}, -1, 4},
        {"range outside the axis", &FitLinear, {1, 2, 3, 4, 5, 6}, 10, 20},
        {"NaN counts are not read", &FitLinear, {1, NAN, NAN, NAN, 5, 6}, -1, 4},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the comparison below also proves that the message came
        // exactly once.
        ScriptedPrompter prompts;
        auto s = Spectrum1D(-1, 4, 1, c.counts);
        s->Fit.Add(6.1);
        s->Fit.Add(0.1);
        EXPECT_EQ(c.kernel(*s, nullptr, c.xFrom, c.xTo, nullptr), 0) << c.name;
        EXPECT_EQ(Record(*s), (std::vector<double>{6.1, 0.1})) << c.name;
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Not enough points\nfor fitting data!"}) << c.name;
    }
}

// The walk starts at x-from, not at a bin centre, reads the nearest bin, and
// a start far below the axis costs no walk over the empty stretch.
TEST(RegressionFits, WalkFromTheGivenStart) {
    auto s = Spectrum1D(0, 5, 1, {1, 3, 5, 7, 9, 11});
    // The next step, 4.8, lies past 4.3, so four points remain. Pairing the same counts with their
    // bin centres would give a = 1 instead of 1.4; the slope would be 2 either way.
    ASSERT_EQ(FitLinear(*s, nullptr, 0.8, 4.3, nullptr), 1);
    // The points x = 0.8, 1.8, 2.8, 3.8 read the bins 1 .. 4 (3, 5, 7, 9):
    // y = 1.4 + 2 x.
    EXPECT_NEAR(s->Fit.GetAt(FIT_REGRESSION_A), 1.4, 1e-12);
    EXPECT_NEAR(s->Fit.GetAt(FIT_REGRESSION_B), 2.0, 1e-12);
    // Only the slope is checked, since the offset between the walk's points and the bin centres
    // shifts a but not b.
    ASSERT_EQ(FitLinear(*s, nullptr, -1e15, 1e15, nullptr), 1);
    EXPECT_NEAR(s->Fit.GetAt(FIT_REGRESSION_B), 2.0, 1e-9);
}

}  // namespace
