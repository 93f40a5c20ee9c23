// Gauss smoothing of a 1024 x 1024 spectrum: the two one-dimensional passes
// that the kernel takes, and the spread of every count over the K x K
// weights that they replace. GaussSmoothBench.sh runs this beside
// scipy.ndimage's Gauss filter on the same counts (GaussSmoothBench.py).
#include "engine/smoothing/SpectrumSmoothing.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// A peak on a slope with a repeating ripple, the same formula as
// GaussSmoothBench.py uses, so that both sides smooth the same counts.
double BenchCount(int x, int y) {
    return std::floor(100.0 * std::exp(-((x - 500.0) * (x - 500.0) + (y - 300.0) * (y - 300.0)) / 5000.0)) +
           (7 * x + 13 * y) % 10;
}

std::unique_ptr<CVarnexDocSpectrum> BenchSpectrum() {
    auto s = std::make_unique<CVarnexDocSpectrum>();
    s->Type = SPECTRUM_2D;
    s->XMin = s->YMin = 0.0;
    s->XMax = s->YMax = 1023.0;
    s->XBin = s->YBin = 1.0;
    s->SlackX = s->SlackY = SpectrumSlack(0.0, 1023.0, 1.0);
    s->ChannelsX = s->ChannelsY = 1024;
    s->Counts.SetMatixSize(1024, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) s->Counts.SetAtMatrix(x, y, BenchCount(x, y));
    return s;
}

const CVarnexDocSpectrum& Source() {
    static const std::unique_ptr<CVarnexDocSpectrum> source = BenchSpectrum();
    return *source;
}

template <int (*Kernel)(const CVarnexDocSpectrum&, CVarnexDocSpectrum&, double)>
void RunGauss(benchmark::State& state) {
    const double sigma = static_cast<double>(state.range(0)) / 10.0;
    CVarnexDocSpectrum target;
    AssignSpectrum(target, Source());
    for (auto _ : state) {
        if (Kernel(Source(), target, sigma) != 1) state.SkipWithError("not smoothed");
        benchmark::DoNotOptimize(target.Counts.GetData());
    }
    // A check figure to hold against the scipy side.
    double squares = 0.0;
    for (int i = 0; i < target.Counts.GetSize(); ++i) squares += target.Counts[i] * target.Counts[i];
    state.SetLabel("sum of squares " + std::to_string(squares));
    state.counters["bins/s"] =
        benchmark::Counter(static_cast<double>(target.Counts.GetSize()) * state.iterations(), benchmark::Counter::kIsRate);
}

// sigma in tenths: 1.0, 2.0 and 5.0 (windows of 21, 31 and 61 bins).
void BM_GaussSmooth2D_TwoPasses(benchmark::State& state) { RunGauss<GaussSmoothSpectrum>(state); }
BENCHMARK(BM_GaussSmooth2D_TwoPasses)->Arg(10)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_GaussSmooth2D_Spread(benchmark::State& state) { RunGauss<GaussSmooth2DSpread>(state); }
BENCHMARK(BM_GaussSmooth2D_Spread)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
