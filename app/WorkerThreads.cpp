#include "WorkerThreads.h"

namespace {
// Without worker threads there is no run to stop and no thread to end.
class NoWorkerThreads : public IWorkerThreads {
public:
    void StartThreads(CVarnexDoc&) override {}
    void WaitForDAqTermination(CVarnexDoc&) override {}
    void WaitForThreadTermination(CVarnexDoc&) override {}
    void WaitForLmfThreadTermination(CVarnexDoc&) override {}
    void WaitForRateThreadTermination(CVarnexDoc&) override {}
    void WaitForStatusThreadTermination(CVarnexDoc&) override {}
};
NoWorkerThreads g_none;
IWorkerThreads* g_threads = nullptr;
}  // namespace

IWorkerThreads& GetWorkerThreads() { return g_threads ? *g_threads : g_none; }

IWorkerThreads* SetWorkerThreads(IWorkerThreads* threads) {
    IWorkerThreads* previous = g_threads;
    g_threads = threads;
    return previous;
}
