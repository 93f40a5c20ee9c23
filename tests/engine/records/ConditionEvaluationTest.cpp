// Evaluation of conditions for one event and the pass over all conditions in
// index order.
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A list of conditions as the document holds them.
class Conditions {
public:
    CVarnexDocCondition& Window(double low, double high, std::int32_t coordinate) {
        auto& c = Add();
        c.Type = CVarnexDocCondition::kWindow;
        c.Low = low;
        c.High = high;
        c.Coordinate = coordinate;
        return c;
    }
    CVarnexDocCondition& Logical(std::int32_t op, std::int32_t a, std::int32_t b) {
        auto& c = Add();
        c.Type = CVarnexDocCondition::kLogical;
        c.Operator = op;
        c.OperandA = a;
        c.OperandB = b;
        return c;
    }
    CVarnexDocCondition& Add() {
        list.push_back(std::make_unique<CVarnexDocCondition>());
        list.back()->Index = static_cast<std::int32_t>(list.size() - 1);
        return *list.back();
    }
    void Run(const std::vector<double>& event) { EvaluateConditions(list, event.data(), event.size()); }

    CConditionList list;
};

struct WindowCase {
    double low, high, x;
    int expected;
};

class WindowEvaluation : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowEvaluation, BoundsAreInclusive) {
    const auto& p = GetParam();
    Conditions c;
    auto& w = c.Window(p.low, p.high, 1);
    c.Run({-100.0, p.x});
    EXPECT_EQ(w.Value, p.expected);
    EXPECT_EQ(w.Hits, static_cast<std::uint32_t>(p.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, WindowEvaluation,
                         ::testing::Values(WindowCase{10, 20, 10, 1}, WindowCase{10, 20, 15, 1},
                                           WindowCase{10, 20, 20, 1}, WindowCase{10, 20, 9.999, 0},
                                           WindowCase{10, 20, 20.001, 0}, WindowCase{10, 20, kNaN, 0},
                                           WindowCase{10, 20, -INFINITY, 0}, WindowCase{0, 0, 0, 1},
                                           WindowCase{0, 0, -0.0, 1}, WindowCase{-INFINITY, INFINITY, 1e300, 1},
                                           WindowCase{kNaN, 20, 15, 0}));

struct LogicalCase {
    std::int32_t op;
    int a, b, expected;
};

class LogicalEvaluation : public ::testing::TestWithParam<LogicalCase> {};

TEST_P(LogicalEvaluation, TruthTable) {
    const auto& p = GetParam();
    Conditions c;
    c.Window(1, 1, 0);  // 0: operand A, true when slot 0 is 1
    c.Window(1, 1, 1);  // 1: operand B
    auto& r = c.Logical(p.op, 0, 1);
    c.Run({double(p.a), double(p.b)});
    EXPECT_EQ(r.Value, p.expected);
}

constexpr auto AND = CVarnexDocCondition::kAnd, OR = CVarnexDocCondition::kOr, XOR = CVarnexDocCondition::kXor,
               NOT = CVarnexDocCondition::kNot, NAND = CVarnexDocCondition::kNand;

INSTANTIATE_TEST_SUITE_P(
    Table, LogicalEvaluation,
    ::testing::Values(LogicalCase{AND, 0, 0, 0}, LogicalCase{AND, 0, 1, 0}, LogicalCase{AND, 1, 0, 0},
                      LogicalCase{AND, 1, 1, 1}, LogicalCase{OR, 0, 0, 0}, LogicalCase{OR, 0, 1, 1},
                      LogicalCase{OR, 1, 0, 1}, LogicalCase{OR, 1, 1, 1}, LogicalCase{XOR, 0, 0, 0},
                      LogicalCase{XOR, 0, 1, 1}, LogicalCase{XOR, 1, 0, 1}, LogicalCase{XOR, 1, 1, 0},
                      // NOT looks at B only
                      LogicalCase{NOT, 0, 0, 1}, LogicalCase{NOT, 1, 0, 1}, LogicalCase{NOT, 0, 1, 0},
                      LogicalCase{NOT, 1, 1, 0}, LogicalCase{NAND, 0, 0, 1}, LogicalCase{NAND, 0, 1, 1},
                      LogicalCase{NAND, 1, 0, 1}, LogicalCase{NAND, 1, 1, 0}));

TEST(ConditionPass, LaterOperandGivesThePreviousEventsValue) {
    Conditions c;
    c.Window(1, 1, 0);                      // 0: w
    auto& and_ = c.Logical(AND, 0, 2);      // 1: c = w and v, v defined after c
    auto& v = c.Window(1, 1, 1);            // 2: v
    struct Step {
        double w, v;
        int c;
    } steps[] = {
        {1, 1, 0},  // v was 0 before the first event
        {1, 1, 1},  // now v from the previous event is 1
        {1, 0, 1},  // previous v still 1
        {1, 1, 0},  // previous v was 0
        {0, 1, 0},
    };
    for (const auto& s : steps) {
        c.Run({s.w, s.v});
        EXPECT_EQ(and_.Value, s.c) << "w=" << s.w << " v=" << s.v;
        EXPECT_EQ(v.Value, int(s.v));
    }
    EXPECT_EQ(and_.Hits, 2u);
}

TEST(ConditionPass, EarlierOperandGivesThisEventsValue) {
    Conditions c;
    c.Window(1, 1, 0);
    auto& n = c.Logical(NOT, 12345, 0);  // A is not read for NOT
    c.Run({1});
    EXPECT_EQ(n.Value, 0);
    c.Run({0});
    EXPECT_EQ(n.Value, 1);
}

TEST(ConditionPass, SelfReferenceReadsItsOwnPreviousValue) {
    Conditions c;
    auto& t = c.Logical(NOT, 0, 0);  // toggles every event
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        c.Run({});
        seen.push_back(t.Value);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0}));
}

