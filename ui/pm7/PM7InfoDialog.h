// "PM7 Info": the module identifier and the module's mode switches of the
// settings block.
#pragma once

#include "pm7/PM7SettingsBlock.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;

class CDPM7Info : public QDialog {
    Q_OBJECT
public:
    explicit CDPM7Info(CPM7SettingsBlock& block, QWidget* parent = nullptr);
    // PM7_DIALOG_OK (the block took the controls) or PM7_DIALOG_CANCEL.
    int DoModal();

private:
    void OnOK();

    CPM7SettingsBlock& m_block;
    std::int16_t m_trigger;
    QLabel* m_identifier;
    QCheckBox* m_clearMemory;
    QCheckBox* m_clearAfterRead;
    QCheckBox* m_independent;
    QButtonGroup* m_triggers;
};
