// Cutting a command line: comments, the try prefix, the command word and the
// parameters.
#include "app/interpreter/VarnexCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how SplitCommandLine cuts a line, by a table of cases and by two lines built to reach and
// to pass the token limit. A case gives the line and what should come of it; one test body runs
// over the whole table and also wants the unused token slots empty. The case name becomes part of
// the test name, so it must be unique and made of letters, digits or underscores.
struct SplitCase {
    const char* name;
    std::string line;
    std::vector<std::string> tokens;  // command word first
    std::string comment;
    bool tryPrefix;
};

// Tokens has a fixed length, so only its first TokenCount entries are compared. This keeps a line
// without tokens, {}, apart from a line with one empty command word, {""}.
std::vector<std::string> UsedTokens(const SplitLine& s) {
    return std::vector<std::string>(s.Tokens.begin(), s.Tokens.begin() + s.TokenCount);
}

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, CutsTheLineIntoTokensAndAComment) {
    const SplitCase& c = GetParam();
    const SplitLine s = SplitCommandLine(c.line);
    EXPECT_EQ(UsedTokens(s), c.tokens);
    EXPECT_EQ(s.LineComment, c.comment);
    EXPECT_EQ(s.TryPrefix, c.tryPrefix);
    EXPECT_FALSE(s.TooManyTokens);
    ASSERT_EQ(s.Tokens.size(), static_cast<std::size_t>(kMaxTokens));
    for (int i = s.TokenCount; i < kMaxTokens; ++i) ASSERT_TRUE(s.Tokens[static_cast<std::size_t>(i)].empty());
}

// In tryout x the first three letters already count as the prefix; the text up to the blank is
// dropped and x becomes the command word, in upper case. A lone try has no blank to cut at, so it
// stays as the command with the flag set.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTable,
    ::testing::Values(
        SplitCase{"Empty", "", {""}, "", false},
        SplitCase{"Blanks", "   ", {""}, "", false},
        SplitCase{"WhollyComment", "; define things", {}, "", false},
        SplitCase{"BlanksThenComment", "  ;text", {""}, "text", false},
        SplitCase{"WordUpperCasedParamsKeepCase", "add 1,Two", {"ADD", "1", "Two"}, "", false},
        SplitCase{"ParametersTrimmedBeforeCommas", "CMD a , b ,c", {"CMD", "a", "b", "c"}, "", false},
        SplitCase{"LastParameterKeepsLeadingBlank", "CMD  a", {"CMD", " a"}, "", false},
        SplitCase{"TrailingCommaAddsNothing", "CMD a,", {"CMD", "a"}, "", false},
        SplitCase{"DoubleCommaGivesEmpty", "CMD a,,b", {"CMD", "a", "", "b"}, "", false},
        SplitCase{"TabSeparatesWithoutBlank", "CMD\tx", {"CMD", "x"}, "", false},
        SplitCase{"BlankWinsOverTab", "CMD\tx y", {"CMD\tX", "y"}, "", false},
        SplitCase{"CommentCutAndTrimmed", "coordinate x ;  the x value ; ", {"COORDINATE", "x"}, "the x value",
                  false},
        SplitCase{"TryPrefix", "try save x", {"SAVE", "x"}, "", true},
        SplitCase{"TryUpperCase", "  TRY save x", {"SAVE", "x"}, "", true},
        SplitCase{"TryAlone", "try", {"TRY"}, "", true},
        SplitCase{"TryWithoutWordBoundary", "tryout x", {"X"}, "", true},
        SplitCase{"TryKeepsComment", "try view 1;note", {"VIEW", "1"}, "note", true},
        SplitCase{"OuterBlanksTrimmed", " \t save x \t", {"SAVE", "x"}, "", false},
        // The try word is dropped up to the first blank only: a tab before it
        // goes with it, a tab after it does not end it.
        SplitCase{"TabBeforeTry", "\ttry save x", {"SAVE", "x"}, "", true},
        SplitCase{"TabAfterTry", "try\tsave x", {"X"}, "", true},
        SplitCase{"TryThenOnlyComment", "try ;x", {""}, "x", true},
        SplitCase{"CommentKeepsInnerSemicolons", "show spectra ;a;b;", {"SHOW", "spectra"}, "a;b", false},
        SplitCase{"BlanksInsideParametersKept", "title 1, my title ,x", {"TITLE", "1", "my title", "x"}, "", false}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(SplitCommandLine, ExactlyTheTokenLimitIsAccepted) {
    std::string line = "CMD 0";
    // CMD 0 gives two tokens and the loop adds kMaxTokens - 2 more, which makes exactly the limit.
    // The last one added is the number kMaxTokens - 2.
    for (int i = 1; i < kMaxTokens - 1; ++i) line += "," + std::to_string(i);
    const SplitLine s = SplitCommandLine(line);
    EXPECT_EQ(s.TokenCount, kMaxTokens);
    EXPECT_FALSE(s.TooManyTokens);
    EXPECT_EQ(s.Tokens[kMaxTokens - 1], std::to_string(kMaxTokens - 2));
}

TEST(SplitCommandLine, MoreThanTheLimitIsMarked) {
    std::string line = "CMD 0";
    // This makes kMaxTokens + 6 tokens. The surplus is reported by the flag, while the count stops
    // at the limit.
    for (int i = 1; i < kMaxTokens + 5; ++i) line += "," + std::to_string(i);
    const SplitLine s = SplitCommandLine(line);
    EXPECT_TRUE(s.TooManyTokens);
    EXPECT_EQ(s.TokenCount, kMaxTokens);
}

}  // namespace
