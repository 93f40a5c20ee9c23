// Running a compiled math-command stack once per event, beside the same
// arithmetic written as a plain C++ loop. Items per second are events.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "VarnexParser.h"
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
    int event = 0;
    for (auto _ : state) {
        eventData[0] = events[2 * event];
        eventData[1] = events[2 * event + 1];
        parser.execute_all_commands();
        benchmark::DoNotOptimize(eventData[7]);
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

}  // namespace

BENCHMARK_MAIN();
