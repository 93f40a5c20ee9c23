// Defining conditions: the two setters that CONDITION (and the older
// document import, through CONDITION lines) uses.
#pragma once

#include <cstdint>
#include <string>

class CVarnexDoc;
class CVarnexDocCondition;

// Makes condition a window on the named coordinate: Low/High the smaller and
// larger bound, NewType window, Hits 0. An unknown coordinate shows string
// 5007, sets the command error and returns false ("NONE" is accepted; such a
// window is never true).
bool SetConditionCoordinate(CVarnexDocCondition* condition, std::int32_t index, CVarnexDoc* doc, double bound1,
                            double bound2, const std::string& coordinateName, const std::string& conditionName);

// Makes condition a logical combination (operator 1 AND, 2 OR, 3 XOR, 4 NOT,
// 5 NAND; NOT looks up only name B). The name is set first, so an operand
// may name the condition itself. An unknown operand shows string 5008, sets
// the command error and returns false.
bool SetConditionOperands(CVarnexDocCondition* condition, std::int32_t index, CVarnexDoc* doc, std::int32_t op,
                          const std::string& nameA, const std::string& nameB, const std::string& conditionName);

// CONDITION on a token array (tokens[0] the command word, then count
// parameters): the interpreter's handler, and the older document import,
// which builds CONDITION lines for its conditions. Four parameters define a
// window or a logical combination, three the NOT form, any other count opens
// the dialog. An older condition of the same name is redefined (a window by a
// window) or the redefinition refused with string 8010. The modified flag is
// left as it was before.
void ConditionCommand(const std::string* tokens, int count, CVarnexDoc* doc);
