// The run commands' own routines, for callers other than the dispatcher (the
// numbered multi-file runs fetch the DAq parameters with GetDAqParameters).
#pragma once

#include "engine/listmode/NewRunRequest.h"

class CommandCall;
class CVarnexDoc;

// NEWACQUISITION: true when a run is left prepared.
bool NewCommand(CommandCall& call);
// The run of one file of a numbered series, from its settings as they stand
// (no command line in between): what "_NEW" does for such a file. True when
// the run is left prepared.
bool PrepareSeriesFileRun(CVarnexDoc& doc, NewRunRequest request);
// GETDAQPARAMETERS: the new value of CommandError (true: failure).
bool GetDAqParameters(CommandCall& call);
// UPDATESPECTRUM and FORCELMFFLUSHAFTEREVENT.
void UpdateSpectrumCommand(CommandCall& call);
void SetForceLMFFlushAfterEvent(CommandCall& call);
