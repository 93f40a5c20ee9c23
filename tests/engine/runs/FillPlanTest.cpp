// The fill plan: which bins one event fills, for directly named coordinates,
// coordinate sets (a "NONE" member is skipped), gates, weights, weigh sets
// and the distortion offsets; and that a changed document gives a new plan.
#include <gtest/gtest.h>

#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/records/WeighParameterSet.h"
#include "engine/listmode/VarnexListMode.h"
#include "engine/runs/FillPlan.h"
#include "utilities/SourceCodeInformation.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "utilities/DoubleArray.h"

#include <limits>
#include <memory>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct PlanRig {
    std::vector<std::unique_ptr<CVarnexDocSpectrum>> spectra;
    std::vector<std::unique_ptr<CVarnexDocCondition>> conditions;
    std::vector<std::unique_ptr<CVarnexDocCoordinateSet>> sets;
    std::vector<std::unique_ptr<CWeighParameterSet>> weighSets;
    CDoubleArray weigh;
    RunDocumentData data;

    PlanRig() {
        data.Spectra = &spectra;
        data.Conditions = &conditions;
        data.CoordinateSets = &sets;
        data.WeighParameterSets = &weighSets;
        data.WeighParameters = &weigh;
    }
    // 0 .. 9 in bins of 1 (x and, for 2D, y).
    CVarnexDocSpectrum& Add(int type) {
        auto s = std::make_unique<CVarnexDocSpectrum>();
        s->Type = type;
        s->XMin = 0, s->XMax = 9, s->XBin = 1;
        s->YMin = 0, s->YMax = 9, s->YBin = 1;
        s->SlackX = SpectrumSlack(0, 9, 1), s->SlackY = s->SlackX;
        s->ChannelsX = 10;
        s->ChannelsY = type == SPECTRUM_2D ? 10 : 0;
        s->Counts.SetSize(type == SPECTRUM_2D ? 100 : 10);
        spectra.push_back(std::move(s));
        return *spectra.back();
    }
    void AddSet(std::vector<std::uint32_t> members) {
        sets.push_back(std::make_unique<CVarnexDocCoordinateSet>());
        sets.back()->Members = std::move(members);
    }
    std::vector<double> Fill(const std::vector<double>& event, int events = 1) {
        CFillPlan plan;
        plan.Build(data, event.size(), 0);
        for (int i = 0; i < events; ++i) plan.Fill(event.data(), weigh.GetData(), weigh.GetSize(), 0, 0);
        const CDoubleArray& c = spectra.back()->Counts;
        return std::vector<double>(c.GetData(), c.GetData() + c.GetSize());
    }
};

std::vector<double> Bins(std::initializer_list<std::pair<int, double>> filled, int size = 10) {
    std::vector<double> v(static_cast<std::size_t>(size), 0.0);
    for (auto [i, w] : filled) v[static_cast<std::size_t>(i)] += w;
    return v;
}

TEST(FillPlan, OneDimensionalFillsFromCoordinatesAndSets) {
    {
        PlanRig r;
        r.Add(SPECTRUM_1D).CoordinateX = 1;
        EXPECT_EQ(r.Fill({7, 3, 5}), Bins({{3, 1}}));
    }
    {
        // A set of three members: three entries per event, in member order.
        PlanRig r;
        r.AddSet({0, 1, 2});
        auto& s = r.Add(SPECTRUM_1D);
        s.CoordinateX = -1, s.CoordinateSetX = 0;
        EXPECT_EQ(r.Fill({7, 3, 5}), Bins({{7, 1}, {3, 1}, {5, 1}}));
    }
    {
        // A "NONE" member and one outside the event are skipped, not read.
        PlanRig r;
        r.AddSet({0, 0x7FFFFFFF, 2, 99});
        auto& s = r.Add(SPECTRUM_1D);
        s.CoordinateX = -1, s.CoordinateSetX = 0;
        EXPECT_EQ(r.Fill({7, 3, 5}), Bins({{7, 1}, {5, 1}}));
    }
    {
        // No coordinate, a coordinate outside the event, a missing set: nothing.
        for (auto [x, set] : {std::pair{0x7FFFFFFF, -1}, std::pair{5, -1}, std::pair{-1, 3}}) {
            PlanRig r;
            auto& s = r.Add(SPECTRUM_1D);
            s.CoordinateX = x, s.CoordinateSetX = set;
            EXPECT_EQ(r.Fill({7, 3, 5}), Bins({})) << x << " " << set;
        }
    }
}

