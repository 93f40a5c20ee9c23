// Compiling one math-command line as its length grows: a long sum, a long
// nest of brackets, a mixed expression repeated, and a line of comparison
// characters only (which compiles into an error), and a long product of
// number literals. The time per line should grow about with the square of
// the length at worst, never faster.
#include <benchmark/benchmark.h>

#include <string>

#include "FakeParserHost.h"

namespace {

std::string Sum(int length) {
    std::string line = "p1=p2";
    while (static_cast<int>(line.size()) < length) line += "+p3";
    return line;
}

std::string Nest(int length) {
    const int depth = (length - 5) / 6;
    std::string line = "p1=" + std::string(static_cast<std::size_t>(depth), '(') + "p2";
    for (int i = 0; i < depth; ++i) line += "+p3)";
    return line;
}

std::string Mixed(int length) {
    std::string line = "p1=x";
    while (static_cast<int>(line.size()) < length) line += "+sin(y*2.5e-3-p2)/(p3>=1&&x<2)";
    return line;
}

std::string Comparisons(int length) { return "p1=" + std::string(static_cast<std::size_t>(length), '>'); }

// A product of ones: every factor a number to bracket and fold.
std::string Products(int length) {
    std::string line = "p1=1";
    while (static_cast<int>(line.size()) < length) line += "*1";
    return line;
}

template <std::string (*Make)(int)>
void BM_CompileLine(benchmark::State& state) {
    const std::string line = Make(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ParserBench bench;
        bench.parser->add_command_as_string(line);
        bench.parser->parse_all_commands();
        benchmark::DoNotOptimize(bench.parser->GetNumberOfCommands());
    }
    state.SetComplexityN(state.range(0));
    state.counters["line bytes"] = static_cast<double>(line.size());
}

#define COMPILE_BENCH(name)                                                                      \
    BENCHMARK(BM_CompileLine<name>)->Name("BM_Compile" #name)->RangeMultiplier(2)->Range(100, 6400) \
        ->Unit(benchmark::kMillisecond)->Complexity()

COMPILE_BENCH(Sum);
COMPILE_BENCH(Nest);
COMPILE_BENCH(Mixed);
COMPILE_BENCH(Comparisons);
// One line of 1k to 64k characters.
BENCHMARK(BM_CompileLine<Products>)->Name("BM_CompileProducts")->RangeMultiplier(4)->Range(1024, 65536)
    ->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
BENCHMARK_MAIN();
