// The PARSEMATHCOMMAND handler: execute, reset, added lines, command files
// with their line ends, and command lines that reach the parser again while
// its stack runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "FakeParserHost.h"

namespace {

// Calls the handler as the interpreter does: token 0 the command word.
bool Parse(CVarnexParser& parser, std::vector<std::string> parameters) {
    // Token 0 is the command word, so at most 1023 parameters fit; the unused tokens stay empty
    // strings.
    std::vector<std::string> tokens(1024);
    tokens[0] = "PARSEMATHCOMMAND";
    for (std::size_t i = 0; i < parameters.size(); ++i) tokens[i + 1] = parameters[i];
    // The count leaves out token 0: an empty list passes 0, and "execute" with a path passes 2.
    return RunMathFunction(parser, tokens.data(), static_cast<unsigned>(parameters.size()));
}

// Deletes its files when it goes out of scope, so it must outlive the Parse call that reads a file
// from it.
class TempFolder {
public:
    TempFolder() {
        // The process id separates test processes that run side by side, and the counter separates
        // the folders of one process: the second folder of process 4711 ends in 4711-2.
        m_path = std::filesystem::temp_directory_path() /
                 ("varnex-parser-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path file = m_path / name;
        // Binary mode writes the bytes as given, which the line-end cases depend on. The stream is
        // a temporary, so it is flushed and closed at the end of this statement, before the caller
        // gets the path.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    std::filesystem::path m_path;
    static inline int s_count = 0;
};

std::vector<std::string> Lines(const CVarnexParser& parser) {
    std::vector<std::string> lines;
    for (int i = 0; i < parser.GetNumberOfCommands(); ++i) lines.push_back(parser.GetCommand(i)->csMotherCommandString);
    return lines;
}

TEST(MathFunction, NoParameterIsRefused) {
    ParserBench bench;
    bench.Add({"p1=1"});
    EXPECT_FALSE(Parse(*bench.parser, {}));
    EXPECT_EQ(bench.prompter.Texts(), std::vector<std::string>{"The command has not enough arguments to proceed."});
    EXPECT_EQ(bench.parser->GetNumberOfCommands(), 1);
}

TEST(MathFunction, ExecuteInAnyLetterCaseRunsAndResets) {
    for (const char* word : {"Execute", "EXECUTE", "execute"}) {
        ParserBench bench;
        EXPECT_TRUE(Parse(*bench.parser, {"p1=p2+1"}));
        EXPECT_TRUE(Parse(*bench.parser, {"P3=2"}));  // kept as typed: "P3" is no parameter
        EXPECT_EQ(Lines(*bench.parser), (std::vector<std::string>{"p1=p2+1", "P3=2"}));
        bench.parser->reset();
        EXPECT_TRUE(Parse(*bench.parser, {"p1=p2+1"}));
        bench.P(2) = 4;
        EXPECT_TRUE(Parse(*bench.parser, {word})) << word;
        // Read after execute has already reset the stack: that reset removes the records but
        // leaves the parameter values, here 4+1=5.
        EXPECT_EQ(bench.P(1), 5.0) << word;
        EXPECT_EQ(bench.parser->GetNumberOfCommands(), 0) << "each execute starts a new program";
    }
}

TEST(MathFunction, ExecuteOnAnEmptyStackDoesNothing) {
    ParserBench bench;
    EXPECT_TRUE(Parse(*bench.parser, {"execute"}));
    EXPECT_EQ(bench.prompter.Count(), 0u);
}

// The prompts are counted over both calls together. No separate reset is needed afterwards: the
// second program on the same parser assigns 7.
TEST(MathFunction, ExecuteAfterAnErrorShowsItAndLeavesTheErrorState) {
    ParserBench bench;
    Parse(*bench.parser, {"p1=nosuch"});
    EXPECT_TRUE(Parse(*bench.parser, {"execute"}));
    EXPECT_EQ(bench.prompter.Count(), 2u);
    EXPECT_FALSE(bench.parser->IsInErrorState());
    Parse(*bench.parser, {"p1=7"});
    Parse(*bench.parser, {"execute"});
    EXPECT_EQ(bench.P(1), 7.0);
}

// The extra x does not turn the call into a program line. With execute the count does matter: one
// more parameter names a file, and two more make the whole call a line.
TEST(MathFunction, ResetWithParametersResets) {
    ParserBench bench;
    Parse(*bench.parser, {"p1=1"});
    EXPECT_TRUE(Parse(*bench.parser, {"reset", "x"}));
    EXPECT_EQ(bench.parser->GetNumberOfCommands(), 0);
    Parse(*bench.parser, {"p1=1"});
    EXPECT_TRUE(Parse(*bench.parser, {"RESET"}));
    EXPECT_EQ(bench.parser->GetNumberOfCommands(), 0);
}

// The four tokens become one line again, with a comma put back between neighbours. The run then
// records spectrum 1 at x=3, y=4 with weight 2 and two dimensions.
TEST(MathFunction, ParametersAreJoinedAtTheirCommas) {
    ParserBench bench;
    EXPECT_TRUE(Parse(*bench.parser, {"fill_hist_2d(1", "x", "y", "2)"}));
    EXPECT_EQ(Lines(*bench.parser), std::vector<std::string>{"fill_hist_2d(1,x,y,2)"});
    bench.Coordinate(0) = 3;
    bench.Coordinate(1) = 4;
    Parse(*bench.parser, {"execute"});
    EXPECT_EQ(bench.host->fills, (std::vector<RecordedFill>{{1, 3, 4, 2, 2}}));
}

TEST(MathFunction, ExecuteWithThreeParametersIsALine) {
    ParserBench bench;
    EXPECT_TRUE(Parse(*bench.parser, {"execute", "a", "b"}));
    EXPECT_EQ(Lines(*bench.parser), std::vector<std::string>{"execute,a,b"});
    Parse(*bench.parser, {"execute"});
    EXPECT_EQ(bench.prompter.Count(), 2u) << "the line fails when the stack is compiled";
}

TEST(MathFunction, CommandLinesFromAProgramArriveWhole) {
    ParserBench bench;
    Parse(*bench.parser, {"varnex_command(define1 x", "1000", "0", "100)"});
    Parse(*bench.parser, {"execute"});
    EXPECT_EQ(bench.host->commands, std::vector<std::string>{"define1 x,1000,0,100"});
}

// ---- Command files ------------------------------------------------------------------

TEST(MathFunction, CommandFileAddsLinesAndRunsNone) {
    TempFolder folder;
    const std::string path = folder.Write("program.txt", "p1=p2+1\r\np3=p1*2\r\n");
    ParserBench bench;
    // Set before the file is loaded, so that p1 still being 0 afterwards proves that loading ran
    // nothing: a run would have left 1+1=2 there.
    bench.P(2) = 1;
    EXPECT_TRUE(Parse(*bench.parser, {"execute", path}));
    EXPECT_EQ(Lines(*bench.parser), (std::vector<std::string>{"p1=p2+1", "p3=p1*2"}));
    EXPECT_EQ(bench.P(1), 0.0);
    EXPECT_TRUE(Parse(*bench.parser, {"execute"}));
    EXPECT_EQ(bench.P(1), 2.0);
    EXPECT_EQ(bench.P(3), 4.0);
}

TEST(MathFunction, LineEndsOfEveryKindSeparateLines) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"LF", "p1=1\np2=2\np3=3\n"},
                 {"CRLF", "p1=1\r\np2=2\r\np3=3\r\n"},
                 {"CR", "p1=1\rp2=2\rp3=3\r"},
                 {"Mixed", "p1=1\r\np2=2\np3=3"},
                 {"EmptyLines", "\n\np1=1\r\n\r\n  \np2=2\n\n\np3=3\n\n"}};
    // A new parser per case starts with p1, p2 and p3 at 0, so a case can't pass on values left by
    // the one before. Mixed has no line end after its last line, which must still count, and
    // EmptyLines holds a line of two blanks that must cause no error.
    for (const auto& c : cases) {
        TempFolder folder;
        ParserBench bench;
        EXPECT_TRUE(Parse(*bench.parser, {"execute", folder.Write("f.txt", c.bytes)})) << c.name;
        Parse(*bench.parser, {"execute"});
        EXPECT_EQ(bench.P(1), 1.0) << c.name;
        EXPECT_EQ(bench.P(2), 2.0) << c.name;
        EXPECT_EQ(bench.P(3), 3.0) << c.name;
        EXPECT_EQ(bench.prompter.Count(), 0u) << c.name;
    }
}

