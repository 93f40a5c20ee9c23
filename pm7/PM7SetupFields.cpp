/*
 * Ties control identifiers and labels to block fields by member pointers, and checks a block by
 * walking the two tables. CheckPM7Settings looks at the mode first, then the edit fields, then the
 * list fields, and returns at the first value that does not fit, so the caller gets one reason at
 * a time. A row added to either table is checked without further code.
 */
#include "pm7/PM7SetupFields.h"

#include <cstdio>

// The upper limit 65535 is the largest number that the two bytes of a range limit can hold in bank
// A. The member pointers are to 32-bit fields, so the 16-bit PM7Mode cannot be a row and is
// checked separately. The row count is also part of the declaration in the header and must change
// with it.
const std::array<PM7EditField, 11> kPM7EditFields = {{
    {1021, "Offset for X", &CPM7SettingsBlock::OffsetX, kPM7OffsetMin, kPM7OffsetMax},
    {1022, "Offset for Y", &CPM7SettingsBlock::OffsetY, kPM7OffsetMin, kPM7OffsetMax},
    {1023, "Offset for Z", &CPM7SettingsBlock::OffsetZ, kPM7OffsetMin, kPM7OffsetMax},
    {1017, "ZX-Range from", &CPM7SettingsBlock::ZXMin, 0, 65535},
    {1018, "ZX-Range to", &CPM7SettingsBlock::ZXMax, 0, 65535},
    {1019, "ZY-Range from", &CPM7SettingsBlock::ZYMin, 0, 65535},
    {1020, "ZY-Range to", &CPM7SettingsBlock::ZYMax, 0, 65535},
    {1026, "Readout region x from", &CPM7SettingsBlock::RegionXMin, 0, 2047},
    {1027, "Readout region x to", &CPM7SettingsBlock::RegionXMax, 0, 2047},
    {1028, "Readout region y from", &CPM7SettingsBlock::RegionYMin, 0, 2047},
    {1029, "Readout region y to", &CPM7SettingsBlock::RegionYMax, 0, 2047},
}};

namespace {

// Entry i is 2 to the power i, so the stored list position is the exponent: Powers(8) runs from 1
// to 128, and position 3 reads 8.
std::vector<std::string> Powers(int count) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) entries.push_back(std::to_string(1L << i));
    return entries;
}

// Gives 27 entries, where position p stands for (p + 1) * 50 ns. The block's default of 10 in
// OpenTimeNs is therefore 550 ns, not 10 ns.
std::vector<std::string> OpenTimes() {
    std::vector<std::string> entries;
    for (int ns = 50; ns <= 1350; ns += 50) entries.push_back(std::to_string(ns));
    return entries;
}

}  // namespace

// The lists are built once, on the first call. The lengths 8 and 16 match the 3-bit and 4-bit
// masks in PM7ReduceRegister; a longer list would offer positions that the mask cuts off.
const std::array<PM7ListField, 5>& PM7ListFields() {
    static const std::array<PM7ListField, 5> fields = {{
        {1037, "Reduce for X", &CPM7SettingsBlock::ReduceForX, Powers(8)},
        {1038, "Reduce for Y", &CPM7SettingsBlock::ReduceForY, Powers(8)},
        {1039, "Reduce for Z", &CPM7SettingsBlock::ReduceForZ, Powers(16)},
        {1036, "Reduce for Oszi", &CPM7SettingsBlock::ReduceForOszi, Powers(4)},
        {1040, "Open Time of TDC in ns", &CPM7SettingsBlock::OpenTimeNs, OpenTimes()},
    }};
    return fields;
}

std::string PM7RangeMessage(std::int32_t min, std::int32_t max) {
    char text[96];
    std::snprintf(text, sizeof text, "Please enter an integer between %d and %d.", min, max);
    return text;
}

std::string CheckPM7Settings(const CPM7SettingsBlock& block) {
    char text[200];
    if (block.PM7Mode < PM7_MODE_11_11_0 || block.PM7Mode > PM7_MODE_7_7_8) {
        std::snprintf(text, sizeof text, "The PM7 histogram mode %d is not one of the four modes.", block.PM7Mode);
        return text;
    }
    for (const PM7EditField& field : kPM7EditFields) {
        const std::int32_t value = block.*field.Member;
        if (value < field.Min || value > field.Max) {
            // The temporary string from PM7RangeMessage lives until the end of this statement, so
            // its c_str is still valid while snprintf copies it.
            std::snprintf(text, sizeof text, "The PM7 setting \"%s\" (%d) does not fit the module.\n%s", field.Label,
                          value, PM7RangeMessage(field.Min, field.Max).c_str());
            return text;
        }
    }
    for (const PM7ListField& field : PM7ListFields()) {
        const std::int32_t value = block.*field.Member;
        // Positions count from 0: with the eight entries of "Reduce for X", 7 passes and 8 is
        // refused.
        if (value < 0 || value >= static_cast<std::int32_t>(field.Entries.size())) {
            std::snprintf(text, sizeof text, "The PM7 setting \"%s\" (list position %d) is not in its list.",
                          field.Label, value);
            return text;
        }
    }
    return {};
}
