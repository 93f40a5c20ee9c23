// The progress window of long spectrum kernels (CProgressDlg): a bar, a
// percent text and Cancel. The owner (the main window) is disabled while it
// is up, so the kernel's own loop is all the user can interrupt.
#pragma once

#include "engine/smoothing/ProgressWindow.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;

class CProgressDlg : public QDialog, public IProgressWindow {
    Q_OBJECT
public:
    CProgressDlg(int captionId, QWidget* owner);
    ~CProgressDlg() override;

    bool Create() override;
    void SetStep() override;
    void StepIt() override;
    bool CheckCancelButton() override;

    int Position() const;
    QString PercentText() const;

protected:
    void reject() override { m_cancel = true; }  // Cancel and Esc only set the flag

private:
    int m_caption;
    int m_lower = 0;
    int m_upper = 100;
    int m_step = 10;
    bool m_cancel = false;
    QPointer<QWidget> m_owner;
    bool m_ownerDisabled = false;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
};
