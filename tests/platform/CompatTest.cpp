/*
 * Feeds the platform/Compat.h functions fixed inputs and compares the results with literal values.
 * The parsing, MulDiv and formatting tests are mostly tables walked by one loop, so a new case is
 * a new row. The random number tests depend on call order, because CompatRand advances a state
 * that CompatSrand resets and that belongs to the calling thread. The formatting tests reach
 * FormatString directly, and FormatStringV through the variadic Relay helper. One test switches
 * the process-wide numeric locale and must put it back.
 */
#include "platform/Compat.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Leading white space and one sign are skipped, then digits are read up to the first other
// character; a sign not directly followed by a digit gives 0. Values out of range clamp instead of
// wrapping: 4294967296 is 2^32, whose low 32 bits are 0, yet the result is INT_MAX.
TEST(Compat, AtoiReadsLikeTheOtherRuntime) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"42", 42},
        {"  12abc", 12},
        {"\t\n\v\f\r 7", 7},
        {"+15", 15},
        {"-15", -15},
        {"- 15", 0},
        {"--1", 0},
        {"abc", 0},
        {"", 0},
        {"12.9", 12},
        {"1e5", 1},
        {"0x1A", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"4294967296", INT_MAX},
        {"99999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999", INT_MIN},
        {"  -000000000000000000000000000012", -12},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(CompatAtoi(text), expected) << '"' << text << '"';
    // A null pointer reads as 0, like text without digits.
    EXPECT_EQ(CompatAtoi(nullptr), 0);
}

// Where long has 64 bits, 2147483648 would fit, so these rows hold the result to the 32-bit range.
// The lower limit is written as -2147483647L - 1 because 2147483648 is not a valid long literal
// where long has 32 bits.
TEST(Compat, AtolClampsToThirtyTwoBits) {
    const std::pair<const char*, long> cases[] = {
        {"123456", 123456},
        {"-123456", -123456},
        {"2147483647", 2147483647L},
        {"2147483648", 2147483647L},
        {"4294967296", 2147483647L},
        {"-2147483648", -2147483647L - 1},
        {"-99999999999", -2147483647L - 1},
        {" 5 6", 5},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(CompatAtol(text), expected) << '"' << text << '"';
}

// Parsing stops at the first character that cannot continue the number, so "1,5" gives 1.0 and the
// exponent in "-2.25e3xyz" still counts.
TEST(Compat, AtofUsesThePointWhateverTheLocale) {
    const std::pair<const char*, double> cases[] = {
        {"1.5", 1.5}, {"  -2.25e3xyz", -2250.0}, {"abc", 0.0}, {"", 0.0}, {".5", 0.5}, {"1,5", 1.0},
    };
    for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(CompatAtof(text), expected) << text;
    EXPECT_EQ(CompatAtof(nullptr), 0.0);

    // Under a locale with a decimal comma (when the system has one) the point
    // is still the decimal point.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The first locale that is installed is enough; with none of them installed the loop checks
    // nothing and the test still passes.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            EXPECT_DOUBLE_EQ(CompatAtof("3.75"), 3.75) << name;
            EXPECT_EQ(FormatString("%.2e", 1.5), "1.50e+000") << name;
            break;
        }
    }
    // The locale belongs to the whole process, so later tests would inherit it. The old name was
    // copied into a std::string because later setlocale calls may overwrite the buffer that the
    // first one returned.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(Compat, RandFollowsTheFifteenBitGenerator) {
    // The first values of the generator with the default seed 1 and with seed 0,
    // worked out from state = state * 214013 + 2531011, (state >> 16) & 0x7FFF.
    std::thread([] {
        // These values need a thread that has not called CompatSrand; on the test's main thread,
        // an earlier test could already have moved the state.
        const int seedOne[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
        for (int expected : seedOne) EXPECT_EQ(CompatRand(), expected);
        // Seeding restarts the sequence: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
        CompatSrand(1);
        EXPECT_EQ(CompatRand(), 41);
        // Seed 0 is a seed of its own, not another name for 1: the state becomes 2531011, and
        // 2531011 >> 16 is 38.
        CompatSrand(0);
        EXPECT_EQ(CompatRand(), 38);
        EXPECT_EQ(CompatRand(), 7719);
    }).join();
}

