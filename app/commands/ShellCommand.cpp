// SHELLCOMMAND: runs the parameters, joined again with ",", through
// "/bin/sh -c" in the folder SETPATH chose (else the working folder), and
// waits for the process while the user-interface thread keeps pumping its
// messages. A command that could not be run, that ended with an exit code
// other than 0 or that a signal ended is a failed line: a command file asks
// whether to go on, and a headless run ends with its failure code.
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/application/ApplicationServices.h"
#include "app/interpreter/CommandHandlers.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "utilities/Bridge.h"

namespace {

// The shell's own code for a command it could not find or start.
constexpr int kShellCannotRun = 127;

// Closes every descriptor above standard error in the child, so that the
// shell inherits no handles of the program.
void CloseInheritedDescriptors() {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0) return;
#endif
    long max = sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (max > 0 ? max : 1024); ++fd) close(static_cast<int>(fd));
}

std::string JoinShellCommand(const CommandCall& call) {
    std::string line;
    for (int i = 1; i <= call.ParameterCount(); ++i) {
        if (i > 1) line += ",";
        line += call.Token(i);
    }
    return line;
}

bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace

int HandleShellCommand(CommandCall& call) {
    const std::string command = JoinShellCommand(call);
    const std::string folder = GetApplicationServices().ShellFolder;
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        MessageBox(std::strerror(error), "Error", MB_OK | MB_ICONINFORMATION);
        call.Fail();
        return CMDRESULT_DONE;
    }
    if (pid == 0) {
        CloseInheritedDescriptors();
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(kShellCannotRun);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(kShellCannotRun);
    }
    int status = 0;
    bool waited = false;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            waited = true;
            break;
        }
        if (done < 0 && errno != EINTR) break;
        Sleep(1);
        PumpMessages(true);
    }
    if (!waited || !Succeeded(status)) call.Fail();
    return CMDRESULT_DONE;
}
