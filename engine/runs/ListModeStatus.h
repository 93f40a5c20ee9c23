// The run word ListModeStatus and its transitions.
//
// The word is written by the commands on the user-interface thread (start,
// pause, rewind, stop), by the list-mode step and by the acquisition thread.
// Every write is a compare-and-swap from the state the writer saw, so that no
// write undoes a request made in between: a stop request in particular is
// never overwritten by anything but the thread that carries it out.
#pragma once

#include <atomic>
#include <cstdint>

enum : std::int32_t {
    LM_STATUS_IDLE = -1,     // no run
    LM_STATUS_STOPPED = -2,  // the run is to be closed by the next step
    LM_STATUS_START = -4,    // start or continue requested
    LM_STATUS_PAUSE = -8,    // prepared or paused
    LM_STATUS_REWIND = -32,  // rewind requested
    LM_STATUS_STOP = -64,    // stop requested, or the run ended by itself
    LM_STATUS_RUNNING = 0,
};

using ListModeStatusWord = std::atomic<std::int32_t>;

// The document's RunState, written by the list-mode step on the acquisition
// thread (and by the stoppers), read anywhere.
enum : std::int32_t { RUNSTATE_IDLE = 0, RUNSTATE_PAUSED = 1, RUNSTATE_RUNNING = 2 };

// The commands' requests. Each returns true when the word now holds the
// request (or already did).
// START: from prepared/paused, running or a pending start. Nothing while a
// rewind is pending (the caller waits for it) or the run is being stopped.
bool RequestListModeStart(ListModeStatusWord& status);
// PAUSE: from idle, running, prepared/paused or a pending start. A pending
// rewind (whose end is the paused state) and a pending stop stay.
bool RequestListModePause(ListModeStatusWord& status);
// STOP: from every state of a run; a stop already under way stays.
bool RequestListModeStop(ListModeStatusWord& status);
// REWIND: from prepared/paused or running (the caller checks the run kind).
bool RequestListModeRewind(ListModeStatusWord& status);

// The step's and the acquisition thread's own moves: from -> to, false when
// the word no longer held from (a request came in between; it stands).
bool AdvanceListModeStatus(ListModeStatusWord& status, std::int32_t from, std::int32_t to);
