// Operator-word classification of the CONDITION command.
#include "app/commands/ConditionWords.h"
#include "engine/records/VarnexDocCondition.h"

#include <gtest/gtest.h>

namespace {

struct WordCase {
    const char* p2;
    std::int32_t expected;  // 0 window
};

class ConditionOperatorWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(ConditionOperatorWord, Classifies) {
    EXPECT_EQ(ClassifyConditionOperatorWord(GetParam().p2), GetParam().expected) << '"' << GetParam().p2 << '"';
}

constexpr std::int32_t W = 0, AND = CVarnexDocCondition::kAnd, OR = CVarnexDocCondition::kOr,
                       XOR = CVarnexDocCondition::kXor, NAND = CVarnexDocCondition::kNand;

INSTANTIATE_TEST_SUITE_P(
    Table, ConditionOperatorWord,
    ::testing::Values(
        // digits make a window
        WordCase{"10", W}, WordCase{"0", W}, WordCase{"9x", W}, WordCase{"1e3", W},
        // beginnings of "and", the empty text included
        WordCase{"", AND}, WordCase{"a", AND}, WordCase{"an", AND}, WordCase{"and", AND},
        // upper case is not an operator word: a window with bounds read as numbers
        WordCase{"AND", W}, WordCase{"And", W}, WordCase{"OR", W}, WordCase{"Xor", W},
        WordCase{"o", OR}, WordCase{"or", OR}, WordCase{"x", XOR}, WordCase{"xo", XOR}, WordCase{"xor", XOR},
        WordCase{"n", NAND}, WordCase{"na", NAND}, WordCase{"nan", NAND}, WordCase{"nand", NAND},
        // longer than the word, or other text: a window
        WordCase{"andx", W}, WordCase{"ora", W}, WordCase{"nandy", W}, WordCase{"not", W},
        WordCase{"-5", W}, WordCase{".5", W}, WordCase{"+1", W}, WordCase{" and", W}));

struct NotCase {
    const char* p1;
    bool expected;
};

class ConditionNotWord : public ::testing::TestWithParam<NotCase> {};

TEST_P(ConditionNotWord, Classifies) {
    EXPECT_EQ(IsConditionNotWord(GetParam().p1), GetParam().expected) << '"' << GetParam().p1 << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, ConditionNotWord,
                         ::testing::Values(NotCase{"not", true}, NotCase{"no", true}, NotCase{"n", true},
                                           NotCase{"", true}, NotCase{"NOT", false}, NotCase{"Not", false},
                                           NotCase{"nott", false}, NotCase{"5", false}, NotCase{"and", false},
                                           NotCase{"x", false}));

}  // namespace
