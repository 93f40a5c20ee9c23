// A small modal dialog that offers one choice out of a few radio buttons:
// the base of the save-format, sound and zoom dialogs. Each button carries
// its value; the value of the checked one is the dialog's. OK stays greyed
// while no button is checked, so a dialog that opened without a choice
// never hands back a value that none of its buttons stands for.
#pragma once

#include <QDialog>

#include <vector>

class QButtonGroup;
class QPushButton;

struct RadioChoice {
    const char* Text;
    int Value;
    QString ObjectName;
};

class CRadioChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // The value of the checked button, -1 when none is.
    int CheckedValue() const;
    // Checks the button of value; none when no button has it.
    void CheckValue(int value);
    // OK: ends the dialog as accepted; nothing while no button is checked.
    virtual void OnOK();

protected:
    CRadioChoiceDialog(const QString& objectName, const QString& caption, const QString& prompt,
                       const std::vector<RadioChoice>& choices, QWidget* parent);

private:
    void UpdateOk();

    QButtonGroup* m_group;
    QPushButton* m_ok = nullptr;
};
