/*
 * Serves other programs over a Unix domain socket. Start takes a lock file, creates the socket and
 * starts AcceptLoop, which checks each peer's user and gives it a thread in ServePeer. That thread
 * reads a frame, has Serve carry it out on the user-interface thread and writes the answer back.
 * The threads share m_stopping, the stop pipe and the peer list, which m_peersMutex guards. A
 * peer's thread only marks itself finished; ReapFinishedPeers or Stop joins it and closes its
 * descriptor.
 */
#include "app/remote/RemoteServer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include "app/application/VarnexApp.h"
#include "app/document/VarnexDoc.h"
#include "app/ports/UserInterface.h"
#include "app/remote/RemoteSocketPath.h"
#include "platform/Pump.h"
#include "utilities/Bridge.h"

namespace {

// Resetting to -1 makes a second call harmless, and for m_listenFd it is also what IsServing and
// Stop go by.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Counts one remote command line for as long as it runs, also when it throws.
class BusyDepth {
public:
    // Nested lines add up: a line run inside another takes the depth from 1 to 2, and the state
    // stays busy until the outer one ends.
    explicit BusyDepth(std::atomic<int>& depth) : m_depth(depth) { ++m_depth; }
    ~BusyDepth() { --m_depth; }
    BusyDepth(const BusyDepth&) = delete;
    BusyDepth& operator=(const BusyDepth&) = delete;

private:
    std::atomic<int>& m_depth;
};

}  // namespace

CRemoteServer::~CRemoteServer() { Stop(); }

