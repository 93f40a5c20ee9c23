#include "utilities/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "platform/Compat.h"
#include "utilities/DoubleArray.h"

namespace {

// Runs a test body in a given time zone and restores the previous one.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

TEST(GetCStringNumber, Cases) {
    struct Case {
        const char* text;
        double expected;
    } const cases[] = {
        {"  0x1F", 31},
        {"0X1f", 31},
        {"ffh", 255},
        {"FFH", 255},
        {"1fh", 31},
        {"12.5", 12.5},
        {"  -3.25e2xyz", -325},
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {"0x", 0},
        {"0xg", 0},
        {"0xFFFFFFFFFFFFFFFF", -1},
        {"0x7FFFFFFFFFFFFFFF", 9223372036854775807.0},
        {"0x8000000000000000", -9223372036854775808.0},
        {"-0x10", -16},
        {"+0x10", 16},
        {"\t0x10 junk", 16},
        {"ab0x1", 0xab0},   // read from the start: "ab0" then 'x' ends the number
        {"h", 0},
        {"hello", 0},       // "h" first: nothing before it
        {"10h20", 16},
        {"1e3", 1000},      // 'e' is no 'h': decimal
        {"0.5", 0.5},
        {"  42", 42},
    };
    for (const Case& c : cases) EXPECT_EQ(GetCStringNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ByteOrder, ReversesInPlace) {
    std::uint16_t s = 0x1234;
    IntLegacy(&s);
    EXPECT_EQ(s, 0x3412);
    std::uint32_t l = 0x12345678u;
    LongLegacy(&l);
    EXPECT_EQ(l, 0x78563412u);
    LongLegacy(&l);
    EXPECT_EQ(l, 0x12345678u);

    // 1.0 as stored by a big-endian writer.
    std::uint8_t big[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
    DoubleLegacy(big);
    double d;
    std::memcpy(&d, big, 8);
    EXPECT_EQ(d, 1.0);
}

TEST(LegacyTime, PacksLocalTimeFields) {
    TimeZone utc("UTC");
    struct Case {
        std::int64_t time;
        std::uint16_t timeWord, dateWord;
    } const cases[] = {
        // 2026-12-18 19:52:10: 19*2048 + 52*32 + 10/2; 46*512 + 12*32 + 18
        {1797623530, 40581, 23954},
        {1797623531, 40581, 23954},  // odd seconds round down
        // 1980-01-01 00:00:00
        {315532800, 0, 33},
        // 2107-12-31 23:59:58: 23*2048 + 59*32 + 58/2; 127*512 + 12*32 + 31
        {4354819198, 49021, 65439},
        // 1970-01-01: the year field holds (1970 - 1980) in 7 bits = 118
        {0, 0, 118 * 512 + 32 + 1},
    };
    for (const Case& c : cases) {
        std::uint16_t words[2] = {1, 1};
        ToLegacyTime(c.time, words);
        EXPECT_EQ(words[0], c.timeWord) << c.time;
        EXPECT_EQ(words[1], c.dateWord) << c.time;
    }
}

TEST(LegacyTime, UnconvertibleTimePacksTheFailureFields) {
    // Year 0, month 0, day 0, 31:63:00.
    for (std::int64_t t : {std::int64_t{-1}, std::int64_t{32535216000}, std::numeric_limits<std::int64_t>::max()}) {
        std::uint16_t words[2] = {0, 0};
        ToLegacyTime(t, words);
        EXPECT_EQ(words[0], 31 * 2048 + 63 * 32) << t;
        EXPECT_EQ(words[1], 68 * 512) << t;
    }
}

TEST(LegacyTime, ToCTimeUnpacks) {
    TimeZone utc("UTC");
    std::int64_t t = 0;
    const std::uint16_t words[2] = {40581, 23954};
    EXPECT_EQ(ToCTime(t, words), 1797622530 + 1000);
    EXPECT_EQ(t, 1797623530);

    // Both words zero: month 0, day 0 of 1980 -> 30 November 1979.
    const std::uint16_t zero[2] = {0, 0};
    EXPECT_EQ(ToCTime(t, zero), 312768000);

    // Out-of-range fields are normalised: 1980, month 13, day 0 -> 31 December 1980.
    const std::uint16_t month13[2] = {0, 13 * 32};
    EXPECT_EQ(ToCTime(t, month13), 315532800 + 365 * 86400);

    // The packed words as one 32-bit value: time in the low half.
    const std::uint32_t packed = (23954u << 16) | 40581u;
    EXPECT_EQ(ToCTime(t, &packed), 1797623530);
}

TEST(LegacyTime, RoundTripRoundsDownToEvenSecond) {
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
        TimeZone tz(zone);
        // 1980 ... 2107, steps that hit odd seconds, both DST halves and
        // month ends.
        for (std::int64_t t = 315532800 + 86400; t < 4354819198 - 86400; t += 86400LL * 37 + 3601) {
            std::uint16_t words[2];
            ToLegacyTime(t, words);
            std::int64_t back = 0;
            ToCTime(back, words);
            // The hour that repeats when daylight saving ends is ambiguous.
            auto hourAt = [](std::int64_t when) {
                std::tm tm{};
                const std::time_t tt = static_cast<std::time_t>(when);
                localtime_r(&tt, &tm);
                return tm.tm_hour;
            };
            if (hourAt(t - 3600) == hourAt(t) || hourAt(t + 3600) == hourAt(t)) continue;
            EXPECT_EQ(back, t - (t % 2 == 0 ? 0 : 1)) << zone << " " << t;
        }
    }
}

TEST(Rounding, HalvesAwayFromZero) {
    struct Case {
        double value;
        std::int32_t i32;
        std::int64_t i64;
    } const cases[] = {
        {2.5, 3, 3},
        {-2.5, -3, -3},
        {-0.5, -1, -1},
        {0.49, 0, 0},
        {0.49999999999999994, 0, 0},  // floor(v + 0.5) would give 1
        {-0.49999999999999994, 0, 0},
        {1.4999999999999998, 1, 1},
        {0.0, 0, 0},
        {-0.0, 0, 0},
        {7.0, 7, 7},
        {-7.6, -8, -8},
        {2147483646.5, 2147483647, 2147483647},
        {-2147483648.4, -2147483647 - 1, -2147483648LL},
        {4503599627370495.5, 2147483647, 4503599627370496LL},  // 2^52 - 0.5
        {9007199254740993.0, 2147483647, 9007199254740992LL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToNearestInt32(c.value), c.i32) << c.value;
        EXPECT_EQ(RoundToNearestInt64(c.value), c.i64) << c.value;
    }
}

TEST(Rounding, UnsignedFullRange) {
    EXPECT_EQ(RoundToNearestUInt32(4294967295.4), 4294967295u);
    EXPECT_EQ(RoundToNearestUInt32(4294967294.5), 4294967295u);
    EXPECT_EQ(RoundToNearestUInt32(2147483648.5), 2147483649u);
    EXPECT_EQ(RoundToNearestUInt32(0.5), 1u);
    EXPECT_EQ(RoundToNearestUInt32(0.4), 0u);
    EXPECT_EQ(RoundToNearestUInt32(-0.4), 0u);
    EXPECT_EQ(RoundToNearestUInt64(9223372036854775808.0), 9223372036854775808ull);  // 2^63
    EXPECT_EQ(RoundToNearestUInt64(18446744073709549568.0), 18446744073709549568ull);  // largest double below 2^64
    EXPECT_EQ(RoundToNearestUInt64(3.5), 4u);
    // Outside the range (callers keep inside it): saturated, never undefined.
    EXPECT_EQ(RoundToNearestUInt32(1e12), 4294967295u);
    EXPECT_EQ(RoundToNearestUInt32(-5.0), 0u);
    EXPECT_EQ(RoundToNearestInt32(1e12), 2147483647);
    EXPECT_EQ(RoundToNearestInt32(-1e12), -2147483647 - 1);
    EXPECT_EQ(RoundToNearestInt32(std::nan("")), 0);
    EXPECT_EQ(RoundToNearestUInt64(1e30), std::numeric_limits<std::uint64_t>::max());
}

TEST(OrthogonalToRPhi, Cases) {
    struct Case {
        double x, y, r, phi;
    } const cases[] = {
        {0, -1, 1, 270},
        {-1, 0, 1, 180},
        {0, 0, 0, 0},
        {1, 0, 1, 0},
        {0, 1, 1, 90},
        {1, 1, std::sqrt(2.0), 45},
        {-1, 1, std::sqrt(2.0), 135},
        {-1, -1, std::sqrt(2.0), 225},
        {1, -1, std::sqrt(2.0), 315},
        {3, 4, 5, 53.13010235415598},
        {-0.0, 0, 0, 0},
        {1e-150, -1e-150, 1.414213562373095e-150, 315},
    };
    for (const Case& c : cases) {
        double r = -1, phi = -1;
        OrthogonalToRPhi(c.x, c.y, &r, &phi);
        EXPECT_NEAR(r, c.r, 1e-12 * std::max(1.0, c.r)) << c.x << "," << c.y;
        EXPECT_NEAR(phi, c.phi, 1e-9) << c.x << "," << c.y;
        EXPECT_GE(phi, 0.0);
        EXPECT_LT(phi, 360.0);
    }
    double r, phi = -1;
    OrthogonalToRPhi(std::nan(""), 1.0, &r, &phi);
    EXPECT_EQ(phi, 0.0) << "a NaN angle becomes 0";
}

std::vector<double> Values(const CDoubleArray& a) { return std::vector<double>(a.GetData(), a.GetData() + a.GetSize()); }

CDoubleArray Array(const std::vector<double>& v) {
    CDoubleArray a;
    for (double x : v) a.Add(x);
    return a;
}

TEST(GP1Correction, DitheringWithKnownDraws) {
    // The generator seeded with 1 gives 41, 18467, 6334, 26500, 19169,
    // 15724 (u = 0.00125, 0.564, 0.193, 0.809, 0.585, 0.480).
    struct Case {
        const char* what;
        int mode;
        std::vector<double> in, out;
        int nextDraw;  // the generator's next value: shows how many draws were used
    } const cases[] = {
        // 16: +1 (u1 <= 0.8), odd -> u2 > 0.4 stays; 29: +2 (u3 <= 0.28), odd -> u4 > 0.4;
        // 2: no test matches, no draw; 30: u5 > 0.25 leaves it.
        {"mode 1 steps 1, 2, 4, 5", 1, {16, 29, 2, 30}, {17, 31, 2, 30}, 15724},
        // 60: u1 <= 0.1 -> 59; 90: u2 > 0.25 stays; 30: 0.1 < u3 <= 0.25 -> 31.
        {"mode 1 step 5 both ways", 1, {60, 90, 30, 2}, {59, 90, 31, 2}, 26500},
        // 22: (22-22) -> u1 <= 0.28 -> 23, odd -> u2 > 0.4 stays.
        {"mode 1 step 3", 1, {22, 4, 6, 8}, {23, 4, 6, 8}, 6334},
        // 14: u1 <= 0.2 -> 15; 8: u2 > 0.12 stays; 29: u3 <= 0.2 -> 30; 23: u4 > 0.12 stays.
        {"mode 4", 4, {14, 8, 29, 23}, {15, 8, 30, 23}, 19169},
        {"mode 2 changes nothing", 2, {16, 29, 14, 8}, {16, 29, 14, 8}, 41},
        {"mode 0 changes nothing", 0, {16, 29, 14, 8}, {16, 29, 14, 8}, 41},
        // Negative odd values: fmod gives -1, not 1.
        {"mode 1 negative odd", 1, {-3, -5, -7, -9}, {-3, -5, -7, -9}, 41},
    };
    for (const Case& c : cases) {
        std::vector<double> in = c.in, out = c.out;
        in.insert(in.begin(), 16);  // neighbours outside the four stay as they are
        in.push_back(29);
        out.insert(out.begin(), 16);
        out.push_back(29);
        CDoubleArray a = Array(in);
        CompatSrand(1);
        CorrectGP1DifferentialNonlinearity(&a, 0, 1, c.mode);
        EXPECT_EQ(Values(a), out) << c.what;
        EXPECT_EQ(CompatRand(), c.nextDraw) << c.what;
    }
}

TEST(GP1Correction, ResultsStayWithinTheirSteps) {
    // Over many draws every value ends in the set its steps allow.
    CompatSrand(7);
    int raised = 0, lowered = 0;
    for (int round = 0; round < 2000; ++round) {
        CDoubleArray a = Array({29, 16, 59, 30});
        CorrectGP1DifferentialNonlinearity(&a, 0, 0, 1);
        // 29 -> 29/30 (odd +1) or 31/32; 16 -> 16/17/18; 59 -> 61 (+2), odd +1, and 60 may go 59/61:
        // 59 ... 62; 30 -> 29/30/31.
        EXPECT_TRUE(a[0] == 29 || a[0] == 30 || a[0] == 31 || a[0] == 32) << a[0];
        EXPECT_TRUE(a[1] >= 16 && a[1] <= 18) << a[1];
        EXPECT_TRUE(a[2] >= 59 && a[2] <= 62) << a[2];
        EXPECT_TRUE(a[3] >= 29 && a[3] <= 31) << a[3];
        raised += a[3] == 31;
        lowered += a[3] == 29;
    }
    // 30 goes down with probability 0.1 and up with 0.15.
    EXPECT_GT(lowered, 100);
    EXPECT_GT(raised, lowered);
}

}  // namespace
