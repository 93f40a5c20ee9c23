// Windows for tests: a progress window that reports Cancel after a planned
// number of checks, termination windows whose FORCE is pressed after a
// planned number of polls, status windows that return a planned result.
// Counts what was made and asked. Installs itself for its lifetime; thread
// safe, since stoppers and status threads make windows.
#pragma once

#include "app/ports/ProgressWindows.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FakeWindowFactory : public IWindowFactory {
public:
    FakeWindowFactory() : m_previous(SetWindowFactory(this)) {}
    ~FakeWindowFactory() override { SetWindowFactory(m_previous); }
    FakeWindowFactory(const FakeWindowFactory&) = delete;
    FakeWindowFactory& operator=(const FakeWindowFactory&) = delete;

    // Cancel is reported at this check (1-based); 0 never.
    int cancelAtCheck = 0;
    // FORCE reads as pressed from this poll on (1-based); 0 never.
    int forceAtPoll = 0;
    int statusResult = 0;

    std::atomic<int> progressWindows{0};
    std::atomic<int> steps{0};
    std::atomic<int> checks{0};
    std::atomic<int> terminationWindows{0};
    std::vector<int> captionIds;
    std::vector<std::string> terminationTexts;
    std::vector<int> statusRequests;

    std::unique_ptr<IProgressWindow> CreateProgressWindow(int captionId) override {
        const std::lock_guard<std::mutex> guard(m_mutex);
        ++progressWindows;
        captionIds.push_back(captionId);
        return std::make_unique<Progress>(*this);
    }
    std::unique_ptr<ITerminationWindow> CreateTerminationWindow() override {
        ++terminationWindows;
        return std::make_unique<Termination>(*this);
    }
    std::unique_ptr<IStatusWindow> CreateStatusWindow(CVarnexDoc*, std::uint8_t, std::uint8_t) override {
        return std::make_unique<Status>(*this);
    }

private:
    struct Progress : IProgressWindow {
        explicit Progress(FakeWindowFactory& f) : factory(f) {}
        bool Create() override { return true; }
        void SetStep() override {}
        void StepIt() override { ++factory.steps; }
        bool CheckCancelButton() override {
            const int n = ++factory.checks;
            return factory.cancelAtCheck != 0 && n == factory.cancelAtCheck;
        }
        FakeWindowFactory& factory;
    };
    struct Termination : ITerminationWindow {
        explicit Termination(FakeWindowFactory& f) : factory(f) {}
        void SetText(const std::string& text) override {
            const std::lock_guard<std::mutex> guard(factory.m_mutex);
            factory.terminationTexts.push_back(text);
        }
        bool ForcePressed() const override {
            const int n = ++polls;
            return factory.forceAtPoll != 0 && n >= factory.forceAtPoll;
        }
        FakeWindowFactory& factory;
        mutable int polls = 0;
    };
    struct Status : IStatusWindow {
        explicit Status(FakeWindowFactory& f) : factory(f) {}
        int ShowStatusWindow(int requestCode) override {
            const std::lock_guard<std::mutex> guard(factory.m_mutex);
            factory.statusRequests.push_back(requestCode);
            return factory.statusResult;
        }
        FakeWindowFactory& factory;
    };

    IWindowFactory* m_previous;
    std::mutex m_mutex;
};
