// The program's ordinary open and save dialog: a resizable Qt file dialog
// set up from a request of the core (title, filter, default extension, start
// folder, file name and the usual flags). Every file chooser of the program
// uses it except the choosers of list-mode files that are to be read.
#pragma once

#include "app/ports/FileDialogs.h"

#include <QFileDialog>

#include <string>
#include <vector>

class CFileDialogEx : public QFileDialog {
    Q_OBJECT
public:
    CFileDialogEx(const FileDialogRequest& request, QWidget* parent = nullptr);

    // DIALOG_OK or DIALOG_CANCEL; after OK the request holds the chosen path
    // and the 1-based index of the chosen filter.
    int DoModal();
    // Makes folder the start folder, then runs DoModal.
    int DoModalInFolder(const std::string& folder);

    FileDialogRequest& Request() { return m_request; }

private:
    FileDialogRequest m_request;
    std::vector<std::pair<std::string, std::string>> m_filters;
};

// The first chosen file as the system's bytes; "" when none.
std::string ChosenPath(const QFileDialog& dialog);
// The bytes of a path as Qt names it, and back.
QString ToQtPath(const std::string& path);
std::string FromQtPath(const QString& path);
