/*
 * Connects the frame's print and copy commands to the view. The handlers keep the bare view
 * pointer, so the view must outlive them. Both copy commands are enabled only with a document, a
 * current spectrum and a nonzero FastDrawing.
 */
#include "ui/print/PrintCommands.h"

#include "app/document/VarnexDoc.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/view/VarnexView.h"

#include <QAction>

void RegisterPrintCommands(CCommandActions& commands, CVarnexView* view) {
    auto copyEnabled = [view](QAction&) {
        return view->GetDocument() && view->GetDocument()->CurrentSpectrum && view->FastDrawing != 0;
    };
    commands.SetHandler(ID_FILE_PRINT, [view] { view->OnFilePrint(); });
    commands.SetHandler(ID_FILE_PRINT_PREVIEW, [view] { view->OnFilePrintPreview(); });
    commands.SetHandler(ID_EDIT_COPY, [view] { view->CopyGraphic(); }, copyEnabled);
    commands.SetHandler(ID_COPY_GRAPHIC_SCREEN, [view] { view->CopyGraphicScreenColors(); }, copyEnabled);
}