TEST(FillPlan, TwoDimensionalPairsSetMembersAsTheDefinitionSays) {
    {
        PlanRig r;
        auto& s = r.Add(SPECTRUM_2D);
        s.CoordinateX = 0, s.CoordinateY = 2;
        EXPECT_EQ(r.Fill({7, 3, 5}), Bins({{5 * 10 + 7, 1}}, 100));
    }
    {
        // Both axes from sets: the k-th with the k-th.
        PlanRig r;
        r.AddSet({0, 1});
        r.AddSet({2, 0});
        auto& s = r.Add(SPECTRUM_2D);
        s.CoordinateX = -1, s.CoordinateSetX = 0, s.CoordinateY = -1, s.CoordinateSetY = 1;
        EXPECT_EQ(r.Fill({7, 3, 5}), Bins({{5 * 10 + 7, 1}, {7 * 10 + 3, 1}}, 100));
    }
    {
        // One axis from a set of one member: one entry.
        PlanRig r;
        r.AddSet({1});
        auto& s = r.Add(SPECTRUM_2D);
        s.CoordinateX = 0, s.CoordinateY = -1, s.CoordinateSetY = 0;
        EXPECT_EQ(r.Fill({7, 3, 5}), Bins({{3 * 10 + 7, 1}}, 100));
    }
}

