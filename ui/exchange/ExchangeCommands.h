// The view's exchange commands in the frame's menus, context menu and
// accelerators: copy and paste as text and as the spectrum record, export
// and import of data files, clearing the clipboard and the delimiter dialog.
#pragma once

class CCommandActions;
class CVarnexView;

void RegisterExchangeCommands(CCommandActions& commands, CVarnexView* view);
