/*
 * Getter and setter share one atomic slot; while it holds nullptr, callers get g_none.
 */
#include "app/ports/RunDialogs.h"

#include "app/ports/ServiceSlot.h"

namespace {
IRunDialogs g_none;
constinit ServiceSlot<IRunDialogs> g_slot(g_none);
}  // namespace

IRunDialogs& GetRunDialogs() { return g_slot.Get(); }
IRunDialogs* SetRunDialogs(IRunDialogs* dialogs) { return g_slot.Set(dialogs); }