bool CRemoteServer::Start(RemoteServerOptions options, std::string* reason) {
    // A second Start replaces the running server; on one that is not serving, Stop returns at
    // once.
    Stop();
    if (options.socketPath.empty()) options.socketPath = DefaultRemoteSocketPath(kRegisteredMessageName);
    if (!options.mainFrame) options.mainFrame = [] { return GetMainFrame(); };
    if (!options.runLine) options.runLine = [](IVarnexView& view, std::string& line) { RunCommandMessage(view, line); };
    m_options = std::move(options);
    const std::string& path = m_options.socketPath;

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating NUL must fit too, hence >=: with Linux's 108 bytes the longest path is 107
    // characters.
    if (path.size() >= sizeof address.sun_path) {
        if (reason) *reason = path + ": the socket path is too long";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (!PrepareRemoteSocketFolder(path, reason)) return false;

    // The lock tells a live server from a socket file left behind by one that
    // was killed: only the lock's holder may remove and create the socket.
    const std::string lockPath = path + ".lock";
    // The kernel drops the lock when the descriptor closes, also when the process is killed, so
    // the file itself may stay behind. O_CLOEXEC keeps started programs from inheriting the lock,
    // and O_NOFOLLOW refuses a symbolic link in its place.
    m_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0) {
        if (reason) *reason = ErrnoText(lockPath);
        return false;
    }
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (reason) *reason = "another VarnexPC already answers on " + path;
        CloseFd(m_lockFd);
        return false;
    }
    // Only a socket left behind is replaced: the path may name any file.
    struct stat st {};
    // lstat judges the entry itself, so a symbolic link is refused even when it leads to a socket.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            if (reason) *reason = path + " is not a socket";
            CloseFd(m_lockFd);
            return false;
        }
        ::unlink(path.c_str());
    }

    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = m_listenFd >= 0;
    if (ok && ::bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ok = false;
    // The folder is private already; the socket's own mode says the same.
    if (ok && ::chmod(path.c_str(), 0600) != 0) ok = false;
    if (ok && ::listen(m_listenFd, 16) != 0) ok = false;
    if (ok && ::pipe2(m_stopPipe, O_CLOEXEC) != 0) ok = false;
    if (!ok) {
        // The first failure skips the remaining steps, so errno is still its own; the clean-up
        // below may change it.
        if (reason) *reason = ErrnoText(path);
        if (m_listenFd >= 0) ::unlink(path.c_str());
        CloseFd(m_listenFd);
        CloseFd(m_stopPipe[0]);
        CloseFd(m_stopPipe[1]);
        CloseFd(m_lockFd);
        return false;
    }
    // Must be cleared before the thread starts: after an earlier Stop it is still true, and
    // AcceptLoop would end at once.
    m_stopping = false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void CRemoteServer::Stop() {
    if (m_listenFd < 0) return;
    // Set before the pipe is written, so that a woken thread already sees it. The byte is never
    // read, which keeps the pipe readable for every waiting thread.
    m_stopping = true;
    // Wakes the accepting thread and every peer's wait for a frame.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stopPipe[1], &byte, 1);
    // Joined first: from here on no new peer can enter the list.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    {
        std::lock_guard lock(m_peersMutex);
        // Ends the peers' socket calls without freeing the descriptors, which their threads may
        // still be using.
        for (auto& peer : m_peers) ::shutdown(peer->fd, SHUT_RDWR);
    }
    // A peer's thread may wait for a request sent to this thread: it is
    // served (and does nothing, since the server is stopping) meanwhile.
    for (;;) {
        bool allFinished = true;
        {
            std::lock_guard lock(m_peersMutex);
            for (auto& peer : m_peers) allFinished = allFinished && peer->finished.load();
        }
        if (allFinished) break;
        ProcessSentCalls();
        Sleep(1);
    }
    {
        std::lock_guard lock(m_peersMutex);
        for (auto& peer : m_peers) {
            if (peer->thread.joinable()) peer->thread.join();
            CloseFd(peer->fd);
        }
        m_peers.clear();
    }
    struct stat st {};
    // The socket file goes while the lock is still held; otherwise this could delete the socket of
    // a server that has just taken over the path.
    if (::lstat(m_options.socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(m_options.socketPath.c_str());
    CloseFd(m_listenFd);
    CloseFd(m_stopPipe[0]);
    CloseFd(m_stopPipe[1]);
    CloseFd(m_lockFd);
}

void CRemoteServer::ReapFinishedPeers() {
    std::lock_guard lock(m_peersMutex);
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        if ((*it)->finished) {
            // finished is the last thing a peer's thread sets, so this join is short. It must come
            // before the erase, since destroying a joinable std::thread ends the program.
            if ((*it)->thread.joinable()) (*it)->thread.join();
            CloseFd((*it)->fd);
            it = m_peers.erase(it);
        } else {
            ++it;
        }
    }
}

// The outcome is ignored because the callers end the connection anyway. The one-second limit keeps
// a peer that does not read from holding up the accepting thread for long.
void CRemoteServer::Refuse(int fd, std::int32_t reason) {
    RemoteFrame refusal;
    refusal.code = IPC_REFUSED;
    refusal.value = reason;
    WriteRemoteFrame(fd, refusal, 1000);
}

void CRemoteServer::AcceptLoop() {
    while (!m_stopping) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Done before the count below, so that peers already gone do not use up places.
        ReapFinishedPeers();
        ucred peer{};
        socklen_t size = sizeof peer;
        // The kernel supplies these credentials from the time of the connect; the peer does not
        // state them itself.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer ||
            peer.uid != m_options.peerUid) {
            Refuse(fd, REMOTE_REFUSED_PEER);
            CloseFd(fd);
            continue;
        }
        std::lock_guard lock(m_peersMutex);
        // With the default of 16, the seventeenth peer connected at the same time is refused.
        if (static_cast<int>(m_peers.size()) >= m_options.maxPeers) {
            Refuse(fd, REMOTE_REFUSED_BUSY);
            CloseFd(fd);
            continue;
        }
        auto entry = std::make_unique<Peer>();
        Peer* p = entry.get();
        // Set before the thread starts, since ServePeer reads it first. The pointer stays valid
        // because the list owns the Peer and erases it only after joining the thread.
        p->fd = fd;
        m_peers.push_back(std::move(entry));
        p->thread = std::thread([this, p] { ServePeer(p); });
    }
}

