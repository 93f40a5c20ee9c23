// The windows that long steps and the thread stoppers open: the progress
// window (smoothing kernels), the termination window (a stopper that waits
// for a thread) and the status windows (rate meter, list-mode file status,
// hardware read status). The Qt program installs a factory that makes real
// windows; without one, headless stand-ins serve: progress is never
// cancelled, FORCE is never pressed, a status window closes at once.
#pragma once

#include "engine/smoothing/ProgressWindow.h"

#include <cstdint>
#include <memory>
#include <string>

class CVarnexDoc;

// The termination window of a stopper: hidden at first, shown after 5 s of
// waiting; its FORCE button ends the wait. Made on the thread that waits.
class ITerminationWindow {
public:
    virtual ~ITerminationWindow() = default;
    virtual void SetText(const std::string& text) = 0;
    // True once FORCE was pressed.
    virtual bool ForcePressed() const = 0;
};

// Status window request codes.
enum : int {
    SHOWREQUEST_FILESTATUS = 101,
    SHOWREQUEST_HARDWARESTATUS = 102,
    SHOWREQUEST_RATEMETER = 103,
};

// A status window, run modally on the calling (rate or status) thread.
class IStatusWindow {
public:
    virtual ~IStatusWindow() = default;
    // Shows the window until it is closed or the run ends; the window's
    // result (-5891 when a multi-file run was ended from it).
    virtual int ShowStatusWindow(int requestCode) = 0;
};

// The progress window (IProgressWindow, captionId the string-table number
// of the caption text) comes from the engine's progress-window factory.
class IWindowFactory : public IProgressWindowFactory {
public:
    // May be called on any thread.
    virtual std::unique_ptr<ITerminationWindow> CreateTerminationWindow();
    // May be called on any thread (rate and status threads).
    virtual std::unique_ptr<IStatusWindow> CreateStatusWindow(CVarnexDoc* doc, std::uint8_t viewOption,
                                                              std::uint8_t multiFile);
};

// The installed factory (never nullptr: the headless stand-ins).
IWindowFactory& GetWindowFactory();
// Installs a factory (nullptr: the headless one) and makes it the engine's
// progress-window factory as well; returns the previous one.
IWindowFactory* SetWindowFactory(IWindowFactory* factory);
