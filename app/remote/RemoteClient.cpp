/*
 * Talks to the running program over a Unix stream socket, one request per connection.
 * RemoteRequest connects, sends a frame and reads frames until the matching answer, a refusal, a
 * timeout or a broken connection decides the outcome. CRemoteClient owns the descriptor, with -1
 * meaning closed; Send and Receive then fail without touching the socket.
 */
#include "app/remote/RemoteClient.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Returns true only with a connected socket whose peer has passed the user check; each failure
// after the socket call closes it again. The reason is optional and is written on failure only.
bool CRemoteClient::Connect(const std::string& path, std::string* reason) {
    // Lets the same object connect again without leaking the earlier descriptor.
    Close();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating NUL must fit as well, hence >=: with a 108-byte sun_path, 107 characters
    // pass and 108 are refused.
    if (path.size() >= sizeof address.sun_path) {
        if (reason) *reason = path + ": the socket path is too long";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // errno is read before Close, whose own system call could overwrite it.
        if (reason) *reason = path + ": " + std::strerror(errno);
        Close();
        return false;
    }
    ucred server{};
    socklen_t size = sizeof server;
    // The kernel supplies the peer's credentials, so they do not depend on anything the peer
    // sends. A failed lookup counts like a foreign user.
    if (::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &server, &size) != 0 || server.uid != ::geteuid()) {
        if (reason) *reason = path + ": the program on this socket runs as another user";
        Close();
        return false;
    }
    return true;
}

void CRemoteClient::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool CRemoteClient::Send(const RemoteFrame& frame, int timeoutMs) {
    return m_fd >= 0 && WriteRemoteFrame(m_fd, frame, timeoutMs);
}

RemoteReadResult CRemoteClient::Receive(RemoteFrame& frame, int timeoutMs) {
    if (m_fd < 0) return RemoteReadResult::Failed;
    return ReadRemoteFrame(m_fd, frame, timeoutMs);
}

// An unknown word gives 0.
std::uint32_t RemoteQueryCode(const std::string& word) {
    if (word == "window") return IPC_QUERY_WINDOW;
    if (word == "run-state") return IPC_QUERY_RUN_STATE;
    if (word == "run-mode") return IPC_QUERY_RUN_MODE;
    if (word == "command-state") return IPC_QUERY_COMMAND_STATE;
    return 0;
}

std::uint32_t RemoteAnswerCode(std::uint32_t request) {
    switch (request) {
    case IPC_QUERY_WINDOW: return IPC_WINDOW;
    case IPC_QUERY_RUN_STATE: return IPC_RUN_STATE;
    case IPC_QUERY_RUN_MODE: return IPC_RUN_MODE;
    case IPC_QUERY_COMMAND_STATE: return IPC_COMMAND_STATE;
    case IPC_EXECUTE_COMMAND: return IPC_COMMAND_DONE;
    default: return 0;
    }
}

RemoteExchange RemoteRequest(const std::string& path, std::uint32_t code, const std::string& data, int timeoutMs) {
    RemoteExchange result;
    // Checked before connecting, so oversized data never opens a socket.
    if (data.size() > kMaxRemoteFrameData) {
        result.outcome = RemoteOutcome::Failed;
        result.message = "the command line is longer than " + std::to_string(kMaxRemoteFrameData) + " bytes";
        return result;
    }
    CRemoteClient client;
    if (!client.Connect(path, &result.message)) {
        result.outcome = RemoteOutcome::NoConnection;
        return result;
    }
    RemoteFrame request;
    request.code = code;
    request.data = data;
    // Only a command line travels with a terminating NUL; other requests carry data unchanged.
    if (code == IPC_EXECUTE_COMMAND) request.data.push_back('\0');
    if (!client.Send(request)) {
        // A program that refuses this peer may have said so and closed the
        // connection before the request was written.
        RemoteFrame refusal;
        // This wait has its own limit of 1000 ms, independent of timeoutMs.
        if (client.Receive(refusal, 1000) == RemoteReadResult::Frame && refusal.code == IPC_REFUSED) {
            result.outcome = RemoteOutcome::Refused;
            result.value = refusal.value;
            result.message = RemoteRefusalText(refusal.value);
        } else {
            result.outcome = RemoteOutcome::Failed;
            result.message = "the request could not be sent";
        }
        return result;
    }
    const std::uint32_t expected = RemoteAnswerCode(code);
    using Clock = std::chrono::steady_clock;
    // Counting starts after the send, and one deadline covers all frames: with 500 ms, an
    // unrelated frame at 200 ms leaves about 300 for the next read.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // Clamped at 0, since a negative remainder could be taken for the -1 passed when
            // timeoutMs is negative.
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        RemoteFrame answer;
        const RemoteReadResult read = client.Receive(answer, wait);
        if (read == RemoteReadResult::TimedOut) {
            result.outcome = RemoteOutcome::NoAnswer;
            result.message = "VarnexPC did not answer in time";
            return result;
        }
        if (read != RemoteReadResult::Frame) {
            result.outcome = RemoteOutcome::NoAnswer;
            result.message = "VarnexPC closed the connection without an answer";
            return result;
        }
        // Tested before the expected code, as a refusal can answer any request.
        if (answer.code == IPC_REFUSED) {
            result.outcome = RemoteOutcome::Refused;
            result.value = answer.value;
            result.message = RemoteRefusalText(answer.value);
            return result;
        }
        if (answer.code == expected) {
            result.outcome = RemoteOutcome::Answered;
            result.value = answer.value;
            return result;
        }
        // Any other frame is not the answer to this request.
    }
}
