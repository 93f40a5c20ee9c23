// The main window: it opens with its menus, toolbars, command bar and status
// bar; the bar commands and the waiting look of WAIT; the private messages of
// the worker threads; closing refused during a WAIT and cancellable at the
// save question without losing timers or modules; the history record in the
// document file; and the history export typed into the command line.
#include "support/QtFrameFixture.h"

#include "app/application/VarnexApp.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/CommandBar.h"
#include "ui/frame/CustomizeDialog.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/frame/BarState.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/VarnexStatusBar.h"
#include "platform/Paths.h"
#include "utilities/XMLProfile.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Gives the command ids of a bar in button order, with 0 for a separator, so that one comparison
// covers the order and the grouping.
std::vector<int> ButtonCommands(const QToolBar* bar) {
    std::vector<int> commands;
    for (const QAction* action : bar->actions()) commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
    return commands;
}

// Skips hidden menus, since the waiting look and the normal menus differ in which titles are
// visible.
std::vector<std::string> VisibleMenuTitles(const QMenuBar* bar) {
    std::vector<std::string> titles;
    for (const QAction* action : bar->actions())
        if (action->isVisible()) titles.push_back(action->text().toStdString());
    return titles;
}

// Binary mode keeps line ends and record bytes exactly as they were written. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The three toolbars are handled as one array in the fixed order main, show, option. The frame's
// RememberedToolBars is compared in the same order.
class MainFrameTest : public ::testing::Test, public QtFrameFixture {
protected:
    MainFrameTest() : QtFrameFixture("varnex-main-frame") {}

    // Asks isHidden and not isVisible, because isVisible is also false when a parent window is not
    // shown, while isHidden tells about the bar's own state.
    std::array<bool, 3> ToolBarsVisible() const {
        return {!frame->MainToolBar()->isHidden(), !frame->ShowToolBar()->isHidden(),
                !frame->OptionToolBar()->isHidden()};
    }
    void SetToolBarsVisible(std::array<bool, 3> visible) {
        frame->MainToolBar()->setVisible(visible[0]);
        frame->ShowToolBar()->setVisible(visible[1]);
        frame->OptionToolBar()->setVisible(visible[2]);
    }
};

