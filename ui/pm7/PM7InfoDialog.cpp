/*
 * Shows the module identifier and lets the user set the mode switches. The constructor reads the
 * identifier through GetPM7IDcs and the switches from the block; OnOK writes them all back
 * together and accepts, so a cancelled dialog leaves the block unchanged. The block is held by
 * reference and must outlive the dialog.
 */
#include "ui/pm7/PM7InfoDialog.h"

#include "pm7/PM7Board.h"
#include "platform/qt/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDPM7Info::CDPM7Info(CPM7SettingsBlock& block, QWidget* parent)
    : QDialog(parent), m_block(block), m_trigger(block.OZTriggerMode) {
    setObjectName(QStringLiteral("CDPM7Info"));
    setWindowTitle(QStringLiteral("PM7 Info"));
    auto* layout = new QVBoxLayout(this);

    auto* idGroup = new QGroupBox(QStringLiteral("TDC-ID"), this);
    auto* idLayout = new QHBoxLayout(idGroup);
    m_identifier = new QLabel(ToDisplayText(GetPM7IDcs()), idGroup);
    m_identifier->setObjectName(QStringLiteral("3000"));
    idLayout->addWidget(m_identifier);
    layout->addWidget(idGroup);

    auto* modes = new QGroupBox(QStringLiteral("PM7 Setup Modes"), this);
    auto* modeLayout = new QVBoxLayout(modes);
    // Makes one switch and adds it to the group's layout. Any value but 0 shows as checked, and
    // OnOK writes 1 for a checked box, so a stored 5 becomes 1.
    auto check = [&](const char* text, int id, std::int32_t value) {
        auto* box = new QCheckBox(QString::fromUtf8(text), modes);
        box->setObjectName(QString::number(id));
        box->setChecked(value != 0);
        modeLayout->addWidget(box);
        return box;
    };
    m_clearMemory = check("Clear Memory before measurement", 3001, block.InitializeMemory);
    m_clearAfterRead = check("Clear channel after read", 3002, block.ClearAfterRead);
    m_independent = check("X and Y independent", 3003, block.TwoChannelMode);
    m_triggers = new QButtonGroup(this);
    auto* triggerRow = new QHBoxLayout;
    for (const auto& [text, id] : {std::pair{"positive", PM7_TRIGGER_POSITIVE}, {"negative Oszi trigger", PM7_TRIGGER_NEGATIVE}}) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), modes);
        radio->setObjectName(QString::number(id));
        // A stored trigger mode that matches neither button leaves both unchecked; m_trigger then
        // keeps that value, and OK writes it back unless a button is clicked.
        radio->setChecked(id == m_trigger);
        m_triggers->addButton(radio, id);
        triggerRow->addWidget(radio);
    }
    modeLayout->addLayout(triggerRow);
    connect(m_triggers, &QButtonGroup::idClicked, this, [this](int id) { m_trigger = static_cast<std::int16_t>(id); });
    layout->addWidget(modes);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDPM7Info::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDPM7Info::OnOK() {
    m_block.InitializeMemory = m_clearMemory->isChecked() ? 1 : 0;
    m_block.ClearAfterRead = m_clearAfterRead->isChecked() ? 1 : 0;
    m_block.TwoChannelMode = m_independent->isChecked() ? 1 : 0;
    // The identifier comes from the label, so the block gets what GetPM7IDcs gave when the dialog
    // was built, not what it held before.
    m_block.ModuleIdentifier = FromDisplayText(m_identifier->text());
    m_block.OZTriggerMode = m_trigger;
    accept();
}

int CDPM7Info::DoModal() { return exec() == QDialog::Accepted ? PM7_DIALOG_OK : PM7_DIALOG_CANCEL; }
