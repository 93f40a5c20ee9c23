// PRINT, COPYGRAPHICSPRINT and COPYGRAPHICSSCREEN: the active view prints
// its page without the print dialog, or copies it to the clipboard as a
// picture in print or in screen colours. The view reports a failure; the
// command error tells a command file about it.
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/UserInterface.h"

namespace {

IVarnexView* ActiveView() {
    IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

}  // namespace

int HandlePrint(CommandCall& call) {
    IVarnexView* view = ActiveView();
    if (!view || !view->PrintDirect()) call.Fail();
    return 0;
}

int HandleCopyGraphicsPrint(CommandCall& call) {
    if (!call.Document->CurrentSpectrum) return 0;
    IVarnexView* view = ActiveView();
    if (!view || !view->CopyGraphic()) call.Fail();
    return 0;
}

int HandleCopyGraphicsScreen(CommandCall& call) {
    if (!call.Document->CurrentSpectrum) return 0;
    IVarnexView* view = ActiveView();
    if (!view || !view->CopyGraphicScreenColors()) call.Fail();
    return 0;
}
