// The check between the acquisition thread and a pending WAIT: the list-mode
// step calls it before each event while a WAIT is pending and after each of
// its passes. It ends the wait when its condition is met (the run no longer
// running, the time reached, the event count passed); true when this call
// ended it. Defined with WAIT (WaitCommands.cpp).
#pragma once

class CVarnexDoc;

bool CheckWaitEnded(CVarnexDoc& document);
