/*
 * Sets up small forms for the texts and values of one spectrum, with rows tied to the caller's
 * struct in the constructors. What depends on the particular spectrum, such as the y fields and
 * the caption, is set in OnInitDialog from the same struct, which must therefore outlive the
 * dialog.
 */
#include "ui/dialogs/definitions/SpectrumTextDialogs.h"

#include "platform/qt/QtText.h"

#include <QLabel>
#include <QLineEdit>

CDAxisText::CDAxisText(AxisTextValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDAxisText"), QStringLiteral("Enter new text for axis"), parent), m_values(values) {
    AddInteger(QStringLiteral("Spectrum"), values.Spectrum);
    AddText(QStringLiteral("X axis text"), values.XText);
    m_y = AddText(QStringLiteral("Y axis text"), values.YText);
}

void CDAxisText::OnInitDialog() {
    m_y->setEnabled(m_values.TwoDimensional);
    // The label is greyed together with its edit, and a row for which LabelOf returns null is
    // passed over.
    if (QWidget* label = LabelOf(m_y)) label->setEnabled(m_values.TwoDimensional);
}

CDSpectrumTitle::CDSpectrumTitle(SpectrumTitleValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDSpectrumTitle"), QStringLiteral("Set Spectrum Title"), parent) {
    AddInteger(QStringLiteral("Spectrum"), values.Spectrum);
    AddText(QStringLiteral("new spectrum title"), values.Title);
}

CDValue::CDValue(ValueDialogValues& values, QWidget* parent)
    : CFieldDialog(QStringLiteral("CDValue"), QStringLiteral("Enter Values"), parent), m_values(values) {
    AddReal(QStringLiteral("X-Axis Value     Old"), values.OldX)->setEnabled(false);
    AddReal(QStringLiteral("X-Axis Value     New"), values.X);
    AddReal(QStringLiteral("Y-Axis Value     Old"), values.OldY)->setEnabled(false);
    m_newY = AddReal(QStringLiteral("Y-Axis Value     New"), values.Y);
}

void CDValue::OnInitDialog() {
    m_newY->setEnabled(m_values.TwoDimensional);
    // With an empty prompt the caption stays "Enter Values" from the constructor.
    if (!m_values.Prompt.empty()) setWindowTitle(ToDisplayText(m_values.Prompt));
}
