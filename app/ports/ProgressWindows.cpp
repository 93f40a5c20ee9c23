#include "app/ports/ProgressWindows.h"

#include "app/ports/ServiceSlot.h"

namespace {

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
constinit ServiceSlot<IWindowFactory> g_slot(g_headless);

}  // namespace

std::unique_ptr<ITerminationWindow> IWindowFactory::CreateTerminationWindow() {
    return std::make_unique<HeadlessTerminationWindow>();
}

std::unique_ptr<IStatusWindow> IWindowFactory::CreateStatusWindow(CVarnexDoc*, std::uint8_t, std::uint8_t) {
    return std::make_unique<HeadlessStatusWindow>();
}

IWindowFactory& GetWindowFactory() { return g_slot.Get(); }
IWindowFactory* SetWindowFactory(IWindowFactory* factory) {
    // The kernels of the engine reach the progress windows through their own
    // slot; it always holds the same factory as this one.
    SetProgressWindowFactory(factory);
    return g_slot.Set(factory);
}
