/*
 * Builds the main window around a document and returns it shown, or null when its bars and menus
 * could not be created. The view is made and set first, then the bars, and only then are the
 * view's commands attached to them.
 */
#include "ui/frame/MainWindow.h"

#include "app/document/VarnexDoc.h"
#include "ui/exchange/ExchangeCommands.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/frame/ListBar.h"
#include "ui/frame/MainFrame.h"
#include "ui/print/PrintCommands.h"
#include "ui/view/VarnexView.h"

#include <QAction>
#include <QApplication>
#include <QStyleFactory>

namespace {

// The view's own commands in the frame's menus and bars.
void RegisterViewCommands(CMainFrame& frame, CVarnexView* view) {
    CCommandActions& commands = frame.Commands();
    commands.SetHandler(ID_ZOOM, [view] { view->OnZoom(); }, [view](QAction&) { return view->ZoomEnabled(); });
    // Needs LoadFrame to have run: until then MainToolBar() is null, the cast yields null and the
    // zoom choice would silently stay unconnected.
    if (auto* bar = qobject_cast<CListBar*>(frame.MainToolBar()))
        QObject::connect(bar, &CListBar::ZoomChosen, view, [view](int choice) { view->OnZoomSelect(choice); });
    commands.SetHandler(ID_EXECUTE_FILE, [view] { view->OnExecuteFile(); });
    commands.SetHandler(ID_END_BATCH, [view] { view->OnEndBatch(); },
                        [view](QAction&) { return view->EndBatchEnabled(); });
    RegisterExchangeCommands(commands, view);
    RegisterPrintCommands(commands, view);
}

}  // namespace

std::unique_ptr<CMainFrame> OpenMainWindow(CVarnexDoc& document) {
    // An unavailable style gives null, and the application keeps its current one.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
    auto frame = std::make_unique<CMainFrame>();
    // The frame is the view's Qt parent, so the early return below destroys both.
    auto* view = new CVarnexView(&document, frame.get());
    frame->SetView(view, view);
    if (!frame->LoadFrame()) return nullptr;
    RegisterViewCommands(*frame, view);
    // The document's page state as its file (or a new document) left it.
    view->SetZoom(static_cast<int>(document.ViewRecord.ZoomChoice));
    // Shown first, because the focus rule acts only on an active window.
    frame->show();
    frame->ApplyFocusRule();
    return frame;
}
