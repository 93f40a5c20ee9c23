// SHELLCOMMAND: runs the parameters, joined again with ",", through
// "/bin/sh -c" in the working folder, and waits for the process while the
// user-interface thread keeps pumping its messages.
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/interpreter/CommandHandlers.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "utilities/Bridge.h"

namespace {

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

}  // namespace

int HandleShellCommand(CommandCall& call) {
    std::string command = JoinShellCommand(call);
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        MessageBox(std::strerror(error), "Error", MB_OK | MB_ICONINFORMATION);
        call.Fail();
        return CMDRESULT_DONE;
    }
    if (pid == 0) {
        CloseInheritedDescriptors();
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            status = -1;
            break;
        }
        Sleep(1);
        PumpMessages(true);
    }
    // The command's own exit code is its business; a shell that could not run
    // the command at all (not found, not executable) is a failure.
    if (status == -1 || (WIFEXITED(status) && (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127))) {
        call.Fail();
    }
    return CMDRESULT_DONE;
}
