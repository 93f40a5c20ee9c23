/*
 * Holds the main frame in an atomic pointer without a fallback, so callers must test for nullptr,
 * and runs commands through a view's interpreter. Both runners hold the interpreter by shared_ptr
 * and stop early when the view has none.
 */
#include "app/ports/UserInterface.h"

#include "app/interpreter/VarnexCommand.h"

#include <atomic>

namespace {
std::atomic<IMainFrame*> g_mainFrame{nullptr};
}

IMainFrame* GetMainFrame() { return g_mainFrame.load(); }

IMainFrame* SetMainFrame(IMainFrame* frame) { return g_mainFrame.exchange(frame); }

bool IMainFrame::ExecuteViewCommandFile(const std::string& path) {
    IVarnexView* view = GetActiveView();
    const std::shared_ptr<CVarnexCommand> interpreter = view ? view->GetInterpreter() : nullptr;
    if (!interpreter) return false;
    interpreter->CommandLine = "Execute " + path;
    interpreter->RunCommand(view->GetDocument(), false, true);
    // Takes the bare path, not the command text composed above.
    return interpreter->ExecuteFile(path) != 0;
}

int RunCommandMessage(IVarnexView& view, std::string& line) {
    // Held for the whole line: the view may be closed while the line waits.
    const std::shared_ptr<CVarnexCommand> interpreter = view.GetInterpreter();
    if (!interpreter) return CMDRESULT_DONE;
    interpreter->TargetDocument = view.GetDocument();
    std::string work = line;
    const int r = interpreter->Execute(work);
    if (r == CMDRESULT_EXIT) return CMDRESULT_EXIT;
    // Nothing ran: the sender's line stays untouched and the page is not refreshed.
    if (r == CMDRESULT_NONE) return CMDRESULT_DONE;
    line = work;
    if (r != CMDRESULT_VIEW_UPDATED) view.RefreshPage();
    return CMDRESULT_DONE;
}
