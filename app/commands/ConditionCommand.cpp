// CONDITION: defining, redefining and refusing conditions.
#include "app/commands/ConditionCommand.h"

#include "app/interpreter/CommandHandlers.h"
#include "app/commands/ConditionWords.h"
#include "app/ports/ObjectDialogs.h"
#include "engine/records/ObjectMessages.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"

#include <algorithm>

bool SetConditionCoordinate(CVarnexDocCondition* condition, std::int32_t index, CVarnexDoc* doc, double bound1,
                            double bound2, const std::string& coordinateName, const std::string& conditionName) {
    condition->Index = index;
    condition->NewType = CVarnexDocCondition::kWindow;
    condition->Name = conditionName;
    condition->Low = std::min(bound1, bound2);
    condition->High = std::max(bound1, bound2);
    condition->Coordinate = doc->FindCoordinate(coordinateName);
    if (condition->Coordinate == kObjectNotFound) {
        AfxMessageBox(FillMessage(kMsgCoordinateNotFound, coordinateName), MB_OK);
        doc->CommandError = true;
        return false;
    }
    condition->Hits = 0;
    return true;
}

bool SetConditionOperands(CVarnexDocCondition* condition, std::int32_t index, CVarnexDoc* doc, std::int32_t op,
                          const std::string& nameA, const std::string& nameB, const std::string& conditionName) {
    condition->Index = index;
    condition->NewType = CVarnexDocCondition::kLogical;
    condition->Name = conditionName;
    if (op != CVarnexDocCondition::kNot) {
        condition->OperandA = doc->FindCondition(nameA);
        if (condition->OperandA == kObjectNotFound) {
            AfxMessageBox(FillMessage(kMsgConditionNotFound, nameA), MB_OK);
            doc->CommandError = true;
            return false;
        }
    }
    condition->OperandB = doc->FindCondition(nameB);
    if (condition->OperandB == kObjectNotFound) {
        AfxMessageBox(FillMessage(kMsgConditionNotFound, nameB), MB_OK);
        doc->CommandError = true;
        return false;
    }
    condition->Operator = op;
    condition->Hits = 0;
    return true;
}

namespace {

// Position of condition in the document's list; -1 when it is gone.
std::int32_t PositionOf(const CVarnexDoc& doc, const CVarnexDocCondition* condition) {
    for (std::size_t i = 0; i < doc.Conditions.size(); ++i)
        if (doc.Conditions[i].get() == condition) return static_cast<std::int32_t>(i);
    return -1;
}

// Removes the condition from the list and deletes it; nothing when it is no
// longer there.
void Discard(CVarnexDoc& doc, CVarnexDocCondition* condition) {
    auto guard = doc.Lock();
    const std::int32_t at = PositionOf(doc, condition);
    if (at < 0) return;
    condition->Type = CVarnexDocCondition::kInactive;
    doc.Conditions.erase(doc.Conditions.begin() + at);
}

// Step after a successful setter: an older condition of the same name is
// redefined (windows only) or the redefinition refused; otherwise the new
// condition becomes active.
//
// The refusal's message box pumps, and a line handled meanwhile may change
// the list or delete the new condition: the definition is copied first, the
// walk stops at the new condition (or the end), tested afresh each step, and
// the new condition is touched afterwards only when it is still listed.
void Settle(CVarnexDoc& doc, CVarnexDocCondition* fresh) {
    const std::string name = fresh->Name;
    const bool window = fresh->NewType == CVarnexDocCondition::kWindow;
    const double low = fresh->Low, high = fresh->High;
    const std::int32_t coordinate = fresh->Coordinate, operandA = fresh->OperandA, operandB = fresh->OperandB,
                       op = fresh->Operator;
    bool matched = false;
    for (std::size_t i = 0; i < doc.Conditions.size() && doc.Conditions[i].get() != fresh; ++i) {
        CVarnexDocCondition* older = doc.Conditions[i].get();
        if (!older || older->Name != name) continue;
        matched = true;
        if (older->Type == CVarnexDocCondition::kWindow && window) {
            // The older window takes the new definition; its name, index,
            // hits and place stay.
            auto guard = doc.Lock();
            older->Low = low;
            older->High = high;
            older->Coordinate = coordinate;
            older->OperandA = operandA;
            older->OperandB = operandB;
            older->Operator = op;
        } else {
            AfxMessageBox(kMsgRedefiningLogicalCondition, MB_ICONINFORMATION);
        }
    }
    if (matched) {
        Discard(doc, fresh);
        return;
    }
    auto guard = doc.Lock();
    if (PositionOf(doc, fresh) >= 0) fresh->Type = fresh->NewType;
}

std::int32_t NewIndex(const CVarnexDoc& doc) { return static_cast<std::int32_t>(doc.Conditions.size()) - 1; }

}  // namespace

void ConditionCommand(const std::string* tokens, int count, CVarnexDoc* document) {
    CVarnexDoc& doc = *document;
    static const std::string kEmpty;
    auto token = [&](int i) -> const std::string& { return i <= count ? tokens[i] : kEmpty; };
    const bool wasModified = doc.IsModified();
    const std::string& p1 = token(1);
    const std::string& p2 = token(2);
    const std::string& p3 = token(3);

    CVarnexDocCondition* fresh = nullptr;
    bool defined = false;
    if (count == 4) {
        fresh = doc.CreateCondition();
        const std::int32_t op = ClassifyConditionOperatorWord(p2);
        if (op == 0)  // CONDITION coordinate, low, high, name
            defined = SetConditionCoordinate(fresh, NewIndex(doc), &doc, CompatAtof(p2.c_str()),
                                             CompatAtof(p3.c_str()), p1, token(4));
        else  // CONDITION a, and, b, name
            defined = SetConditionOperands(fresh, NewIndex(doc), &doc, op, p1, p3, token(4));
    } else if (count == 3) {
        fresh = doc.CreateCondition();
        if (IsConditionNotWord(p1))  // CONDITION not, b, name
            defined = SetConditionOperands(fresh, NewIndex(doc), &doc, CVarnexDocCondition::kNot, p2, p2, p3);
    } else {
        ConditionDialogInput input;
        if (GetObjectDialogs().DefineCondition(input)) {
            fresh = doc.CreateCondition();
            if (input.Kind == ConditionDialogInput::kByChannel)
                defined = SetConditionCoordinate(fresh, NewIndex(doc), &doc, input.FromChannel, input.ToChannel,
                                                 input.OnCoordinate, input.Name);
            else
                defined = SetConditionOperands(fresh, NewIndex(doc), &doc, input.Operator, input.ConditionA,
                                               input.ConditionB, input.Name);
        }
    }

    if (fresh) {
        if (defined)
            Settle(doc, fresh);
        else
            Discard(doc, fresh);
    }
    doc.SetModifiedFlag(wasModified);
}

int HandleCondition(CommandCall& call) {
    ConditionCommand(call.Tokens.data(), call.ParameterCount(), call.Document);
    return CMDRESULT_DONE;
}
