#include "ui/frame/CommandBar.h"

#include "ui/frame/FrameCommandIds.h"
#include "ui/frame/FrameResources.h"
#include "ui/frame/InputBox.h"

#include <QAction>
#include <QMainWindow>

CCommandBar::CCommandBar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("CommandBar"));
    setProperty("controlId", IDC_COMMAND_BAR);
    setWindowTitle(BarTitle(BAR_TITLE_COMMAND));
    // The command line belongs under the page: the bar docks at the bottom
    // only (it may still float).
    setAllowedAreas(Qt::BottomToolBarArea);
    setMovable(true);
    setFloatable(true);
}

bool CCommandBar::CreateBar(QMainWindow* frame, QAction* deleteHistory) {
    if (!frame || !deleteHistory) return false;
    addAction(deleteHistory);
    m_inputBox = new CInputBox(this);
    QAction* carrier = addWidget(m_inputBox);
    carrier->setObjectName(QStringLiteral("CommandInput"));
    carrier->setData(ID_COMMAND_INPUT);
    return LayoutInputBox(nullptr, frame);
}

bool CCommandBar::LayoutInputBox(const QRect*, QMainWindow*) {
    // The bar's own layout gives the box, which expands, every pixel the
    // button leaves, at any width of the frame; it only has to be shown.
    if (m_inputBox) m_inputBox->show();
    return true;
}
