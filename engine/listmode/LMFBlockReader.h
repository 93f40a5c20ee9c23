// The event reader of a file run: whole runs of records decoded at a time.
//
// A thread of the reader's own reads the file ahead, in pieces of
// kPieceBytes into a small ring of buffers, while the caller's thread decodes
// the records of one piece after another into blocks of doubles small enough
// to stay in the cache (kBlockDoubles). One decoding kernel, chosen when the
// reader is made from the data format, the time-stamp width and the value
// count, converts a whole block of records in one call.
//
// Records are read from a start offset on with positioned reads, so the file
// position stays where it was; Consumed() tells how far the records handed
// out reach, which is where the file must stand when the run's archive is
// closed. The file format is the one ReadLMFEvent reads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLMFBlockReader {
public:
    static constexpr std::size_t kPieceBytes = 1u << 18;
    static constexpr std::size_t kPieces = 4;
    static constexpr std::size_t kBlockDoubles = 8192;  // 64 KB of values
    static constexpr std::size_t kSlack = 32;           // bytes behind each buffer

    // Converts count records (stamp, then values) that lie one after another
    // at raw into rows of values and stamps (0 without a stamp).
    using Kernel = void (*)(const std::uint8_t* raw, std::size_t count, std::size_t values, double* out,
                            std::uint64_t* stamps);
    // The kernel for the layout; null for a format that is not a standard one.
    static Kernel KernelFor(std::int32_t format, std::size_t stampBytes);

    // Reads the records of the file descriptor fd (which stays the caller's)
    // from offset start on. format must be a standard one.
    CLMFBlockReader(int fd, std::uint64_t start, std::int32_t format, std::size_t stampBytes, std::size_t values);
    ~CLMFBlockReader();
    CLMFBlockReader(const CLMFBlockReader&) = delete;
    CLMFBlockReader& operator=(const CLMFBlockReader&) = delete;

    // The next record: its values (valid until the next call) and its stamp.
    // False at the end of the data, after a read error (ReadError()) or at a
    // record cut short (CutRecordBytes()).
    bool Next(const double*& values, std::uint64_t& stamp) {
        if (m_row == m_rows && !DecodeBlock()) return false;
        values = m_block.data() + m_row * m_values;
        stamp = m_stamps[m_row];
        ++m_row;
        ++m_handedOut;
        return true;
    }
    // The records of the current block not handed out yet, after which Next
    // decodes the next block: for a caller that takes a whole block at once.
    std::size_t TakeBlock(const double*& values, const std::uint64_t*& stamps) {
        if (m_row == m_rows && !DecodeBlock()) return 0;
        values = m_block.data() + m_row * m_values;
        stamps = m_stamps.data() + m_row;
        const std::size_t n = m_rows - m_row;
        m_handedOut += n;
        m_row = m_rows;
        return n;
    }

    // File offset after the last record handed out.
    std::uint64_t Consumed() const { return m_start + m_handedOut * m_recordBytes; }
    std::size_t RecordBytes() const { return m_recordBytes; }
    // Empty, or the reason of the read error that ended the data.
    const std::string& ReadError() const { return m_readError; }
    // The bytes of a last record cut short; 0 when the data ended cleanly.
    std::size_t CutRecordBytes() const { return m_cutBytes; }

private:
    struct Piece {
        std::vector<std::uint8_t> bytes;
        std::size_t size = 0;
        bool last = false;   // nothing follows this piece
        bool failed = false; // the read failed (m_errorText says why)
    };

    bool DecodeBlock();
    bool NextPiece();
    void ReadAhead();

    int m_fd;
    std::uint64_t m_start;
    std::size_t m_stampBytes;
    std::size_t m_values;
    std::size_t m_recordBytes;
    Kernel m_kernel;
    std::size_t m_blockEvents;

    std::vector<double> m_block;
    std::vector<std::uint64_t> m_stamps;
    std::size_t m_rows = 0;
    std::size_t m_row = 0;
    std::uint64_t m_handedOut = 0;

    // The piece being decoded (taken from the ring) and a record that spans
    // two pieces.
    Piece* m_current = nullptr;
    std::size_t m_offset = 0;
    std::vector<std::uint8_t> m_carry;
    bool m_ended = false;
    std::string m_readError;
    std::size_t m_cutBytes = 0;

    // The ring: the thread fills the pieces in turn, the caller empties them in the same order.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Piece m_ring[kPieces];
    std::size_t m_produced = 0;  // pieces filled so far
    std::size_t m_consumed = 0;  // pieces given back so far
    bool m_stop = false;
    std::string m_errorText;
    std::thread m_thread;
};
