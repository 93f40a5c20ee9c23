/*
 * Connects the exchange command ids to methods of the view, most of them with a test that decides
 * whether the command is enabled. The tests look for a document first and then ask the core's Can
 * functions. The handlers keep the raw view pointer, so the view must live as long as they can be
 * called.
 */
#include "ui/exchange/ExchangeCommands.h"

#include "app/exchange/SpectrumExchange.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/view/VarnexView.h"

#include <QAction>

void RegisterExchangeCommands(CCommandActions& commands, CVarnexView* view) {
    // Dereferences without a test, so each user checks GetDocument first and relies on && to stop
    // there. Fetching the document at each call follows a change of document.
    auto doc = [view]() -> CVarnexDoc& { return *view->GetDocument(); };
    auto fast = [view] { return view->FastDrawing != 0; };
    // The helpers are captured by value because the handlers outlive this function; references to
    // these locals would dangle.
    auto copyEnabled = [view, doc, fast](QAction&) { return view->GetDocument() && CanCopySpectrum(doc(), fast()); };
    auto exportEnabled = [view, doc](QAction&) { return view->GetDocument() && CanExportImport(doc()); };
    auto pasteEnabled = [view, doc, fast](QAction&) { return view->GetDocument() && CanPasteAscii(doc(), fast()); };

    // Has no enabling test: the settings belong to the view, so no document is needed.
    commands.SetHandler(ID_DECIMAL_AND_DELIMITER, [view] { view->OnSelectDelimiter(); });
    commands.SetHandler(ID_COPY_ASCII, [view] { view->CopyAscii(); }, copyEnabled);
    commands.SetHandler(ID_COPY_SPECTRUM_BINARY, [view] { view->CopySpectrumBinary(); }, copyEnabled);
    commands.SetHandler(
        ID_COPY_INTEGRATION_DATA, [view] { view->CopyIntegrationData(); },
        [view, doc](QAction&) { return view->GetDocument() && CanCopyIntegrationData(doc()); });
    // The two paste commands share one test and differ only in the clear argument.
    commands.SetHandler(ID_PASTE_ASCII, [view] { view->PasteAscii(true); }, pasteEnabled);
    commands.SetHandler(ID_PASTE_ASCII_NO_CLEAR, [view] { view->PasteAscii(false); }, pasteEnabled);
    commands.SetHandler(
        ID_PASTE_BINARY_APPEND, [view] { view->PasteSpectrumBinary(); },
        [view, doc, fast](QAction&) { return view->GetDocument() && CanPasteSpectrumBinary(doc(), fast()); });
    // The braces pass an empty file name. The import commands use the same test as export, since
    // CanExportImport answers for both.
    commands.SetHandler(ID_EXPORT_ASCII, [view] { view->ExportAscii({}); }, exportEnabled);
    commands.SetHandler(ID_IMPORT_ASCII, [view] { view->ImportAscii({}, true); }, exportEnabled);
    commands.SetHandler(ID_IMPORT_ASCII_NO_CLEAR, [view] { view->ImportAscii({}, false); }, exportEnabled);
    commands.SetHandler(ID_CLEAR_CLIPBOARD, [] { ClearExchangeClipboard(); },
                        [](QAction&) { return CanClearClipboard(); });
}
