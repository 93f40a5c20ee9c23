// How the CONDITION command reads its operator words.
//
// Four parameters (p1, p2, p3, name): a p2 that begins with a decimal digit
// makes a window on coordinate p1 with the bounds p2 and p3; otherwise p2 is
// an operator word when it is a beginning of "and", "or", "xor" or "nand"
// (tested in this order, case-sensitively, the empty text included), making
// the logical combination p1 <op> p3; any other p2 again makes a window, its
// bounds read as numbers.
//
// Three parameters (p1, b, name): the NOT form, when p1 is a beginning of
// "not" (case-sensitively, the empty text included) and does not begin with a
// digit; anything else defines nothing.
#pragma once

#include <cstdint>
#include <string_view>

// 0 for a window, else the operator code (1 AND, 2 OR, 3 XOR, 5 NAND).
std::int32_t ClassifyConditionOperatorWord(std::string_view p2);

// True when p1 of a three-parameter CONDITION makes the NOT form.
bool IsConditionNotWord(std::string_view p1);
