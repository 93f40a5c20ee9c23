// The Qt forms of the run windows: the termination window of the stoppers
// and the status window runner of the rate and status threads. Every window
// lives on the user-interface thread: a thread that asks for one sends the
// work there and waits without the document lock; the windows read the
// document's counters from their own timers. Installs itself as the run
// windows for its lifetime.
#pragma once

#include "engine/runs/RunWindows.h"

#include <memory>
#include <string>

class CQtRunWindows : public IRunWindows {
public:
    CQtRunWindows();
    ~CQtRunWindows() override;
    CQtRunWindows(const CQtRunWindows&) = delete;
    CQtRunWindows& operator=(const CQtRunWindows&) = delete;

    // How long a stopper waits before its window shows (tests shorten it).
    void SetTerminationDelay(int ms) { m_terminationDelayMs = ms; }

    std::unique_ptr<ITerminationWindow> CreateTerminationWindow(const std::string& text) override;
    int ShowStatusWindow(int requestCode, IRunHost* document, bool viewOption, bool multiFile) override;

private:
    int m_terminationDelayMs = 5000;
    IRunWindows* m_previousRunWindows = nullptr;
};
