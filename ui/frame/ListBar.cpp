/*
 * Swaps plain command buttons of the main toolbar for widgets: tool buttons with a recent-file
 * menu and a combo box for the zoom. Each widget sits on the bar through a carrier action that
 * holds the command identifier and the "specialButton" mark. ButtonOf finds buttons by that
 * identifier, so the lookups work before and after the swap, and the mark keeps a second call from
 * swapping again.
 */
#include "ui/frame/ListBar.h"

#include "ui/frame/ApplicationCommands.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/view/PageMapping.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int kZoomBoxWidth = 85;
constexpr int kPageRatioItem = 5;

QAction* ButtonOf(const QToolBar& bar, int command) {
    for (QAction* action : bar.actions())
        if (!action->isSeparator() && action->data().toInt() == command) return action;
    return nullptr;
}

}  // namespace

CListBar::CListBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

void CListBar::ReplaceByMenuButton(CCommandActions& commands, int command, int firstRecentCommand) {
    QAction* plain = ButtonOf(*this, command);
    if (!plain || plain->property("specialButton").toBool()) return;
    auto* button = new QToolButton(this);
    button->setObjectName(QString::number(command));
    button->setDefaultAction(commands.Action(command));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(button);
    ConnectRecentFileMenu(menu, firstRecentCommand);
    button->setMenu(menu);
    // The widget goes in before the plain action, which is removed afterwards, so the button keeps
    // its place. The plain action belongs to the command table and only leaves this bar.
    QAction* carrier = insertWidget(plain, button);
    carrier->setData(command);
    carrier->setProperty("specialButton", true);
    removeAction(plain);
}

bool CListBar::ReplaceSpecialButtons(CCommandActions& commands) {
    ReplaceByMenuButton(commands, ID_FILE_OPEN, ID_FILE_MRU_DOCUMENT);
    ReplaceByMenuButton(commands, ID_EXECUTE_FILE, ID_FILE_MRU_COMMAND_FILE);
    return InsertZoomCombo(commands);
}

bool CListBar::InsertZoomCombo(CCommandActions& commands) {
    QAction* plain = ButtonOf(*this, ID_ZOOM);
    if (!plain || plain->property("specialButton").toBool()) return true;
    auto* box = new QComboBox(this);
    box->setObjectName(QString::number(ID_ZOOM));
    box->setEditable(false);
    // At least the box's customary width, wider where the style needs it
    // to show "page ratio" whole.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(kZoomBoxWidth);
    box->setToolTip(commands.Action(ID_ZOOM)->toolTip());
    for (int item = 0; item < kZoomChoiceCount; ++item) box->addItem(QString::fromLatin1(ZoomBoxText(item)), item);
    box->setCurrentIndex(kPageRatioItem);
    // activated comes from a choice by the user, not from setCurrentIndex, so showing another zoom
    // in the box does not send a command back.
    connect(box, &QComboBox::activated, this, [this](int index) { emit ZoomChosen(index); });
    QAction* carrier = insertWidget(plain, box);
    carrier->setData(ID_ZOOM);
    carrier->setProperty("specialButton", true);
    removeAction(plain);
    return true;
}

QComboBox* CListBar::ZoomBox() const {
    QAction* carrier = ButtonOf(*this, ID_ZOOM);
    return carrier ? qobject_cast<QComboBox*>(widgetForAction(carrier)) : nullptr;
}

QToolButton* CListBar::RecentFilesButton(int command) const {
    QAction* carrier = ButtonOf(*this, command);
    // A plain button is shown by a QToolButton too, so the cast alone could not tell it from a
    // swapped one; the mark decides.
    return carrier && carrier->property("specialButton").toBool() ? qobject_cast<QToolButton*>(widgetForAction(carrier))
                                                                   : nullptr;
}
