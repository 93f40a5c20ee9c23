/*
 * Routes each CPM7App command, with the app's own settings block, to whichever dialogs are
 * installed at the moment of the call.
 */
#include "pm7/PM7App.h"

namespace {

class CNoPM7Dialogs : public IPM7Dialogs {
public:
    int InfoDialog(CPM7SettingsBlock&) override { return PM7_DIALOG_CANCEL; }
    int ConfigDialog(CPM7SettingsBlock&) override { return PM7_DIALOG_CANCEL; }
    int MeasureDialog(CPM7SettingsBlock&, IPM7Document*) override { return PM7_DIALOG_CANCEL; }
};

CNoPM7Dialogs g_noDialogs;
IPM7Dialogs* g_dialogs = &g_noDialogs;

}  // namespace

IPM7Dialogs* SetPM7Dialogs(IPM7Dialogs* dialogs) {
    IPM7Dialogs* previous = g_dialogs;
    g_dialogs = dialogs ? dialogs : &g_noDialogs;
    return previous == &g_noDialogs ? nullptr : previous;
}

IPM7Dialogs& GetPM7Dialogs() { return *g_dialogs; }

int CPM7App::OnDPM7Info() { return GetPM7Dialogs().InfoDialog(Settings); }
int CPM7App::OnDPM7Config() { return GetPM7Dialogs().ConfigDialog(Settings); }
int CPM7App::OnDPM7Measure(IPM7Document* document) { return GetPM7Dialogs().MeasureDialog(Settings, document); }

// Only an item's first 1024 bytes are compared, so a longer text gives -1; among duplicates the
// lowest index wins.
int FindMenuItem(const std::vector<std::string>& itemTexts, const std::string& text) {
    for (std::size_t i = 0; i < itemTexts.size(); ++i)
        if (itemTexts[i].substr(0, 1024) == text) return static_cast<int>(i);
    return -1;
}
