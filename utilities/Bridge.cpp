#include "utilities/Bridge.h"

#include <atomic>
#include <cassert>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/Document.h"
#include "platform/Pump.h"

CVarnexBridgeApp::~CVarnexBridgeApp() = default;
bool CVarnexBridgeApp::OnIdle(long) { return false; }
bool CVarnexBridgeApp::CallerHoldsDocumentLock(CVarnexDoc*) { return false; }
int CVarnexBridgeApp::FindDocumentCoordinate(CVarnexDoc*, const char*) { return -1; }
int CVarnexBridgeApp::FindDocumentSpectrum(CVarnexDoc*, const char*) { return -1; }
void CVarnexBridgeApp::AddDocumentSpectrumValue(CVarnexDoc*, int, double, double) {}
void CVarnexBridgeApp::AddDocumentSpectrumValue2D(CVarnexDoc*, int, double, double, double) {}
bool CVarnexBridgeApp::BeginDocumentDirectFills(CVarnexDoc*, std::uint64_t&) { return false; }
BridgeSpectrumSink CVarnexBridgeApp::ResolveDocumentSpectrumSink(CVarnexDoc*, int, int) { return {}; }
BridgeDirectFillGate CVarnexBridgeApp::DocumentDirectFillGate(CVarnexDoc*) { return {}; }

namespace {

std::atomic<CVarnexBridgeApp*> g_app{nullptr};

// ---- calls sent to the user-interface thread ----

struct SentCall {
    std::function<void()> call;
    bool done = false;
    bool dropped = false;
    bool fromRunThread = false;  // the sender runs the list-mode step
};

thread_local bool t_isRunThread = false;
thread_local int t_servingRunThread = 0;

struct SentQueue {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<std::shared_ptr<SentCall>> calls;
    std::function<void()> notifier;
    std::thread::id guiThread{};
    bool haveGuiThread = false;
    bool accepting = false;  // an application is registered
};

SentQueue& Queue() {
    static SentQueue* queue = new SentQueue;  // outlives every static destructor
    return *queue;
}

// Drops every queued call and wakes the callers waiting for them.
void DropQueuedCalls() {
    SentQueue& q = Queue();
    std::deque<std::shared_ptr<SentCall>> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.calls);
        for (auto& c : dropped) {
            c->dropped = true;
            c->done = true;
        }
    }
    q.finished.notify_all();
}

bool Enqueue(const std::shared_ptr<SentCall>& call) {
    SentQueue& q = Queue();
    std::function<void()> notifier;
    {
        std::lock_guard lock(q.mutex);
        if (!q.accepting) return false;
        q.calls.push_back(call);
        notifier = q.notifier;
    }
    if (notifier) notifier();
    return true;
}

// ---- module file names ----

std::mutex g_namesMutex;
std::string g_daqPathName;
std::string g_danPathName;
std::string g_fcPathName;

// ---- idle processing ----

std::mutex g_idleMutex;
std::function<std::int64_t()> g_clock;
bool g_haveIdleTime = false;
std::int64_t g_lastIdleTime = 0;
bool g_haveDlgIdleTime = false;
std::int64_t g_lastDlgIdleTime = 0;

std::int64_t Now() {
    std::lock_guard lock(g_idleMutex);
    return g_clock ? g_clock() : static_cast<std::int64_t>(std::time(nullptr));
}

void RunIdle(bool& have, std::int64_t& last) {
    std::int64_t now = Now();
    {
        std::lock_guard lock(g_idleMutex);
        if (!have) {
            have = true;
            last = now;
        }
        if (now - last < 1) return;
    }
    if (CVarnexBridgeApp* app = g_app.load()) {
        for (long count = 0; app->OnIdle(count); ++count) {
        }
    }
    std::int64_t finished = Now();
    std::lock_guard lock(g_idleMutex);
    last = finished;
}

CVarnexDoc* ResolveDocument(CVarnexBridgeApp* app, CVarnexDoc* document) {
    if (document) return document;
    if (app->GetAppActiveView()) {
        if (CVarnexDoc* active = app->GetAppActiveDocument()) return active;
    }
    return app->GetAppDocument();
}

}  // namespace

// ---- registration ----

void SetVarnexApp(CVarnexBridgeApp* app) {
    g_app.store(app);
    SentQueue& q = Queue();
    {
        std::lock_guard lock(q.mutex);
        q.accepting = app != nullptr;
    }
    if (app) {
        SetGuiThread();
    } else {
        DropQueuedCalls();
    }
}

CVarnexBridgeApp* GetVarnexApp() { return g_app.load(); }

std::string* GetApplicationPath() {
    CVarnexBridgeApp* app = g_app.load();
    return app ? app->GetApplicationPathString() : nullptr;
}

// ---- commands and documents ----

