// The Qt forms of the PM7 library's dialogs, installed by the program
// (SetPM7Dialogs); each runs modally over the owner window.
#pragma once

#include "pm7/PM7App.h"

class QWidget;

class CQtPM7Dialogs : public IPM7Dialogs {
public:
    void SetOwnerWindow(QWidget* owner) { m_owner = owner; }
    int InfoDialog(CPM7SettingsBlock& block) override;
    int ConfigDialog(CPM7SettingsBlock& block) override;
    int MeasureDialog(CPM7SettingsBlock& block, IPM7Document* document) override;

private:
    QWidget* m_owner = nullptr;
};
