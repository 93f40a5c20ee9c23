// The view's print and graphic-copy commands in the frame's menus, bars and
// accelerators.
#pragma once

class CCommandActions;
class CVarnexView;

void RegisterPrintCommands(CCommandActions& commands, CVarnexView* view);
