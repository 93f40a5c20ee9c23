// The main window answers other programs through its event loop: a peer's
// request is carried out when Qt delivers the queued call, with nobody
// pumping on purpose.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>

#include "app/remote/RemoteClient.h"
#include "app/remote/RemoteServer.h"
#include "engine/runs/ListModeStatus.h"
#include "platform/Pump.h"
#include "platform/qt/QtPump.h"
#include "support/GuiThreadApp.h"
#include "support/QtFrameFixture.h"

namespace {

constexpr int kLongWaitMs = 30000;  // only a hang reaches it

TEST(MainWindowRemote, RequestsAreServedByTheEventLoopOnTheMainWindowsView) {
    GuiThreadApp app;
    QtFrameFixture f("varnex-remote-window");
    QtPump pump;
    const std::string folder = f.folder.File("run");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    CRemoteServer server;
    RemoteServerOptions options;
    options.socketPath = folder + "/VarnexPC-10-1.socket";
    options.mainFrame = [&f] { return static_cast<IMainFrame*>(f.frame.get()); };
    std::string problem;
    ASSERT_TRUE(server.Start(options, &problem)) << problem;

    const int historyBefore = f.frame->GetCommandHistory()->Count();
    f.doc.ListModeStatus = LM_STATUS_PAUSE;
    auto peer = std::async(std::launch::async, [&] {
        const RemoteExchange done = RemoteRequest(options.socketPath, IPC_EXECUTE_COMMAND, "PARAMETER 2,5", kLongWaitMs);
        const RemoteExchange state = RemoteRequest(options.socketPath, IPC_QUERY_RUN_STATE, "", kLongWaitMs);
        return std::make_pair(done, state);
    });
    // Only the event loop runs here, as in the program.
    while (peer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        f.qt.processEvents(QEventLoop::AllEvents, 5);
    const auto [done, state] = peer.get();
    EXPECT_EQ(done.outcome, RemoteOutcome::Answered) << done.message;
    ASSERT_EQ(f.doc.Parameters.Values.GetSize(), 3);
    EXPECT_EQ(f.doc.Parameters.Values[2], 5.0);
    EXPECT_EQ(f.frame->GetCommandHistory()->Count(), historyBefore) << "a remote line is not typed history";
    EXPECT_EQ(state.value, 2);
    f.doc.ListModeStatus = LM_STATUS_IDLE;
    server.Stop();
}

}  // namespace
