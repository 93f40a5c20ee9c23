// The remote protocol's answer tables, its frames and the socket's folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/remote/RemoteProtocol.h"
#include "app/remote/RemoteSocketPath.h"
#include "engine/listmode/ListModeFlags.h"
#include "engine/runs/ListModeStatus.h"
#include "support/ScratchFolder.h"

namespace {

// One row of the expected answers. The two columns are separate because a paused run has its own
// state, 2, but still counts as a run for the mode query.
struct StatusCase {
    std::int32_t status;
    std::int64_t runState;  // answer to IPC_QUERY_RUN_STATE
    bool runExists;         // whether IPC_QUERY_RUN_MODE sees a run
};

// Every value ListModeStatus takes, and one it never takes.
const StatusCase kStatusCases[] = {
    {LM_STATUS_RUNNING, 3, true}, {LM_STATUS_STOPPED, 3, true}, {LM_STATUS_START, 3, true},
    {-16, 3, true},               {LM_STATUS_PAUSE, 2, true},   {LM_STATUS_IDLE, 1, false},
    {LM_STATUS_REWIND, 1, false}, {LM_STATUS_STOP, 1, false},   {7, 1, false},
};

TEST(RemoteAnswers, RunStateAndRunModeForEveryStatusAndEveryKindOfRun) {
    struct FlagsCase {
        std::int32_t flags;
        // The flags count only while a run exists; otherwise the answer is 1. LM_FILEREAD gives 3
        // with LM_STATUS_PAUSE, but 1 with LM_STATUS_IDLE.
        std::int64_t modeWhileRunExists;
    };
    const FlagsCase flagsCases[] = {
        {0, 1},
        {LM_HARDWARE, 2},
        {LM_HARDWARE | LM_WRITEFILE, 2},
        {LM_WRITEFILE, 2},
        {LM_FILEREAD, 3},
        {LM_FILEREAD | LM_NOANALYSIS, 3},
        {LM_NOANALYSIS, 1},
    };
    // Each status is combined with each set of flags, and the two traces name the failing pair.
    for (const StatusCase& s : kStatusCases) {
        SCOPED_TRACE(s.status);
        EXPECT_EQ(RemoteRunStateAnswer(s.status), s.runState);
        for (const FlagsCase& f : flagsCases) {
            SCOPED_TRACE(f.flags);
            EXPECT_EQ(RemoteRunModeAnswer(s.status, f.flags), s.runExists ? f.modeWhileRunExists : 1);
        }
    }
}

// The answer tells idle from busy and not how deep the nesting is: 0 gives 3, while 1 and 2 both
// give 2.
TEST(RemoteAnswers, CommandStateCountsNestedLines) {
    EXPECT_EQ(RemoteCommandStateAnswer(0), 3);
    EXPECT_EQ(RemoteCommandStateAnswer(1), 2);
    EXPECT_EQ(RemoteCommandStateAnswer(2), 2);
}

// The header holds the tag in bytes 0 to 3, the code from byte 4, the 64-bit value in bytes 8 to
// 15 and the data length from byte 16. Peers depend on these offsets, so moving a field breaks the
// protocol.
TEST(RemoteFrames, HeaderCarriesCodeValueAndLengthLittleEndian) {
    RemoteFrame frame{IPC_RUN_STATE, -2, "ab"};
    const std::string bytes = EncodeRemoteFrame(frame);
    ASSERT_EQ(bytes.size(), kRemoteFrameHeaderSize + 2);
    EXPECT_EQ(bytes.substr(0, 4), "VXPC");
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 0x04);
    EXPECT_EQ(static_cast<unsigned char>(bytes[5]), 0x04);
    // -2 is FF FF FF FF FF FF FF FE in 64 bits. The low byte FE comes first, and FF in byte 15
    // shows that the sign fills the whole field.
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 0xFE);
    EXPECT_EQ(static_cast<unsigned char>(bytes[15]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[16]), 2);

    RemoteFrame decoded;
    std::uint32_t length = 0;
    // Decoding takes the header alone and hands back the length, which tells the reader how many
    // data bytes follow.
    ASSERT_EQ(DecodeRemoteFrameHeader(reinterpret_cast<const unsigned char*>(bytes.data()), decoded, length),
              RemoteReadResult::Frame);
    EXPECT_EQ(decoded.code, frame.code);
    EXPECT_EQ(decoded.value, frame.value);
    EXPECT_EQ(length, 2u);
}

TEST(RemoteFrames, HeadersOfOtherProtocolsAndOversizedDataAreRefused) {
    // Data of exactly the maximum size is the last length accepted; one byte more is tried below.
    RemoteFrame frame{IPC_EXECUTE_COMMAND, 0, std::string(kMaxRemoteFrameData, 'x')};
    std::string bytes = EncodeRemoteFrame(frame);
    ASSERT_FALSE(bytes.empty()) << "the largest frame is a frame";
    RemoteFrame decoded;
    std::uint32_t length = 0;
    auto decode = [&](const std::string& b) {
        return DecodeRemoteFrameHeader(reinterpret_cast<const unsigned char*>(b.data()), decoded, length);
    };
    EXPECT_EQ(decode(bytes), RemoteReadResult::Frame);
    std::string longer = bytes;
    // Byte 16 is the lowest byte of the length and is 0 in the maximum, so setting it to 1 adds
    // exactly one.
    longer[16] = 1;  // kMaxRemoteFrameData + 1
    EXPECT_EQ(decode(longer), RemoteReadResult::Oversized);
    std::string huge = bytes;
    // The length becomes 0xFFFFFFFF. A limit check that first added the header size in 32 bits
    // would wrap round to a small number and let it pass.
    huge[16] = huge[17] = huge[18] = huge[19] = '\xFF';
    EXPECT_EQ(decode(huge), RemoteReadResult::Oversized);
    std::string other = bytes;
    // Only the tag changes while the length stays valid, so the refusal can come from nothing
    // else.
    other[0] = 'X';
    EXPECT_EQ(decode(other), RemoteReadResult::Malformed);

    // The encoder keeps the same limit as the decoder and reports a breach with an empty string,
    // which no real frame can be, as each has a header.
    frame.data.push_back('x');
    EXPECT_EQ(EncodeRemoteFrame(frame), "") << "an oversized frame is never sent";
}

