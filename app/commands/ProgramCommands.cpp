// Commands that reach beyond the document to the program around it: the
// command history export and the help. (The print, clipboard and data-file
// words of the view join this family.)
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/UserInterface.h"

// EXPORTCOMMANDHISTORY [file]: the command line's history to a text file, or
// to a file chosen in the dialog when no name is given. The box reports its
// own failures; the command error lets a command file stop there.
int HandleExportCommandHistory(CommandCall& call) {
    IMainFrame* frame = GetMainFrame();
    ICommandHistory* history = frame ? frame->GetCommandHistory() : nullptr;
    if (!history || !history->ExportHistory(call.Token(1))) call.Fail();
    return 1;
}

// HELP [keyword]: the help looked up at the keyword; without one the help's
// contents.
int HandleHelp(CommandCall& call) {
    if (IMainFrame* frame = GetMainFrame()) frame->ShowHelpKeyword(call.Token(1));
    return 1;
}
