// Stand-in for the WAIT check until the command-file runner defines it: no
// wait is ever pending here, so nothing ends. Whoever builds WAIT deletes this
// file and defines CheckWaitEnded with the command files.
#include "app/commands/WaitCheck.h"

void CheckWaitEnded(CVarnexDoc&) {}