// The plan's evaluation gives every condition the value and hit count that
// the conditions' own pass gives, whatever the order of windows and
// combinations: runs of windows, a window outside the event, an inactive
// condition, combinations of earlier and later conditions (the later ones as
// the previous event left them), of ALWAYS and of a missing one; values on
// the edges and NaN.
TEST(FillPlan, ConditionsEvaluateAsTheirOwnPassInAnyOrder) {
    using C = CVarnexDocCondition;
    struct Def {
        std::uint16_t type;
        std::int32_t coordinate;
        double low, high;
        std::int32_t op, a, b;
    };
    const std::vector<Def> defs = {
        {C::kWindow, 0, 2, 5, 0, 0, 0},
        {C::kLogical, 0, 0, 0, C::kAnd, 0, 5},  // 5 is evaluated later
        {C::kWindow, 1, 1, 1, 0, 0, 0},
        {C::kWindow, 2, -1, 3, 0, 0, 0},
        {C::kWindow, 9, 0, 100, 0, 0, 0},  // outside the event
        {C::kWindow, 3, 0, 2, 0, 0, 0},
        {C::kLogical, 0, 0, 0, C::kOr, 2, 3},
        {C::kInactive, 0, 0, 0, 0, 0, 0},
        {C::kLogical, 0, 0, 0, C::kXor, 0, 11},  // 11 is evaluated later
        {C::kLogical, 0, 0, 0, C::kNot, 0, 6},
        {C::kLogical, 0, 0, 0, C::kNand, kNoObjectIndex, 2},
        {C::kWindow, 1, 0, 4, 0, 0, 0},
        {C::kLogical, 0, 0, 0, C::kAnd, 99, 0},  // no condition 99
        {C::kWindow, 0, 3, 3, 0, 0, 0},
        {C::kWindow, 2, 4, 9, 0, 0, 0},
        // Runs of one operator, each reading the one before it in the run.
        {C::kLogical, 0, 0, 0, C::kAnd, 13, 14},
        {C::kLogical, 0, 0, 0, C::kAnd, 15, 0},
        {C::kLogical, 0, 0, 0, C::kNand, 16, 11},
        {C::kLogical, 0, 0, 0, C::kNand, 17, 16},
        {C::kWindow, 7, 0, 100, 0, 0, 0},  // two outside the event in a row
        {C::kWindow, 8, 0, 100, 0, 0, 0},
        {C::kLogical, 0, 0, 0, C::kOr, 19, 18},
        {C::kLogical, 0, 0, 0, C::kOr, 20, 5},
    };
    auto makeList = [&](std::vector<std::unique_ptr<C>>& list) {
        for (std::size_t i = 0; i < defs.size(); ++i) {
            auto c = std::make_unique<C>();
            c->Index = static_cast<std::int32_t>(i);
            c->Type = defs[i].type;
            c->Coordinate = defs[i].coordinate;
            c->Low = defs[i].low;
            c->High = defs[i].high;
            c->Operator = defs[i].op;
            c->OperandA = defs[i].a;
            c->OperandB = defs[i].b;
            list.push_back(std::move(c));
        }
    };
    PlanRig r;
    makeList(r.conditions);
    std::vector<std::unique_ptr<C>> reference;
    makeList(reference);
    constexpr std::size_t kEventSize = 4;
    CFillPlan plan;
    plan.Build(r.data, kEventSize, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double edges[] = {-1, 0, 1, 2, 3, 4, 5, 9, 2.5, nan};
    for (int e = 0; e < 400; ++e) {
        double event[kEventSize];
        for (std::size_t k = 0; k < kEventSize; ++k)
            event[k] = edges[(static_cast<std::size_t>(e) * 7 + k * 3 + static_cast<std::size_t>(e / 10)) % 10];
        plan.EvaluateConditions(event);
        EvaluateConditions(reference, event, kEventSize);
        for (std::size_t i = 0; i < defs.size(); ++i) {
            SCOPED_TRACE("event " + std::to_string(e) + ", condition " + std::to_string(i));
            ASSERT_EQ(r.conditions[i]->Value, reference[i]->Value);
            ASSERT_EQ(r.conditions[i]->Hits, reference[i]->Hits);
        }
    }
}

TEST(FillPlan, GatesAndWeights) {
    {
        PlanRig r;
        r.conditions.push_back(std::make_unique<CVarnexDocCondition>());
        auto& s = r.Add(SPECTRUM_1D);
        s.CoordinateX = 0, s.ConditionIndex = 0;
        r.conditions[0]->Value = 0;
        EXPECT_EQ(r.Fill({4}), Bins({}));
        r.conditions[0]->Value = 1;
        EXPECT_EQ(r.Fill({4}), Bins({{4, 1}}));
    }
    {
        // A gate that names no condition never opens.
        PlanRig r;
        auto& s = r.Add(SPECTRUM_1D);
        s.CoordinateX = 0, s.ConditionIndex = 3;
        EXPECT_EQ(r.Fill({4}), Bins({}));
    }
    {
        PlanRig r;
        r.weigh.SetSize(3);
        r.weigh[1] = 2.5;
        auto& s = r.Add(SPECTRUM_1D);
        s.CoordinateX = 0, s.WeighIndex = 1;
        EXPECT_EQ(r.Fill({4}, 2), Bins({{4, 5.0}}));
    }
    {
        // A weigh-parameter set: the k-th member of the coordinate set takes
        // the weight named by the k-th member of the weigh set.
        PlanRig r;
        r.weigh.SetSize(3);
        r.weigh[0] = 10, r.weigh[2] = 0.5;
        r.AddSet({0, 1});
        r.weighSets.push_back(std::make_unique<CWeighParameterSet>());
        r.weighSets[0]->Members = {2, 0};
        auto& s = r.Add(SPECTRUM_1D);
        s.CoordinateX = -1, s.CoordinateSetX = 0, s.WeighIndex = -2, s.WeighSetIndex = 0;
        EXPECT_EQ(r.Fill({4, 6}), Bins({{4, 0.5}, {6, 10}}));
    }
}

// Gates that open and close from one event to the next, on 1D and 2D
// spectra, on spectra sharing a gate with others between them and on
// spectra without a gate: every count equals the sum of the
// events that passed, and a closed gate leaves a count bit for bit as it was
// (a -0.0 stays -0.0, a NaN stays, an event outside the axes counts nowhere).
TEST(FillPlan, GatesOpeningAtRandomLeaveClosedCountsBitForBit) {
    PlanRig r;
    for (int i = 0; i < 2; ++i) r.conditions.push_back(std::make_unique<CVarnexDocCondition>());
    auto& oneD = r.Add(SPECTRUM_1D);
    oneD.CoordinateX = 0, oneD.ConditionIndex = 0;
    auto& twoD = r.Add(SPECTRUM_2D);
    twoD.CoordinateX = 0, twoD.CoordinateY = 1, twoD.ConditionIndex = 1;
    auto& always = r.Add(SPECTRUM_1D);
    always.CoordinateX = 1;
    auto& sameGate = r.Add(SPECTRUM_1D);
    sameGate.CoordinateX = 1, sameGate.ConditionIndex = 0;
    oneD.Counts[3] = -0.0;
    twoD.Counts[3 * 10 + 3] = -0.0;
    oneD.Counts[5] = std::nan("");

    std::vector<double> expect1(10, 0.0), expect2(100, 0.0), expectAlways(10, 0.0), expectSame(10, 0.0);
    expect1[3] = -0.0, expect2[33] = -0.0, expect1[5] = std::nan("");
    CFillPlan plan;
    plan.Build(r.data, 2, 0);
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 16;
    };
    for (int e = 0; e < 2000; ++e) {
        // Never bin 3 (the -0.0 must see closed gates only), 12 lies outside.
        const int xs[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 12};
        const double ev[2] = {static_cast<double>(xs[next() % 10]), static_cast<double>(xs[next() % 10])};
        const bool open1 = next() % 2, open2 = next() % 3 == 0;
        r.conditions[0]->Value = open1;
        r.conditions[1]->Value = open2;
        plan.Fill(ev, nullptr, 0, 0, 0);
        const bool inX = ev[0] <= 9, inY = ev[1] <= 9;
        if (open1 && inX) expect1[static_cast<std::size_t>(ev[0])] += 1.0;
        if (open2 && inX && inY) expect2[static_cast<std::size_t>(ev[1] * 10 + ev[0])] += 1.0;
        if (inY) expectAlways[static_cast<std::size_t>(ev[1])] += 1.0;
        if (open1 && inY) expectSame[static_cast<std::size_t>(ev[1])] += 1.0;
    }
    auto bits = [](const CDoubleArray& a) {
        std::vector<std::uint64_t> v(static_cast<std::size_t>(a.GetSize()));
        std::memcpy(v.data(), a.GetData(), v.size() * sizeof(double));
        return v;
    };
    auto bitsOf = [](const std::vector<double>& a) {
        std::vector<std::uint64_t> v(a.size());
        std::memcpy(v.data(), a.data(), v.size() * sizeof(double));
        return v;
    };
    EXPECT_EQ(bits(oneD.Counts), bitsOf(expect1));
    EXPECT_EQ(bits(twoD.Counts), bitsOf(expect2));
    EXPECT_EQ(bits(always.Counts), bitsOf(expectAlways));
    EXPECT_EQ(bits(sameGate.Counts), bitsOf(expectSame));
    EXPECT_TRUE(std::signbit(oneD.Counts[3]));
}

