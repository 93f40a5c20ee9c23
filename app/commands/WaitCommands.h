// WAIT and SLEEP, and the end of a pending WAIT.
//
// WaitMode (declared with the document) is the one word that the command
// language shares with the acquisition thread. WAIT sets it on the
// user-interface thread (the dispatcher stores WaitCommand's result); the
// acquisition thread's CheckWaitEnded sees when the wait is over.
//
// Ending a wait is a compare-and-swap of WaitMode from the pending mode to
// WAITMODE_ENDING: exactly one caller wins, every later check finds nothing
// to end. The winner hands the rest to the user-interface thread, which puts
// the window back (tool bars, command bar, menu and accelerators, in that
// order) and sets WaitMode to 0 last. WAITMODE_ENDING is non-zero, so the
// command-file runner and the command line keep waiting until the window is
// whole again.
#pragma once

#include "app/commands/WaitCheck.h"
#include "engine/runs/WaitModes.h"

#include <cstdint>
#include <string>

class CVarnexDoc;

// The longest wait in seconds that WAIT accepts.
inline constexpr std::int64_t kMaxWaitSeconds = 1782000000;

// WAIT's handler proper. tokens[1] (when tokenCount > 1) is the form: none or
// "nomenu" (until the run stops), an event count ("n" or "+n"), seconds
// ("ns"), a relative time ("+ day h:m:s") or a local time
// ("day-month-year:h:m:s"); it is lower-cased in place. Sets the targets and
// enters the waiting look; returns the new WaitMode (0 when there is nothing
// to wait for or the form is refused, with messages 5051-5053 and the command
// error for a bad time). User-interface thread.
int WaitCommand(int tokenCount, std::string* tokens, CVarnexDoc* doc);

// CheckWaitEnded (WaitCheck.h), called by the acquisition thread on every
// pass and by the list-mode step before each event, ends the pending WAIT
// when it is over: it claims the wait and hands the restoring to the
// user-interface thread; it never waits for that thread, so the step may call
// it under the document lock.

// Ends a pending WAIT at once, from any thread: the menu command "Quit Wait
// function" and the end of a wait. On the user-interface thread the window
// is restored before it returns; from another thread the restoring is handed
// to the user-interface thread.
void RestoreRunMenu(CVarnexDoc* doc);

// User-interface thread: completes a wait that another thread has ended
// (WaitMode is WAITMODE_ENDING): restores the window and clears WaitMode
// last. The hand-over queues this call; the command-file runner makes it
// itself while it waits, so it never depends on the queue. Nothing when no
// ended wait is left.
void FinishEndedWait();

// True while the waiting look of WAIT is shown on the current main frame.
bool IsWaitLookShown();

// The clock of the time waits, seconds of the epoch (time()). Tests install
// their own; nullptr restores the system clock. Returns the previous clock.
using WaitClock = std::int64_t (*)();
WaitClock SetWaitClock(WaitClock clock);
std::int64_t WaitClockNow();

// SLEEP's duration for its one parameter (lower-cased in place): "n ms"
// milliseconds, "n m" minutes, "n s" seconds, otherwise 1 ms; a negative n
// gives 0.
std::int64_t SleepMilliseconds(std::string& parameter);
// SLEEP's handler proper: with exactly one parameter the calling thread
// sleeps that long, without pumping messages.
void SleepCommand(int tokenCount, std::string* tokens);