// Checks the state of a freshly opened window, so nothing is sent or typed before the first
// expectations.
TEST_F(MainFrameTest, TheWindowOpensWithItsMenusBarsAndView) {
    EXPECT_EQ(GetMainFrame(), frame.get());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(VisibleMenuTitles(frame->menuBar()), (std::vector<std::string>{"&File", "&Edit", "&View", "&Help"}));

    EXPECT_EQ(frame->MainToolBar()->windowTitle(), "Tool Bar");
    EXPECT_EQ(frame->ShowToolBar()->windowTitle(), "Show Bar");
    EXPECT_EQ(frame->OptionToolBar()->windowTitle(), "Option Bar");
    EXPECT_EQ(frame->CommandBar()->windowTitle(), "Command Bar");
    EXPECT_EQ(frame->StatusBar()->windowTitle(), "Status Bar");
    EXPECT_EQ(ButtonCommands(frame->MainToolBar()),
              (std::vector<int>{57600, 57601, 32778, 32867, 57603, 0, 57634, 32942, 32779, 32785, 0, 32798, 0,
                                32773, 32915, 0, 57609, 57607, 0, 57664, 57669}));
    EXPECT_EQ(ButtonCommands(frame->OptionToolBar()), (std::vector<int>{32794, 9000, 0, 9002}));
    // A new show toolbar lacks "Update"; resetting it brings the button back.
    const std::vector<int> show = ButtonCommands(frame->ShowToolBar());
    EXPECT_EQ(std::count(show.begin(), show.end(), 32835), 0);
    CCustomizeDialog customize(frame.get());
    customize.Bars()->setCurrentRow(1);
    // Acts on the row selected in the dialog's list, so the show toolbar's row has to be made
    // current first.
    customize.ResetSelected();
    EXPECT_EQ(ButtonCommands(frame->ShowToolBar()),
              (std::vector<int>{32777, 32776, 0, 5031, 32835, 32871, 0, 32833, 0, 5032, 5033, 5034, 0, 32836}));

    // The command bar docks at the bottom only, with the delete button first.
    EXPECT_EQ(frame->toolBarArea(frame->CommandBar()), Qt::BottomToolBarArea);
    EXPECT_EQ(frame->CommandBar()->allowedAreas(), Qt::BottomToolBarArea);
    EXPECT_EQ(frame->CommandBar()->actions().front()->data().toInt(), 32788);
    EXPECT_EQ(frame->toolBarArea(frame->MainToolBar()), Qt::TopToolBarArea);

    // The active view and the central widget are the same object seen through two types.
    EXPECT_EQ(frame->centralWidget(), dynamic_cast<QWidget*>(frame->GetActiveView()));
    std::vector<int> timers = frame->RunningPaneTimers();
    // The order in which timers are reported is of no interest, so the ids are sorted before the
    // comparison. There are eight of them, the number the cancelled close expects to find again.
    std::sort(timers.begin(), timers.end());
    EXPECT_EQ(timers, (std::vector<int>{300, 301, 302, 303, 304, 307, 308, 310}));

    // The File menu as it opens: the items' own texts with their shortcut
    // texts, and greyed what nothing handles yet.
    QMenu* file = frame->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    // Keyed by the full item text. Looking up with at() throws when an item is missing, so a
    // renamed or lost item fails the test and is not taken for a disabled one.
    std::map<std::string, bool> items;
    for (const QAction* action : file->actions())
        if (!action->isSeparator()) items[action->text().toStdString()] = action->isEnabled();
    // In a Qt menu text the part after the tab is shown as the shortcut column, so it belongs to
    // the key looked up here.
    EXPECT_TRUE(items.at("&Open...\tCtrl+O"));
    // Save waits for a change of the document.
    EXPECT_FALSE(items.at("&Save\tCtrl+S"));
    EXPECT_TRUE(items.at("E&xit\tCtrl+Q"));
    EXPECT_TRUE(items.at("Load DAq dll Module..."));
    EXPECT_FALSE(items.at("End Batch Jobs"));
    // For the submenus only their presence is checked, not whether they are enabled.
    EXPECT_TRUE(items.count("Preferences"));
    EXPECT_TRUE(items.count("Recent Varnex List-Mode Files"));

    // Commands that nothing handles yet are greyed; the frame's own are not.
    // Next Spectrum waits for a spectrum.
    frame->Commands().UpdateAll();
    EXPECT_FALSE(frame->Commands().Action(32776)->isEnabled());
    EXPECT_TRUE(frame->Commands().Action(32823)->isEnabled());
    EXPECT_TRUE(frame->Commands().Action(57601)->isEnabled());
}

TEST_F(MainFrameTest, ToolbarTogglesAndAllShowWhatWasHidden) {
    EXPECT_EQ(ToolBarsVisible(), (std::array<bool, 3>{true, true, true}));
    ASSERT_TRUE(frame->SendCommand(32821));
    EXPECT_EQ(ToolBarsVisible(), (std::array<bool, 3>{true, false, true}));
    // Check marks are brought up to date by UpdateAll, so it runs before they are read.
    frame->Commands().UpdateAll();
    EXPECT_FALSE(frame->Commands().Action(32821)->isChecked());
    EXPECT_TRUE(frame->Commands().Action(32823)->isChecked());
    ASSERT_TRUE(frame->SendCommand(32821));
    EXPECT_EQ(ToolBarsVisible(), (std::array<bool, 3>{true, true, true}));

    struct Case {
        std::array<bool, 3> before;
        // Holds 1 for a bar that was hidden when "all" was sent and 0 for one already shown.
        // Before {false, true, false} gives {1, 0, 1}.
        std::array<std::uint16_t, 3> remembered;
    };
    for (const Case& c : {Case{{true, true, true}, {0, 0, 0}}, Case{{false, true, false}, {1, 0, 1}},
                          Case{{false, false, false}, {1, 1, 1}}}) {
        SetToolBarsVisible(c.before);
        // One command shows all three bars whatever their state was, and notes which ones it had
        // to bring back.
        ASSERT_TRUE(frame->SendCommand(32820));
        EXPECT_EQ(ToolBarsVisible(), (std::array<bool, 3>{true, true, true}));
        EXPECT_EQ(frame->RememberedToolBars, c.remembered);
    }

    ASSERT_TRUE(frame->SendCommand(59395));
    EXPECT_TRUE(frame->CommandBar()->isHidden());
    ASSERT_TRUE(frame->SendCommand(59395));
    EXPECT_FALSE(frame->CommandBar()->isHidden());
}

