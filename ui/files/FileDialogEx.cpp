/*
 * Sets up Qt's file dialog from a request and puts the user's choice into m_request. The
 * constructor translates flags, filters, folder and file name; DoModal runs the dialog and fills
 * in the path and the filter number after OK. Paths are converted with the file name encoding,
 * titles and extensions as display text.
 */
#include "ui/files/FileDialogEx.h"

#include "ui/files/FileDialogFilters.h"

#include "platform/qt/QtText.h"

#include <QFile>

QString ToQtPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string FromQtPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string ChosenPath(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    // An empty selection gives an empty path, which DoModal treats as Cancel.
    return files.isEmpty() ? std::string() : FromQtPath(files.front());
}

CFileDialogEx::CFileDialogEx(const FileDialogRequest& request, QWidget* parent)
    : QFileDialog(parent), m_request(request), m_filters(SplitFilterText(request.Filter)) {
    setObjectName(QStringLiteral("FileDialog"));
    // The dialog of our own widgets, on every desktop the same, and one that
    // tests can drive.
    setOption(QFileDialog::DontUseNativeDialog);
    setSizeGripEnabled(true);
    if (request.Open) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode((request.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting by default and its option turns that off, hence the negated
        // flag.
        setOption(QFileDialog::DontConfirmOverwrite, !(request.Flags & OFN_OVERWRITEPROMPT));
    }
    const QString title = ToDisplayText(request.Title);
    setWindowTitle(title.isEmpty() ? (request.Open ? tr("Open") : tr("Save As")) : title);
    const QStringList filters = QtNameFilters(m_filters);
    if (!filters.isEmpty()) {
        setNameFilters(filters);
        // The request counts filters from 1 and the list from 0: 2 selects filters.at(1), while 0
        // or a number past the end falls back to the first.
        const int index = request.FilterIndex >= 1 && request.FilterIndex <= filters.size() ? request.FilterIndex - 1 : 0;
        selectNameFilter(filters.at(index));
    }
    if (!request.DefaultExtension.empty()) setDefaultSuffix(ToDisplayText(request.DefaultExtension));
    // The folder is set before the file name, so that a bare name is taken within it.
    if (!request.InitialFolder.empty()) setDirectory(ToQtPath(request.InitialFolder));
    if (!request.FileName.empty()) selectFile(ToQtPath(request.FileName));
}

int CFileDialogEx::DoModal() {
    if (exec() != QDialog::Accepted) return DIALOG_CANCEL;
    m_request.PathName = ChosenPath(*this);
    if (m_request.PathName.empty()) return DIALOG_CANCEL;
    const int filter = nameFilters().indexOf(selectedNameFilter());
    // Back to counting from 1. When the selected filter is not in the list, the index is -1 and
    // the request keeps its earlier number.
    if (filter >= 0) m_request.FilterIndex = filter + 1;
    return DIALOG_OK;
}

int CFileDialogEx::DoModalInFolder(const std::string& folder) {
    m_request.InitialFolder = folder;
    // An empty folder is recorded in the request but does not move the dialog, which stays in the
    // directory it already has.
    if (!folder.empty()) setDirectory(ToQtPath(folder));
    return DoModal();
}
