// The main window's resources as data: the main menu and the menu of the
// waiting look, the accelerator table, the buttons of the three toolbars and
// the bar titles. The frame builds its widgets from them, and a toolbar reset
// goes back to them.
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QString>

#include <vector>

struct MenuEntry {
    QString Text;                 // empty with Command 0 and no Popup: a separator
    int Command = 0;              // 0 for a popup
    std::vector<MenuEntry> Popup;
    bool Greyed = false;
};

struct Accelerator {
    QKeySequence Keys;
    int Command = 0;
};

// Menu 128 of the main window.
const std::vector<MenuEntry>& MainMenu();
// Menu 216: the single "Wait" popup of a WAIT with "nomenu".
const std::vector<MenuEntry>& WaitMenu();
// Accelerator table 128.
const std::vector<Accelerator>& MainAccelerators();

// Toolbar buttons (command identifiers, 0 a separator).
const std::vector<int>& MainToolBarButtons();    // 269
const std::vector<int>& ShowToolBarButtons();    // 7003
const std::vector<int>& OptionToolBarButtons();  // 7001

// Bar titles of the string table.
enum BarTitleId : int {
    BAR_TITLE_MAIN = 10,
    BAR_TITLE_COMMAND = 11,
    BAR_TITLE_MENU = 12,
    BAR_TITLE_SHOW = 13,
    BAR_TITLE_OPTION = 14,
    BAR_TITLE_STATUS = 15,
    STRING_CUSTOMIZE = 124,
};
QString BarTitle(int id);

// The text of a command as its menu item shows it, without mnemonic and
// shortcut text; for toolbar-only commands the button's name.
QString CommandText(int command);
// The status-line help and tooltip of a command ("" when it has none).
QString CommandTip(int command);
// The button image of a command (16 by 15 pixels).
QIcon CommandIcon(int command);
