/*
 * Gives spectrum commands their shared steps: view updates go through the document's active view
 * and are skipped without one, while refusals show their message box first and then fail the call.
 */
#include "app/commands/SpectrumCommandSupport.h"

#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/Pickers.h"
#include "app/ports/UserInterface.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"

int CurrentSpectrumNumber(CVarnexDoc& doc) {
    for (std::size_t i = 0; i < doc.Spectra.size(); ++i)
        if (doc.Spectra[i].get() == doc.CurrentSpectrum) return static_cast<int>(i);
    // Index 0 is also a valid result, so callers can't tell the first spectrum from no current
    // one.
    return 0;
}

void UpdateAllViews(CVarnexDoc& doc) {
    if (IVarnexView* view = doc.GetDocActiveView()) view->UpdateView(0);
}

void UpdateViewsIfCurrent(CVarnexDoc& doc, int number) {
    // Matches the spectrum's own SpectrumNumber, not the list index that CurrentSpectrumNumber
    // returns.
    if (doc.CurrentSpectrum && doc.CurrentSpectrum->SpectrumNumber == number) UpdateAllViews(doc);
}

void DropFastBitmap(CVarnexDoc& doc) {
    if (IVarnexView* view = doc.GetDocActiveView()) view->DeleteFastBitmap();
}

bool RefuseCommand(CommandCall& call, const char* message) {
    AfxMessageBox(message, MB_OK);
    call.Fail();
    return false;
}

bool ShowMultiSpectrumRefusal(CommandCall& call, const std::string& function) {
    AfxMessageBox(FormatString("The function\n   %s\nis not available in\nMulti-Spectrum environment!", function.c_str()),
                  MB_OK | MB_ICONEXCLAMATION);
    call.Fail();
    return false;
}

PageDrawing::PageDrawing(CVarnexDoc* doc) : m_doc(doc), m_dc(GetPickers().BeginPageDrawing(doc)) {}
// Pairs with the constructor's BeginPageDrawing on early returns too, passing m_dc on even when it
// is null.
PageDrawing::~PageDrawing() { GetPickers().EndPageDrawing(m_doc, m_dc); }
