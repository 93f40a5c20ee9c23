// The core's view of the user interface: the main frame with its command line
// and command history, and the spectrum view that owns the command
// interpreter. The Qt program implements these; tests use the fakes of
// tests/support. Everything here is called on the user-interface thread
// unless a comment says otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVarnexCommand;
class CVarnexDoc;
class IVarnexView;

// Private messages of the main frame (sent, lParam 0 unless said).
enum : unsigned {
    WM_SHOW_FILE_COUNTER_PANE = 0x1401,
    WM_SET_FILE_COUNTER = 0x1402,
    WM_SHOW_EST_PANE = 0x1403,
    WM_SHOW_PROGRESS_PANE = 0x1404,
    WM_SHOW_EVENTS_PANE = 0x1405,
    WM_SHOW_RATE_PANE = 0x1406,
};


// The placeholder entry of an empty command history.
inline constexpr const char* kEmptyHistoryEntry = "*** empty list ***";
// The history keeps at most this many lines (the command line trims it).
inline constexpr int kMaxHistoryLines = 256;

// The list of the main window's command-line box: the command history, top
// (index 0) first.
class ICommandHistory {
public:
    virtual ~ICommandHistory() = default;
    // Inserts a line at index 0; nothing is removed.
    virtual void InsertAtTop(const std::string& line) = 0;
    // Empties the list and puts the single placeholder entry into it.
    virtual void ResetToPlaceholder() = 0;
    virtual int Count() const = 0;
    virtual std::string Entry(int index) const = 0;
    // Replaces the whole list by lines (top first), as a document load does.
    virtual void ReplaceAll(const std::vector<std::string>& lines) = 0;
    // Writes the lines to a text file ("" asks for a name); false on failure
    // after the box's own message.
    virtual bool ExportHistory(const std::string& fileName) = 0;
};

// The main window.
class IMainFrame {
public:
    virtual ~IMainFrame() = default;

    virtual IVarnexView* GetActiveView() = 0;
    // The command bar's history; nullptr while the command bar does not exist.
    virtual ICommandHistory* GetCommandHistory() = 0;

    // Runs a line through the active view's interpreter with echo (the line
    // enters the history); false when nothing ran.
    virtual bool ExecuteViewCommand(std::string line) = 0;
    // Runs the command file at path through the active view's interpreter
    // with echo ("Execute " and the path enter the history). The path is
    // handed over as it is, never cut at ',' or ';'. False when nothing ran.
    virtual bool ExecuteViewCommandFile(const std::string& path);

    // The waiting look of WAIT: bars remembered and hidden, the menu replaced
    // by the single "Wait" menu, accelerators off; and its end.
    virtual void HideToolBars() = 0;
    virtual void HideCommandBar() = 0;
    virtual void ToggleRememberedToolBars() = 0;
    virtual void ToggleRememberedCommandBar() = 0;
    virtual void ShowWaitMenu() = 0;
    virtual void RestoreMainMenu() = 0;

    // Opens the help at the keyword (its index when the keyword has no
    // page); an empty keyword opens the help's contents.
    virtual void ShowHelpKeyword(const std::string& keyword) = 0;
    // The system close command (EXIT at the top level); returns after the
    // window's close handling.
    virtual void CloseMainWindow() = 0;
    // The same, telling whether the window really closed: the save-modified
    // question can cancel the close, and the window refuses it while the
    // waiting look of WAIT is shown. A frame that can refuse overrides this.
    virtual bool TryCloseMainWindow() {
        CloseMainWindow();
        return true;
    }
    // True when the mouse wheel was turned since the last call: a running
    // command file takes it as the user's request to stop.
    virtual bool TakeMouseWheelTurn() { return false; }
    // A private pane message (WM_SHOW_*, WM_SET_FILE_COUNTER); may be called
    // from a worker thread and is then carried out on the user-interface
    // thread before it returns.
    virtual void SendFrameMessage(unsigned message, long wParam, long lParam) = 0;
    // The range of a numbered multi-file run, for the file-counter pane
    // ("current of first - last"); set when the series is prepared.
    virtual void SetFileCounterRange(std::int32_t first, std::int32_t last) {}
};

