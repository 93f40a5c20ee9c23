// Replay of a list-mode file through the list-mode step: 10 million events of
// 8 16-bit values, 12 conditions (8 windows, 4 combinations), 20 1D and 4 2D
// spectra, the shipped DAn_Standard module (coordinates are the raw values).
// The step is driven as a command file drives it: STARTACQUISITION and a
// pending WAIT (until the run's end, or on an event count past it), and once
// with no WAIT. Beside it a plain loop that reads the same file with the same
// buffer size, converts the values and does the same evaluation and binning
// in straight code. The reading alone is measured the same way: the step
// with only the 8 coordinates (no condition, no spectrum) and a WAIT pending,
// beside a plain read and decode into an event array. The file is written
// once into the temporary folder and read warm from the page cache. All
// report events per second.
//
// Where the per-event cost goes: the shipped analysis module's event call is
// an empty function, so the step's cases already pay the call to an empty
// function through the entry pointer. The step is run once more with the
// analysis switched off (no call at all), and the straight-code loops once
// more with what the module interface makes each event do: the values
// copied into the event-data array, the pre-event words stored, the same
// module's event call through the same pointer, and the event array read
// again after it. The step's figures over those loops are the step's own.
// The plain read once more hands each event to the step's own plan (its
// conditions and its fill), which splits the step's figure into the plan's
// work and the step's driving of it.
//
// On a machine shared with others the speed drifts by more than the
// differences measured here within seconds; compare the cases in one process
// with --benchmark_repetitions=4 --benchmark_enable_random_interleaving=true,
// each by its fastest repetition.
#include "app/document/DocumentRunThreads.h"
#include "app/document/VarnexDoc.h"
#include "app/commands/WaitCommands.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/loader/ListModeModuleEntries.h"
#include "app/loader/ModuleLoader.h"
#include "engine/listmode/VarnexListMode.h"
#include "engine/runs/FillPlan.h"
#include "engine/runs/ListModeStep.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "tests/support/FakeListModeHost.h"
#include "tests/support/FakeListModeModules.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kEvents = 10'000'000;
constexpr int kValues = 8;
constexpr int kConditions = 12;
constexpr int kSpectra1D = 20;
constexpr int kSpectra2D = 4;

struct Quiet : Prompter {
    int Show(const PromptRequest& r) override {
        std::fprintf(stderr, "%s\n", r.text.c_str());
        return DefaultAnswer(r.type);
    }
};

// Values 0 .. 4095 from a small generator of the benchmark's own.
std::uint16_t ValueAt(std::uint64_t event, int i) {
    std::uint64_t x = (event * 8 + static_cast<std::uint64_t>(i)) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    return static_cast<std::uint16_t>(x & 4095);
}

const std::string& ReplayFile() {
    static std::string path;
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() / ("run-replay-bench-" + std::to_string(::getpid()) + ".lmf"))
               .string();
    FakeListModeHost host;
    FakeListModeModules modules;
    // The simulator's user header ("VSIM", version 1, 8 channels, a seed), so
    // that the shipped DAq module reads the file as one of its recordings.
    for (std::uint32_t word : {0x4D495356u, 1u, static_cast<std::uint32_t>(kValues), 7u, 0u})
        for (int b = 0; b < 4; ++b) modules.userHeaderToWrite.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    CVarnexListMode lm;
    lm.SetOwnerDocument(&host);
    lm.SetModuleEntries(&modules);
    lm.SetRunLayout(LM_UINT16, kValues);
    lm.ListModeFlags = LM_HARDWARE | LM_WRITEFILE;
    NewRunRequest req;
    if (lm.WriteLMFHeader(path, req) != 1 || !lm.WriteDAqUserHeader()) std::abort();
    lm.RunPrepared = 1;
    lm.EventData.SetSize(kValues);
    if (lm.AllocateEventBuffer(kValues) != LMF_BUFFER_READY) std::abort();
    CArchive* ar = lm.OpenRunArchive();
    double values[kValues];
    for (std::uint64_t k = 0; k < kEvents; ++k) {
        for (int i = 0; i < kValues; ++i) values[i] = ValueAt(k, i);
        WriteLMFEvent(*ar, LM_UINT16, LMF_TIME_NONE, k, values, kValues);
        ++host.eventCounter;
    }
    lm.EndListModeRun();
    std::atexit([] { std::filesystem::remove(path); });
    return path;
}

