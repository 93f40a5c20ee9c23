/*
 * Takes the argument list through one whole run and turns the result into an exit code. Help is
 * answered before anything is set up. Otherwise the user interface's services are installed for
 * the length of the run, the application object and the remote server live inside one try block,
 * and start-up, event loop, closing and exit follow in that order. The command outcome is shared
 * state: it is cleared at the start, and its failures are read after the exit step.
 */
#include "app/application/ProgramStartup.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/application/VarnexApp.h"
#include "app/interpreter/CommandOutcome.h"
#include "app/ports/ProgramUserInterface.h"
#include "app/ports/ServiceRegistry.h"
#include "app/remote/RemoteServer.h"
#include "platform/Paths.h"

#include "app/document/DocumentRunThreads.h"

namespace {

// Compares whole arguments without regard to case, so "-Headless" and "--headless" both match,
// while "-headless=1" does not.
bool HasOption(const std::vector<std::string>& arguments, const char* name) {
    for (const std::string& a : arguments)
        if (EqualsNoCase(a, std::string("-") + name) || EqualsNoCase(a, std::string("--") + name)) return true;
    return false;
}

// A variable that exists but is empty counts as not set, so DISPLAY="" does not pass for a
// display.
bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] != '\0';
}

}  // namespace

bool RunsWithoutDisplay(const std::vector<std::string>& arguments) {
    if (HasOption(arguments, "headless")) return true;
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && std::string(platform) == "offscreen")
        return true;
    return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

std::string ProgramUsageText() {
    return "Usage: VarnexPC [-headless] [file]\n"
           "  file       a command file (.qcm) to run after the start-up, or a document to open\n"
           "  -headless  run without a window; message boxes go to standard error and take\n"
           "             their default button (a question whose default would overwrite or\n"
           "             delete a file takes the safe answer), and the program ends after\n"
           "             the command file\n"
           "  -nosplash  no splash window\n"
           "Without a display the program runs as with -headless.\n"
           "Exit codes without a window:\n"
           "  0  every line of the command file succeeded\n"
           "  1  the start-up failed\n"
           "  2  the command file could not be run, or a line of it failed (a line that\n"
           "     begins with \"try\" may fail)\n";
}

int RunVarnexProgram(const std::vector<std::string>& arguments, IProgramUserInterface& ui) {
    if (HasOption(arguments, "help") || HasOption(arguments, "h")) {
        std::fputs(ProgramUsageText().c_str(), stdout);
        return 0;
    }
    // Stays 1 until ExitInstance has given its own code.
    int exitCode = 1;
    // The outcome is shared by the whole process; without the reset, failures counted before this
    // run would turn its exit code into 2.
    GetCommandOutcome().Reset();
    CoreServices services = ui.Services();
    services.application = nullptr;  // the application object installs itself
    CDocumentRunThreads runThreads;  // outlives the document, which stops its threads
    // The local threads step in only when the user interface brings none. Being declared outside
    // the try block, they are destroyed after the application object, also when an exception
    // unwinds it.
    if (!services.workerThreads) services.workerThreads = &runThreads;
    const CoreServices previous = InstallCoreServices(services);
    try {
        CVarnexApp app;
        // Other programs of the user are answered as soon as the main window
        // shows its view, also while the start-up command file runs.
        CRemoteServer remote;
        std::string remoteProblem;
        // A server that cannot start is reported and the run goes on; it has no effect on the exit
        // code.
        if (!remote.Start(RemoteServerOptions(), &remoteProblem))
            std::fprintf(stderr, "VarnexPC: other programs cannot reach this one (%s).\n", remoteProblem.c_str());
        // A false InitInstance skips just the event loop. The closing and exit steps below still
        // run, because ExitInstance tells an orderly early end (0) from a failed start (1).
        if (app.InitInstance(arguments, ui)) ui.RunEventLoop();
        // The server stops while the window and the document still exist; the next call takes both
        // away.
        remote.Stop();
        app.OnMainWindowClosed();
        exitCode = app.ExitInstance();
        // The start-up result comes first, so failed lines are looked at only after a code of 0.
        // With a window they leave the code at 0.
        if (exitCode != 0) {
            std::fputs("VarnexPC: the start-up failed.\n", stderr);
        } else if (ui.IsHeadless() && GetCommandOutcome().AnyFailed()) {
            // A script reads the exit code: a batch in which a line failed
            // (or the command file could not be read) did not do its job.
            const CCommandOutcome& outcome = GetCommandOutcome();
            std::fprintf(stderr, "VarnexPC: %s; %d line(s) failed, %d command file(s) not run.\n",
                         outcome.FirstFailure().c_str(), outcome.FailedLines(), outcome.CommandFilesNotRun());
            exitCode = kExitCommandsFailed;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VarnexPC: %s\n", e.what());
        exitCode = 1;
    }
    // Reached after a normal run and after a caught exception alike, since the handler does not
    // return. By now the application object is gone, so nothing of it still uses the services
    // being replaced.
    RestoreCoreServices(previous);
    return exitCode;
}
