// Compiling math commands: the records a line becomes, the temporaries and
// their folding, jump resolution, and every compile error with its message.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>

#include "FakeParserHost.h"

namespace {

// Compiles the lines and returns the parser's records.
std::vector<CCoordinatesMathCommand*> Compile(ParserBench& bench, const std::vector<std::string>& lines) {
    // The lines are compiled but not run. Records are collected only after parse_all_commands,
    // since compiling changes their number: the single line "p1=sin(p2+1)" becomes two. The vector
    // holds the pointers GetCommand hands out, not copies, so use them while the bench is alive.
    bench.Add(lines);
    bench.parser->parse_all_commands();
    std::vector<CCoordinatesMathCommand*> records;
    for (int i = 0; i < bench.parser->GetNumberOfCommands(); ++i) records.push_back(bench.parser->GetCommand(i));
    return records;
}

// A nested expression is split from the inside out: the sum goes into a temporary first, then the
// sine reads that temporary and writes p1. The order of the records is the order of evaluation.
TEST(MathCompile, FunctionOfSumBecomesTwoRecords) {
    ParserBench bench;
    auto records = Compile(bench, {"p1=sin(p2+1)"});
    ASSERT_TRUE(bench.parser->IsCompiled()) << bench.parser->get_error_message();
    // This has to be an ASSERT, because the next lines index both records.
    ASSERT_EQ(records.size(), 2u);
    const CCoordinatesMathCommand& sum = *records[0];
    const CCoordinatesMathCommand& sine = *records[1];
    EXPECT_EQ(sum.iTypeofOperator, MATH_OP_ADD);
    EXPECT_EQ(sum.iTypeof_Target, MATH_KIND_TEMPORARY);
    EXPECT_EQ(sum.iTypeof_LeftOperand, MATH_KIND_PARAMETER);
    EXPECT_EQ(sum.iIndexofLeftOperand, 2);
    EXPECT_EQ(sum.iTypeof_RightOperand, MATH_KIND_NUMBER);
    EXPECT_EQ(sum.dValueofRightOperand, 1.0);
    // The number of the temporary is read from the record, not fixed here. The test demands that
    // the writing and the reading record agree on it, whatever number the parser picked.
    const std::string k = std::to_string(sum.iIndexofTarget);
    EXPECT_EQ(sum.command_string, "$" + k + "=p2+1");
    EXPECT_EQ(sine.iTypeofOperator, MATH_OP_SIN);
    EXPECT_EQ(sine.command_string, "p1=sin($" + k + ")");
    EXPECT_EQ(sine.iTypeof_Target, MATH_KIND_PARAMETER);
    EXPECT_EQ(sine.iIndexofTarget, 1);
    EXPECT_EQ(sine.iTypeof_LeftOperand, MATH_KIND_TEMPORARY);
    EXPECT_EQ(sine.iIndexofLeftOperand, sum.iIndexofTarget);
    // A record split off from a line keeps the whole line it came from, although its own text is
    // only "$k=p2+1".
    EXPECT_EQ(sum.csMotherCommandString, "p1=sin(p2+1)");
}

// One line that compiles into exactly one record, with the fields that record must have. The two
// value fields count only where the kind beside them is MATH_KIND_NUMBER; in the other rows their
// 0 is a filler that is not compared.
struct RecordCase {
    const char* name;
    std::string line;
    std::string text;     // the record's text after compiling
    int op;
    int leftKind;
    double leftValue;
    int rightKind;
    double rightValue;
};

// GoogleTest finds this overload by the type of its argument and prints the case's name in a
// failure, not a dump of the struct's bytes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class SingleRecordTable : public ::testing::TestWithParam<RecordCase> {};

// The text is checked along with the fields because compiling may rewrite it: "x=2*-5" comes back
// as "x=2*(-5)", where the bracket marks the minus as the sign of the second operand.
TEST_P(SingleRecordTable, LineCompilesIntoOneRecord) {
    const RecordCase& c = GetParam();
    ParserBench bench;
    auto records = Compile(bench, {c.line});
    ASSERT_TRUE(bench.parser->IsCompiled()) << bench.parser->get_error_message();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->command_string, c.text);
    EXPECT_EQ(records[0]->iTypeofOperator, c.op);
    EXPECT_EQ(records[0]->iTypeof_LeftOperand, c.leftKind);
    EXPECT_EQ(records[0]->iTypeof_RightOperand, c.rightKind);
    // The comparison is exact. The parser must turn "2.5e-3" into the very double the C++ literal
    // gives.
    if (c.leftKind == MATH_KIND_NUMBER) {
        EXPECT_EQ(records[0]->dValueofLeftOperand, c.leftValue);
    }
    if (c.rightKind == MATH_KIND_NUMBER) {
        EXPECT_EQ(records[0]->dValueofRightOperand, c.rightValue);
    }
}