TEST(ConditionPass, InactiveAndUnknownLeaveValueAndHits) {
    Conditions c;
    auto& inactive = c.Add();  // type 0, as loaded from a file
    inactive.Value = 1;
    inactive.Hits = 7;
    inactive.Coordinate = 0;
    auto& odd = c.Add();
    odd.Type = 3;
    odd.Value = 1;
    auto& badOp = c.Logical(9, 0, 0);
    badOp.Value = 1;
    badOp.Hits = 2;
    c.list.push_back(nullptr);  // an empty slot is skipped
    c.Run({5});
    EXPECT_EQ(inactive.Value, 1);
    EXPECT_EQ(inactive.Hits, 7u);
    EXPECT_EQ(odd.Value, 1);
    EXPECT_EQ(badOp.Value, 1);
    EXPECT_EQ(badOp.Hits, 2u);
}

TEST(ConditionPass, HitsWrap) {
    Conditions c;
    auto& w = c.Window(0, 1, 0);
    w.Hits = 0xFFFFFFFF;
    c.Run({0.5});
    EXPECT_EQ(w.Hits, 0u);
    EXPECT_EQ(w.Value, 1);
}

// References that point nowhere evaluate to a defined value and read nothing
// outside the arrays (the sanitizer build checks the reading).
struct InvalidReferenceCase {
    const char* what;
    bool logical;
    std::int32_t op, a, b;  // for a window: a is the coordinate
    int expected;
};

class InvalidReference : public ::testing::TestWithParam<InvalidReferenceCase> {};

TEST_P(InvalidReference, EvaluatesToDefinedValue) {
    const auto& p = GetParam();
    Conditions c;
    c.Window(1, 1, 0);  // 0: true for the event below
    c.Window(5, 5, 0);  // 1: false for the event below
    auto& r = p.logical ? c.Logical(p.op, p.a, p.b) : c.Window(-1e300, 1e300, p.a);
    r.Value = 1 - p.expected;  // make a stale value visible
    c.Run({1.0, 2.0});
    EXPECT_EQ(r.Value, p.expected) << p.what;
}

constexpr std::int32_t ALWAYS = kNoObjectIndex;

INSTANTIATE_TEST_SUITE_P(
    Table, InvalidReference,
    ::testing::Values(InvalidReferenceCase{"window on NONE", false, 0, ALWAYS, 0, 0},
                      InvalidReferenceCase{"window past the event data", false, 0, 2, 0, 0},
                      InvalidReferenceCase{"window on a negative index", false, 0, -1, 0, 0},
                      InvalidReferenceCase{"ALWAYS and true", true, AND, ALWAYS, 0, 1},
                      InvalidReferenceCase{"true and ALWAYS", true, AND, 0, ALWAYS, 1},
                      InvalidReferenceCase{"ALWAYS and false", true, AND, ALWAYS, 1, 0},
                      InvalidReferenceCase{"not ALWAYS", true, NOT, 0, ALWAYS, 0},
                      InvalidReferenceCase{"ALWAYS xor ALWAYS", true, XOR, ALWAYS, ALWAYS, 0},
                      InvalidReferenceCase{"ALWAYS nand false", true, NAND, ALWAYS, 1, 1},
                      InvalidReferenceCase{"missing and true", true, AND, 40, 0, 0},
                      InvalidReferenceCase{"true or missing", true, OR, 0, 40, 1},
                      InvalidReferenceCase{"not missing", true, NOT, 0, 40, 1},
                      InvalidReferenceCase{"negative operand or false", true, OR, -7, 1, 0},
                      InvalidReferenceCase{"missing nand missing", true, NAND, 41, 42, 1}));

TEST(InvalidReference, CheckedAtEveryEvaluation) {
    // A window that was valid becomes false when the event data shrinks (a
    // file with fewer coordinates was loaded), and an operand that vanished
    // reads false.
    Conditions c;
    auto& w = c.Window(0, 10, 3);
    auto& a = c.Logical(OR, 0, 0);
    c.Run({0, 0, 0, 5});
    EXPECT_EQ(w.Value, 1);
    EXPECT_EQ(a.Value, 1);
    c.Run({0, 0});
    EXPECT_EQ(w.Value, 0);
    EXPECT_EQ(a.Value, 0);
    c.list[0].reset();  // the slot of operand 0 is empty now
    c.Run({0, 0, 0, 5});
    EXPECT_EQ(a.Value, 0);
    a.OperandA = a.OperandB = 5;
    EvaluateConditions(c.list, nullptr, 0);
    EXPECT_EQ(a.Value, 0);
}

}  // namespace
