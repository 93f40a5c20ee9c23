// "Define 1-dimensional Spectrum" and "Define 2-dimensional Spectrum". Every
// field is text, handed over as typed; the definition command parses it.
// The axis texts stay hidden behind their "Axsis Text default" boxes until a
// box is cleared, and an axis whose box is checked hands over no text.
#pragma once

#include "app/ports/SpectrumDefinitionDialogs.h"
#include "ui/dialogs/forms/FieldDialog.h"

#include <memory>

class QCheckBox;
class QLineEdit;

// An "Axsis Text default" box with the axis-text edit beside it.
class CAxisTextDefault {
public:
    CAxisTextDefault(CFieldDialog& dialog, const QString& boxLabel, const QString& editName);
    void Open();  // box checked, edit hidden
    // The text to hand over: empty while the box is checked.
    std::string Text() const;
    bool IsDefault() const;
    QCheckBox* Box() const { return m_box; }
    QLineEdit* Edit() const { return m_edit; }

private:
    QCheckBox* m_box;
    QLineEdit* m_edit;
};

class CDDef1 : public CFieldDialog {
    Q_OBJECT
public:
    CDDef1(Define1DDialogValues& values, QWidget* parent = nullptr);
    ~CDDef1() override;

protected:
    void OnInitDialog() override;
    void AfterStore() override;

private:
    Define1DDialogValues& m_values;
    QLineEdit* m_weigh;
    QLineEdit* m_condition;
    std::unique_ptr<CAxisTextDefault> m_x;
};

class CDDef2 : public CFieldDialog {
    Q_OBJECT
public:
    CDDef2(Define2DDialogValues& values, QWidget* parent = nullptr);
    ~CDDef2() override;

protected:
    void OnInitDialog() override;
    void AfterStore() override;

private:
    Define2DDialogValues& m_values;
    QLineEdit* m_weigh;
    QLineEdit* m_condition;
    std::unique_ptr<CAxisTextDefault> m_x;
    std::unique_ptr<CAxisTextDefault> m_y;
};