// The spectrum view. It owns one command interpreter for its whole life; the
// interpreter is shared so that a line still running when the view goes away
// finishes on a live object.
class IVarnexView {
public:
    virtual ~IVarnexView() = default;
    virtual std::shared_ptr<CVarnexCommand> GetInterpreter() = 0;
    virtual CVarnexDoc* GetDocument() = 0;

    // Gives the keyboard focus back to the command line (after a command).
    virtual void FocusCommandInput() = 0;
    // Zoom choice 0-6 (5: whole page, isotropic).
    virtual void SetZoom(int choice) = 0;
    // Scrolls the page to these positions (a document load restores them).
    virtual void SetScrollPosition(std::int32_t x, std::int32_t y) {}
    // Re-initialises the page (zoom and page size) and repaints all.
    virtual void RefreshPage() = 0;
    // Repaints with an update hint.
    virtual void UpdateView(int hint) = 0;
    virtual void DeleteFastBitmap() = 0;
    // Prints the page without the print dialog; false when it failed (after
    // the view's message).
    virtual bool PrintDirect() = 0;
    // Starts the automatic-update timer (10000) of UPDATESPECTRUM with this
    // interval; the view keeps the interval for its restarts.
    virtual void StartAutoUpdateTimer(int intervalMs) {}
    // Stops the automatic-update timer (10000).
    virtual void KillAutoUpdateTimer() = 0;
    // The view's file runner (recent command files, Execute menu).
    virtual bool ExecuteCommandFile(const std::string& path) = 0;
    // Paints now what a command changed and has not been painted yet; a
    // page already painted is left alone. Between the lines of a command
    // file, so that a long file shows its progress.
    virtual void RedrawWindow() {}

    // Clipboard and data-file exchange of the current spectrum and the
    // integration rows; the text and bitmap formats are the view's. Each
    // returns false when it failed (after its own message) or cannot be done
    // by this view; a view without a clipboard does none of them.
    // The current spectrum as delimited text lines.
    virtual bool CopyAscii() { return false; }
    // The integration rows as text lines (nothing unless more than one row).
    virtual bool CopyIntegrationData() { return false; }
    // The page as a bitmap in print colours, or in the screen colours.
    virtual bool CopyGraphic() { return false; }
    virtual bool CopyGraphicScreenColors() { return false; }
    // Writes the current spectrum to a data file ("" asks for a name).
    virtual bool ExportAscii(const std::string& fileName) { return false; }
    // The same for the spectrum of that number text, which is current only
    // while it is written.
    virtual bool ExportAsciiSpectrum(const std::string& spectrumNumber, const std::string& fileName) {
        return false;
    }
    // Reads a data file ("" asks) or the clipboard's text lines into the
    // current spectrum, clearing it first when clear is set.
    virtual bool ImportAscii(const std::string& fileName, bool clear) { return false; }
    virtual bool PasteAscii(bool clear) { return false; }
    // The binary spectrum clipboard: the clipboard's record appended as a new
    // spectrum, and the current spectrum stored to the clipboard.
    virtual bool PasteSpectrumBinary() { return false; }
    virtual bool CopySpectrumBinary() { return false; }
};

// The messages of a print without a printer and of a graphic copy whose
// picture cannot be made or handed to the clipboard.
inline constexpr const char* kNoPrinterMessage = "No printer is available:\nthe page was not printed.";
inline constexpr const char* kGraphicBitmapMessage = "Cannot create Bitmap for \ncopy to clipboard.";
inline constexpr const char* kGraphicClipboardMessage = "Cannot set \nclipboard data.";

// The application's main window; nullptr before it exists and after it is
// gone.
IMainFrame* GetMainFrame();
// Installs the main window (nullptr removes it); returns the previous one.
IMainFrame* SetMainFrame(IMainFrame* frame);

// The private message by which the command line, modules and other programs
// hand a line to the active view (sent; the second parameter points to the
// sender's string, which receives the final form). RunCommandMessage is its
// handling.
inline constexpr unsigned WM_EXECUTE_COMMAND = 0x0400 + 1;

// The view's handling of the command message: runs line through the view's
// interpreter on its document. -5889 when the program is closing (nothing
// else touched); 1 otherwise. Unless nothing ran, line receives the
// interpreter's final form and the page is refreshed (except after a view
// switch, which repainted already).
int RunCommandMessage(IVarnexView& view, std::string& line);
