/*
 * Carries the preferred save format from the profile to the radio buttons and, at OK, back again.
 * The format codes serve three times over: as profile value, as button value and as the dialog's
 * result code, so none of them may equal QDialog::Rejected.
 */
#include "ui/dialogs/PreferedSaveFileTypeDialog.h"

#include "app/application/ApplicationServices.h"
#include "platform/Prompt.h"
#include "utilities/XMLProfile.h"

namespace {
constexpr const char* kSection = "Settings\\Save";
constexpr const char* kEntry = "PreferedSaveFileType";
}  // namespace

CDPreferedSaveFileType::CDPreferedSaveFileType(QWidget* parent)
    : CRadioChoiceDialog(QStringLiteral("CDPreferedSaveFileType"), QStringLiteral("Prefered Save File Type"),
                         QStringLiteral("Select the prefered storage format"),
                         {{"QDF (Normal)", SAVETYPE_QDF, QStringLiteral("1246")},
                          {"QDFZ (Zipped)", SAVETYPE_QDFZ, QStringLiteral("1247")},
                          {"QDFD (Deflated)", SAVETYPE_QDFD, QStringLiteral("1248")}},
                         parent) {
    // Remains the choice when there is no profile or reading it throws.
    std::int32_t stored = SAVETYPE_QDFZ;
    if (CXMLProfile* profile = GetActualXMLProfile()) {
        try {
            stored = profile->GetXMLProfileInt(kSection, kEntry, SAVETYPE_QDFZ);
        } catch (const CComError&) {
        }
    }
    CheckValue(stored);
}

void CDPreferedSaveFileType::OnOK() {
    const int chosen = CheckedValue();
    if (chosen == -1) return;
    if (CXMLProfile* profile = GetActualXMLProfile()) {
        try {
            profile->SetXMLProfileInt(kSection, kEntry, chosen);
        } catch (const CComError&) {
            // An unwritable profile keeps its old entry; the choice still
            // holds for this session.
        }
    }
    // done() rather than accept(), so that exec() returns the format itself, for instance 1247,
    // instead of QDialog::Accepted.
    done(chosen);
}

int CDPreferedSaveFileType::DoModal() {
    const int result = exec();
    return result == QDialog::Rejected ? IDCANCEL : result;
}
