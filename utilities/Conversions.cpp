/*
 * Converts values between forms: number texts to doubles, byte orders, packed date and time words
 * to seconds and back, doubles to integers, and x, y to a radius and an angle. One further
 * function shifts selected array values at random. The public functions work independently of each
 * other, but both hexadecimal notations share one reader, and the rounding functions share two
 * templates that saturate instead of overflowing.
 */
#include "utilities/Conversions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>

#include "platform/Compat.h"
#include "utilities/DoubleArray.h"

namespace {

// Reads a hexadecimal number the way the runtime's "%I64x" input does: an
// optional sign, an optional "0x", then hex digits, accumulated modulo 2^64.
// Returns false when no digit is found.
bool ReadHex64(const std::string& text, std::int64_t& value) {
    // The text -0x10 gives -16. More than 16 digits push the leading ones out, and
    // ffffffffffffffff gives -1. value is written only on success.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The prefix is skipped only when a hex digit follows; otherwise 0x alone reads as the single
    // digit 0 and succeeds.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    std::uint64_t v = 0;
    std::size_t digits = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        const unsigned d = c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'a' + 10);
        v = (v << 4) | d;
    }
    if (digits == 0) return false;
    if (negative) v = ~v + 1;
    value = static_cast<std::int64_t>(v);
    return true;
}

void Reverse(void* p, std::size_t n) {
    auto* b = static_cast<std::uint8_t*>(p);
    std::reverse(b, b + n);
}

// The largest time the local-time conversion of the Windows runtime takes:
// 3000-12-31 23:59:59 UTC.
constexpr std::int64_t kMaxLocalTime = 32535215999LL;

template <class T>
T RoundSigned(double value) {
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Comparing the fraction, rather than
    // adding 0.5 and truncating, keeps the largest double below 0.5 at 0. NaN gives 0.
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    double r = t;
    const double fraction = value - t;
    if (fraction >= 0.5)
        r += 1.0;
    else if (fraction <= -0.5)
        r -= 1.0;
    // Saturate instead of the undefined conversion of out-of-range values.
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    // For 64 bits the maximum becomes 2^63 as a double, one past the range, so >= must catch that
    // value before the cast.
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

template <class T>
T RoundUnsigned(double value) {
    if (std::isnan(value) || value <= -0.5) return 0;
    const double t = std::trunc(value);
    double r = t;
    if (value - t >= 0.5) r += 1.0;
    // 2^64 (or 2^32) as a double is the first value past the range.
    const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (r >= limit) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

}  // namespace

double GetCStringNumber(std::string text) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    std::string s = text.substr(start);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    std::int64_t value = 0;
    // The order of the tests matters: 0x anywhere in the text means hexadecimal, then an h ends a
    // hexadecimal number, and the rest is decimal. 0x1F and 1Fh both give 31; the text is in lower
    // case by now, so 0X and H count too.
    if (s.find("0x") != std::string::npos) {
        return ReadHex64(s, value) ? static_cast<double>(value) : 0.0;
    }
    const std::size_t h = s.find('h');
    if (h != std::string::npos) {
        return ReadHex64(s.substr(0, h), value) ? static_cast<double>(value) : 0.0;
    }
    return CompatAtof(s.c_str());
}

// The swap happens whatever the machine's byte order, and a second call undoes it.
void IntLegacy(void* twoBytes) { Reverse(twoBytes, 2); }
void LongLegacy(void* fourBytes) { Reverse(fourBytes, 4); }
void DoubleLegacy(void* eightBytes) { Reverse(eightBytes, 8); }

void ToLegacyTime(std::int64_t time, void* words) {
    // These values stand when the time is out of range or cannot be converted: the words become
    // 0xFFE0 and 0x8800, with month and day 0.
    int year = 0, month = 0, day = 0, hour = 31, minute = 63, second = 0;
    std::tm local{};
    const std::time_t t = static_cast<std::time_t>(time);
    if (time >= 0 && time <= kMaxLocalTime && localtime_r(&t, &local) != nullptr) {
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
        day = local.tm_mday;
        hour = local.tm_hour;
        minute = local.tm_min;
        second = local.tm_sec;
    }
    // Hour, minute and half the second take 5, 6 and 5 bits: 03:04:06 gives 0x1883, and odd
    // seconds lose one. The date word counts years from 1980 in 7 bits, so 1980 to 2107 fit.
    const auto timeWord = static_cast<std::uint16_t>(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) |
                                                     ((second / 2) & 0x1F));
    const auto dateWord = static_cast<std::uint16_t>((((year - 1980) & 0x7F) << 9) | ((month & 0x0F) << 5) |
                                                     (day & 0x1F));
    std::memcpy(words, &timeWord, 2);
    std::memcpy(static_cast<std::uint8_t*>(words) + 2, &dateWord, 2);
}

