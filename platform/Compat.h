// C runtime behaviours the system relies on, reproduced the same way on every
// platform, so that numbers read from commands and files, numbers written into
// reports and pseudo-random sequences come out as users have always seen them.
//
// - CompatAtoi/CompatAtol clamp out-of-range values instead of wrapping; a
//   "long" here has 32 bits, as in the files and commands that use it.
// - CompatAtof always reads '.' as the decimal point, whatever the locale.
// - CompatRand is the 15-bit linear congruential generator with its usual
//   constants, one state per thread, seeded with 1.
// - FormatString prints every exponent with at least three digits
//   ("1.000000e+000").
#pragma once

#include <cstdarg>
#include <string>

// Leading white space, an optional sign, decimal digits; stops at the first
// other character. Out-of-range values give INT_MAX / INT_MIN; no digits give 0.
int CompatAtoi(const char* text);
// The same in the 32-bit range (INT32_MAX / INT32_MIN).
long CompatAtol(const char* text);
// strtod in the "C" locale; 0 when nothing can be read. A null pointer gives 0.
double CompatAtof(const char* text);

// 0..32767; state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF.
int CompatRand();
void CompatSrand(unsigned seed);
constexpr int COMPAT_RAND_MAX = 0x7FFF;

// number * numerator / denominator in 64 bits, rounded to the nearest integer
// (halves away from zero); -1 when the denominator is 0 or the result does
// not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);

// printf formatting, except that %e, %E, and %g/%G when they choose the
// exponent form, print at least three exponent digits. Field widths count the
// widened number. "%I64d", "%I32d" and "%Id" are accepted as in the format
// strings of the other platform; "%n" writes nothing.
std::string FormatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* fmt, va_list args);

// Widens a two-digit exponent in a number printed by the C library
// ("1.5e+07" -> "1.5e+007"); other text is returned unchanged.
std::string WidenExponent(std::string number);
