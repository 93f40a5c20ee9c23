#include "app/ports/WorkerThreads.h"

#include "app/ports/ServiceSlot.h"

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
constinit ServiceSlot<IWorkerThreads> g_slot(g_none);
}  // namespace

IWorkerThreads& GetWorkerThreads() { return g_slot.Get(); }
IWorkerThreads* SetWorkerThreads(IWorkerThreads* threads) { return g_slot.Set(threads); }
