// A peer's end of the remote protocol: connects to the program's socket,
// sends one request and waits for its answer. The program on the other end
// must run as the same user (checked, so that no one else's socket is
// taken for the program's).
#pragma once

#include <cstdint>
#include <string>

#include "app/remote/RemoteProtocol.h"

class CRemoteClient {
public:
    CRemoteClient() = default;
    ~CRemoteClient() { Close(); }
    CRemoteClient(const CRemoteClient&) = delete;
    CRemoteClient& operator=(const CRemoteClient&) = delete;

    // False with the reason when nothing answers on the path or the program
    // there runs as another user.
    bool Connect(const std::string& socketPath, std::string* reason = nullptr);
    void Close();
    int Fd() const { return m_fd; }

    bool Send(const RemoteFrame& frame, int timeoutMs = 5000);
    // The next frame within timeoutMs (negative: no limit).
    RemoteReadResult Receive(RemoteFrame& frame, int timeoutMs);

private:
    int m_fd = -1;
};

// The request code for a query word ("run-state", "run-mode",
// "command-state", "window") and the answer code it expects; 0 when unknown.
std::uint32_t RemoteQueryCode(const std::string& word);
std::uint32_t RemoteAnswerCode(std::uint32_t requestCode);

enum class RemoteOutcome { Answered, NoConnection, Refused, NoAnswer, Failed };

struct RemoteExchange {
    RemoteOutcome outcome = RemoteOutcome::Failed;
    std::int64_t value = 0;  // the answer's value, or the refusal's reason
    std::string message;     // what went wrong
};

// Sends one request (data: a command line for IPC_EXECUTE_COMMAND) and waits
// up to timeoutMs (negative: no limit) for its answer.
RemoteExchange RemoteRequest(const std::string& socketPath, std::uint32_t code, const std::string& data,
                             int timeoutMs);
