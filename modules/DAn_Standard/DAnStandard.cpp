// DAn_Standard: the analysis that takes every raw value of an event as the
// coordinate of the same index. The event-data array already holds the raw
// values when AnalysisProcessEvent is called, so the analysis leaves it alone.
#include "EmbeddedSource.h"
#include "VarnexModuleInterface.h"

namespace {
const char kInformation[] = "DAn_Standard: coordinates are the raw event values";
}

VARNEX_MODULE_EXPORT const char* AnalysisGetInformationString() { return kInformation; }

VARNEX_MODULE_EXPORT int AnalysisInitialize(CDoubleArray*, CDoubleArray*, CDoubleArray*) {
    return 1;
}

VARNEX_MODULE_EXPORT void AnalysisFinalize(CDoubleArray*, CDoubleArray*, CDoubleArray*) {}

VARNEX_MODULE_EXPORT void AnalysisProcessEvent(CDoubleArray*, CDoubleArray*, CDoubleArray*,
                                               LMFPreEventData*) {}

// This file's own text, for list-mode file headers and documents.
VARNEX_MODULE_EXPORT CSourceCodeInformation* DAnGetSourceCodeInformation() {
    return EmbeddedSourceInformation();
}

VARNEX_MODULE_EXPORT int VarnexModuleResource(const char* type, const char* name, const void** data,
                                              unsigned long long* size) {
    return LookUpEmbeddedSource(type, name, data, size);
}
