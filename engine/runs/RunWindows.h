// The windows that the worker threads and their stoppers ask for: the
// termination window of a stopper (shown after 5 seconds, with its FORCE
// button) and the status windows of the rate and status threads. The user
// interface installs its forms, which do their window work on the
// user-interface thread; until then a stand-in without windows serves: its
// termination window is never forced and its status windows close at once.
#pragma once

#include <memory>
#include <string>

class IRunHost;

// Request codes of the status windows.
enum : int {
    SHOWREQUEST_FILESTATUS = 101,  // list-mode file status
    SHOWREQUEST_HARDWARE = 102,    // hardware read status
    SHOWREQUEST_RATEMETER = 103,
};

// The answer to a status window asked for while nothing runs.
inline constexpr const char* kStatusNeedsRunMessage =
    "The show status command works only\nif VarnexPC is in pausing or running\non- or off-line dataanalysis.";

class ITerminationWindow {
public:
    virtual ~ITerminationWindow() = default;
    // True once FORCE was pressed.
    virtual bool ForcePressed() = 0;
};

class IRunWindows {
public:
    virtual ~IRunWindows() = default;
    // Created hidden on the calling thread with the stopper's text; shows
    // itself after 5 seconds.
    virtual std::unique_ptr<ITerminationWindow> CreateTerminationWindow(const std::string& text);
    // Runs the status window of the request code until it is closed or the
    // run ends; called on the rate or status thread. The result of the
    // window (-5891 when it ended a multi-file run).
    virtual int ShowStatusWindow(int requestCode, IRunHost* document, bool viewOption, bool multiFile);
};

// Never nullptr: the stand-in without windows until one is installed.
IRunWindows& GetRunWindows();
// Installs the windows (nullptr: the stand-in); returns the previous ones.
IRunWindows* SetRunWindows(IRunWindows* windows);
