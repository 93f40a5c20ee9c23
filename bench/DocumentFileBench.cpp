// Storing and loading a document with large spectra, in the three file forms
// (plain values, zipped, deflated), through memory so that the disk does not
// count.
#include "app/document/DocumentSpectrumHost.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include "platform/Archive.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// One document for every run: two coordinates, a 1024 x 1024 spectrum with a
// peak on a slope and a 65536-channel one.
CVarnexDoc& BenchDocument() {
    // Built on the first call and kept until the program ends, so the cost of filling the spectra
    // falls outside the timed loops, and every run after that shares this one object.
    static std::unique_ptr<CVarnexDoc> doc = [] {
        auto d = std::make_unique<CVarnexDoc>();
        d->OnNewDocument();
        for (const char* name : {"x", "y"}) d->CreateCoordinate()->Name = name;
        CVarnexDocSpectrum* two = d->CreateSpectrum();
        DefineSpectrum2D(*d, two, 0, 0, 1023, 1, 0, 1023, 1, "x", "y", "ALWAYS", "two", "", false, "", "", "none");
        // The floor keeps the counts whole: the peak's top at x = 500, y = 300 gets floor(100 + 5)
        // = 105, while far from it only the slope is left, 0 at x = 0 and 10 at x = 1023.
        for (int y = 0; y < two->ChannelsY; ++y)
            for (int x = 0; x < two->ChannelsX; ++x)
                two->Counts.SetAtMatrix(x, y, std::floor(100.0 * std::exp(-((x - 500.0) * (x - 500.0) +
                                                                               (y - 300.0) * (y - 300.0)) /
                                                                             5000.0) +
                                                           0.01 * x));
        CVarnexDocSpectrum* one = d->CreateSpectrum();
        DefineSpectrum1D(*d, one, 1, 0, 65535, 1, "x", "ALWAYS", "one", false, false, "", "none");
        // The counts climb from 0 to 976 and start again, so channel 977 holds 0 and channel 1000
        // holds 23.
        for (int i = 0; i < one->ChannelsX; ++i) one->Counts.SetAt(i, i % 977);
        return d;
    }();
    return *doc;
}

// The benchmarks' range argument indexes this table, so DenseRange(0, 2) must change together with
// its length.
const char* const kNames[] = {"bench.qdf", "bench.qdfz", "bench.qdfd"};

// The name is all that differs between the three runs, so it alone tells the archive which form to
// write.
std::vector<std::uint8_t> Stored(CVarnexDoc& doc, const char* name) {
    CMemoryStream stream;
    CArchive ar(stream, CArchive::store, name);
    doc.Serialize(ar);
    return stream.TakeBytes();
}

void BM_StoreDocument(benchmark::State& state) {
    CVarnexDoc& doc = BenchDocument();
    const char* name = kNames[state.range(0)];
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = Stored(doc, name);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetLabel(name);
    state.counters["file bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_StoreDocument)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LoadDocument(benchmark::State& state) {
    CVarnexDoc& doc = BenchDocument();
    const char* name = kNames[state.range(0)];
    // Stored once before the loop: the loads go back into the same document, but each pass still
    // reads these same bytes.
    const auto bytes = Stored(doc, name);
    CVarnexDoc& target = doc;
    for (auto _ : state) {
        // Setting up the stream over the bytes is kept out of the time; making the archive and
        // reading through it are counted.
        state.PauseTiming();
        CMemoryStream stream(bytes);
        state.ResumeTiming();
        CArchive ar(stream, CArchive::load, name);
        target.Serialize(ar);
        if (target.LoadError) state.SkipWithError("load failed");
    }
    state.SetLabel(name);
}
BENCHMARK(BM_LoadDocument)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
