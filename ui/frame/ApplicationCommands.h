// The application's commands in the main window: the settings toggles, the
// module dialogs, Restart, the preferred save type and the three recent-file
// menus, all served by the application object.
#pragma once

class CCommandActions;
class QMenu;
class QWidget;

void RegisterApplicationCommands(CCommandActions& commands, QWidget* owner);
// True when firstCommand is that of a recent-file list (6000, 6016, 6032).
bool IsRecentFileMenuCommand(int firstCommand);
// Makes menu the list's menu: rebuilt from the list each time it opens.
void ConnectRecentFileMenu(QMenu* menu, int firstCommand);
// Fills menu from the list now: one item per entry ("&1 name", ...), or the
// greyed "Recent File" while the list is empty or does not exist.
void FillRecentFileMenu(QMenu* menu, int firstCommand);
