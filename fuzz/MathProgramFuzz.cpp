// A math-command program: every line of the input is added to a parser over
// ten parameters and four coordinates, the program is compiled and run
// three times. A run is bounded by its step limit, here lowered from the
// program's 100 million records so that an endless loop ends in
// milliseconds. Command lines that the program hands out are only recorded.
// An input of up to 4k is also compiled stepwise (the passes whose cost grows
// with the square of a line's length): both compiles must leave the same.
#include "CompileOutcome.h"
#include "FakeParserHost.h"

#include <cstdio>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto compiled = [&text](bool stepwise) {
        ParserBench bench;
        bench.parser->SetStepwiseCompile(stepwise);
        std::istringstream in(text);
        int lines = 0;
        for (std::string line; lines < 64 && std::getline(in, line); ++lines) bench.parser->add_command_as_string(line);
        bench.parser->parse_all_commands();
        return CompileOutcome(bench);
    };
    if (size <= 4096) {
        const std::string onePass = compiled(false);
        const std::string stepwise = compiled(true);
        if (onePass != stepwise) {
            std::fprintf(stderr, "the compiles differ:\n%s\n--- stepwise:\n%s\n", onePass.c_str(), stepwise.c_str());
            __builtin_trap();
        }
    }
    ParserBench bench;
    bench.parser->SetRunLimit(20000);
    std::istringstream in(text);
    int lines = 0;
    for (std::string line; lines < 64 && std::getline(in, line); ++lines) bench.parser->add_command_as_string(line);
    for (int run = 0; run < 3; ++run) {
        for (int i = 0; i < 4; ++i) bench.Coordinate(i) = run * 1.5 - i;
        bench.parser->execute_all_commands();
    }
    return 0;
}
