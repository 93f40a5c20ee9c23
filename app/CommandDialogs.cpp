/*
 * Keeps one replaceable pointer to the command dialogs; while it is null, calls reach the default
 * instance.
 */
#include "CommandDialogs.h"

namespace {
ICommandDialogs g_defaults;
ICommandDialogs* g_dialogs = nullptr;
}  // namespace

ICommandDialogs& GetCommandDialogs() { return g_dialogs ? *g_dialogs : g_defaults; }

ICommandDialogs* SetCommandDialogs(ICommandDialogs* dialogs) {
    ICommandDialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}
