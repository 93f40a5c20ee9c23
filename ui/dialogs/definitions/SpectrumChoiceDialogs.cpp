/*
 * Collects spectrum numbers and display options in five short forms based on CFieldDialog. Plain
 * numbers are bound to the caller's values in the constructors. Radio choices are not bound: they
 * live in button groups, and AfterStore copies them out. Two of the forms hide the target number
 * while the target is to be defined automatically.
 */
#include "ui/dialogs/definitions/SpectrumChoiceDialogs.h"

#include "app/application/VarnexApp.h"
#include "platform/qt/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

// Both fields are bound, so no AfterStore is needed.
CDCopySpectrum::CDCopySpectrum(CopySpectrumDialogValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDCopySpectrum"), QStringLiteral("Copy Spectrum"), parent) {
    AddInteger(QStringLiteral("From Spectrum"), values.Source);
    AddInteger(QStringLiteral("To Spectrum"), values.Target);
}

CDProject::CDProject(ProjectDialogValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDProject"), QStringLiteral("Project Spectrum"), parent),
      m_values(values),
      m_axis(new QButtonGroup(this)) {
    // A false from the caller counts as no choice, so the program's setting decides. The result is
    // written into the caller's struct, which m_values also refers to, and OnInitDialog reads it
    // from there.
    if (!values.AutoDefine) values.AutoDefine = VarnexApp().UseProjectAutoMode;
    AddInteger(QStringLiteral("From Spectrum"), values.FromSpectrum);
    m_toSpectrum = new QRadioButton(QStringLiteral("To Spectrum"), this);
    m_toSpectrum->setObjectName(QStringLiteral("ToSpectrum"));
    m_autoDefine = new QRadioButton(QStringLiteral("Autodefine Spectrum"), this);
    m_autoDefine->setObjectName(QStringLiteral("AutodefineSpectrum"));
    // Separate groups keep the target pair and the axis pair independent. Radio buttons with the
    // same parent and no group would all exclude one another.
    auto* target = new QButtonGroup(this);
    target->addButton(m_toSpectrum, 0);
    target->addButton(m_autoDefine, 1);
    m_to = AddInteger(QStringLiteral("To Spectrum Number"), values.ToSpectrum, 0, std::numeric_limits<int>::max(), true,
                      m_toSpectrum);
    AddRow(m_autoDefine);
    for (const auto& [text, id] : {std::pair{"X axis", kProjectOntoX}, std::pair{"Y axis", kProjectOntoY}}) {
        auto* axis = new QRadioButton(QString::fromLatin1(text), this);
        axis->setObjectName(ControlName(QString::fromLatin1(text)));
        m_axis->addButton(axis, id);
        AddRow(axis);
    }
    connect(m_toSpectrum, &QRadioButton::clicked, this, [this] { SetAutoDefine(false); });
    connect(m_autoDefine, &QRadioButton::clicked, this, [this] { SetAutoDefine(true); });
}

void CDProject::OnInitDialog() {
    // Any axis other than kProjectOntoY falls back to X, so button() always finds a button.
    QAbstractButton* axis = m_axis->button(m_values.Axis == kProjectOntoY ? kProjectOntoY : kProjectOntoX);
    axis->setChecked(true);
    (m_values.AutoDefine ? m_autoDefine : m_toSpectrum)->setChecked(true);
    // setChecked emits no clicked, so SetAutoDefine doesn't run here and the number must be hidden
    // directly.
    m_to->setHidden(m_values.AutoDefine);
}

// After a click the group has already switched the pair; the effect that matters is hiding or
// showing the number, whose text is kept.
void CDProject::SetAutoDefine(bool on) {
    m_autoDefine->setChecked(on);
    m_toSpectrum->setChecked(!on);
    m_to->setHidden(on);
}

// Both groups have a checked button since OnInitDialog, so checkedId() is one of the two axis
// codes.
void CDProject::AfterStore() {
    m_values.AutoDefine = m_autoDefine->isChecked();
    m_values.Axis = m_axis->checkedId();
}

CDSummDiffSpectrum::CDSummDiffSpectrum(SummDiffValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDSummDiffSpectrum"), ToDisplayText(values.Title), parent) {
    m_autoDefine = AddCheck(QStringLiteral("Autodefine Spectrum"), values.AutoDefine);
    AddInteger(QStringLiteral("From Spectrum"), values.FromSpectrum, 0, std::numeric_limits<int>::max(), false);
    m_to = AddInteger(QStringLiteral("To Spectrum"), values.ToSpectrum, 0, std::numeric_limits<int>::max(), false);
    SetExchangeOnOpen(false);
    connect(m_autoDefine, &QCheckBox::clicked, this, [this] { ToggleAutoDefine(); });
}

// With 12 typed, checking the box saves "12", puts "1" in the edit and hides it; clearing the box
// puts "12" back and shows it.
void CDSummDiffSpectrum::ToggleAutoDefine() {
    // clicked() comes after the box changed: isChecked() is the new state.
    if (!m_autoDefine->isChecked()) {
        m_to->setText(m_savedTo);
    } else {
        // The save must come before the edit is overwritten. The "1" leaves a number within the
        // field's range in the hidden edit, even if nothing was typed.
        m_savedTo = m_to->text();
        m_to->setText(QStringLiteral("1"));
    }
    m_to->setHidden(m_autoDefine->isChecked());
}

// The button ids are the values exchanged with the caller, so Choice is compared with them and
// stored from them directly.
CDGrid::CDGrid(GridDialogValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDGrid"), QStringLiteral("Grid Option"), parent),
      m_values(values),
      m_group(new QButtonGroup(this)) {
    for (const auto& [text, id] : {std::pair{"Grid On", 1132}, std::pair{"Grid Off", 1131}}) {
        auto* button = new QRadioButton(QString::fromLatin1(text), this);
        button->setObjectName(ControlName(QString::fromLatin1(text)));
        m_group->addButton(button, id);
        button->setChecked(id == values.Choice);
        AddRow(button);
    }
    // If Choice matches neither id, Grid Off is checked. One button is thus checked from the
    // start, and AfterStore stores 1131 or 1132.
    if (!m_group->checkedButton()) m_group->button(1131)->setChecked(true);
}

void CDGrid::AfterStore() { m_values.Choice = m_group->checkedId(); }

// The limits 2 and 9 are handed to the bound field; this class does no checking of its own.
CDFitPolynom::CDFitPolynom(int& order, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDFitPolynom"), QStringLiteral("Polynom Fit"), parent) {
    AddInteger(QStringLiteral("Order"), order, 2, 9, false);
}