TEST(RemoteFrames, CommandLineEndsAtTheFirstNul) {
    // The length is given because a string made from the bare literal would stop at the NUL: 11
    // characters, the NUL and 7 more make 19.
    const std::string withNul("SHOW STATUS\0garbage", 19);
    EXPECT_EQ(RemoteCommandLine({IPC_EXECUTE_COMMAND, 0, withNul}), "SHOW STATUS");
    EXPECT_EQ(RemoteCommandLine({IPC_EXECUTE_COMMAND, 0, "no terminator"}), "no terminator");
    EXPECT_EQ(RemoteCommandLine({IPC_EXECUTE_COMMAND, 0, std::string("\0", 1)}), "");
}

TEST(RemoteSocketPath, FileNameFollowsTheRegisteredMessage) {
    // The comma and the space after it become one dash, not two.
    EXPECT_EQ(RemoteSocketFileName("VarnexPC 10, 1"), "VarnexPC-10-1.socket");
}

TEST(RemoteSocketPath, OnlyAFolderOfTheUsersOwnThatNobodyElseEntersIsPrivate) {
    ScratchFolder scratch("varnex-remote-folder");
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        mode_t mode;
        bool isPrivate;
    };
    // One mode opens the folder to the group, one to everybody, and 0701 gives others just the
    // right to pass through. Each is enough for a refusal.
    const Case cases[] = {{"private", 0700, true}, {"readable", 0750, false}, {"open", 0777, false},
                          {"listable", 0701, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = scratch.File(c.name);
        // The mode is set in a separate step because the process's umask could remove bits from a
        // mode given at creation.
        fs::create_directory(folder);
        ::chmod(folder.c_str(), c.mode);
        std::string reason;
        EXPECT_EQ(IsPrivateFolder(folder, &reason), c.isPrivate) << reason;
        if (!c.isPrivate) {
            EXPECT_NE(reason.find("open to other users"), std::string::npos) << reason;
        }
    }
    // The link points to the folder that has just passed, so the check must judge the link itself
    // and not follow it.
    fs::create_directory_symlink(scratch.File("private"), scratch.File("link"));
    EXPECT_FALSE(IsPrivateFolder(scratch.File("link")));
    std::ofstream(scratch.File("file")) << "x";
    EXPECT_FALSE(IsPrivateFolder(scratch.File("file")));
    EXPECT_FALSE(IsPrivateFolder(scratch.File("missing")));

    // A missing folder is made private; one of another user is refused
    // (only root can make one here).
    ASSERT_TRUE(PrepareRemoteSocketFolder(scratch.File("made") + "/x.socket"));
    struct stat st {};
    ASSERT_EQ(::stat(scratch.File("made").c_str(), &st), 0);
    // The mask removes the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    if (::geteuid() == 0) {
        const std::string foreign = scratch.File("foreign");
        fs::create_directory(foreign);
        ::chmod(foreign.c_str(), 0700);
        // The mode is already 0700, so the owner is the one thing left to refuse.
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        std::string reason;
        EXPECT_FALSE(PrepareRemoteSocketFolder(foreign + "/x.socket", &reason));
        EXPECT_NE(reason.find("another user"), std::string::npos) << reason;
    }
}

TEST(RemoteSocketPath, DefaultIsTheChosenSocketElseTheRuntimeFolderElseAPrivateTmpFolder) {
    ScratchFolder scratch("varnex-remote-default");
    const std::string runtime = scratch.File("runtime");
    std::filesystem::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const char* savedSocket = std::getenv("VARNEX_REMOTE_SOCKET");
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv and unsetenv may invalidate what getenv returned. Afterwards the
    // pointers serve only to tell a variable that was set from one that was not.
    const std::string keptSocket = savedSocket ? savedSocket : "";
    const std::string keptRuntime = savedRuntime ? savedRuntime : "";

    ::setenv("VARNEX_REMOTE_SOCKET", "/somewhere/else.socket", 1);
    // An explicitly chosen path is returned as it stands, although its folder need not exist.
    EXPECT_EQ(DefaultRemoteSocketPath("VarnexPC 10, 1"), "/somewhere/else.socket");
    ::unsetenv("VARNEX_REMOTE_SOCKET");
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(DefaultRemoteSocketPath("VarnexPC 10, 1"), runtime + "/VarnexPC-10-1.socket");
    ::chmod(runtime.c_str(), 0755);  // a runtime folder open to others is not used
    // The user's number in the folder name keeps the fallback folders of different users apart in
    // the shared /tmp.
    const std::string tmp = "/tmp/varnexpc-" + std::to_string(::geteuid()) + "/VarnexPC-10-1.socket";
    EXPECT_EQ(DefaultRemoteSocketPath("VarnexPC 10, 1"), tmp);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(DefaultRemoteSocketPath("VarnexPC 10, 1"), tmp);

    // A variable that was unset at the start needs no action, since the test has already removed
    // both.
    if (savedSocket) ::setenv("VARNEX_REMOTE_SOCKET", keptSocket.c_str(), 1);
    if (savedRuntime) ::setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
}

}  // namespace
