/*
 * Matches typed CONDITION words, abbreviated or whole, against fixed operator names, keeping no
 * state between calls.
 */
#include "app/commands/ConditionWords.h"

#include "engine/records/VarnexDocCondition.h"

namespace {
bool BeginsWithDigit(std::string_view s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }
// The typed text must be the shorter or equal side: "an" fits "and", "andy" does not.
bool IsBeginningOf(std::string_view typed, std::string_view word) { return word.starts_with(typed); }
}  // namespace

std::int32_t ClassifyConditionOperatorWord(std::string_view p2) {
    if (BeginsWithDigit(p2)) return 0;
    if (IsBeginningOf(p2, "and")) return CVarnexDocCondition::kAnd;
    if (IsBeginningOf(p2, "or")) return CVarnexDocCondition::kOr;
    if (IsBeginningOf(p2, "xor")) return CVarnexDocCondition::kXor;
    if (IsBeginningOf(p2, "nand")) return CVarnexDocCondition::kNand;
    // Bounds such as "-5" or ".5" pass the digit test unrecognised, match no word and end here as
    // a window.
    return 0;
}

bool IsConditionNotWord(std::string_view p1) { return !BeginsWithDigit(p1) && IsBeginningOf(p1, "not"); }
