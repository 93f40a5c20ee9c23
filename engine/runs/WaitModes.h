// The values of the pending-WAIT word (RunDocumentData::WaitMode): the
// command language sets it, the list-mode step watches it while a run goes
// on.
#pragma once

#include <cstdint>

enum : std::int32_t {
    WAITMODE_NONE = 0,
    WAITMODE_RUN = 1,     // until the run is no longer running
    WAITMODE_TIME = 2,    // until the current time has passed WaitTimeTarget
    WAITMODE_EVENTS = 3,  // until EventCounter has passed WaitEventTarget, or the run stops
    WAITMODE_ENDING = -1, // ended; the user-interface thread is restoring the window
};
