/*
 * Builds the main window and ties its menus, toolbars, command bar and status bar to the active
 * view and its document. LoadFrame first registers a handler per command, then creates the bars
 * that send those commands; handlers look up the document when they run, so they follow a change
 * made by SetView. Requests that may come from another thread pass through OnGuiThread, which
 * queues them to the window's own thread. A pending WAIT swaps the menus, switches the
 * accelerators off and blocks closing. closeEvent asks its questions first and takes the run, the
 * timers and the module down once the closing is certain.
 */
#include "ui/frame/MainFrame.h"

#include "app/application/VarnexApp.h"
#include "app/commands/WaitCommands.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "engine/listmode/ListModeFlags.h"
#include "engine/multifile/LMFMultiFile.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/qt/QtPrompter.h"
#include "platform/qt/QtText.h"
#include "ui/frame/AboutDialog.h"
#include "ui/frame/ApplicationCommands.h"
#include "ui/frame/BarState.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/CommandBar.h"
#include "ui/frame/CustomizeDialog.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/frame/FrameResources.h"
#include "ui/frame/HelpTopics.h"
#include "ui/frame/InputBox.h"
#include "ui/frame/ListBar.h"
#include "ui/frame/VarnexStatusBar.h"
#include "ui/splash/SplashWindow.h"
#include "ui/view/VarnexView.h"
#include "utilities/ColorTable.h"
#include "utilities/XMLProfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>

#include <cctype>
#include <vector>

namespace {

CMainFrame* g_frame = nullptr;

// The clipboard format of a spectrum record.
constexpr const char* kSpectrumMimeType = "application/x-varnex-spectrum";
// The profile's layout version, written when the window closes.
constexpr std::int32_t kIniVersion = 0x6000108;
// The largest user image file that is loaded.
constexpr qint64 kMaxUserImageBytes = 819200;

// A status bar pane and the interval at which it is refreshed. StartPaneTimers makes one Qt timer
// out of each table row.
struct PaneTimer {
    int pane;
    int milliseconds;
};
// The pane timers in the order they start.
constexpr PaneTimer kPaneTimers[] = {
    {ID_PANE_CLOCK, 1000}, {ID_PANE_EVENTS, 1000}, {ID_PANE_RATE, 1000},        {ID_PANE_SPD, 1000},
    {ID_PANE_STA, 1000},   {ID_PANE_PROGRESS, 1000}, {ID_PANE_EST, 1000}, {ID_PANE_FILE_COUNTER, 250},
};

}  // namespace

CMainFrame* GetQtMainFrame() { return g_frame; }

// Centres a window of 95 percent of the available area. The product is formed before the division,
// so little is lost to integer rounding: 1920 by 1040 at the origin gives 1824 by 988, placed at
// (48, 26).
QRect FirstWindowGeometry(const QRect& available) {
    const QSize size(available.width() * 19 / 20, available.height() * 19 / 20);
    return QRect(available.topLeft() + QPoint((available.width() - size.width()) / 2,
                                              (available.height() - size.height()) / 2),
                 size);
}

// The frame registers itself as the current main frame and keeps the one it replaces, which the
// destructor puts back. The filter on the application object lets eventFilter see the events of
// other widgets as well as the frame's own.
CMainFrame::CMainFrame() {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("VarnexPC"));
    m_commands = new CCommandActions(this);
    g_frame = this;
    m_previousFrame = SetMainFrame(this);
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

// Withdraws the pointers to this window that were handed out: the previous main frame returns, the
// prompter loses its owner window, and g_frame is cleared only if no later frame has taken it
// over.
CMainFrame::~CMainFrame() {
    KillPaneTimers();
    SetMainFrame(m_previousFrame);
    if (g_frame == this) g_frame = nullptr;
    QtPrompter::SetOwnerWindow(nullptr);
}

