// The one-pass compile against the stepwise one (a pass over the stack per
// temporary, each bracket pair inserted into the line as it stands): for
// hand-picked and random programs both give the same records, temporaries,
// stack size, messages and error text, and the same results when run.
#include <gtest/gtest.h>

#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CompileOutcome.h"
#include "FakeParserHost.h"

namespace {

// The compile's outcome, and with run that of a run over set values.
std::string Outcome(const std::vector<std::string>& lines, bool stepwise, bool run) {
    // A new bench for each outcome, so no record, message or value from one compile can leak into
    // the other side of the comparison.
    ParserBench bench;
    bench.parser->SetStepwiseCompile(stepwise);
    // The parameters run from -3 over 0 at p2 to 10.5 at p9, and x, y, time, z become 2, 1, 0, -1.
    // Both signs and zero occur, so comparisons can go either way and divisions by zero are met
    // too.
    for (int i = 0; i < 10; ++i) bench.P(i) = 1.5 * i - 3.0;
    for (int i = 0; i < 4; ++i) bench.Coordinate(i) = 2.0 - i;
    // Programs may jump backwards, so the run gets a limit before it starts.
    bench.parser->SetRunLimit(10000);
    bench.Add(lines);
    // Compiled without running, so that the records are written out before a run can change any
    // state.
    bench.parser->parse_all_commands();

    std::ostringstream out;
    // 17 significant digits tell any two different doubles apart, so equal texts mean equal
    // results.
    out.precision(17);
    out << CompileOutcome(bench);
    CVarnexParser& p = *bench.parser;
    // A refused program is compared by its compile outcome alone. The compiled flag is part of
    // that text, so one side running and the other not would show as a difference.
    if (run && p.IsCompiled()) {
        p.execute_all_commands();
        out << "after the run: error " << p.IsInErrorState() << " " << p.get_error_message() << "\n";
        for (int i = 0; i < 10; ++i) out << "p" << i << "=" << bench.P(i) << " ";
        for (int i = 0; i < 4; ++i) out << "c" << i << "=" << bench.Coordinate(i) << " ";
        for (const RecordedFill& fill : bench.host->fills) {
            out << "fill " << fill.spectrum << " " << fill.x << " " << fill.y << " " << fill.weight << "\n";
        }
        for (const std::string& command : bench.host->commands) out << "command " << command << "\n";
    }
    return out.str();
}

void ExpectSameCompile(const std::vector<std::string>& lines, bool run = true) {
    std::string shown;
    for (const std::string& line : lines) shown += line + "\n";
    // The first outcome is the one-pass compile, the second the stepwise one. The program is added
    // to the failure message because it may have been generated at random.
    EXPECT_EQ(Outcome(lines, false, run), Outcome(lines, true, run)) << shown;
}

TEST(MathCompileStepwise, HandPickedProgramsCompileAlike) {
    // Each inner list is one program of one or more lines. Broken ones are included, such as an if
    // without its endif or unpaired brackets: the test asks that both compiles agree, not that
    // they succeed.
    const std::vector<std::vector<std::string>> programs = {
        {"p1=sin(p2+1)"},
        {"p1=((p2+1)*(p3-1))/2"},
        {"p1=((((p2))))"},
        {"p1=-(p2+p3)"},
        {"p1=-p2*-3"},
        {"p1=2*-5+-x"},
        {"p1=+5-+3"},
        {"p1=2.5e-3*y-1E+2/x"},
        {"p1=.5+5.+0.5e1"},
        {"p1=a-b-c"},
        {"p1=x-1*2"},
        {"p1=p2+p3*p4-p5/p6+p7*p8*p9"},
        {"p1=pow(p2,2)+atan2(y,x)-mod(p3,2)+fmod(p4,3)"},
        {"p1=sqrt(abs(sin(cos(tan(x)))))"},
        {"p1=log(exp(1))+log10(100)+acos(0.5)+asin(0.5)+atan(1)"},
        {"p1=int(2.7)+neg(3)+fabs(-2)+rnd(1)*0"},
        {"p1=(p2>p3)&&(p4<p5)||!(p6==p7)"},
        {"p1=p2>=1&&x<2||y!=3"},
        {"p1=(p2=p3)"},
        {"p1=p2<=-1"},
        {"p1+=2", "p2-=p3*2", "p3*=x+1", "p4/=2"},
        {"if(p2>1)", "p1=1", "endif"},
        {"if(p2>1)", "p1=1", "}", "p3=3"},
        {"if(p1<10)goto n", "p2=1", "n:", "p3=2"},
        {"if(p2)", "p1=7", "endif"},
        {"if((p2+1)*2>p3)p4=sin(x)"},
        {"a:", "p1=p1+1", "if(p1<5)goto a"},
        {"goto(skip)", "p1=1", "skip:", "p2=2"},
        {"fill_hist_1d(3,x)", "fill_hist_1d(energy,x*2+1)", "fill_hist_2d(0,x,y+1,2)"},
        {"fill_hist_1d(p4+1,x)", "fill_hist_1d(y,x)", "fill_hist_1d(2-3,x)"},
        {"varnex_command(define1 x,1000,0,100)", "if(p2>1)varnex_command(show x)"},
        {"p1=2^3"},
        {"p1=p2^-2*3"},
        {"p1=sin()"},
        {"p1=nosuch+1"},
        {"p1=SIN(p2)"},
        {"p1=2*foo(p2+1)"},
        {"p1=x(p2)"},
        {"p1=p12*2"},
        {"p1="},
        {"p1=1", "{"},
        {"if(p2>1){"},
        {"fill_hist_1d(nosuch,x)"},
        {"fill_hist_1d(-1,x)"},
        {"fill_hist_2d(-0.2,x,y)"},
        {"if(p2>1)", "p1=1"},
        {"p1=1", "endif"},
        {"p1=((p2+p3)*p4))+p5*(p6-p7)"},
        {"p1=p2)+(p3"},
        {"p1=sin(p2+(p3"},
        {"goto nowhere", "p1=1"},
        {"p1=" + std::string(300, '>')},
        {"p1=" + std::string(200, '(') + "p2" + std::string(200, ')')},
        {"p1=(a)(b)", "p2=(1)(2)", "p3=1(x)2(y)"},
        {"p1=(p2)=", "p2=(p3)b=", "p3=sin(p2)"},
        {"p1=a;b", "p2=(p3;)+1"},
        {"(p2)", "((p2+1))", "if", "if{", "{"},
        {"(p2)if", "(p2)if{", "(p2){", "(p2+1)if{", "if(p2){", "if(p2>1)if{"},
        {"p1=log10(p2+1)+fabs(x-1)+atan2(y+1,2)+varnex_command(x)"},
        {"fill_hist_1d(p2+1,x+1)", "fill_hist_2d(energy,x*2,y-1,p2+p3)"},
        {"x=y=z", "p1=p2>=<p3", "p1=!p2", "p1=&&", "p1=||p2", "p1=(p2=)"},
        {"p1=2e-2e-3e+4e-5", "p2=x-2e-2e-(3+1)e-4", "p3=1e-1e--1e-+1", "p4=1e-(2e-3)e-4-x"},
    };
    for (const auto& program : programs) ExpectSameCompile(program);
}

TEST(MathCompileStepwise, MalformedLinesFailAlike) {
    const char* const lines[] = {"((((",         "))))",          "p1=(",           "p1=)",
                                 "if(",          "if((p1)",       "p1=sin(",        "=",
                                 "==",           "p1==",          "-",              "--",
                                 "+-+-",         "p1=1e",         "fill_hist_1d(",  "fill_hist_2d(,,,)",
                                 "p1=abs(",      "p1=(+)",        "p1=*2",          "p1=2*",
                                 "p1=((p2)",     "p1=p2)(",       "p1=)(p2",        "if(p1))p2=1",
                                 "p1=sin(cos(", "goto",          "goto()",         ":",
                                 "p1=--p2",      "p1=2e+",        "p1=.e5",         "p1=1e999*2",
                                 "p1=(-)",       "if(p1>1)if(p2>1)p3=1", "}}",    "endif(x)",
                                 "p1=2^-3",      "p1=%3",         "p1=p2%p3",       "fill_hist_1d()",
                                 "varnex_command()", "p1=atan2(,)", "p1=pow(2,)",   "p1=mod(p2+1)",
                                 "p1=+",         "p1=()",         "p1=(())",        "p1=,(1),"};
    // Each line is a program of its own, so an error in one cannot hide what the next would do.
    for (const char* line : lines) ExpectSameCompile({line});
}

// A random expression: names, numbers (with exponents), calls, brackets, the
// operators and unary minus. A rough one also has signed numbers, signs
// after operators and now and then a word the language refuses ("^",
// "neg(").
std::string RandomExpression(std::mt19937& random, int depth, bool rough) {
    // In this table and the next two the entries for rough expressions stand at the end, because
    // pick leaves them out by drawing from a shorter range. A new clean entry goes before them,
    // and the counts passed to pick must follow.
    static const char* const atoms[] = {"x", "y", "p2", "p3", "1", "2.5e-3", ".5", "3E+2", "time", "z", "0", "-4"};
    static const char* const ops[] = {"+", "-", "*", "/", ">", "<", ">=", "<=", "==", "!=", "&&", "||",
                                      "*-", "+-", "-+", "/-", "^"};
    static const char* const calls[] = {"sin(", "cos(", "abs(", "sqrt(", "exp(", "log10(", "fabs(",
                                        "int(", "log(", "neg("};
    static const char* const pairs[] = {"pow(", "atan2(", "mod("};
    // Gives an index below the clean count, or in a rough expression one time in four an index
    // below the full count. With pick(11, 12) a clean expression gets 0 to 10 and so cannot reach
    // "-4".
    const auto pick = [&random, rough](unsigned clean, unsigned all) {
        return random() % (rough && random() % 4 == 0 ? all : clean);
    };
    std::string text;
    const int terms = 1 + static_cast<int>(random() % 4);
    for (int t = 0; t < terms; ++t) {
        // A leading minus for about one term in five when rough, one in twelve otherwise. After an
        // operator it makes pairs such as "*-".
        if (random() % (rough ? 5 : 12) == 0) text += '-';
        // At depth 0 only the plain atom is left, which ends the recursion. Above that, kinds 0, 4
        // and 5 also fall through to an atom, so about half the terms stay flat.
        const unsigned kind = depth > 0 ? random() % 6 : 0;
        if (kind == 1) {
            text += "(" + RandomExpression(random, depth - 1, rough) + ")";
        } else if (kind == 2) {
            text += calls[pick(9, 10)] + RandomExpression(random, depth - 1, rough) + ")";
        } else if (kind == 3) {
            text += pairs[random() % 3] + RandomExpression(random, depth - 1, rough) + "," +
                    RandomExpression(random, depth - 1, rough) + ")";
        } else {
            text += atoms[pick(11, 12)];
        }
        // An operator goes only between terms; a dangling one at the end is left to the malformed
        // lines and the character soup.
        if (t + 1 < terms) text += ops[pick(12, 17)];
    }
    return text;
}

TEST(MathCompileStepwise, RandomProgramsCompileAlike) {
    // A fixed seed gives a repeatable number sequence, so a failing program can be met again.
    std::mt19937 random(20261219);
    // The empty target leaves a bare expression without an assignment, which both compiles must
    // treat alike too.
    static const char* const targets[] = {"p1=", "p4=", "x=", "p9+=", "p5*=", ""};
    for (int program = 0; program < 400; ++program) {
        // Clean and rough programs alternate, 200 of each.
        const bool rough = program % 2 == 1;
        const auto expression = [&random, rough](int depth) { return RandomExpression(random, depth, rough); };
        std::vector<std::string> lines;
        const int count = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < count; ++i) {
            const unsigned form = random() % 10;
            // One form in ten each for a block if, a one-line if and a fill; the remaining seven
            // in ten are assignments or bare expressions.
            if (form == 0) {
                lines.push_back("if(" + expression(2) + ")");
                lines.push_back("p1=" + expression(2));
                // Closes the block opened two lines up, in either of the two spellings used for
                // it.
                lines.push_back(random() % 2 ? "endif" : "}");
            } else if (form == 1) {
                lines.push_back("if(" + expression(1) + ")p2=" + expression(2));
            } else if (form == 2) {
                // The spectrum is given either by a name the host knows or by an expression, which
                // has to be evaluated to get the index.
                lines.push_back("fill_hist_1d(" + std::string(random() % 2 ? "energy" : "p3+1") + "," +
                                expression(2) + ")");
            } else {
                lines.push_back(targets[random() % 6] + expression(3));
            }
        }
        ExpectSameCompile(lines);
    }
}

