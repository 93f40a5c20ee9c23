/*
 * Parses numbers, generates pseudo-random values, scales integers and formats printf-style text
 * with results that do not depend on the host's long size or its two-digit exponents. The integer
 * parsers share one clamping routine, and the random functions share a per-thread state.
 * Formatting splits each conversion into a Spec, rebuilds it in the C library's spelling and
 * fetches an argument of the matching type for vsnprintf. Conversions that may print a decimal
 * exponent take a longer path: they are converted without a width, given at least three exponent
 * digits, and only then padded.
 */
#include "platform/Compat.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <cwchar>
#include <locale.h>

namespace {

// Matches the space and the range tab to carriage return. Unlike isspace it ignores the current
// locale and accepts negative char values.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads [space][sign]digits, clamping the magnitude into [minValue, maxValue].
std::int64_t ParseClamped(const char* text, std::int64_t minValue, std::int64_t maxValue) {
    // Null text, and text with no digits after the optional sign, both give 0.
    if (!text) return 0;
    while (IsSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // The limit is the largest magnitude allowed for this sign. Adding 1 before negating keeps the
    // sum in range even for the lowest 64-bit value: for INT_MIN it is 2147483647 + 1 =
    // 2147483648, one more than the positive limit.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(-(minValue + 1)) + 1
                                         : static_cast<std::uint64_t>(maxValue);
    std::uint64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(*text - '0');
        // Resetting to limit + 1 on every excess digit keeps the magnitude small, so a digit
        // string of any length cannot wrap the 64-bit value back into range.
        if (magnitude > limit) magnitude = limit + 1;  // saturated: stays out of range
    }
    if (magnitude > limit) return negative ? minValue : maxValue;
    return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

// Created on the first call and reused afterwards, so parsing does not depend on what setlocale
// has selected.
locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Each thread has its own sequence, starting from 1 until that thread calls CompatSrand.
thread_local std::uint32_t t_randState = 1;

// One conversion of a format string, taken apart.
struct Spec {
    std::string flags;
    // -1 means no width was given.
    int width = -1;
    // Negative means absent, which differs from 0: "%.f" sets 0 and prints no decimals, while "%f"
    // leaves the library's default.
    int precision = -1;
    std::string length;  // in the C library's spelling
    char conversion = 0;
};

// Appends one printf conversion to out. The first pass writes to a stack buffer and also measures
// the result; only text of 256 characters or more needs a second pass straight into the string.
void AppendFormatted(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void AppendFormatted(std::string& out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand.
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
    } else {
        const std::size_t at = out.size();
        // The extra byte is for the terminating null that vsnprintf writes; the resize after it
        // drops that byte again.
        out.resize(at + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, fmt, copy);
        out.resize(at + static_cast<std::size_t>(n));
    }
    va_end(copy);
}

// Turns a Spec back into a format string. With width 8, flag '-', length "ll" and conversion 'd'
// it gives "%-8lld"; without the width, the flags that only affect padding have no effect.
std::string BuildFormat(const Spec& s, bool withWidth) {
    std::string f = "%" + s.flags;
    if (withWidth && s.width >= 0) f += std::to_string(s.width);
    if (s.precision >= 0) f += "." + std::to_string(s.precision);
    f += s.length;
    f += s.conversion;
    return f;
}

// Pads a converted floating-point number to the field width the way printf
// does: spaces on the right for '-', zeros after the sign for '0' (finite
// numbers only), else spaces on the left.
void PadNumber(std::string& out, std::string number, const Spec& s) {
    const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
    if (number.size() < width) {
        const std::size_t fill = width - number.size();
        const bool left = s.flags.find('-') != std::string::npos;
        const bool zero = s.flags.find('0') != std::string::npos;
        // Infinity and NaN are recognised by their letters, because zeros in front of "inf" would
        // be wrong; they get spaces instead.
        const bool finite = number.find_first_of("0123456789") != std::string::npos &&
                            number.find_first_of("iInN") == std::string::npos;
        if (left) {
            number.append(fill, ' ');
        } else if (zero && finite) {
            // Zeros go behind a leading sign or space: "-1.5e+000" in a width of 10 becomes
            // "-01.5e+000".
            std::size_t at = (!number.empty() && (number[0] == '-' || number[0] == '+' || number[0] == ' ')) ? 1 : 0;
            number.insert(at, fill, '0');
        } else {
            number.insert(0, fill, ' ');
        }
    }
    out += number;
}

// The C library's spelling of the length modifier, from the other platform's
// "I64", "I32" and "I" as well as the standard ones.
std::string ReadLength(const char*& p) {
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        p += 3;
        return "ll";
    }
    if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
        p += 3;
        return "";
    }
    if (p[0] == 'I') {
        ++p;
        return "z";
    }
    if ((p[0] == 'h' && p[1] == 'h') || (p[0] == 'l' && p[1] == 'l')) {
        std::string l(p, 2);
        p += 2;
        return l;
    }
    if (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'j' || *p == 'z' || *p == 't') return std::string(1, *p++);
    if (*p == 'q') {
        ++p;
        return "ll";
    }
    return "";
}

}  // namespace