TEST(FillPlan, BinningIsTheSpectrumsOwn) {
    PlanRig r;
    auto& s = r.Add(SPECTRUM_1D);
    s.CoordinateX = 0;
    CFillPlan plan;
    const std::vector<double> values = {-0.6, -0.5, -0.4, 0, 0.49, 0.5, 3.7, 8.5, 9, 9.4, 9.5, 10, 1e300, -1e300, NAN};
    plan.Build(r.data, 1, 0);
    CVarnexDocSpectrum reference;
    reference.Type = SPECTRUM_1D;
    reference.XMin = 0, reference.XMax = 9, reference.XBin = 1, reference.SlackX = s.SlackX, reference.ChannelsX = 10;
    reference.Counts.SetSize(10);
    for (double v : values) {
        plan.Fill(&v, nullptr, 0, 0, 0);
        reference.Fill1D(v);
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.Counts[i], reference.Counts[i]) << i;
}

TEST(FillPlan, DistortionOffsetsLieWithinTheDivisorsRange) {
    // D = 4: offsets of -2 .. 1 bin widths around the value.
    PlanRig r;
    auto& s = r.Add(SPECTRUM_1D);
    s.CoordinateX = 0;
    CFillPlan plan;
    plan.Build(r.data, 1, 0);
    CompatSrand(1);
    const double value = 5;
    for (int i = 0; i < 4000; ++i) plan.Fill(&value, nullptr, 0, 4, 2);
    for (int i = 0; i < 10; ++i) {
        if (i >= 3 && i <= 6)
            EXPECT_GT(s.Counts[i], 800) << i;
        else
            EXPECT_EQ(s.Counts[i], 0) << i;
    }
}

