/*
 * Reports a keyword as unavailable: a box names it outside try mode, and the call fails in both
 * modes.
 */
#include "PendingHandlers.h"

#include "platform/Prompt.h"

#include <string>

int PendingCommand(CommandCall& call, const char* keyword, int result) {
    if (!call.IsTryMode())
        AfxMessageBox(std::string("->") + keyword + "<-\nis not available in this version.", MB_OK | MB_ICONEXCLAMATION);
    call.Fail();
    return result;
}
