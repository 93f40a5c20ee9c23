// Reading the events of a list-mode file: the block reader of file runs
// (records decoded a block at a time where they lie in the mapped file, the
// windows mapped ahead on the reader's thread), the list-mode object's
// ReadLMFEvent on the run's archive (each record then copied into the event
// data), beside a plain sequential read of the same file into one buffer of
// 256 KB (about the fastest piece size for a plain read; 64 KB to 4 MB are
// within a few per cent of it).
// Files are written once per format into the temporary folder and read warm
// from the page cache, so the figures compare the program's per-event work
// with the bare cost of moving the bytes.
#include "engine/listmode/VarnexListMode.h"
#include "tests/support/FakeListModeHost.h"
#include "tests/support/FakeListModeModules.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLMFReadPiece = 256u << 10;
constexpr std::size_t kFileBytes = 256u << 20;  // about 256 MB of events
constexpr int kValues = 16;

struct BenchFile {
    std::string path;
    std::uint64_t events = 0;
    std::uint64_t bytes = 0;
};

// Writes (once) a recording of the format with a 64-bit time stamp when
// stamped, through the list-mode object as a recording run does.
const BenchFile& FileFor(std::int32_t format, bool stamped) {
    static std::map<std::pair<std::int32_t, bool>, BenchFile> files;
    auto& f = files[{format, stamped}];
    if (!f.path.empty()) return f;
    const std::int32_t mode = stamped ? LMF_TIME_64 : LMF_TIME_NONE;
    f.path = (std::filesystem::temp_directory_path() /
              ("lmf-bench-" + std::to_string(::getpid()) + "-" + std::to_string(format) + (stamped ? "s" : "") + ".lmf"))
                 .string();
    FakeListModeHost host;
    FakeListModeModules modules;
    host.SetTimeInfoParameter(mode);
    CVarnexListMode lm;
    lm.SetOwnerDocument(&host);
    lm.SetModuleEntries(&modules);
    lm.SetRunLayout(format, kValues + LMFTimeStampSlots(format, mode));
    lm.ListModeFlags = LM_HARDWARE | LM_WRITEFILE;
    NewRunRequest req;
    if (lm.WriteLMFHeader(f.path, req) != 1 || !lm.WriteDAqUserHeader()) std::abort();
    lm.RunPrepared = 1;
    lm.EventData.SetSize(kValues);
    if (lm.AllocateEventBuffer(kValues) != LMF_BUFFER_READY) std::abort();
    CArchive* ar = lm.OpenRunArchive();
    const std::size_t record = LMFTimeStampBytes(mode) + kValues * LMFValueWidth(format);
    double values[kValues];
    for (std::uint64_t k = 0; k * record < kFileBytes; ++k) {
        for (int i = 0; i < kValues; ++i) values[i] = static_cast<double>((k * 7 + i * 13) % 200);
        WriteLMFEvent(*ar, format, mode, k, values, kValues);
        ++host.eventCounter;
    }
    f.events = host.eventCounter;
    f.bytes = f.events * record;
    lm.EndListModeRun();
    return f;
}

void ReadEvents(benchmark::State& state) {
    const auto format = static_cast<std::int32_t>(state.range(0));
    const bool stamped = state.range(1) != 0;
    const BenchFile& f = FileFor(format, stamped);
    FakeListModeHost host;
    FakeListModeModules modules;
    host.SetTimeInfoParameter(stamped ? LMF_TIME_64 : LMF_TIME_NONE);
    double checksum = 0;
    for (auto _ : state) {
        CVarnexListMode lm;
        lm.SetOwnerDocument(&host);
        lm.SetModuleEntries(&modules);
        NewRunRequest req;
        req.FileName = f.path;
        req.EventCount = UINT64_MAX;
        if (lm.ReadLMFHeader(req) != 1) {
            state.SkipWithError("cannot prepare the file");
            return;
        }
        lm.EventData.SetSize(kValues);
        lm.AllocateEventBuffer(kValues);
        CArchive* ar = lm.OpenRunArchive();
        std::uint64_t n = 0;
        while (lm.ReadLMFEvent(ar) == 1) {
            checksum += lm.EventData[n % kValues];
            ++n;
        }
        if (n != f.events) state.SkipWithError("wrong event count");
        lm.EndListModeRun();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.events));
    state.SetLabel(std::string(LMFFormatName(format)) + (stamped ? " + 64-bit stamp" : ""));
}

