// Message pumps, waits and clocks.
//
// Long-running steps of the core call RunPumpHook now and then so that the
// user interface stays responsive; the GUI installs a hook that processes its
// pending events, and without a GUI the hook does nothing.
#pragma once

#include <cstdint>
#include <functional>

using DWORD = std::uint32_t;

// Installs the hook (an empty function removes it); returns the one it replaces.
std::function<void()> SetPumpHook(std::function<void()> hook);
// Runs the installed hook once; nothing when none is installed. A hook that
// pumps again from inside itself is not re-entered.
void RunPumpHook();
bool HasPumpHook();

// Blocks the calling thread for ms milliseconds (0 yields the processor).
void Sleep(unsigned ms);
// Milliseconds of the monotonic clock, wrapping around after 2^32 ms.
DWORD GetTickCount();
// Seconds of the monotonic clock, with sub-microsecond resolution.
double MonotonicSeconds();