// Runs call at once on the window's thread, otherwise queues it there. A queued caller goes on
// before the call has run, so the call must capture values, not references to the caller's locals.
// With this as the context object, Qt drops calls still queued when the frame is destroyed.
template <class Call>
void CMainFrame::OnGuiThread(Call call) {
    if (QThread::currentThread() == thread())
        call();
    else
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// ---- creation ----------------------------------------------------------------------

bool CMainFrame::LoadFrame() {
    QtPrompter::SetOwnerWindow(this);
    // The bars are dark, the page stays light.
    setStyleSheet(QStringLiteral(
        "QMenuBar { background: #2f3237; color: #e8e8e8; }"
        "QMenuBar::item:selected { background: #4a5058; }"
        "QToolBar { background: #3a3d42; border: 1px solid #25272a; spacing: 2px; }"
        "QToolBar QToolButton { color: #e8e8e8; }"
        "QToolBar QToolButton:hover { background: #5a6068; }"
        "QToolBar QToolButton:checked { background: #4a5058; }"
        "QStatusBar { background: #2f3237; color: #e8e8e8; }"
        "QStatusBar QLabel { color: #e8e8e8; padding: 0 4px; border-left: 1px solid #50545a; }"));
    // The handlers come before the bars they act on. This works because they read m_toolBars,
    // m_commandBar and m_statusBar when they run, not when they are registered.
    RegisterFrameCommands();
    RegisterDocumentCommands();
    RegisterApplicationCommands(*m_commands, this);

    BuildMenus();
    menuBar()->setWindowTitle(BarTitle(BAR_TITLE_MENU));

    m_toolBars[0] = CreateToolBar(IDR_MAINFRAME, BAR_TITLE_MAIN, MainToolBarButtons());
    if (!m_toolBars[0]) {
        AfxMessageBox("Failed to create main toolbar");
        return false;
    }
    m_toolBars[1] = CreateToolBar(IDR_SHOW_BAR, BAR_TITLE_SHOW, ShowToolBarButtons());
    if (!m_toolBars[1]) {
        AfxMessageBox("Failed to create show toolbar");
        return false;
    }
    // The show toolbar starts without "Update" (F5 and the menu keep it); a
    // reset brings the button back.
    for (QAction* action : m_toolBars[1]->actions())
        if (action->data().toInt() == ID_UPDATE) m_toolBars[1]->removeAction(action);
    m_toolBars[2] = CreateToolBar(IDR_OPTION_BAR, BAR_TITLE_OPTION, OptionToolBarButtons());
    if (!m_toolBars[2]) {
        AfxMessageBox("Failed to create option toolbar");
        return false;
    }

    m_statusBar = new CVarnexStatusBar(this);
    if (!m_statusBar->CreateStatusBar()) {
        AfxMessageBox("Failed to create statusbar");
        return false;
    }
    setStatusBar(m_statusBar);
    // The callbacks are set before StartPaneTimers below, so the first timer tick already finds
    // them in place.
    ConnectStatusBar();

    m_commandBar = new CCommandBar(this);
    if (!m_commandBar->CreateBar(this, m_commands->Action(ID_DELETE_COMMAND_HISTORY))) {
        AfxMessageBox("Failed to create commandbar");
        return false;
    }

    // Docking order: main toolbar, command bar, show toolbar, option toolbar
    // (the menu bar is fixed at the top).
    addToolBar(Qt::TopToolBarArea, m_toolBars[0]);
    addToolBar(Qt::BottomToolBarArea, m_commandBar);
    addToolBar(Qt::TopToolBarArea, m_toolBars[1]);
    addToolBar(Qt::TopToolBarArea, m_toolBars[2]);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);

    LoadUserImages();
    // A first start fills most of the screen it opens on, so that the page's
    // texts (those of a page of four pictures above all) are readable; a
    // stored placement replaces this below.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    setGeometry(FirstWindowGeometry(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 640)));
    // The bars as the last session left them (the command bar stays at the
    // bottom, wherever a stored layout would put it).
    if (LoadBarState(*this) && toolBarArea(m_commandBar) != Qt::BottomToolBarArea)
        addToolBar(Qt::BottomToolBarArea, m_commandBar);
    // Started after the status bar exists and the stored layout has been applied; a second call
    // would change nothing.
    StartPaneTimers();

    // Enabled and checked states of the toolbar buttons follow the program's
    // state, as an idle update would keep them.
    auto* idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("IdleUpdate"));
    connect(idle, &QTimer::timeout, this, [this] {
        // The timer is created as the last step of a successful start, which is why m_statusBar is
        // used here without a test.
        m_commands->UpdateAll();
        m_statusBar->UpdatePanes();
        // Without a document the last title stays. A document titled "run7" gives "run7 -
        // VarnexPC", one with an empty title "Untitled - VarnexPC".
        if (CVarnexDoc* doc = Document())
            setWindowTitle(ToDisplayText(doc->GetTitle().empty() ? "Untitled" : doc->GetTitle()) +
                           QStringLiteral(" - VarnexPC"));
    });
    idle->start(250);
    return true;
}

QToolBar* CMainFrame::CreateToolBar(int id, int titleId, const std::vector<int>& buttons) {
    QToolBar* bar = id == IDR_MAINFRAME ? new CListBar(BarTitle(titleId), this) : new QToolBar(BarTitle(titleId), this);
    // Qt tells toolbars apart by object name when it saves and restores a window layout, so the
    // name is made from the fixed identifier and must not change between sessions.
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(id));
    bar->setProperty("controlId", id);
    bar->setIconSize(QSize(16, 15));
    // The full button list stays with the bar as a property, and ResetToolBar rebuilds from it.
    // Buttons removed later, such as "Update" on the show toolbar, are therefore still in it.
    bar->setProperty("resourceButtons", QVariant::fromValue(QList<int>(buttons.begin(), buttons.end())));
    for (const int command : buttons) {
        if (command == 0)
            bar->addSeparator();
        else
            bar->addAction(m_commands->Action(command));
    }
    // The swap needs the plain buttons in place, because each special button takes the position of
    // the plain one with the same command. For the other two bars the cast gives nullptr and
    // nothing happens.
    if (auto* listBar = qobject_cast<CListBar*>(bar)) listBar->ReplaceSpecialButtons(*m_commands);
    return bar;
}