TEST(Compat, RandStaysInRangeAndEachThreadHasItsOwnState) {
    CompatSrand(12345);
    std::vector<int> here;
    for (int i = 0; i < 1000; ++i) {
        const int r = CompatRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, COMPAT_RAND_MAX);
        here.push_back(r);
    }
    // Another thread starts from seed 1 and does not disturb this one.
    int first = -1;
    std::thread([&] { first = CompatRand(); }).join();
    EXPECT_EQ(first, 41);
    // The same seed must replay the same 1000 values, though another thread drew a number in
    // between.
    CompatSrand(12345);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(CompatRand(), here[static_cast<std::size_t>(i)]);
}

// The product needs more than 32 bits before the division: INT_MAX * INT_MAX / INT_MAX must come
// back as INT_MAX. Failure is reported as -1, both for a zero divisor and for a result that does
// not fit, such as 4000000000.
TEST(Compat, MulDivRoundsToTheNearestAndFlagsFailures) {
    const std::tuple<int, int, int, int> cases[] = {
        {2970, 75, 100, 2228},      // 2227.5 rounds up
        {2100, 10, 100, 210},
        {400, 2970, 2100, 566},     // 565.71
        {-3, 1, 2, -2},             // halves go away from zero
        {3, 1, -2, -2},
        {-3, -1, -2, -2},
        {1, 1, 3, 0},
        {0, 5, 7, 0},
        {2000000000, 2, 1, -1},     // does not fit
        {5, 5, 0, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const auto& [a, b, c, expected] : cases) EXPECT_EQ(MulDiv(a, b, c), expected) << a << "*" << b << "/" << c;
}

// A two-digit exponent gains a zero, while 1e100 and 1e-300 already have three digits and stay. %g
// uses an exponent when it is below -4 or not below the precision: 1e-4 prints as 0.0001, but 1234
// with %.3g has exponent 3 and becomes 1.23e+003.
TEST(Compat, ExponentsHaveAtLeastThreeDigits) {
    struct Case {
        const char* fmt;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"%e", 0.0, "0.000000e+000"},
        {"%e", 1.0, "1.000000e+000"},
        {"%e", 1e-5, "1.000000e-005"},
        {"%e", 1e100, "1.000000e+100"},
        {"%e", 1e-300, "1.000000e-300"},
        {"%e", -12345.678, "-1.234568e+004"},
        {"%E", 2.5e-12, "2.500000E-012"},
        {"%.3e", 123456.0, "1.235e+005"},
        {"%.0e", 5.0, "5e+000"},
        {"%#.0e", 5.0, "5.e+000"},
        {"%+e", 3.0, "+3.000000e+000"},
        {"% e", 3.0, " 3.000000e+000"},
        {"%g", 1e-5, "1e-005"},
        {"%g", 1e-4, "0.0001"},
        {"%g", 123456.0, "123456"},
        {"%g", 1234567.0, "1.23457e+006"},
        {"%g", 1e100, "1e+100"},
        {"%G", 1.5e-20, "1.5E-020"},
        {"%.3g", 1234.0, "1.23e+003"},
        {"%g", 0.0, "0"},
        {"%g", -2.0, "-2"},
        {"%f", 1e5, "100000.000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatString(c.fmt, c.value), c.expected) << c.fmt << " " << c.value;
}

// Padding has to be worked out after the exponent is widened. "1.000000e+000" has 13 characters,
// so %15e adds two blanks; padding the 12-character form first and then inserting a digit would
// give 16. Zeros go between sign and digits, but infinities are padded with blanks even under the
// 0 flag.
TEST(Compat, FieldWidthsCountTheWidenedExponent) {
    struct Case {
        const char* fmt;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"%15e", 1.0, "  1.000000e+000"},
        {"%-15e|", 1.0, "1.000000e+000  |"},
        {"%015e", -1.0, "-01.000000e+000"},
        {"%12e", 1.0, "1.000000e+000"},  // the wider number overflows the field
        {"%10g", 1e-5, "    1e-005"},
        {"%010g", 1e-5, "00001e-005"},
        {"%10e", INFINITY, "       inf"},
        {"%010e", -INFINITY, "      -inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatString(c.fmt, c.value), c.expected) << c.fmt;
    EXPECT_EQ(FormatString("%*.*e", 14, 2, 1.0), "     1.00e+000");
    // A negative width taken from the arguments means left-aligned: 13 characters and one blank
    // fill the 14.
    EXPECT_EQ(FormatString("%*e", -14, 1.0), "1.000000e+000 ");
    // A negative precision counts as none given, so the default six decimals appear.
    EXPECT_EQ(FormatString("%.*e", -1, 1.0), "1.000000e+000");
    EXPECT_EQ(FormatString("%Le", 1.0L), "1.000000e+000");
}

TEST(Compat, OtherConversionsAreThoseOfPrintf) {
    EXPECT_EQ(FormatString("%d|%5d|%-5d|%05d|%+d", 42, 42, 42, 42, 42), "42|   42|42   |00042|+42");
    EXPECT_EQ(FormatString("%u %x %X %o %#x", 4000000000u, 255u, 255u, 8u, 255u), "4000000000 ff FF 10 0xff");
    EXPECT_EQ(FormatString("%ld %lld %zu", -5L, -6LL, std::size_t{7}), "-5 -6 7");
    // The length modifiers cut the value down: 70000 - 65536 = 4464 and 300 - 256 = 44.
    EXPECT_EQ(FormatString("%hd %hhu", 70000, 300), "4464 44");
    EXPECT_EQ(FormatString("%s|%10s|%-4s|%.2s", "abc", "right", "l", "truncate"),
              "abc|     right|l   |tr");
    EXPECT_EQ(FormatString("%c%c", 'o', 'k'), "ok");
    EXPECT_EQ(FormatString("100%% sure"), "100% sure");
    EXPECT_EQ(FormatString("%.2f %8.3f", 3.14159, -2.5), "3.14   -2.500");
    EXPECT_EQ(FormatString("no conversions"), "no conversions");
    const char* empty = "";
    EXPECT_EQ(FormatString(empty), "");
    EXPECT_EQ(FormatString("%s and %e", "1e+05", 1e5), "1e+05 and 1.000000e+005");  // text is untouched
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
TEST(Compat, FormatAcceptsTheOtherPlatformsLengthModifiers) {
    EXPECT_EQ(FormatString("%I64d %I64u", static_cast<long long>(-1) << 40, 1ULL << 40),
              "-1099511627776 1099511627776");
    EXPECT_EQ(FormatString("%I32d", -7), "-7");
    EXPECT_EQ(FormatString("%Iu", std::size_t{9}), "9");
}

TEST(Compat, FormatToleratesBadFormats) {
    int written = 0;
    // %n vanishes from the output and stores nothing; printf would have written 1, the count of
    // characters so far.
    EXPECT_EQ(FormatString("a%nb", &written), "ab");
    EXPECT_EQ(written, 0);
    // An incomplete or unknown conversion is copied to the output as it stands.
    EXPECT_EQ(FormatString("trailing %"), "trailing %");
    EXPECT_EQ(FormatString("%y stays"), "%y stays");
}
#pragma GCC diagnostic pop

// A caller's own variadic function handing its arguments on.
std::string Relay(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The callee may have consumed args, so afterwards it is passed to va_end and not read again.
    std::string s = FormatStringV(fmt, args);
    va_end(args);
    return s;
}

TEST(Compat, TheVaListFormServesVariadicWrappers) {
    EXPECT_EQ(Relay("%d %s %e", 7, "x", 1e-5), "7 x 1.000000e-005");
    // Star widths come from the same list, each just before its value: 4 then 1, and 3 then "a".
    // Taking them out of order would shift the later arguments.
    EXPECT_EQ(Relay("%*d|%-*s|", 4, 1, 3, "a"), "   1|a  |");
}

TEST(Compat, LongResultsAreComplete) {
    const std::string big(5000, 'x');
    EXPECT_EQ(FormatString("<%s>", big.c_str()), "<" + big + ">");
    EXPECT_EQ(FormatString("%300e", 1.0).size(), 300u);
}

// An exponent needs digits after the e before it is widened, so a lone "e" passes through
// unchanged.
TEST(Compat, WidenExponentLeavesOtherTextAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.5e+07", "1.5e+007"}, {"1.5E-7", "1.5E-007"}, {"1e+100", "1e+100"}, {"12.5", "12.5"},
        {"inf", "inf"},          {"nan", "nan"},         {"e", "e"},           {"", ""},
    };
    for (const auto& [in, expected] : cases) EXPECT_EQ(WidenExponent(in), expected) << in;
}

}  // namespace
