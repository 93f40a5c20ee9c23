// The program from its command line to its exit code, without knowing which
// user interface it has: the program's main function chooses the window or
// the headless form and calls RunVarnexProgram with it.
#pragma once

#include <string>
#include <vector>

class IProgramUserInterface;

// True when the program is to run without a window: "-headless" is given, or
// there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), or the
// toolkit is told to draw off-screen (QT_QPA_PLATFORM=offscreen).
bool RunsWithoutDisplay(const std::vector<std::string>& arguments);

// The exit code of a run without a window in which a line of the command
// file failed or the command file could not be run.
inline constexpr int kExitCommandsFailed = 2;

// Runs the program: start-up, the user interface's event loop, the closing of
// the main window, exit. arguments: the command line after the program name.
// Returns the process exit code: 0 after an orderly run (also one ended by
// EXIT in the start-up command file), 1 when the start-up failed, and,
// without a window, kExitCommandsFailed when a command line outside try mode
// failed or a command file could not be read; a failure is also told on
// standard error.
int RunVarnexProgram(const std::vector<std::string>& arguments, IProgramUserInterface& ui);

// The text of "-help".
std::string ProgramUsageText();
