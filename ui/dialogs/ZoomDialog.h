// The zoom dialog of the view's "Zoom" command: the position 0 to 6 of the
// chosen zoom (100 % to 10 %, width and page aligned), as the main
// toolbar's zoom box numbers them.
#pragma once

#include "ui/dialogs/RadioChoiceDialog.h"

#include <cstdint>

class CDZoom : public CRadioChoiceDialog {
    Q_OBJECT
public:
    explicit CDZoom(QWidget* parent = nullptr);
    // The checked position; -1 (none checked) unless the caller presets it.
    std::int32_t Zoom = -1;
    // IDOK or IDCANCEL.
    int DoModal();
};
