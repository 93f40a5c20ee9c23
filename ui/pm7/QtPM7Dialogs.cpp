/*
 * Each call builds its dialog on the stack over m_owner, runs it and returns its result, so the
 * block and the document are used only during the call.
 */
#include "ui/pm7/QtPM7Dialogs.h"

#include "ui/pm7/PM7ConfigDialog.h"
#include "ui/pm7/PM7InfoDialog.h"
#include "ui/pm7/PM7MeasureDialog.h"

int CQtPM7Dialogs::InfoDialog(CPM7SettingsBlock& block) {
    CDPM7Info dialog(block, m_owner);
    return dialog.DoModal();
}

int CQtPM7Dialogs::ConfigDialog(CPM7SettingsBlock& block) {
    CDPM7Config dialog(block, m_owner);
    return dialog.DoModal();
}

int CQtPM7Dialogs::MeasureDialog(CPM7SettingsBlock& block, IPM7Document* document) {
    CDPM7Measure dialog(block, document, m_owner);
    return dialog.DoModal();
}
