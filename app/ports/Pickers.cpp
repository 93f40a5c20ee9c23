#include "app/ports/Pickers.h"

#include "app/ports/ServiceSlot.h"

namespace {
IPickers g_defaults;
constinit ServiceSlot<IPickers> g_slot(g_defaults);
}  // namespace

IPickers& GetPickers() { return g_slot.Get(); }
IPickers* SetPickers(IPickers* pickers) { return g_slot.Set(pickers); }
