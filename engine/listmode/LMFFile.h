// File access for list-mode files.
//
// CLMFFile is the open list-mode file itself: unbuffered, so that several
// archives can be opened on it one after another (the header archive, the
// DAq module's user-header archive, the run's large event archive) and each
// sees the file position the previous one left. Every archive brings its own
// buffer (CLMFBufferedStream): a loading one reads ahead and, when it is
// closed, puts the file back at the position it has consumed up to; a storing
// one collects writes and writes them out when it is full, flushed or closed.
#pragma once

#include "platform/Archive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLMFFile : public CArchiveStream {
public:
    enum OpenMode {
        modeRead,    // existing file, reading only
        modeCreate,  // created or truncated, reading and writing
    };

    CLMFFile() = default;
    ~CLMFFile() override;
    CLMFFile(const CLMFFile&) = delete;
    CLMFFile& operator=(const CLMFFile&) = delete;

    // Opens the file; on failure returns false and puts the reason into
    // *reason when given. Anything but a regular file (a folder, a named
    // pipe, a device) is refused at once, without waiting on it.
    bool Open(const std::string& path, OpenMode mode, std::string* reason = nullptr);
    // The last Open found something that is not a regular file.
    bool RefusedNotRegular() const { return m_notRegular; }
    // Closes the file; throws CArchiveException when closing fails.
    void Close();
    // Closes the file and ignores errors.
    void Abort() noexcept;
    bool IsOpen() const { return m_fd >= 0; }
    // The open file's descriptor (-1 when closed), for positioned reads that
    // leave the file position alone.
    int Descriptor() const { return m_fd; }
    const std::string& GetFilePath() const { return m_path; }

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t Position() const override { return m_pos; }
    std::uint64_t Length() const override;
    void Seek(std::uint64_t position) override;
    void Flush() override {}

private:
    [[noreturn]] void Fail(const char* what) const;

    int m_fd = -1;
    bool m_notRegular = false;
    std::string m_path;
    std::uint64_t m_pos = 0;
};

// A buffered view of another stream (normally a CLMFFile) for one archive.
class CLMFBufferedStream : public CArchiveStream {
public:
    // A stream with a buffer of its own.
    CLMFBufferedStream(CArchiveStream& file, bool storing, std::size_t bufferSize);
    // A stream that borrows a buffer the caller keeps (the run's 32 MB one,
    // allocated once); the buffer must outlive the stream.
    CLMFBufferedStream(CArchiveStream& file, bool storing, std::vector<std::uint8_t>& buffer);
    // Closes as Close() does, swallowing errors.
    ~CLMFBufferedStream() override;
    CLMFBufferedStream(const CLMFBufferedStream&) = delete;
    CLMFBufferedStream& operator=(const CLMFBufferedStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t Position() const override;
    std::uint64_t Length() const override;
    void Seek(std::uint64_t position) override;
    // Storing: writes the buffer to the file. Loading: puts the file at the
    // position consumed so far and drops what was read ahead.
    void Flush() override;

    // Loading only: reads past this offset are treated as the end of the data
    // (a header's texts and blocks must lie inside the header).
    void SetReadLimit(std::uint64_t limit);

    // Loading only: the next count bytes as a pointer into the buffer,
    // consumed at once (valid until the next call on the stream), so a record
    // is converted where it lies. Null when fewer than count bytes are left;
    // those bytes are then not consumed and *available tells how many there
    // are. count must not exceed the buffer size (else null and 0).
    const std::uint8_t* Take(std::size_t count, std::size_t* available) {
        if (m_file && !m_storing && m_fill - m_cur >= count && m_limit == UINT64_MAX) {
            const std::uint8_t* p = m_buf + m_cur;  // the common case: the record is in the buffer
            m_cur += count;
            return p;
        }
        return TakeSlow(count, available);
    }

    // Flushes (storing) or resynchronises the file position (loading), then
    // detaches from the file; throws when the last writes fail.
    void Close();
    // Drops buffered data without writing it and detaches.
    void Abandon() noexcept;
    bool IsStoring() const { return m_storing; }

private:
    const std::uint8_t* TakeSlow(std::size_t count, std::size_t* available);
    void WriteOut();

    CArchiveStream* m_file;
    bool m_storing;
    std::vector<std::uint8_t> m_own;
    std::uint8_t* m_buf;
    std::size_t m_capacity;
    std::uint64_t m_base = 0;  // file offset of m_buf[0]
    std::size_t m_fill = 0;    // valid (loading) or pending (storing) bytes
    std::size_t m_cur = 0;     // loading: next byte to hand out
    std::uint64_t m_limit = UINT64_MAX;
};

// A buffered stream and the archive on it, as one object: what the header
// routines, the DAq module calls and the run use.
class CLMFBufferedArchive {
public:
    CLMFBufferedArchive(CArchiveStream& file, CArchive::Mode mode, std::size_t bufferSize,
                        std::string fileName = {});
    CLMFBufferedArchive(CArchiveStream& file, CArchive::Mode mode, std::vector<std::uint8_t>& buffer,
                        std::string fileName = {});

    CArchive& Archive() { return m_archive; }
    CLMFBufferedStream& Stream() { return m_stream; }
    void Close() { m_stream.Close(); }
    void Abandon() noexcept { m_stream.Abandon(); }

private:
    CLMFBufferedStream m_stream;
    CArchive m_archive;
};
