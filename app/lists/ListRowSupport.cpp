/*
 * Looks up object names by index in the document, turns numbers and logic operators into text, and
 * fills the columns, cells and sort keys of list tables. The name functions share one template
 * that does the bounds and null checks. Each SortKey maker stores its value in the member that
 * suits it and records the order to compare by, but compares nothing itself.
 */
#include "app/lists/ListRowSupport.h"

#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/records/WeighParameterSet.h"

#include <utility>

namespace listrows {

std::string Decimal(long long value) { return std::to_string(value); }
std::string UnsignedDecimal(unsigned long long value) { return std::to_string(value); }

namespace {

template <class Array>
std::string NameAt(const Array& array, long long index) {
    // The sign is tested first, because a negative index turned unsigned would become a huge
    // number. An empty slot also gives an empty name.
    if (index < 0 || static_cast<unsigned long long>(index) >= array.size()) return {};
    const auto& object = array[static_cast<std::size_t>(index)];
    return object ? object->Name : std::string();
}

}  // namespace

const char* OperatorText(std::int32_t op, const char* other) {
    switch (op) {
        case CVarnexDocCondition::kAnd: return "and";
        case CVarnexDocCondition::kOr: return "or";
        case CVarnexDocCondition::kXor: return "xor";
        case CVarnexDocCondition::kNot: return "not";
        case CVarnexDocCondition::kNand: return "nand";
        default: return other;
    }
}

std::string CoordinateName(const CVarnexDoc& doc, long long index) { return NameAt(doc.Coordinates, index); }
std::string CoordinateSetName(const CVarnexDoc& doc, long long index) { return NameAt(doc.CoordinateSets, index); }
std::string ConditionName(const CVarnexDoc& doc, long long index) { return NameAt(doc.Conditions, index); }
std::string WeighParameterSetName(const CVarnexDoc& doc, long long index) {
    return NameAt(doc.WeighParameterSets, index);
}

void AddColumn(ListTable& table, const char* header, bool right, int defaultWidth) {
    table.Columns.push_back(ListColumn{header, right, defaultWidth});
}

// Text and key are appended together, so both vectors keep one entry per column; cells must be
// added in column order.
void AddCell(ListRow& row, std::string text, SortKey key) {
    row.Cells.push_back(std::move(text));
    row.Keys.push_back(std::move(key));
}

}  // namespace listrows

SortKey SortKey::Signed(std::int64_t v) {
    SortKey k;
    k.Kind = Order::Signed;
    k.Integer = v;
    return k;
}
SortKey SortKey::Unsigned(std::uint64_t v) {
    SortKey k;
    k.Kind = Order::Unsigned;
    k.Count = v;
    return k;
}
SortKey SortKey::Double(double v) {
    SortKey k;
    k.Kind = Order::Double;
    k.Value = v;
    return k;
}
SortKey SortKey::Text(const std::string& text) {
    SortKey k;
    k.Kind = Order::Text;
    // Only the ASCII letters A to Z are lowered, independent of the locale; other bytes, such as
    // those of UTF-8 letters, stay as they are.
    for (char c : text) k.TextValue += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return k;
}
SortKey SortKey::CaseText(const std::string& text) {
    SortKey k;
    k.Kind = Order::CaseText;
    k.TextValue = text;
    return k;
}
// The value is stored unchanged and only the kind marks the reversal; negating it would overflow
// for the smallest integer.
SortKey SortKey::ReversedSigned(std::int64_t v) {
    SortKey k;
    k.Kind = Order::ReversedSigned;
    k.Integer = v;
    return k;
}
SortKey SortKey::ReversedTime(std::int64_t time) {
    SortKey k;
    k.Kind = Order::ReversedTime;
    k.Integer = time;
    return k;
}
