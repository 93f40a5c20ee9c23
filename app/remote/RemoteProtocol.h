// The protocol by which other programs of the same user ask VarnexPC for the
// state of its run and hand it command lines.
//
// A peer connects to the program's Unix domain socket (RemoteSocketPath.h)
// and exchanges frames: a fixed header (the magic "VXPC", the message code,
// a value and the length of the data that follows, all little-endian) and at
// most kMaxRemoteFrameData bytes of data. The codes and values are those of
// the main window's message protocol; a command line travels as the data of
// an IPC_EXECUTE_COMMAND frame. The program answers the peer that asked.
#pragma once

#include <cstdint>
#include <string>

// Message codes.
enum : std::uint32_t {
    IPC_COMMAND_DONE = 3,             // answer: the remote command line has run (value 0)
    IPC_QUERY_WINDOW = 0x401,         // where is the main window?
    IPC_WINDOW = 0x402,               // answer: value = the program's process id
    IPC_QUERY_RUN_STATE = 0x403,      // state of the run?
    IPC_RUN_STATE = 0x404,            // answer: value from RemoteRunStateAnswer
    IPC_QUERY_RUN_MODE = 0x405,       // kind of the run?
    IPC_RUN_MODE = 0x406,             // answer: value from RemoteRunModeAnswer
    IPC_QUERY_COMMAND_STATE = 0x407,  // is a remote command running?
    IPC_COMMAND_STATE = 0x408,        // answer: value from RemoteCommandStateAnswer
    IPC_EXECUTE_COMMAND = 0x409,      // the data is a command line to run
    // The socket's own answer to a frame it cannot take; the value tells why
    // (REMOTE_REFUSED_*). The connection is closed after it.
    IPC_REFUSED = 0x4FF,
};

// Why a frame or a peer was refused.
enum : std::int32_t {
    REMOTE_REFUSED_MALFORMED = 1,  // not a frame of this protocol
    REMOTE_REFUSED_OVERSIZED = 2,  // more data than kMaxRemoteFrameData
    REMOTE_REFUSED_TIMEOUT = 3,    // no complete frame in time
    REMOTE_REFUSED_PEER = 4,       // the peer runs as another user
    REMOTE_REFUSED_BUSY = 5,       // too many peers are connected
};

// The text for a REMOTE_REFUSED_* value.
std::string RemoteRefusalText(std::int64_t reason);

inline constexpr std::size_t kRemoteFrameHeaderSize = 20;
inline constexpr std::uint32_t kMaxRemoteFrameData = 64 * 1024;

struct RemoteFrame {
    std::uint32_t code = 0;
    std::int64_t value = 0;
    std::string data;
};

// The answers, from the document's ListModeStatus and ListModeFlags and from
// the depth of remote command lines running.
// 3 running, being closed or a start requested; 2 paused; 1 otherwise.
std::int64_t RemoteRunStateAnswer(std::int32_t listModeStatus);
// 3 a run from a list-mode file; 2 a run from the hardware (or recording);
// 1 no run.
std::int64_t RemoteRunModeAnswer(std::int32_t listModeStatus, std::int32_t listModeFlags);
// 3 no remote command line running; 2 one is.
std::int64_t RemoteCommandStateAnswer(int remoteCommandDepth);

// The command line of an IPC_EXECUTE_COMMAND frame: its data up to the first
// NUL character.
std::string RemoteCommandLine(const RemoteFrame& frame);

// The frame as bytes; data longer than kMaxRemoteFrameData is the caller's
// fault (EncodeRemoteFrame refuses it with an empty string).
std::string EncodeRemoteFrame(const RemoteFrame& frame);

enum class RemoteReadResult {
    Frame,      // a whole frame was read
    Closed,     // the peer closed the connection between frames
    Truncated,  // the peer closed the connection inside a frame
    Malformed,  // the header is not this protocol's
    Oversized,  // the header announces too much data
    TimedOut,   // no whole frame before the deadline
    Stopped,    // the stop descriptor became readable
    Failed,     // the socket failed
};

// Checks a header and takes its code, value and data length.
RemoteReadResult DecodeRemoteFrameHeader(const unsigned char* header, RemoteFrame& frame,
                                         std::uint32_t& dataLength);

// Reads one frame from the socket within timeoutMs (a negative timeout waits
// for ever). When stopFd is not -1 and becomes readable, the wait ends with
// Stopped.
RemoteReadResult ReadRemoteFrame(int fd, RemoteFrame& frame, int timeoutMs, int stopFd = -1);
// Writes the whole frame; false when the socket failed or would not take it
// within timeoutMs.
bool WriteRemoteFrame(int fd, const RemoteFrame& frame, int timeoutMs);