// The analysis set-up, as command lines; the plain loop mirrors it below.
struct Condition {
    int coordinate = -1;  // window on this coordinate, or a combination
    double low = 0, high = 0;
    int a = -1, b = -1;  // AND of two earlier conditions
};
struct Spectrum {
    int x = 0, y = -1, gate = -1;
    double min = 0, max = 4095, bin = 8;
};

std::vector<Condition> Conditions() {
    std::vector<Condition> c;
    for (int i = 0; i < 8; ++i) c.push_back({i, 200.0 * i, 2000.0 + 200.0 * i});
    for (int i = 0; i < 4; ++i) c.push_back({-1, 0, 0, 2 * i, 2 * i + 1});
    return c;
}
std::vector<Spectrum> Spectra() {
    std::vector<Spectrum> s;
    for (int i = 0; i < kSpectra1D; ++i) s.push_back({i % kValues, -1, i % 5 == 4 ? -1 : i % kConditions, 0, 4095, 8});
    for (int i = 0; i < kSpectra2D; ++i) s.push_back({i, i + 4, 8 + i, 0, 4095, 64});
    return s;
}

// What the loader needs of the program: no run is shown anywhere.
struct LoaderHost : IModuleLoaderHost {
    int RunState() override { return 0; }
};

// The document's set-up: the whole analysis, or only the coordinates.
enum class SetUp { Analysis, CoordinatesOnly };
// Whether the run calls the analysis module for each event.
enum class EventCall { Module, None };

class BenchDocument {
public:
    explicit BenchDocument(SetUp setUp) : m_previous(SetPrompter(&m_quiet)), m_loader(m_loaderHost) {
        // The module finds the utilities library beside it, in the program folder.
        SetProgramFolder(VARNEX_BIN_DIR);
        const std::string bin = std::string(VARNEX_BIN_DIR) + "/";
        if (!m_loader.LoadDAnModule(bin + "DAn_Standard_x64.dll") ||
            !m_loader.LoadDAqModule(bin + "DAq_Simulator_x64.dll"))
            std::abort();
        m_doc = std::make_unique<CVarnexDoc>();
        BindListModeModules(*m_doc, &m_loader);
        auto interpreter = CVarnexCommand::Create();
        interpreter->TargetDocument = m_doc.get();
        auto run = [&](std::string line) { interpreter->Execute(line); };
        run("PARAMETER 0,1");
        std::string coordinates = "COORDINATE c0";
        for (int i = 1; i < kValues; ++i) coordinates += ",c" + std::to_string(i);
        run(coordinates);
        if (setUp == SetUp::Analysis) {
            const auto conditions = Conditions();
            for (int i = 0; i < kConditions; ++i) {
                const Condition& c = conditions[static_cast<std::size_t>(i)];
                if (c.coordinate >= 0)
                    run("CONDITION c" + std::to_string(c.coordinate) + "," + std::to_string(c.low) + "," +
                        std::to_string(c.high) + ",g" + std::to_string(i));
                else
                    run("CONDITION g" + std::to_string(c.a) + ",and,g" + std::to_string(c.b) + ",g" +
                        std::to_string(i));
            }
            int n = 0;
            for (const Spectrum& s : Spectra()) {
                const std::string gate = s.gate < 0 ? "always" : "g" + std::to_string(s.gate);
                const std::string range = "0,4095," + std::to_string(static_cast<int>(s.bin));
                if (s.y < 0)
                    run("DEFINE1DIMENSIONALSPECTRUM " + range + ",c" + std::to_string(s.x) + ",,none," + gate + ",S" +
                        std::to_string(n++));
                else
                    run("DEFINE2DIMENSIONALSPECTRUM " + range + ",c" + std::to_string(s.x) + ",," + range + ",c" +
                        std::to_string(s.y) + ",,none," + gate + ",S" + std::to_string(n++));
            }
            if (m_doc->Spectra.size() != kSpectra1D + kSpectra2D || m_doc->Conditions.size() != kConditions)
                std::abort();
        } else if (!m_doc->Spectra.empty() || !m_doc->Conditions.empty() ||
                   m_doc->Coordinates.size() != static_cast<std::size_t>(kValues)) {
            std::abort();
        }
        m_host = std::make_unique<CDocumentRunHost>(*m_doc);
        m_step = std::make_unique<CListModeStep>(*m_host);
    }
    ~BenchDocument() {
        m_step.reset();
        m_host.reset();
        m_doc.reset();
        WaitMode = WAITMODE_NONE;
        SetPrompter(m_previous);
    }

