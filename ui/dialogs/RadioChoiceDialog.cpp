/*
 * Builds a column of radio buttons from a list of choices and uses the button group's ids as their
 * values. A change of the checked button runs through UpdateOk, which greys or frees OK; a click
 * on OK reaches the virtual OnOK, where a derived dialog can end with a result of its own. Derived
 * dialogs preset the choice with CheckValue before they run.
 */
#include "ui/dialogs/RadioChoiceDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CRadioChoiceDialog::CRadioChoiceDialog(const QString& objectName, const QString& caption, const QString& prompt,
                                       const std::vector<RadioChoice>& choices, QWidget* parent)
    : QDialog(parent), m_group(new QButtonGroup(this)) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(prompt, this);
    auto* boxLayout = new QVBoxLayout(box);
    for (const RadioChoice& choice : choices) {
        auto* button = new QRadioButton(QString::fromUtf8(choice.Text), box);
        button->setObjectName(choice.ObjectName);
        // The value becomes the group id, so values must differ within a dialog, and -1 is not
        // usable: Qt would assign an id of its own, and CheckedValue returns it for "none".
        m_group->addButton(button, choice.Value);
        boxLayout->addWidget(button);
    }
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    // Called through a lambda as a virtual method, so an override of OnOK runs.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_group, &QButtonGroup::idToggled, this, [this] { UpdateOk(); });
    layout->addWidget(buttons);
    // No button is checked yet, so OK starts out greyed.
    UpdateOk();
}

void CRadioChoiceDialog::OnOK() {
    if (CheckedValue() != -1) accept();
}

int CRadioChoiceDialog::CheckedValue() const { return m_group->checkedButton() ? m_group->checkedId() : -1; }

void CRadioChoiceDialog::CheckValue(int value) {
    if (QAbstractButton* button = m_group->button(value)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        // An exclusive group keeps one button checked; none is wanted here.
        m_group->setExclusive(false);
        checked->setChecked(false);
        // Exclusive again, so that the next click leaves one button checked.
        m_group->setExclusive(true);
    }
    UpdateOk();
}

void CRadioChoiceDialog::UpdateOk() {
    if (m_ok) m_ok->setEnabled(CheckedValue() != -1);
}
