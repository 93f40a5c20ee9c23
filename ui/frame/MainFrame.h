// The main window: menu bar, the main, show and option toolbars, the command
// bar with the command line, the status bar, and the view in the client
// area. Exactly one exists; while it lives it is the program's main frame
// (GetMainFrame). Widgets are touched on the user-interface thread only: the
// operations that worker threads call are carried over to it.
#pragma once

#include "app/ports/UserInterface.h"

#include <QMainWindow>
#include <QRect>
#include <QPixmap>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>

class CCommandActions;
class CCommandBar;
class CInputBox;
class CVarnexDoc;
class CVarnexStatusBar;
class QComboBox;
class QMenu;
class QToolBar;

// The main window's place at a first start (no stored placement): most of
// the screen's available area, centred on it.
QRect FirstWindowGeometry(const QRect& available);

class CMainFrame : public QMainWindow, public IMainFrame {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the bars and menus and starts the pane timers; false (after a
    // message box naming the failed part) when creation failed.
    bool LoadFrame();

    // The view in the client area; the frame does not own the view object,
    // but the widget becomes the central widget.
    void SetView(IVarnexView* view, QWidget* widget);

    // ---- IMainFrame ------------------------------------------------------------
    IVarnexView* GetActiveView() override { return m_view; }
    ICommandHistory* GetCommandHistory() override;
    bool ExecuteViewCommand(std::string line) override;
    void HideToolBars() override;
    void HideCommandBar() override;
    void ToggleRememberedToolBars() override;
    void ToggleRememberedCommandBar() override;
    void ShowWaitMenu() override;
    void RestoreMainMenu() override;
    void ShowHelpKeyword(const std::string& keyword) override;
    void CloseMainWindow() override;
    // On the user-interface thread: whether the window accepted the close
    // (the save question or a pending WAIT may refuse it).
    bool TryCloseMainWindow() override;
    bool TakeMouseWheelTurn() override { return m_wheelTurned.exchange(false); }
    void SendFrameMessage(unsigned message, long wParam, long lParam) override;
    void SetFileCounterRange(std::int32_t first, std::int32_t last) override;

    // ---- the frame's commands -------------------------------------------------
    CCommandActions& Commands() { return *m_commands; }
    // Sends the frame one of its commands (as a menu item or button would);
    // false when the command is not handled or disabled.
    bool SendCommand(int command);

    // ---- bars -------------------------------------------------------------------
    CCommandBar* CommandBar() const { return m_commandBar; }
    CInputBox* InputBox() const;
    QToolBar* MainToolBar() const { return m_toolBars[0]; }
    // The main toolbar's zoom box; nullptr when there is none.
    QComboBox* ZoomBox() const;
    QToolBar* ShowToolBar() const { return m_toolBars[1]; }
    QToolBar* OptionToolBar() const { return m_toolBars[2]; }
    CVarnexStatusBar* StatusBar() const { return m_statusBar; }
    // Puts a toolbar's buttons back as its resource lists them.
    void ResetToolBar(QToolBar* bar);
    // Pane timers that run (identifiers = pane identifiers).
    std::vector<int> RunningPaneTimers() const;

    // Gives the command line the keyboard focus when the window is active
    // and no WAIT is pending.
    void ApplyFocusRule();
    // F6 and Shift+F6: the keyboard focus goes to the next (previous) pane of
    // the window, the spectrum view and the command line in turn.
    void ActivateNextPane(bool forward);

    // Which of the three toolbars (main, show, option) HideToolBars or "All"
    // found visible or hidden; and whether the command bar was visible.
    std::array<std::uint16_t, 3> RememberedToolBars{};
    std::int32_t RememberedCommandBar = 0;

    // The user toolbar images (".\UserImages.bmp"); null when none.
    const QPixmap& UserImages() const { return m_userImages; }

    QMenu* createPopupMenu() override;

signals:
    // The window accepted its closing (the document's question answered).
    void FrameClosed();

protected:
    // Notes every turn of the mouse wheel (which then goes on as usual), for
    // a running command file.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void RegisterFrameCommands();
    void RegisterDocumentCommands();
    QToolBar* CreateToolBar(int id, int titleId, const std::vector<int>& buttons);
    void BuildMenus();
    void FillMenu(QMenu* menu, const std::vector<struct MenuEntry>& entries);
    void ToggleBar(QWidget* bar);
    void ToggleFullScreen();
    void ConnectStatusBar();
    // A double click on the speed meter: "show status" on the document.
    void ShowStatusFromSpeedometer();
    void StartPaneTimers();
    void KillPaneTimers();
    void LoadUserImages();
    void AskAboutClipboard();
    void WriteClosingSettings();
    CVarnexDoc* Document() const;
    // Runs call on the user-interface thread: at once there, else queued.
    template <class Call>
    void OnGuiThread(Call call);

    CCommandActions* m_commands = nullptr;
    CCommandBar* m_commandBar = nullptr;
    CVarnexStatusBar* m_statusBar = nullptr;
    std::array<QToolBar*, 3> m_toolBars{};
    std::vector<QAction*> m_mainMenus;
    std::vector<QAction*> m_waitMenus;
    IVarnexView* m_view = nullptr;
    std::map<int, int> m_paneTimers;  // Qt timer id -> pane id
    QPixmap m_userImages;
    bool m_waitLook = false;
    std::atomic<bool> m_wheelTurned{false};
    IMainFrame* m_previousFrame = nullptr;
};

// The main window while it exists (the frame's global pointer), else nullptr.
CMainFrame* GetQtMainFrame();
