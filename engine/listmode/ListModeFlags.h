// Mode bits of the list-mode object's ListModeFlags.
#pragma once

#include <cstdint>

enum : std::int32_t {
    LM_HARDWARE = 1,    // the events come from the DAq module online
    LM_FILEREAD = 2,    // the events come from a list-mode file
    LM_WRITEFILE = 4,   // an online run records its events to a file
    LM_NOANALYSIS = 8,  // the DAn module is not called
};
