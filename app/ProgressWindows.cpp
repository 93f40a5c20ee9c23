/*
 * Supplies window objects through a replaceable factory. The base factory makes windows that show
 * nothing and never ask to cancel or force an end, so callers need no check for a display.
 */
#include "ProgressWindows.h"

#include <atomic>

namespace {

class HeadlessProgressWindow : public IProgressWindow {
public:
    bool Create() override { return true; }
    void SetStep() override {}
    void StepIt() override {}
    bool CheckCancelButton() override { return false; }
};

class HeadlessTerminationWindow : public ITerminationWindow {
public:
    void SetText(const std::string&) override {}
    bool ForcePressed() const override { return false; }
};

class HeadlessStatusWindow : public IStatusWindow {
public:
    int ShowStatusWindow(int) override { return 0; }
};

IWindowFactory g_headless;
// Atomic so that one thread may look up the factory while another replaces it.
std::atomic<IWindowFactory*> g_factory{nullptr};

}  // namespace

std::unique_ptr<IProgressWindow> IWindowFactory::CreateProgressWindow(int) {
    return std::make_unique<HeadlessProgressWindow>();
}

std::unique_ptr<ITerminationWindow> IWindowFactory::CreateTerminationWindow() {
    return std::make_unique<HeadlessTerminationWindow>();
}

std::unique_ptr<IStatusWindow> IWindowFactory::CreateStatusWindow(CVarnexDoc*, std::uint8_t, std::uint8_t) {
    return std::make_unique<HeadlessStatusWindow>();
}

IWindowFactory& GetWindowFactory() {
    IWindowFactory* f = g_factory.load();
    return f ? *f : g_headless;
}

// This returns the raw previous pointer: null means the headless factory was serving, and passing
// it back restores that.
IWindowFactory* SetWindowFactory(IWindowFactory* factory) { return g_factory.exchange(factory); }