TEST(MathCompileStepwise, RandomCharacterSoupCompilesAlike) {
    // Lines of the language's characters in any order, most of them broken:
    // both compiles refuse the same ones with the same words.
    std::mt19937 random(7);
    // Both brackets are listed twice, so they are drawn twice as often as the other characters and
    // nesting becomes more likely.
    const std::string alphabet = "p1x2(()),+-*/^<>=!&|.e5$:{};ifsn";
    for (int line = 0; line < 1500; ++line) {
        // About half the lines start as an assignment, so the random rest lands on the right-hand
        // side and gets past the simplest refusals.
        std::string text = random() % 2 ? "p1=" : "";
        const int length = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        // Compile only; no run follows for these lines.
        ExpectSameCompile({text}, false);
    }
}

TEST(MathCompileStepwise, LongLinesCompileAlike) {
    // Lines of a few thousand characters of each shape the compile benchmark
    // times, and long random ones.
    std::vector<std::string> lines;
    std::string sum = "p1=p2", product = "p1=1", nest = "p1=", precedence = "p1=x", calls = "p1=", close;
    // Builds 400 repeats of each shape: a flat sum, a flat product, opening brackets, a mix of
    // operators of different precedence, and calls that alternate between "exp(-" and "sin(".
    // Every call opened gets one "+p2)" in close.
    for (int i = 0; i < 400; ++i) {
        sum += "+p3";
        product += "*1";
        nest += "(";
        precedence += "-p2*-3^2/y+4>=p3||-x<p4&&p5!=-1.5e2";
        calls += i % 2 ? "sin(" : "exp(-";
        close += "+p2)";
    }
    nest += "p2";
    // A second loop, because the closing brackets can follow only after the innermost operand. The
    // 400 here match the 400 opened above.
    for (int i = 0; i < 400; ++i) nest += "+p3)";
    lines = {sum, product, nest, precedence, calls + "x" + close, "p1=" + std::string(2000, '>')};
    // And of shapes whose operands or groups reach far.
    const auto repeat = [](const std::string& piece, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += piece;
        return text;
    };
    // These stretch one thing at a time: groups with no operator between them, minus signs before
    // nested brackets, a call with 301 arguments, 600 plain brackets, exponent-like chains, and
    // long runs of signs.
    for (const std::string& line :
         {"p1=" + repeat("1(x)", 300), "p1=" + repeat("-(", 300) + "x" + std::string(300, ')'),
          "p1=pow(" + repeat("1,", 300) + "1)", "p1=" + std::string(600, '(') + "1" + std::string(600, ')'),
          "p1=" + repeat("2e-", 400) + "3", "p1=a" + repeat("-1", 600), "p1=x*" + std::string(1200, '-') + "y",
          "if(" + repeat("x>1&&", 240) + "y)", "fill_hist_1d(energy," + repeat("x+", 600) + "1)",
          "p1=" + repeat("(x)", 400), "p1=x" + repeat("+-", 600) + "1"}) {
        lines.push_back(line);
    }
    std::mt19937 random(3);
    // Six lines of at least 3000 characters, odd ones rough. Joining with "+" keeps adding whole
    // expressions to the same line.
    for (int i = 0; i < 6; ++i) {
        std::string text = "p1=x";
        while (text.size() < 3000) text += "+" + RandomExpression(random, 3, i % 2 == 1);
        lines.push_back(text);
    }
    // Compiled one by one, since together an error in one line could decide the outcome for all of
    // them.
    for (const std::string& line : lines) ExpectSameCompile({line});
}