TEST(FillPlan, ADistortionOfEitherSignSpreadsValuesEvenlyAroundTheirBin) {
    // D and D/2 as DISTORTIONFLAG stores them: an odd D spreads a value over
    // the |D| bins centred on it, whatever D's sign.
    struct Case {
        std::int32_t divisor, half;
        int low, high;  // the bins that receive the value 5
    };
    const Case cases[] = {{5, 2, 3, 7}, {-5, -2, 3, 7}, {3, 1, 4, 6}, {-3, -1, 4, 6}, {-1, 0, 5, 5}, {1, 0, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divisor);
        PlanRig r;
        auto& s = r.Add(SPECTRUM_1D);
        s.CoordinateX = 0;
        CFillPlan plan;
        plan.Build(r.data, 1, 0);
        CompatSrand(7);
        const double value = 5;
        const int events = 5000;
        for (int i = 0; i < events; ++i) plan.Fill(&value, nullptr, 0, c.divisor, c.half);
        const int width = c.high - c.low + 1;
        for (int i = 0; i < 10; ++i) {
            if (i >= c.low && i <= c.high)
                EXPECT_NEAR(s.Counts[i], events / width, events / width / 5) << i;
            else
                EXPECT_EQ(s.Counts[i], 0) << i;
        }
    }
}

TEST(FillPlan, DistortionOffsetsOfNegativeDivisorsMirrorThePositiveOnes) {
    for (int random : {0, 1, 2, 3, 4, 5, 32767}) {
        SCOPED_TRACE(random);
        EXPECT_EQ(DistortionOffset(random, -5, -2), DistortionOffset(random, 5, 2));
        EXPECT_GE(DistortionOffset(random, -5, -2), -2);
        EXPECT_LE(DistortionOffset(random, -5, -2), 2);
    }
    EXPECT_EQ(DistortionOffset(0, -9, -4), -4);
    EXPECT_EQ(DistortionOffset(8, -9, -4), 4);
}

TEST(FillPlan, OneSpectrumByItsIndex) {
    PlanRig r;
    r.Add(SPECTRUM_1D).CoordinateX = 0;
    r.Add(SPECTRUM_1D).CoordinateX = 1;
    CVarnexListMode lm;
    lm.EventData.SetSize(2);
    lm.EventData[0] = 2;
    lm.EventData[1] = 7;
    r.data.ListMode = &lm;
    FillSpectrumFromEvent(r.data, 1);
    EXPECT_EQ(r.spectra[0]->Counts[2], 0);
    EXPECT_EQ(r.spectra[1]->Counts[7], 1);
    EXPECT_THROW(FillSpectrumFromEvent(r.data, 2), CInvalidArgException);
    EXPECT_THROW(FillSpectrumFromEvent(r.data, -1), CInvalidArgException);
}

TEST(FillPlan, KnowsWhichGenerationAndEventSizeItWasBuiltFor) {
    PlanRig r;
    r.Add(SPECTRUM_1D).CoordinateX = 0;
    CFillPlan plan;
    plan.Build(r.data, 3, 7);
    EXPECT_TRUE(plan.IsBuiltFor(7, 3));
    EXPECT_FALSE(plan.IsBuiltFor(8, 3));
    EXPECT_FALSE(plan.IsBuiltFor(7, 4));
    plan.Invalidate();
    EXPECT_FALSE(plan.IsBuiltFor(7, 3));
}

}  // namespace
