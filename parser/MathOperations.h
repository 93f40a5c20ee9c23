// The arithmetic of the math commands that is more than one operator of the
// language: comparisons with their tolerance, the logical operators, int and
// rnd. The record-by-record run and the flat run share it, so both give the
// same value bit for bit.
#pragma once

#include <cmath>

#include "VarnexParser.h"
#include "platform/Compat.h"

// Comparisons allow a relative tolerance of (|a| + |b|) * 1e-15; two operands
// that are both 0 are equal.
template <int Op>
inline bool MathComparison(double a, double b) {
    if (a == 0.0 && b == 0.0) {
        return Op == MATH_OP_EQUAL || Op == MATH_OP_GREATER_EQUAL || Op == MATH_OP_LESS_EQUAL;
    }
    const double t = (std::fabs(a) + std::fabs(b)) * 1e-15;
    const double d = a - b;
    if constexpr (Op == MATH_OP_GREATER) return d > t;
    if constexpr (Op == MATH_OP_LESS) return d < -t;
    if constexpr (Op == MATH_OP_EQUAL) return std::fabs(d) < t;
    if constexpr (Op == MATH_OP_GREATER_EQUAL) return d > -t;
    if constexpr (Op == MATH_OP_LESS_EQUAL) return d < t;
    if constexpr (Op == MATH_OP_NOT_EQUAL) return std::fabs(d) > t;
    return false;
}

inline bool MathAnd(double a, double b) { return std::fabs(a) > 1e-15 && std::fabs(b) > 1e-15; }
inline bool MathOr(double a, double b) { return std::fabs(a) > 1e-15 || std::fabs(b) > 1e-15; }

inline double MathInt(double a) { return static_cast<double>(TruncateToInt32(a, 0)); }

// Two draws of the runtime library's generator make a value from 0 up to a.
inline double MathRandom(double a) {
    const int first = CompatRand();
    const int second = CompatRand();
    const double r = (first * 32768.0 + second) / 1073741824.0;
    return r * a;
}
