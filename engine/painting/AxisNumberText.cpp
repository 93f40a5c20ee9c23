/*
 * Turns a value into short label text: the magnitude picks a printf format, then padding and
 * needless zeros are trimmed. Tick labels first catch values that are practically zero.
 */
#include "engine/painting/AxisNumberText.h"

#include "platform/Compat.h"

#include <cmath>

int SelectAxisNumberStyle(double value) {
    const double a = std::fabs(value) / 10.0;
    if (a == 0.0) return 0;
    const double l = std::log10(a);
    double e = std::floor(l);
    // Below 10 the logarithm is negative and e ends two under its floor: 5 gives a = 0.5, e = -3,
    // s = 0.005, so style 2.
    if (l < 0.0) e -= 1.0;
    if (std::fabs(l - e) > 0.9999) e += l >= 0.0 ? 1.0 : -1.0;
    // The power of ten through exp: 10^e comes out a hair below the exact
    // value, which puts 100 in style 1 and 250 in style 0.
    const double p = std::exp(e * 2.3025850929940455);
    const double m = a / p;
    // Rounds a down to 1, 2.5 or 5 times the power of ten: 600 gives 50, style 0.
    const double s = m >= 5.0 ? 5.0 * p : m >= 2.5 ? 2.5 * p : p;
    if (s >= 10000.0 || s <= 0.01) return 2;
    if (s >= 10.0) return 0;
    return 1;
}

namespace {

void CutTrailing(std::string& text, char c) {
    while (!text.empty() && text.back() == c) text.pop_back();
}

}  // namespace

std::string FormatAxisNumber(double value) {
    if (!std::isfinite(value)) return " ";
    const int style = SelectAxisNumberStyle(value);
    std::string text = FormatString(style == 0 ? "%10.2f" : style == 1 ? "%10.4f" : "%10.3e", value);
    text.erase(0, text.find_first_not_of(' '));
    if (style != 2) {
        // Zeros go before the point, which shields the integer's own zeros: "250.00", "250.",
        // "250".
        CutTrailing(text, '0');
        CutTrailing(text, '.');
        return text;
    }
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    std::string sign = e + 1 < text.size() ? text.substr(e + 1, 1) : "";
    std::string digits = e + 2 < text.size() ? text.substr(e + 2) : "";
    // "05" becomes "5"; "00" becomes empty, which drops the whole exponent.
    digits.erase(0, digits.find_first_not_of('0') == std::string::npos ? digits.size() : digits.find_first_not_of('0'));
    CutTrailing(mantissa, '0');
    CutTrailing(mantissa, '.');
    return digits.empty() ? mantissa : mantissa + text[e] + sign + digits;
}

std::string FormatTickNumber(double value, double span) {
    if (std::fabs(value) < span / 100.0) return "0";
    return FormatAxisNumber(value);
}
