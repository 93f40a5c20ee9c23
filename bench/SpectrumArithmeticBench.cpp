// Adding and multiplying two 1024 x 1024 spectra of equal binning with the
// kernels, beside a plain loop over the two counts arrays; and the same
// kernels with an operand of other binning, which they match by world value.
#include "engine/kernels/SpectrumArithmetic.h"
#include "bench/BenchSpectrumHost.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kSide = 1024;

// side x side channels over 0..side-1 with counts that are never 0.
void Define(CVarnexDocSpectrum& s, double seed, int side = kSide) {
    BenchSpectrumHost host;
    DefineSpectrum2D(host, &s, 0, 0, side - 1, 1, 0, side - 1, 1, "x", "y", "always", "b", "", false, "", "",
                     "none");
    double* c = s.Counts.GetData();
    for (int i = 0; i < s.Counts.GetSize(); ++i) c[i] = 1.0 + (i % 97) * seed;
}

struct Pair {
    Pair() {
        Define(target, 0.5);
        Define(operand, 0.25);
    }
    CVarnexDocSpectrum target, operand;
};

void Report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSide) * kSide);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kSide) * kSide * 3 * 8);
}

void BM_AddSpectrum(benchmark::State& state) {
    Pair p;
    for (auto _ : state) {
        AddSpectrum(p.target, p.operand);
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_AddSpectrum)->Unit(benchmark::kMillisecond);

void BM_MultiplySpectrum(benchmark::State& state) {
    Pair p;
    for (auto _ : state) {
        MultiplySpectrum(p.target, p.operand);
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_MultiplySpectrum)->Unit(benchmark::kMillisecond);

// For comparison: an operand of other binning (one channel more on each
// axis) is matched bin by bin through the value-to-channel operations.
void BM_AddSpectrumOtherBinning(benchmark::State& state) {
    CVarnexDocSpectrum target, operand;
    Define(target, 0.5);
    Define(operand, 0.25, kSide + 1);
    for (auto _ : state) {
        AddSpectrum(target, operand);
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_AddSpectrumOtherBinning)->Unit(benchmark::kMillisecond);

void BM_MultiplySpectrumOtherBinning(benchmark::State& state) {
    CVarnexDocSpectrum target, operand;
    Define(target, 0.5);
    Define(operand, 0.25, kSide + 1);
    for (auto _ : state) {
        MultiplySpectrum(target, operand);
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_MultiplySpectrumOtherBinning)->Unit(benchmark::kMillisecond);

void BM_PlainLoopAdd(benchmark::State& state) {
    Pair p;
    for (auto _ : state) {
        double* t = p.target.Counts.GetData();
        const double* o = p.operand.Counts.GetData();
        const int n = p.target.Counts.GetSize();
        for (int i = 0; i < n; ++i) t[i] += o[i];
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_PlainLoopAdd)->Unit(benchmark::kMillisecond);

void BM_PlainLoopMultiply(benchmark::State& state) {
    Pair p;
    for (auto _ : state) {
        double* t = p.target.Counts.GetData();
        const double* o = p.operand.Counts.GetData();
        const int n = p.target.Counts.GetSize();
        for (int i = 0; i < n; ++i) t[i] *= o[i];
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_PlainLoopMultiply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
