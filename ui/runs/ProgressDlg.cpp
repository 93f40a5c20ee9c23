/*
 * Shows a kernel's progress while the kernel keeps running its own loop. StepIt and
 * CheckCancelButton pump messages, which is how a Cancel click gets to set the flag that
 * CheckCancelButton then reports.
 */
#include "ui/runs/ProgressDlg.h"

#include "ui/runs/StatusWindowTexts.h"
#include "utilities/Bridge.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// No Qt parent is passed, so the owner's end does not delete the dialog; m_owner just turns null.
CProgressDlg::CProgressDlg(int captionId, QWidget* owner) : QDialog(nullptr), m_caption(captionId), m_owner(owner) {
    setObjectName(QStringLiteral("CProgressDlg"));
    setModal(false);
    setWindowTitle(QString::fromUtf8(ProgressCaptionText(m_caption)));
    m_percent = new QLabel(QStringLiteral(" 0 %"));
    m_percent->setObjectName(QStringLiteral("3004"));
    m_percent->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("3003"));
    m_bar->setTextVisible(false);
    m_bar->setRange(m_lower, m_upper);
    m_bar->setValue(m_lower);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("2"));
    connect(cancel, &QPushButton::clicked, this, [this] { m_cancel = true; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_percent);
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(280);
}

CProgressDlg::~CProgressDlg() {
    // Only an owner that Create itself disabled is enabled again; one that was already disabled
    // stays so.
    if (m_ownerDisabled && m_owner) m_owner->setEnabled(true);
}

bool CProgressDlg::Create() {
    if (m_owner && m_owner->isEnabled()) {
        m_owner->setEnabled(false);
        m_ownerDisabled = true;
    }
    show();
    raise();
    return true;
}

// Without this call the step stays 10 and ten steps fill the bar; with it, a hundred do.
void CProgressDlg::SetStep() { m_step = 1; }

void CProgressDlg::StepIt() {
    PumpMessages(true);
    const int old = m_bar->value();
    // The bar stays in its range: a kernel that steps once too often
    // shows a full bar, not a wrapped one.
    const int next = std::min(old + m_step, m_upper);
    m_bar->setValue(next);
    const QString text = QString::fromStdString(ProgressPercentText(next, m_lower, m_upper));
    if (m_percent->text() != text) m_percent->setText(text);
}

bool CProgressDlg::CheckCancelButton() {
    PumpMessages(true);
    const bool cancel = m_cancel;
    // Clearing the flag reports a click once, so a caller that goes on is not cancelled again by
    // the same click.
    m_cancel = false;
    return cancel;
}

int CProgressDlg::Position() const { return m_bar->value(); }

QString CProgressDlg::PercentText() const { return m_percent->text(); }
