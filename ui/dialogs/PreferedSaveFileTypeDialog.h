// "Prefered Save File Type": the storage format that saving a document
// chooses by default ("QDF (Normal)", "QDFZ (Zipped)", "QDFD (Deflated)"),
// kept in the profile ("Settings\Save", "PreferedSaveFileType").
#pragma once

#include "ui/dialogs/RadioChoiceDialog.h"

class CDPreferedSaveFileType : public CRadioChoiceDialog {
    Q_OBJECT
public:
    // Opens with the profile's format checked (zipped without an entry,
    // none for a value that is no format).
    explicit CDPreferedSaveFileType(QWidget* parent = nullptr);
    // IDCANCEL (2) for Cancel, else the chosen format (1246, 1247 or 1248),
    // which OK has written to the profile.
    int DoModal();
    // What OK does: the checked format goes to the profile and ends the
    // dialog; nothing while no format is checked.
    void OnOK() override;
};
