/*
 * Reads and writes a list-mode file through its descriptor, with a buffer between it and the
 * archive. CLMFFile repeats system calls until a request is met and throws on failure;
 * CLMFBufferedStream serves small requests from memory; CLMFBufferedArchive joins such a stream to
 * a CArchive. In the stream, m_base is the file offset of the buffer's first byte: the file stands
 * at m_base + m_fill while loading and at m_base while storing. The stream borrows the file, which
 * must live until the stream is closed or abandoned.
 */
#include "engine/listmode/LMFFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------- CLMFFile

CLMFFile::~CLMFFile() { Abort(); }

bool CLMFFile::Open(const std::string& path, OpenMode mode, std::string* reason) {
    // A file still open is dropped without a report of close errors; a writer that needs to hear
    // of them calls Close first.
    Abort();
    m_notRegular = false;
    const int flags = mode == modeRead ? O_RDONLY : (O_RDWR | O_CREAT | O_TRUNC);
    // Not blocking while opening: a named pipe would otherwise wait here for
    // a writer that never comes. Only regular files are taken.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        m_notRegular = true;
        if (reason) *reason = folder ? std::strerror(EISDIR) : "it is not a regular file";
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The members are set after the last check, so a failed Open leaves the object closed.
    m_fd = fd;
    m_path = path;
    m_pos = 0;
    return true;
}

void CLMFFile::Close() {
    if (m_fd < 0) return;
    const int fd = m_fd;
    // Cleared before the close: if that fails and throws, the destructor does not close the same
    // number again, which may belong to another file by then.
    m_fd = -1;
    if (::close(fd) != 0)
        throw CArchiveException(CArchiveException::ioFailure,
                                "Closing " + m_path + " failed: " + std::strerror(errno));
}

void CLMFFile::Abort() noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// Reads errno, so it must follow the failed call directly, before another call can change it.
void CLMFFile::Fail(const char* what) const {
    throw CArchiveException(CArchiveException::ioFailure,
                            std::string(what) + " " + m_path + " failed: " + std::strerror(errno));
}

std::size_t CLMFFile::Read(void* buffer, std::size_t count) {
    if (m_fd < 0) throw CArchiveException(CArchiveException::ioFailure, "The list-mode file is not open");
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    // A read may deliver less than asked for, or be interrupted by a signal. Going on until the
    // count is reached makes a short result mean the end of the file.
    while (done < count) {
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Reading");
        }
        if (n == 0) break;  // end of the file
        done += static_cast<std::size_t>(n);
    }
    m_pos += done;
    return done;
}

void CLMFFile::Write(const void* buffer, std::size_t count) {
    if (m_fd < 0) throw CArchiveException(CArchiveException::ioFailure, "The list-mode file is not open");
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Writing");
        }
        done += static_cast<std::size_t>(n);
        // Counted piece by piece, so that after a failure m_pos still tells how far the written
        // bytes reach.
        m_pos += static_cast<std::size_t>(n);
    }
}

std::uint64_t CLMFFile::Length() const {
    if (m_fd < 0) return 0;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) Fail("Reading the size of");
    return static_cast<std::uint64_t>(st.st_size);
}

void CLMFFile::Seek(std::uint64_t position) {
    if (m_fd < 0) throw CArchiveException(CArchiveException::ioFailure, "The list-mode file is not open");
    // off_t is signed: a larger position would turn negative in the cast.
    if (position > static_cast<std::uint64_t>(INT64_MAX) ||
        ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0)
        throw CArchiveException(CArchiveException::ioFailure, "Seek failed in " + m_path);
    m_pos = position;
}

// ---------------------------------------------------------------- buffered stream

CLMFBufferedStream::CLMFBufferedStream(CArchiveStream& file, bool storing, std::size_t bufferSize)
    : m_file(&file), m_storing(storing), m_own(std::max<std::size_t>(bufferSize, 16)),
      m_buf(m_own.data()), m_capacity(m_own.size()), m_base(file.Position()) {}

// The buffer stays the caller's and m_own stays empty. It must outlive the stream and not be
// resized meanwhile, since m_buf points into it.
CLMFBufferedStream::CLMFBufferedStream(CArchiveStream& file, bool storing, std::vector<std::uint8_t>& buffer)
    : m_file(&file), m_storing(storing), m_base(file.Position()) {
    if (buffer.size() < 16) buffer.resize(16);
    m_buf = buffer.data();
    m_capacity = buffer.size();
}

