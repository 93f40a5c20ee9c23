#include "ui/frame/MainWindow.h"

#include "app/document/VarnexDoc.h"
#include "ui/frame/EmptyPageView.h"
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QStyleFactory>

std::unique_ptr<CMainFrame> OpenMainWindow(CVarnexDoc& document) {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
    auto frame = std::make_unique<CMainFrame>();
    auto* view = new CEmptyPageView(&document, frame.get());
    frame->SetView(view, view);
    if (!frame->LoadFrame()) return nullptr;
    frame->show();
    frame->ApplyFocusRule();
    return frame;
}
