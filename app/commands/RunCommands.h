// The run commands' own routines, for callers other than the dispatcher (the
// numbered multi-file runs fetch the DAq parameters with GetDAqParameters).
#pragma once

class CommandCall;

// NEWACQUISITION: true when a run is left prepared.
bool NewCommand(CommandCall& call);
// GETDAQPARAMETERS: the new value of CommandError (true: failure).
bool GetDAqParameters(CommandCall& call);
// UPDATESPECTRUM and FORCELMFFLUSHAFTEREVENT.
void UpdateSpectrumCommand(CommandCall& call);
void SetForceLMFFlushAfterEvent(CommandCall& call);
