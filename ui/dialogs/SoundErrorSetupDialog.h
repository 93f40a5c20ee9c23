// "Sound Error Setup": where the error sounds go, the PC speaker (1223) or
// the default sound card (1224). The caller presets the field from the
// application's setting and stores it back after OK.
#pragma once

#include "ui/dialogs/RadioChoiceDialog.h"

#include <cstdint>

class CDSoundErrorSetup : public CRadioChoiceDialog {
    Q_OBJECT
public:
    explicit CDSoundErrorSetup(QWidget* parent = nullptr);
    // The identifier of the checked button; read on opening, written at OK.
    std::int32_t SoundDevice = 0;
    // IDOK or IDCANCEL.
    int DoModal();
};
