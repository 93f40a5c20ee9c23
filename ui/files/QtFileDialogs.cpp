/*
 * Carries the core's file requests to the matching dialog and copies the results back, giving each
 * dialog an owner window.
 */
#include "ui/files/QtFileDialogs.h"

#include "ui/files/FileDialogEx.h"
#include "ui/files/LMFileDialog.h"

#include <QApplication>
#include <QGuiApplication>

bool CQtFileDialogs::NobodyToAsk() const {
    return !m_askOffscreen && QGuiApplication::platformName() == QLatin1String("offscreen");
}

QWidget* CQtFileDialogs::Owner() const { return m_owner ? m_owner : QApplication::activeWindow(); }

int CQtFileDialogs::DoModal(FileDialogRequest& request) {
    if (NobodyToAsk()) return DIALOG_CANCEL;
    CFileDialogEx dialog(request, Owner());
    const int result = dialog.DoModal();
    // A cancelled dialog leaves the caller's request as it was.
    if (result == DIALOG_OK) request = dialog.Request();
    return result;
}

int CQtFileDialogs::DoModalListMode(ListModeFileDialogRequest& request) {
    if (NobodyToAsk()) return DIALOG_CANCEL;
    CLMFileDialog dialog(Owner());
    dialog.Title = request.Title;
    dialog.Filter = request.Filter;
    dialog.DefaultExtension = request.DefaultExtension;
    dialog.StartFolder = request.StartFolder;
    dialog.FileMustExist = request.FileMustExist;
    const int result = dialog.DoModal();
    // Unlike DoModal, a Cancel in the dialog empties both results. The early return for the
    // offscreen case does not touch them, so callers must go by the return value.
    request.PathName = result == DIALOG_OK ? dialog.GetPathName() : std::string();
    request.Comment = result == DIALOG_OK ? dialog.Comment : std::string();
    return result;
}