QComboBox* CMainFrame::ZoomBox() const {
    const auto* bar = qobject_cast<const CListBar*>(m_toolBars[0]);
    return bar ? bar->ZoomBox() : nullptr;
}

// Brings a bar back to the buttons it was created with, whatever was removed or moved since. A
// null bar is ignored.
void CMainFrame::ResetToolBar(QToolBar* bar) {
    if (!bar) return;
    // The special buttons' widgets go with their buttons.
    for (QAction* action : bar->actions())
        if (action->property("specialButton").toBool())
            if (QWidget* widget = bar->widgetForAction(action)) widget->deleteLater();
    // Comes after the loop above because widgetForAction finds a widget only while its action is
    // still on the bar. The command actions themselves survive, since clear() just takes them off.
    bar->clear();
    for (const int command : bar->property("resourceButtons").value<QList<int>>()) {
        if (command == 0)
            bar->addSeparator();
        else
            bar->addAction(m_commands->Action(command));
    }
    if (auto* listBar = qobject_cast<CListBar*>(bar)) listBar->ReplaceSpecialButtons(*m_commands);
}

// Builds a menu from its table and calls itself for nested popups. An ordinary entry gets an
// action of its own beside the shared command action, so that it can carry the menu's text; its
// state is copied over whenever the menu opens.
void CMainFrame::FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries) {
    // The command states are brought up to date before the items below copy
    // them (connections run in the order they were made).
    connect(menu, &QMenu::aboutToShow, m_commands, &CCommandActions::UpdateAll);
    for (const MenuEntry& entry : entries) {
        // Popups must be tested first: they have Command 0 as well and would otherwise become
        // separators.
        if (!entry.Popup.empty()) {
            QMenu* sub = menu->addMenu(entry.Text);
            if (entry.Popup.size() == 1 && IsRecentFileMenuCommand(entry.Popup.front().Command)) {
                // The recent-file lists fill their menus themselves.
                ConnectRecentFileMenu(sub, entry.Popup.front().Command);
            } else if (entry.Popup.size() == 1 && entry.Popup.front().Command == ID_VIEW_TOOLBARS_PLACEHOLDER) {
                // The framework's list of panes replaces the placeholder.
                connect(sub, &QMenu::aboutToShow, this, [this, sub] {
                    // This submenu is rebuilt at each opening, so it shows the bars as they are at
                    // that moment.
                    sub->clear();
                    // Deletes the helper menu kept from the previous opening, together with the
                    // actions it owns.
                    qDeleteAll(sub->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
                    QMenu* panes = createPopupMenu();
                    for (QAction* action : panes->actions()) sub->addAction(action);
                    // The helper menu owns some of the actions just added, such as the separator
                    // and the customize item, so it must live as long as they are shown. As a
                    // child of sub it is found and deleted at the next opening.
                    panes->setParent(sub);
                });
            } else {
                FillMenu(sub, entry.Popup);
            }
        } else if (entry.Command == 0) {
            menu->addSeparator();
        } else if (entry.Greyed) {
            // A greyed entry gets neither a command nor a connection, so nothing enables it later.
            QAction* placeholder = menu->addAction(entry.Text);
            placeholder->setEnabled(false);
        } else {
            QAction* action = m_commands->Action(entry.Command);
            // The menu shows the item's own text, shortcut text included.
            auto* item = new QAction(action->icon(), entry.Text, menu);
            item->setData(entry.Command);
            item->setObjectName(QStringLiteral("MenuItem%1").arg(entry.Command));
            item->setStatusTip(action->statusTip());
            // The command identifier is copied into the lambda, since the entry reference is gone
            // by the time the item is chosen.
            connect(item, &QAction::triggered, this, [this, command = entry.Command] { SendCommand(command); });
            connect(menu, &QMenu::aboutToShow, item, [action, item] {
                item->setEnabled(action->isEnabled());
                item->setCheckable(action->isCheckable());
                // Qt flips a checkable item by itself when it is clicked. Copying the command
                // action's mark at each opening puts the true state back if the command did not
                // change it.
                item->setChecked(action->isChecked());
            });
            menu->addAction(item);
        }
    }
}

// Both sets of popups live in the one menu bar for the whole life of the window. Changing to the
// waiting look and back only switches their visibility, so no menu has to be rebuilt while a
// command runs.
void CMainFrame::BuildMenus() {
    auto build = [this](const std::vector<MenuEntry>& popups, std::vector<QAction*>& out) {
        for (const MenuEntry& popup : popups) {
            auto* menu = new QMenu(popup.Text, this);
            FillMenu(menu, popup.Popup);
            out.push_back(menuBar()->addMenu(menu));
        }
    };
    build(MainMenu(), m_mainMenus);
    build(WaitMenu(), m_waitMenus);
    for (QAction* wait : m_waitMenus) wait->setVisible(false);
}

// Qt calls this for the context menu of the bars, and the toolbar submenu built in FillMenu uses
// it too, so the customize item appears in both. The base class returns nullptr when it has no bar
// to list; an empty menu then takes its place. The caller owns the result.
QMenu* CMainFrame::createPopupMenu() {
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu) menu = new QMenu(this);
    menu->addSeparator();
    QAction* customize = menu->addAction(BarTitle(STRING_CUSTOMIZE));
    customize->setData(ID_VIEW_CUSTOMIZE);
    connect(customize, &QAction::triggered, this, [this] { SendCommand(ID_VIEW_CUSTOMIZE); });
    return menu;
}