int CompatAtoi(const char* text) { return static_cast<int>(ParseClamped(text, INT_MIN, INT_MAX)); }

// Clamps to 32 bits even where long has 64, so large values give the same result on every host.
long CompatAtol(const char* text) { return static_cast<long>(ParseClamped(text, INT32_MIN, INT32_MAX)); }

double CompatAtof(const char* text) {
    if (!text) return 0.0;
    return strtod_l(text, nullptr, CLocale());
}

// A linear congruential step modulo 2^32, returning bits 16 to 30, so results lie in 0 to 32767.
// From state 1 the new state is 2745024 and the result 41.
int CompatRand() {
    t_randState = t_randState * 214013u + 2531011u;
    return static_cast<int>((t_randState >> 16) & 0x7FFF);
}

void CompatSrand(unsigned seed) { t_randState = seed; }

// Computes number * numerator / denominator with a 64-bit product, rounding halves away from zero.
// Returns -1 for a zero denominator or a result outside ±INT_MAX, which callers cannot tell from a
// true -1.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    std::int64_t divisor = denominator;
    // A positive divisor lets the sign of the product alone decide the rounding direction.
    if (divisor < 0) {
        divisor = -divisor;
        product = -product;
    }
    const std::int64_t half = divisor / 2;
    // Division truncates toward zero, so half is added with the product's sign: 7 / 2 gives (7 +
    // 1) / 2 = 4, and -7 / 2 gives -4.
    const std::int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > INT_MAX || result < -INT_MAX) return -1;
    return static_cast<int>(result);
}

// Pads the exponent with zeros to three digits, so "1.5e+07" becomes "1.5e+007". Text without an
// exponent, such as "inf", and longer exponents come back unchanged.
std::string WidenExponent(std::string number) {
    const std::size_t e = number.find_first_of("eE");
    if (e == std::string::npos || e + 1 >= number.size()) return number;
    std::size_t digits = e + 1;
    if (number[digits] == '+' || number[digits] == '-') ++digits;
    std::size_t end = digits;
    while (end < number.size() && number[end] >= '0' && number[end] <= '9') ++end;
    if (end - digits < 3 && end > digits) number.insert(digits, 3 - (end - digits), '0');
    return number;
}

std::string FormatString(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = FormatStringV(fmt, args);
    va_end(args);
    return s;
}