void CRemoteServer::ServePeer(Peer* peer) {
    const int fd = peer->fd;
    while (!m_stopping) {
        RemoteFrame request;
        // The limit also runs between frames, so a peer that stays idle for frameTimeoutMs is
        // refused and disconnected.
        const RemoteReadResult read = ReadRemoteFrame(fd, request, m_options.frameTimeoutMs, m_stopPipe[0]);
        if (read == RemoteReadResult::Malformed) Refuse(fd, REMOTE_REFUSED_MALFORMED);
        if (read == RemoteReadResult::Oversized) Refuse(fd, REMOTE_REFUSED_OVERSIZED);
        if (read == RemoteReadResult::TimedOut) Refuse(fd, REMOTE_REFUSED_TIMEOUT);
        // A peer that closed or broke off, a stop and a socket failure end the loop without a
        // refusal.
        if (read != RemoteReadResult::Frame) break;
        RemoteFrame answer;
        bool answered = false;
        // The lambda borrows request and answer from this stack frame, so the call must not return
        // while it can still run. The next frame is read only afterwards, which keeps a peer's
        // answers in the order of its requests.
        const bool ran = SendToGuiThread([&] {
            if (!m_stopping) answered = Serve(request, answer);
        });
        if (!ran || m_stopping) break;
        // A request without an answer sends nothing, and the connection stays open for the next
        // one.
        if (answered && !WriteRemoteFrame(fd, answer, m_options.frameTimeoutMs)) break;
    }
    ::shutdown(fd, SHUT_RDWR);
    // Must stay last: once it is set, another thread may join this one, close the descriptor and
    // destroy the Peer.
    peer->finished = true;
}

bool CRemoteServer::Serve(const RemoteFrame& request, RemoteFrame& answer) {
    // Looked up anew for each request, as the active view can change between two of them.
    IMainFrame* frame = m_options.mainFrame();
    IVarnexView* view = frame ? frame->GetActiveView() : nullptr;
    if (!view) return false;
    CVarnexDoc* document = view->GetDocument();
    answer = RemoteFrame();
    switch (request.code) {
    case IPC_QUERY_WINDOW:
        answer.code = IPC_WINDOW;
        answer.value = ::getpid();
        return true;
    case IPC_QUERY_RUN_STATE:
        if (!document) return false;
        answer.code = IPC_RUN_STATE;
        answer.value = RemoteRunStateAnswer(document->ListModeStatus.load());
        return true;
    case IPC_QUERY_RUN_MODE:
        if (!document) return false;
        answer.code = IPC_RUN_MODE;
        answer.value = RemoteRunModeAnswer(document->ListModeStatus.load(), document->ListMode.ListModeFlags.load());
        return true;
    case IPC_QUERY_COMMAND_STATE:
        answer.code = IPC_COMMAND_STATE;
        // Asked while a remote line waits or pumps, the depth is at least 1 and the answer 2;
        // otherwise it is 3.
        answer.value = RemoteCommandStateAnswer(RemoteCommandBusy.load());
        return true;
    case IPC_EXECUTE_COMMAND: {
        // Lives to the end of this case, so the depth drops again before the answer is written to
        // the peer.
        const BusyDepth busy(RemoteCommandBusy);
        std::string line = RemoteCommandLine(request);
        try {
            m_options.runLine(*view, line);
        } catch (const std::exception& e) {
            // A failed line is reported like any other; the peer still hears
            // that it has run.
            std::fprintf(stderr, "VarnexPC: the command line from another program failed: %s\n", e.what());
        }
        answer.code = IPC_COMMAND_DONE;
        answer.value = 0;
        return true;
    }
    default:
        // Answers and unknown codes are not requests: nothing is said.
        return false;
    }
}
