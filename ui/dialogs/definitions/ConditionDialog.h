// "Define Condition": a window on a coordinate ("by Channel") or a logical
// combination of two conditions ("by Logic") in one form. The two kinds
// share their rows; the radio pair shows one set of fields and hides the
// other. "Not" takes the second operand only, so choosing it hides the first.
#pragma once

#include "app/ports/ObjectDialogs.h"
#include "ui/dialogs/forms/FieldDialog.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;

class CDCondition : public CFieldDialog {
    Q_OBJECT
public:
    CDCondition(ConditionDialogInput& input, QWidget* parent = nullptr);

    // The operator buttons in their order on the form, with the codes they
    // hand over.
    static constexpr int kAnd = 1, kOr = 2, kXOr = 3, kNot = 4, kNAnd = 5;

protected:
    void OnInitDialog() override;
    void AfterStore() override;

private:
    void ShowWindowFields();
    void ShowLogicFields();
    void ChooseOperator(int code);

    ConditionDialogInput& m_input;
    QButtonGroup* m_kind;
    QButtonGroup* m_operator;
    QWidget* m_window[6] = {};   // from, to, coordinate edits and their labels
    QWidget* m_logic[4] = {};    // first operand edit and label, second operand edit and label
    QWidget* m_operators;
    bool m_notSelected = false;
};