// The rows separate forms that look alike. "x=-5" is a plain value of -5, while "x=-y" needs the
// negate operator because y is known only at run time. In "p1=(p2=p3)" the first '=' assigns and
// the one inside the brackets compares. The case names become part of the test names, so they must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Records, SingleRecordTable,
    ::testing::Values(
        RecordCase{"NegativeNumber", "x=-5", "x=-5", MATH_OP_VALUE, MATH_KIND_NUMBER, -5, MATH_KIND_NONE, 0},
        RecordCase{"ProductWithNegative", "x=2*-5", "x=2*(-5)", MATH_OP_MULTIPLY, MATH_KIND_NUMBER, 2,
                   MATH_KIND_NUMBER, -5},
        RecordCase{"ExponentNumber", "p1=2.5e-3", "p1=2.5e-3", MATH_OP_VALUE, MATH_KIND_NUMBER, 2.5e-3,
                   MATH_KIND_NONE, 0},
        RecordCase{"Negation", "x=-y", "x=-y", MATH_OP_NEGATE, MATH_KIND_COORDINATE, 0, MATH_KIND_NONE, 0},
        RecordCase{"CompareSingleEqual", "p1=(p2=p3)", "p1=(p2=p3)", MATH_OP_EQUAL, MATH_KIND_PARAMETER, 0,
                   MATH_KIND_PARAMETER, 0},
        RecordCase{"CommandLine", "varnex_command(define1 x,1000,0,100)", "varnex_command(define1 x,1000,0,100)",
                   MATH_OP_COMMAND, MATH_KIND_COMMAND_TEXT, 0, MATH_KIND_NONE, 0},
        RecordCase{"Label", "n:", "n:", MATH_OP_LABEL, MATH_KIND_NONE, 0, MATH_KIND_NONE, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// In "time-5" the characters "e-5" look like the exponent of a number such as 2.5e-3. The name
// must end before the minus, so the line becomes a product of 2 and time (coordinate 2), then a
// subtraction of plus 5.
TEST(MathCompile, NameEndingInEIsAnOperandOfItsOwn) {
    ParserBench bench;
    auto records = Compile(bench, {"p1=2*time-5"});
    ASSERT_EQ(records.size(), 2u) << bench.parser->get_error_message();
    EXPECT_EQ(records[0]->iTypeofOperator, MATH_OP_MULTIPLY);
    EXPECT_EQ(records[0]->iTypeof_RightOperand, MATH_KIND_COORDINATE);
    EXPECT_EQ(records[0]->iIndexofRightOperand, 2);
    EXPECT_EQ(records[1]->iTypeofOperator, MATH_OP_SUBTRACT);
    EXPECT_EQ(records[1]->iTypeof_RightOperand, MATH_KIND_NUMBER);
    EXPECT_EQ(records[1]->dValueofRightOperand, 5.0);
}

// The first argument of a fill command names the spectrum if more arguments follow it. With one
// argument there is no reference, so "fill_hist_1d(x)" leaves kind and index at -1, while in
// "fill_hist_1d(y,x)" the coordinate y supplies the spectrum index.
TEST(MathCompile, SpectrumReferences) {
    const struct {
        std::string line;
        int kind;
        // Its meaning depends on the kind: the literal spectrum number, the number of the
        // parameter, the index found for the title, or the index of the coordinate.
        int index;
    } cases[] = {{"fill_hist_1d(3,x)", MATH_KIND_NUMBER, 3},
                 {"fill_hist_1d(x)", -1, -1},
                 {"fill_hist_1d(p4,x)", MATH_KIND_PARAMETER, 4},
                 {"fill_hist_1d(energy,x)", MATH_KIND_SPECTRUM_TITLE, 7},
                 {"fill_hist_1d(y,x)", MATH_KIND_COORDINATE, 1},
                 {"fill_hist_2d(0,x,y,2)", MATH_KIND_NUMBER, 0}};
    for (const auto& c : cases) {
        ParserBench bench;
        auto records = Compile(bench, {c.line});
        ASSERT_TRUE(bench.parser->IsCompiled()) << c.line << ": " << bench.parser->get_error_message();
        ASSERT_EQ(records.size(), 1u) << c.line;
        EXPECT_EQ(records[0]->iIndexTypeofHistogram, c.kind) << c.line;
        EXPECT_EQ(records[0]->iIndexofHistogram, c.index) << c.line;
    }
}

// Lines compiled later must not reuse the temporaries of lines already on the stack, so the
// numbering goes on from the highest index in use. Only reset starts it again.
TEST(MathCompile, TemporariesContinueTheirNumberingAcrossLinesUntilReset) {
    ParserBench bench;
    Compile(bench, {"p1=sin(p2+p3)"});
    const int first = bench.parser->iHighestInternalStackIndex;
    EXPECT_GE(first, 0);
    bench.parser->add_command_as_string("p4=cos(p2+p3)");
    bench.parser->parse_all_commands();
    EXPECT_GT(bench.parser->iHighestInternalStackIndex, first);
    // The last record is the cosine, whose left operand is the temporary holding the second p2+p3.
    // Its index must lie above everything the first line used.
    const CCoordinatesMathCommand* last = bench.parser->GetCommand(bench.parser->GetNumberOfCommands() - 1);
    EXPECT_GT(last->iIndexofLeftOperand, first);
    bench.parser->reset();
    // The mark goes back to -1, meaning no temporary in use, and the stack of their values is
    // emptied with it. Compiling the first line again therefore ends at the same highest index as
    // before.
    EXPECT_EQ(bench.parser->iHighestInternalStackIndex, -1);
    EXPECT_EQ(bench.parser->GetInternalStack().GetSize(), 0);
    Compile(bench, {"p1=sin(p2+p3)"});
    EXPECT_EQ(bench.parser->iHighestInternalStackIndex, first);
}

// The label "a:" stands at records 0 and 2, and the jump takes 0. The target is an index into the
// records; it equals the line's position here only because each of these lines becomes a single
// record.
TEST(MathCompile, JumpsResolveToTheFirstLabel) {
    ParserBench bench;
    auto records = Compile(bench, {"a:", "p1=1", "a:", "goto a"});
    ASSERT_TRUE(bench.parser->IsCompiled());
    EXPECT_EQ(records[3]->iTypeofOperator, MATH_OP_GOTO);
    EXPECT_EQ(records[3]->iJumptoIndex, 0);
}

// The condition is one comparison record that carries the flag for raising the depth, and it still
// belongs to the outer level itself. The closing record counts as inside the block, so the depths
// run 0, 1, 1, 0. A "}" compiles to the same operator as "endif".
TEST(MathCompile, BlockDepths) {
    ParserBench bench;
    auto records = Compile(bench, {"if(p2>1)", "p1=1", "}", "p3=3"});
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2]->iTypeofOperator, MATH_OP_ENDIF);
    EXPECT_TRUE(records[0]->bAllowScopeLevelRaise);
    EXPECT_EQ(records[0]->iTypeofOperator, MATH_OP_GREATER);
    EXPECT_EQ(records[0]->iScopeLevel, 0);
    EXPECT_EQ(records[1]->iScopeLevel, 1);
    EXPECT_EQ(records[2]->iScopeLevel, 1);
    EXPECT_EQ(records[3]->iScopeLevel, 0);
    EXPECT_EQ(bench.parser->iScopeLevel, 0);
}

