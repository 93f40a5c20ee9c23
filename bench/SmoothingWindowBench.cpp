// One-dimensional smoothing of a 101-channel spectrum as its window grows far
// past the spectrum: the mean, binomial and Gauss kernels, whose cost should
// follow the channels the window overlaps, not the window. A window of
// 1000 to 268 million bins (a Gauss sigma of 100 to 26.8 million).
#include "engine/smoothing/SpectrumSmoothing.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<CVarnexDocSpectrum> Source() {
    auto s = std::make_unique<CVarnexDocSpectrum>();
    s->Type = SPECTRUM_1D;
    s->XMin = 0.0;
    s->XMax = 100.0;
    s->XBin = 1.0;
    s->SlackX = SpectrumSlack(0.0, 100.0, 1.0);
    s->ChannelsX = 101;
    s->Counts.SetSize(101);
    for (int i = 0; i < 101; ++i) s->Counts[i] = std::floor(50.0 * std::exp(-(i - 40.0) * (i - 40.0) / 50.0)) + i % 3;
    return s;
}

template <class Smooth>
void Run(benchmark::State& state, Smooth smooth) {
    const auto source = Source();
    CVarnexDocSpectrum target;
    AssignSpectrum(target, *source);
    for (auto _ : state) {
        if (smooth(*source, target, state.range(0)) != 1) state.SkipWithError("not smoothed");
        benchmark::DoNotOptimize(target.Counts.GetData());
    }
}

void BM_MeanSmooth1D(benchmark::State& state) {
    Run(state, [](const auto& s, auto& t, std::int64_t w) { return MeanSmoothSpectrum(s, t, static_cast<std::int32_t>(w)); });
}
void BM_BinomialSmooth1D(benchmark::State& state) {
    Run(state, [](const auto& s, auto& t, std::int64_t w) {
        return BinomialSmoothSpectrum(s, t, static_cast<std::int32_t>(w));
    });
}
// The argument is the window; sigma is a tenth of it, as GAUSSSMOOTH's
// window is ten times its sigma.
void BM_GaussSmooth1D(benchmark::State& state) {
    Run(state, [](const auto& s, auto& t, std::int64_t w) { return GaussSmoothSpectrum(s, t, static_cast<double>(w) / 10.0); });
}

BENCHMARK(BM_MeanSmooth1D)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(268000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinomialSmooth1D)->Arg(1000)->Arg(100000)->Arg(268000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussSmooth1D)->Arg(1000)->Arg(100000)->Arg(268000000)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
