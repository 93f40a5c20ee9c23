// What the flat run must keep of the record-by-record run where it takes
// short cuts: values taken from the command before only when nothing jumps
// in between, the run limit reached between two gotos, arrays that move
// under a command line, and fills that go straight to the spectra.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeParserHost.h"

namespace {

TEST(MathFlatRun, ValueOfTheRecordBeforeIsReadAgainAfterAJumpLandsBetween) {
    struct Case {
        std::vector<std::string> lines;
        double p1;
        double p4;
    } cases[] = {
        // p4=p2*2 follows the if's block: entered from the if when it is false.
        {{"if(p1>0)", "p2=p3+1", "endif", "p4=p2*2"}, 0, 10},
        {{"if(p1>0)", "p2=p3+1", "endif", "p4=p2*2"}, 1, 16},
        // The line after a label is entered by the goto.
        {{"if(p1>0)goto b", "p2=7", "b:", "p4=p2+1"}, 1, 6},
        {{"if(p1>0)goto b", "p2=7", "b:", "p4=p2+1"}, 0, 8},
        // Chains through temporaries, on the left and on the right.
        {{"p4=(p2+1)*(p3-1)/(p2+p3)"}, 0, (5.0 + 1) * (7.0 - 1) / (5.0 + 7.0)},
        {{"p4=p3-sqrt(p2*p2)"}, 0, 2},
    };
    for (const Case& c : cases) {
        ParserBench bench;
        bench.P(1) = c.p1;
        bench.P(2) = 5;
        bench.P(3) = 7;
        bench.Run(c.lines);
        EXPECT_DOUBLE_EQ(bench.P(4), c.p4) << c.lines[0] << " p1=" << c.p1;
        EXPECT_TRUE(bench.prompter.Texts().empty());
    }
}

TEST(MathFlatRun, RunLimitReachedBetweenTwoGotosStopsAtTheSameRecord) {
    // Records: the label, p1, p2, goto. With a limit of 1001 the 1002nd
    // record visited is p2 of the 334th pass: p1 ran once more than p2.
    ParserBench bench;
    bench.parser->SetRunLimit(1001);
    bench.Run({"a:", "p1+=1", "p2+=1", "goto a"});
    EXPECT_EQ(bench.P(1), 334.0);
    EXPECT_EQ(bench.P(2), 333.0);
    EXPECT_EQ(bench.prompter.Texts(),
              std::vector<std::string>{"error in math commands:\nendless loop: more than 1001 math commands in one run\n"});
    // A stack longer than the limit never gets past it either.
    ParserBench shortLimit;
    shortLimit.parser->SetRunLimit(2);
    shortLimit.Run({"p1=1", "p2=2", "p3=3"});
    EXPECT_EQ(shortLimit.P(2), 2.0);
    EXPECT_EQ(shortLimit.P(3), 0.0);
    EXPECT_TRUE(shortLimit.parser->IsInErrorState());
}

TEST(MathFlatRun, ArraysThatACommandLineMovesAreWrittenWhereTheyAreNow) {
    ParserBench bench;
    bench.Coordinate(0) = 3;
    bench.host->onCommand = [&](const std::string&) {
        bench.eventData.SetSize(4000);  // moves the values elsewhere
        bench.parameters.SetSize(4000);
        bench.eventData[0] = 10;
    };
    bench.Run({"z=x+1", "varnex_command(grow)", "z=z+x", "p5=z*2"});
    EXPECT_EQ(bench.Coordinate(3), 4.0 + 10.0);
    EXPECT_EQ(bench.P(5), 28.0);
    EXPECT_TRUE(bench.prompter.Texts().empty());
}

// A host whose spectra can be filled directly: every sink it hands out
// records its fills.
class DirectFillHost : public FakeParserHost {
public:
    struct Sink {
        int spectrum;
        std::vector<RecordedFill>* fills;
    };
    FillRoute BeginDirectFills(std::uint64_t& s) override {
        ++begins;
        s = stamp;
        return route;
    }
    BridgeSpectrumSink ResolveSpectrum(int spectrum, int dimensions) override {
        resolved.push_back(spectrum * 10 + dimensions);
        if (spectrum == 9) return {};  // no such spectrum
        sinks.push_back(std::make_unique<Sink>(Sink{spectrum, &direct}));
        BridgeSpectrumSink sink;
        sink.spectrum = sinks.back().get();
        sink.add1D = [](void* p, double x, double w) {
            auto* s = static_cast<Sink*>(p);
            s->fills->push_back({s->spectrum, x, 0.0, w, 1});
        };
        sink.add2D = [](void* p, double x, double y, double w) {
            auto* s = static_cast<Sink*>(p);
            s->fills->push_back({s->spectrum, x, y, w, 2});
        };
        return sink;
    }
    FillRoute route = FillRoute::Direct;
    std::uint64_t stamp = 1;
    int begins = 0;
    std::vector<int> resolved;  // spectrum * 10 + dimensions
    std::vector<RecordedFill> direct;
    std::vector<std::unique_ptr<Sink>> sinks;
};

struct DirectBench {
    DirectBench() : parameters(10), eventData(4) {
        auto owned = std::make_unique<DirectFillHost>();
        host = owned.get();
        parser = std::make_unique<CVarnexParser>(parameters, eventData, std::move(owned));
    }
    ScriptedPrompter prompter;
    CDoubleArray parameters, eventData;
    DirectFillHost* host = nullptr;
    std::unique_ptr<CVarnexParser> parser;
};

TEST(MathFlatRun, DirectFillsResolveEachSpectrumOncePerStamp) {
    DirectBench b;
    for (const char* line : {"fill_hist_1d(3,x)", "fill_hist_2d(4,x,y,p2)", "fill_hist_1d(p1,y,2)",
                             "fill_hist_1d(9,x)"}) {
        b.parser->add_command_as_string(line);
    }
    b.parameters[1] = 5.2;  // spectrum 5
    b.parameters[2] = 0.5;
    for (int event = 0; event < 3; ++event) {
        b.eventData[0] = event;
        b.eventData[1] = 10 + event;
        b.parser->execute_all_commands();
    }
    EXPECT_TRUE(b.host->fills.empty()) << "nothing went value by value";
    ASSERT_EQ(b.host->direct.size(), 9u);
    EXPECT_EQ(b.host->direct[0], (RecordedFill{3, 0, 0, 1, 1}));
    EXPECT_EQ(b.host->direct[1], (RecordedFill{4, 0, 10, 0.5, 2}));
    EXPECT_EQ(b.host->direct[2], (RecordedFill{5, 10, 0, 2, 1}));
    EXPECT_EQ(b.host->direct[8], (RecordedFill{5, 12, 0, 2, 1}));
    EXPECT_EQ(b.host->resolved, (std::vector<int>{31, 42, 51, 91})) << "once each for one stamp";
    EXPECT_EQ(b.host->begins, 3);

    // A new stamp: each spectrum is resolved again; a spectrum index that a
    // value gives anew is resolved when it first appears.
    b.host->stamp = 2;
    b.parameters[1] = 6;
    b.parser->execute_all_commands();
    EXPECT_EQ(b.host->resolved, (std::vector<int>{31, 42, 51, 91, 31, 42, 61, 91}));

    // A host that cannot fill directly this time: value by value.
    b.host->route = CParserHost::FillRoute::ThroughHost;
    b.parser->execute_all_commands();
    EXPECT_EQ(b.host->fills.size(), 4u);
    EXPECT_EQ(b.host->fills[2], (RecordedFill{6, 12, 0, 2, 1}));
}

TEST(MathFlatRun, SinksAreResolvedAgainAfterACommandLine) {
    DirectBench b;
    b.host->onCommand = [&](const std::string&) {};
    for (const char* line : {"fill_hist_1d(3,x)", "varnex_command(delete spectra)", "fill_hist_1d(3,x)"}) {
        b.parser->add_command_as_string(line);
    }
    b.parser->execute_all_commands();
    EXPECT_EQ(b.host->resolved, (std::vector<int>{31, 31}));
    EXPECT_EQ(b.host->begins, 2);
    EXPECT_EQ(b.host->direct.size(), 2u);
}

TEST(MathFlatRun, DefaultHostIsFilledValueByValue) {
    ParserBench bench;  // the default host answer: always through the host
    bench.Add({"fill_hist_1d(3,x)"});
    for (int i = 0; i < 3; ++i) bench.parser->execute_all_commands();
    EXPECT_EQ(bench.host->fills.size(), 3u);
}

}  // namespace