// The split happens while the line is added; nothing is parsed here. The jump is rewritten from
// "goto n" to "goto(n)", and an "endif" is appended so that the one-line form closes its own
// block.
TEST(MathCompile, OneLineIfBecomesThreeRecords) {
    ParserBench bench;
    bench.parser->add_command_as_string("if(p1<10)goto n");
    ASSERT_EQ(bench.parser->GetNumberOfCommands(), 3);
    EXPECT_EQ(bench.parser->GetCommand(0)->command_string, "if(p1<10)");
    EXPECT_EQ(bench.parser->GetCommand(1)->command_string, "goto(n)");
    EXPECT_EQ(bench.parser->GetCommand(2)->command_string, "endif");
}

// The highest index is taken over every place a coordinate can stand in. In "time=p1" it comes
// from the target, in "fill_hist_1d(z,x)" from the spectrum reference z (3) and not from the
// filled x (0). A line without coordinates leaves it at -1.
TEST(MathCompile, HighestCoordinateIndexCoversOperandsTargetsAndReferences) {
    const struct {
        std::string line;
        int highest;
    } cases[] = {{"p1=x", 0}, {"time=p1", 2}, {"p1=y+z", 3}, {"fill_hist_1d(z,x)", 3}, {"p1=p2", -1}};
    for (const auto& c : cases) {
        ParserBench bench;
        Compile(bench, {c.line});
        EXPECT_EQ(bench.parser->iHighestCoordinatesIndex, c.highest) << c.line;
    }
}

// The order of the checks matters, because the helpers share the parser's error state: the missing
// bracket has to come after the check that no error is set yet.
TEST(MathCompile, TextHelpers) {
    ParserBench bench;
    CVarnexParser& p = *bench.parser;
    std::string text = " a = b ;\t;\r\n";
    p.strip_white_spaces(text);
    EXPECT_EQ(text, "a=b");
    EXPECT_EQ(p.find_matching_closing_bracket("f(a(b)c)d", 1), 7);
    // An opening bracket that is never closed yields the length of the text, here 3, and sets no
    // error. Only a start position that holds no bracket, as in "fa", gives -1 and an error.
    EXPECT_EQ(p.find_matching_closing_bracket("f(a", 1), 3);
    EXPECT_FALSE(p.IsInErrorState());
    EXPECT_EQ(p.find_matching_closing_bracket("fa", 1), -1);
    EXPECT_TRUE(p.IsInErrorState());
    EXPECT_STREQ(p.get_error_message(), "brackets do not match\n");
    EXPECT_TRUE(CVarnexParser::isNumeric("2.5e-3", 10));
    EXPECT_TRUE(CVarnexParser::isNumeric("-.5", 10));
    EXPECT_FALSE(CVarnexParser::isNumeric("1d", 10));
    EXPECT_FALSE(CVarnexParser::isNumeric("", 10));
    EXPECT_TRUE(CVarnexParser::isNumeric("ff", 16));
    EXPECT_FALSE(CVarnexParser::isNumeric("9", 8));
    // Base 2 is refused altogether, even for a digit that would be valid in it.
    EXPECT_FALSE(CVarnexParser::isNumeric("1", 2));
    std::string a, op, b, c;
    // The text stays whole in the first operand, since "-5" reads as a signed number. Between two
    // temporaries the same '-' is an operator, as the next call shows.
    p.extract_operands("$1-5", a, op, b);
    EXPECT_EQ(a, "$1-5") << "a '-' in front of a number is its sign";
    p.extract_operands("$1-$2", a, op, b);
    EXPECT_EQ(op, "-");
    p.extract_operands("$1>=$2", a, op, b);
    EXPECT_EQ(op, ">=");
    // The outer operands end at the first and the last comma, so everything between them, further
    // commas included, goes into the middle one.
    p.extract_3operands("a,b,c,d", a, op, b, c);
    EXPECT_EQ(a + "|" + b + "|" + c, "a|b,c|d");
}

// Capacity and record count are separate: 250 added lines take three steps of 100, hence 300
// slots.
TEST(MathCompile, StackGrowsInStepsOfAHundredRecords) {
    ParserBench bench;
    for (int i = 0; i < 250; ++i) bench.parser->add_command_as_string("p1+=1");
    EXPECT_EQ(bench.parser->size_of_command_stack, 300);
    bench.P(1) = 0;
    bench.parser->execute_all_commands();
    EXPECT_FALSE(bench.parser->IsInErrorState()) << bench.parser->get_error_message();
    // Compiling "p1+=1" produces extra records for the number, and folding removes them again, so
    // the count is back at one record per line after the run.
    EXPECT_EQ(bench.parser->GetNumberOfCommands(), 250) << "the number temporaries were folded away";
    // The stack may have grown while the extra records existed, so only the step size is checked
    // here and not a fixed capacity.
    EXPECT_EQ(bench.parser->size_of_command_stack % 100, 0);
    EXPECT_EQ(bench.P(1), 250.0);
    // Folding moves records down the stack. The slots behind the last record must be null
    // afterwards, with no pointer left over from a moved or removed record.
    for (int i = 0; i < bench.parser->size_of_command_stack; ++i) {
        if (i >= bench.parser->GetNumberOfCommands()) {
            EXPECT_EQ(bench.parser->command_stack[i], nullptr) << "unused slots stay empty: " << i;
        }
    }
}