CLMFBufferedStream::~CLMFBufferedStream() {
    // A destructor must not throw, so an error while writing the last bytes is lost here. Call
    // Close beforehand to learn of it.
    try {
        Close();
    } catch (...) {
        Abandon();
    }
}

// Loading streams read ahead at most this much at a time.
constexpr std::size_t kReadAhead = 1u << 20;

static CArchiveException Detached() {
    return CArchiveException(CArchiveException::ioFailure, "The archive on the list-mode file is closed");
}

std::size_t CLMFBufferedStream::Read(void* buffer, std::size_t count) {
    if (!m_file) throw Detached();
    if (m_storing) throw CArchiveException(CArchiveException::writeOnly, "The archive is open for storing");
    // Never hand out bytes beyond the read limit.
    const std::uint64_t pos = m_base + m_cur;
    if (pos >= m_limit) return 0;
    // With the limit at 100 and the position at 96, a request for 10 bytes becomes 4. The test
    // above keeps the subtraction from wrapping.
    if (count > m_limit - pos) count = static_cast<std::size_t>(m_limit - pos);

    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    const std::size_t avail = m_fill - m_cur;
    if (avail >= count) {  // the common case: one record from the buffer
        std::memcpy(out, m_buf + m_cur, count);
        m_cur += count;
        return count;
    }
    if (avail) {
        std::memcpy(out, m_buf + m_cur, avail);
        m_cur += avail;
        done = avail;
    }
    // The buffer is used up: the file stands at m_base + m_fill.
    m_base += m_fill;
    // With 16 bytes buffered from offset 0 and 12 of them used, a request for 10 copies 4, moves
    // m_base to 16, refills and copies 6 more; the position is then 16 + 6 = 22.
    m_fill = m_cur = 0;
    const std::size_t rest = count - done;
    if (rest >= m_capacity) {  // large reads bypass the buffer
        const std::size_t n = m_file->Read(out + done, rest);
        m_base += n;
        return done + n;
    }
    // Asks for a whole buffer, even past the read limit: the limit is applied when bytes are
    // handed out, not when they are fetched.
    m_fill = m_file->Read(m_buf, m_capacity);
    const std::size_t n = std::min(rest, m_fill);
    std::memcpy(out + done, m_buf, n);
    m_cur = n;
    return done + n;
}

void CLMFBufferedStream::WriteOut() {
    if (m_fill) {
        const std::size_t n = m_fill;
        m_fill = 0;  // a failed write is not retried from a half-written buffer
        m_file->Write(m_buf, n);
        m_base += n;
    }
}

void CLMFBufferedStream::Write(const void* buffer, std::size_t count) {
    if (!m_file) throw Detached();
    if (!m_storing) throw CArchiveException(CArchiveException::readOnly, "The archive is open for loading");
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    // Compared with the room left, because m_fill + count could overflow.
    if (count <= m_capacity - m_fill) {
        std::memcpy(m_buf + m_fill, in, count);
        m_fill += count;
        return;
    }
    // The older bytes must reach the file before the new ones, whichever way those take below.
    WriteOut();
    if (count >= m_capacity) {
        m_file->Write(in, count);
        m_base += count;
        return;
    }
    std::memcpy(m_buf, in, count);
    m_fill = count;
}

std::uint64_t CLMFBufferedStream::Position() const {
    return m_storing ? m_base + m_fill : m_base + m_cur;
}

std::uint64_t CLMFBufferedStream::Length() const {
    if (!m_file) return 0;
    const std::uint64_t len = m_file->Length();
    // Bytes still in the buffer count too: a file of 100 bytes with 20 more waiting at its end has
    // 120. After a seek back the file's own length can be the larger.
    if (m_storing) return std::max(len, m_base + m_fill);
    return std::min(len, m_limit);
}