TEST_F(MainFrameTest, TheWaitingLookHidesWhatWasShownAndItsEndShowsItAgain) {
    // The show toolbar is hidden by the user's choice before the wait begins. The end of the wait
    // must bring back the other two and leave this one hidden.
    SetToolBarsVisible({true, false, true});
    frame->HideToolBars();
    frame->HideCommandBar();
    frame->ShowWaitMenu();
    EXPECT_EQ(ToolBarsVisible(), (std::array<bool, 3>{false, false, false}));
    EXPECT_TRUE(frame->CommandBar()->isHidden());
    EXPECT_EQ(VisibleMenuTitles(frame->menuBar()), std::vector<std::string>{"Wait"});
    // Hiding the menus alone would leave their keys working, so Open must have lost its shortcut
    // for the time of the wait.
    EXPECT_TRUE(frame->Commands().Action(57601)->shortcuts().isEmpty());

    // The end of a WAIT may come on the acquisition thread: the bars and the
    // menu change on the user-interface thread.
    std::thread acquisition([this] {
        frame->ToggleRememberedToolBars();
        frame->ToggleRememberedCommandBar();
        frame->RestoreMainMenu();
    });
    // While it joins, the interface thread serves no events. The three calls must therefore return
    // without waiting for it, or the test would hang here; the visible changes follow when the
    // events are processed.
    acquisition.join();
    ProcessPendingEvents();
    EXPECT_EQ(ToolBarsVisible(), (std::array<bool, 3>{true, false, true}));
    EXPECT_FALSE(frame->CommandBar()->isHidden());
    EXPECT_EQ(VisibleMenuTitles(frame->menuBar()), (std::vector<std::string>{"&File", "&Edit", "&View", "&Help"}));
    // The shortcut taken away for the wait is back together with the menus.
    EXPECT_EQ(frame->Commands().Action(57601)->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+O"))});
}

TEST_F(MainFrameTest, ClosingIsRefusedWhileAWaitIsPendingAndWorksAfterIt) {
    WaitMode = 2;
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(prompter.Count(), 0u);
    // The refusal comes before anything is asked or stopped: no question was shown and the
    // document's threads were not touched.
    EXPECT_TRUE(threads.calls.empty());
    WaitMode = 0;
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(frame->RunningPaneTimers().empty());
}

TEST_F(MainFrameTest, CancellingTheSaveQuestionLeavesTimersAndModulesAsTheyWere) {
    // The global profile pointer is aimed at a profile in the test's folder, which is a local
    // object, so the previous pointer has to be back in place before the test returns.
    CXMLProfile profile;
    profile.LoadFile(folder.File("VarnexPC.Config.xml"));
    CXMLProfile* previousProfile = pxmlProfile;
    pxmlProfile = &profile;

    CModuleLoader& modules = VarnexApp().Modules;
    // A module must match the program's word size, so the file name follows the pointer size: with
    // 8-byte pointers it is DAq_Simulator_x64.dll, otherwise DAq_Simulator.dll.
    ASSERT_TRUE(modules.LoadDAqModule(std::string(VARNEX_BIN_DIR) + "/DAq_Simulator" +
                                      (sizeof(void*) == 8 ? "_x64.dll" : ".dll")));
    // Drops what loading the module may have shown, so that the count below covers the save
    // question alone.
    prompter.Clear();

    // An unmodified document would close without a question, and there would be nothing to cancel.
    doc.SetModifiedFlag(true);
    prompter.PlanAnswer(IDCANCEL);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->RunningPaneTimers().size(), 8u);
    EXPECT_NE(modules.DAqModule, nullptr);
    EXPECT_TRUE(threads.calls.empty());  // the document's threads still run
    // The profile's version entry and the colour table are written even so.
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "IniVersion", 0), 0x6000108);
    // The default passed is 0, so an entry that was never written fails the comparison.
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "ColorVersion", 0), 0x6000108);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0], "Save changes to Untitled?");

    // "No" discards the changes: now the window closes and the document stops
    // its threads.
    prompter.PlanAnswer(IDNO);
    // The document is still modified after the cancelled attempt, so the question comes a second
    // time and takes the planned answer.
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(frame->RunningPaneTimers().empty());
    EXPECT_EQ(modules.DAqModule, nullptr);
    EXPECT_FALSE(threads.calls.empty());
    pxmlProfile = previousProfile;
}

