/*
 * Hands out the installed file dialogs from one slot, and answers list-mode requests through
 * DoModal unless an implementation overrides that, copying the request in and the chosen path
 * back.
 */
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

int IFileDialogs::DoModalListMode(ListModeFileDialogRequest& request) {
    FileDialogRequest open;
    open.Open = true;
    open.Flags = OFN_HIDEREADONLY | (request.FileMustExist ? OFN_FILEMUSTEXIST : 0u);
    open.Filter = request.Filter;
    open.Title = request.Title;
    open.DefaultExtension = request.DefaultExtension;
    open.InitialFolder = request.StartFolder;
    const int result = DoModal(open);
    // Any result but OK empties the path, so one left from an earlier call cannot pass for a
    // choice.
    request.PathName = result == DIALOG_OK ? open.PathName : std::string();
    request.Comment.clear();
    return result;
}

IFileDialogs& GetFileDialogs() { return g_slot.Get(); }
IFileDialogs* SetFileDialogs(IFileDialogs* dialogs) { return g_slot.Set(dialogs); }
