/*
 * Offers the zoom positions as radio buttons and hands the chosen one back in Zoom, which Cancel
 * leaves untouched.
 */
#include "ui/dialogs/ZoomDialog.h"

#include "platform/Prompt.h"
#include "ui/view/PageMapping.h"

namespace {
std::vector<RadioChoice> ZoomChoices() {
    std::vector<RadioChoice> choices;
    // The position doubles as button value, so Zoom needs no translation in either direction.
    for (int position = 0; position < kZoomChoiceCount; ++position)
        choices.push_back({ZoomDialogText(position), position, QStringLiteral("Zoom%1").arg(position)});
    return choices;
}
}  // namespace

CDZoom::CDZoom(QWidget* parent)
    : CRadioChoiceDialog(QStringLiteral("CDZoom"), QStringLiteral("Dialog"), QStringLiteral("Zoom"), ZoomChoices(),
                         parent) {}

int CDZoom::DoModal() {
    CheckValue(Zoom);
    if (exec() != QDialog::Accepted) return IDCANCEL;
    Zoom = CheckedValue();
    return IDOK;
}
