// Event records of list-mode files.
//
// A record of one of the standard data formats is an optional time stamp
// (32 or 64 bits) followed by a fixed number of raw values of one width. The
// header's values-per-event count includes the room of the time stamp,
// counted in values of the format ("slots"); the record holds that count
// minus the slots. Records of LM_USERDEF belong to the DAq module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CArchive;

// Data-format codes.
enum LMFDataFormat : std::int32_t {
    LM_USERDEF = -1,
    LM_UINT8 = 1,
    LM_UINT16 = 2,
    LM_UINT32 = 3,
    LM_FLOAT = 4,
    LM_DOUBLE = 5,
    LM_INT24 = 6,
    LM_UINT64 = 7,
    LM_INT8 = 8,
    LM_INT16 = 9,
    LM_INT32 = 10,
    LM_INT64 = 11,
};

constexpr std::int32_t kLMFFirstStandardFormat = LM_UINT8;
constexpr std::int32_t kLMFLastStandardFormat = LM_INT64;

// Width of the per-event time stamp (TimeInfoMode).
enum LMFTimeInfo : std::int32_t {
    LMF_TIME_NONE = 0,
    LMF_TIME_32 = 1,
    LMF_TIME_64 = 2,
};

inline bool IsStandardLMFFormat(std::int32_t format) {
    return format >= kLMFFirstStandardFormat && format <= kLMFLastStandardFormat;
}
inline bool IsValidLMFTimeInfo(std::int32_t mode) { return mode >= LMF_TIME_NONE && mode <= LMF_TIME_64; }

// Bytes of one raw value; 0 for LM_USERDEF and unknown codes.
std::size_t LMFValueWidth(std::int32_t format);
// Bytes of the time stamp of a record.
inline std::size_t LMFTimeStampBytes(std::int32_t mode) { return mode == LMF_TIME_32 ? 4 : mode == LMF_TIME_64 ? 8 : 0; }
// Value slots that a time stamp of the given mode takes from the header's
// values-per-event count.
std::uint64_t LMFTimeStampSlots(std::int32_t format, std::int32_t mode);
// Short name of a format ("LM_UINT16"), "" for an unknown code.
const char* LMFFormatName(std::int32_t format);

// Converts n raw values of a standard format into doubles. raw need not be
// aligned.
void DecodeLMFValues(std::int32_t format, const std::uint8_t* raw, std::size_t n, double* out);
// The other way, for writers of records (DAq modules, tests, benchmarks):
// each value is converted to the format's type with saturation at its limits
// (integer formats round toward zero; NaN becomes 0).
void EncodeLMFValues(std::int32_t format, const double* values, std::size_t n, std::uint8_t* raw);

// Appends one complete record (time stamp, then the values) to out.
void AppendLMFEvent(std::vector<std::uint8_t>& out, std::int32_t format, std::int32_t timeInfo,
                    std::uint64_t timeStamp, const double* values, std::size_t n);
// Writes one complete record into a storing archive.
void WriteLMFEvent(CArchive& ar, std::int32_t format, std::int32_t timeInfo, std::uint64_t timeStamp,
                   const double* values, std::size_t n);
