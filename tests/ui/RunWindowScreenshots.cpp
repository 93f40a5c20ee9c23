// Takes a picture of each run window for a person to look at: the list-mode
// file status and hardware read status windows and the rate meter over a run
// part-way through, the termination window once it shows, and the progress
// window of a 2D smoothing at 40 %. Run under Xvfb by
// take_run_window_screenshots.sh; the pictures go to the folder given.
#include "support/FakeListModeModules.h"

#include "engine/listmode/VarnexListMode.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/runs/RunHost.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Document.h"
#include "ui/runs/ProgressDlg.h"
#include "ui/runs/StatusWindows.h"
#include "ui/runs/TerminationWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// A run of five million events, 1 234 567 of them counted.
class ScreenshotHost : public IRunHost {
public:
    // Fills the run data with the addresses of this object's own members. They are all constructed
    // before this body runs, also those declared below m_data, so the pointers are valid here.
    // They stay tied to this one object: a copy's m_data would still point into the original.
    ScreenshotHost() {
        m_data.ListModeStatus = &m_status;
        m_data.EventCounter = &m_counter;
        m_data.RunStartTime = &m_start;
        m_data.CommandError = &m_error;
        m_data.ForcedStop = &m_forced;
        m_data.Lock = &m_lock;
        m_data.ListMode = &m_listMode;
        m_data.Spectra = &m_spectra;
        m_data.Conditions = &m_conditions;
        m_listMode.LMFPathName = "/data/beamtime/run-0042.lmf";
        m_listMode.Comment = "Beam time 2026, target B\nthree detectors, gate on c0";
        m_listMode.EventCount = 5'000'000;
        m_listMode.DataFormat = 2;
        m_listMode.ValuesPerEvent = 3;
    }
    RunDocumentData& Data() override { return m_data; }
    IListModeModules& Modules() override { return m_modules; }
    void SetModifiedFlag() override {}
    void SendPaneMessages(bool) override {}
    void SetRunState(std::int32_t) override {}
    void CheckWaitEnded() override {}
    bool ClearEventDataSetting() override { return false; }

    ListModeStatusWord m_status{LM_STATUS_RUNNING};
    std::atomic<std::int64_t> m_counter{1'234'567};
    // One hour (3600 s) before the host is built, so the windows see a run that has been going for
    // a while.
    std::atomic<std::int64_t> m_start{static_cast<std::int64_t>(std::time(nullptr)) - 3600};
    std::atomic<bool> m_error{false};
    std::atomic<bool> m_forced{false};

private:
    RunDocumentData m_data;
    CDocumentLock m_lock;
    CVarnexListMode m_listMode;
    std::vector<std::unique_ptr<CVarnexDocSpectrum>> m_spectra;
    std::vector<std::unique_ptr<CVarnexDocCondition>> m_conditions;
    FakeListModeModules m_modules;
};

// Counts failures instead of stopping at the first, so the remaining pictures are still taken;
// main turns a count above zero into exit code 1.
int g_failures = 0;

// Shows the window itself, so callers need not. The ten event passes let pending layout and paint
// events run before the grab.
void Save(QWidget& window, const QString& file) {
    window.show();
    window.raise();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    if (!window.grab().save(file, "PNG")) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        ++g_failures;
    }
}

// Keeps the event loop served for at least ms milliseconds, so that timers can fire meanwhile; a
// plain sleep would hold them up.
void PumpFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Has to follow the QApplication, which on Unix takes the locale from the environment and
    // would undo this setting.
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <picture folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    ScreenshotHost host;
    {
        StatusWindowState state;
        CDLMFileStatus window(&host, true, true, state);
        Save(window, folder + "/run-lmf-status.png");
    }
    {
        StatusWindowState state;
        // Built while the counter stands at 1 234 567; the refresh below then reads 1 238 567.
        CDHWStatus window(&host, false, false, state);
        // A second later, 4 000 events further.
        host.m_counter += 4000;
        window.Refresh();
        Save(window, folder + "/run-hw-status.png");
    }
    {
        StatusWindowState state;
        // Set before the meter is built, so that its tick finds the counter 1 000 further, at 1
        // 001 000.
        host.m_counter = 1'000'000;
        CDRateMeter meter(&host, state);
        meter.show();
        host.m_counter += 1000;  // within one tick
        meter.Tick();
        Save(meter, folder + "/run-rate-meter.png");
    }
    {
        auto force = std::make_shared<std::atomic<bool>>(false);
        CDTermination window(QStringLiteral("Pending termination of RATE thread"), force, 50);
        PumpFor(300);
        // Must be asked before Save, which calls show() and would hide that the window never
        // appeared by itself.
        if (!window.Shown()) {
            std::fprintf(stderr, "the termination window did not show\n");
            ++g_failures;
        }
        Save(window, folder + "/run-termination.png");
    }
    {
        // Declared before the dialog so that it is destroyed after it; the other way round, the
        // parent would delete a child living on the stack.
        QWidget owner;
        CProgressDlg dialog(5016, &owner);
        dialog.Create();
        dialog.SetStep();
        for (int i = 0; i < 40; ++i) dialog.StepIt();
        Save(dialog, folder + "/run-progress.png");
    }
    return g_failures == 0 ? 0 : 1;
}