    // One whole replay through the step, as the acquisition thread runs it,
    // with the WAIT of the given mode pending from the start on (none: 0).
    // False when the wait did not end with the run.
    bool Replay(const std::string& path, std::int32_t wait, std::uint64_t& events, EventCall call = EventCall::Module) {
        CVarnexListMode& lm = m_doc->ListMode;
        NewRunRequest req;
        req.FileName = path;
        req.EventCount = UINT64_MAX;
        if (lm.ReadLMFHeader(req) != 1) std::abort();
        if (call == EventCall::None) lm.ListModeFlags = lm.ListModeFlags | LM_NOANALYSIS;
        m_doc->ListModeStatus = LM_STATUS_PAUSE;
        RequestListModeStart(m_doc->ListModeStatus);
        m_step->RunListModeStep(nullptr);
        if (m_doc->ListModeStatus != LM_STATUS_RUNNING) std::abort();
        // WAIT on the line after STARTACQUISITION; an event count beyond the
        // file, so that the run's end ends it.
        m_doc->WaitEventTarget = static_cast<std::int64_t>(kEvents) * 4;
        WaitMode = wait;
        CArchive* ar = lm.OpenRunArchive();
        while (m_doc->ListModeStatus == LM_STATUS_RUNNING) m_step->RunListModeStep(ar);
        events += static_cast<std::uint64_t>(m_doc->EventCounter.load());
        lm.CloseRunArchive();
        m_doc->ListModeStatus = LM_STATUS_STOPPED;
        m_step->RunListModeStep(nullptr);
        return WaitMode.load() == WAITMODE_NONE;
    }
    // The analysis module's event entry, as the step calls it.
    IListModeModules::AnalysisEventEntry EventEntry() const {
        IListModeModules::AnalysisEventEntry entry = m_doc->ListModeModules->AnalysisProcessEventEntry();
        if (!entry) std::abort();
        return entry;
    }
    // The document's objects as a run's plan reads them.
    RunDocumentData PlanData() const {
        RunDocumentData d;
        d.Spectra = &m_doc->Spectra;
        d.Conditions = &m_doc->Conditions;
        d.Coordinates = &m_doc->Coordinates;
        d.CoordinateSets = &m_doc->CoordinateSets;
        d.WeighParameterSets = &m_doc->WeighParameterSets;
        return d;
    }
    CDoubleArray& Parameters() const { return m_doc->Parameters.Values; }
    CDoubleArray& WeighParameters() const { return m_doc->WeighParameters.Values; }
    double Total(std::size_t spectrum) const {
        const CDoubleArray& c = m_doc->Spectra[spectrum]->Counts;
        double sum = 0;
        for (int i = 0; i < c.GetSize(); ++i) sum += c.GetAt(i);
        return sum;
    }

private:
    Quiet m_quiet;
    Prompter* m_previous;
    LoaderHost m_loaderHost;
    CModuleLoader m_loader;
    std::unique_ptr<CVarnexDoc> m_doc;
    std::unique_ptr<CDocumentRunHost> m_host;
    std::unique_ptr<CListModeStep> m_step;
};

void RunStep(benchmark::State& state, SetUp setUp, std::int32_t wait, const char* label,
             EventCall call = EventCall::Module) {
    const std::string& path = ReplayFile();
    BenchDocument doc(setUp);
    std::uint64_t events = 0;
    bool waitsEnded = true;
    for (auto _ : state) waitsEnded = doc.Replay(path, wait, events, call) && waitsEnded;
    if (events != kEvents * state.iterations()) state.SkipWithError("wrong event count");
    if (!waitsEnded) state.SkipWithError("the WAIT did not end with the run");
    state.SetItemsProcessed(static_cast<std::int64_t>(events));
    if (setUp == SetUp::Analysis) state.counters["S0 total"] = doc.Total(0) / static_cast<double>(state.iterations());
    state.SetLabel(label);
}

