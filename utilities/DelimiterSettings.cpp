/*
 * Moves the delimiter settings between the caller's struct and the shared profile, with a version
 * stamp deciding whether stored fields are used.
 */
#include "utilities/DelimiterSettings.h"

#include "utilities/XMLProfile.h"

namespace {
constexpr const char* kSection = "Settings\\Delimiter";
}

void ReadDelimiterDefinitions(DelimiterSettings& view) {
    CXMLProfile* profile = pxmlProfile;
    // The fallback 0 differs from the current version, so an unstamped profile also gets the
    // defaults.
    if (!profile || profile->GetXMLProfileInt("Settings", "DelimiterVersion", 0) != DELIMITER_SETTINGS_VERSION) {
        view = DelimiterSettings{};
        return;
    }
    view.Decimal = profile->GetXMLProfileInt(kSection, "Decimal", 1);
    view.Delimiter = profile->GetXMLProfileString(kSection, "Delimiter", ",");
}

void WriteDelimiterDefinitions(const DelimiterSettings& view) {
    CXMLProfile* profile = pxmlProfile;
    if (!profile) return;
    // Without this stamp, ReadDelimiterDefinitions would ignore the two fields written below.
    profile->SetXMLProfileInt("Settings", "DelimiterVersion", DELIMITER_SETTINGS_VERSION);
    profile->SetXMLProfileInt(kSection, "Decimal", view.Decimal);
    profile->SetXMLProfileString(kSection, "Delimiter", view.Delimiter);
}
