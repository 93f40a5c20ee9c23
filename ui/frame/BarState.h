// The main window's bar layout (which toolbars show, where they dock) and its
// place on the screen, kept in the XML profile through the local settings
// store, so that the window reopens as it was closed.
#pragma once

class QMainWindow;

// Writes the layout; nothing without a profile (or with a read-only one).
void SaveBarState(const QMainWindow& frame);
// Restores a layout written before; false (the window as built) when none is
// stored or it does not fit this window.
bool LoadBarState(QMainWindow& frame);
