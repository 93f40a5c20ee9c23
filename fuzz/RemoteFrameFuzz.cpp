// The bytes another program writes to the program's socket: the input goes
// through a socket pair and is read frame by frame, as the server reads a
// peer. Every frame read must be one the protocol can write, and the reading
// must end (at a refusal or the end of the bytes), never hang or read beyond.
#include "app/remote/RemoteProtocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A socket pair holds this much without a reader.
    if (size > 64 * 1024) return 0;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    int buffer = 1 << 20;
    ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(pair[0], data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(pair[0], SHUT_WR);
    std::size_t consumed = 0;
    for (;;) {
        RemoteFrame frame;
        const RemoteReadResult read = ReadRemoteFrame(pair[1], frame, -1);
        if (read != RemoteReadResult::Frame) break;
        if (frame.data.size() > kMaxRemoteFrameData) std::abort();
        const std::string again = EncodeRemoteFrame(frame);
        if (again.size() != kRemoteFrameHeaderSize + frame.data.size()) std::abort();
        if (consumed + again.size() > sent) std::abort();
        if (again.compare(0, again.size(), reinterpret_cast<const char*>(data) + consumed, again.size()) != 0)
            std::abort();
        consumed += again.size();
        (void)RemoteCommandLine(frame);
    }
    ::close(pair[0]);
    ::close(pair[1]);
    return 0;
}
