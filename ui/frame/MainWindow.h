// The program's road to its window: after the start-up has made the
// document, OpenMainWindow builds the main frame with its bars and the view
// of the document, shows it and makes it the program's main frame. The caller
// then runs the Qt event loop; closing the window (its document's save
// question answered) ends it.
#pragma once

#include <memory>

class CMainFrame;
class CVarnexDoc;

// nullptr when the window could not be created (its message was shown).
std::unique_ptr<CMainFrame> OpenMainWindow(CVarnexDoc& document);
