// The program's end of the remote protocol (RemoteProtocol.h): it answers the
// run-state, run-mode, command-state and window requests of other programs
// of the same user and runs the command lines they send.
//
// A thread of its own accepts the peers, and each peer is read by a thread of
// its own, so that a peer that sends nothing, or garbage, holds up no one
// else. Every request is carried out on the user-interface thread (it is
// sent there and waits for the next pump), as the command line's own lines
// are: a command line runs through the active view exactly as a typed line
// does, and while it waits or pumps, further requests are served, nested
// command lines included. Nothing is answered while there is no main frame
// with an active view.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

#include "app/remote/RemoteProtocol.h"

class IMainFrame;
class IVarnexView;

struct RemoteServerOptions {
    // The socket file (DefaultRemoteSocketPath when empty).
    std::string socketPath;
    // The one user whose programs are served.
    uid_t peerUid = ::geteuid();
    // How long a peer may take to send a whole frame once the server waits
    // for one; the peer is then refused and disconnected.
    int frameTimeoutMs = 5000;
    // Peers served at once; one more is refused.
    int maxPeers = 16;
    // The main frame whose active view runs the lines (GetMainFrame when empty).
    std::function<IMainFrame*()> mainFrame;
    // How a line runs in the view (RunCommandMessage when empty).
    std::function<void(IVarnexView&, std::string&)> runLine;
};

class CRemoteServer {
public:
    CRemoteServer() = default;
    ~CRemoteServer();
    CRemoteServer(const CRemoteServer&) = delete;
    CRemoteServer& operator=(const CRemoteServer&) = delete;

    // Creates the socket (mode 0600 in its private folder) and starts
    // serving. False with the reason when the folder is not private, the
    // path is unusable, or another program already serves on it.
    bool Start(RemoteServerOptions options, std::string* reason = nullptr);
    // Stops serving: no new request is taken, the peers are disconnected and
    // the socket file is removed. Called on the user-interface thread, it
    // drops the requests that wait for it.
    void Stop();
    bool IsServing() const { return m_listenFd >= 0; }
    const std::string& SocketPath() const { return m_options.socketPath; }

    // How many remote command lines are running, one inside the other
    // (RemoteCommandBusy of the main window's protocol).
    std::atomic<int> RemoteCommandBusy{0};

    // The answer to one request, on the user-interface thread; none when
    // there is no active view or the request is not one of the protocol's.
    bool Serve(const RemoteFrame& request, RemoteFrame& answer);

private:
    struct Peer {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    void AcceptLoop();
    void ServePeer(Peer* peer);
    void Refuse(int fd, std::int32_t reason);
    void ReapFinishedPeers();

    RemoteServerOptions m_options;
    int m_listenFd = -1;
    int m_lockFd = -1;
    int m_stopPipe[2] = {-1, -1};
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::mutex m_peersMutex;
    std::list<std::unique_ptr<Peer>> m_peers;
};
