// The status bar's run panes in the main window while the shipped modules
// record a file and the file is replayed: the run's pane messages show the
// panes, the pane timers refresh them from the counters the run publishes
// (the test ticks them itself, so no tick depends on the clock), and the
// end of the run hides them again. No pane ever waits on the
// document lock: the timers tick while another thread holds it.
#include "support/FakeFileDialogs.h"
#include "support/QtTestApplication.h"
#include "support/ScratchFolder.h"

#include "app/application/VarnexApp.h"
#include "app/document/DocumentRunThreads.h"
#include "app/document/VarnexDoc.h"
#include "engine/listmode/ListModeFlags.h"
#include "engine/records/LMFHistory.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/qt/QtPump.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/VarnexStatusBar.h"
#include "ui/view/VarnexView.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kRunPanes[] = {ID_PANE_EVENTS, ID_PANE_RATE, ID_PANE_EST, ID_PANE_PROGRESS};
constexpr int kEveryTimer[] = {ID_PANE_PROGRESS, ID_PANE_FILE_COUNTER, ID_PANE_SPD, ID_PANE_STA,
                               ID_PANE_CLOCK,    ID_PANE_EVENTS,       ID_PANE_RATE, ID_PANE_EST};

class StatusBarRunTest : public ::testing::Test {
protected:
    StatusBarRunTest() {
        SetProgramFolder(VARNEX_BIN_DIR);
        app.Install();
        previousThreads = SetWorkerThreads(&threads);
        const std::string bin = std::string(VARNEX_BIN_DIR) + "/";
        const std::string suffix = sizeof(void*) == 8 ? "_x64.dll" : ".dll";
        modulesLoaded = app.Modules.LoadDAnModule(bin + "DAn_Standard" + suffix) &&
                        app.Modules.LoadDAqModule(bin + "DAq_Simulator" + suffix);
        doc = std::make_unique<CVarnexDoc>();
        doc->OnNewDocument();
        frame = OpenMainWindow(*doc);
        view = dynamic_cast<CVarnexView*>(frame->GetActiveView());
        bar = frame->StatusBar();
    }
    ~StatusBarRunTest() override {
        if (doc && doc->ListModeStatus != LM_STATUS_IDLE) Run("STOPACQUISITION");
        if (doc) doc->SetModifiedFlag(false);
        frame.reset();
        doc.reset();
        SetWorkerThreads(previousThreads);
        app.UnloadAllModules();
        app.Uninstall();
        SetProgramFolder("");
    }

    int Run(const std::string& line) {
        std::string text = line;
        return view->OnExecuteCommand(text);
    }
    static bool ServeUntil(const std::function<bool()>& done, int ms = 60000) {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCoreApplication::processEvents();
        return true;
    }
    void TickAll() {
        bar->UpdatePanes();
        for (const int pane : kEveryTimer) bar->OnTimer(pane);
    }
    bool Shown(int pane) const { return !bar->Pane(pane)->isHidden(); }
    std::string Text(int pane) const { return bar->PaneText(pane).toStdString(); }
    bool Idle() const { return doc->ListModeStatus.load() == LM_STATUS_IDLE; }

    QApplication& qt = TestApplication();
    ScratchFolder folder{"varnex-status-bar"};
    ScriptedPrompter prompter;
    CVarnexApp app;
    CDocumentRunThreads threads;
    IWorkerThreads* previousThreads = nullptr;
    FakeFileDialogs dialogs;
    QtPump pump;
    bool modulesLoaded = false;
    std::unique_ptr<CVarnexDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    CVarnexView* view = nullptr;
    CVarnexStatusBar* bar = nullptr;
};

