/*
 * Lets the user pick the error sound's output device, moving the caller's SoundDevice into the
 * radio buttons and back.
 */
#include "ui/dialogs/SoundErrorSetupDialog.h"

#include "app/application/ApplicationServices.h"
#include "platform/Prompt.h"

CDSoundErrorSetup::CDSoundErrorSetup(QWidget* parent)
    : CRadioChoiceDialog(QStringLiteral("CDSoundErrorSetup"), QStringLiteral("Sound Error Setup"),
                         QStringLiteral("Select Sound Output Device"),
                         {{"Use PC Speaker", SOUND_PC_SPEAKER, QStringLiteral("1223")},
                          {"Use Default Sound Card", SOUND_CARD, QStringLiteral("1224")}},
                         parent) {}

int CDSoundErrorSetup::DoModal() {
    CheckValue(SoundDevice);
    // Cancel leaves SoundDevice as the caller set it. A preset that matches neither button opens
    // the dialog with none checked.
    if (exec() != QDialog::Accepted) return IDCANCEL;
    SoundDevice = CheckedValue();
    return IDOK;
}
