/*
 * Lists the frame's bars with a check box each and shows or hides a bar as soon as its box
 * changes; there is no OK or Cancel to wait for. Each row carries its bar's pointer, which both
 * the check handler and the reset read back.
 */
#include "ui/frame/CustomizeDialog.h"

#include "ui/frame/CommandBar.h"
#include "ui/frame/FrameResources.h"
#include "ui/frame/MainFrame.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

CCustomizeDialog::CCustomizeDialog(CMainFrame* frame) : QDialog(frame), m_frame(frame), m_bars(new QListWidget(this)) {
    setObjectName(QStringLiteral("CustomizeDialog"));
    setWindowTitle(QStringLiteral("Customize"));
    QWidget* bars[] = {frame->MainToolBar(), frame->ShowToolBar(), frame->OptionToolBar(), frame->CommandBar()};
    for (QWidget* bar : bars) {
        if (!bar) continue;
        auto* row = new QListWidgetItem(bar->windowTitle(), m_bars);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // isHidden asks for the bar's own state; isVisible would also be false while the main
        // window itself is not shown.
        row->setCheckState(bar->isHidden() ? Qt::Unchecked : Qt::Checked);
        row->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(bar)));
    }
    // Connected after the rows are filled, so that setting their first check states does not touch
    // the bars.
    connect(m_bars, &QListWidget::itemChanged, this, [](QListWidgetItem* row) {
        if (auto* bar = qobject_cast<QWidget*>(row->data(Qt::UserRole).value<QObject*>()))
            bar->setVisible(row->checkState() == Qt::Checked);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* reset = buttons->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
    connect(reset, &QPushButton::clicked, this, &CCustomizeDialog::ResetSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bars);
    layout->addWidget(buttons);
}

void CCustomizeDialog::ResetSelected() {
    QListWidgetItem* row = m_bars->currentItem();
    if (!row) return;
    auto* bar = qobject_cast<QToolBar*>(row->data(Qt::UserRole).value<QObject*>());
    // The command bar is left out, since it holds the input box and not just a list of buttons.
    if (bar && bar != m_frame->CommandBar()) m_frame->ResetToolBar(bar);
}
