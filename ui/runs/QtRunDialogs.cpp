/*
 * Runs the wizard and fills the request only after OK; otherwise it returns false and leaves the
 * request untouched.
 */
#include "ui/runs/QtRunDialogs.h"

#include "ui/ports/QtDialogPorts.h"
#include "ui/runs/NewSheet.h"

#include "platform/Prompt.h"

bool CQtRunDialogs::RunNewAcquisitionWizard(NewRunRequest& request) {
    if (!SomebodyToAsk(m_askOffscreen)) return false;
    CDNewSheet sheet(DialogOwner());
    if (sheet.DoModal() != IDOK) return false;
    sheet.FillRequest(request);
    return true;
}