void CMainFrame::LoadUserImages() {
    if (!m_userImages.isNull()) return;
    // The relative name is resolved against the current directory of the process, not against the
    // program's folder.
    const QFileInfo file(QStringLiteral("UserImages.bmp"));
    // A missing or too large file is passed over without a message. A file of exactly 819200 bytes
    // is still loaded.
    if (!file.isFile() || file.size() > kMaxUserImageBytes) return;
    m_userImages.load(file.filePath(), "BMP");
}

// ---- commands ------------------------------------------------------------------------

bool CMainFrame::SendCommand(int command) { return m_commands->Send(command); }

void CMainFrame::ToggleBar(QWidget* bar) {
    // isHidden tells whether the bar itself was hidden. isVisible would also be false for a shown
    // bar while the main window is not on screen, and the toggle would then go the wrong way.
    if (bar) bar->setVisible(bar->isHidden());
}

void CMainFrame::RegisterFrameCommands() {
    // Registers a command that shows or hides one bar and carries a check mark while the bar is
    // shown. The parameter bar is a function that returns the widget, because the widgets do not
    // exist yet at registration; while it returns nullptr the command is disabled.
    auto barToggle = [this](int command, auto bar) {
        m_commands->Action(command)->setCheckable(true);
        m_commands->SetHandler(
            command, [this, bar] { ToggleBar(bar()); },
            [bar](QAction& action) {
                QWidget* widget = bar();
                action.setChecked(widget && !widget->isHidden());
                return widget != nullptr;
            });
    };
    barToggle(ID_VIEW_MAIN_TOOLBAR, [this] { return static_cast<QWidget*>(m_toolBars[0]); });
    barToggle(ID_VIEW_SHOW_TOOLBAR, [this] { return static_cast<QWidget*>(m_toolBars[1]); });
    barToggle(ID_VIEW_OPTION_TOOLBAR, [this] { return static_cast<QWidget*>(m_toolBars[2]); });
    barToggle(ID_VIEW_COMMAND_BAR, [this] { return static_cast<QWidget*>(m_commandBar); });
    barToggle(ID_VIEW_STATUS_BAR, [this] { return static_cast<QWidget*>(m_statusBar); });

    m_commands->SetHandler(ID_VIEW_ALL_TOOLBARS, [this] {
        static constexpr int toggles[3] = {ID_VIEW_MAIN_TOOLBAR, ID_VIEW_SHOW_TOOLBAR, ID_VIEW_OPTION_TOOLBAR};
        // Notes the hidden toolbars and then toggles just those, so that all three end up shown.
        // With only the show toolbar hidden the array is {false, true, false} and one command is
        // sent. HideToolBars fills the same array the other way round, with the visible bars.
        for (int i = 0; i < 3; ++i) RememberedToolBars[i] = m_toolBars[i] && m_toolBars[i]->isHidden();
        for (int i = 0; i < 3; ++i)
            if (RememberedToolBars[i]) SendCommand(toggles[i]);
    });
    m_commands->SetHandler(ID_DELETE_COMMAND_HISTORY, [this] {
        if (CInputBox* box = InputBox()) box->ResetToPlaceholder();
    });
    m_commands->SetHandler(ID_VIEW_CUSTOMIZE, [this] {
        auto* dialog = new CCustomizeDialog(this);
        // The dialog is shown without blocking, so this function returns while it is still open;
        // Qt deletes it when it is closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    });
    m_commands->Action(ID_VIEW_FULLSCREEN)->setCheckable(true);
    m_commands->SetHandler(
        ID_VIEW_FULLSCREEN, [this] { ToggleFullScreen(); },
        [this](QAction& action) {
            action.setChecked(isFullScreen());
            return true;
        });
    m_commands->SetHandler(ID_APP_EXIT, [this] { close(); });
    // An empty keyword names no command word, so the help opens at its index page.
    m_commands->SetHandler(ID_HELP_FINDER, [this] { ShowHelpKeyword({}); });
    m_commands->SetHandler(ID_HELP, [this] { ShowHelpKeyword({}); });
    m_commands->SetHandler(ID_APP_ABOUT, [this] { ShowAboutBox(this); });
    // Shift+F1: the pointer asks which part of the window to explain.
    m_commands->SetHandler(ID_CONTEXT_HELP, [] { QWhatsThis::enterWhatsThisMode(); });
    m_commands->SetHandler(ID_NEXT_PANE, [this] { ActivateNextPane(true); });
    m_commands->SetHandler(ID_PREV_PANE, [this] { ActivateNextPane(false); });
}

void CMainFrame::RegisterDocumentCommands() {
    // For commands that need nothing but a document: enabled while there is one, and the member
    // function is called on whichever document is current at that moment.
    auto withDocument = [this](int command, void (CVarnexDoc::*operation)()) {
        m_commands->SetHandler(
            command,
            [this, operation] {
                if (CVarnexDoc* doc = Document()) (doc->*operation)();
            },
            [this](QAction&) { return Document() != nullptr; });
    };
    withDocument(ID_FILE_OPEN, &CVarnexDoc::OnFileOpen);
    // Saving has an enabled rule of its own, so it cannot use withDocument.
    m_commands->SetHandler(
        ID_FILE_SAVE,
        [this] {
            if (CVarnexDoc* doc = Document()) doc->OnFileSave();
        },
        [this](QAction&) {
            CVarnexDoc* doc = Document();
            return doc && doc->OnUpdateFileSave().Enabled;
        });
    withDocument(ID_FILE_SAVE_AS, &CVarnexDoc::OnFileSaveAs);

    // The view menu and the shift accelerators: the document's handlers and
    // their enabled and checked states.
    using UpdateState = CVarnexDoc::CommandUiState (CVarnexDoc::*)() const;
    // Handles items whose document function also reports a state. A null update means the command
    // is enabled whenever a document exists, as for the shift commands below; the check mark is
    // set only for items registered as checkable.
    auto viewItem = [this](int command, void (CVarnexDoc::*operation)(), UpdateState update, bool checkable) {
        if (checkable) m_commands->Action(command)->setCheckable(true);
        m_commands->SetHandler(
            command,
            [this, operation] {
                if (CVarnexDoc* doc = Document()) (doc->*operation)();
            },
            [this, update, checkable](QAction& action) {
                const CVarnexDoc* doc = Document();
                if (!doc) return false;
                if (!update) return true;
                const CVarnexDoc::CommandUiState state = (doc->*update)();
                if (checkable) action.setChecked(state.Checked);
                return state.Enabled;
            });
    };
    viewItem(ID_NEXT_SPECTRUM, &CVarnexDoc::OnNextSpectrum, &CVarnexDoc::OnUpdateNextSpectrum, false);
    viewItem(ID_PREVIOUS_SPECTRUM, &CVarnexDoc::OnPreviousSpectrum, &CVarnexDoc::OnUpdatePreviousSpectrum, false);
    viewItem(ID_RESCALE, &CVarnexDoc::OnRescale, &CVarnexDoc::OnUpdateRescale, false);
    viewItem(ID_X_LOG, &CVarnexDoc::OnXLog, &CVarnexDoc::OnUpdateXLog, true);
    viewItem(ID_Y_LOG, &CVarnexDoc::OnYLog, &CVarnexDoc::OnUpdateYLog, true);
    viewItem(ID_Z_LOG, &CVarnexDoc::OnZLog, &CVarnexDoc::OnUpdateZLog, true);
    viewItem(ID_UPDATE, &CVarnexDoc::OnUpdateAndRescale, &CVarnexDoc::OnUpdateUpdateAndRescale, false);
    viewItem(ID_UPDATE_ALL, &CVarnexDoc::OnUpdateAndRescaleAll, &CVarnexDoc::OnUpdateUpdateAndRescaleAll, false);
    // Like viewItem, but for functions that answer with a plain yes or no instead of an enabled
    // and checked state.
    auto documentItem = [this](int command, void (CVarnexDoc::*operation)(), bool (CVarnexDoc::*enabled)() const) {
        m_commands->SetHandler(
            command,
            [this, operation] {
                if (CVarnexDoc* doc = Document()) (doc->*operation)();
            },
            [this, enabled](QAction&) {
                const CVarnexDoc* doc = Document();
                return doc && (doc->*enabled)();
            });
    };
    documentItem(ID_REMOVE_UPDATE, &CVarnexDoc::OnRemoveUpdate, &CVarnexDoc::CanRemoveUpdate);
    documentItem(ID_CLEAR_ALL_SPECTRA, &CVarnexDoc::OnClearAllSpectra, &CVarnexDoc::CanClearAllSpectra);
    viewItem(ID_SHIFT_LEFT, &CVarnexDoc::OnShiftLeft, nullptr, false);
    viewItem(ID_SHIFT_FAR_LEFT, &CVarnexDoc::OnShiftLeftFine, nullptr, false);
    viewItem(ID_SHIFT_RIGHT, &CVarnexDoc::OnShiftRight, nullptr, false);
    viewItem(ID_SHIFT_FAR_RIGHT, &CVarnexDoc::OnShiftRightFine, nullptr, false);
    viewItem(ID_SHIFT_UP, &CVarnexDoc::OnShiftUp, nullptr, false);
    viewItem(ID_SHIFT_FAR_UP, &CVarnexDoc::OnShiftUpFine, nullptr, false);
    viewItem(ID_SHIFT_DOWN, &CVarnexDoc::OnShiftDown, nullptr, false);
    viewItem(ID_SHIFT_FAR_DOWN, &CVarnexDoc::OnShiftDownFine, nullptr, false);
    // "Quit Wait function" of the waiting look ends the pending WAIT.
    m_commands->SetHandler(ID_QUIT_WAIT, [this] { RestoreRunMenu(Document()); });
}

// Acts on the window's present state, so the same command enters and leaves full screen; the check
// mark of the command reads isFullScreen as well.
void CMainFrame::ToggleFullScreen() {
    if (isFullScreen()) {
        showNormal();
    } else {
        showFullScreen();
        // In full screen the command line must stay usable.
        if (m_commandBar) m_commandBar->setEnabled(true);
    }
}

// ---- the waiting look ---------------------------------------------------------------------

void CMainFrame::HideToolBars() {
    OnGuiThread([this] {
        // Remembers the visible toolbars and toggles them off; a later ToggleRememberedToolBars
        // toggles the same ones on again. With the show toolbar already hidden the array is {true,
        // false, true}, so that bar stays hidden throughout. Another HideToolBars in between would
        // overwrite the memory.
        for (int i = 0; i < 3; ++i) RememberedToolBars[i] = m_toolBars[i] && !m_toolBars[i]->isHidden();
        ToggleRememberedToolBars();
    });
}

// The same call hides or shows, depending on the state the remembered bars are in. Called from
// HideToolBars it runs at once, because that call is already on the window's thread.
void CMainFrame::ToggleRememberedToolBars() {
    OnGuiThread([this] {
        static constexpr int toggles[3] = {ID_VIEW_MAIN_TOOLBAR, ID_VIEW_SHOW_TOOLBAR, ID_VIEW_OPTION_TOOLBAR};
        for (int i = 0; i < 3; ++i)
            if (RememberedToolBars[i]) SendCommand(toggles[i]);
    });
}

void CMainFrame::HideCommandBar() {
    OnGuiThread([this] {
        // Works as for the toolbars: the flag records that the bar was visible, so a bar the user
        // had hidden before is not brought up afterwards.
        RememberedCommandBar = m_commandBar && !m_commandBar->isHidden();
        ToggleRememberedCommandBar();
    });
}

void CMainFrame::ToggleRememberedCommandBar() {
    OnGuiThread([this] {
        if (RememberedCommandBar) SendCommand(ID_VIEW_COMMAND_BAR);
    });
}

void CMainFrame::ShowWaitMenu() {
    OnGuiThread([this] {
        m_waitLook = true;
        for (QAction* menu : m_mainMenus) menu->setVisible(false);
        for (QAction* menu : m_waitMenus) menu->setVisible(true);
        // Hiding the popups does not stop keyboard shortcuts, so the accelerators are switched off
        // separately. RestoreMainMenu undoes both and must follow, or the shortcuts stay off.
        m_commands->SetAcceleratorsEnabled(false);
    });
}

void CMainFrame::RestoreMainMenu() {
    OnGuiThread([this] {
        m_waitLook = false;
        for (QAction* menu : m_waitMenus) menu->setVisible(false);
        for (QAction* menu : m_mainMenus) menu->setVisible(true);
        m_commands->SetAcceleratorsEnabled(true);
    });
}

// ---- the view and its command lines -----------------------------------------------------------

void CMainFrame::SetView(IVarnexView* view, QWidget* widget) {
    // The view is not owned through this pointer. Passing nullptr makes Document() return nullptr,
    // which disables the document commands at their next update.
    m_view = view;
    // Qt takes ownership of the central widget and deletes the one it replaces. A null widget
    // leaves the present one in place.
    if (widget) setCentralWidget(widget);
}

CVarnexDoc* CMainFrame::Document() const { return m_view ? m_view->GetDocument() : nullptr; }

ICommandHistory* CMainFrame::GetCommandHistory() { return InputBox(); }

CInputBox* CMainFrame::InputBox() const { return m_commandBar ? m_commandBar->InputBox() : nullptr; }

// Runs a line as if it came from the active view. False means that there is no view, no
// interpreter, or that RunCommand returned 0.
bool CMainFrame::ExecuteViewCommand(std::string line) {
    IVarnexView* view = GetActiveView();
    if (!view) return false;
    // The shared pointer keeps the interpreter alive until the line has finished, even if the
    // command closes the view that handed it out.
    const std::shared_ptr<CVarnexCommand> interpreter = view->GetInterpreter();
    if (!interpreter) return false;
    interpreter->CommandLine = std::move(line);
    return interpreter->RunCommand(view->GetDocument(), true, true) != 0;
}

// Puts the keyboard focus into the command line whenever the window becomes active. The focus is
// left alone while the bar is hidden, the splash window is up, a WAIT is pending or another window
// is active.
void CMainFrame::ApplyFocusRule() {
    CInputBox* box = InputBox();
    if (!box || !m_commandBar || m_commandBar->isHidden() || SplashActive || WaitMode.load() != 0 || !isActiveWindow())
        return;
    box->setEnabled(true);
    box->setFocus(Qt::OtherFocusReason);
    // Without a selection the next key adds to the text already in the line instead of replacing
    // it.
    box->lineEdit()->deselect();
}

// Moves the focus around the panes that can take it: the view and the command line, as far as they
// are shown.
void CMainFrame::ActivateNextPane(bool forward) {
    std::vector<QWidget*> panes;
    if (auto* view = dynamic_cast<QWidget*>(m_view); view && view->isVisible()) panes.push_back(view);
    if (CInputBox* box = InputBox(); box && box->isVisible() && box->isEnabled()) panes.push_back(box->lineEdit());
    if (panes.empty()) return;
    QWidget* focus = QApplication::focusWidget();
    // The value panes.size() means that no pane has the focus; the first pane is then chosen in
    // either direction.
    std::size_t current = panes.size();
    for (std::size_t i = 0; i < panes.size(); ++i)
        if (focus && (focus == panes[i] || panes[i]->isAncestorOf(focus))) current = i;
    std::size_t next = 0;
    // The size is added before the subtraction because the index is unsigned. With two panes,
    // going back from pane 0 gives (0 + 2 - 1) % 2 = 1.
    if (current < panes.size())
        next = forward ? (current + 1) % panes.size() : (current + panes.size() - 1) % panes.size();
    panes[next]->setFocus(Qt::TabFocusReason);
}

void CMainFrame::ShowHelpKeyword(const std::string& keyword) {
    const QString folder = HelpFolder();
    const QUrl url = HelpUrl(keyword, folder);
    // HelpUrl returns an empty URL only when the folder holds no index page, so the message names
    // the folder where it was looked for.
    if (url.isEmpty()) {
        AfxMessageBox("The help files are not installed:\n" + FromDisplayText(folder), MB_OK | MB_ICONINFORMATION);
        return;
    }
    QDesktopServices::openUrl(url);
}

void CMainFrame::CloseMainWindow() {
    OnGuiThread([this] { close(); });
}

bool CMainFrame::TryCloseMainWindow() {
    // From another thread the close can only be requested. True then means that the request was
    // queued, not that the window has closed; closeEvent may still refuse it.
    if (QThread::currentThread() != thread()) {
        CloseMainWindow();
        return true;
    }
    // On the window's own thread the result is the real one: false when closeEvent ignored the
    // event.
    return close();
}

// Notes that the wheel was turned anywhere in the application and passes the event on unchanged,
// so the widget under the pointer still receives it.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) m_wheelTurned = true;
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::SendFrameMessage(unsigned message, long wParam, long lParam) {
    if (!m_statusBar) return;
    // The flags are atomic words: set here, on the sending thread, so the
    // sender finds them set when it goes on; the panes follow on the
    // user-interface thread.
    switch (message) {
        case WM_SHOW_FILE_COUNTER_PANE: m_statusBar->FileCounterPaneOn = wParam == 1; break;
        case WM_SET_FILE_COUNTER:
            // The number counts only when wParam is 1: (1, 7) sets the counter to 7, while (0, 7)
            // sets it to 0.
            m_statusBar->FileCounterCurrent = wParam == 1 ? static_cast<std::int32_t>(lParam) : 0;
            break;
        case WM_SHOW_EST_PANE: m_statusBar->EstPaneOn = wParam == 1; break;
        case WM_SHOW_PROGRESS_PANE: m_statusBar->ProgressState = wParam == 1; break;
        case WM_SHOW_EVENTS_PANE: m_statusBar->EventsPaneOn = wParam == 1; break;
        case WM_SHOW_RATE_PANE: m_statusBar->RatePaneOn = wParam == 1; break;
        // An unknown message returns here, so it does not queue a pane update.
        default: return;
    }
    OnGuiThread([this] { m_statusBar->UpdatePanes(); });
}

// Stores the limits without asking for an update; they become visible when the panes are next
// refreshed.
void CMainFrame::SetFileCounterRange(std::int32_t first, std::int32_t last) {
    if (!m_statusBar) return;
    m_statusBar->FileCounterFirst = first;
    m_statusBar->FileCounterLast = last;
}

void CMainFrame::ConnectStatusBar() {
    // Only atomics the run publishes are read here: the panes never wait
    // for the document lock.
    m_statusBar->ReadInputs = [this] {
        // Without a document the structure goes back with its default values. The fields are
        // loaded one after the other, so during a run the event counter may be slightly newer or
        // older than the other values.
        RunPaneInputs in;
        if (const CVarnexDoc* doc = Document()) {
            in.HasDocument = true;
            in.RunState = doc->RunState.load();
            in.EventCounter = doc->EventCounter.load();
            in.RequestedEventCount = doc->RequestedEventCount.load();
            in.StartEventOffset = doc->StartEventOffset.load();
            in.Hardware = (doc->ListMode.ListModeFlags.load() & LM_HARDWARE) != 0;
        }
        return in;
    };
    m_statusBar->MultiFileRunning = [] { return !pMultiFile.IsEmpty(); };
    m_statusBar->SpeedometerDoubleClicked = [this] { ShowStatusFromSpeedometer(); };
}

// Runs "show status" on the view's interpreter as if the command had been given. Nothing happens
// while the view is printing or when it has no document.
void CMainFrame::ShowStatusFromSpeedometer() {
    auto* view = dynamic_cast<CVarnexView*>(m_view);
    if (!view || view->PrintingActive) return;
    const std::shared_ptr<CVarnexCommand> interpreter = view->GetInterpreter();
    if (!interpreter) return;
    interpreter->CommandLine = "show status";
    // Not a typed line: it does not enter the history.
    if (CVarnexDoc* doc = view->GetDocument()) {
        // Execute takes no document argument, so the target is set on the interpreter beforehand.
        interpreter->TargetDocument = doc;
        interpreter->Execute();
    }
}

// ---- timers ---------------------------------------------------------------------------------------

void CMainFrame::StartPaneTimers() {
    // Starting twice would give each pane a second timer; the filled map prevents that.
    // KillPaneTimers empties it, after which a new start is possible.
    if (!m_paneTimers.empty()) return;
    for (const PaneTimer& timer : kPaneTimers) m_paneTimers[startTimer(timer.milliseconds)] = timer.pane;
}

void CMainFrame::KillPaneTimers() {
    // The map must be cleared after this loop: it tells StartPaneTimers whether timers run, and a
    // timer identifier may be reused by Qt once it is killed.
    for (const auto& [timerId, pane] : m_paneTimers) killTimer(timerId);
    m_paneTimers.clear();
}

std::vector<int> CMainFrame::RunningPaneTimers() const {
    std::vector<int> panes;
    for (const auto& [timerId, pane] : m_paneTimers) panes.push_back(pane);
    return panes;
}

// The map leads from the timer's identifier to the pane it serves. Identifiers not in it go to the
// base class; the idle timer does not arrive here, since a QTimer receives its own events.
void CMainFrame::timerEvent(QTimerEvent* event) {
    const auto found = m_paneTimers.find(event->timerId());
    if (found == m_paneTimers.end()) {
        QMainWindow::timerEvent(event);
        return;
    }
    if (m_statusBar) m_statusBar->OnTimer(found->second);
}

// ---- activation and closing ---------------------------------------------------------------------

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The base class has handled the change by now. The event also comes when the window loses
    // activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ApplyFocusRule();
}

// Asks only when this program put the present clipboard contents there and they are text, an image
// or a spectrum record. The default button is No, and No empties the clipboard.
void CMainFrame::AskAboutClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->ownsClipboard()) return;
    const QMimeData* data = clipboard->mimeData();
    if (!data || !(data->hasText() || data->hasImage() || data->hasFormat(QLatin1String(kSpectrumMimeType)))) return;
    if (AfxMessageBox("Leaves contents of clipboard for other applications?",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDNO)
        clipboard->clear();
}

