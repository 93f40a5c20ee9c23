// Temporary definitions of the handlers that are not built yet. Each reports
// the command as not available (no box in try mode), sets the command error
// and returns what "nothing ran" means for its keyword. Whoever builds a
// handler deletes its line here and defines it in their own file.
#include "app/interpreter/CommandHandlers.h"
#include "app/commands/PendingHandlers.h"

#include "platform/Prompt.h"

#include <string>

int PendingCommand(CommandCall& call, const char* keyword, int result) {
    if (!call.IsTryMode())
        AfxMessageBox(std::string("->") + keyword + "<-\nis not available in this version.", MB_OK | MB_ICONEXCLAMATION);
    call.Fail();
    return result;
}

int HandleCopyAscii(CommandCall& call) { return PendingCommand(call, "COPYASCII", 0); }
int HandleCopyIntegrationData(CommandCall& call) { return PendingCommand(call, "COPYINTEGRATIONDATA", 0); }
int HandleExportAscii(CommandCall& call) { return PendingCommand(call, "EXPORTASCII", 0); }
int HandleImportAscii(CommandCall& call) { return PendingCommand(call, "IMPORTASCII", 0); }
int HandleNoDisplay(CommandCall& call) { return PendingCommand(call, "NODISPLAY", 0); }
int HandlePasteAscii(CommandCall& call) { return PendingCommand(call, "PASTEASCII", 0); }
int HandleRestart(CommandCall& call) { return PendingCommand(call, "RESTART", 0); }
int HandleSetPath(CommandCall& call) { return PendingCommand(call, "SETPATH", 0); }
