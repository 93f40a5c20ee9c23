// A main window without a window: installs itself as the main frame for its
// lifetime, shows the fake view, keeps a fake history and records every
// request in order.
#pragma once
#include <mutex>

#include "FakeCommandHistory.h"
#include "FakeVarnexView.h"
#include "app/ports/UserInterface.h"

#include <string>
#include <vector>

class FakeMainFrame : public IMainFrame {
public:
    explicit FakeMainFrame(FakeVarnexView* view = nullptr);
    ~FakeMainFrame() override;
    FakeMainFrame(const FakeMainFrame&) = delete;
    FakeMainFrame& operator=(const FakeMainFrame&) = delete;

    FakeVarnexView* activeView;
    FakeCommandHistory history;
    bool hasCommandBar = true;
    // "ExecuteViewCommand <line>", "HideToolBars", "ShowWaitMenu", "Close",
    // "Help <keyword>", "Message <id> <w> <l>", ...
    std::vector<std::string> events;
    std::vector<std::string> viewCommands;

    IVarnexView* GetActiveView() override { return activeView; }
    ICommandHistory* GetCommandHistory() override { return hasCommandBar ? &history : nullptr; }
    // Runs the line through the active view's interpreter with echo.
    bool ExecuteViewCommand(std::string line) override;
    // Records the path ("ExecuteViewCommandFile <path>") and runs the file.
    bool ExecuteViewCommandFile(const std::string& path) override {
        events.push_back("ExecuteViewCommandFile " + path);
        viewFiles.push_back(path);
        return IMainFrame::ExecuteViewCommandFile(path);
    }
    std::vector<std::string> viewFiles;
    void HideToolBars() override { events.push_back("HideToolBars"); }
    void HideCommandBar() override { events.push_back("HideCommandBar"); }
    void ToggleRememberedToolBars() override { events.push_back("ToggleRememberedToolBars"); }
    void ToggleRememberedCommandBar() override { events.push_back("ToggleRememberedCommandBar"); }
    void ShowWaitMenu() override { events.push_back("ShowWaitMenu"); }
    void RestoreMainMenu() override { events.push_back("RestoreMainMenu"); }
    void ShowHelpKeyword(const std::string& keyword) override { events.push_back("Help " + keyword); }
    void CloseMainWindow() override { events.push_back("Close"); }
    // The close is recorded as "Close"; closeAccepted answers whether the
    // window really closed.
    bool closeAccepted = true;
    bool TryCloseMainWindow() override {
        events.push_back("Close");
        return closeAccepted;
    }
    // Turns of the mouse wheel not yet taken.
    int mouseWheelTurns = 0;
    bool TakeMouseWheelTurn() override {
        if (mouseWheelTurns == 0) return false;
        --mouseWheelTurns;
        return true;
    }
    void SendFrameMessage(unsigned message, long wParam, long lParam) override;

private:
    IMainFrame* m_previous;
};

inline FakeMainFrame::FakeMainFrame(FakeVarnexView* view) : activeView(view), m_previous(SetMainFrame(this)) {}

inline FakeMainFrame::~FakeMainFrame() { SetMainFrame(m_previous); }

inline bool FakeMainFrame::ExecuteViewCommand(std::string line) {
    events.push_back("ExecuteViewCommand " + line);
    viewCommands.push_back(line);
    if (!activeView || !activeView->interpreter) return false;
    activeView->interpreter->CommandLine = line;
    return activeView->interpreter->RunCommand(activeView->document, true, true) != 0;
}

inline void FakeMainFrame::SendFrameMessage(unsigned message, long wParam, long lParam) {
    // Worker threads send these: keep the record consistent.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> guard(mutex);
    events.push_back("Message " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                     std::to_string(lParam));
}
