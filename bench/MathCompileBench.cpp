// Compiling one math-command line as its length grows from 1k to 64k
// characters: a long sum, a long nest of brackets, a mixed expression
// repeated, a line of comparison characters only (which compiles into an
// error), a long product of number literals, a deep nest of function calls
// and a chain of every precedence level with signed numbers. The compile is
// linear in the line's length: the time per character stays about the same.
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

// Functions called inside each other's argument, each with a sum in it.
std::string Functions(int length) {
    static const char* const kCalls[] = {"sin(", "abs(", "sqrt(", "exp(-", "int("};
    std::string open = "p1=";
    std::string close;
    for (int i = 0; static_cast<int>(open.size() + close.size()) + 2 < length; ++i) {
        open += kCalls[i % 5];
        close += "+p2)";
    }
    return open + "x" + close;
}

// Every precedence level in turn, signed numbers among the operands.
std::string Precedence(int length) {
    std::string line = "p1=x";
    while (static_cast<int>(line.size()) < length) line += "-p2*-3^2/y+4>=p3||-x<p4&&p5!=-1.5e2";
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
    state.counters["s per byte"] = benchmark::Counter(
        static_cast<double>(line.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One line of 1k, 4k, 16k and 64k characters.
#define COMPILE_BENCH(name)                                                                          \
    BENCHMARK(BM_CompileLine<name>)->Name("BM_Compile" #name)->RangeMultiplier(4)->Range(1024, 65536) \
        ->Unit(benchmark::kMillisecond)->Complexity()

COMPILE_BENCH(Sum);
COMPILE_BENCH(Nest);
COMPILE_BENCH(Mixed);
COMPILE_BENCH(Comparisons);
COMPILE_BENCH(Products);
COMPILE_BENCH(Functions);
COMPILE_BENCH(Precedence);

}  // namespace
BENCHMARK_MAIN();
