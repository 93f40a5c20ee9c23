#include "ui/runs/QtWindowFactory.h"

#include "ui/runs/ProgressDlg.h"

std::unique_ptr<IProgressWindow> CQtWindowFactory::CreateProgressWindow(int captionId) {
    return std::make_unique<CProgressDlg>(captionId, m_owner.data());
}
