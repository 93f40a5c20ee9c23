// The automatic update of UPDATESPECTRUM in the main window's spectrum view
// while a run fills the spectra: the shipped DAq_Simulator and DAn_Standard
// modules, the real worker threads and the Qt frame. In both modes the page
// is painted anew during the run; the paints read the spectra under the
// document lock as a reader, so the list-mode step, which holds the lock for
// one batch at a time, never has to lay out its fill plan again for them.
#include "support/FakeFileDialogs.h"
#include "support/QtTestApplication.h"
#include "support/ScratchFolder.h"

#include "app/application/VarnexApp.h"
#include "app/document/DocumentRunThreads.h"
#include "app/document/VarnexDoc.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/qt/QtPump.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/view/VarnexView.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class ViewAutoUpdateTest : public ::testing::Test {
protected:
    ViewAutoUpdateTest() {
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
    }
    ~ViewAutoUpdateTest() override {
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
    // Serves the event loop until done() holds (generous limit).
    static bool ServeUntil(const std::function<bool()>& done, int ms = 60000) {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > ms) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    void StartEndlessRun() {
        Run("PARAMETER 0,4");
        Run("COORDINATE t0,t1,t2,t3");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,4095,4,t0,,none,always,One");
        Run("DEFINE2DIMENSIONALSPECTRUM 0,4095,32,t0,,0,4095,32,t1,,none,always,Two");
        Run("DEFINEMULTIVIEWSPECTRUM Page,0,,1");
        Run("VIEWSPECTRUM Page");
        Run("NEWACQUISITION HARDWARE");
        Run("STARTACQUISITION");
        ASSERT_EQ(doc->ListModeStatus.load(), LM_STATUS_RUNNING);
    }
    // Paints of the page that happen while the run goes on, each showing
    // more events than the one before; the lock's generation (raised by
    // every structure change) stays as it was.
    void ExpectRepaintsDuringTheRun(int wanted) {
        const std::uint64_t generation = doc->DocumentLock().Generation();
        std::uint64_t paints = view->PagePaints();
        std::int64_t events = doc->EventCounter.load();
        int seen = 0;
        const bool done = ServeUntil([&] {
            if (view->PagePaints() != paints) {
                paints = view->PagePaints();
                const std::int64_t now = doc->EventCounter.load();
                EXPECT_GT(now, events);
                events = now;
                ++seen;
            }
            return seen >= wanted;
        });
        EXPECT_TRUE(done) << "paints seen: " << seen;
        EXPECT_EQ(doc->ListModeStatus.load(), LM_STATUS_RUNNING);
        EXPECT_EQ(doc->DocumentLock().Generation(), generation);
    }

    QApplication& qt = TestApplication();
    ScratchFolder folder{"varnex-view-update"};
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
};

TEST_F(ViewAutoUpdateTest, TheTimeModeRepaintsThePageOnEveryTickDuringARun) {
    ASSERT_TRUE(modulesLoaded);
    ASSERT_NE(view, nullptr);
    StartEndlessRun();
    // "0s": a tick as soon as the event loop is free.
    Run("UPDATESPECTRUM 0s");
    ASSERT_TRUE(doc->AutoUpdateActive);
    EXPECT_EQ(doc->AutoUpdateMode.load(), 1);
    ExpectRepaintsDuringTheRun(5);
    // The update rescaled the pictures' count axes to what they hold.
    Run("STOPACQUISITION");
    EXPECT_GT(doc->Spectra[0]->ShownWindow.YTo, 0);
}

TEST_F(ViewAutoUpdateTest, TheEventModeRepaintsOnceTheGivenNumberOfEventsHasPassed) {
    ASSERT_TRUE(modulesLoaded);
    ASSERT_NE(view, nullptr);
    StartEndlessRun();
    Run("UPDATESPECTRUM 50000c");
    ASSERT_TRUE(doc->AutoUpdateActive);
    EXPECT_EQ(doc->AutoUpdateMode.load(), 2);
    EXPECT_EQ(view->AutoUpdateInterval, 1000);
    // Looked at every millisecond instead of every second, so the test does
    // not wait for the clock.
    view->StartAutoUpdateTimer(1);
    std::int64_t target = doc->AutoUpdateEventTarget.load();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ServeUntil([&] { return doc->AutoUpdateEventTarget.load() != target; }));
        const std::int64_t next = doc->AutoUpdateEventTarget.load();
        // Each update came after more than N further events and sets the
        // next target N events ahead.
        EXPECT_GE(next - target, 50000);
        target = next;
    }
    ExpectRepaintsDuringTheRun(2);
}

TEST_F(ViewAutoUpdateTest, TheClearPeriodClearsThePicturesAfterTheRedrawAndTheEndStopsTheTimer) {
    ASSERT_TRUE(modulesLoaded);
    ASSERT_NE(view, nullptr);
    Run("PARAMETER 0,2");
    Run("COORDINATE a,b");
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,a,,none,always,One");
    Run("DEFINEMULTIVIEWSPECTRUM Page,,0");
    Run("VIEWSPECTRUM Page");
    doc->Spectra[0]->Counts[3] = 5;
    Run("UPDATESPECTRUM 0s,2d");
    EXPECT_EQ(doc->AutoUpdateClearPeriod.load(), 2);
    // The first tick redraws; the second redraws and then clears.
    const std::uint64_t paints = view->PagePaints();
    ASSERT_TRUE(ServeUntil([&] { return view->PagePaints() >= paints + 1; }));
    ASSERT_TRUE(ServeUntil([&] { return doc->Spectra[0]->Counts[3] == 0; }));
    EXPECT_GE(view->PagePaints(), paints + 2);
    // Without a current spectrum the next tick ends the update's timer.
    doc->CurrentSpectrum = nullptr;
    const std::uint64_t before = view->PagePaints();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    doc->CurrentSpectrum = doc->Spectra[1].get();
    doc->Spectra[0]->Counts[3] = 7;
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(doc->Spectra[0]->Counts[3], 7);  // no tick cleared it any more
    EXPECT_LE(view->PagePaints(), before + 1);
}

}  // namespace
