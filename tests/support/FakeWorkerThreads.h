// Worker threads that only record the calls made to them, in order
// ("Start", "DAq", "Acquisition", "Lmf", "Rate", "Status"). A hook runs inside
// WaitForDAqTermination, where the real stopper pumps messages, so a test can
// deliver a line at that moment. Installs itself for its lifetime.
#pragma once

#include "app/ports/WorkerThreads.h"

#include <functional>
#include <string>
#include <vector>

class FakeWorkerThreads : public IWorkerThreads {
public:
    FakeWorkerThreads();
    ~FakeWorkerThreads() override;
    FakeWorkerThreads(const FakeWorkerThreads&) = delete;
    FakeWorkerThreads& operator=(const FakeWorkerThreads&) = delete;

    std::vector<std::string> calls;
    std::function<void(CVarnexDoc&)> onDAqTermination;

    void StartThreads(CVarnexDoc&) override { calls.push_back("Start"); }
    void WaitForDAqTermination(CVarnexDoc& doc) override;
    void WaitForThreadTermination(CVarnexDoc&) override { calls.push_back("Acquisition"); }
    void WaitForLmfThreadTermination(CVarnexDoc&) override { calls.push_back("Lmf"); }
    void WaitForRateThreadTermination(CVarnexDoc&) override { calls.push_back("Rate"); }
    void WaitForStatusThreadTermination(CVarnexDoc&) override { calls.push_back("Status"); }
    // What status requests name as the document (nullptr: none).
    IRunHost* runHost = nullptr;
    IRunHost* RunHostOf(CVarnexDoc&) override { return runHost; }

private:
    IWorkerThreads* m_previous;
};

inline FakeWorkerThreads::FakeWorkerThreads() : m_previous(SetWorkerThreads(this)) {}

inline FakeWorkerThreads::~FakeWorkerThreads() { SetWorkerThreads(m_previous); }

inline void FakeWorkerThreads::WaitForDAqTermination(CVarnexDoc& doc) {
    calls.push_back("DAq");
    if (onDAqTermination) onDAqTermination(doc);
}
