// Saving a document of 200 1D spectra (2048 channels) and four 1024 x 1024
// spectra, filled as a replay fills them (peaks on a background, mostly small
// counts, empty corners), through the document's own save: a temporary file
// beside the target, written, flushed to the disk and renamed over it. Each
// form (plain values, zipped, deflated) reports its time and its file size;
// beside them a plain write of the plain form's bytes by the same steps
// (write, flush to the disk, rename), and the zipped form stored into memory,
// which leaves the disk out.
#include "app/document/DocumentSpectrumHost.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Archive.h"
#include "platform/Prompt.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSpectra1D = 200;
constexpr int kSpectra2D = 4;

struct Quiet : Prompter {
    int Show(const PromptRequest& r) override { return DefaultAnswer(r.type); }
};

// A small generator of the benchmark's own, and a normal deviate from it.
struct Random {
    std::uint64_t state;
    double Uniform() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
    }
    double Normal() {
        const double u = Uniform() + 1e-300, v = Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
};

CVarnexDoc& BenchDocument() {
    static Quiet quiet;
    static std::unique_ptr<CVarnexDoc> doc = [] {
        SetPrompter(&quiet);
        auto d = std::make_unique<CVarnexDoc>();
        d->OnNewDocument();
        for (const char* name : {"x", "y"}) d->CreateCoordinate()->Name = name;
        Random r{12345};
        for (int k = 0; k < kSpectra2D; ++k) {
            CVarnexDocSpectrum* s = d->CreateSpectrum();
            DefineSpectrum2D(*d, s, k, 0, 1023, 1, 0, 1023, 1, "x", "y", "ALWAYS", "two" + std::to_string(k), "",
                             false, "", "", "none");
            // Three peaks and a flat background, 3 million events.
            for (int e = 0; e < 3000000; ++e) {
                double x, y;
                const double pick = r.Uniform();
                if (pick < 0.3) {
                    x = r.Uniform() * 1024;
                    y = r.Uniform() * 1024;
                } else {
                    const int p = static_cast<int>(pick * 10) % 3;
                    x = 200 + 300 * p + 40 * r.Normal();
                    y = 300 + 200 * p + 60 * r.Normal();
                }
                if (x >= 0 && x < 1024 && y >= 0 && y < 1024)
                    s->Counts.ElementAt(static_cast<int>(y) * 1024 + static_cast<int>(x)) += 1.0;
            }
        }
        for (int k = 0; k < kSpectra1D; ++k) {
            CVarnexDocSpectrum* s = d->CreateSpectrum();
            DefineSpectrum1D(*d, s, 2 * kSpectra2D + k, 0, 4095, 2, "x", "ALWAYS", "one" + std::to_string(k), false,
                             false, "", "none");
            const int channels = s->Counts.GetSize();
            for (int e = 0; e < 200000; ++e) {
                const double v = r.Uniform() < 0.2 ? r.Uniform() * channels : 600 + 5 * k + 80 * r.Normal();
                if (v >= 0 && v < channels) s->Counts.ElementAt(static_cast<int>(v)) += 1.0;
            }
        }
        return d;
    }();
    return *doc;
}

std::string BenchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / ("document-save-bench-" + std::to_string(::getpid()) + name))
        .string();
}

void Save(benchmark::State& state, const char* extension) {
    CVarnexDoc& doc = BenchDocument();
    const std::string path = BenchFile(extension);
    for (auto _ : state)
        if (!doc.OnSaveDocument(path)) state.SkipWithError("the save failed");
    std::error_code ec;
    state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
    std::filesystem::remove(path, ec);
    state.SetLabel(extension);
}

void PlainSave(benchmark::State& state) { Save(state, ".qdf"); }
void ZippedSave(benchmark::State& state) { Save(state, ".qdfz"); }
void DeflatedSave(benchmark::State& state) { Save(state, ".qdfd"); }

// The plain form's bytes written as the save writes its file.
void PlainWrite(benchmark::State& state) {
    CVarnexDoc& doc = BenchDocument();
    const std::string source = BenchFile(".qdf");
    if (!doc.OnSaveDocument(source)) std::abort();
    std::ifstream in(source, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string target = BenchFile("-plain.bin");
    const std::string temp = target + ".new";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t done = 0;
        while (fd >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (fd < 0 || done != bytes.size() || ::fsync(fd) != 0) state.SkipWithError("the write failed");
        if (fd >= 0) ::close(fd);
        std::rename(temp.c_str(), target.c_str());
    }
    state.counters["file bytes"] = static_cast<double>(bytes.size());
    std::error_code ec;
    std::filesystem::remove(source, ec);
    std::filesystem::remove(target, ec);
    state.SetLabel("plain write of the .qdf bytes");
}

void ZippedStoreToMemory(benchmark::State& state) {
    CVarnexDoc& doc = BenchDocument();
    std::size_t size = 0;
    for (auto _ : state) {
        CMemoryStream stream;
        CArchive ar(stream, CArchive::store, "bench.qdfz");
        doc.Serialize(ar);
        ar.Flush();
        size = stream.TakeBytes().size();
    }
    state.counters["file bytes"] = static_cast<double>(size);
    state.SetLabel(".qdfz into memory");
}

}  // namespace

BENCHMARK(PlainSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ZippedSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DeflatedSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ZippedStoreToMemory)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
