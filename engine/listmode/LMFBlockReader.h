// The event reader of a file run: whole runs of records decoded at a time.
//
// The file is read through mappings of windows of it (kWindowBytes, each
// reaching a little into the next so that no record is split), which a
// thread of the reader's own maps and reads in one window ahead, while the
// caller's thread decodes the records where they lie in the page cache into
// blocks of doubles small enough to stay in the first-level cache
// (kBlockDoubles): no copy of the file's bytes is made on the way. One
// decoding kernel, chosen when the reader is made from the data format, the
// time-stamp width and the value count, converts a whole block of records in
// one call. A file that cannot be mapped is read into memory window by window.
//
// Records are read from a start offset on, so the file position stays where
// it was; Consumed() tells how far the records handed out reach, which is
// where the file must stand when the run's archive is closed. The file format
// is the one ReadLMFEvent reads. A file that grows while it is read is read
// on; one that becomes shorter, or a page that cannot be read, ends the data
// with ReadError() after the records in front of it.
#pragma once

#include "platform/MappedFileView.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLMFBlockReader {
public:
    static constexpr std::size_t kWindowBytes = 16u << 20;
    static constexpr std::size_t kBlockDoubles = 4096;  // 32 KB of values
    static constexpr std::size_t kSlack = 32;           // bytes a kernel may read behind a record

    // Converts count records (stamp, then values) that lie one after another
    // at raw into rows of values and stamps (0 without a stamp).
    using Kernel = void (*)(const std::uint8_t* raw, std::size_t count, std::size_t values, double* out,
                            std::uint64_t* stamps);
    // The kernel for the layout; null for a format that is not a standard one.
    static Kernel KernelFor(std::int32_t format, std::size_t stampBytes);
    // For the formats with kernels of their own for wider instruction sets
    // (16 and 24 bits): every kernel this processor can run, KernelFor's
    // first, so that each can be checked against the others.
    static std::vector<Kernel> KernelVariantsFor(std::int32_t format, std::size_t stampBytes);

    // Reads the records of the file descriptor fd (which stays the caller's)
    // from offset start on. format must be a standard one. windowBytes is
    // rounded up to whole pages.
    CLMFBlockReader(int fd, std::uint64_t start, std::int32_t format, std::size_t stampBytes, std::size_t values,
                    std::size_t windowBytes = kWindowBytes);
    ~CLMFBlockReader();
    CLMFBlockReader(const CLMFBlockReader&) = delete;
    CLMFBlockReader& operator=(const CLMFBlockReader&) = delete;

    // The next record: its values (valid until the next call) and its stamp.
    // False at the end of the data, after a read error (ReadError()) or at a
    // record cut short (CutRecordBytes()).
    bool Next(const double*& values, std::uint64_t& stamp) {
        if (m_row == m_rows && !DecodeBlock()) return false;
        values = m_blockData + m_row * m_values;
        stamp = m_stamps[m_row];
        ++m_row;
        ++m_handedOut;
        return true;
    }
    // As Next, but only from the block decoded already: false when it is
    // used up (Next then decodes the next one) without touching anything.
    [[gnu::always_inline]] bool NextDecoded(const double*& values, std::uint64_t& stamp) {
        if (m_row == m_rows) return false;
        values = m_blockData + m_row * m_values;
        stamp = m_stamps[m_row];
        ++m_row;
        ++m_handedOut;
        return true;
    }
    // The records of the current block not handed out yet, left in place: a
    // caller that goes through them hands each out with HandOutDecoded, so
    // that the reader's position stays that of the last record it used.
    std::size_t PeekDecoded(const double*& values, const std::uint64_t*& stamps) const {
        values = m_blockData + m_row * m_values;
        stamps = m_stamps.data() + m_row;
        return m_rows - m_row;
    }
    [[gnu::always_inline]] void HandOutDecoded() {
        ++m_row;
        ++m_handedOut;
    }
    // The records of the current block not handed out yet, after which Next
    // decodes the next block: for a caller that takes a whole block at once.
    std::size_t TakeBlock(const double*& values, const std::uint64_t*& stamps) {
        if (m_row == m_rows && !DecodeBlock()) return 0;
        values = m_blockData + m_row * m_values;
        stamps = m_stamps.data() + m_row;
        const std::size_t n = m_rows - m_row;
        m_handedOut += n;
        m_row = m_rows;
        return n;
    }

    // File offset after the last record handed out.
    std::uint64_t Consumed() const { return m_start + m_handedOut * m_recordBytes; }
    std::uint64_t HandedOut() const { return m_handedOut; }
    // Whether the reader decodes records of this layout; a run that changes
    // it between starts needs a new reader from Consumed() on.
    bool HasLayout(std::int32_t format, std::size_t stampBytes, std::size_t values) const {
        return format == m_format && stampBytes == m_stampBytes && values == m_values;
    }
    std::size_t RecordBytes() const { return m_recordBytes; }
    // Empty, or the reason of the read error that ended the data.
    const std::string& ReadError() const { return m_readError; }
    // The bytes of a last record cut short; 0 when the data ended cleanly.
    std::size_t CutRecordBytes() const { return m_cutBytes; }

private:
    // The file's bytes from window index * m_windowBytes (after m_base) on.
    struct Window {
        std::size_t index = 0;
        CMappedFileView view;
        std::vector<std::uint8_t> copy;  // when the file could not be mapped
        const std::uint8_t* data = nullptr;
        std::size_t length = 0;
        bool last = false;  // reaches the end of the file as it was then
        std::string error;  // why the window could not be read
    };

    bool DecodeBlock();
    std::unique_ptr<Window> MakeWindow(std::size_t index) const;
    void TakeWindow(std::size_t index);
    // Whether a page of the window's bytes [from, from + bytes) could not be
    // read or lies behind the file's end now; the data then ends at m_endAt.
    // A file cut inside the last page of the bytes leaves that page readable
    // (zeros behind the cut), so the page behind it is touched, or, when it
    // is not mapped, the file's size asked.
    bool FaultIn(std::size_t from, std::size_t bytes);
    // The start of the page after the one that the bytes [from, from + bytes) end on.
    std::size_t PageBehind(std::size_t from, std::size_t bytes) const;
    void ReadAhead();

    int m_fd;
    std::uint64_t m_start;
    std::size_t m_stampBytes;
    std::size_t m_values;
    std::size_t m_recordBytes;
    Kernel m_kernel;
    std::size_t m_blockEvents;
    std::size_t m_pageBytes = CMappedFileView::PageSize();  // a power of two
    std::uint64_t m_base = 0;  // m_start rounded down to a page
    std::size_t m_windowBytes = 0;
    std::size_t m_overlapBytes = 0;

    std::vector<double> m_block;
    double* m_blockData = nullptr;  // m_block from its first cache line on
    std::vector<std::uint64_t> m_stamps;
    std::size_t m_rows = 0;
    std::size_t m_row = 0;
    std::uint64_t m_handedOut = 0;

    std::unique_ptr<Window> m_window;  // the one being decoded
    std::uint64_t m_pos = 0;           // of the next record, from m_base
    std::vector<std::uint8_t> m_carry;  // a last record with room behind it
    bool m_ended = false;
    std::uint64_t m_endAt = UINT64_MAX;  // from m_base: where a fault ended the file's bytes
    std::string m_endError;              // and why
    std::string m_readError;
    std::size_t m_cutBytes = 0;

    // The window the thread made ahead, in file order.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unique_ptr<Window> m_next;
    bool m_readerDone = false;  // it made the window that was the last one
    bool m_stop = false;
    std::thread m_thread;
    std::int32_t m_format;
};
