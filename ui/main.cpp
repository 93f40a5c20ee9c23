// The program VarnexPC. It only chooses its user interface: the main window
// when a display is there, else the headless form; everything else happens
// in RunVarnexProgram.
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/application/ProgramStartup.h"
#include "app/ports/ProgramUserInterface.h"

#ifdef VARNEX_HAVE_MAIN_WINDOW
#include <QApplication>

#include "ui/frame/ProgramWindow.h"
#endif

namespace {

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

int RunHeadless(const std::vector<std::string>& arguments) {
    CHeadlessProgramUserInterface ui;
    return RunVarnexProgram(arguments, ui);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = Arguments(argc, argv);
    if (RunsWithoutDisplay(arguments)) return RunHeadless(arguments);
#ifdef VARNEX_HAVE_MAIN_WINDOW
    // The window form: the main window's library makes the user interface.
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // command numbers always use '.'
    const std::unique_ptr<IProgramUserInterface> ui = CreateProgramWindow(application);
    return RunVarnexProgram(Arguments(argc, argv), *ui);
#else
    std::fputs("VarnexPC: this build has no main window; it runs without one.\n", stderr);
    return RunHeadless(arguments);
#endif
}
