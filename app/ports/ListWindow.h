// The list window that SHOW opens: one of the document's lists as a table,
// shown modally; it reads the document once while it opens. The Qt program
// installs the real window; without it (batch runs, tests) the stand-in
// shows nothing and returns at once. User-interface thread only.
#pragma once

#include <string>

class CVarnexDoc;

class IListWindow {
public:
    virtual ~IListWindow() = default;
    // kind: LIST_SPECTRA ... LIST_WEIGHPARAMETERS (app/lists/ListKinds.h);
    // listName names the window's stored settings. Returns when the window
    // has closed.
    virtual void ShowList(CVarnexDoc& doc, int kind, const std::string& caption, const std::string& listName) {}
};

// The installed window (never nullptr: the stand-in).
IListWindow& GetListWindow();
// Installs a window (nullptr: the stand-in); returns the previous one.
IListWindow* SetListWindow(IListWindow* window);
