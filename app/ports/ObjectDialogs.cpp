#include "app/ports/ObjectDialogs.h"

#include "app/ports/ServiceSlot.h"
#include "platform/Prompt.h"

namespace {
IObjectDialogs g_defaultDialogs;
ServiceSlot<IObjectDialogs> g_dialogs(g_defaultDialogs);
}  // namespace

bool IObjectDialogs::DefineCoordinate(std::string&, std::string&) { return false; }
bool IObjectDialogs::DefineCondition(ConditionDialogInput&) { return false; }
bool IObjectDialogs::EditParameter(const std::string&, ParameterDialogInput&) { return false; }

int IObjectDialogs::AskReplaceSet(const std::string& kind, const std::string& name) {
    const std::string text = kind + "\n" + name + "\nalready defined!";
    return MessageBox(text, "Double definition of " + kind, MB_OKCANCEL) == IDOK ? IDOK : IDCANCEL;
}

IObjectDialogs& GetObjectDialogs() { return g_dialogs.Get(); }

IObjectDialogs* SetObjectDialogs(IObjectDialogs* dialogs) {
    IObjectDialogs* previous = g_dialogs.Set(dialogs);
    return previous ? previous : &g_defaultDialogs;
}