std::int64_t ToCTime(std::int64_t& out, const void* words) {
    std::uint16_t timeWord = 0, dateWord = 0;
    std::memcpy(&timeWord, words, 2);
    std::memcpy(&dateWord, static_cast<const std::uint8_t*>(words) + 2, 2);

    std::tm local{};
    if (timeWord == 0 && dateWord == 0) {
        local.tm_year = 1980 - 1900;
        // mktime normalises month 0 and day 0 backwards, so two zero words give the last day of
        // November 1979 instead of an error.
        local.tm_mon = -1;  // month 0
        local.tm_mday = 0;  // day 0
    } else {
        local.tm_year = 1980 + dateWord / 512 - 1900;
        local.tm_mon = (dateWord / 32) % 16 - 1;
        local.tm_mday = dateWord % 32;
        local.tm_hour = timeWord / 2048;
        local.tm_min = (timeWord / 32) % 64;
        local.tm_sec = (timeWord % 32) * 2;
    }
    // The value -1 lets mktime decide whether summer time applies. mktime also carries fields
    // over: month 15 passes as March of the next year.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1) || t < 0 || t > kMaxLocalTime)
        throw COleException(VARNEX_E_INVALIDARG, "The packed date and time do not form a valid time");
    out = static_cast<std::int64_t>(t);
    return static_cast<std::int64_t>(t);
}

std::int32_t RoundToNearestInt32(double value) { return RoundSigned<std::int32_t>(value); }
std::int64_t RoundToNearestInt64(double value) { return RoundSigned<std::int64_t>(value); }
std::uint32_t RoundToNearestUInt32(double value) { return RoundUnsigned<std::uint32_t>(value); }
std::uint64_t RoundToNearestUInt64(double value) { return RoundUnsigned<std::uint64_t>(value); }

void OrthogonalToRPhi(double x, double y, double* r, double* phi) {
    const double radius = std::sqrt(x * x + y * y);
    double angle = 0.0;
    if (radius == 0.0) {
        angle = 0.0;
    } else if (y != 0.0) {
        const double pi = 2.0 * std::asin(1.0);
        // acos covers 0 to 180 degrees and loses the sign of y, which is put back next: x = 0, y =
        // -1 gives 90, then -90, and finally 270.
        angle = std::acos(x / radius) * 180.0 / pi;
        if (y < 0.0) angle = -angle;
    } else {
        angle = x >= 0.0 ? 0.0 : 180.0;
    }
    if (std::isnan(angle)) angle = 0.0;
    if (angle < 0.0) angle += 360.0;
    if (r) *r = radius;
    if (phi) *phi = angle;
}

namespace {

double Draw() { return static_cast<double>(CompatRand()) / 32767.0; }
bool WithProbability(double p) { return Draw() <= p; }

}  // namespace

// Works on the four elements from first on, which the array must hold; modes other than 1 and 4
// change nothing.
void CorrectGP1DifferentialNonlinearity(CDoubleArray* values, int unused, int first, int mode) {
    if (values == nullptr || (mode != 1 && mode != 4)) return;
    CDoubleArray& a = *values;
    for (int i = first; i < first + 4; ++i) {
        const double original = a[i];
        double v = original;
        if (mode == 1) {
            // The tests run in sequence on the changing v: 29 may become 31 and then, being odd,
            // 32, or it may go to 30 and reach the last test. A draw is made only when the value
            // matches, so reordering the tests changes both the results and the use of the random
            // sequence.
            if (std::fmod(v - 29.0, 30.0) == 0.0 && WithProbability(0.28)) v += 2.0;
            if (std::fmod(v - 16.0, 30.0) == 0.0 && WithProbability(0.8)) v += 1.0;
            if (std::fmod(v - 22.0, 30.0) == 0.0 && WithProbability(0.28)) v += 1.0;
            if (std::fmod(v, 2.0) == 1.0 && WithProbability(0.4)) v += 1.0;
            if (std::fmod(v - 30.0, 30.0) == 0.0) {
                const double u = Draw();
                if (u <= 0.1)
                    v -= 1.0;
                else if (u <= 0.25)
                    v += 1.0;
            }
        } else {
            if (std::fmod(v - 14.0, 15.0) == 0.0 && WithProbability(0.2)) v += 1.0;
            if (std::fmod(v - 8.0, 15.0) == 0.0 && WithProbability(0.12)) v += 1.0;
        }
        if (v != original) a[i] = v;
    }
}
