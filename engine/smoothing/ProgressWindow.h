// The modeless progress window that long spectrum kernels show, as the
// engine sees it: the kernels ask the installed factory for a window, step
// it from their loops and poll its Cancel button. The application's window
// factory (app/ports/ProgressWindows.h) is such a factory and installs itself
// here; without one the windows are headless and never report Cancel.
#pragma once

#include <memory>

// The main window is disabled while the window is up; destroying it closes
// the window and enables the main window again.
class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;
    // Shows the window; true when created.
    virtual bool Create() = 0;
    // Step 1 on a bar of 0 ... 100.
    virtual void SetStep() = 0;
    // Pumps the window's messages and advances the bar one step.
    virtual void StepIt() = 0;
    // Pumps the window's messages; true when Cancel was pressed since the
    // last call (the flag is cleared).
    virtual bool CheckCancelButton() = 0;
};

class IProgressWindowFactory {
public:
    virtual ~IProgressWindowFactory() = default;
    // captionId: the string-table number of the caption text
    // (ProgressCaptionText). The default makes a headless window.
    virtual std::unique_ptr<IProgressWindow> CreateProgressWindow(int captionId);
};

// The installed factory (never nullptr: the headless one).
IProgressWindowFactory& GetProgressWindowFactory();
// Installs a factory (nullptr: the headless one); returns the previous one.
IProgressWindowFactory* SetProgressWindowFactory(IProgressWindowFactory* factory);

// The progress of one kernel run: the window (when asked for and created)
// and the confirmation of a Cancel.
class CKernelProgress {
public:
    // show false: no window, never cancelled (a contour plot on a printer).
    CKernelProgress(int captionId, bool show = true);
    ~CKernelProgress();
    CKernelProgress(const CKernelProgress&) = delete;
    CKernelProgress& operator=(const CKernelProgress&) = delete;

    // Polls the Cancel button; after a press asks "Are you sure you want to
    // Cancel?" (Yes/No). True when the user answered Yes.
    bool CancelConfirmed();
    // Advances the bar one step.
    void StepIt();

private:
    std::unique_ptr<IProgressWindow> m_window;
};

// The caption texts of the kernels' progress windows by string-table
// number ("" for a number that is none of them).
const char* ProgressCaptionText(int captionId);
