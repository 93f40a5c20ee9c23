// The ASCII delimiter settings of the spectrum view in the XML profile: the
// decimal choice and the column separator of delimited text export. The view
// keeps the two fields; the library fills them in and stores them.
#pragma once

#include "utilities/Bridge.h"  // VARNEX_UTILITIES_API

#include <cstdint>
#include <string>

// Layout version of the stored settings ("Settings"/"DelimiterVersion").
constexpr std::int32_t DELIMITER_SETTINGS_VERSION = 0x06000108;

struct DelimiterSettings {
    std::int32_t Decimal = 1;
    std::string Delimiter = ",";
};

// The stored settings when the profile holds them in this layout version,
// else Decimal 1 and Delimiter ",". Without a profile: the defaults.
VARNEX_UTILITIES_API void ReadDelimiterDefinitions(DelimiterSettings& view);
// Writes the version and both fields; nothing without a profile.
VARNEX_UTILITIES_API void WriteDelimiterDefinitions(const DelimiterSettings& view);
