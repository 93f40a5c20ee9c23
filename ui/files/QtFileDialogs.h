// The Qt form of the core's file dialogs, installed by the window program:
// the ordinary open and save dialog (CFileDialogEx) and the list-mode file
// dialog front (CLMFileDialog). On Qt's offscreen platform nobody can choose
// a file, so every dialog is cancelled there, as without a display, unless
// the dialogs are asked for all the same (a test that fills them itself).
#pragma once

#include "app/ports/FileDialogs.h"

class QWidget;

class CQtFileDialogs : public IFileDialogs {
public:
    explicit CQtFileDialogs(bool askOffscreen = false) : m_askOffscreen(askOffscreen) {}

    int DoModal(FileDialogRequest& request) override;
    int DoModalListMode(ListModeFileDialogRequest& request) override;

    // The window the dialogs belong to (the main window); nullptr: the
    // active window.
    void SetOwnerWindow(QWidget* owner) { m_owner = owner; }

private:
    bool NobodyToAsk() const;
    QWidget* Owner() const;

    bool m_askOffscreen;
    QWidget* m_owner = nullptr;
};