void StepReplay(benchmark::State& state) { RunStep(state, SetUp::Analysis, WAITMODE_NONE, "list-mode step, no WAIT"); }
void StepReplayWaitingForTheEnd(benchmark::State& state) {
    RunStep(state, SetUp::Analysis, WAITMODE_RUN, "list-mode step, WAIT pending");
}
void StepReplayWaitingForEvents(benchmark::State& state) {
    RunStep(state, SetUp::Analysis, WAITMODE_EVENTS, "list-mode step, WAIT on an event count pending");
}
void StepReadWaitingForTheEnd(benchmark::State& state) {
    RunStep(state, SetUp::CoordinatesOnly, WAITMODE_RUN, "list-mode step, reading alone, WAIT pending");
}
void StepReplayWithoutEventCall(benchmark::State& state) {
    RunStep(state, SetUp::Analysis, WAITMODE_RUN, "list-mode step, WAIT pending, no analysis call",
            EventCall::None);
}
void StepReadWithoutEventCall(benchmark::State& state) {
    RunStep(state, SetUp::CoordinatesOnly, WAITMODE_RUN, "list-mode step, reading alone, WAIT pending, no analysis call",
            EventCall::None);
}

// Reads the replay file in straight code and hands each decoded event
// (kValues values) to onEvent; returns the number of events read.
template <class OnEvent>
std::uint64_t ReadPlainEvents(const std::string& path, std::vector<std::uint8_t>& buffer, OnEvent&& onEvent) {
    CLMFFile file;
    if (!file.Open(path, CLMFFile::modeRead)) std::abort();
    std::uint32_t word = 0;
    std::uint64_t userHeader = 0;
    CVarnexListMode::SeekLMFUserHeader(file, word, userHeader);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::lseek(fd, static_cast<off_t>(file.Position() + userHeader), SEEK_SET);
    constexpr std::size_t record = kValues * 2;
    std::size_t have = 0;
    std::uint64_t events = 0;
    double ev[kValues];
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data() + have, buffer.size() - have);
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
        std::size_t at = 0;
        for (; at + record <= have; at += record) {
            for (int i = 0; i < kValues; ++i) {
                std::uint16_t v;
                std::memcpy(&v, buffer.data() + at + 2 * i, 2);
                ev[i] = v;
            }
            onEvent(ev);
            ++events;
        }
        std::memmove(buffer.data(), buffer.data() + at, have - at);
        have -= at;
    }
    ::close(fd);
    return events;
}

// What the module interface makes a caller do with each decoded event: the
// values into the event-data array, the pre-event words, the module's event
// call through its entry, after which the array is read again (the module may
// have changed or moved it).
class InterfaceEvent {
public:
    InterfaceEvent() : m_doc(SetUp::CoordinatesOnly), m_entry(m_doc.EventEntry()) { m_eventData.SetSize(kValues); }
    const double* operator()(const double* ev) {
        double* out = m_eventData.GetData();
        std::memcpy(out, ev, kValues * sizeof(double));
        m_pre.Word1 = m_pre.Word2 = m_pre.Word3 = 0;
        m_entry(&m_eventData, &m_doc.Parameters(), &m_doc.WeighParameters(), &m_pre);
        if (m_eventData.GetSize() < kValues) std::abort();
        return m_eventData.GetData();
    }

private:
    BenchDocument m_doc;
    IListModeModules::AnalysisEventEntry m_entry;
    CDoubleArray m_eventData;
    LMFPreEventData m_pre;
};

