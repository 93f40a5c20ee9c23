// The math-command language as programs and their results over a given
// event (coordinates x, y, time, z at indices 0..3) and parameters p0..p9.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "FakeParserHost.h"
#include "platform/Compat.h"

namespace {

// One program with its start values and results, each map going from index to value. Parameters
// that a case doesn't name start at 100 plus their index, so an expected p1 of 101 means that p1
// was not written. Only the indices listed as expected are compared.
struct ProgramCase {
    const char* name;
    std::vector<std::string> lines;
    std::map<int, double> parameters;   // before the run
    std::map<int, double> coordinates;  // before the run
    std::map<int, double> expectedParameters;
    std::map<int, double> expectedCoordinates;
};

// GoogleTest finds this overload through the argument's type and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class ProgramTable : public ::testing::TestWithParam<ProgramCase> {};

::testing::AssertionResult Matches(double actual, double expected) {
    // The exact comparison comes first for infinities: their difference is NaN, which fails the
    // second test, and DivisionByZeroIsInfinite would never match. The tolerance is relative for
    // large values and about 1e-12 near 0, which SinOfSum and other rounded results need.
    if (actual == expected || std::fabs(actual - expected) <= 1e-12 * (1.0 + std::fabs(expected))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " instead of " << expected;
}

TEST_P(ProgramTable, RunGivesTheExpectedValues) {
    const ProgramCase& c = GetParam();
    ParserBench bench;
    for (int i = 0; i < 10; ++i) bench.P(i) = 100.0 + i;  // unchanged values are visible
    // Must follow the loop above, which would otherwise overwrite the start values of the case.
    for (auto [i, v] : c.parameters) bench.P(i) = v;
    for (auto [i, v] : c.coordinates) bench.Coordinate(i) = v;
    bench.Run(c.lines);
    EXPECT_FALSE(bench.parser->IsInErrorState()) << bench.parser->get_error_message();
    EXPECT_EQ(bench.prompter.Count(), 0u);
    for (auto [i, v] : c.expectedParameters) {
        EXPECT_TRUE(Matches(bench.P(i), v)) << "p" << i;
    }
    for (auto [i, v] : c.expectedCoordinates) {
        EXPECT_TRUE(Matches(bench.Coordinate(i), v)) << "coordinate " << i;
    }
    // Each if that is entered raises the level and must be balanced again by the end of the run,
    // also when a goto leaves a block or lands inside one.
    EXPECT_EQ(bench.parser->iScopeLevel, 0);
}

const double kPi = std::numbers::pi;

// Several cases fix how text is split and grouped. In 2*time-5 the e before the minus belongs to
// the name, so time=4 gives 3, while 1E+2*2 takes only +2 as exponent and gives 200. The fraction
// in p2.5 is dropped and p2 is read. A compound assignment evaluates its whole right side first:
// 10/(2+2) is 2.5, not 10/2+2. Equal operators group from the left: 12/3/2 is 2, not 8.
INSTANTIATE_TEST_SUITE_P(
    Assignments, ProgramTable,
    ::testing::Values(
        ProgramCase{"ParameterSum", {"p1=p2+3"}, {{2, 4}}, {}, {{1, 7}}, {}},
        ProgramCase{"CompoundAdd", {"p1+=2*p3"}, {{1, 1}, {3, 2}}, {}, {{1, 5}}, {}},
        ProgramCase{"CompoundSubtract", {"p1-=p2+1"}, {{1, 10}, {2, 3}}, {}, {{1, 6}}, {}},
        ProgramCase{"CompoundMultiply", {"p1*=p2-1"}, {{1, 3}, {2, 5}}, {}, {{1, 12}}, {}},
        ProgramCase{"CompoundDivide", {"p1/=2+2"}, {{1, 10}}, {}, {{1, 2.5}}, {}},
        ProgramCase{"NegatedCoordinate", {"x=-y"}, {}, {{1, 3}}, {}, {{0, -3}}},
        ProgramCase{"NegativeNumber", {"x=-5"}, {}, {}, {}, {{0, -5}}},
        ProgramCase{"TimesNegativeNumber", {"x=2*-5"}, {}, {}, {}, {{0, -10}}},
        ProgramCase{"NameEndingInE", {"p1=2*time-5"}, {}, {{2, 4}}, {{1, 3}}, {}},
        ProgramCase{"ExponentNumber", {"p1=2.5e-3"}, {}, {}, {{1, 0.0025}}, {}},
        ProgramCase{"ExponentWithPlus", {"p1=1E+2*2"}, {}, {}, {{1, 200}}, {}},
        ProgramCase{"PointNumber", {"p1=.5+p2"}, {{2, 1}}, {}, {{1, 1.5}}, {}},
        ProgramCase{"ParameterIndexWithFraction", {"p1=p2.5"}, {{2, 8}}, {}, {{1, 8}}, {}},
        ProgramCase{"ProductBeforeSum", {"p1=2+3*4"}, {}, {}, {{1, 14}}, {}},
        ProgramCase{"Brackets", {"p1=(2+3)*4"}, {}, {}, {{1, 20}}, {}},
        ProgramCase{"SubtractionGroupsLeft", {"p1=10-4-3"}, {}, {}, {{1, 3}}, {}},
        ProgramCase{"DivisionGroupsLeft", {"p1=12/3/2"}, {}, {}, {{1, 2}}, {}},
        ProgramCase{"TwoProducts", {"p1=2*3+4*5"}, {}, {}, {{1, 26}}, {}},
        ProgramCase{"NegatedProduct", {"p1=-p2*3"}, {{2, 2}}, {}, {{1, -6}}, {}},
        ProgramCase{"MinusMinus", {"p1=p2--3"}, {{2, 2}}, {}, {{1, 5}}, {}},
        ProgramCase{"UnaryPlus", {"p1=+p2"}, {{2, 2}}, {}, {{1, 2}}, {}},
        ProgramCase{"NestedBrackets", {"p1=((p2+1)*(p3-1))/2"}, {{2, 3}, {3, 5}}, {}, {{1, 8}}, {}},
        ProgramCase{"ProductOfBracketAndParameter", {"p1=2*(p2+p3)*p4"}, {{2, 1}, {3, 2}, {4, 5}}, {}, {{1, 30}}, {}},
        ProgramCase{"DivideThenMultiply", {"p1=p2/p3*p4"}, {{2, 8}, {3, 2}, {4, 3}}, {}, {{1, 12}}, {}},
        ProgramCase{"SubtractThenAdd", {"p1=p2-p3+p4"}, {{2, 8}, {3, 2}, {4, 3}}, {}, {{1, 9}}, {}},
        ProgramCase{"LeadingNegationThenAdd", {"p1=-p2+p3"}, {{2, 8}, {3, 2}}, {}, {{1, -6}}, {}},
        ProgramCase{"NegatedBracket", {"p1=-(p2+p3)"}, {{2, 8}, {3, 2}}, {}, {{1, -10}}, {}},
        ProgramCase{"TimesNegatedParameter", {"p1=p2*-p3"}, {{2, 8}, {3, 2}}, {}, {{1, -16}}, {}},
        ProgramCase{"NumberTimesNegatedParameter", {"p1=2*-p3"}, {{3, 2}}, {}, {{1, -4}}, {}},
        ProgramCase{"NegativeNumberFirst", {"p1=-2+p3"}, {{3, 5}}, {}, {{1, 3}}, {}},
        ProgramCase{"NumbersOnly", {"p1=(1+2)*(3-4)/2"}, {}, {}, {{1, -1.5}}, {}},
        ProgramCase{"DeepBrackets", {"p1=((((p2))))"}, {{2, 6}}, {}, {{1, 6}}, {}},
        ProgramCase{"CompoundWithExpression", {"p1*=p2+1"}, {{1, 2}, {2, 3}}, {}, {{1, 8}}, {}},
        ProgramCase{"CoordinateFromCoordinates", {"z=x*y+time"}, {}, {{0, 2}, {1, 3}, {2, 1}}, {}, {{3, 7}}},
        ProgramCase{"BlanksAndSemicolon", {"  p1 = p2 * 2 ;;"}, {{2, 4}}, {}, {{1, 8}}, {}},
        ProgramCase{"StatementsInOrder", {"p1=2", "p2=p1*p1", "p1=p2+p1"}, {}, {}, {{1, 6}, {2, 4}}, {}},
        ProgramCase{"DivisionByZeroIsInfinite", {"p1=p2/0"}, {{2, 1}}, {}, {{1, HUGE_VAL}}, {}},
        ProgramCase{"BareExpressionHasNoEffect", {"sin(p2)", "p1=1"}, {}, {}, {{1, 1}, {2, 102}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two-argument functions depend on argument order: atan2(1,-1) takes the y value first and
// gives 3*pi/4, where the arctangent of the quotient would give -pi/4. The result of fmod keeps
// the sign of its first argument, so -7.5 and 2 give -1.5. Arguments may be whole expressions or
// other functions, which are evaluated first: abs(-9) is 9, and its root is 3.
INSTANTIATE_TEST_SUITE_P(
    Functions, ProgramTable,
    ::testing::Values(
        ProgramCase{"Abs", {"p1=abs(p2)"}, {{2, -3}}, {}, {{1, 3}}, {}},
        ProgramCase{"Fabs", {"p1=fabs(p2-5)"}, {{2, 1}}, {}, {{1, 4}}, {}},
        ProgramCase{"Atan2", {"p1=atan2(p2,p3)"}, {{2, 1}, {3, -1}}, {}, {{1, 3 * kPi / 4}}, {}},
        ProgramCase{"Sqrt", {"p1=sqrt(p2*4)"}, {{2, 4}}, {}, {{1, 4}}, {}},
        ProgramCase{"Mod", {"p1=mod(p2,3)"}, {{2, 7}}, {}, {{1, 1}}, {}},
        ProgramCase{"Fmod", {"p1=fmod(p2,2)"}, {{2, -7.5}}, {}, {{1, -1.5}}, {}},
        ProgramCase{"IntTruncatesTowardZero", {"p1=int(-2.7)", "p2=int(2.7)"}, {}, {}, {{1, -2}, {2, 2}}, {}},
        ProgramCase{"Pow", {"p1=pow(2,3)"}, {}, {}, {{1, 8}}, {}},
        ProgramCase{"PowOfExpressions", {"p1=pow(p2+1,p3-1)"}, {{2, 1}, {3, 4}}, {}, {{1, 8}}, {}},
        ProgramCase{"Sin", {"p1=sin(p2)"}, {{2, kPi / 2}}, {}, {{1, 1}}, {}},
        ProgramCase{"SinOfSum", {"p1=sin(p2+1)"}, {{2, -1}}, {}, {{1, 0}}, {}},
        ProgramCase{"Cos", {"p1=cos(p2)"}, {{2, 0}}, {}, {{1, 1}}, {}},
        ProgramCase{"Tan", {"p1=tan(p2)"}, {{2, kPi / 4}}, {}, {{1, 1}}, {}},
        ProgramCase{"Log", {"p1=log(p2)"}, {{2, std::exp(2.0)}}, {}, {{1, 2}}, {}},
        ProgramCase{"Log10", {"p1=log10(p2)"}, {{2, 1000}}, {}, {{1, 3}}, {}},
        ProgramCase{"Acos", {"p1=acos(p2)"}, {{2, -1}}, {}, {{1, kPi}}, {}},
        ProgramCase{"Asin", {"p1=asin(p2)"}, {{2, 1}}, {}, {{1, kPi / 2}}, {}},
        ProgramCase{"Atan", {"p1=atan(p2)"}, {{2, 1}}, {}, {{1, kPi / 4}}, {}},
        ProgramCase{"Exp", {"p1=exp(p2)"}, {{2, 1}}, {}, {{1, std::exp(1.0)}}, {}},
        ProgramCase{"NestedFunctions", {"p1=sqrt(abs(p2))"}, {{2, -9}}, {}, {{1, 3}}, {}},
        ProgramCase{"FunctionInProduct", {"p1=2*cos(p2)+1"}, {{2, 0}}, {}, {{1, 3}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A comparison yields 1 or 0. Equality has a tolerance: 3+1e-15 is a different double from 3, yet
// != gives 0. For && a value of 1e-16 counts as zero, while -1 counts as set. Inside brackets a
// single = compares instead of assigning. Sums and products bind tighter than comparisons, and
// these tighter than logic: with p2=4 and p3=2, p2+1>p3*2 is 5>4 and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, ProgramTable,
    ::testing::Values(
        ProgramCase{"GreaterTrue", {"p1=p2>p3"}, {{2, 2}, {3, 1}}, {}, {{1, 1}}, {}},
        ProgramCase{"GreaterFalseWhenEqual", {"p1=p2>p3"}, {{2, 1}, {3, 1}}, {}, {{1, 0}}, {}},
        ProgramCase{"LessTrue", {"p1=p2<p3"}, {{2, 1}, {3, 2}}, {}, {{1, 1}}, {}},
        ProgramCase{"EqualWithinTolerance", {"p1=p2==p3"}, {{2, 1}, {3, 1 + 1e-16}}, {}, {{1, 1}}, {}},
        ProgramCase{"EqualFalse", {"p1=p2==p3"}, {{2, 1}, {3, 1.001}}, {}, {{1, 0}}, {}},
        ProgramCase{"SingleEqualCompares", {"p1=(p2=p3)"}, {{2, 2}, {3, 2}}, {}, {{1, 1}}, {}},
        ProgramCase{"SingleEqualComparesFalse", {"p1=(p2=p3)"}, {{2, 2}, {3, 3}}, {}, {{1, 0}}, {}},
        ProgramCase{"GreaterEqualWhenEqual", {"p1=p2>=p3"}, {{2, 5}, {3, 5}}, {}, {{1, 1}}, {}},
        ProgramCase{"GreaterEqualFalse", {"p1=p2>=p3"}, {{2, 4}, {3, 5}}, {}, {{1, 0}}, {}},
        ProgramCase{"LessEqualWhenEqual", {"p1=p2<=p3"}, {{2, 5}, {3, 5}}, {}, {{1, 1}}, {}},
        ProgramCase{"NotEqualTrue", {"p1=p2!=p3"}, {{2, 5}, {3, 6}}, {}, {{1, 1}}, {}},
        ProgramCase{"NotEqualFalseWithinTolerance", {"p1=p2!=p3"}, {{2, 3}, {3, 3 + 1e-15}}, {}, {{1, 0}}, {}},
        ProgramCase{"ZerosAreEqual", {"p1=0==0", "p2=0>=0", "p3=0<=0", "p4=0!=0", "p5=0>0", "p6=0<0"},
                    {}, {}, {{1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 0}}, {}},
        ProgramCase{"AndBothSet", {"p1=p2&&p3"}, {{2, 2}, {3, -1}}, {}, {{1, 1}}, {}},
        ProgramCase{"AndOneZero", {"p1=p2&&p3"}, {{2, 2}, {3, 0}}, {}, {{1, 0}}, {}},
        ProgramCase{"AndBelowThreshold", {"p1=p2&&p3"}, {{2, 2}, {3, 1e-16}}, {}, {{1, 0}}, {}},
        ProgramCase{"OrOneSet", {"p1=p2||p3"}, {{2, 0}, {3, 3}}, {}, {{1, 1}}, {}},
        ProgramCase{"OrNoneSet", {"p1=p2||p3"}, {{2, 0}, {3, 0}}, {}, {{1, 0}}, {}},
        ProgramCase{"ComparisonsBeforeLogic", {"p1=p2>1&&p3<2"}, {{2, 3}, {3, 1}}, {}, {{1, 1}}, {}},
        ProgramCase{"ComparisonsBeforeLogicFalse", {"p1=p2>1&&p3<2"}, {{2, 3}, {3, 5}}, {}, {{1, 0}}, {}},
        ProgramCase{"SumBeforeComparison", {"p1=p2+1>p3*2"}, {{2, 4}, {3, 2}}, {}, {{1, 1}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A one-line if guards only the rest of its own line, so p3=3 runs either way. When a label occurs
// twice, goto a lands on the first: p3 and p4 both become 1, where the second label would leave p3
// at 0. In GotoIntoBlockTakesLabelDepth the jump passes over the if without evaluating it, so the
// run has to take over the depth of the label; otherwise the endif would close a block that was
// never counted and the final level would not be 0.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ProgramTable,
    ::testing::Values(
        ProgramCase{"BlockSkipped", {"if(p2>1)", "p1=1", "endif"}, {{2, 0.5}}, {}, {{1, 101}}, {}},
        ProgramCase{"BlockEntered", {"if(p2>1)", "p1=1", "endif"}, {{2, 3}}, {}, {{1, 1}}, {}},
        ProgramCase{"BraceClosesBlock", {"if(p2)", "p1=1", "}"}, {{2, 0}}, {}, {{1, 101}}, {}},
        ProgramCase{"BareConditionMeansNotZero", {"if(p2)", "p1=1", "}"}, {{2, -4}}, {}, {{1, 1}}, {}},
        ProgramCase{"OneLineIf", {"if(p2>1)p1=1", "p3=3"}, {{2, 2}}, {}, {{1, 1}, {3, 3}}, {}},
        ProgramCase{"OneLineIfSkipped", {"if(p2>1)p1=1", "p3=3"}, {{2, 1}}, {}, {{1, 101}, {3, 3}}, {}},
        ProgramCase{"OuterFalseSkipsInner",
                    {"if(p2>1)", "if(p3>1)", "p1=1", "endif", "p4=4", "endif", "p5=5"},
                    {{2, 0}, {3, 5}}, {}, {{1, 101}, {4, 104}, {5, 5}}, {}},
        ProgramCase{"InnerFalse", {"if(p2>1)", "if(p3>1)", "p1=1", "endif", "p4=4", "endif", "p5=5"},
                    {{2, 2}, {3, 0}}, {}, {{1, 101}, {4, 4}, {5, 5}}, {}},
        ProgramCase{"BothTrue", {"if(p2>1)", "if(p3>1)", "p1=1", "endif", "p4=4", "endif", "p5=5"},
                    {{2, 2}, {3, 2}}, {}, {{1, 1}, {4, 4}, {5, 5}}, {}},
        ProgramCase{"ConditionWithLogic", {"if(x>1&&y<1)", "z=1", "endif"}, {}, {{0, 2}, {1, 0}}, {}, {{3, 1}}},
        ProgramCase{"ConditionOnFunction", {"if(abs(p2)>1)", "p1=1", "endif"}, {{2, -3}}, {}, {{1, 1}}, {}},
        ProgramCase{"LoopWithLabel", {"n:", "p1+=1", "if(p1<10)goto n"}, {{1, 0}}, {}, {{1, 10}}, {}},
        ProgramCase{"GotoSkipsForward", {"goto skip", "p1=1", "skip:", "p2=2"}, {}, {}, {{1, 101}, {2, 2}}, {}},
        ProgramCase{"GotoWithBrackets", {"goto(skip)", "p1=1", "skip:", "p2=2"}, {}, {}, {{1, 101}, {2, 2}}, {}},
        ProgramCase{"GotoWrittenTogether", {"gotoskip", "p1=1", "skip:", "p2=2"}, {}, {}, {{1, 101}, {2, 2}}, {}},
        ProgramCase{"FirstOfTwoLabelsCounts",
                    {"goto a", "p2=2", "a:", "p3+=1", "a:", "p4+=1"}, {{3, 0}, {4, 0}}, {},
                    {{2, 102}, {3, 1}, {4, 1}}, {}},
        ProgramCase{"GotoOutOfBlock", {"if(p2>0)", "goto out", "p1=1", "endif", "out:", "p3=3"},
                    {{2, 1}}, {}, {{1, 101}, {3, 3}}, {}},
        ProgramCase{"GotoIntoBlockTakesLabelDepth",
                    {"goto inside", "if(p2>0)", "p1=1", "inside:", "p3=3", "endif", "p4=4"},
                    {{2, 0}}, {}, {{1, 101}, {3, 3}, {4, 4}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Comments, ProgramTable,
    ::testing::Values(
        ProgramCase{"LineComment", {"p1=1 // p2=2", "// p3=3"}, {}, {}, {{1, 1}, {2, 102}, {3, 103}}, {}},
        ProgramCase{"BlockCommentOverLines", {"/* note */ p1=1", "p2=2", "p3=3 */ p4=4"}, {}, {},
                    {{1, 101}, {2, 102}, {3, 103}, {4, 4}}, {}},
        ProgramCase{"BlockCommentRestMayHoldLineComment", {"p1=1 /*", "p2=2 */ p3=3 // p4=4", "p5=5"}, {}, {},
                    {{1, 1}, {2, 102}, {3, 3}, {4, 104}, {5, 5}}, {}},
        ProgramCase{"LineCommentHidesBlockOpener", {"p1=1 // /*", "p2=2"}, {}, {}, {{1, 1}, {2, 2}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Spectrum fills -------------------------------------------------------------

struct FillCase {
    const char* name;
    std::string line;
    std::map<int, double> parameters;
    // The values of a fill are spectrum, x, y, weight and number of dimensions, with y=0 for one
    // dimension. An empty list means that the line must compile and run without an error but fill
    // nothing.
    std::vector<RecordedFill> expected;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTable : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTable, FillsReachTheHost) {
    const FillCase& c = GetParam();
    ParserBench bench;
    // Both values are exact in binary, so the recorded fills can be compared without a tolerance.
    bench.Coordinate(0) = 12.5;  // x
    bench.Coordinate(1) = 4.25;  // y
    for (auto [i, v] : c.parameters) bench.P(i) = v;
    bench.Run({c.line});
    EXPECT_FALSE(bench.parser->IsInErrorState()) << bench.parser->get_error_message();
    EXPECT_EQ(bench.host->fills, c.expected);
}

// An index that is computed is rounded: 3.4 gives 3, 3.6 gives 4 and 2*1.2 gives 2. Negative
// values behave less evenly: -0.7 still fills spectrum 0 although -1 is nearer, while -2 and 0-1
// fill nothing. NaN fills nothing either, and 1e30 is held at 2147483647 instead of overflowing. A
// weight that is left out is 1. A fill with a single argument is accepted without an error and has
// no effect.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTable,
    ::testing::Values(
        FillCase{"LiteralIndex", "fill_hist_1d(2,p1)", {{1, 3.5}}, {{2, 3.5, 0, 1, 1}}},
        FillCase{"LiteralIndexThree", "fill_hist_1d(3,x)", {}, {{3, 12.5, 0, 1, 1}}},
        FillCase{"WithWeight", "fill_hist_1d(3,x,2)", {}, {{3, 12.5, 0, 2, 1}}},
        FillCase{"TwoDimensional", "fill_hist_2d(2,p1,p3,0.5)", {{1, 1}, {3, 3}}, {{2, 1, 3, 0.5, 2}}},
        FillCase{"TwoDimensionalWeightOne", "fill_hist_2d(0,x,y)", {}, {{0, 12.5, 4.25, 1, 2}}},
        FillCase{"ExpressionArguments", "fill_hist_2d(1,x*2,y+1,p2/2)", {{2, 3}}, {{1, 25, 5.25, 1.5, 2}}},
        FillCase{"ParameterIndexRounded", "fill_hist_1d(p4,x,2)", {{4, 3.4}}, {{3, 12.5, 0, 2, 1}}},
        FillCase{"ParameterIndexRoundsUp", "fill_hist_1d(p4,x)", {{4, 3.6}}, {{4, 12.5, 0, 1, 1}}},
        FillCase{"SmallNegativeParameterFillsZero", "fill_hist_1d(p4,x,2)", {{4, -0.7}}, {{0, 12.5, 0, 2, 1}}},
        FillCase{"NegativeParameterFillsNothing", "fill_hist_1d(p4,x,2)", {{4, -2}}, {}},
        FillCase{"NaNParameterFillsNothing", "fill_hist_1d(p4,x)", {{4, NAN}}, {}},
        FillCase{"HugeParameterGivesTheTopIndex", "fill_hist_1d(p4,x)", {{4, 1e30}}, {{2147483647, 12.5, 0, 1, 1}}},
        FillCase{"SpectrumByTitle", "fill_hist_1d(energy,x)", {}, {{7, 12.5, 0, 1, 1}}},
        FillCase{"CoordinateValueRounded", "fill_hist_1d(y,x)", {}, {{4, 12.5, 0, 1, 1}}},
        FillCase{"NumberExpressionIndex", "fill_hist_1d(1+2,x)", {}, {{3, 12.5, 0, 1, 1}}},
        FillCase{"NumberExpressionIndexRounded", "fill_hist_1d(2*1.2,x)", {}, {{2, 12.5, 0, 1, 1}}},
        FillCase{"NegativeExpressionIndexFillsNothing", "fill_hist_1d(0-1,x)", {}, {}},
        FillCase{"ExpressionOfAParameterIndex", "fill_hist_1d(p4*2,x)", {{4, 1.5}}, {{3, 12.5, 0, 1, 1}}},
        FillCase{"NoReferenceFillsNothing", "fill_hist_1d(x)", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same stack runs twice. With x=5 the block is passed over and only spectrum 2 is filled; with
// x=11 spectrum 1 comes first and then 2, which makes three fills in program order.
TEST(MathLanguage, FillInsideABlockOnlyWhenEntered) {
    ParserBench bench;
    bench.Add({"if(x>10)", "fill_hist_1d(1,x)", "endif", "fill_hist_1d(2,y)"});
    bench.Coordinate(0) = 5;
    bench.Coordinate(1) = 1;
    bench.parser->execute_all_commands();
    bench.Coordinate(0) = 11;
    bench.parser->execute_all_commands();
    EXPECT_EQ(bench.host->fills, (std::vector<RecordedFill>{{2, 1, 0, 1, 1}, {1, 11, 0, 1, 1}, {2, 1, 0, 1, 1}}));
}

TEST(MathLanguage, CommandLinesRunWhenReached) {
    ParserBench bench;
    bench.P(2) = 1;
    bench.Run({"varnex_command(define1 x,1000,0,100)", "if(p2>0)", "varnex_command(clearspectrum all)", "endif",
               "if(p2<0)", "varnex_command(never)", "endif"});
    EXPECT_EQ(bench.host->commands, (std::vector<std::string>{"define1 x,1000,0,100", "clearspectrum all"}));
}

// Blanks before the command word don't matter, but those inside the brackets belong to the host's
// command and must arrive unchanged, even doubled or next to a comma.
TEST(MathLanguage, CommandTextKeepsItsBlanks) {
    ParserBench bench;
    bench.Run({"   varnex_command(define1  x , 10)", "p1=1"});
    EXPECT_EQ(bench.host->commands, std::vector<std::string>{"define1  x , 10"});
    EXPECT_EQ(bench.P(1), 1);
}

TEST(MathLanguage, CommandTextAfterAOneLineIfKeepsItsBlanks) {
    // The end of the condition has to be found by matching brackets: in if((p2+1)>(2)) the first
    // closing bracket belongs to the sum. What follows is a command whose blanks count, also at
    // both ends of its text, although blanks in the condition are ignored.
    const struct {
        std::string line;
        std::string command;
    } cases[] = {{"if(p2>1)varnex_command(clearspectrum all)", "clearspectrum all"},
                 {"if (p2 > 1)  varnex_command(define1 x, 10,0, 5)", "define1 x, 10,0, 5"},
                 {"if((p2+1)>(2))varnex_command( a  b )", " a  b "},
                 {"if(p2)varnex_command(text)", "text"}};
    for (const auto& c : cases) {
        ParserBench bench;
        bench.P(2) = 3;
        bench.Run({c.line, "p1=1"});
        EXPECT_FALSE(bench.parser->IsInErrorState()) << c.line << ": " << bench.parser->get_error_message();
        EXPECT_EQ(bench.host->commands, std::vector<std::string>{c.command}) << c.line;
        EXPECT_EQ(bench.P(1), 1.0) << c.line;
        bench.host->commands.clear();
        // With p2=0 all four conditions are false: 0>1 twice, 0+1>2 and plain 0. The list was
        // cleared first, so an entry now could only come from this second run.
        bench.P(2) = 0;
        bench.parser->execute_all_commands();
        EXPECT_TRUE(bench.host->commands.empty()) << c.line;
    }
}

TEST(MathLanguage, ResetClosesAnOpenBlockComment) {
    ParserBench bench;
    bench.Add({"p1=1 /* open", "p2=2"});
    // Comments are tracked while lines are added, before any run. If reset kept the level at 1,
    // the p3=3 added next would be taken as part of the comment.
    EXPECT_EQ(bench.parser->iCommentLevel, 1);
    bench.parser->reset();
    EXPECT_EQ(bench.parser->iCommentLevel, 0);
    bench.Run({"p3=3"});
    EXPECT_EQ(bench.P(3), 3.0);
    EXPECT_EQ(bench.P(1), 0.0);
}

TEST(MathLanguage, RandomValuesStayInTheirRange) {
    ParserBench bench;
    bench.Add({"p1=rnd(10)", "p2=rnd(p3)"});
    bench.P(3) = -2;
    // The start values are swapped on purpose, so that the first draw replaces them. After the
    // loop both ends of the range must have been approached, which a constant or a narrow
    // generator would fail. For rnd(-2) the range is mirrored: above -2 and up to 0.
    double lowest = 10, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        bench.parser->execute_all_commands();
        lowest = std::min(lowest, bench.P(1));
        highest = std::max(highest, bench.P(1));
        ASSERT_GE(bench.P(1), 0.0);
        ASSERT_LT(bench.P(1), 10.0);
        ASSERT_LE(bench.P(2), 0.0);
        ASSERT_GT(bench.P(2), -2.0);
    }
    EXPECT_LT(lowest, 1.0);
    EXPECT_GT(highest, 9.0);
}

TEST(MathLanguage, RandomValueComesFromTwoDrawsOfTheSharedGenerator) {
    for (unsigned seed : {1u, 7u, 12345u}) {
        CompatSrand(seed);
        const int first = CompatRand();
        const int second = CompatRand();
        const int third = CompatRand();
        // The two draws act as the high and low digit of a number in base 32768, and 1073741824 is
        // 32768 squared. With draws of 16384 and 0 the fraction is 0.5 and the result 5. The order
        // of the draws matters, since the first one carries the weight.
        const double expected = (first * 32768.0 + second) / 1073741824.0 * 10.0;
        ParserBench bench;
        bench.Add({"p1=rnd(10)"});
        // Compiles before the generator is seeded again, so that only the run itself lies between
        // the seed and the draws that are checked.
        bench.parser->parse_all_commands();
        CompatSrand(seed);
        bench.parser->execute_all_commands();
        EXPECT_EQ(bench.P(1), expected) << seed;
        EXPECT_EQ(CompatRand(), third) << "exactly two draws per value";
    }
}

TEST(MathLanguage, EndlessJumpLoopStopsAtTheRunLimit) {
    ParserBench bench;
    bench.parser->SetRunLimit(1000);
    // The label record is visited once, and after that each pass costs two records, p1+=1 and the
    // goto. That makes 1+2*499=999 records for 499 passes; the 1000th is the 500th increment, and
    // the goto after it exceeds the limit. Hence p1=500.
    bench.Run({"a:", "p1+=1", "goto a"});
    EXPECT_TRUE(bench.parser->IsInErrorState());
    EXPECT_EQ(bench.prompter.Texts(),
              std::vector<std::string>{"error in math commands:\nendless loop: more than 1000 math commands in one run\n"});
    EXPECT_EQ(bench.P(1), 500.0);
    // The run flag must be cleared on the error path too, or later lines and resets would be held
    // back as if a run were still going on.
    EXPECT_FALSE(bench.parser->IsRunning());
}

TEST(MathLanguage, SingleCommandDoesNothingInTheErrorState) {
    ParserBench bench;
    bench.parser->SetRunLimit(10);
    bench.Run({"a:", "p1+=1", "goto a"});
    ASSERT_TRUE(bench.parser->IsInErrorState());
    // Rules out that the single command is refused merely because the stack isn't compiled; the
    // error state alone has to stop it. Record 0 is the label, so record 1 is the increment.
    ASSERT_TRUE(bench.parser->IsCompiled());
    const double before = bench.P(1);
    EXPECT_EQ(bench.parser->execute_single_command(1), 0.0) << "the record p1=p1+1 is not evaluated";
    EXPECT_EQ(bench.P(1), before);
    bench.parser->reset();
    bench.Add({"p1=p2+1"});
    bench.P(2) = 4;
    EXPECT_EQ(bench.parser->execute_single_command(0), 5.0) << "after reset single records run again";
}

TEST(MathLanguage, CompiledStackRunsAgainOverNewValues) {
    ParserBench bench;
    bench.Add({"if(x>0)", "p1+=x", "endif", "z=x*x"});
    bench.P(1) = 0;
    // The block is entered for 1 and 3 only, so p1 ends at 1+3=4, while z is written in each run.
    // New coordinate values don't discard the compiled form, and a block that is passed over
    // leaves the level at 0.
    for (double x : {1.0, -2.0, 3.0}) {
        bench.Coordinate(0) = x;
        bench.parser->execute_all_commands();
        EXPECT_EQ(bench.Coordinate(3), x * x);
        EXPECT_EQ(bench.parser->iScopeLevel, 0);
        EXPECT_TRUE(bench.parser->IsCompiled());
    }
    EXPECT_EQ(bench.P(1), 4);
}

TEST(MathLanguage, TemporariesHoldInnerValues) {
    ParserBench bench;
    bench.P(2) = 4;
    bench.Run({"p1=sin(p2+1)"});
    const CDoubleArray& temporaries = bench.parser->GetInternalStack();
    bool found = false;
    // Searches all temporaries, so the test doesn't depend on which slot the parser gives to the
    // sum. The value looked for is 4+1=5.
    for (int i = 0; i < temporaries.GetSize(); ++i) found = found || temporaries[i] == 5.0;
    EXPECT_TRUE(found) << "the temporary of p2+1 keeps its value after the run";
    EXPECT_DOUBLE_EQ(bench.P(1), std::sin(5.0));
}

// ---- Conversions with a defined result ---------------------------------------------

TEST(MathLanguage, IntOfNaNAndOutOfRangeValuesIsDefined) {
    ParserBench bench;
    bench.Add({"p1=int(p2)"});
    // In C++ converting a double that doesn't fit into int is undefined, so the parser must handle
    // such values first: NaN becomes 0, and values beyond the range become the nearest limit.
    // 2147483647.9 lies above the largest int but still truncates to it.
    const struct {
        double in;
        double out;
    } cases[] = {{NAN, 0}, {1e20, 2147483647.0}, {-1e20, -2147483648.0}, {HUGE_VAL, 2147483647.0},
                 {-HUGE_VAL, -2147483648.0}, {2147483647.9, 2147483647.0}, {-2147483648.5, -2147483648.0},
                 {-0.5, 0}};
    for (const auto& c : cases) {
        bench.P(2) = c.in;
        bench.parser->execute_all_commands();
        EXPECT_EQ(bench.P(1), c.out) << c.in;
    }
}

// The second argument is the result for NaN alone; a value outside the range is held at the limit
// whatever that argument is.
TEST(TruncateToInt32, Table) {
    EXPECT_EQ(TruncateToInt32(2.9, -1), 2);
    EXPECT_EQ(TruncateToInt32(-2.9, -1), -2);
    EXPECT_EQ(TruncateToInt32(NAN, -1), -1);
    EXPECT_EQ(TruncateToInt32(NAN, 0), 0);
    EXPECT_EQ(TruncateToInt32(3e9, 0), 2147483647);
    // Written as a subtraction because 2147483648 doesn't fit into a 32-bit int, so the literal
    // with a minus sign would have a wider type.
    EXPECT_EQ(TruncateToInt32(-3e9, 0), -2147483647 - 1);
}

}  // namespace
