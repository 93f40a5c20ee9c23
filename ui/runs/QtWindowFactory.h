// The core's window factory on Qt: the kernels' progress windows
// (CProgressDlg), owned by the main window, which they disable while they
// are up.
#pragma once

#include "app/ports/ProgressWindows.h"

#include <QPointer>
#include <QWidget>

class CQtWindowFactory : public IWindowFactory {
public:
    void SetOwnerWindow(QWidget* owner) { m_owner = owner; }
    std::unique_ptr<IProgressWindow> CreateProgressWindow(int captionId) override;

private:
    QPointer<QWidget> m_owner;
};