TEST(MathFunction, FileLinesLoseTrailingBlanksAndOneSemicolon) {
    TempFolder folder;
    ParserBench bench;
    // Trailing blanks and tabs go first, then one semicolon, so the first line keeps the blank
    // that stood before its semicolon. Of the two semicolons after p2=3 one stays, as does the
    // leading tab, and both lines still compile.
    Parse(*bench.parser, {"execute", folder.Write("f.txt", "p1 = 2 ;\t \n\tp2=3;;\n")});
    EXPECT_EQ(Lines(*bench.parser), (std::vector<std::string>{"p1 = 2 ", "\tp2=3;"}));
    Parse(*bench.parser, {"execute"});
    EXPECT_EQ(bench.P(1), 2.0);
    EXPECT_EQ(bench.P(2), 3.0);
}

TEST(MathFunction, ResetLinesInAFileDropTheLinesBefore) {
    TempFolder folder;
    ParserBench bench;
    // Stored before the file is read: the reset line in the file drops this one as well as p1=1,
    // since both sit on the same stack.
    Parse(*bench.parser, {"p4=4"});
    const std::string path = folder.Write("f.qcm",
                                          "p1=1\n"
                                          "reset\n"
                                          "p2=2\n"
                                          "// reset in a comment is a comment\n"
                                          "p3=3\n");
    EXPECT_TRUE(Parse(*bench.parser, {"execute", path}));
    EXPECT_EQ(Lines(*bench.parser), (std::vector<std::string>{"p2=2", "p3=3"}));
    Parse(*bench.parser, {"execute"});
    EXPECT_EQ(bench.P(1), 0.0);
    EXPECT_EQ(bench.P(4), 0.0);
    EXPECT_EQ(bench.P(2), 2.0);
    EXPECT_EQ(bench.P(3), 3.0);
    EXPECT_EQ(bench.prompter.Count(), 0u);

    // Only a line that is exactly "reset" resets.
    Parse(*bench.parser, {"execute", folder.Write("g.qcm", "p1=1\n reset\nRESET\n")});
    // The execute above left an empty stack, so the three records are p1=1 and the two lines that
    // merely resemble a reset. Had the last one reset, none would be left. The handler's own reset
    // word, in contrast, is matched without regard to case.
    EXPECT_EQ(bench.parser->GetNumberOfCommands(), 3);
}

