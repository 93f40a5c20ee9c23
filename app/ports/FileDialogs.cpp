#include "app/ports/FileDialogs.h"

#include "app/ports/ServiceSlot.h"

namespace {
class CancellingFileDialogs : public IFileDialogs {
public:
    int DoModal(FileDialogRequest&) override { return DIALOG_CANCEL; }
};
CancellingFileDialogs g_cancelling;
constinit ServiceSlot<IFileDialogs> g_slot(g_cancelling);
}  // namespace

IFileDialogs& GetFileDialogs() { return g_slot.Get(); }
IFileDialogs* SetFileDialogs(IFileDialogs* dialogs) { return g_slot.Set(dialogs); }