// The same work in straight code: read, convert, evaluate, bin; with the
// module interface's per-event work when asked.
void PlainReplayCase(benchmark::State& state, EventCall call) {
    const std::string& path = ReplayFile();
    const auto conditions = Conditions();
    const auto spectra = Spectra();
    struct Target {
        Spectrum s;
        int nx = 0, ny = 0;
        double slack = 0;
        std::vector<double> counts;
    };
    std::vector<Target> targets;
    for (const Spectrum& s : spectra) {
        Target t;
        t.s = s;
        t.slack = s.bin / ((s.max - s.min) * 1e6);
        t.nx = static_cast<int>((s.max - s.min + t.slack) / s.bin) + 1;
        t.ny = s.y < 0 ? 1 : t.nx;
        t.counts.assign(static_cast<std::size_t>(t.nx * t.ny), 0.0);
        targets.push_back(std::move(t));
    }
    auto channel = [](const Target& t, double v, int n) -> int {
        if (v < t.s.min || v > t.s.max + t.s.max / 1e9) return -1;
        const double c = (v - t.s.min) / t.s.bin + 0.5 + t.slack;
        return c >= 0 && c < n ? static_cast<int>(c) : -1;
    };
    std::vector<std::uint8_t> buffer(CVarnexListMode::kRunBufferSize);
    std::unique_ptr<InterfaceEvent> viaInterface;
    if (call == EventCall::Module) viaInterface = std::make_unique<InterfaceEvent>();
    std::uint64_t events = 0;
    for (auto _ : state) {
        for (auto& t : targets) std::fill(t.counts.begin(), t.counts.end(), 0.0);
        int value[kConditions];
        events += ReadPlainEvents(path, buffer, [&](const double* decoded) {
            const double* ev = viaInterface ? (*viaInterface)(decoded) : decoded;
            for (int c = 0; c < kConditions; ++c) {
                const Condition& k = conditions[static_cast<std::size_t>(c)];
                value[c] = k.coordinate >= 0 ? (ev[k.coordinate] >= k.low && ev[k.coordinate] <= k.high)
                                             : (value[k.a] && value[k.b]);
            }
            for (Target& t : targets) {
                if (t.s.gate >= 0 && !value[t.s.gate]) continue;
                const int ix = channel(t, ev[t.s.x], t.nx);
                if (ix < 0) continue;
                int index = ix;
                if (t.s.y >= 0) {
                    const int iy = channel(t, ev[t.s.y], t.ny);
                    if (iy < 0) continue;
                    index += iy * t.nx;
                }
                t.counts[static_cast<std::size_t>(index)] += 1.0;
            }
        });
    }
    if (events != kEvents * state.iterations()) state.SkipWithError("wrong event count");
    state.SetItemsProcessed(static_cast<std::int64_t>(events));
    double total = 0;
    for (double v : targets[0].counts) total += v;
    state.counters["S0 total"] = total;
    state.SetLabel(call == EventCall::Module ? "plain loop, with the interface's event call" : "plain loop");
}

// The plain read and decode handing each event to the step's own plan
// (conditions, then spectra).
void PlainReadWithPlan(benchmark::State& state) {
    const std::string& path = ReplayFile();
    BenchDocument doc(SetUp::Analysis);
    CFillPlan plan;
    plan.Build(doc.PlanData(), kValues, 0);
    std::vector<std::uint8_t> buffer(CVarnexListMode::kRunBufferSize);
    std::uint64_t events = 0;
    for (auto _ : state)
        events += ReadPlainEvents(path, buffer, [&](const double* ev) {
            plan.EvaluateConditions(ev);
            plan.Fill(ev, nullptr, 0, 0, 0);
        });
    if (events != kEvents * state.iterations()) state.SkipWithError("wrong event count");
    state.SetItemsProcessed(static_cast<std::int64_t>(events));
    state.counters["S0 total"] = doc.Total(0) / static_cast<double>(state.iterations());
    state.SetLabel("plain read and decode, the step's plan");
}

void PlainReplay(benchmark::State& state) { PlainReplayCase(state, EventCall::None); }
void PlainReplayWithEventCall(benchmark::State& state) { PlainReplayCase(state, EventCall::Module); }

// Reading alone in straight code: read, convert into an event array.
void PlainRead(benchmark::State& state) {
    const std::string& path = ReplayFile();
    std::vector<std::uint8_t> buffer(CVarnexListMode::kRunBufferSize);
    std::uint64_t events = 0;
    for (auto _ : state)
        events += ReadPlainEvents(path, buffer, [](const double* ev) { benchmark::DoNotOptimize(ev); });
    if (events != kEvents * state.iterations()) state.SkipWithError("wrong event count");
    state.SetItemsProcessed(static_cast<std::int64_t>(events));
    state.SetLabel("plain read and decode");
}

// The plain read with the interface's per-event work.
void PlainReadWithEventCall(benchmark::State& state) {
    const std::string& path = ReplayFile();
    std::vector<std::uint8_t> buffer(CVarnexListMode::kRunBufferSize);
    InterfaceEvent viaInterface;
    std::uint64_t events = 0;
    for (auto _ : state)
        events += ReadPlainEvents(path, buffer,
                                  [&](const double* ev) { benchmark::DoNotOptimize(viaInterface(ev)); });
    if (events != kEvents * state.iterations()) state.SkipWithError("wrong event count");
    state.SetItemsProcessed(static_cast<std::int64_t>(events));
    state.SetLabel("plain read and decode, with the interface's event call");
}

}  // namespace

BENCHMARK(StepReplay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StepReplayWaitingForTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StepReplayWaitingForEvents)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainReplay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StepReplayWithoutEventCall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainReplayWithEventCall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainReadWithPlan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StepReadWaitingForTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StepReadWithoutEventCall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainReadWithEventCall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