int ExecuteCommand(std::string line) {
    CVarnexBridgeApp* app = g_app.load();
    if (!app) return 0;
    auto run = [app, line]() -> int {
        void* view = app->GetAppActiveView();
        if (!view) return 0;
        std::string copy = line;  // the view may rewrite it; the caller never sees that
        return app->SendExecuteCommand(view, copy);
    };
    if (IsGuiThread()) {
        // A line run inline by a holder of the document lock (a math program's
        // varnex_command, a module called under the lock) runs without it, as
        // a sent line does: a line that waits for the run must not keep the
        // acquisition thread from the lock it needs to move on. A hold that
        // cannot be given up stays; the commands that wait refuse under it.
        if (!CDocumentLock::CallerHoldsLockAcrossWait()) {
            const CDocumentLock::ReleaseForBlockingCall release;
            return run();
        }
        return run();
    }
    // The list-mode step gives the document lock up while it waits (see
    // SendToGuiThread), so its line runs before the call returns. Any other
    // holder of the lock off the user-interface thread cannot wait without
    // risking a deadlock: its line is posted.
    if (!CDocumentLock::CallerMayYield() && app->CallerHoldsDocumentLock(app->GetAppDocument())) {
        PostToGuiThread([run] { run(); });
        return 0;
    }
    int result = 0;
    if (!SendToGuiThread([&result, run] { result = run(); })) return 0;
    return result;
}

CVarnexDoc* GetDocumentPointer() {
    CVarnexBridgeApp* app = g_app.load();
    return app ? app->GetAppDocument() : nullptr;
}

CDoubleArray* GetDAqDAnParameters(CVarnexDoc* document) {
    CVarnexBridgeApp* app = g_app.load();
    return app ? app->GetDocumentParameters(ResolveDocument(app, document)) : nullptr;
}

CDoubleArray* GetDAqDAnWeighParameters(CVarnexDoc* document) {
    CVarnexBridgeApp* app = g_app.load();
    return app ? app->GetDocumentWeighParameters(ResolveDocument(app, document)) : nullptr;
}

CDoubleArray* GetDAqDAnEventData(CVarnexDoc* document) {
    CVarnexBridgeApp* app = g_app.load();
    return app ? app->GetDocumentEventData(ResolveDocument(app, document)) : nullptr;
}

bool IsLMFIdle() {
    CVarnexBridgeApp* app = g_app.load();
    if (!app) return false;
    CVarnexDoc* document = ResolveDocument(app, nullptr);
    if (!document) return false;
    return app->GetDocumentListModeStatus(document) != -1;
}

bool IsClearEventDataArraySet() {
    CVarnexBridgeApp* app = g_app.load();
    return app ? app->GetClearEventDataArray() : false;
}

void SetClearEventDataArrayState(bool flag) {
    if (CVarnexBridgeApp* app = g_app.load()) app->SetClearEventDataArray(flag);
}

int BridgeFindCoordinate(CVarnexDoc* document, const char* name) {
    CVarnexBridgeApp* app = g_app.load();
    if (!app || !name) return -1;
    document = document ? document : app->GetAppDocument();
    return document ? app->FindDocumentCoordinate(document, name) : -1;
}

int BridgeFindSpectrum(CVarnexDoc* document, const char* title) {
    CVarnexBridgeApp* app = g_app.load();
    if (!app || !title) return -1;
    document = document ? document : app->GetAppDocument();
    return document ? app->FindDocumentSpectrum(document, title) : -1;
}

void BridgeAddSpectrumValue(CVarnexDoc* document, int spectrum, double x, double weight) {
    CVarnexBridgeApp* app = g_app.load();
    if (!app) return;
    document = document ? document : app->GetAppDocument();
    if (document) app->AddDocumentSpectrumValue(document, spectrum, x, weight);
}

void BridgeAddSpectrumValue2D(CVarnexDoc* document, int spectrum, double x, double y,
                              double weight) {
    CVarnexBridgeApp* app = g_app.load();
    if (!app) return;
    document = document ? document : app->GetAppDocument();
    if (document) app->AddDocumentSpectrumValue2D(document, spectrum, x, y, weight);
}

bool BridgeBeginDirectFills(CVarnexDoc* document, std::uint64_t& stamp) {
    CVarnexBridgeApp* app = g_app.load();
    if (!app) return false;
    document = document ? document : app->GetAppDocument();
    return document && app->BeginDocumentDirectFills(document, stamp);
}

BridgeSpectrumSink BridgeResolveSpectrumSink(CVarnexDoc* document, int spectrum, int dimensions) {
    CVarnexBridgeApp* app = g_app.load();
    if (!app || spectrum < 0) return {};
    document = document ? document : app->GetAppDocument();
    return document ? app->ResolveDocumentSpectrumSink(document, spectrum, dimensions) : BridgeSpectrumSink{};
}