void BlockReaderRun(benchmark::State& state, bool touchEvents) {
    const auto format = static_cast<std::int32_t>(state.range(0));
    const bool stamped = state.range(1) != 0;
    const BenchFile& f = FileFor(format, stamped);
    const std::int32_t mode = stamped ? LMF_TIME_64 : LMF_TIME_NONE;
    // The records begin after the header, where the list-mode object would
    // start the run.
    FakeListModeHost host;
    FakeListModeModules modules;
    host.SetTimeInfoParameter(mode);
    CVarnexListMode lm;
    lm.SetOwnerDocument(&host);
    lm.SetModuleEntries(&modules);
    NewRunRequest req;
    req.FileName = f.path;
    if (lm.ReadLMFHeader(req) != 1) {
        state.SkipWithError("cannot prepare the file");
        return;
    }
    const std::uint64_t first = lm.LMFFile.Position();
    const std::size_t values = kValues;
    double checksum = 0;
    for (auto _ : state) {
        const int fd = ::open(f.path.c_str(), O_RDONLY);
        CLMFBlockReader reader(fd, first, format, LMFTimeStampBytes(mode), values);
        std::uint64_t n = 0;
        const double* block = nullptr;
        const std::uint64_t* stamps = nullptr;
        std::uint64_t stampSum = 0;
        for (std::size_t got; (got = reader.TakeBlock(block, stamps)) != 0;) {
            if (touchEvents) {
                // One value and the stamp of every event, the values in four
                // sums so that the additions do not wait for each other.
                double sums[4] = {};
                for (std::size_t e = 0; e < got; ++e) {
                    sums[e & 3] += block[e * values + (n + e) % kValues];
                    stampSum += stamps[e];
                }
                checksum += sums[0] + sums[1] + sums[2] + sums[3];
            } else {
                // As the plain read takes one byte of each piece: the reader's
                // own work, one value and stamp of each block.
                checksum += block[(got - 1) * values + n % kValues];
                stampSum += stamps[got - 1];
            }
            n += got;
        }
        checksum += static_cast<double>(stampSum);
        if (n != f.events) state.SkipWithError("wrong event count");
        ::close(fd);
    }
    benchmark::DoNotOptimize(checksum);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.events));
    state.SetLabel(std::string(LMFFormatName(format)) + (stamped ? " + 64-bit stamp" : ""));
}

// The reader alone, and with a caller that takes a value of every event.
void BlockReader(benchmark::State& state) { BlockReaderRun(state, false); }
void BlockReaderTouchingEachEvent(benchmark::State& state) { BlockReaderRun(state, true); }

void PlainSequentialRead(benchmark::State& state) {
    const auto format = static_cast<std::int32_t>(state.range(0));
    const bool stamped = state.range(1) != 0;
    const BenchFile& f = FileFor(format, stamped);
    std::vector<std::uint8_t> buffer(kLMFReadPiece);
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        const int fd = ::open(f.path.c_str(), O_RDONLY);
        if (fd < 0) {
            state.SkipWithError("cannot open the file");
            return;
        }
        ssize_t got;
        while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) checksum += buffer[static_cast<std::size_t>(got) - 1];
        ::close(fd);
    }
    benchmark::DoNotOptimize(checksum);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.events));
    state.SetLabel(std::string(LMFFormatName(format)) + (stamped ? " + 64-bit stamp" : ""));
}

void Formats(benchmark::internal::Benchmark* b) {
    for (std::int32_t format : {LM_UINT16, LM_INT24}) {
        b->Args({format, 0});
        b->Args({format, 1});
    }
    b->Args({LM_DOUBLE, 0});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BlockReader)->Apply(Formats);
BENCHMARK(BlockReaderTouchingEachEvent)->Apply(Formats);
BENCHMARK(ReadEvents)->Apply(Formats);
BENCHMARK(PlainSequentialRead)->Apply(Formats);

// Removes the files when the program ends.
struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec))
            if (e.path().filename().string().rfind("lmf-bench-" + std::to_string(::getpid()) + "-", 0) == 0)
                std::filesystem::remove(e.path(), ec);
    }
} cleanup;

}  // namespace

BENCHMARK_MAIN();
