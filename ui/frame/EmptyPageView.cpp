#include "ui/frame/EmptyPageView.h"

#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "ui/frame/MainFrame.h"

#include <QPainter>

CEmptyPageView::CEmptyPageView(CVarnexDoc* document, QWidget* parent)
    : QWidget(parent), m_document(document), m_interpreter(CVarnexCommand::Create()) {
    setObjectName(QStringLiteral("View"));
    setMinimumSize(200, 140);
}

void CEmptyPageView::FocusCommandInput() {
    if (CMainFrame* frame = GetQtMainFrame()) frame->ApplyFocusRule();
}

bool CEmptyPageView::ExecuteCommandFile(const std::string& path) {
    m_interpreter->CommandLine = "execute " + path;
    m_interpreter->TargetDocument = m_document;
    m_interpreter->Execute();
    // True says that the line was handed over, not that the file ran without errors.
    return true;
}

void CEmptyPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    // The page keeps its proportions (2970 by 2100) and fits the window.
    const double ratio = static_cast<double>(kPageWidth) / kPageHeight;
    // Ten pixels stay free on each side. A widget of 820 by 420 leaves 800 by 400; 2 is above the
    // page's ratio of about 1.41, so the height stays 400 and the width becomes about 566.
    QRectF page(0, 0, width() - 20.0, height() - 20.0);
    if (page.width() / page.height() > ratio)
        page.setWidth(page.height() * ratio);
    else
        page.setHeight(page.width() / ratio);
    page.moveCenter(QRectF(rect()).center());
    // The shadow is painted first, and the page then covers all but its right and lower edge.
    painter.fillRect(page.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(page, Qt::white);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(page);
}

void CEmptyPageView::mouseReleaseEvent(QMouseEvent* event) {
    // A click into the page gives the keyboard back to the command line.
    FocusCommandInput();
    QWidget::mouseReleaseEvent(event);
}
