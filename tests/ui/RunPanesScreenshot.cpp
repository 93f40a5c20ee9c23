// Takes the picture of the main window while a recorded file is replayed,
// with the run panes of the status bar showing (events, rate, estimate,
// progress, speed meter and lamp). The shipped modules record the file
// first. Run under Xvfb by take_screenshot.sh; the picture goes to the path
// given.
#include "support/FakeFileDialogs.h"
#include "support/ScratchFolder.h"

#include "app/application/VarnexApp.h"
#include "app/document/DocumentRunThreads.h"
#include "app/document/VarnexDoc.h"
#include "engine/listmode/ListModeFlags.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/qt/QtPump.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/VarnexStatusBar.h"
#include "ui/view/VarnexView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <cstdio>
#include <functional>
#include <string>

namespace {

bool ServeUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s picture.png\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    ScratchFolder folder("varnex-run-panes-shot");
    SetProgramFolder(VARNEX_BIN_DIR);
    ScriptedPrompter prompter;
    CVarnexApp app;
    app.Install();
    CDocumentRunThreads threads;
    IWorkerThreads* previous = SetWorkerThreads(&threads);
    FakeFileDialogs dialogs;
    QtPump pump;
    const std::string bin = std::string(VARNEX_BIN_DIR) + "/";
    const std::string suffix = sizeof(void*) == 8 ? "_x64.dll" : ".dll";
    int rc = 1;
    if (app.Modules.LoadDAnModule(bin + "DAn_Standard" + suffix) &&
        app.Modules.LoadDAqModule(bin + "DAq_Simulator" + suffix)) {
        CVarnexDoc doc;
        doc.OnNewDocument();
        std::unique_ptr<CMainFrame> frame = OpenMainWindow(doc);
        auto* view = frame ? dynamic_cast<CVarnexView*>(frame->GetActiveView()) : nullptr;
        if (view) {
            frame->resize(1200, 760);
            frame->move(0, 0);
            auto run = [view](std::string line) { view->OnExecuteCommand(line); };
            auto idle = [&doc] { return doc.ListModeStatus.load() == LM_STATUS_IDLE; };
            run("PARAMETER 0,4");
            run("COORDINATE t0,t1,t2,t3");
            run("DEFINE1DIMENSIONALSPECTRUM 0,4095,16,t0,,none,always,Time");
            // More spectra to fill make the replay last a few ticks of the
            // pane timers, also on a fast machine.
            for (int i = 0; i < 32; ++i)
                run("DEFINE2DIMENSIONALSPECTRUM 0,4095,4,t0,,0,4095,4,t" + std::to_string(1 + i % 3) + ",,none,always,Map" +
                    std::to_string(i));
            run("VIEWSPECTRUM Time");
            run("NEWACQUISITION HARD,shot,ANALYSIS,3000000");
            run("STARTACQUISITION");
            ServeUntil(idle, 120000);
            run("CLEARSPECTRUM ALL");
            run("UPDATESPECTRUM 1s");
            run("NEWACQUISITION FILEREAD,shot.lmf,ANALYSIS,0,3000000");
            run("STARTACQUISITION");
            // Once the pane timers have written the replay's count and rate.
            CVarnexStatusBar& bar = *frame->StatusBar();
            ServeUntil(
                [&] {
                    const QString events = bar.PaneText(ID_PANE_EVENTS), rate = bar.PaneText(ID_PANE_RATE);
                    return idle() || (!events.isEmpty() && events != QLatin1String("0") && !rate.isEmpty() &&
                                      rate != QLatin1String("0Hz") && bar.SpeedLevel() > 0);
                },
                30000);
            ServeUntil(idle, 200);
            const bool running = !idle();
            QPixmap picture = frame->grab();
            rc = picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
            // How fast a replay ends is the machine's: the picture is taken
            // all the same, and says what it shows.
            if (!running)
                std::fprintf(stderr, "the replay ended before the picture: it shows the panes after the run\n");
            run("STOPACQUISITION");
            ServeUntil(idle, 60000);
            doc.SetModifiedFlag(false);
        }
    }
    SetWorkerThreads(previous);
    app.UnloadAllModules();
    app.Uninstall();
    SetProgramFolder("");
    return rc;
}
