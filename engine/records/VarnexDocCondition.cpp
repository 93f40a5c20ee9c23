/*
 * Stores a condition's definition and hit count, and computes its yes/no value for the current
 * event. EvaluateConditions walks the list in order; Evaluate tests a window against the event
 * data or combines the Value fields of other conditions. An operand's Value is read as it stands,
 * not computed on demand, so conditions that refer to each other cannot recurse.
 */
#include "engine/records/VarnexDocCondition.h"

#include "engine/records/ObjectRecordSupport.h"
#include "engine/records/VarnexDocCoordinate.h"

VARNEX_IMPLEMENT_SERIAL(CVarnexDocCondition, CObject, 1)

void CVarnexDocCondition::Serialize(CArchive& ar) {
    LoadError = 0;
    if (ar.IsStoring()) {
        Version = kRecordVersion;
        ar << Version << Name << Index << Type << Low << High << Coordinate << OperandA << OperandB << Operator
           << Hits;
        return;
    }
    ar >> Version;
    // Compared as signed numbers: a version with the top bit set is negative and counts as older,
    // not newer.
    if (static_cast<std::int32_t>(Version) > static_cast<std::int32_t>(kRecordVersion)) {
        ReportWrongDocumentVersion();
        LoadError = 1;
        return;
    }
    // The order must match the writing branch, field by field; Value and NewType are not in the
    // record and keep what they held.
    ar >> Name >> Index >> Type >> Low >> High >> Coordinate >> OperandA >> OperandB >> Operator >> Hits;
}

std::int32_t CVarnexDocCondition::OperandValue(std::int32_t operand,
                                               const CConditionList& conditions) {
    if (operand == kNoObjectIndex) return 1;  // "ALWAYS"
    if (operand < 0 || static_cast<std::size_t>(operand) >= conditions.size()) return 0;
    const CVarnexDocCondition* c = conditions[static_cast<std::size_t>(operand)].get();
    return c ? c->Value : 0;
}

void CVarnexDocCondition::Evaluate(const double* eventData, std::size_t eventCount,
                                   const CConditionList& conditions) {
    bool result = false;
    if (Type == kWindow) {
        if (eventData && Coordinate >= 0 && static_cast<std::size_t>(Coordinate) < eventCount) {
            const double x = eventData[Coordinate];
            // Both limits belong to the window: with Low 10 and High 20, 10 and 20 are true and
            // 20.5 is false.
            result = Low <= x && x <= High;  // false for NaN
        }
    } else if (Type == kLogical) {
        const std::int32_t b = OperandValue(OperandB, conditions);
        switch (Operator) {
            case kAnd: result = OperandValue(OperandA, conditions) != 0 && b != 0; break;
            case kOr: result = OperandValue(OperandA, conditions) != 0 || b != 0; break;
            // Value is 0 or 1, so the bitwise form equals the logical one: 1 ^ 1 = 0, 1 ^ 0 = 1.
            case kXor: result = (OperandValue(OperandA, conditions) ^ b) != 0; break;
            case kNot: result = b == 0; break;
            case kNand: result = OperandValue(OperandA, conditions) == 0 || b == 0; break;
            default: return;  // unknown operator: the value stays
        }
    } else {
        return;  // inactive (or unknown type): the value stays
    }
    if (result) {
        Value = 1;
        ++Hits;  // wraps at 2^32
    } else {
        Value = 0;
    }
}

void EvaluateConditions(const CConditionList& conditions, const double* eventData,
                        std::size_t eventCount) {
    // Index-based: the list is not changed during the pass (changes take the
    // document lock, which the caller holds).
    for (std::size_t i = 0; i < conditions.size(); ++i)
        if (CVarnexDocCondition* c = conditions[i].get()) c->Evaluate(eventData, eventCount, conditions);
}
