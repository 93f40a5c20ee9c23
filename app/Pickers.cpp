/*
 * Keeps the replaceable pickers; after null is set, the default instance answers again.
 */
#include "Pickers.h"

namespace {
IPickers g_defaults;
IPickers* g_pickers = nullptr;
}  // namespace

IPickers& GetPickers() { return g_pickers ? *g_pickers : g_defaults; }

IPickers* SetPickers(IPickers* pickers) {
    IPickers* previous = g_pickers;
    g_pickers = pickers;
    return previous;
}