void CLMFBufferedStream::Seek(std::uint64_t position) {
    if (!m_file) throw Detached();
    if (m_storing) {
        // Waiting bytes belong at the old position, so they go out before the file moves.
        WriteOut();
        m_file->Seek(position);
        m_base = position;
        return;
    }
    // Within the buffer m_cur alone moves and the file is left where it stands. The end of the
    // buffer counts as inside, being where the file stands.
    if (position >= m_base && position <= m_base + m_fill) {
        m_cur = static_cast<std::size_t>(position - m_base);
        return;
    }
    m_file->Seek(position);
    m_base = position;
    m_fill = m_cur = 0;
}

void CLMFBufferedStream::Flush() {
    if (!m_file) throw Detached();
    if (m_storing) {
        WriteOut();
        m_file->Flush();
        return;
    }
    const std::uint64_t pos = m_base + m_cur;
    // Gives back what was read ahead: with 1000 bytes buffered from offset 0 and 300 used, the
    // file goes back from 1000 to 300, so its next user starts after the last byte handed out. An
    // empty buffer means it stands there already.
    if (m_fill) m_file->Seek(pos);
    m_base = pos;
    m_fill = m_cur = 0;
}

// An absolute file offset; it also holds back bytes that are in the buffer already.
void CLMFBufferedStream::SetReadLimit(std::uint64_t limit) { m_limit = limit; }

// Returns count bytes in place, as a pointer into the buffer that holds until the next call that
// refills or moves it. Null leaves the position unchanged: either fewer bytes are left, with their
// number in available, or the record is larger than the buffer and available is 0.
const std::uint8_t* CLMFBufferedStream::TakeSlow(std::size_t count, std::size_t* available) {
    if (available) *available = 0;
    if (!m_file) throw Detached();
    if (m_storing) throw CArchiveException(CArchiveException::writeOnly, "The archive is open for storing");
    if (count > m_capacity) return nullptr;
    if (m_fill - m_cur < count) {
        // Move the rest to the front and fill the buffer up behind it; the
        // file stands at m_base + m_fill before and after.
        const std::size_t rest = m_fill - m_cur;
        if (rest && m_cur) std::memmove(m_buf, m_buf + m_cur, rest);
        m_base += m_cur;
        m_cur = 0;
        // Set before the read, so that the buffer still describes the remaining bytes correctly if
        // the read throws.
        m_fill = rest;
        // Refill in cache-sized pieces: the record is converted while its
        // bytes are still in the cache the file read left them in.
        const std::size_t room = m_capacity - rest;
        // At least the missing bytes are asked for, even beyond one piece: with 10 bytes left and
        // a record of 2 MB, it is 2 MB less 10. They fit, as count is at most m_capacity.
        m_fill += m_file->Read(m_buf + rest, std::max(std::min(room, kReadAhead), count - rest));
    }
    std::size_t left = m_fill - m_cur;
    const std::uint64_t pos = m_base + m_cur;
    if (pos >= m_limit)
        left = 0;
    else if (left > m_limit - pos)
        left = static_cast<std::size_t>(m_limit - pos);
    if (left < count) {
        if (available) *available = left;
        return nullptr;
    }
    const std::uint8_t* p = m_buf + m_cur;
    m_cur += count;
    return p;
}

void CLMFBufferedStream::Close() {
    if (!m_file) return;
    try {
        Flush();
    } catch (...) {
        // Detached on failure too, so that the destructor does not try the flush again.
        m_file = nullptr;
        throw;
    }
    m_file = nullptr;
}

// Bytes waiting to be stored are discarded, and a loading stream leaves the file where its
// read-ahead ended.
void CLMFBufferedStream::Abandon() noexcept {
    m_fill = m_cur = 0;
    m_file = nullptr;
}

// ---------------------------------------------------------------- buffered archive

CLMFBufferedArchive::CLMFBufferedArchive(CArchiveStream& file, CArchive::Mode mode, std::size_t bufferSize,
                                         std::string fileName)
    : m_stream(file, mode == CArchive::store, bufferSize), m_archive(m_stream, mode, std::move(fileName)) {}

// Several archives can use the caller's buffer one after another without a new allocation each
// time; it must stay alive and keep its size while this one is in use.
CLMFBufferedArchive::CLMFBufferedArchive(CArchiveStream& file, CArchive::Mode mode,
                                         std::vector<std::uint8_t>& buffer, std::string fileName)
    : m_stream(file, mode == CArchive::store, buffer), m_archive(m_stream, mode, std::move(fileName)) {}