TEST_F(StatusBarRunTest, AReplayShowsRefreshesAndHidesTheRunPanes) {
    ASSERT_TRUE(modulesLoaded);
    ASSERT_NE(bar, nullptr);
    // Without a run the run panes are off and empty; the clock ticks.
    TickAll();
    for (const int pane : kRunPanes) EXPECT_FALSE(Shown(pane)) << pane;
    EXPECT_EQ(Text(ID_PANE_EVENTS), "");
    EXPECT_FALSE(Text(ID_PANE_CLOCK).empty());
    EXPECT_EQ(bar->LampState(), LAMP_IDLE);
    EXPECT_EQ(bar->CurrentLampPicture(), LampPicture::Idle);

    Run("PARAMETER 0,4");
    Run("COORDINATE t0,t1,t2,t3");
    Run("DEFINE1DIMENSIONALSPECTRUM 0,4095,4,t0,,none,always,One");
    Run("NEWACQUISITION HARD,recorded,ANALYSIS,1000000");
    ASSERT_EQ(doc->ListModeStatus.load(), LM_STATUS_PAUSE) << (prompter.Count() ? prompter.Texts().front() : "");
    Run("STARTACQUISITION");
    ASSERT_TRUE(ServeUntil([&] { return Idle(); }));
    TickAll();
    for (const int pane : kRunPanes) EXPECT_FALSE(Shown(pane)) << pane;

    // The replay of the recorded file, from event 100000 on, 800000 events,
    // paused at once: its pane messages have switched the panes on.
    Run("NEWACQUISITION FILEREAD,recorded.lmf,ANALYSIS,100000,800000");
    ASSERT_EQ(doc->ListModeStatus.load(), LM_STATUS_PAUSE);
    Run("STARTACQUISITION");
    Run("PAUSEACQUISITION");
    if (Idle()) GTEST_SKIP() << "the replay ended before it could be paused";
    ASSERT_TRUE(ServeUntil([&] { return doc->RunState.load() == 1; }));
    EXPECT_EQ(doc->RequestedEventCount.load(), 800000u);
    EXPECT_EQ(doc->StartEventOffset.load(), 100000u);
    const std::int64_t counted = doc->EventCounter.load();
    ASSERT_GT(counted, 0);
    TickAll();
    for (const int pane : kRunPanes) EXPECT_TRUE(Shown(pane)) << pane;
    EXPECT_EQ(Text(ID_PANE_EVENTS), std::to_string(counted));
    EXPECT_EQ(bar->ProgressState.load(), 2);
    EXPECT_EQ(bar->ProgressBar()->value(), static_cast<int>(std::lround(100.0 * counted / 900000.0)));
    EXPECT_EQ(bar->LampState(), LAMP_PAUSED);
    EXPECT_EQ(bar->CurrentLampPicture(), LampPicture::Paused);

    // A tick while paused: nothing came since the last tick.
    TickAll();
    EXPECT_EQ(Text(ID_PANE_RATE), "0Hz");
    EXPECT_EQ(Text(ID_PANE_EST), "EST 0 00:00:00");
    EXPECT_EQ(bar->SpeedLevel(), 0);

    Run("STARTACQUISITION");
    ASSERT_TRUE(ServeUntil([&] { return Idle(); }));
    ASSERT_FALSE(doc->LMFHistoryList.empty());
    EXPECT_EQ(doc->LMFHistoryList.back()->Events, 800000);
    TickAll();
    // The end of the run switched the panes off again; the lamp went back
    // to idle (it saw the run state change).
    for (const int pane : kRunPanes) EXPECT_FALSE(Shown(pane)) << pane;
    EXPECT_EQ(bar->ProgressState.load(), 0);
    EXPECT_EQ(bar->LampState(), LAMP_IDLE);
    EXPECT_EQ(bar->SpeedLevel(), 0);
    EXPECT_EQ(prompter.Count(), 0u) << (prompter.Count() ? prompter.Texts().front() : "");
}

TEST_F(StatusBarRunTest, DuringARunThePanesCountAndTheLampShowsTheSource) {
    ASSERT_TRUE(modulesLoaded);
    Run("PARAMETER 0,4");
    Run("COORDINATE t0,t1,t2,t3");
    Run("DEFINE1DIMENSIONALSPECTRUM 0,4095,4,t0,,none,always,One");
    Run("NEWACQUISITION HARDWARE");
    Run("STARTACQUISITION");
    ASSERT_EQ(doc->ListModeStatus.load(), LM_STATUS_RUNNING) << (prompter.Count() ? prompter.Texts().front() : "");
    ASSERT_TRUE(ServeUntil([&] { return doc->RunState.load() == 2 && doc->EventCounter.load() > 0; }));
    TickAll();
    EXPECT_EQ(bar->LampState(), LAMP_HARDWARE);
    EXPECT_EQ(bar->CurrentLampPicture(), LampPicture::Hardware);
    // An endless run has no target: the estimate stays empty, where it
    // used to wrap into a huge span.
    EXPECT_EQ(Text(ID_PANE_EST), "");
    // The counter grows from tick to tick; each rate is what came between.
    const std::int64_t before = std::stoll(Text(ID_PANE_EVENTS));
    ASSERT_TRUE(ServeUntil([&] { return doc->EventCounter.load() > before + 1000; }));
    bar->OnTimer(ID_PANE_EVENTS);
    bar->OnTimer(ID_PANE_SPD);
    EXPECT_GT(std::stoll(Text(ID_PANE_EVENTS)), before + 1000);
    EXPECT_GE(bar->SpeedLevel(), 4);
    const std::string rate = Text(ID_PANE_RATE);
    EXPECT_EQ(rate.substr(rate.size() - 2), "Hz");

    // Another thread holds the document lock: the panes still tick.
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        auto guard = doc->Lock();
        held = true;
        while (!release) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    TickAll();
    release = true;
    holder.join();
    EXPECT_TRUE(Shown(ID_PANE_EVENTS));

    Run("STOPACQUISITION");
    ASSERT_TRUE(ServeUntil([&] { return Idle(); }));
    TickAll();
    EXPECT_EQ(bar->LampState(), LAMP_IDLE);
    for (const int pane : kRunPanes) EXPECT_FALSE(Shown(pane)) << pane;
}

}  // namespace