TEST(MathFunction, ProgramOfIfsAndLabelsFromAFile) {
    TempFolder folder;
    ParserBench bench;
    const std::string path = folder.Write("loop.txt",
                                          "/* counts p1 up to p2 and fills\r\n"
                                          "   one value per step */\r\n"
                                          "p1=0\r\n"
                                          "next:\r\n"
                                          "p1+=1\r\n"
                                          "fill_hist_1d(energy,p1)\r\n"
                                          "if(p1<p2)\r\n"
                                          "  goto next\r\n"
                                          "}\r\n");
    // With p2=3 the body runs for p1=1, 2 and 3; then 3<3 is false and the loop ends after three
    // fills. Each earlier pass jumps out of the open if block back to the label. The fake host
    // resolves the title energy to spectrum 7.
    bench.P(2) = 3;
    Parse(*bench.parser, {"execute", path});
    Parse(*bench.parser, {"execute"});
    EXPECT_EQ(bench.P(1), 3.0);
    EXPECT_EQ(bench.host->fills,
              (std::vector<RecordedFill>{{7, 1, 0, 1, 1}, {7, 2, 0, 1, 1}, {7, 3, 0, 1, 1}}));
}

TEST(MathFunction, MissingFileIsReportedAndChangesNothing) {
    ParserBench bench;
    Parse(*bench.parser, {"p1=1"});
    EXPECT_FALSE(Parse(*bench.parser, {"execute", "/nonexistent/folder/math.txt"}));
    EXPECT_EQ(bench.prompter.Texts(), std::vector<std::string>{"File \"/nonexistent/folder/math.txt\" not found"});
    EXPECT_EQ(bench.parser->GetNumberOfCommands(), 1);
}

TEST(MathFunction, BackslashesInThePathAreFolderSeparators) {
    TempFolder folder;
    std::string path = folder.Write("f.txt", "p1=9\n");
    // On POSIX systems a backslash is an ordinary character in a file name, so the file is found
    // only if the handler turns the separators back before it opens the path.
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    ParserBench bench;
    EXPECT_TRUE(Parse(*bench.parser, {"execute", path}));
    Parse(*bench.parser, {"execute"});
    EXPECT_EQ(bench.P(1), 9.0);
}

// ---- Command lines that reach the parser while its stack runs -------------------------

TEST(MathFunction, ResetFromARunningStackWaitsUntilTheRunReturns) {
    ParserBench bench;
    CVarnexParser& parser = *bench.parser;
    int recordsSeenInside = -1;
    bench.host->onCommand = [&](const std::string& line) {
        EXPECT_TRUE(Parse(parser, {line}));
        recordsSeenInside = parser.GetNumberOfCommands();  // still there
    };
    Parse(parser, {"p1=1"});
    Parse(parser, {"varnex_command(reset)"});
    Parse(parser, {"p2=2"});
    // Runs the stack directly, because the word execute resets it after its run and would hide
    // whether the delayed reset took place.
    parser.execute_all_commands();
    EXPECT_EQ(recordsSeenInside, 3);
    EXPECT_EQ(bench.P(1), 1.0);
    EXPECT_EQ(bench.P(2), 0.0) << "the run ends after the statement that reset the stack";
    EXPECT_EQ(parser.GetNumberOfCommands(), 0) << "the reset happened when the run returned";
    EXPECT_FALSE(parser.IsRunning());
    Parse(parser, {"p3=3"});
    Parse(parser, {"execute"});
    EXPECT_EQ(bench.P(3), 3.0);
}

