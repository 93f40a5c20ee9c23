// "PM7 Setup": the histogram mode, the measurement area, the readout region,
// the reduction factors and the watchdog time of the settings block. Every
// edit is checked against the range that fits the module's register as it
// changes and again on OK; a value outside it is reported and keeps the
// dialog open.
#pragma once

#include "pm7/PM7SettingsBlock.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QComboBox;
class QLineEdit;

class CDPM7Config : public QDialog {
    Q_OBJECT
public:
    explicit CDPM7Config(CPM7SettingsBlock& block, QWidget* parent = nullptr);
    // PM7_DIALOG_OK (the block took the controls) or PM7_DIALOG_CANCEL.
    int DoModal();

private:
    // False (after the message) when an edit does not read as a number in
    // its range; with whileTyping an edit that is not yet a number passes.
    bool CheckEdits(bool whileTyping);
    void OnOK();

    CPM7SettingsBlock& m_block;
    std::int16_t m_mode;
    QButtonGroup* m_modes;
    std::array<QLineEdit*, 11> m_edits{};
    std::array<QComboBox*, 5> m_lists{};
    bool m_reporting = false;
};
