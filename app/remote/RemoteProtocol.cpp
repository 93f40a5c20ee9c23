/*
 * Turns frames into bytes and back, and moves them over a stream socket under a time limit.
 * ReadRemoteFrame takes the magic, the rest of the header and the data in three steps, each
 * through ReadExactly, and FromFill maps how a step ended to the caller's result. WriteRemoteFrame
 * encodes the frame first, then sends until the last byte is gone. The remaining functions are
 * pure: they turn run status, flags and command depth into answer values. No state is kept between
 * calls.
 */
#include "app/remote/RemoteProtocol.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/listmode/ListModeFlags.h"
#include "engine/runs/ListModeStatus.h"

namespace {

constexpr char kMagic[4] = {'V', 'X', 'P', 'C'};
// A status word the run no longer writes, still answered as a run in
// progress.
constexpr std::int32_t kStatusRunningOld = -16;

// Lowest byte first, whatever the machine's own order: 0x409 in 4 bytes becomes 09 04 00 00.
void PutLE(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t GetLE(const unsigned char* in, int bytes) {
    std::uint64_t value = 0;
    // Starts at the highest byte, so that each shift makes room for the next lower one.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline; -1 for none.
int Remaining(bool hasDeadline, Clock::time_point deadline) {
    if (!hasDeadline) return -1;
    // The cast drops fractions, so less than a whole millisecond left counts as 0, which the
    // callers take as time run out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

enum class Fill { Done, Closed, TimedOut, Stopped, Failed };

// Fills buffer up to size, starting at got, and leaves in got how far it came even when it fails.
// The caller can thus continue a partly filled buffer and tell an empty one from a broken-off one.
// With got already equal to size, as for a frame without data, it returns Done without touching
// the socket.
Fill ReadExactly(int fd, unsigned char* buffer, std::size_t size, std::size_t& got, bool hasDeadline,
                 Clock::time_point deadline, int stopFd) {
    while (got < size) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int wait = Remaining(hasDeadline, deadline);
        if (hasDeadline && wait == 0) return Fill::TimedOut;
        // Without a stop descriptor only the first entry is polled.
        const int ready = ::poll(fds, stopFd >= 0 ? 2 : 1, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Fill::Failed;
        }
        if (ready == 0) return Fill::TimedOut;
        // Tested before the data, so a stop wins over bytes that are waiting. The stop byte is not
        // read here: it stays readable for the other threads that watch the same pipe.
        if (stopFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) return Fill::Stopped;
        // A hang-up or an error also goes on to recv, which delivers what is still buffered and
        // then tells the end from a failure.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::recv(fd, buffer + got, size - got, 0);
        if (n == 0) return Fill::Closed;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            // A reset by the peer counts as its closing the connection.
            return errno == ECONNRESET ? Fill::Closed : Fill::Failed;
        }
        got += static_cast<std::size_t>(n);
    }
    return Fill::Done;
}

RemoteReadResult FromFill(Fill fill, bool insideFrame) {
    switch (fill) {
    case Fill::Closed: return insideFrame ? RemoteReadResult::Truncated : RemoteReadResult::Closed;
    case Fill::TimedOut: return RemoteReadResult::TimedOut;
    case Fill::Stopped: return RemoteReadResult::Stopped;
    default: return RemoteReadResult::Failed;
    }
}

}  // namespace

std::string RemoteRefusalText(std::int64_t reason) {
    switch (reason) {
    case REMOTE_REFUSED_MALFORMED: return "the message is not a VarnexPC frame";
    case REMOTE_REFUSED_OVERSIZED: return "the message is longer than " + std::to_string(kMaxRemoteFrameData) + " bytes";
    case REMOTE_REFUSED_TIMEOUT: return "no complete message arrived in time";
    case REMOTE_REFUSED_PEER: return "VarnexPC serves only programs of its own user";
    case REMOTE_REFUSED_BUSY: return "too many programs are connected to VarnexPC";
    default: return "refused (reason " + std::to_string(reason) + ")";
    }
}

std::int64_t RemoteRunStateAnswer(std::int32_t status) {
    switch (status) {
    case LM_STATUS_RUNNING:
    case LM_STATUS_STOPPED:
    case LM_STATUS_START:
    case kStatusRunningOld: return 3;
    case LM_STATUS_PAUSE: return 2;
    default: return 1;
    }
}

// The flags count only while a run exists: with any other status the answer is 1 whatever they
// hold.
std::int64_t RemoteRunModeAnswer(std::int32_t status, std::int32_t flags) {
    const bool runExists = status == LM_STATUS_RUNNING || status == LM_STATUS_STOPPED || status == LM_STATUS_START ||
                           status == LM_STATUS_PAUSE || status == kStatusRunningOld;
    if (!runExists) return 1;
    // Tested first, so a run that has both LM_FILEREAD and LM_WRITEFILE answers 3, not 2.
    if (flags & LM_FILEREAD) return 3;
    if (flags & (LM_HARDWARE | LM_WRITEFILE)) return 2;
    return 1;
}

std::int64_t RemoteCommandStateAnswer(int depth) { return depth > 0 ? 2 : 3; }

std::string RemoteCommandLine(const RemoteFrame& frame) {
    const std::size_t end = frame.data.find('\0');
    return end == std::string::npos ? frame.data : frame.data.substr(0, end);
}

std::string EncodeRemoteFrame(const RemoteFrame& frame) {
    // An encoded frame has at least its 20 header bytes (4 + 4 + 8 + 4), so an empty result can
    // only mean refusal.
    if (frame.data.size() > kMaxRemoteFrameData) return {};
    std::string out(kMagic, sizeof kMagic);
    PutLE(out, frame.code, 4);
    PutLE(out, static_cast<std::uint64_t>(frame.value), 8);
    PutLE(out, frame.data.size(), 4);
    out += frame.data;
    return out;
}

// Expects kRemoteFrameHeaderSize readable bytes. A malformed header leaves the outputs untouched;
// an oversized one has already set them.
RemoteReadResult DecodeRemoteFrameHeader(const unsigned char* header, RemoteFrame& frame, std::uint32_t& dataLength) {
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return RemoteReadResult::Malformed;
    frame.code = static_cast<std::uint32_t>(GetLE(header + 4, 4));
    frame.value = static_cast<std::int64_t>(GetLE(header + 8, 8));
    dataLength = static_cast<std::uint32_t>(GetLE(header + 16, 4));
    if (dataLength > kMaxRemoteFrameData) return RemoteReadResult::Oversized;
    return RemoteReadResult::Frame;
}

RemoteReadResult ReadRemoteFrame(int fd, RemoteFrame& frame, int timeoutMs, int stopFd) {
    const bool hasDeadline = timeoutMs >= 0;
    // One deadline covers all three reads, so a peer that trickles single bytes cannot stretch the
    // limit.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(hasDeadline ? timeoutMs : 0);
    unsigned char header[kRemoteFrameHeaderSize];
    std::size_t got = 0;
    // A frame's first bytes show at once whether they can be ours: garbage is
    // refused without waiting for a whole header.
    Fill fill = ReadExactly(fd, header, sizeof kMagic, got, hasDeadline, deadline, stopFd);
    // A close before the first byte is an orderly end; after, say, 2 bytes of the magic it is a
    // truncated frame.
    if (fill != Fill::Done) return FromFill(fill, got > 0);
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return RemoteReadResult::Malformed;
    // got is 4 here, so this reads the other 16 bytes of the header behind the magic.
    fill = ReadExactly(fd, header, sizeof header, got, hasDeadline, deadline, stopFd);
    if (fill != Fill::Done) return FromFill(fill, true);
    std::uint32_t length = 0;
    const RemoteReadResult decoded = DecodeRemoteFrameHeader(header, frame, length);
    if (decoded != RemoteReadResult::Frame) return decoded;
    // The length was checked against kMaxRemoteFrameData above, so an announced length cannot make
    // this allocate more than 64 KiB.
    frame.data.assign(length, '\0');
    std::size_t dataGot = 0;
    fill = ReadExactly(fd, reinterpret_cast<unsigned char*>(frame.data.data()), length, dataGot, hasDeadline, deadline,
                       stopFd);
    if (fill != Fill::Done) return FromFill(fill, true);
    return RemoteReadResult::Frame;
}

// After false, part of the frame may already be with the peer, so the connection cannot carry
// another frame.
bool WriteRemoteFrame(int fd, const RemoteFrame& frame, int timeoutMs) {
    const std::string bytes = EncodeRemoteFrame(frame);
    if (bytes.empty()) return false;
    const bool hasDeadline = timeoutMs >= 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(hasDeadline ? timeoutMs : 0);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        pollfd pfd{fd, POLLOUT, 0};
        const int wait = Remaining(hasDeadline, deadline);
        if (hasDeadline && wait == 0) return false;
        const int ready = ::poll(&pfd, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
        // MSG_NOSIGNAL makes a vanished peer an error instead of a SIGPIPE that would end the
        // program; MSG_DONTWAIT keeps a full socket buffer from blocking past the deadline.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}