TEST_F(MainFrameTest, TheCommandLineTakesTheFocusWhenTheWindowIsActiveAndNoWaitIsPending) {
    // Another window takes the activation first, so that activating the frame is a real change and
    // not a request with no effect.
    QWidget other;
    other.show();
    other.activateWindow();
    ProcessPendingEvents();
    frame->activateWindow();
    ProcessPendingEvents();
    ASSERT_TRUE(frame->isActiveWindow());
    EXPECT_TRUE(Box().lineEdit()->hasFocus());

    // Moves the focus off the command line so the rule has something to do. With WaitMode at 1 it
    // must leave the focus where it is; back at 0 the same call moves it to the edit field.
    frame->MainToolBar()->setFocus();
    WaitMode = 1;
    frame->ApplyFocusRule();
    EXPECT_FALSE(Box().lineEdit()->hasFocus());
    WaitMode = 0;
    frame->ApplyFocusRule();
    EXPECT_TRUE(Box().lineEdit()->hasFocus());
}

TEST_F(MainFrameTest, FullScreenTogglesAndKeepsTheCommandLineUsable) {
    // Disabled on purpose beforehand: going to full screen has to enable the bar again, or
    // commands could not be typed there.
    frame->CommandBar()->setEnabled(false);
    ASSERT_TRUE(frame->SendCommand(32915));
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_TRUE(frame->CommandBar()->isEnabled());
    EXPECT_FALSE(frame->menuBar()->isHidden());
    ASSERT_TRUE(frame->SendCommand(32915));
    EXPECT_FALSE(frame->isFullScreen());
}

TEST_F(MainFrameTest, TheBarsReopenAsTheWindowWasClosed) {
    CXMLProfile profile;
    profile.LoadFile(folder.File("VarnexPC.Config.xml"));
    CXMLProfile* previousProfile = pxmlProfile;
    pxmlProfile = &profile;

    frame->ShowToolBar()->hide();
    frame->removeToolBar(frame->OptionToolBar());
    frame->addToolBar(Qt::LeftToolBarArea, frame->OptionToolBar());
    // Removing a toolbar from a QMainWindow also hides it, and adding it elsewhere does not show
    // it, so it needs an explicit show.
    frame->OptionToolBar()->show();
    ASSERT_TRUE(frame->close());
    // Closing is what writes the layout. Checking the entry here tells a failure to store apart
    // from a failure to restore below.
    EXPECT_TRUE(profile.XMLProfileEntryExists("Workspace\\MainFrame", "BarState"));
    // The old window is destroyed before the new one opens, so the layout can reach the new one
    // only through the profile.
    frame.reset();

    frame = OpenMainWindow(doc);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->ShowToolBar()->isHidden());
    EXPECT_FALSE(frame->MainToolBar()->isHidden());
    EXPECT_EQ(frame->toolBarArea(frame->OptionToolBar()), Qt::LeftToolBarArea);
    EXPECT_EQ(frame->toolBarArea(frame->CommandBar()), Qt::BottomToolBarArea);
    pxmlProfile = previousProfile;
}

