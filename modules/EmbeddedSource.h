// A module's own source text, built into it so that list-mode files and
// documents can carry the code that produced their data. The build
// generates the definition from the source file (varnex_embed_source).
#pragma once

#include <cstring>

#include "VarnexModuleInterface.h"
#include "utilities/SourceCodeInformation.h"

extern const char kVarnexEmbeddedSource[];
extern const char kVarnexEmbeddedSourceName[];

// The resource type and name under which the text is found.
inline constexpr const char* kVarnexSourceResourceType = "SOURCE";
inline constexpr const char* kVarnexSourceResourceName = "MODULE_SOURCE";

// The list that the module's ...GetSourceCodeInformation entry hands out:
// one item, the embedded source file. Owned by the module.
inline CSourceCodeInformation* EmbeddedSourceInformation() {
    static CSourceCodeInformation* info = [] {
        auto* list = new CSourceCodeInformation;
        list->Items.push_back(new CCodeInformation(kVarnexSourceResourceType, kVarnexSourceResourceName,
                                                   kVarnexEmbeddedSourceName));
        return list;
    }();
    return info;
}

// The module's resource lookup (see SourceCodeInformation.h).
inline int LookUpEmbeddedSource(const char* type, const char* name, const void** data,
                                unsigned long long* size) {
    if (!type || !name || std::strcmp(type, kVarnexSourceResourceType) != 0 ||
        std::strcmp(name, kVarnexSourceResourceName) != 0) {
        return 0;
    }
    if (data) *data = kVarnexEmbeddedSource;
    if (size) *size = std::strlen(kVarnexEmbeddedSource);
    return 1;
}
