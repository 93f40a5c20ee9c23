/*
 * Keeps the installed dialogs in one replaceable slot; CWaitCursor asks it separately at start and
 * end, so swapping dialogs in between splits the pair.
 */
#include "app/ports/CommandDialogs.h"

#include "app/ports/ServiceSlot.h"

namespace {
ICommandDialogs g_defaults;
constinit ServiceSlot<ICommandDialogs> g_slot(g_defaults);
}  // namespace

ICommandDialogs& GetCommandDialogs() { return g_slot.Get(); }
ICommandDialogs* SetCommandDialogs(ICommandDialogs* dialogs) { return g_slot.Set(dialogs); }

CWaitCursor::CWaitCursor() { GetCommandDialogs().BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { GetCommandDialogs().EndWaitCursor(); }
