// The per-event evaluation pass over the conditions: windows on coordinates
// and logical combinations, with the reference checks made at every event.
#include <benchmark/benchmark.h>

#include "engine/records/VarnexDocCondition.h"

#include <memory>
#include <vector>

namespace {

// n conditions: even ones windows on coordinate i % 16, odd ones the AND of
// the two before.
CConditionList MakeConditions(int n) {
    CConditionList list;
    for (int i = 0; i < n; ++i) {
        auto c = std::make_unique<CVarnexDocCondition>();
        if (i % 2 == 0 || i < 2) {
            c->Type = CVarnexDocCondition::kWindow;
            c->Coordinate = i % 16;
            c->Low = 100.0 * (i % 7);
            c->High = c->Low + 400.0;
        } else {
            c->Type = CVarnexDocCondition::kLogical;
            c->Operator = CVarnexDocCondition::kAnd;
            c->OperandA = i - 1;
            c->OperandB = i - 2;
        }
        list.push_back(std::move(c));
    }
    return list;
}

void BM_EvaluateConditions(benchmark::State& state) {
    CConditionList list = MakeConditions(static_cast<int>(state.range(0)));
    std::vector<double> event(16);
    double v = 0;
    for (auto _ : state) {
        for (auto& x : event) x = (v += 37.0) > 1000 ? (v = 0) : v;
        EvaluateConditions(list, event.data(), event.size());
        benchmark::DoNotOptimize(list.back()->Value);
    }
    state.SetItemsProcessed(state.iterations());  // events
}
BENCHMARK(BM_EvaluateConditions)->Arg(8)->Arg(64)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
