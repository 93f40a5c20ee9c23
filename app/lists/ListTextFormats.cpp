/*
 * Builds cell texts and the integer behind a hexadecimal cell from plain values. The functions
 * keep no state of their own and can be called in any order; only HexText is meant to follow
 * another, taking the result of ParameterHexValue.
 */
#include "app/lists/ListTextFormats.h"

#include <cmath>
#include <cstdio>
#include <ctime>

std::string FormatTimeText(std::int64_t time, const char* format) {
    if (!format || !*format) return {};
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char text[128];
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
    // After a zero return the buffer's contents are unspecified, so they must not be used.
    if (n == 0) return {};
    return std::string(text, n);
}

std::int32_t ParameterHexValue(double value) {
    const double sign = value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);
    // The small lift keeps a value just below an integer from losing one: 2.9999999999 gives 3 and
    // -2.9999999999 gives -3.
    const double lifted = std::trunc((std::fabs(value) + 1e-8) * sign);
    // Written as a negated range test so that a NaN, which fails both comparisons, also ends here
    // and never reaches the cast.
    if (!(lifted >= -2147483648.0 && lifted <= 2147483647.0)) return INT32_MIN;
    return static_cast<std::int32_t>(lifted);
}

std::string HexText(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

std::string OverlayColourText(std::uint32_t colour) {
    char text[32];
    std::snprintf(text, sizeof text, "%03u   %03u   %03u", (colour >> 16) & 0xFFu, (colour >> 8) & 0xFFu,
                  colour & 0xFFu);
    return text;
}

std::string OverlayColourHexText(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06x", colour);
    return text;
}

std::string JoinCommentLines(const std::string& comment) {
    std::string joined;
    joined.reserve(comment.size());
    for (std::size_t i = 0; i < comment.size(); ++i) {
        // Only the full pair is replaced; a lone carriage return or line feed is copied unchanged.
        if (comment[i] == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') {
            joined += '|';
            ++i;
        } else {
            joined += comment[i];
        }
    }
    return joined;
}

std::string LowerListText(const std::string& text) {
    std::string lowered = text;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}
