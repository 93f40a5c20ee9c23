// The program's file dialogs, as the core asks for them. The Qt program
// shows real dialogs; without a user interface (and by default) every dialog
// is cancelled. Tests install FakeFileDialogs.
#pragma once

#include <string>

// Flags of a file dialog request (the values of the usual dialog flags).
enum : unsigned {
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_EXTENSIONDIFFERENT = 0x400,
    OFN_FILEMUSTEXIST = 0x1000,
};

struct FileDialogRequest {
    bool Open = true;             // open dialog, else save dialog
    unsigned Flags = 0;
    std::string Filter;           // "Text (*.x)|*.x|All Files (*.*)|*.*||"
    std::string Title;
    std::string DefaultExtension; // without the dot; "" for none
    int FilterIndex = 0;          // 1-based; 0 leaves the first
    std::string InitialFolder;
    std::string FileName;         // initial file name
    std::string PathName;         // out: the chosen full path
};

// A list-mode file that is to be read: the list-mode file dialog shows the
// header of the selected file beside the file list, and hands back the
// chosen path with the comment stored in that file's header.
struct ListModeFileDialogRequest {
    std::string Title;
    std::string Filter;            // the bar form, as FileDialogRequest::Filter
    std::string DefaultExtension;  // without the dot
    std::string StartFolder;       // "" lets the dialog choose
    bool FileMustExist = true;     // false where a file not written yet may be named
    std::string PathName;          // out: the chosen path
    std::string Comment;           // out: the comment of the chosen file's header
};

// Result codes of the modal dialogs.
enum : int { DIALOG_OK = 1, DIALOG_CANCEL = 2 };

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The file dialog; DIALOG_OK with request.PathName set when a file was
    // chosen, DIALOG_CANCEL otherwise.
    virtual int DoModal(FileDialogRequest& request) = 0;
    // The list-mode file dialog; the same results. Dialogs without a
    // list-mode form ask with their ordinary open dialog and give no comment.
    virtual int DoModalListMode(ListModeFileDialogRequest& request);
};

// Never nullptr: without a user interface every dialog is cancelled.
IFileDialogs& GetFileDialogs();
// Installs the dialogs (nullptr: the cancelling stand-in); returns the
// previous ones.
IFileDialogs* SetFileDialogs(IFileDialogs* dialogs);
