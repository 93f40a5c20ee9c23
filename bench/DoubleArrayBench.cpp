// Growth of numeric arrays and the cost of their archive records in the
// three value-block modes.
#include <benchmark/benchmark.h>

#include "platform/Archive.h"
#include "utilities/DoubleArray.h"

namespace {

// The array starts empty in each pass and grows by single Adds, so its reallocations are part of
// the time. Items per second allows the two lengths to be compared.
void BM_AddGrowth(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CDoubleArray a;
        for (int i = 0; i < n; ++i) a.Add(i);
        benchmark::DoNotOptimize(a.Data);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddGrowth)->Arg(1000)->Arg(100000);

// A 1024 x 1024 spectrum, mostly empty with a few peaks, like real counts.
CDoubleArray Spectrum() {
    CDoubleArray a(1024, 1024);
    // About one cell in 97 is set, the rest stay empty: index 97 gets 97 * 3 = 291, index 1067
    // gets (1067 - 1013) * 3 = 162.
    for (int i = 0; i < a.GetSize(); i += 97) a[i] = (i % 1013) * 3.0;
    return a;
}

const char* NameFor(int mode) { return mode == 1 ? "bench.qdfz" : mode == 2 ? "bench.qdfd" : "bench.qdf"; }

void BM_StoreRecord(benchmark::State& state) {
    CDoubleArray a = Spectrum();
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CMemoryStream s;
        CArchive ar(s, CArchive::store, NameFor(mode));
        a.Serialize(ar);
        benchmark::DoNotOptimize(s.Bytes().data());
    }
    // Counts the values at 8 bytes each, 8388608 per pass, whatever size the record takes, so the
    // rates of the three modes compare directly.
    state.SetBytesProcessed(state.iterations() * a.GetSize() * 8);
}
BENCHMARK(BM_StoreRecord)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LoadRecord(benchmark::State& state) {
    CDoubleArray a = Spectrum();
    const int mode = static_cast<int>(state.range(0));
    CMemoryStream s;
    {
        // The inner scope ends the storing archive before the stream's bytes are copied for the
        // loads.
        CArchive ar(s, CArchive::store, NameFor(mode));
        a.Serialize(ar);
    }
    const std::vector<std::uint8_t> bytes = s.Bytes();
    for (auto _ : state) {
        CMemoryStream in(bytes);
        CArchive ar(in, CArchive::load);
        // A new array for each pass, so its allocation is timed along with the reading.
        CDoubleArray b;
        b.Serialize(ar);
        benchmark::DoNotOptimize(b.Data);
    }
    state.SetBytesProcessed(state.iterations() * a.GetSize() * 8);
}
BENCHMARK(BM_LoadRecord)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
