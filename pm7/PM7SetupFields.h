// The fields of the PM7 setup dialog that hold numbers and list positions:
// their control identifiers, labels, block fields and the values that fit
// the module's registers. The dialog checks its edits with this table, and
// the programming refuses a block (for instance from an edited
// configuration) whose values would not fit.
#pragma once

#include "pm7/PM7SettingsBlock.h"

#include <array>
#include <string>
#include <vector>

struct PM7EditField {
    int Id;
    const char* Label;
    std::int32_t CPM7SettingsBlock::*Member;
    std::int32_t Min;
    std::int32_t Max;
};

// The offsets go into 16-bit two's complement registers: -32768 to 32767.
inline constexpr std::int32_t kPM7OffsetMin = -32768;
inline constexpr std::int32_t kPM7OffsetMax = 32767;

extern const std::array<PM7EditField, 11> kPM7EditFields;

struct PM7ListField {
    int Id;
    const char* Label;
    std::int32_t CPM7SettingsBlock::*Member;
    // The list's texts; the block keeps the 0-based position.
    std::vector<std::string> Entries;
};

// Reduce X, Y, Z, Oszi and the watchdog's open time.
const std::array<PM7ListField, 5>& PM7ListFields();

// The framework's message for a number outside its range.
std::string PM7RangeMessage(std::int32_t min, std::int32_t max);

// Empty when every field of the block fits the module; else the reason.
std::string CheckPM7Settings(const CPM7SettingsBlock& block);
