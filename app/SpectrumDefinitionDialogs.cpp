/*
 * Serves the spectrum definition dialogs through an atomic pointer that falls back to a default
 * instance.
 */
#include "SpectrumDefinitionDialogs.h"

#include <atomic>

namespace {
ISpectrumDefinitionDialogs g_defaultDialogs;
std::atomic<ISpectrumDefinitionDialogs*> g_dialogs{nullptr};
}  // namespace

ISpectrumDefinitionDialogs& GetSpectrumDefinitionDialogs() {
    ISpectrumDefinitionDialogs* d = g_dialogs.load();
    return d ? *d : g_defaultDialogs;
}

ISpectrumDefinitionDialogs* SetSpectrumDefinitionDialogs(ISpectrumDefinitionDialogs* dialogs) {
    ISpectrumDefinitionDialogs* previous = g_dialogs.exchange(dialogs);
    // The default's address is returned for "none installed", so the caller gets an object either
    // way.
    return previous ? previous : &g_defaultDialogs;
}