TEST_F(MainFrameTest, HelpWithoutItsFilesSaysSoAndAKeywordStaysInsideTheHelpFolder) {
    SetProgramFolder(folder.Path().string());
    // Both calls give the same message, which names the help folder and not the keyword, so the
    // text passed in does not become part of the path.
    frame->ShowHelpKeyword("../../etc/passwd");
    frame->ShowHelpKeyword("");
    SetProgramFolder("");
    const std::string text = "The help files are not installed:\n" + folder.Path().string() + "/help/";
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{text, text}));
}

TEST_F(MainFrameTest, PaneMessagesFromAWorkerThreadSwitchTheRunPanes) {
    CVarnexStatusBar& bar = *frame->StatusBar();
    std::thread worker([this] {
        for (unsigned message : {WM_SHOW_EST_PANE, WM_SHOW_PROGRESS_PANE, WM_SHOW_EVENTS_PANE, WM_SHOW_RATE_PANE,
                                 WM_SHOW_FILE_COUNTER_PANE})
            frame->SendFrameMessage(message, 1, 0);
        frame->SendFrameMessage(WM_SET_FILE_COUNTER, 1, 17);
    });
    // The interface thread is blocked here, so SendFrameMessage has to set its flags without that
    // thread's help. The panes themselves are checked only after the pending events have run.
    worker.join();
    // The flags are set when the sender goes on.
    EXPECT_EQ(bar.EstPaneOn.load(), 1);
    EXPECT_EQ(bar.ProgressState.load(), 1);
    EXPECT_EQ(bar.EventsPaneOn.load(), 1);
    EXPECT_EQ(bar.RatePaneOn.load(), 1);
    EXPECT_EQ(bar.FileCounterPaneOn.load(), 1);
    EXPECT_EQ(bar.FileCounterCurrent.load(), 17);
    ProcessPendingEvents();
    EXPECT_TRUE(bar.Pane(ID_PANE_EVENTS)->isVisible());
    EXPECT_TRUE(bar.Pane(ID_PANE_FILE_COUNTER)->isVisible());

    // Sent from the interface thread this time, so the pane is expected to be hidden at once,
    // without processing events first.
    frame->SendFrameMessage(WM_SHOW_EVENTS_PANE, 0, 0);
    frame->SendFrameMessage(WM_SHOW_FILE_COUNTER_PANE, 2, 0);  // anything but 1 hides
    // With 0 as the first value the counter goes back to 0, and the 17 beside it is ignored.
    frame->SendFrameMessage(WM_SET_FILE_COUNTER, 0, 17);
    EXPECT_EQ(bar.EventsPaneOn.load(), 0);
    EXPECT_EQ(bar.FileCounterPaneOn.load(), 0);
    EXPECT_EQ(bar.FileCounterCurrent.load(), 0);
    EXPECT_FALSE(bar.Pane(ID_PANE_EVENTS)->isVisible());
}

