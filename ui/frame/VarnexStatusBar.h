// The status bar of the main window with its run panes. The worker threads
// switch the panes on and off through the frame's private messages; the
// flags are atomic words, since they are written while the user-interface
// thread reads them, and the panes follow them on that thread. The pane
// timers feed the panes from values the run publishes in atomics
// (RunPaneInputs), so a pane never waits on the document lock.
#pragma once

#include "ui/frame/RunPanes.h"

#include <QStatusBar>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>

class QLabel;
class QProgressBar;

// Pane identifiers (the frame's timer identifiers equal them).
enum StatusPaneId : int {
    ID_PANE_MESSAGE = 311,
    ID_PANE_FILE_COUNTER = 301,
    ID_PANE_EST = 310,
    ID_PANE_PROGRESS = 300,
    ID_PANE_EVENTS = 307,
    ID_PANE_RATE = 308,
    ID_PANE_SPD = 302,
    ID_PANE_STA = 303,
    ID_PANE_CLOCK = 304,
};

class CVarnexStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CVarnexStatusBar(QWidget* parent = nullptr);

    // Sets up the panes; false when that failed.
    bool CreateStatusBar();

    // Flags of the run panes (set by the private messages).
    std::atomic<std::int32_t> EventsPaneOn{0};
    std::atomic<std::int32_t> RatePaneOn{0};
    std::atomic<std::int32_t> FileCounterPaneOn{0};
    std::atomic<std::int32_t> EstPaneOn{0};
    std::atomic<std::int32_t> ProgressState{0};  // 0 off, 1 requested, 2 bar on
    std::atomic<std::int32_t> FileCounterCurrent{0};
    std::atomic<std::int32_t> FileCounterFirst{0};
    std::atomic<std::int32_t> FileCounterLast{0};
    std::int32_t ProgressPercent = 0;

    // What the pane timers read at a tick, and whether a multi-file run
    // exists (the lamp's blue bars); set by the frame.
    std::function<RunPaneInputs()> ReadInputs;
    std::function<bool()> MultiFileRunning;
    // A double click on the speed meter (the frame runs "show status").
    std::function<void()> SpeedometerDoubleClicked;

    // A pane timer of the frame ticked (identifier = pane identifier).
    void OnTimer(int paneId);
    // Shows or hides the run panes as their flags say, and runs the idle
    // updates of the lamp and the progress pane (user-interface thread).
    void UpdatePanes();
    // The pane widget of an identifier, nullptr when there is none.
    QWidget* Pane(int paneId) const;
    // The text a pane shows ("" for a hidden one and for the drawn panes).
    QString PaneText(int paneId) const;
    QProgressBar* ProgressBar() const { return m_progress; }

    std::int32_t LampState() const { return m_ticker.LampState; }
    std::int32_t SpeedLevel() const { return m_ticker.SpeedLevel; }
    // The lamp picture shown now.
    LampPicture CurrentLampPicture() const;

private:
    void SetText(int paneId, const std::string& text);
    void UpdateProgressPane();
    void UpdateLampPane();
    RunPaneInputs Inputs() const;

    std::map<int, QWidget*> m_panes;
    QProgressBar* m_progress = nullptr;
    CRunPaneTicker m_ticker;
};
