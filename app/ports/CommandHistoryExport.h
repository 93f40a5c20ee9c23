// The history export file of the command line: plain 8-bit text, one line per
// history entry, oldest first, each line ended by CR LF. The placeholder
// entry is written like any other line when the list holds it.
#pragma once

#include <string>
#include <vector>

// Writes lines (index 0 the newest) to fileName; an empty name asks in the
// program's file dialog, and cancelling it writes nothing and counts as done
// (true). The file is written beside its old form and renamed over it, so a
// failure leaves an existing file whole. Failures show "The command history
// export failed." with the path (error icon) and give false.
bool ExportHistoryLines(const std::vector<std::string>& lines, std::string fileName);
