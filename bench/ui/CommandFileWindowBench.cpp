// A command file of N lines run through the main window: every line enters
// the command line's history list, and the view is redrawn between lines
// where a line changed the page. The time should grow with N, not N squared.
//
// "Before" rebuilds the history list for every line, as the window did: the
// time each line took then grew with the list.
#include "support/QtFrameFixture.h"

#include "ui/frame/InputBox.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

void RunFile(benchmark::State& state, bool before) {
    QtFrameFixture fixture("varnex-bench-cmdfile");
    const int lines = static_cast<int>(state.range(0));
    const std::string path = fixture.folder.File("lines.qcm");
    {
        std::ofstream out(path);
        for (int i = 0; i < lines; ++i) out << "PARAMETER 0," << i << "\n";
    }
    CInputBox& box = fixture.Box();
    if (before)
        fixture.Interpreter().ReplaceHandler("PARAMETER", [&box](CommandCall&) {
            box.ReplaceAll(box.Lines());
            return 1;
        });
    for (auto _ : state) {
        state.PauseTiming();
        box.ResetToPlaceholder();
        ProcessPendingEvents();
        state.ResumeTiming();
        fixture.View().ExecuteCommandFile(path);
        ProcessPendingEvents();
    }
    state.counters["lines"] = lines;
    state.counters["us_per_line"] =
        benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CommandFileAfter(benchmark::State& state) { RunFile(state, false); }
void BM_CommandFileBefore(benchmark::State& state) { RunFile(state, true); }

}  // namespace

BENCHMARK(BM_CommandFileAfter)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandFileBefore)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
