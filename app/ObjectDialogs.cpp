/*
 * Serves the object dialogs through an atomic pointer, with a default instance whose edit dialogs
 * decline and whose replace question is a message box.
 */
#include "ObjectDialogs.h"

#include "platform/Prompt.h"

#include <atomic>

namespace {
IObjectDialogs g_defaultDialogs;
std::atomic<IObjectDialogs*> g_dialogs{nullptr};
}  // namespace

bool IObjectDialogs::DefineCoordinate(std::string&, std::string&) { return false; }
bool IObjectDialogs::DefineCondition(ConditionDialogInput&) { return false; }
bool IObjectDialogs::EditParameter(const std::string&, ParameterDialogInput&) { return false; }

int IObjectDialogs::AskReplaceSet(const std::string& kind, const std::string& name) {
    const std::string text = kind + "\n" + name + "\nalready defined!";
    // An answer other than OK counts as Cancel.
    return MessageBox(text, "Double definition of " + kind, MB_OKCANCEL) == IDOK ? IDOK : IDCANCEL;
}

IObjectDialogs& GetObjectDialogs() {
    IObjectDialogs* d = g_dialogs.load();
    return d ? *d : g_defaultDialogs;
}

IObjectDialogs* SetObjectDialogs(IObjectDialogs* dialogs) {
    IObjectDialogs* previous = g_dialogs.exchange(dialogs);
    // Null is never returned: the first installation gets the default's address, which can be
    // passed back later.
    return previous ? previous : &g_defaultDialogs;
}
