// Helpers of the per-kind row builders.
#pragma once

#include "app/lists/ListRows.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CVarnexDoc;

namespace listrows {

// "%d" / "%u" / "%llu".
std::string Decimal(long long value);
std::string UnsignedDecimal(unsigned long long value);

// Element i of a list that may be shorter than the list it goes with.
template <class List>
bool Has(const List& list, std::size_t i) {
    return i < static_cast<std::size_t>(list.size());
}

// Names by index; "" for an index outside the document's arrays.
std::string CoordinateName(const CVarnexDoc& doc, long long index);
std::string CoordinateSetName(const CVarnexDoc& doc, long long index);
std::string ConditionName(const CVarnexDoc& doc, long long index);
std::string WeighParameterSetName(const CVarnexDoc& doc, long long index);

// The word of a condition's logic operator; `other` for an operator
// without one (the window shows nothing there, the printout a blank).
const char* OperatorText(std::int32_t op, const char* other = "");

// Appends a column and, to a row, a cell with its key.
void AddColumn(ListTable& table, const char* header, bool right, int defaultWidth);
void AddCell(ListRow& row, std::string text, SortKey key);

}  // namespace listrows
