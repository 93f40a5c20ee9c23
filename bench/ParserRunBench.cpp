// Running a compiled math-command stack once per event, beside the same
// arithmetic written as a plain C++ loop. Items per second are events.
//
// Two pairs: with a host that fills two small count arrays, and through the
// program's own fill path (the parser's Histext host, the bridge, the
// application object, the document's spectra), the plain loop then filling
// the same spectra directly. The fill-path runs hold the document lock, as
// the list-mode step does while it processes a batch of events.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "VarnexParser.h"
#include "app/application/VarnexApp.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "bench/BenchSpectrumHost.h"
#include "engine/spectra/SpectrumDefinition.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Prompt.h"
#include "utilities/DoubleArray.h"

namespace {

constexpr int kEvents = 4096;
constexpr int kBins = 256;

// Coordinates by name; fills go into two small count arrays.
class BenchHost : public CParserHost {
public:
    int GetCoordinateIndexByName(const std::string& name) override {
        static const std::map<std::string, int> kNames{{"x", 0},     {"y", 1}, {"sum", 2}, {"diff", 3},
                                                       {"ratio", 4}, {"r", 5}, {"phi", 6}, {"e", 7}};
        auto it = kNames.find(name);
        return it == kNames.end() ? -1 : it->second;
    }
    int FindSpectrum(const std::string&) override { return -1; }
    void AddValueAt(int spectrum, double x, double weight) override { Add(spectrum, x, weight); }
    void AddValueAt(int spectrum, double x, double y, double weight) override { Add(spectrum, x + y, weight); }
    void ExecuteCommand(const std::string&) override {}
    void Add(int spectrum, double x, double weight) {
        const int bin = static_cast<int>(x) & (kBins - 1);
        counts[spectrum & 1][bin] += weight;
    }
    double counts[2][kBins] = {};
};

// The program: about twenty records once compiled.
const char* const kProgram[] = {
    "sum=x+y",
    "diff=x-y",
    "p1=sum*0.5",
    "p2=diff*diff",
    "if(sum>p3)",
    "ratio=x/(y+1)",
    "fill_hist_1d(0,ratio)",
    "endif",
    "r=sqrt(x*x+y*y)",
    "phi=atan2(y,x)",
    "e=r*cos(phi)+p4",
    "fill_hist_2d(1,x,y,p1)",
};

std::vector<double> MakeEvents() {
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> value(0.0, 100.0);
    std::vector<double> events(2 * kEvents);
    for (double& v : events) v = value(generator);
    return events;
}

void BM_CompiledStack(benchmark::State& state) {
    ScriptedPrompter prompter;  // no message box may appear
    CDoubleArray parameters(8);
    CDoubleArray eventData(8);
    parameters[3] = 50.0;
    parameters[4] = 1.0;
    auto host = std::make_unique<BenchHost>();
    CVarnexParser parser(parameters, eventData, std::move(host));
    for (const char* line : kProgram) parser.add_command_as_string(line);
    parser.parse_all_commands();
    if (!parser.IsCompiled() || prompter.Count() != 0) {
        state.SkipWithError(parser.get_error_message());
        return;
    }
    const std::vector<double> events = MakeEvents();
    double* const coordinates = eventData.GetData();  // as the event's reader writes them
    int event = 0;
    for (auto _ : state) {
        coordinates[0] = events[2 * event];
        coordinates[1] = events[2 * event + 1];
        parser.execute_all_commands();
        benchmark::DoNotOptimize(coordinates[7]);
        event = (event + 1) & (kEvents - 1);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["records"] = parser.GetNumberOfCommands();
}
BENCHMARK(BM_CompiledStack);

void BM_PlainLoop(benchmark::State& state) {
    double parameters[8] = {0, 0, 0, 50.0, 1.0, 0, 0, 0};
    double coordinates[8] = {};
    double counts[2][kBins] = {};
    const auto add = [&counts](int spectrum, double x, double weight) {
        counts[spectrum & 1][static_cast<int>(x) & (kBins - 1)] += weight;
    };
    const std::vector<double> events = MakeEvents();
    int event = 0;
    for (auto _ : state) {
        double& x = coordinates[0];
        double& y = coordinates[1];
        x = events[2 * event];
        y = events[2 * event + 1];
        coordinates[2] = x + y;
        coordinates[3] = x - y;
        parameters[1] = coordinates[2] * 0.5;
        parameters[2] = coordinates[3] * coordinates[3];
        if (coordinates[2] - parameters[3] > (std::fabs(coordinates[2]) + std::fabs(parameters[3])) * 1e-15) {
            coordinates[4] = x / (y + 1);
            add(0, coordinates[4], 1.0);
        }
        coordinates[5] = std::sqrt(x * x + y * y);
        coordinates[6] = std::atan2(y, x);
        coordinates[7] = coordinates[5] * std::cos(coordinates[6]) + parameters[4];
        add(1, x + y, parameters[1]);
        benchmark::DoNotOptimize(coordinates[7]);
        benchmark::DoNotOptimize(counts);
        event = (event + 1) & (kEvents - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLoop);

// ---- through the program's fill path ----------------------------------------------

// The application object registered with the bridge and a document with the
// program's eight coordinates, a one- and a two-dimensional spectrum and the
// parameters the program reads.
struct FillPathWorld {
    FillPathWorld() {
        app.Install();
        doc = std::make_unique<CVarnexDoc>();
        for (const char* name : {"x", "y", "sum", "diff", "ratio", "r", "phi", "e"}) {
            doc->CreateCoordinate()->Name = name;
        }
        doc->GrowEventData(8);
        BenchSpectrumHost host;
        DefineSpectrum1D(host, doc->CreateSpectrum(), 0, 0, 255, 1, "x", "always", "ratio", false, false, "", "none");
        DefineSpectrum2D(host, doc->CreateSpectrum(), 1, 0, 127, 1, 0, 127, 1, "x", "y", "always", "xy", "", false,
                         "", "", "none");
        doc->Parameters.Values.SetSize(8);
        doc->Parameters.Values[3] = 50.0;
        doc->Parameters.Values[4] = 1.0;
    }
    ~FillPathWorld() {
        doc.reset();
        app.Uninstall();
    }
    CDoubleArray& EventData() { return doc->ListMode.EventData; }

    ScriptedPrompter prompter;  // no message box may appear
    CVarnexApp app;
    std::unique_ptr<CVarnexDoc> doc;
};

void RunThroughFillPath(benchmark::State& state, bool holdLock) {
    FillPathWorld world;
    CVarnexParser parser(world.doc->Parameters.Values, world.EventData(), std::make_unique<CHistextParserHost>());
    for (const char* line : kProgram) parser.add_command_as_string(line);
    parser.parse_all_commands();
    if (!parser.IsCompiled() || world.prompter.Count() != 0) {
        state.SkipWithError(parser.get_error_message());
        return;
    }
    const std::vector<double> events = MakeEvents();
    double* const coordinates = world.EventData().GetData();
    std::optional<CVarnexDoc::LockGuard> lock;
    if (holdLock) lock.emplace(world.doc->Lock());
    int event = 0;
    for (auto _ : state) {
        coordinates[0] = events[2 * event];
        coordinates[1] = events[2 * event + 1];
        parser.execute_all_commands();
        benchmark::DoNotOptimize(coordinates[7]);
        event = (event + 1) & (kEvents - 1);
    }
    lock.reset();
    state.SetItemsProcessed(state.iterations());
    state.counters["records"] = parser.GetNumberOfCommands();
    double filled = 0;
    for (const auto& spectrum : world.doc->Spectra) {
        for (int i = 0; i < spectrum->Counts.GetSize(); ++i) filled += spectrum->Counts[i];
    }
    if (!(filled > 0)) state.SkipWithError("nothing reached the spectra");
}

void BM_CompiledStackFillPath(benchmark::State& state) { RunThroughFillPath(state, true); }
BENCHMARK(BM_CompiledStackFillPath);

// A run on a thread that does not hold the document lock (a command line of
// the user-interface thread): each fill takes the lock itself.
void BM_CompiledStackFillPathUnlocked(benchmark::State& state) { RunThroughFillPath(state, false); }
BENCHMARK(BM_CompiledStackFillPathUnlocked);

void BM_PlainLoopFillPath(benchmark::State& state) {
    FillPathWorld world;
    CDoubleArray& parameterArray = world.doc->Parameters.Values;
    CDoubleArray& coordinateArray = world.EventData();
    CVarnexDocSpectrum* const one = world.doc->Spectra[0].get();
    CVarnexDocSpectrum* const two = world.doc->Spectra[1].get();
    const std::vector<double> events = MakeEvents();
    auto lock = world.doc->Lock();
    int event = 0;
    for (auto _ : state) {
        double* const parameters = parameterArray.GetData();
        double* const coordinates = coordinateArray.GetData();
        double& x = coordinates[0];
        double& y = coordinates[1];
        x = events[2 * event];
        y = events[2 * event + 1];
        coordinates[2] = x + y;
        coordinates[3] = x - y;
        parameters[1] = coordinates[2] * 0.5;
        parameters[2] = coordinates[3] * coordinates[3];
        if (coordinates[2] - parameters[3] > (std::fabs(coordinates[2]) + std::fabs(parameters[3])) * 1e-15) {
            coordinates[4] = x / (y + 1);
            one->AddToBin1D(coordinates[4], 1.0);
        }
        coordinates[5] = std::sqrt(x * x + y * y);
        coordinates[6] = std::atan2(y, x);
        coordinates[7] = coordinates[5] * std::cos(coordinates[6]) + parameters[4];
        two->AddToBin2D(x, y, parameters[1]);
        benchmark::DoNotOptimize(coordinates[7]);
        event = (event + 1) & (kEvents - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLoopFillPath);

}  // namespace

BENCHMARK_MAIN();
