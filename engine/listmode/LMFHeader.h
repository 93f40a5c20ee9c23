// The fixed header of list-mode files, in its three layouts.
//
// Current layout (magic LMF_MAGIC_64): header word, data format, then the
// 64-bit values per event, header size, user-header size and event count,
// the 64-bit start and stop times, three texts (writer's version, file path
// at writing, comment) and, by flag, the command-history and DAn source-code
// blocks. The DAq module's user header begins at the header size; the first
// event follows it. The older layout (LMF_MAGIC_32) stores the four counts in
// 32 bits and has no blocks. The oldest layout has no magic at all: 92 bytes
// of fixed fields, little-endian like the others, the first event at byte 92.
//
// The header word carries the magic in bits 0-28 and flags in bits 29-31, so
// the magic is always compared after masking with LMF_MAGIC_MASK.
#pragma once

#include "platform/Archive.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr std::uint32_t LMF_MAGIC_64 = 0x74657;
constexpr std::uint32_t LMF_MAGIC_32 = 0x74656;
constexpr std::uint32_t LMF_MAGIC_MASK = 0x1FFFFFFF;
constexpr std::uint32_t LMF_FLAG_CMDHISTORY = 0x20000000;
constexpr std::uint32_t LMF_FLAG_DAN_SOURCE = 0x40000000;
constexpr std::uint32_t LMF_FLAG_DAQ_SOURCE = 0x80000000;

// Byte offsets inside the current layout.
constexpr std::uint64_t LMF_OFFSET_HEADER_SIZE = 16;  // header size, then user-header size
constexpr std::uint64_t LMF_OFFSET_EVENT_COUNT = 32;  // event count, start time, stop time
constexpr std::uint64_t LMF_FIXED_PART_64 = 56;       // the numbers before the texts
constexpr std::uint64_t LMF_FIXED_PART_32 = 40;
constexpr std::uint64_t LMF_OLDEST_HEADER_SIZE = 92;

enum class LMFLayout { Oldest, Magic32, Magic64 };

// The layout a header word selects (masked comparison).
LMFLayout LMFLayoutOfWord(std::uint32_t headerWord);

// Everything a header holds.
struct LMFHeaderRecord {
    LMFLayout Layout = LMFLayout::Magic64;
    std::uint32_t HeaderWord = LMF_MAGIC_64;
    std::int32_t DataFormat = 0;
    std::uint64_t ValuesPerEvent = 0;
    std::uint64_t HeaderSize = 0;      // offset of the DAq user header
    std::uint64_t UserHeaderSize = 0;
    std::uint64_t EventCount = 0;
    std::int64_t StartTime = 0;
    std::int64_t StopTime = 0;
    std::string WriterVersion;
    std::string HeaderFileName;
    std::string Comment;
    // Current layout: the blocks (kept only when asked for; normally skipped).
    std::vector<std::string> CommandHistory;
    std::vector<std::pair<std::string, std::string>> DAnSources;  // file name, source text
    // Oldest layout.
    std::array<std::string, 3> OldHeaderTexts;
    std::string OldHeaderShortText;
    std::uint32_t PackedStartTime = 0;
    std::uint32_t PackedStopTime = 0;

    bool HasMagicHeader() const { return Layout != LMFLayout::Oldest; }
    // Offset of the first event record.
    std::uint64_t FirstEventOffset() const { return HeaderSize + UserHeaderSize; }
};

enum class LMFHeaderStatus {
    Ok,
    Truncated,       // the file ends inside the fixed header
    BadLengths,      // header or user-header size past the end of the file
    Damaged,         // a text or block reaches past the header, or a field is impossible
    NotListMode,     // no magic, and the bytes are no header of the oldest layout either
    FileError,       // reading failed
};

struct LMFHeaderReadResult {
    LMFHeaderStatus Status = LMFHeaderStatus::Ok;
    std::string Message;  // what is wrong, for the user; empty when Ok
    bool Ok() const { return Status == LMFHeaderStatus::Ok; }
};

// Reads the header from byte 0 of file through its own 4096-byte buffer.
// Every stored length is checked against the file's size before it is used,
// so a damaged file gives a status and a message, never a large allocation.
// The fields read before a fault stand in rec. With keepBlocks the command
// history and source blocks are kept in rec, otherwise skipped. The file
// position afterwards is unspecified.
LMFHeaderReadResult ReadLMFHeaderRecord(CArchiveStream& file, LMFHeaderRecord& rec, bool keepBlocks = false);

// Writes the fixed header of the current layout (rec.HeaderWord decides which
// blocks follow the texts; LMF_FLAG_DAQ_SOURCE writes none).
void WriteLMFHeaderRecord(CArchive& ar, const LMFHeaderRecord& rec);

// Writes the header size and user-header size at offset 16 of file.
void PatchLMFHeaderOffsets(CArchiveStream& file, std::uint64_t headerSize, std::uint64_t userHeaderSize);
// Writes the event count, start and stop time at offsets 32 to 55 of file.
void PatchLMFHeaderCounts(CArchiveStream& file, std::uint64_t eventCount, std::int64_t startTime,
                          std::int64_t stopTime);

// Reads the header word and the user-header size and leaves file at the user
// header. A file of the oldest layout (no known magic) has an empty user
// header at byte 92, as the run's reader takes it. False when reading or
// seeking failed or the stored offsets lie past the end of the file (with the
// reason in *message when given).
bool SeekLMFUserHeader(CArchiveStream& file, std::uint32_t& headerWord, std::uint64_t& userHeaderSize,
                       std::string* message = nullptr);

// Converts a packed date-and-time word pair of the oldest layout (low word
// the time, high word the date) to seconds since 1970; 0 when it cannot be.
std::int64_t LMFPackedTimeToTime(std::uint32_t packed);