TEST(MathFunction, ExecuteWithResetFromARunningStackIsSafe) {
    ParserBench bench;
    CVarnexParser& parser = *bench.parser;
    // Applied in this order, the two calls would leave p5=5 as the only record; the execute that
    // started the run then clears that one too.
    bench.host->onCommand = [&](const std::string&) {
        Parse(parser, {"reset"});
        Parse(parser, {"p5=5"});  // held back, added after the reset
    };
    Parse(parser, {"varnex_command(parsemathcommand reset)"});
    Parse(parser, {"p1=1"});
    EXPECT_TRUE(Parse(parser, {"execute"}));
    EXPECT_EQ(bench.P(1), 0.0);
    EXPECT_EQ(parser.GetNumberOfCommands(), 0) << "execute resets after its run";
}

TEST(MathFunction, LinesAddedFromARunningStackAreAddedWhenItReturns) {
    ParserBench bench;
    CVarnexParser& parser = *bench.parser;
    int recordsSeenInside = -1;
    bench.host->onCommand = [&](const std::string& line) {
        Parse(parser, {line});
        recordsSeenInside = parser.GetNumberOfCommands();
    };
    Parse(parser, {"varnex_command(p1)"});
    Parse(parser, {"p2=2"});
    // An added line, unlike a reset, does not end the run: p2=2 is still carried out. The new
    // record goes to the end of the stack, which must then be compiled again.
    parser.execute_all_commands();
    EXPECT_EQ(recordsSeenInside, 2);
    EXPECT_EQ(bench.P(2), 2.0);
    ASSERT_EQ(parser.GetNumberOfCommands(), 3);
    EXPECT_EQ(parser.GetCommand(2)->csMotherCommandString, "p1");
    EXPECT_FALSE(parser.IsCompiled());
}

TEST(MathFunction, NestedExecuteIsRefused) {
    ParserBench bench;
    CVarnexParser& parser = *bench.parser;
    bool result = true;
    bench.host->onCommand = [&](const std::string&) { result = Parse(parser, {"execute"}); };
    Parse(parser, {"p1+=1"});
    Parse(parser, {"varnex_command(parsemathcommand execute)"});
    Parse(parser, {"p2+=1"});
    parser.execute_all_commands();
    EXPECT_FALSE(result);
    // A nested run that did start would have added to p1 a second time and then reached the same
    // command again.
    EXPECT_EQ(bench.P(1), 1.0);
    EXPECT_EQ(bench.P(2), 1.0) << "the outer run goes on";
    EXPECT_EQ(parser.GetNumberOfCommands(), 3);
    EXPECT_EQ(bench.prompter.Count(), 1u);
}

TEST(MathFunction, SingleCommandThatResetsLeavesNoDanglingRecords) {
    ParserBench bench;
    CVarnexParser& parser = *bench.parser;
    // Calls reset on the parser itself, not through the handler, while record 0 is being
    // evaluated. The evaluation must still be able to finish and return 0.0, and the records are
    // gone once the call is back.
    bench.host->onCommand = [&](const std::string&) { parser.reset(); };
    parser.add_command_as_string("varnex_command(x)");
    EXPECT_EQ(parser.execute_single_command(0), 0.0);
    EXPECT_EQ(parser.GetNumberOfCommands(), 0);
}

TEST(MathFunction, CommandThatShortensTheEventEndsTheRunWithItsError) {
    ParserBench bench;
    // z is coordinate 3, so with one value left the record z=5 has no place to write to. The run
    // has to notice the new size after the command line; it stops with an error and does not grow
    // the array.
    bench.host->onCommand = [&](const std::string&) { bench.eventData.SetSize(1); };
    bench.Run({"varnex_command(redefine)", "z=5"});
    EXPECT_TRUE(bench.parser->IsInErrorState());
    EXPECT_EQ(bench.prompter.Texts(),
              std::vector<std::string>{"error in math commands:\nunknown name of Coordinate\n"});
    EXPECT_EQ(bench.eventData.GetSize(), 1);
}

TEST(MathFunction, DestroyingTheParserAfterARunFreesEverything) {
    // Under the address sanitizer: records, temporaries and held-back lines.
    ParserBench bench;
    bench.Add({"p1=sin(p2+1)*cos(p3-1)", "if(p1>0)", "p2=1", "endif"});
    bench.parser->execute_all_commands();
    // The dot calls the smart pointer's reset and destroys the parser, where the arrow used in
    // other tests only clears its stack.
    bench.parser.reset();
}

}  // namespace
