#include "app/ports/ListWindow.h"

#include "app/ports/ServiceSlot.h"

namespace {
IListWindow g_standIn;
constinit ServiceSlot<IListWindow> g_slot(g_standIn);
}  // namespace

IListWindow& GetListWindow() { return g_slot.Get(); }
IListWindow* SetListWindow(IListWindow* window) { return g_slot.Set(window); }