// Each field of the source gets a value that differs from what reset leaves, so a field that clone
// skipped would show up in the comparison.
TEST(MathCompile, RecordCloneCopiesEveryFieldAndResetKeepsTheOthers) {
    CCoordinatesMathCommand source;
    source.iTypeof_LeftOperand = 1;
    source.iTypeof_RightOperand = 2;
    source.iTypeof_Operand3 = 3;
    source.dValueofLeftOperand = 1.5;
    source.dValueofRightOperand = 2.5;
    source.dValueofOperand3 = 3.5;
    source.iIndexofLeftOperand = 4;
    source.iIndexofRightOperand = 5;
    source.iIndexofOperand3 = 6;
    source.iTypeofOperator = 33;
    source.bAllowScopeLevelRaise = true;
    source.iScopeLevel = 2;
    source.iJumptoIndex = 7;
    source.csLeftOperand = "a";
    source.csRightOperand = "b";
    source.csOperand3 = "c";
    source.csOperator = "fill_hist_1d";
    source.csTargetName = "t";
    source.csMotherCommandString = "mother";
    source.csNameofHistogram = "h";
    source.iIndexofHistogram = 8;
    source.iIndexTypeofHistogram = 5;
    source.iIndexofTarget = 9;
    source.iTypeof_Target = 3;
    source.command_string = "text";

    CCoordinatesMathCommand copy;
    copy.clone(source);
    // Both records are compared through one tuple of their fields. A field added to the record has
    // to be set above and listed here too, otherwise this test cannot notice that clone misses it.
    const auto fields = [](const CCoordinatesMathCommand& r) {
        return std::make_tuple(r.iTypeof_LeftOperand, r.iTypeof_RightOperand, r.iTypeof_Operand3,
                               r.dValueofLeftOperand, r.dValueofRightOperand, r.dValueofOperand3,
                               r.iIndexofLeftOperand, r.iIndexofRightOperand, r.iIndexofOperand3, r.iTypeofOperator,
                               r.bAllowScopeLevelRaise, r.iScopeLevel, r.iJumptoIndex, r.csLeftOperand,
                               r.csRightOperand, r.csOperand3, r.csOperator, r.csTargetName, r.csMotherCommandString,
                               r.csNameofHistogram, r.iIndexofHistogram, r.iIndexTypeofHistogram, r.iIndexofTarget,
                               r.iTypeof_Target, r.command_string);
    };
    EXPECT_EQ(fields(copy), fields(source));

    // Indexes go back to -1, because 0 is a valid index; kinds, values, operator and depth go back
    // to 0.
    copy.reset();
    EXPECT_EQ(copy.iTypeof_LeftOperand, 0);
    EXPECT_EQ(copy.iTypeof_RightOperand, 0);
    EXPECT_EQ(copy.dValueofLeftOperand, 0.0);
    EXPECT_EQ(copy.dValueofRightOperand, 0.0);
    EXPECT_EQ(copy.iIndexofLeftOperand, -1);
    EXPECT_EQ(copy.iIndexofRightOperand, -1);
    EXPECT_EQ(copy.iIndexofTarget, -1);
    EXPECT_EQ(copy.iJumptoIndex, -1);
    EXPECT_EQ(copy.iTypeofOperator, 0);
    EXPECT_EQ(copy.iScopeLevel, 0);
    EXPECT_EQ(copy.iTypeof_Target, 0);
    EXPECT_FALSE(copy.bAllowScopeLevelRaise);
    // The joined text is empty only if every one of the five strings is empty.
    EXPECT_EQ(copy.csOperator + copy.csLeftOperand + copy.csRightOperand + copy.csTargetName + copy.command_string, "");
    // Not part of a reset: the third operand, the spectrum reference and the mother line.
    EXPECT_EQ(copy.iTypeof_Operand3, 3);
    EXPECT_EQ(copy.csOperand3, "c");
    EXPECT_EQ(copy.iIndexTypeofHistogram, 5);
    EXPECT_EQ(copy.csMotherCommandString, "mother");
}

TEST(MathCompile, OperandExtents) {
    ParserBench bench;
    CVarnexParser& p = *bench.parser;
    const struct {
        std::string text;
        // For the following operand this is the index of its first character; for the preceding
        // one it is the index of its last character, from which the search runs backwards.
        int start;
        // The length includes a leading sign, an exponent and a function name with its brackets:
        // "sin(a+b)*c" gives 8 from index 0. An unmatched ')' ends the operand, an unclosed '('
        // lets it run to the end of the text, and "a-" up to index 1 gives 0 because no operand
        // ends on the operator.
        int length;
    } following[] = {{"2.5e-3+x", 0, 6}, {"-x*y", 0, 2}, {"sin(a+b)*c", 0, 8}, {"a)", 0, 1},
                     {"(a", 0, 2},       {"x*y", 2, 1}, {"time-5", 0, 4}},
      preceding[] = {{"a+sin(b)", 7, 6}, {"x*2.5e-3", 7, 6}, {"a-", 1, 0},
                     {"a-b", 2, 1},      {"-5", 1, 2},       {"time-5", 3, 4}};
    for (const auto& c : following) {
        EXPECT_EQ(p.get_length_of_following_operand(c.text, c.start), c.length) << c.text << " from " << c.start;
    }
    for (const auto& c : preceding) {
        EXPECT_EQ(p.get_length_of_preceding_operand(c.text, c.start), c.length) << c.text << " up to " << c.start;
    }
}

