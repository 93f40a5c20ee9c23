/*
 * Each request is a retry loop that tests the state it last saw and swaps only from that state, so
 * a refused request leaves the word untouched.
 */
#include "engine/runs/ListModeStatus.h"

namespace {

// Replaces the word by request while allowed(current) holds.
template <class Allowed>
bool Request(ListModeStatusWord& status, std::int32_t request, Allowed allowed) {
    std::int32_t current = status.load();
    for (;;) {
        if (current == request) return true;
        if (!allowed(current)) return false;
        // A failed swap, spurious or real, reloads current, so both tests above run again on the
        // new state.
        if (status.compare_exchange_weak(current, request)) return true;
    }
}

}  // namespace

bool RequestListModeStart(ListModeStatusWord& status) {
    return Request(status, LM_STATUS_START, [](std::int32_t s) {
        return s == LM_STATUS_PAUSE || s == LM_STATUS_RUNNING;
    });
}

bool RequestListModePause(ListModeStatusWord& status) {
    return Request(status, LM_STATUS_PAUSE, [](std::int32_t s) {
        return s == LM_STATUS_IDLE || s == LM_STATUS_RUNNING || s == LM_STATUS_START;
    });
}

bool RequestListModeStop(ListModeStatusWord& status) {
    std::int32_t current = status.load();
    for (;;) {
        // STOPPED also counts as success: swapping it back to STOP would undo a stop already
        // further along.
        if (current == LM_STATUS_STOP || current == LM_STATUS_STOPPED) return true;
        if (current == LM_STATUS_IDLE) return false;
        if (status.compare_exchange_weak(current, LM_STATUS_STOP)) return true;
    }
}

bool RequestListModeRewind(ListModeStatusWord& status) {
    return Request(status, LM_STATUS_REWIND, [](std::int32_t s) {
        // RUNNING is 0 and the other named states are negative, so START (-4) and IDLE (-1) are
        // refused.
        return s == LM_STATUS_PAUSE || s >= LM_STATUS_RUNNING;
    });
}

bool AdvanceListModeStatus(ListModeStatusWord& status, std::int32_t from, std::int32_t to) {
    // The strong form is needed because nothing retries here: false must mean the word really
    // differed from the expected state.
    return status.compare_exchange_strong(from, to);
}
