// Filling spectra by world value: the per-event work of every gated spectrum.
#include "bench/BenchSpectrumHost.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Values spread over the axis and a little beyond, so that some fall outside.
std::vector<double> Values(int n, double min, double max) {
    // The seed is fixed, so each run gets the same sequence. Unsigned arithmetic wraps modulo 2^32
    // by definition, which the generator relies on.
    std::vector<double> v(static_cast<std::size_t>(n));
    unsigned state = 12345;
    for (double& x : v) {
        state = state * 1103515245u + 12345u;
        // The masked bits run from 0 to 65535, so the quotient runs from 0 to 1 and x from min - 1
        // to max + 1. For 0..4095 the factor is 4097, giving -1 to 4096.
        x = min - 1 + (max - min + 2) * ((state >> 8) & 0xFFFF) / 65535.0;
    }
    return v;
}

void BM_Fill1D(benchmark::State& state) {
    BenchSpectrumHost host;
    CVarnexDocSpectrum s;
    DefineSpectrum1D(host, &s, 0, 0, 4095, 1, "x", "always", "b", false, false, "", "none");
    const auto values = Values(4096, 0, 4095);
    for (auto _ : state) {
        for (double x : values) s.Fill1D(x);
        // Makes the compiler treat the counts as read elsewhere, so the stores of the fills cannot
        // be dropped.
        benchmark::ClobberMemory();
    }
    // One item is one Fill1D call, 4096 for each iteration, so the reported rate is fills per
    // second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_Fill1D);

void BM_Fill2D(benchmark::State& state) {
    BenchSpectrumHost host;
    CVarnexDocSpectrum s;
    DefineSpectrum2D(host, &s, 0, 0, 511, 1, 0, 511, 1, "x", "y", "always", "b", "", false, "", "", "none");
    const auto xs = Values(4096, 0, 511);
    const auto ys = Values(4097, 0, 511);
    for (auto _ : state) {
        for (std::size_t i = 0; i < xs.size(); ++i) s.Fill2D(xs[i], ys[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}
BENCHMARK(BM_Fill2D);

void BM_FindDisplayExtremes2D(benchmark::State& state) {
    BenchSpectrumHost host;
    CVarnexDocSpectrum s;
    DefineSpectrum2D(host, &s, 0, 0, 511, 1, 0, 511, 1, "x", "y", "always", "b", "", false, "", "", "none");
    for (auto _ : state) {
        FindDisplayExtremes(s);
        // Using the result keeps the search from being optimised away.
        benchmark::DoNotOptimize(s.DisplayWindow.ZTo);
    }
}
BENCHMARK(BM_FindDisplayExtremes2D);

}  // namespace

BENCHMARK_MAIN();
