/*
 * Hands out the installed file dialogs or, while none are installed, a fallback that answers each
 * request with Cancel.
 */
#include "FileDialogs.h"

namespace {
class CancellingFileDialogs : public IFileDialogs {
public:
    int DoModal(FileDialogRequest&) override { return DIALOG_CANCEL; }
};
CancellingFileDialogs g_cancelling;
IFileDialogs* g_dialogs = nullptr;
}  // namespace

IFileDialogs& GetFileDialogs() { return g_dialogs ? *g_dialogs : g_cancelling; }

IFileDialogs* SetFileDialogs(IFileDialogs* dialogs) {
    IFileDialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}
