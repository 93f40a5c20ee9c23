// The stand-in for a command whose handler is not built yet.
#pragma once

#include "app/interpreter/VarnexCommand.h"

// Shows "->KEYWORD<-\nis not available in this version." (not in try mode),
// sets the command error and returns result.
int PendingCommand(CommandCall& call, const char* keyword, int result);
