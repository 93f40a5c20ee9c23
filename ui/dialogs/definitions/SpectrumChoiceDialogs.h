// The dialogs that choose spectra or a display option: "Copy Spectrum",
// "Project Spectrum", "Summ/Diff Spectrum", "Grid Option" and "Polynom Fit".
#pragma once

#include "app/ports/CommandDialogs.h"
#include "ui/dialogs/forms/FieldDialog.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class CDCopySpectrum : public CFieldDialog {
    Q_OBJECT
public:
    CDCopySpectrum(CopySpectrumDialogValues& values, QWidget* parent = nullptr);
};

// The axis radios "X axis" (1116) and "Y axis" (1117); "To Spectrum" with
// its number, or "Autodefine Spectrum", which hides the number. The
// autodefine choice opens as the caller's or, when the caller gives none,
// as the program remembers it for projections.
class CDProject : public CFieldDialog {
    Q_OBJECT
public:
    CDProject(ProjectDialogValues& values, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void AfterStore() override;

private:
    void SetAutoDefine(bool on);

    ProjectDialogValues& m_values;
    QLineEdit* m_to;
    QButtonGroup* m_axis;
    QRadioButton* m_toSpectrum;
    QRadioButton* m_autoDefine;
};

// The caption is the caller's ("Summate Spectrum" or "Differentiate
// Spectrum"); the edits open empty and the box clear. Checking "Autodefine
// Spectrum" keeps the typed target aside and hides it; clearing it brings
// the number back.
class CDSummDiffSpectrum : public CFieldDialog {
    Q_OBJECT
public:
    CDSummDiffSpectrum(SummDiffValues& values, QWidget* parent = nullptr);

private:
    void ToggleAutoDefine();

    QCheckBox* m_autoDefine;
    QLineEdit* m_to;
    QString m_savedTo;
};

// "Grid On" (1132) or "Grid Off" (1131).
class CDGrid : public CFieldDialog {
    Q_OBJECT
public:
    CDGrid(GridDialogValues& values, QWidget* parent = nullptr);

protected:
    void AfterStore() override;

private:
    GridDialogValues& m_values;
    QButtonGroup* m_group;
};

// The order of the polynomial, 2 to 9.
class CDFitPolynom : public CFieldDialog {
    Q_OBJECT
public:
    CDFitPolynom(int& order, QWidget* parent = nullptr);
};
