// A condition: a yes/no value computed for every event, either a window on one
// coordinate or a logical combination of one or two other conditions.
#pragma once

#include "platform/Archive.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVarnexDocCondition;
// The document's conditions, in index order (a slot may be empty).
using CConditionList = std::vector<std::unique_ptr<CVarnexDocCondition>>;

class CVarnexDocCondition : public CObject {
    VARNEX_DECLARE_SERIAL(CVarnexDocCondition)
public:
    static constexpr std::uint32_t kRecordVersion = 0x06000108;

    // Type and NewType.
    static constexpr std::uint16_t kInactive = 0;
    static constexpr std::uint16_t kWindow = 1;
    static constexpr std::uint16_t kLogical = 2;

    // Operator.
    static constexpr std::int32_t kAnd = 1;
    static constexpr std::int32_t kOr = 2;
    static constexpr std::int32_t kXor = 3;
    static constexpr std::int32_t kNot = 4;  // true when operand B is false
    static constexpr std::int32_t kNand = 5;

    void Serialize(CArchive& ar) override;

    // Computes Value for the current event. eventData holds eventCount values
    // (slot i is coordinate i); conditions is the document's condition list,
    // whose Value fields are read for the operands.
    //
    // References are checked at every evaluation, since coordinates and
    // conditions may have gone since the definition (a file loaded, a
    // coordinate deleted): a window on a coordinate outside the event data
    // (or "NONE") is false; an operand "ALWAYS" is true; an operand that does
    // not exist is false.
    void Evaluate(const double* eventData, std::size_t eventCount,
                  const CConditionList& conditions);

    BYTE LoadError = 0;
    std::string Name;
    std::int32_t Index = 0;
    std::uint16_t Type = kInactive;
    double Low = 0.0;
    double High = 0.0;
    std::int32_t Coordinate = 0;
    std::int32_t OperandA = 0;
    std::int32_t OperandB = 0;
    std::int32_t Operator = 0;
    std::uint32_t Hits = 0;
    std::int32_t Value = 0;  // 1 true, 0 false for the current event; not stored
    std::uint32_t Version = kRecordVersion;
    std::uint16_t NewType = kInactive;  // type of the definition being made; not stored

private:
    static std::int32_t OperandValue(std::int32_t operand, const CConditionList& conditions);
};

// The evaluation pass over all conditions, in index order: a logical condition
// sees its lower-numbered operands as computed for this event and the others
// as the previous event left them. Null slots are skipped.
void EvaluateConditions(const CConditionList& conditions, const double* eventData,
                        std::size_t eventCount);
