#include "ui/runs/QtRunWindows.h"

#include "engine/multifile/LMFMultiFile.h"
#include "engine/runs/RunHost.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "ui/runs/StatusWindows.h"
#include "ui/runs/TerminationWindow.h"
#include "utilities/Bridge.h"

#include <QPointer>

#include <atomic>

namespace {

constexpr int kBatchEnd = -5891;

// The waiting thread's handle on a termination window that lives on the
// user-interface thread: the window goes away with the handle, later, on
// that thread (the waiting thread never waits for it).
class CQtTerminationHandle : public ITerminationWindow {
public:
    CQtTerminationHandle(const std::string& text, int delayMs) : m_force(std::make_shared<std::atomic<bool>>(false)) {
        auto force = m_force;
        auto window = std::make_shared<QPointer<CDTermination>>();
        m_window = window;
        const QString message = QString::fromStdString(text);
        const auto create = [window, force, message, delayMs] {
            *window = new CDTermination(message, force, delayMs);
        };
        if (IsGuiThread())
            create();
        else
            PostToGuiThread(create);
    }
    ~CQtTerminationHandle() override {
        auto window = m_window;
        const auto destroy = [window] {
            delete window->data();
        };
        if (IsGuiThread())
            destroy();
        else
            PostToGuiThread(destroy);
    }
    bool ForcePressed() override { return m_force->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_force;
    std::shared_ptr<QPointer<CDTermination>> m_window;
};

bool RunIdle(IRunHost& host) { return host.Data().ListModeStatus->load() == LM_STATUS_IDLE; }

}  // namespace

CQtRunWindows::CQtRunWindows() : m_previousRunWindows(SetRunWindows(this)) {}

CQtRunWindows::~CQtRunWindows() { SetRunWindows(m_previousRunWindows); }

std::unique_ptr<ITerminationWindow> CQtRunWindows::CreateTerminationWindow(const std::string& text) {
    return std::make_unique<CQtTerminationHandle>(text, m_terminationDelayMs);
}

int CQtRunWindows::ShowStatusWindow(int requestCode, IRunHost* document, bool viewOption, bool multiFile) {
    if (requestCode != SHOWREQUEST_FILESTATUS && requestCode != SHOWREQUEST_HARDWARE &&
        requestCode != SHOWREQUEST_RATEMETER)
        return 0;
    if (!document) return 0;
    IRunHost& host = *document;
    if (RunIdle(host)) {
        // The SHOW command refused a request without a run, and set the
        // command error while its line was still running; a run that ended
        // since then is told, but the line that asked is long over.
        if (!host.HasMultiFileRun()) {
            MessageBox(kStatusNeedsRunMessage, "", MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        // Between two files of a series: the next one comes.
        while (RunIdle(host) && host.HasMultiFileRun()) Sleep(1);
    }
    if (RunIdle(host)) return 0;

    // The window is made, refreshed and destroyed on the user-interface
    // thread; this thread only watches for its end and the run's.
    auto state = std::make_shared<StatusWindowState>();
    auto window = std::make_shared<QPointer<QDialog>>();
    const bool made = SendToGuiThread([&, state, window] {
        QDialog* w = nullptr;
        if (requestCode == SHOWREQUEST_RATEMETER)
            w = new CDRateMeter(document, *state);
        else if (requestCode == SHOWREQUEST_HARDWARE)
            w = new CDHWStatus(document, viewOption, multiFile, *state);
        else
            w = new CDLMFileStatus(document, viewOption, multiFile, *state);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        *window = w;
    });
    int sinceFileTexts = 0;
    while (made) {
        if (state->End.load()) break;
        const bool series = host.HasMultiFileRun();
        if (RunIdle(host) && !series) break;
        if (series && requestCode != SHOWREQUEST_RATEMETER && ++sinceFileTexts >= 100) {
            // The series' next file brings its own name and comment.
            sinceFileTexts = 0;
            PostToGuiThread([window] {
                if (auto* w = qobject_cast<CDStatusBase*>(window->data())) w->TakeFileTexts();
            });
        }
        Sleep(1);
    }
    if (made) SendToGuiThread([window] { delete window->data(); });

    const bool endChecked = requestCode != SHOWREQUEST_RATEMETER && state->EndChecked.load();
    if (!made) return 0;
    if (!endChecked) return 1;
    if (std::shared_ptr<CLMFMultiFile> series = pMultiFile.Get()) series->TerminateMultiFile();
    return kBatchEnd;
}