BridgeDirectFillGate BridgeGetDirectFillGate(CVarnexDoc* document) {
    CVarnexBridgeApp* app = g_app.load();
    if (!app) return {};
    document = document ? document : app->GetAppDocument();
    return document ? app->DocumentDirectFillGate(document) : BridgeDirectFillGate{};
}

// ---- module file names ----

void SetActualDAqPathName(std::string name) {
    std::lock_guard lock(g_namesMutex);
    g_daqPathName = std::move(name);
}
void SetActualDAnPathName(std::string name) {
    std::lock_guard lock(g_namesMutex);
    g_danPathName = std::move(name);
}
void SetActualFCPathName(std::string name) {
    std::lock_guard lock(g_namesMutex);
    g_fcPathName = std::move(name);
}
const std::string& GetActualDAqPathName() { return g_daqPathName; }
const std::string& GetActualDAnPathName() { return g_danPathName; }
const std::string& GetActualFCPathName() { return g_fcPathName; }

// ---- calls sent to the user-interface thread ----

bool IsGuiThread() {
    SentQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    return q.haveGuiThread && q.guiThread == std::this_thread::get_id();
}

void SetGuiThread() {
    {
        SentQueue& q = Queue();
        std::lock_guard lock(q.mutex);
        q.guiThread = std::this_thread::get_id();
        q.haveGuiThread = true;
    }
    // While this thread waits for a document lock, it still serves the calls
    // sent to it: the lock holder may be waiting for one of them.
    CDocumentLock::SetWaitHook([] {
        if (IsGuiThread()) ProcessSentCalls();
    });
}

bool SendToGuiThread(std::function<void()> call) {
    if (IsGuiThread()) {
        call();
        return true;
    }
    auto sent = std::make_shared<SentCall>();
    sent->call = std::move(call);
    sent->fromRunThread = t_isRunThread;
    // The user-interface thread may be waiting for the document lock that
    // the list-mode step holds: the step gives it up for the wait.
    const CDocumentLock::ReleaseForBlockingCall release;
    if (!Enqueue(sent)) return false;
    SentQueue& q = Queue();
    std::unique_lock lock(q.mutex);
    q.finished.wait(lock, [&] { return sent->done; });
    return !sent->dropped;
}

bool PostToGuiThread(std::function<void()> call) {
    auto sent = std::make_shared<SentCall>();
    sent->call = std::move(call);
    return Enqueue(sent);
}

int ProcessSentCalls() {
    if (!IsGuiThread()) return 0;
    SentQueue& q = Queue();
    int count = 0;
    for (;;) {
        std::shared_ptr<SentCall> next;
        {
            std::lock_guard lock(q.mutex);
            if (q.calls.empty()) break;
            next = q.calls.front();
            q.calls.pop_front();
        }
        // A call that throws must not leave its sender waiting for ever.
        if (next->fromRunThread) ++t_servingRunThread;
        try {
            next->call();
        } catch (...) {
            if (next->fromRunThread) --t_servingRunThread;
            std::lock_guard lock(q.mutex);
            next->done = true;
            q.finished.notify_all();
            throw;
        }
        if (next->fromRunThread) --t_servingRunThread;
        {
            std::lock_guard lock(q.mutex);
            next->done = true;
        }
        q.finished.notify_all();
        ++count;
    }
    return count;
}

void MarkRunThread() { t_isRunThread = true; }

bool IsServingRunThread() { return t_servingRunThread > 0; }

void SetSentCallNotifier(std::function<void()> notifier) {
    SentQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    q.notifier = std::move(notifier);
}

// ---- message pumps ----

namespace {
// Windows live on the user-interface thread only, so a worker thread's own
// queue holds nothing: the platform pump and the application's idle
// processing run only on that thread (or anywhere while none is known).
bool ServesUserInterface() {
    SentQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    return !q.haveGuiThread || q.guiThread == std::this_thread::get_id();
}
}  // namespace

int PumpMessagesNoIdle() {
    // A pump may run anything, a command that waits for a run among it: the
    // document lock is never held across one.
    assert(!CDocumentLock::CallerHoldsLockAcrossWait() && "a message pump under the document lock");
    if (!ServesUserInterface()) return 0;
    ProcessSentCalls();
    RunPumpHook();
    return 0;
}

int PumpDlgMessagesNoIdle(void*) { return PumpMessagesNoIdle(); }

void PumpMessages(bool idle) {
    PumpMessagesNoIdle();
    if (idle && ServesUserInterface()) RunIdle(g_haveIdleTime, g_lastIdleTime);
}

void PumpDlgMessages(void* dialog) {
    PumpDlgMessagesNoIdle(dialog);
    if (ServesUserInterface()) RunIdle(g_haveDlgIdleTime, g_lastDlgIdleTime);
}

void SetPumpClock(std::function<std::int64_t()> clock) {
    std::lock_guard lock(g_idleMutex);
    g_clock = std::move(clock);
    g_haveIdleTime = false;
    g_haveDlgIdleTime = false;
}
