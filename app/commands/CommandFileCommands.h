// Command files and batch control: EXECUTECOMMANDFILE (the command-file
// runner), ENDBATCH and EXIT; WAIT and SLEEP hand over to WaitCommands.h.
//
// A command file is plain text, one command line per line (LF, CR-LF or CR
// line ends; the last line needs none). Files nest: each line runs through
// the interpreter as a line of the same chain, and -5891 (ENDBATCH, EXIT in a
// file, "No" to the error question, an abort) ends the file and every file
// that encloses it.
#pragma once

#include "app/ports/FileDialogs.h"

#include <string>
#include <vector>

class IVarnexView;

// Command files started from command files nest at most this deep; a file
// that would go deeper (typically one that runs itself) is refused with a
// message and the command error, and every running file ends.
inline constexpr int kMaxCommandFileDepth = 64;

// The lines of a command file's text, at LF, CR-LF or CR; the line ends are
// not part of the lines, and a last line without an end counts.
std::vector<std::string> SplitCommandFileLines(const std::string& text);

// The view's file runner, for the recent command-file menu and the Execute
// menu: makes the file's folder the working folder; a file that cannot be
// read shows "File\n<path>\nnot found." and gives false. Otherwise runs
// "execute <path>" through the view's interpreter on its document and, when
// an EXIT inside the file asked for it, "Exit"; true.
bool ExecuteCommandFileInView(IVarnexView& view, const std::string& path);

// The open dialog that asks for a command file to run (EXECUTECOMMANDFILE
// without a name, the view's Execute...), in the default command-file folder.
FileDialogRequest CommandFileOpenRequest();