// Writes the layout version and the colour definitions as one update. Without a profile nothing is
// written.
void CMainFrame::WriteClosingSettings() {
    CXMLProfile* profile = GetActualXMLProfile();
    if (!profile) return;
    try {
        CXMLProfileUpdate update(profile);  // one save for all of them
        profile->SetXMLProfileInt("Settings", "IniVersion", kIniVersion);
        WriteColorDefinitions();
        update.Commit();
    } catch (const CComError&) {
        // A profile that cannot be written keeps its old entries; closing goes on.
    }
}

// Every step that may refuse or ask comes before the first one that cannot be undone. The order
// matters: refusal during a WAIT, the questions, then timers, bar layout, document and module.
void CMainFrame::closeEvent(QCloseEvent* event) {
    CVarnexDoc* doc = Document();
    // During the waiting look of a WAIT the window cannot be closed (the
    // close box, Alt+F4 and a top-level EXIT alike).
    if (WaitMode.load() != 0 && doc) {
        event->ignore();
        return;
    }
    // A minimized window is brought back first, so that the questions below appear over a visible
    // window.
    if (isMinimized()) {
        showNormal();
        raise();
        activateWindow();
    }
    AskAboutClipboard();
    // Written ahead of the save question, so these settings are stored even if the user then
    // cancels the closing.
    WriteClosingSettings();
    // The document's save question may still cancel the closing; timers
    // and modules are left alone until the window really closes.
    if (doc && !doc->SaveModified()) {
        event->ignore();
        return;
    }
    KillPaneTimers();
    // The layout is read from the live bars, so it is saved while they all still exist.
    SaveBarState(*this);
    // The document's run ends first, so that the module is unloaded after
    // it (a module still in use is refused; the closing goes on either way).
    if (doc) doc->OnCloseDocument();
    VarnexApp().Modules.UnloadDAqModule();
    event->accept();
    // Sent last, when the document is closed and the event accepted; a receiver can take the
    // closing as final.
    emit FrameClosed();
}
