/*
 * Gives a kernel its progress window from the factory installed at that moment, or a headless one
 * when none is installed. CKernelProgress keeps the window in a pointer that may be null, and its
 * methods then do nothing or report no Cancel. Installing another factory later does not affect a
 * window already made.
 */
#include "engine/smoothing/ProgressWindow.h"

#include "engine/smoothing/SmoothingMessages.h"
#include "platform/Prompt.h"

#include <atomic>

namespace {

class HeadlessProgressWindow : public IProgressWindow {
public:
    bool Create() override { return true; }
    void SetStep() override {}
    void StepIt() override {}
    bool CheckCancelButton() override { return false; }
};

IProgressWindowFactory g_headless;
// Constant-initialised, so that a window asked for from a static
// initialiser elsewhere still finds the headless factory.
constinit std::atomic<IProgressWindowFactory*> g_installed{nullptr};

}  // namespace

std::unique_ptr<IProgressWindow> IProgressWindowFactory::CreateProgressWindow(int) {
    return std::make_unique<HeadlessProgressWindow>();
}

IProgressWindowFactory& GetProgressWindowFactory() {
    IProgressWindowFactory* installed = g_installed.load();
    // Tested and dereferenced from one load, so an exchange in between cannot turn the pointer
    // null.
    return installed ? *installed : g_headless;
}

IProgressWindowFactory* SetProgressWindowFactory(IProgressWindowFactory* factory) {
    // Ownership stays with the caller, so a factory must outlive its installation; the result is
    // nullptr when the headless one was in use.
    return g_installed.exchange(factory);
}

CKernelProgress::CKernelProgress(int captionId, bool show) {
    if (!show) return;
    m_window = GetProgressWindowFactory().CreateProgressWindow(captionId);
    // A window that could not be made leaves the kernel running without one.
    if (m_window && !m_window->Create()) m_window.reset();
    if (m_window) m_window->SetStep();
}

CKernelProgress::~CKernelProgress() = default;

bool CKernelProgress::CancelConfirmed() {
    // The check clears the press, so after a No the question returns only on a new press.
    if (!m_window || !m_window->CheckCancelButton()) return false;
    return AfxMessageBox(kMsgConfirmCancel, MB_YESNO) == IDYES;
}

void CKernelProgress::StepIt() {
    if (m_window) m_window->StepIt();
}

const char* ProgressCaptionText(int captionId) {
    switch (captionId) {
    case kCaptionMeanSmooth2D: return kMsgMeanSmooth2D;
    case kCaptionContourSmooth2D: return kMsgContourSmooth2D;
    case kCaptionBinomialSmooth2D: return kMsgBinomialSmooth2D;
    case kCaptionGaussSmooth2D: return kMsgGaussSmooth2D;
    default: return "";
    }
}