TEST(MathCompileStepwise, ChainsOfExponentSignsCompileAlike) {
    // Signs inside one operand ("2e-3e-4"), each also an operator that has
    // the rest of that operand on its right.
    std::mt19937 random(13);
    const std::string alphabet = "1e-+E.(x)*";
    // These two benches serve all 3000 lines, as only the bracketing is called on them. The full
    // compiles below build their own benches.
    ParserBench onePass;
    ParserBench stepwise;
    stepwise.parser->SetStepwiseCompile(true);
    for (int line = 0; line < 3000; ++line) {
        std::string text = "p1=";
        const int length = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        // The bracketing rewrites its argument, so each parser gets its own copy and the original
        // stays for the failure message.
        std::string a = text, b = text;
        onePass.parser->set_helping_brackets_in_command(a);
        stepwise.parser->set_helping_brackets_in_command(b);
        EXPECT_EQ(a, b) << text;
        // Every tenth line, 300 in all, also goes through the whole compile, which costs far more
        // than the bracketing alone.
        if (line % 10 == 0) ExpectSameCompile({text}, false);
    }
}

TEST(MathCompileStepwise, NumberTestAgreesWithTheStream) {
    // The number test answers most texts without a stream: random texts of
    // number characters, blanks and others, and long runs of digits, get the
    // stream's answer.
    const auto byStream = [](const std::string& text) {
        std::istringstream in(text);
        // The classic locale fixes the point as decimal sign, whatever the global locale of the
        // test run is.
        in.imbue(std::locale::classic());
        double value = 0.0;
        in >> value;
        return !text.empty() && !in.fail() && in.peek() == std::char_traits<char>::eof();
    };
    std::vector<std::string> texts = {"", "0", "007", "1.", ".5", "-.5", "+1", "1e5", "1e999", "1e-999", " 1",
                                      "1 ", "\t2", "1e", "e1", "--1", "1-1", "x", "1x", "0x1f", "inf", "nan"};
    // Lengths around the largest double, about 1.8e308: 308 nines stay just below 1e308 and are
    // read, while 309 nines overflow and make the stream fail. A test by characters alone would
    // accept both.
    for (std::size_t digits : {299u, 300u, 301u, 308u, 309u, 310u, 400u}) texts.push_back(std::string(digits, '9'));
    std::mt19937 random(17);
    const std::string alphabet = "0123456789.eE+- \tx(";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Lengths 0 to 7, so the empty text turns up among the random ones as well.
        const int length = static_cast<int>(random() % 8);
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    // The brackets in the message make leading and trailing blanks visible, which often decide the
    // answer here.
    for (const std::string& text : texts) EXPECT_EQ(CVarnexParser::isNumeric(text, 10), byStream(text)) << "[" << text << "]";
}

TEST(MathCompileStepwise, BracketingOfAnyTextAgrees) {
    // The bracketing on its own, over random texts whose brackets pair up or
    // not, against the stepwise passes (and their bound on the growth).
    std::mt19937 random(5);
    // Without a "p1=" in front, so operators, commas and closing brackets can also stand at the
    // very start of the text.
    const std::string alphabet = "ab1.e(()),+-*/^<>=!&|";
    ParserBench onePass;
    ParserBench stepwise;
    stepwise.parser->SetStepwiseCompile(true);
    for (int line = 0; line < 3000; ++line) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        // Separate copies again, as both calls change their argument; the comparison is of the two
        // rewritten texts, character by character.
        std::string a = text, b = text;
        onePass.parser->set_helping_brackets_in_command(a);
        stepwise.parser->set_helping_brackets_in_command(b);
        EXPECT_EQ(a, b) << text;
    }
}

}  // namespace
