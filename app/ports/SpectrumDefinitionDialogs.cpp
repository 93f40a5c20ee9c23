/*
 * Keeps the dialogs in one slot; Set returns the raw pointer, so nullptr there means
 * g_defaultDialogs was answering.
 */
#include "app/ports/SpectrumDefinitionDialogs.h"

#include "app/ports/ServiceSlot.h"

namespace {
ISpectrumDefinitionDialogs g_defaultDialogs;
ServiceSlot<ISpectrumDefinitionDialogs> g_dialogs(g_defaultDialogs);
}  // namespace

ISpectrumDefinitionDialogs& GetSpectrumDefinitionDialogs() { return g_dialogs.Get(); }

ISpectrumDefinitionDialogs* SetSpectrumDefinitionDialogs(ISpectrumDefinitionDialogs* dialogs) {
    return g_dialogs.Set(dialogs);
}
