// The dialogs that ask for texts and values of one spectrum: "Enter new text
// for axis", "Set Spectrum Title" and "Enter Values" (the calibration points).
#pragma once

#include "app/ports/CommandDialogs.h"
#include "ui/dialogs/forms/FieldDialog.h"

class QLineEdit;

// The y text is enabled only for a two-dimensional spectrum.
class CDAxisText : public CFieldDialog {
    Q_OBJECT
public:
    CDAxisText(AxisTextValues& values, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;

private:
    AxisTextValues& m_values;
    QLineEdit* m_y;
};

class CDSpectrumTitle : public CFieldDialog {
    Q_OBJECT
public:
    CDSpectrumTitle(SpectrumTitleValues& values, QWidget* parent = nullptr);
};

// The old values are shown disabled; the caption is the caller's prompt, and
// the new y value is enabled only for a two-dimensional spectrum.
class CDValue : public CFieldDialog {
    Q_OBJECT
public:
    CDValue(ValueDialogValues& values, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;

private:
    ValueDialogValues& m_values;
    QLineEdit* m_newY;
};
