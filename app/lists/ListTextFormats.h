// The texts of list cells that are not plain numbers: times, the hexadecimal
// form of a parameter, overlay colours.
#pragma once

#include <cstdint>
#include <string>

// The history lists' time format.
inline constexpr const char* kListTimeFormat = "%m/%d/%Y - %H:%M:%S";

// The time (seconds since 1970) in local time through strftime, at most 127
// characters. Empty when no format is given, the text does not fit, or the
// time has no local form (a damaged record), so that one bad time empties
// one cell and not the whole list.
std::string FormatTimeText(std::int64_t time, const char* format);

// True when first is later than second.
inline bool TimeIsLater(std::int64_t first, std::int64_t second) { return first > second; }

// The 32-bit integer of a parameter's Value(hex) column: (|v| + 1e-8) with
// v's sign, truncated toward zero; INT32_MIN outside the 32-bit range and for
// a NaN.
std::int32_t ParameterHexValue(double value);
// "0x%x" of it (negative values as their two's complement).
std::string HexText(std::int32_t value);

// "%03d   %03d   %03d" of the red, green and blue bytes (bits 16-23, 8-15,
// 0-7) of an overlay colour, and "0x%06x" of it.
std::string OverlayColourText(std::uint32_t colour);
std::string OverlayColourHexText(std::uint32_t colour);

// The text with every carriage-return line-feed pair replaced by "|".
std::string JoinCommentLines(const std::string& comment);

// Lower case of the ASCII letters; other bytes stay.
std::string LowerListText(const std::string& text);
