// The program's socket, driven by test peers. Each case serves on a socket in
// a scratch folder of its own. The test's thread is the user-interface
// thread: the peers run on threads of their own while it pumps, as the
// program's event loop does.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include "app/remote/RemoteClient.h"
#include "app/remote/RemoteServer.h"
#include "engine/listmode/ListModeFlags.h"
#include "engine/runs/ListModeStatus.h"
#include "platform/Pump.h"
#include "support/DocumentFixture.h"
#include "support/GuiThreadApp.h"
#include "utilities/Bridge.h"

namespace {

constexpr int kLongWaitMs = 30000;  // answers that must come: only a hang reaches it

class RemoteServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_TRUE(StartServer()) << problem;
    }
    void TearDown() override { server.Stop(); }

    bool StartServer(RemoteServerOptions options = {}) {
        options.socketPath = socket;
        if (options.frameTimeoutMs == 5000) options.frameTimeoutMs = 200;
        if (runLine && !options.runLine) options.runLine = runLine;
        return server.Start(std::move(options), &problem);
    }

    // Runs peer on a thread of its own and pumps this thread until it ends.
    template <class Peer>
    auto WithPeer(Peer peer) {
        auto done = std::async(std::launch::async, std::move(peer));
        while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            ProcessSentCalls();
            Sleep(1);
        }
        return done.get();
    }
    RemoteExchange Ask(std::uint32_t code, const std::string& data = "", int timeoutMs = kLongWaitMs) {
        return WithPeer([=, this] { return RemoteRequest(socket, code, data, timeoutMs); });
    }
    // Connects and writes raw bytes.
    static void SendRaw(CRemoteClient& client, const std::string& bytes) {
        ASSERT_EQ(::send(client.Fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

    GuiThreadApp app;
    DocumentFixture fixture{"varnex-remote"};
    std::string folder = fixture.folder.File("run");
    std::string socket = folder + "/VarnexPC-10-1.socket";
    std::function<void(IVarnexView&, std::string&)> runLine;
    CRemoteServer server;
    std::string problem;
};

TEST_F(RemoteServerTest, RunStateAndRunModeAnswerTheTablesForEveryStatus) {
    const std::int32_t statuses[] = {LM_STATUS_RUNNING, LM_STATUS_STOPPED, LM_STATUS_START, -16, LM_STATUS_PAUSE,
                                     LM_STATUS_IDLE,    LM_STATUS_REWIND,  LM_STATUS_STOP};
    const std::int32_t flags[] = {0, LM_HARDWARE | LM_WRITEFILE, LM_FILEREAD | LM_NOANALYSIS};
    for (const std::int32_t status : statuses) {
        for (const std::int32_t f : flags) {
            SCOPED_TRACE(std::to_string(status) + " flags " + std::to_string(f));
            fixture.doc.ListModeStatus = status;
            fixture.doc.ListMode.ListModeFlags = f;
            const RemoteExchange state = Ask(IPC_QUERY_RUN_STATE);
            ASSERT_EQ(state.outcome, RemoteOutcome::Answered) << state.message;
            EXPECT_EQ(state.value, RemoteRunStateAnswer(status));
            const RemoteExchange mode = Ask(IPC_QUERY_RUN_MODE);
            ASSERT_EQ(mode.outcome, RemoteOutcome::Answered) << mode.message;
            EXPECT_EQ(mode.value, RemoteRunModeAnswer(status, f));
        }
    }
    // Spot checks of the table itself, through the socket.
    fixture.doc.ListModeStatus = LM_STATUS_PAUSE;
    EXPECT_EQ(Ask(IPC_QUERY_RUN_STATE).value, 2);
    fixture.doc.ListModeStatus = LM_STATUS_RUNNING;
    fixture.doc.ListMode.ListModeFlags = LM_HARDWARE | LM_WRITEFILE;
    EXPECT_EQ(Ask(IPC_QUERY_RUN_MODE).value, 2);
    fixture.doc.ListMode.ListModeFlags = LM_FILEREAD | LM_NOANALYSIS;
    EXPECT_EQ(Ask(IPC_QUERY_RUN_MODE).value, 3);
    fixture.doc.ListModeStatus = LM_STATUS_IDLE;
    EXPECT_EQ(Ask(IPC_QUERY_RUN_STATE).value, 1);
    EXPECT_EQ(Ask(IPC_QUERY_RUN_MODE).value, 1);
    const RemoteExchange window = Ask(IPC_QUERY_WINDOW);
    EXPECT_EQ(window.outcome, RemoteOutcome::Answered);
    EXPECT_EQ(window.value, ::getpid());
    EXPECT_EQ(Ask(IPC_QUERY_COMMAND_STATE).value, 3);
}

TEST_F(RemoteServerTest, ACommandLineRunsOnTheUserInterfaceThreadBeforeItsAcknowledgement) {
    const RemoteExchange done = Ask(IPC_EXECUTE_COMMAND, "PARAMETER 3,7 ; gain");
    ASSERT_EQ(done.outcome, RemoteOutcome::Answered) << done.message;
    EXPECT_EQ(done.value, 0);
    // The acknowledgement came after the line had run, on this thread.
    ASSERT_EQ(fixture.doc.Parameters.Values.GetSize(), 4);
    EXPECT_EQ(fixture.doc.Parameters.Values[3], 7.0);
    EXPECT_EQ(fixture.doc.Parameters.Texts[3], "gain");
    EXPECT_EQ(fixture.view.refreshCount, 1) << "the page is refreshed as after a typed line";
    EXPECT_TRUE(fixture.frame.history.lines.empty()) << "a remote line does not enter the history";

    // A failing line is acknowledged all the same.
    const RemoteExchange failed = Ask(IPC_EXECUTE_COMMAND, "NOSUCHCOMMANDWORD 1");
    EXPECT_EQ(failed.outcome, RemoteOutcome::Answered);
    EXPECT_EQ(server.RemoteCommandBusy.load(), 0);
}

TEST_F(RemoteServerTest, CommandStateStaysBusyUntilTheOutermostOfNestedLinesEnds) {
    server.Stop();
    std::atomic<bool> releaseOuter{false};
    std::vector<std::string> ran;
    runLine = [&](IVarnexView&, std::string& line) {
        ran.push_back(line);
        if (line != "outer") return;
        // A long line that pumps, as WAIT does, so that requests get through.
        while (!releaseOuter) {
            ProcessSentCalls();
            Sleep(1);
        }
    };
    ASSERT_TRUE(StartServer()) << problem;

    const auto result = WithPeer([&] {
        std::vector<std::int64_t> states;
        auto outer = std::async(std::launch::async,
                                [&] { return RemoteRequest(socket, IPC_EXECUTE_COMMAND, "outer", kLongWaitMs); });
        // A second peer asks while the outer line runs...
        while (server.RemoteCommandBusy.load() == 0) Sleep(1);
        states.push_back(RemoteRequest(socket, IPC_QUERY_COMMAND_STATE, "", kLongWaitMs).value);
        // ...a third runs a line inside it...
        const RemoteExchange inner = RemoteRequest(socket, IPC_EXECUTE_COMMAND, "inner", kLongWaitMs);
        // ...and when that one has ended, the outer one still runs.
        states.push_back(RemoteRequest(socket, IPC_QUERY_COMMAND_STATE, "", kLongWaitMs).value);
        releaseOuter = true;
        const RemoteExchange outerDone = outer.get();
        states.push_back(RemoteRequest(socket, IPC_QUERY_COMMAND_STATE, "", kLongWaitMs).value);
        return std::make_tuple(states, inner.outcome, outerDone.outcome);
    });
    EXPECT_EQ(std::get<0>(result), (std::vector<std::int64_t>{2, 2, 3}));
    EXPECT_EQ(std::get<1>(result), RemoteOutcome::Answered);
    EXPECT_EQ(std::get<2>(result), RemoteOutcome::Answered);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(RemoteServerTest, NothingIsAnsweredWithoutAnActiveViewNorForCodesThatAreNoRequests) {
    fixture.frame.activeView = nullptr;
    for (const std::uint32_t code : {IPC_QUERY_WINDOW, IPC_QUERY_RUN_STATE, IPC_EXECUTE_COMMAND}) {
        SCOPED_TRACE(code);
        // The next thing the peer hears is that it sent nothing more in time.
        const RemoteExchange silence = Ask(code, "PARAMETER 1,1");
        EXPECT_EQ(silence.outcome, RemoteOutcome::Refused);
        EXPECT_EQ(silence.value, REMOTE_REFUSED_TIMEOUT);
    }
    EXPECT_EQ(fixture.doc.Parameters.Values.GetSize(), 0) << "no line runs without a view";
    fixture.frame.activeView = &fixture.view;

    // An answer code sent to the program, or an unknown one, is ignored; the
    // connection goes on.
    const auto answers = WithPeer([&] {
        CRemoteClient client;
        std::vector<std::uint32_t> codes;
        if (!client.Connect(socket)) return codes;
        for (const std::uint32_t code : {std::uint32_t{IPC_WINDOW}, std::uint32_t{IPC_RUN_STATE}, std::uint32_t{0x1234},
                                         std::uint32_t{IPC_COMMAND_DONE}, std::uint32_t{IPC_QUERY_RUN_STATE}}) {
            client.Send({code, 0, ""});
        }
        RemoteFrame answer;
        while (client.Receive(answer, kLongWaitMs) == RemoteReadResult::Frame) {
            codes.push_back(answer.code);
            if (answer.code == IPC_RUN_STATE) break;
        }
        return codes;
    });
    EXPECT_EQ(answers, (std::vector<std::uint32_t>{IPC_RUN_STATE}));
}

struct BadPeerCase {
    const char* name;
    std::string bytes;     // what the peer sends, then it waits
    bool closeAfter;       // the peer closes its sending side after the bytes
    std::int64_t refusal;  // the refusal it gets (0: the connection just ends)
};

TEST_F(RemoteServerTest, BadFramesAndSilentPeersAreRefusedWhileOthersAreServed) {
    const std::string good = EncodeRemoteFrame({IPC_QUERY_RUN_STATE, 0, ""});
    std::string oversized = EncodeRemoteFrame({IPC_EXECUTE_COMMAND, 0, ""});
    oversized[16] = oversized[17] = oversized[18] = '\x7F';
    const BadPeerCase cases[] = {
        {"garbage", "GET / HTTP/1.0\r\n\r\n", false, REMOTE_REFUSED_MALFORMED},
        {"zeros", std::string(64, '\0'), false, REMOTE_REFUSED_MALFORMED},
        {"oversized", oversized, false, REMOTE_REFUSED_OVERSIZED},
        {"header cut short", good.substr(0, 9), true, 0},
        {"data cut short", EncodeRemoteFrame({IPC_EXECUTE_COMMAND, 0, "PARAMETER 1,1"}).substr(0, 25), true, 0},
        {"header that never ends", good.substr(0, 9), false, REMOTE_REFUSED_TIMEOUT},
        {"silent", "", false, REMOTE_REFUSED_TIMEOUT},
    };
    for (const BadPeerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = WithPeer([&] {
            CRemoteClient bad;
            std::string reason;
            if (!bad.Connect(socket, &reason)) return std::make_tuple(std::string("connect: ") + reason, RemoteFrame{}, RemoteExchange{});
            if (!c.bytes.empty()) SendRaw(bad, c.bytes);
            if (c.closeAfter) ::shutdown(bad.Fd(), SHUT_WR);
            // Another peer is served while the bad one is still connected.
            const RemoteExchange other = RemoteRequest(socket, IPC_QUERY_RUN_STATE, "", kLongWaitMs);
            RemoteFrame refusal;
            const RemoteReadResult read = bad.Receive(refusal, kLongWaitMs);
            std::string how = read == RemoteReadResult::Frame ? "frame" : read == RemoteReadResult::Closed ? "closed" : "other";
            return std::make_tuple(how, refusal, other);
        });
        const auto& [how, refusal, other] = outcome;
        EXPECT_EQ(other.outcome, RemoteOutcome::Answered) << other.message;
        if (c.refusal) {
            ASSERT_EQ(how, "frame");
            EXPECT_EQ(refusal.code, IPC_REFUSED);
            EXPECT_EQ(refusal.value, c.refusal);
        } else {
            EXPECT_EQ(how, "closed");
        }
    }
    EXPECT_EQ(fixture.doc.Parameters.Values.GetSize(), 0) << "no part of a cut frame ran";
    EXPECT_TRUE(server.IsServing());
    EXPECT_EQ(Ask(IPC_QUERY_COMMAND_STATE).value, 3);
}

TEST_F(RemoteServerTest, PeersOfAnotherUserAreRefused) {
    // The peer-credential check: the server here serves some other user.
    server.Stop();
    RemoteServerOptions options;
    options.peerUid = ::geteuid() + 1;
    ASSERT_TRUE(StartServer(options)) << problem;
    const RemoteExchange refused = Ask(IPC_EXECUTE_COMMAND, "PARAMETER 1,1");
    EXPECT_EQ(refused.outcome, RemoteOutcome::Refused);
    EXPECT_EQ(refused.value, REMOTE_REFUSED_PEER);
    EXPECT_EQ(fixture.doc.Parameters.Values.GetSize(), 0);
    server.Stop();

    if (::geteuid() != 0) GTEST_SKIP() << "a peer of another user needs root to be made";
    // A real peer of another user, let through the folder and the socket's
    // mode on purpose so that only the credentials stand in its way.
    ASSERT_TRUE(StartServer()) << problem;
    ::chmod(fixture.folder.Path().c_str(), 0711);
    ::chmod(folder.c_str(), 0711);
    ::chmod(socket.c_str(), 0666);
    // The child only makes system calls: everything it needs is made first.
    const std::string path = socket;
    const std::string request = EncodeRemoteFrame({IPC_EXECUTE_COMMAND, 0, std::string("PARAMETER 1,1\0", 14)});
    const std::string expected = EncodeRemoteFrame({IPC_REFUSED, REMOTE_REFUSED_PEER, ""});
    const int status = WithPeer([&path, &request, &expected] {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(11);
            // The refusal may come before the request is written: then the
            // write fails, and the refusal is still there to read.
            [[maybe_unused]] const ssize_t written = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            char answer[64];
            std::size_t got = 0;
            while (got < sizeof answer) {
                const ssize_t n = ::recv(fd, answer + got, sizeof answer - got, 0);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            ::_exit(got == expected.size() && std::memcmp(answer, expected.data(), got) == 0 ? 0 : 13);
        }
        int wstatus = 0;
        ::waitpid(child, &wstatus, 0);
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    });
    EXPECT_EQ(status, 0) << "10 no other user, 11 no connection, 13 not refused";
    EXPECT_EQ(fixture.doc.Parameters.Values.GetSize(), 0);
}

TEST_F(RemoteServerTest, TheSocketIsTheUsersAloneAndServedByOneProgram) {
    struct stat st {};
    ASSERT_EQ(::lstat(socket.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second program on the same socket does not take it over.
    CRemoteServer second;
    RemoteServerOptions options;
    options.socketPath = socket;
    std::string reason;
    EXPECT_FALSE(second.Start(options, &reason));
    EXPECT_NE(reason.find("another VarnexPC"), std::string::npos) << reason;
    EXPECT_EQ(Ask(IPC_QUERY_RUN_STATE).outcome, RemoteOutcome::Answered);

    // Stopping removes the socket; a file left behind by a program that was
    // killed is replaced.
    server.Stop();
    EXPECT_NE(::lstat(socket.c_str(), &st), 0);
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(StartServer()) << problem;
    EXPECT_EQ(Ask(IPC_QUERY_RUN_STATE).outcome, RemoteOutcome::Answered);

    // A file that is no socket is left alone.
    server.Stop();
    const std::string notASocket = folder + "/notes.txt";
    std::ofstream(notASocket) << "keep me";
    options.socketPath = notASocket;
    EXPECT_FALSE(second.Start(options, &reason));
    EXPECT_NE(reason.find("is not a socket"), std::string::npos) << reason;
    EXPECT_EQ(ScratchFolder::ReadBytes(notASocket).size(), 7u);

    // A folder open to others is refused, and so is a path too long for a socket.
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(StartServer());
    EXPECT_NE(problem.find("open to other users"), std::string::npos) << problem;
    options.socketPath = folder + "/" + std::string(120, 'x');
    EXPECT_FALSE(second.Start(options, &reason));
    EXPECT_NE(reason.find("too long"), std::string::npos) << reason;
}

TEST_F(RemoteServerTest, PeersBeyondTheLimitAreRefusedAndStopEndsWaitingPeers) {
    server.Stop();
    RemoteServerOptions options;
    options.maxPeers = 2;
    options.frameTimeoutMs = kLongWaitMs;
    ASSERT_TRUE(StartServer(options)) << problem;
    CRemoteClient first, second;
    ASSERT_TRUE(first.Connect(socket));
    ASSERT_TRUE(second.Connect(socket));
    const RemoteExchange third = Ask(IPC_QUERY_RUN_STATE);
    EXPECT_EQ(third.outcome, RemoteOutcome::Refused);
    EXPECT_EQ(third.value, REMOTE_REFUSED_BUSY);

    // The two idle peers are disconnected by the stop, which does not wait
    // for their frames.
    server.Stop();
    RemoteFrame frame;
    EXPECT_EQ(first.Receive(frame, kLongWaitMs), RemoteReadResult::Closed);
    EXPECT_EQ(second.Receive(frame, kLongWaitMs), RemoteReadResult::Closed);
    EXPECT_FALSE(server.IsServing());
}

}  // namespace