std::string FormatStringV(const char* fmt, va_list argsIn) {
    std::string out;
    if (!fmt) return out;
    va_list args;
    // Arguments are taken from a copy; the caller still has to end its own list.
    va_copy(args, argsIn);
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            const std::size_t n = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        // The start of the conversion is kept so that an incomplete or unknown one can be copied
        // to the output verbatim.
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        Spec s;
        while (*p && std::strchr("-+ #0'", *p)) s.flags += *p++;
        if (*p == '*') {
            ++p;
            s.width = va_arg(args, int);
            if (s.width < 0) {
                s.flags += '-';
                // A negative '*' width means left alignment in its absolute value. INT_MIN has no
                // positive counterpart in int, hence the substitute.
                s.width = s.width == INT_MIN ? INT_MAX : -s.width;
            }
        } else {
            while (*p >= '0' && *p <= '9') s.width = (s.width < 0 ? 0 : s.width) * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                s.precision = va_arg(args, int);  // negative: as if none was given
            } else {
                s.precision = 0;
                while (*p >= '0' && *p <= '9') s.precision = s.precision * 10 + (*p++ - '0');
            }
        }
        s.length = ReadLength(p);
        s.conversion = *p;
        if (!s.conversion) {  // a lone '%' at the end: printed as it stands
            out.append(start);
            break;
        }
        ++p;
        const std::string f = BuildFormat(s, true);
        const std::string& L = s.length;
        // The type given to va_arg must match both the rebuilt format and what the caller passed,
        // or later arguments are read from the wrong place. The h and hh lengths use int because
        // variadic arguments are promoted.
        switch (s.conversion) {
        case 'd':
        case 'i':
            if (L == "ll")
                AppendFormatted(out, f.c_str(), va_arg(args, long long));
            else if (L == "l")
                AppendFormatted(out, f.c_str(), va_arg(args, long));
            else if (L == "j")
                AppendFormatted(out, f.c_str(), va_arg(args, std::intmax_t));
            else if (L == "z" || L == "t")
                AppendFormatted(out, f.c_str(), va_arg(args, std::ptrdiff_t));
            else
                AppendFormatted(out, f.c_str(), va_arg(args, int));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            if (L == "ll")
                AppendFormatted(out, f.c_str(), va_arg(args, unsigned long long));
            else if (L == "l")
                AppendFormatted(out, f.c_str(), va_arg(args, unsigned long));
            else if (L == "j")
                AppendFormatted(out, f.c_str(), va_arg(args, std::uintmax_t));
            else if (L == "z" || L == "t")
                AppendFormatted(out, f.c_str(), va_arg(args, std::size_t));
            else
                AppendFormatted(out, f.c_str(), va_arg(args, unsigned));
            break;
        case 'c':
        case 'C':
            if (L == "l" || s.conversion == 'C')
                AppendFormatted(out, f.c_str(), static_cast<wint_t>(va_arg(args, unsigned)));
            else
                AppendFormatted(out, f.c_str(), va_arg(args, int));
            break;
        case 's':
        case 'S':
            if (L == "l" || s.conversion == 'S')
                AppendFormatted(out, f.c_str(), va_arg(args, const wchar_t*));
            else
                AppendFormatted(out, f.c_str(), va_arg(args, const char*));
            break;
        case 'p':
            AppendFormatted(out, f.c_str(), va_arg(args, void*));
            break;
        case 'n':
            // Writing through a pointer taken from the arguments is refused.
            (void)va_arg(args, void*);
            break;
        case 'f':
        case 'F':
        case 'a':
        case 'A':
            if (L == "L")
                AppendFormatted(out, f.c_str(), va_arg(args, long double));
            else
                AppendFormatted(out, f.c_str(), va_arg(args, double));
            break;
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            std::string number;
            // The width is held back because widening lengthens the text: padding first would let
            // "1.5e+07" in a width of 10 grow to 11 characters.
            const std::string bare = BuildFormat(s, false);
            if (L == "L")
                AppendFormatted(number, bare.c_str(), va_arg(args, long double));
            else
                AppendFormatted(number, bare.c_str(), va_arg(args, double));
            PadNumber(out, WidenExponent(std::move(number)), s);
            break;
        }
        default:
            // Not a conversion: printed as it stands, nothing consumed.
            out.append(start, static_cast<std::size_t>(p - start));
            break;
        }
    }
    va_end(args);
    return out;
}
