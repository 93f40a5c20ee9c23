// How REMOVE and DELETE read their sub-keywords and number lists.
#include "app/commands/CommandLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLists, SubKeywordsAreBeginningsInTableOrder) {
    struct Case {
        const char* typed;
        int expected;
    };
    // The REMOVE table: the empty word and "C" take the first keyword.
    const Case cases[] = {
        {"", 0},           {"c", 0},      {"CALIB", 0},        {" calibration ", 0}, {"CO", 5},
        {"condition", 5},  {"F", 1},      {"FITDATA", 1},      {"i", 2},             {"INTEGRATIONDATA", 2},
        {"m", 3},          {"O", 4},      {"u", 6},            {"UPDATES", -1},      {"X", -1},
        {"CALIBRATIONS", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchSubKeyword(c.typed, {"CALIBRATION", "FITDATA", "INTEGRATIONDATA", "MARKER", "OVERLAY",
                                            "CONDITION", "UPDATE"}),
                  c.expected)
            << '"' << c.typed << '"';

    for (const char* word : {"", "a", "Al", "ALL", " all"}) EXPECT_TRUE(IsAllWord(word)) << word;
    for (const char* word : {"ALLE", "b", "0", "x all"}) EXPECT_FALSE(IsAllWord(word)) << word;
}

TEST(CommandLists, NumbersAndRangesLargestFirstEachOnce) {
    struct Case {
        std::vector<std::string> parameters;
        long long limit;
        std::vector<std::int32_t> expected;
        std::vector<std::int32_t> outside;
    };
    const Case cases[] = {
        {{"1", "3-4"}, 6, {4, 3, 1}, {}},
        {{" 2 ", "0"}, 3, {2, 0}, {}},
        // Out of range numbers are skipped and reported; 16-bit wrap-around
        // would have turned 65537 into 1 and 65536 into 0.
        {{"65537", "65536", "6"}, 6, {}, {65537, 65536, 6}},
        {{"4294967297"}, 6, {}, {2147483647}},
        {{"-1", "-3"}, 6, {}, {-1, -3}},
        // Ranges are clamped into the span and never reported.
        {{"3-9"}, 5, {4, 3}, {}},
        {{"0-4000000000"}, 3, {2, 1, 0}, {}},
        {{"-2-1"}, 5, {1, 0}, {}},
        {{"3-1"}, 5, {}, {}},
        // A number given twice removes its entry once.
        {{"2", "2", "1-2"}, 5, {2, 1}, {}},
        {{}, 5, {}, {}},
        {{"x"}, 5, {0}, {}},
        {{"1"}, 0, {}, {1}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> outside;
        EXPECT_EQ(ParseNumberList(c.parameters, c.limit, &outside), c.expected)
            << (c.parameters.empty() ? std::string("(none)") : c.parameters[0]);
        EXPECT_EQ(outside, c.outside) << (c.parameters.empty() ? std::string("(none)") : c.parameters[0]);
    }
}

}  // namespace
