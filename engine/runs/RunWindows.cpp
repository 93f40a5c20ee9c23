#include "engine/runs/RunWindows.h"

#include <atomic>

namespace {

class NeverForced : public ITerminationWindow {
public:
    bool ForcePressed() override { return false; }
};

IRunWindows g_none;
std::atomic<IRunWindows*> g_windows{&g_none};

}  // namespace

std::unique_ptr<ITerminationWindow> IRunWindows::CreateTerminationWindow(const std::string&) {
    return std::make_unique<NeverForced>();
}

int IRunWindows::ShowStatusWindow(int, IRunHost*, bool, bool) { return 0; }

IRunWindows& GetRunWindows() { return *g_windows.load(); }

IRunWindows* SetRunWindows(IRunWindows* windows) {
    IRunWindows* previous = g_windows.exchange(windows ? windows : &g_none);
    return previous == &g_none ? nullptr : previous;
}