TEST(MathCompile, OperatorSearch) {
    ParserBench bench;
    CVarnexParser& p = *bench.parser;
    const struct {
        std::string text;
        // The search begins behind this index, so -1 covers the whole text. In "a&&b||c" a search
        // after 1 starts on the second '&', which alone is no operator, and goes on to the "||" at
        // 4.
        int after;
        int type;  // 0 comparisons, 1 && and ||
        int position;
        int length;
    } cases[] = {{"a>=b", -1, 0, 1, 2}, {"a<b", -1, 0, 1, 1},  {"a==b", -1, 0, 1, 2}, {"a!=b", -1, 0, 1, 2},
                 {"a=b", -1, 0, -1, 0}, {"a>b<c", 1, 0, 3, 1}, {"a&&b||c", 1, 1, 4, 2}, {"a&b", -1, 1, -1, 0}};
    for (const auto& c : cases) {
        // The start value is one no search can return, which proves that the length is written in
        // every case, also as 0 when nothing is found.
        int length = -7;
        const int position = c.type == 0 ? p.find_next_bool_operator(c.text, c.after, length)
                                         : p.find_next_bool_log_operator(c.text, c.after, length);
        EXPECT_EQ(position, c.position) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
    // The last argument is a set of characters, not a word to look for, and the character at the
    // given index itself is not examined: the '+' at index 1 is not found again.
    EXPECT_EQ(p.find_char_after_index("a+b*c", 1, "*/"), 3);
    EXPECT_EQ(p.find_char_after_index("a+b", 1, "+"), -1);
}

// Brackets spell out the order of evaluation, tightest operators first and equal ones from the
// left: "a-b-c" becomes "((a-b)-c)". The assignment target and its '=' stay outside them. Digits
// inside a name such as p12 are no number, and in "2*3+4" the number at the very start of the text
// stays bare.
TEST(MathCompile, BracketPlacement) {
    ParserBench bench;
    CVarnexParser& p = *bench.parser;
    const struct {
        std::string text;
        std::string numbers;      // after bracketing the numbers alone
        std::string precedence;   // after the whole bracketing
    } cases[] = {{"x=-5", "x=(-5)", "x=(-5)"},
                 {"x=2*-5", "x=(2)*(-5)", "x=((2)*(-5))"},
                 {"p1=2.5e-3", "p1=(2.5e-3)", "p1=(2.5e-3)"},
                 {"a+-5", "a+(-5)", "(a+(-5))"},
                 {"p12=p3", "p12=p3", "p12=p3"},
                 {"2*3+4", "2*(3)+(4)", "((2*(3))+(4))"},
                 {"a+b*c-d", "a+b*c-d", "((a+(b*c))-d)"},
                 {"a-b-c", "a-b-c", "((a-b)-c)"},
                 {"a>b&&c<d", "a>b&&c<d", "((a>b)&&(c<d))"},
                 {"sin(a+b)", "sin(a+b)", "sin((a+b))"},
                 {"x=2.5e-3*y", "x=(2.5e-3)*y", "x=((2.5e-3)*y)"}};
    for (const auto& c : cases) {
        // Both functions change their argument in place, so each gets its own copy of the text.
        std::string numbers = c.text;
        p.insert_brackets_around_all_occurences_of_numbers(numbers);
        EXPECT_EQ(numbers, c.numbers) << c.text;
        std::string all = c.text;
        p.set_helping_brackets_in_command(all);
        EXPECT_EQ(all, c.precedence) << c.text;
    }
}

// Fifty messages of 25 characters make 1250, of which 999 remain.
TEST(MathCompile, ErrorTextStopsAt999Characters) {
    ParserBench bench;
    for (int i = 0; i < 50; ++i) bench.parser->add_error_message("twenty-five characters..\n");
    EXPECT_EQ(std::string(bench.parser->get_error_message()).size(), 999u);
    bench.parser->add_error_message(7);
    bench.parser->reset();
    // Numbers are appended as text without a separator, so 7 and 0.5 read "70.5". Anything that
    // survived the reset would stand in front of them.
    bench.parser->add_error_message(7);
    bench.parser->add_error_message(0.5);
    EXPECT_STREQ(bench.parser->get_error_message(), "70.5");
}

// ---- Compile errors --------------------------------------------------------------

struct ErrorCase {
    const char* name;
    std::vector<std::string> lines;
    // The boxes are compared as a whole list, so their order and number count as well as their
    // texts.
    std::vector<std::string> boxes;  // message boxes while compiling and running
    std::string errorText;           // the collected error text
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class CompileErrorTable : public ::testing::TestWithParam<ErrorCase> {};

// A failed program must have no effect at all. Several cases put a valid assignment beside the
// faulty line, so a program that ran in part would change a parameter.
TEST_P(CompileErrorTable, ErrorShowsItsMessagesAndChangesNothing) {
    const ErrorCase& c = GetParam();
    ParserBench bench;
    // Every parameter gets its own value, 50 to 59, so that any write, even a copy from one
    // parameter to another, is visible.
    for (int i = 0; i < 10; ++i) bench.P(i) = 50.0 + i;
    bench.Run(c.lines);
    EXPECT_TRUE(bench.parser->IsInErrorState());
    EXPECT_EQ(bench.prompter.Texts(), c.boxes);
    EXPECT_EQ(std::string(bench.parser->get_error_message()), c.errorText);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(bench.P(i), 50.0 + i) << "p" << i;
    EXPECT_TRUE(bench.host->fills.empty());
    EXPECT_TRUE(bench.host->commands.empty());

    // The error state holds until reset: adding and running do nothing.
    bench.prompter.Clear();
    bench.parser->add_command_as_string("p1=1");
    bench.parser->execute_all_commands();
    EXPECT_EQ(bench.P(1), 51.0);
    EXPECT_EQ(bench.prompter.Count(), 0u) << "a run in the error state is silent";
    // Reset has to come before the parser accepts lines again; the last assignment proves that
    // nothing of the failed program blocks the new one.
    bench.parser->reset();
    EXPECT_FALSE(bench.parser->IsInErrorState());
    bench.Run({"p1=1"});
    EXPECT_EQ(bench.P(1), 1.0);
}

// The box of a failed run carries the whole collected error text behind a fixed heading, so the
// table passes the same text here and as errorText.
std::string RunBox(const std::string& text) { return "error in math commands:\n" + text; }

// The failing line and a newline are appended to this, after the specific message if there is one.
const std::string kParsing = "error while parsing this command: ";
// A mismatch is reported with two different wordings: this one goes into the error text, the next
// one into a box.
const std::string kMismatch = "mismatch between if and endif statements\n";
const std::string kMismatchBox = "error: missing \"endif\" or \"}\"";
const std::string kHistogram = "error: histogram not found or histogram index < 0\n";

// In the first two cases no run box is expected: the error is already set when the run starts, and
// such a run is silent. "iffy=1" is taken for an "if" because it begins with those letters. A
// missing endif or label belongs to no single line, so its text names no command. In
// SurplusEndifBeforeUnclosedIf the numbers of "if" and "endif" match, but the order is wrong and
// the first "endif" is refused.
INSTANTIATE_TEST_SUITE_P(
    Errors, CompileErrorTable,
    ::testing::Values(
        ErrorCase{"DollarSign", {"p1=$0", "p2=2"},
                  {"The following character is not\nallowed in math commands: $"},
                  "character $ is not allowed\n"},
        ErrorCase{"IfWithoutBracket", {"iffy=1", "p2=2"}, {}, "brackets do not match\n"},
        ErrorCase{"EmptyArgumentList", {"p1=sin()"},
                  {"Error in line\n\"p1=sin()\"", RunBox("empty bracket found in sin()\n" + kParsing + "p1=sin()\n")},
                  "empty bracket found in sin()\n" + kParsing + "p1=sin()\n"},
        ErrorCase{"UnknownOperand", {"p2=2", "p1=nosuch+1"},
                  {"Error in line\n\"p1=nosuch+1\"", RunBox(kParsing + "p1=nosuch+1\n")},
                  kParsing + "p1=nosuch+1\n"},
        ErrorCase{"UnknownTarget", {"nosuch=1"},
                  {"Error in line\n\"nosuch=1\"", RunBox(kParsing + "nosuch=1\n")}, kParsing + "nosuch=1\n"},
        ErrorCase{"ParameterOutsideTheArray", {"p10=1"},
                  {"Error in line\n\"p10=1\"", RunBox(kParsing + "p10=1\n")}, kParsing + "p10=1\n"},
        ErrorCase{"ParameterOperandOutsideTheArray", {"p1=p12*2"},
                  {"Error in line\n\"p1=p12*2\"", RunBox(kParsing + "p1=p12*2\n")}, kParsing + "p1=p12*2\n"},
        ErrorCase{"FunctionNamesAreLowerCase", {"p1=SIN(p2)"},
                  {"Error in line\n\"p1=SIN(p2)\"", RunBox(kParsing + "p1=SIN(p2)\n")}, kParsing + "p1=SIN(p2)\n"},
        ErrorCase{"UnknownFunctionInAnExpression", {"p1=2*foo(p2+1)"},
                  {"Error in line\n\"p1=2*foo(p2+1)\"", RunBox(kParsing + "p1=2*foo(p2+1)\n")},
                  kParsing + "p1=2*foo(p2+1)\n"},
        ErrorCase{"CoordinateBeforeABracket", {"p1=x(p2)"},
                  {"Error in line\n\"p1=x(p2)\"", RunBox(kParsing + "p1=x(p2)\n")}, kParsing + "p1=x(p2)\n"},
        ErrorCase{"UnknownFunctionInACondition", {"if(Abs(p2)>1)", "p1=1", "endif"},
                  {"Error in line\n\"if(Abs(p2)>1)\"", RunBox(kParsing + "if(Abs(p2)>1)\n")},
                  kParsing + "if(Abs(p2)>1)\n"},
        ErrorCase{"PowerOperator", {"p1=2^3"},
                  {"Error in line\n\"p1=2^3\"", RunBox(kParsing + "p1=2^3\n")}, kParsing + "p1=2^3\n"},
        ErrorCase{"EmptyLeftOperand", {"p1="},
                  {"Error in line\n\"p1=\"", RunBox(kParsing + "p1=\n")}, kParsing + "p1=\n"},
        ErrorCase{"LabelWithoutColon", {"p1=1", "{"},
                  {"error in math-command:\nmarkers must end with a \":\"",
                   RunBox("goto-marker must end with \":\"\n" + kParsing + "{\n")},
                  "goto-marker must end with \":\"\n" + kParsing + "{\n"},
        ErrorCase{"BraceDoesNotOpenABlock", {"if(p2>1){"},
                  {"error in math-command:\nmarkers must end with a \":\"",
                   RunBox("goto-marker must end with \":\"\n" + kParsing + "{\n")},
                  "goto-marker must end with \":\"\n" + kParsing + "{\n"},
        ErrorCase{"UnknownSpectrum", {"fill_hist_1d(nosuch,x)"},
                  {RunBox(kHistogram + kParsing + "fill_hist_1d(nosuch,x)\n")},
                  kHistogram + kParsing + "fill_hist_1d(nosuch,x)\n"},
        ErrorCase{"SpectrumParameterOutsideTheArray", {"fill_hist_1d(p12,x)"},
                  {"Error in line\n\"fill_hist_1d(p12,x)\"", RunBox(kParsing + "fill_hist_1d(p12,x)\n")},
                  kParsing + "fill_hist_1d(p12,x)\n"},
        ErrorCase{"NegativeLiteralSpectrumIndex", {"fill_hist_1d(-1,x)"},
                  {RunBox(kHistogram + kParsing + "fill_hist_1d(-1,x)\n")},
                  kHistogram + kParsing + "fill_hist_1d(-1,x)\n"},
        ErrorCase{"NegativeFractionSpectrumIndex", {"fill_hist_2d(-0.2,x,y)"},
                  {RunBox(kHistogram + kParsing + "fill_hist_2d(-0.2,x,y)\n")},
                  kHistogram + kParsing + "fill_hist_2d(-0.2,x,y)\n"},
        ErrorCase{"MissingEndif", {"if(p2>1)", "p1=1"}, {kMismatchBox, RunBox(kMismatch)}, kMismatch},
        ErrorCase{"SurplusEndif", {"p1=1", "endif"},
                  {kMismatchBox, RunBox(kMismatch + kParsing + "endif\n")}, kMismatch + kParsing + "endif\n"},
        ErrorCase{"SurplusEndifBeforeUnclosedIf", {"endif", "if(p2>1)", "p1=1"},
                  {kMismatchBox, RunBox(kMismatch + kParsing + "endif\n")}, kMismatch + kParsing + "endif\n"},
        // Brackets that do not pair up are refused before the precedence
        // brackets go in (an operand reaching over an unmatched ')' would
        // be enclosed again and again).
        ErrorCase{"UnmatchedClosingBracket", {"p2=2", "p1=((p2+p3)*p4))+p5*(p6-p7)"},
                  {"Error in line\n\"p1=((p2+p3)*p4))+p5*(p6-p7)\"",
                   RunBox("brackets do not match\n" + kParsing + "p1=((p2+p3)*p4))+p5*(p6-p7)\n")},
                  "brackets do not match\n" + kParsing + "p1=((p2+p3)*p4))+p5*(p6-p7)\n"},
        ErrorCase{"ClosingBeforeOpening", {"p1=p2)+(p3"},
                  {"Error in line\n\"p1=p2)+(p3\"", RunBox("brackets do not match\n" + kParsing + "p1=p2)+(p3\n")},
                  "brackets do not match\n" + kParsing + "p1=p2)+(p3\n"},
        ErrorCase{"UnclosedBracket", {"p1=sin(p2+(p3"},
                  {"Error in line\n\"p1=sin(p2+(p3\"", RunBox("brackets do not match\n" + kParsing + "p1=sin(p2+(p3\n")},
                  "brackets do not match\n" + kParsing + "p1=sin(p2+(p3\n"},
        ErrorCase{"MissingLabel", {"goto nowhere", "p1=1"},
                  {"error in goto statement:\nLine-marker \"nowhere:\" does not exist.",
                   RunBox("line marker nowhere does not exist.\n")},
                  "line marker nowhere does not exist.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// z has index 3, so the event needs at least four values. The check has to hold both when the
// event shrinks before the first compile and when it shrinks between two runs of a compiled
// program.
TEST(MathCompile, CoordinateBeyondTheEventIsRefusedAtRunTime) {
    ParserBench bench;
    bench.Add({"p1=z"});
    bench.eventData.SetSize(3);  // the event became shorter than the coordinate list
    bench.parser->execute_all_commands();
    EXPECT_TRUE(bench.parser->IsInErrorState());
    EXPECT_STREQ(bench.parser->get_error_message(), "unknown name of Coordinate\n");
    EXPECT_EQ(bench.P(1), 0.0);

    // Here the first run succeeds, with z at 0 giving 1, so the second run meets records that are
    // already compiled and must still check the size of the event.
    ParserBench compiled;
    compiled.Add({"p1=z+1"});
    compiled.parser->execute_all_commands();
    EXPECT_EQ(compiled.P(1), 1.0);
    compiled.eventData.SetSize(2);
    compiled.parser->execute_all_commands();
    EXPECT_STREQ(compiled.parser->get_error_message(), "unknown name of Coordinate\n");
}

TEST(MathCompile, ParameterListShorterThanTheCompiledStackIsRefused) {
    ParserBench bench;
    bench.Add({"p8=p2+1"});
    bench.parser->execute_all_commands();
    EXPECT_EQ(bench.P(8), 1.0);
    // Only p0 to p4 remain, so p2 could still be read, but the target p8 lies outside the array.
    bench.parameters.SetSize(5);
    bench.parser->execute_all_commands();
    EXPECT_TRUE(bench.parser->IsInErrorState());
    EXPECT_STREQ(bench.parser->get_error_message(), "unknown parameter p8\n");
    // In the error state a single record is not evaluated either and yields 0.
    EXPECT_EQ(bench.parser->execute_single_command(0), 0.0);
}

}  // namespace

namespace {

// Malformed lines end in an error or a harmless program, never in a crash or
// a compiler that does not stop.
// Long lines compile into their records; a line of comparison characters
// only ends in a compile error.
TEST(MathCompile, LongLinesCompileAndRun) {
    {
        ParserBench bench;
        bench.P(2) = 0.5;
        // The sum has 2000 operands and therefore 1999 additions, one record each, the last of
        // them writing p1. 2000 times 0.5 is 1000, and 0.5 adds up without rounding, so the exact
        // comparison holds.
        std::string sum = "p1=p2";
        for (int i = 0; i < 1999; ++i) sum += "+p2";
        bench.Run({sum});
        ASSERT_TRUE(bench.parser->IsCompiled()) << bench.parser->get_error_message();
        EXPECT_EQ(bench.parser->GetNumberOfCommands(), 1999);
        EXPECT_EQ(bench.P(1), 1000.0);
    }
    {
        ParserBench bench;
        bench.P(2) = 1.0;
        bench.P(3) = 2.0;
        // All 500 brackets open before the first operand and one closes after each addition, which
        // nests the sums 500 deep: 1 + 500 * 2 = 1001.
        std::string halves = "p1=" + std::string(500, '(') + "p2";
        for (int i = 0; i < 500; ++i) halves += "+p3)";
        bench.Run({halves});
        ASSERT_TRUE(bench.parser->IsCompiled()) << bench.parser->get_error_message();
        EXPECT_EQ(bench.P(1), 1001.0);
    }
    {
        ParserBench bench;
        bench.Run({"p1=" + std::string(3200, '>')});
        EXPECT_TRUE(bench.parser->IsInErrorState());
        // A search backwards from position 0 can match only at the start, so this tests the
        // prefix. The full line cannot be expected, since the error text is cut at 999 characters
        // and the line alone has more than 3200.
        EXPECT_EQ(std::string(bench.parser->get_error_message()).rfind(kParsing + "p1=>>>", 0), 0u);
        EXPECT_EQ(bench.P(1), 0.0);
    }
}

// Which of these lines are errors is left open. Required is that the run returns and that the
// parser works normally after a reset.
TEST(MathCompile, MalformedLinesEndCleanly) {
    const char* const lines[] = {"((((",         "))))",          "p1=(",           "p1=)",
                                 "if(",          "if((p1)",       "p1=sin(",        "=",
                                 "==",           "p1==",          "-",              "--",
                                 "+-+-",         "p1=1e",         "fill_hist_1d(",  "fill_hist_2d(,,,)",
                                 "p1=abs(",      "p1=(+)",        "p1=*2",          "p1=2*",
                                 "p1=((p2)",     "p1=p2)(",       "p1=)(p2",        "if(p1))p2=1",
                                 "p1=sin(cos(", "goto",          "goto()",         ":",
                                 "p1=--p2",      "p1=2e+",        "p1=.e5",         "x=y=z",
                                 "p1=p2>=<p3",   "p1=!p2",        "p1=&&",          "p1=||p2",
                                 "p1=(p2=)",     "fill_hist_1d()", "varnex_command()", "p1=atan2(,)",
                                 "p1=pow(2,)",   "p1=mod(p2+1)",  "p1=+",           "p1=(-)",
                                 "if(p1>1)if(p2>1)p3=1", "}}",    "endif(x)",       "p1=2^-3",
                                 "p1=%3",        "p1=p2%p3"};
    for (const char* line : lines) {
        ParserBench bench;
        bench.Run({line});
        // Without the reset an error left by the malformed line would silence the next run, and p9
        // would stay unset.
        bench.parser->reset();
        bench.Run({"p9=1"});
        EXPECT_EQ(bench.P(9), 1.0) << line;
    }
}

}  // namespace

namespace {

// The precedence bracketing as the exported passes give it one by one, each
// walking the text for the other end of every group.
std::string BracketByPasses(CVarnexParser& parser, std::string text) {
    // The passes only insert characters, so an unchanged length means an unchanged text and ends
    // the loop.
    std::size_t before;
    do {
        before = text.size();
        parser.insert_brackets_around_all_occurences_of_numbers(text);
    } while (text.size() != before);
    // Numbers are finished before this loop, so the minus of "(-5)" is already enclosed as a sign
    // when the '+' and '-' pass runs. The passes go from the tightest operator to the loosest:
    // "a+b*c-d" first becomes "a+(b*c)-d", then "((a+(b*c))-d)".
    do {
        before = text.size();
        parser.insert_brackets_around_all_occurences_of_char(text, "^");
        parser.insert_brackets_around_all_occurences_of_char(text, "*/");
        parser.insert_brackets_around_all_occurences_of_char(text, "+-");
        parser.insert_brackets_around_all_occurences_of_bool_operators(text, 0);
        parser.insert_brackets_around_all_occurences_of_bool_operators(text, 1);
    } while (text.size() != before);
    return text;
}

TEST(MathCompile, BracketingAWholeLineFindsTheGroupsTheWalksFind) {
    // Random balanced lines of names, numbers, signs, functions and every
    // operator: the bracketing of a whole line (which keeps the pairs of its
    // brackets at hand) gives the text of the passes that walk for them.
    ParserBench bench;
    // The seed is fixed and the raw output of mt19937 is used, which the standard defines exactly,
    // so every platform tests the same 400 lines.
    std::mt19937 random(11);
    const char* const atoms[] = {"x", "p2", "1", "2.5e-3", "-4", "y1", ".5"};
    const char* const ops[] = {"+", "-", "*", "/", "^", ">", "<", ">=", "==", "!=", "&&", "||", "*-"};
    // The last entry is a bare bracket, so plain groups occur as well as function calls. The
    // divisors used below must match the lengths of these three arrays.
    const char* const calls[] = {"sin(", "pow(", "abs(", "("};
    for (int line = 0; line < 400; ++line) {
        std::string text = "p1=";
        int open = 0;
        const int terms = 1 + static_cast<int>(random() % 12);
        for (int t = 0; t < terms; ++t) {
            if (random() % 3 == 0) {
                text += calls[random() % 4];
                ++open;
            }
            text += atoms[random() % 7];
            // A bracket closes only after an operand, so no empty pair can arise.
            if (open > 0 && random() % 2 == 0) {
                text += ')';
                --open;
            }
            // Operators stand only between operands. The entry "*-" puts a sign in front of the
            // next one, and with "-4" it even gives "*--4".
            if (t + 1 < terms) text += ops[random() % 13];
        }
        // Closing whatever is still open keeps the line balanced, which the bracketing relies on.
        text += std::string(static_cast<std::size_t>(open), ')');
        std::string whole = text;
        bench.parser->set_helping_brackets_in_command(whole);
        EXPECT_EQ(whole, BracketByPasses(*bench.parser, text)) << text;
    }
}

}  // namespace
