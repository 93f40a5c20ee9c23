// The front of the list-mode file dialogs. A chooser of a list-mode file that
// is to be read fills it with a title, a filter text, a default extension and
// a start folder, runs it once and reads the chosen path and the comment
// stored in the chosen file's header. The front runs the new-style dialog
// (CLMFileDialogVista) where it is offered, else the classic one
// (CLMFileDialogXP).
//
//     CLMFileDialog dialog(this);
//     dialog.Title = "Select List-Mode File";
//     dialog.Filter = kLMFFilter;
//     dialog.DefaultExtension = "lmf";
//     dialog.StartFolder = folder;
//     dialog.FileMustExist = false;
//     if (dialog.DoModal() == DIALOG_OK) use(dialog.GetPathName(), dialog.Comment);
#pragma once

#include <string>

class QWidget;

class CLMFileDialog {
public:
    enum : int { STYLE_CLASSIC = 0, STYLE_NEW = 1 };

    // Style is set by ProbeNewFileDialog.
    explicit CLMFileDialog(QWidget* ownerWindow = nullptr);

    int Style;
    QWidget* OwnerWindow;
    std::string PathName;          // result
    std::string DefaultExtension;  // classic dialog only
    std::string Title;
    std::string StartFolder;
    std::string Filter;            // the bar form
    bool FileMustExist = true;     // classic dialog only; the new style accepts any name
    std::string Comment;           // result

    // DIALOG_OK (1) or DIALOG_CANCEL (2, with an empty path).
    int DoModal();
    std::string GetPathName() const { return PathName; }

    // Whether the new-style dialog is offered: it is, unless the program
    // chose the classic dialog for all (SetNewFileDialogOffered).
    static bool ProbeNewFileDialog();
    static void SetNewFileDialogOffered(bool offered);
};
