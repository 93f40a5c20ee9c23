/*
 * Runs one of two list-mode file dialogs and brings their results into the same public fields. A
 * process-wide flag picks the style when the front is constructed, so changing the flag later
 * affects only fronts built afterwards.
 */
#include "ui/files/LMFileDialog.h"

#include "ui/files/FileDialogFilters.h"
#include "ui/files/LMFileDialogVista.h"
#include "ui/files/LMFileDialogXP.h"

#include "app/ports/FileDialogs.h"
#include "engine/listmode/LMFHeaderInfo.h"

#include <atomic>

namespace {
std::atomic<bool> g_newFileDialogOffered{true};
}  // namespace

bool CLMFileDialog::ProbeNewFileDialog() { return g_newFileDialogOffered.load(); }

void CLMFileDialog::SetNewFileDialogOffered(bool offered) { g_newFileDialogOffered = offered; }

CLMFileDialog::CLMFileDialog(QWidget* ownerWindow)
    : Style(ProbeNewFileDialog() ? STYLE_NEW : STYLE_CLASSIC), OwnerWindow(ownerWindow) {}

int CLMFileDialog::DoModal() {
    if (Style == STYLE_CLASSIC) {
        unsigned options = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXTENSIONDIFFERENT;
        if (FileMustExist) options |= OFN_FILEMUSTEXIST;
        CLMFileDialogXP dialog(Filter, DefaultExtension, options, OwnerWindow);
        dialog.SetTitle(Title);
        dialog.SetInitialFolder(StartFolder);
        const int result = dialog.DoModal();
        PathName = dialog.PathName();
        // The classic dialog empties its path on Cancel but keeps the comment of its last preview,
        // so Comment counts only together with DIALOG_OK.
        Comment = dialog.GetComment();
        return result;
    }
    CLMFileDialogVista dialog(OwnerWindow);
    dialog.SetTitle(Title);
    dialog.SetStartFolder(StartFolder);
    dialog.SetFilters(SplitFilterText(Filter));
    const int result = dialog.Show();
    PathName = dialog.PathName();
    // The comment of the chosen file, whatever the read reports: empty when
    // the header's texts were not read.
    LMFHeaderInfo info;
    ReadLMFHeaderInfo(info, PathName);
    Comment = info.Comment;
    // Show has its own result codes, 1 and 2, which are mapped here to the constants callers
    // compare with.
    return result == 1 ? DIALOG_OK : DIALOG_CANCEL;
}