TEST_F(MainFrameTest, TheDocumentFileCarriesTheCommandLinesHistory) {
    // Lines typed into the command line (COORDINATE succeeds), newest first.
    Type("coordinate x");
    Type("coordinate y");
    ASSERT_EQ(Box().Lines(), (Lines{"coordinate y", "coordinate x"}));
    const std::string path = folder.File("history.qdf");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // Empties the history between saving and opening, so the lines found afterwards can only have
    // come from the file.
    ASSERT_TRUE(frame->SendCommand(32788));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(Box().Lines(), (Lines{"coordinate y", "coordinate x"}));
    EXPECT_EQ(Box().count(), 2);

    // One line: storing and loading both leave it followed by the placeholder.
    Box().ReplaceAll({"coordinate z"});
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(Box().Lines(), (Lines{"coordinate z", "*** empty list ***"}));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(Box().Lines(), (Lines{"coordinate z", "*** empty list ***"}));
    EXPECT_EQ(prompter.Count(), 0u);

    // A history record of a newer program: "This is a wrong document version."
    // and the list is the bare placeholder.
    Box().ReplaceAll({"b", "a"});
    ASSERT_TRUE(doc.OnSaveDocument(path));
    std::string bytes = ReadFile(path);
    // The length is given because the text contains zero bytes, which would end it early. The last
    // letter stands in its own literal, since "\x01b" would be read as one hexadecimal escape.
    const std::string record("\x08\x01\x00\x06\x02\x00\x00\x00\x01" "b", 10);
    const std::size_t at = bytes.find(record);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = '\x09';
    // The temporary stream is closed at the end of this statement, so the changed file is complete
    // before it is opened as a document.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    doc.OnOpenDocument(path);
    EXPECT_EQ(prompter.Texts().front(), "This is a wrong document version.");
    EXPECT_EQ(Box().Lines(), Lines{"*** empty list ***"});
}

TEST_F(MainFrameTest, TheHistoryExportTypedIntoTheCommandLine) {
    Box().ReplaceAll({"second", "first"});
    Type("ExportCommandHistory " + folder.File("h.log"));
    // The box lists the newest line first, while the export writes the oldest first with CR LF
    // ends. The export command itself is not in the file, as it joins the history only after it
    // has run.
    EXPECT_EQ(ReadFile(folder.File("h.log")), "first\r\nsecond\r\n");
    EXPECT_FALSE(doc.CommandError.load());

    // The folder "missing" does not exist, so the file cannot be created. The failure shows twice:
    // as a message naming the path and as the document's CommandError flag.
    const std::string bad = folder.File("missing/h.log");
    Type("ExportCommandHistory " + bad);
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"The command history export failed.\nCould not create \n\t" + bad});
    EXPECT_TRUE(doc.CommandError.load());
}

}  // namespace

// The window takes 95 percent of each side, rounded down, and half of the rest becomes the margin.
// For a width of 1024 that is 972, with (1024 - 972) / 2 = 26 at the left. On the second screen
// the margins are added to its origin: 1920 + 48 = 1968 and 30 + 26 = 56.
TEST(FirstWindowGeometry, FillsMostOfTheScreenCentredOnIt) {
    struct Case {
        QRect available;
        QRect expected;
    };
    for (const Case& c : {
             Case{QRect(0, 0, 1600, 1000), QRect(40, 25, 1520, 950)},
             Case{QRect(0, 0, 1024, 640), QRect(26, 16, 972, 608)},
             Case{QRect(1920, 30, 1920, 1050), QRect(1968, 56, 1824, 997)},  // a second screen, a panel on top
         }) {
        const QRect g = FirstWindowGeometry(c.available);
        EXPECT_EQ(g, c.expected);
        EXPECT_TRUE(c.available.contains(g));
    }
}

// The stored size is chosen to be unlike the computed first size, so the two sources can be told
// apart after the window is opened again.
TEST_F(MainFrameTest, AStoredPlacementWinsOverTheFirstSize) {
    CXMLProfile profile;
    profile.LoadFile(folder.File("VarnexPC.Config.xml"));
    CXMLProfile* previousProfile = pxmlProfile;
    pxmlProfile = &profile;
    frame->setGeometry(QRect(50, 60, 1000, 700));
    ProcessPendingEvents();
    // Stores the placement without closing the window, so the close path with its save question
    // plays no part here.
    SaveBarState(*frame);
    frame.reset();
    frame = OpenMainWindow(doc);
    ASSERT_TRUE(frame);
    ProcessPendingEvents();
    // Only the size is compared exactly; the position is not checked against the stored one.
    EXPECT_EQ(frame->geometry().size(), QSize(1000, 700));
    EXPECT_NE(frame->geometry(), FirstWindowGeometry(frame->screen()->availableGeometry()));
    pxmlProfile = previousProfile;
}
