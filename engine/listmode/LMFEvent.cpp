/*
 * Converts event records between raw bytes and doubles, in both directions. A table indexed by the
 * format code gives the value width and the slots of a time stamp, and the two switches send each
 * code to a loop for its type. The record writers put a stamp of 0, 4 or 8 bytes in front and let
 * EncodeLMFValues fill the rest, so both produce the same bytes. Nothing is kept between calls,
 * and an unknown format code converts no values.
 */
#include "engine/listmode/LMFEvent.h"

#include "platform/Archive.h"

#include <cmath>
#include <cstring>
#include <limits>

// The conversions are the inner loop of every file run: let the compiler
// vectorise them even where the build's optimisation level would not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

namespace {

// The slots cannot be worked out from the width. For 16 bits, 4 stamp bytes are two values and 8
// are four, but the 24-bit entry has the same 2 and 4, and LM_FLOAT has 0 where LM_UINT32, equally
// wide, has 1 and 2. With 0, nothing is taken off the header's count although the record still
// holds its stamp.
struct FormatInfo {
    std::size_t width;
    std::uint64_t slots32;  // slots taken by a 32-bit time stamp
    std::uint64_t slots64;  // slots taken by a 64-bit time stamp
    const char* name;
};

// Indexed by the format code 1 ... 11.
constexpr FormatInfo kFormats[] = {
    {0, 0, 0, ""},
    {1, 0, 0, "LM_UINT8"},
    {2, 2, 4, "LM_UINT16"},
    {4, 1, 2, "LM_UINT32"},
    {4, 0, 0, "LM_FLOAT"},
    {8, 0, 0, "LM_DOUBLE"},
    {3, 2, 4, "LM_INT24"},
    {8, 0, 0, "LM_UINT64"},
    {1, 0, 0, "LM_INT8"},
    {2, 2, 4, "LM_INT16"},
    {4, 1, 2, "LM_INT32"},
    {8, 0, 0, "LM_INT64"},
};

// Records follow each other without padding, so a value may start at any address; reading it
// through a cast pointer would be undefined, while the copy is not.
template <class T>
inline T LoadAs(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The raw bytes and the doubles never overlap; saying so lets the compiler
// convert several values at a time.
template <class T>
inline void DecodeAs(const std::uint8_t* __restrict raw, std::size_t n, double* __restrict out) {
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<double>(LoadAs<T>(raw + i * sizeof(T)));
}

// double -> integer type with saturation; NaN gives 0.
template <class T>
inline T Saturate(double v) {
    // NaN has to go first: it fails both limit tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    // The largest double below 2^(bits) for unsigned / 2^(bits-1) for signed.
    constexpr double hiExclusive = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    if (v <= lo) return std::numeric_limits<T>::min();
    // For 8 unsigned bits the bound is 256, so 255.9 is cut to 255 and 256.0 is caught here. For
    // 64-bit types the maximum already rounds up to 2^64 or 2^63 as a double and adding 1 changes
    // nothing, so the test still catches the first value that does not fit.
    if (v >= hiExclusive) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

template <class T>
inline void EncodeAs(const double* values, std::size_t n, std::uint8_t* raw) {
    for (std::size_t i = 0; i < n; ++i) {
        const T v = Saturate<T>(values[i]);
        std::memcpy(raw + i * sizeof(T), &v, sizeof v);
    }
}

}  // namespace

std::size_t LMFValueWidth(std::int32_t format) {
    // The check also guards the table index: -1 or 12 would read outside kFormats.
    return IsStandardLMFFormat(format) ? kFormats[format].width : 0;
}

std::uint64_t LMFTimeStampSlots(std::int32_t format, std::int32_t mode) {
    if (!IsStandardLMFFormat(format)) return 0;
    if (mode == LMF_TIME_32) return kFormats[format].slots32;
    if (mode == LMF_TIME_64) return kFormats[format].slots64;
    return 0;
}

const char* LMFFormatName(std::int32_t format) {
    if (format == LM_USERDEF) return "LM_USERDEF";
    return IsStandardLMFFormat(format) ? kFormats[format].name : "";
}

void DecodeLMFValues(std::int32_t format, const std::uint8_t* raw, std::size_t n, double* out) {
    switch (format) {
        case LM_UINT8: DecodeAs<std::uint8_t>(raw, n, out); break;
        case LM_UINT16: DecodeAs<std::uint16_t>(raw, n, out); break;
        case LM_UINT32: DecodeAs<std::uint32_t>(raw, n, out); break;
        case LM_FLOAT: DecodeAs<float>(raw, n, out); break;
        case LM_DOUBLE: std::memcpy(out, raw, n * sizeof(double)); break;
        case LM_INT24:
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t* p = raw + i * 3;
                // Low byte first and without a sign, whatever the format's name suggests: 01 02 03
                // gives 1 + 512 + 196608 = 197121, and FF FF FF gives 16777215, not -1.
                out[i] = static_cast<double>(p[0] + p[1] * 256u + p[2] * 65536u);
            }
            break;
        case LM_UINT64: DecodeAs<std::uint64_t>(raw, n, out); break;
        case LM_INT8: DecodeAs<std::int8_t>(raw, n, out); break;
        case LM_INT16: DecodeAs<std::int16_t>(raw, n, out); break;
        case LM_INT32: DecodeAs<std::int32_t>(raw, n, out); break;
        case LM_INT64: DecodeAs<std::int64_t>(raw, n, out); break;
        default: break;
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

void EncodeLMFValues(std::int32_t format, const double* values, std::size_t n, std::uint8_t* raw) {
    switch (format) {
        case LM_UINT8: EncodeAs<std::uint8_t>(values, n, raw); break;
        case LM_UINT16: EncodeAs<std::uint16_t>(values, n, raw); break;
        case LM_UINT32: EncodeAs<std::uint32_t>(values, n, raw); break;
        case LM_FLOAT:
            for (std::size_t i = 0; i < n; ++i) {
                // Floats skip Saturate: the value is rounded to a neighbouring float instead of
                // cut toward zero, and NaN stays NaN.
                const float f = static_cast<float>(values[i]);
                std::memcpy(raw + i * 4, &f, 4);
            }
            break;
        case LM_DOUBLE: std::memcpy(raw, values, n * sizeof(double)); break;
        case LM_INT24:
            for (std::size_t i = 0; i < n; ++i) {
                double v = values[i];
                std::uint32_t u = 0;
                // The range matches the unsigned decoding: -5 is stored as 0 and 20000000 as
                // 16777215. Both limits are tested before the cast, which is undefined outside the
                // target's range.
                if (!std::isnan(v)) u = v <= 0 ? 0u : v >= 16777215.0 ? 16777215u : static_cast<std::uint32_t>(v);
                raw[i * 3] = static_cast<std::uint8_t>(u);
                raw[i * 3 + 1] = static_cast<std::uint8_t>(u >> 8);
                raw[i * 3 + 2] = static_cast<std::uint8_t>(u >> 16);
            }
            break;
        case LM_UINT64: EncodeAs<std::uint64_t>(values, n, raw); break;
        case LM_INT8: EncodeAs<std::int8_t>(values, n, raw); break;
        case LM_INT16: EncodeAs<std::int16_t>(values, n, raw); break;
        case LM_INT32: EncodeAs<std::int32_t>(values, n, raw); break;
        case LM_INT64: EncodeAs<std::int64_t>(values, n, raw); break;
        default: break;
    }
}

void AppendLMFEvent(std::vector<std::uint8_t>& out, std::int32_t format, std::int32_t timeInfo,
                    std::uint64_t timeStamp, const double* values, std::size_t n) {
    const std::size_t stampBytes = LMFTimeStampBytes(timeInfo);
    // Kept as an offset, since the resize may move the storage. Five 16-bit values with a 32-bit
    // stamp make out grow by 4 + 10 = 14 bytes; what it held before stays in front.
    const std::size_t start = out.size();
    out.resize(start + stampBytes + n * LMFValueWidth(format));
    if (stampBytes == 4) {
        // A 32-bit stamp keeps the low half, so 2^32 + 5 is stored as 5.
        const auto s = static_cast<std::uint32_t>(timeStamp);
        std::memcpy(out.data() + start, &s, 4);
    } else if (stampBytes == 8) {
        std::memcpy(out.data() + start, &timeStamp, 8);
    }
    EncodeLMFValues(format, values, n, out.data() + start + stampBytes);
}

void WriteLMFEvent(CArchive& ar, std::int32_t format, std::int32_t timeInfo, std::uint64_t timeStamp,
                   const double* values, std::size_t n) {
    // Small records go through a stack buffer; the archive buffers them.
    std::uint8_t local[512];
    const std::size_t bytes = LMFTimeStampBytes(timeInfo) + n * LMFValueWidth(format);
    // With a 32-bit stamp, 63 doubles make 4 + 504 = 508 bytes and fit; 64 make 516 and take the
    // path through the vector below.
    if (bytes <= sizeof local) {
        const std::size_t stampBytes = LMFTimeStampBytes(timeInfo);
        if (stampBytes == 4) {
            const auto s = static_cast<std::uint32_t>(timeStamp);
            std::memcpy(local, &s, 4);
        } else if (stampBytes == 8) {
            std::memcpy(local, &timeStamp, 8);
        }
        EncodeLMFValues(format, values, n, local + stampBytes);
        ar.Write(local, bytes);
        return;
    }
    std::vector<std::uint8_t> record;
    AppendLMFEvent(record, format, timeInfo, timeStamp, values, n);
    ar.Write(record.data(), record.size());
}
