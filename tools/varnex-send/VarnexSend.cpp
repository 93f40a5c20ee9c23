// varnex-send: hands a running VarnexPC of the same user a command line, or
// asks it for the state of its run, from a shell or a script.
//
//   varnex-send [options] COMMAND LINE...   runs the line; returns once it has run
//   varnex-send [options] --run-state       prints 1 idle, 2 paused, 3 running
//   varnex-send [options] --run-mode        prints 1 no run, 2 hardware, 3 list-mode file
//   varnex-send [options] --command-state   prints 2 while a remote line runs, else 3
//   varnex-send [options] --window          prints the program's process id
//
// Exit codes: 0 answered, 1 no answer in time, 2 no VarnexPC to talk to,
// 3 refused, 64 a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application/VarnexApp.h"
#include "app/remote/RemoteClient.h"
#include "app/remote/RemoteSocketPath.h"

namespace {

// Scripts tell the outcomes apart by these codes. The help text below spells the same numbers out
// by hand, so the two have to change together.
constexpr int kExitNoAnswer = 1;
constexpr int kExitNoProgram = 2;
constexpr int kExitRefused = 3;
constexpr int kExitUsage = 64;

const char* kUsage =
    "Usage: varnex-send [options] COMMAND LINE...\n"
    "       varnex-send [options] --run-state | --run-mode | --command-state | --window\n"
    "\n"
    "Hands a running VarnexPC of the same user a command line, which runs as a\n"
    "typed one, and returns once it has run; or asks for the program's state and\n"
    "prints the answer:\n"
    "  --run-state      1 no run, 2 paused, 3 running\n"
    "  --run-mode       1 no run, 2 from the hardware, 3 from a list-mode file\n"
    "  --command-state  2 while a command line from another program runs, else 3\n"
    "  --window         the process id of the program that answered\n"
    "Options:\n"
    "  --socket PATH    the program's socket (default: $VARNEX_REMOTE_SOCKET, else\n"
    "                   VarnexPC-10-1.socket in $XDG_RUNTIME_DIR or /tmp/varnexpc-<uid>)\n"
    "  --timeout SEC    how long to wait for the answer (default: 10 for a question,\n"
    "                   no limit for a command line)\n"
    "  --help           this text\n"
    "Exit codes: 0 answered, 1 no answer in time, 2 no VarnexPC to talk to,\n"
    "3 refused, 64 a wrong command line.\n";

// Returns the exit code, so a caller can leave main with "return Usage(...)". The text goes to
// stderr here and to stdout for --help, which keeps stdout free for answers.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "varnex-send: %s\n%s", problem.c_str(), kUsage);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    std::string socketPath;
    std::string query;
    // Negative stands for "no --timeout given"; the option itself accepts no negative number.
    double timeoutSeconds = -1;
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The first word that does not start with "--" ends the options, and what follows belongs
        // to the command line even if it looks like an option: "--timeout 5 abc --help" sends "abc
        // --help". A single dash, as in "-x", also starts the command line.
        if (optionsEnded || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            words.push_back(a);
            optionsEnded = true;
            continue;
        }
        // Lets a command line begin with a word that itself starts with "--".
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--socket" || a == "--timeout") {
            if (i + 1 >= argc) return Usage(a + " needs a value");
            // Takes the next argument whatever it looks like, so a value may start with "--".
            const std::string value = argv[++i];
            if (a == "--socket") {
                socketPath = value;
            } else {
                char* end = nullptr;
                timeoutSeconds = std::strtod(value.c_str(), &end);
                // strtod stops at the end of an empty string too, hence the separate test for it.
                // The negated comparison also turns away NaN, and the upper limit keeps the
                // milliseconds below, at most 1e9, within an int.
                if (value.empty() || *end != '\0' || !(timeoutSeconds >= 0) || timeoutSeconds > 1e6)
                    return Usage("--timeout needs a number of seconds");
            }
        } else if (RemoteQueryCode(a.substr(2)) != 0) {
            // Also refuses the same question given twice.
            if (!query.empty()) return Usage("ask one question at a time");
            query = a.substr(2);
        } else {
            return Usage("unknown option " + a);
        }
    }
    // Exactly one of question and command line must be there: the two tests are equal when both
    // are missing or both are given.
    if (query.empty() == words.empty()) return Usage(query.empty() ? "nothing to send" : "a question takes no command line");

    std::string line;
    // Joins the words with single spaces, so the shell's quoting is gone: the arguments "a" and "b
    // c" arrive as "a b c".
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    if (line.size() >= kMaxRemoteFrameData)
        return Usage("the command line is longer than " + std::to_string(kMaxRemoteFrameData - 1) + " bytes");
    if (socketPath.empty()) socketPath = DefaultRemoteSocketPath(kRegisteredMessageName);
    const std::uint32_t code = query.empty() ? IPC_EXECUTE_COMMAND : RemoteQueryCode(query);
    // Only a question gets the ten seconds. A command line may run for any length of time, so it
    // keeps -1, which is passed on as no limit.
    if (timeoutSeconds < 0) timeoutSeconds = query.empty() ? -1 : 10;
    // Fractions of a millisecond are cut off: 1.5 becomes 1500, 0.0005 becomes 0.
    const int timeoutMs = timeoutSeconds < 0 ? -1 : static_cast<int>(timeoutSeconds * 1000);

    const RemoteExchange exchange = RemoteRequest(socketPath, code, line, timeoutMs);
    switch (exchange.outcome) {
    case RemoteOutcome::Answered:
        // A command line prints nothing on success; its exit code is the whole answer.
        if (!query.empty()) std::printf("%lld\n", static_cast<long long>(exchange.value));
        return 0;
    case RemoteOutcome::NoConnection:
        std::fprintf(stderr, "varnex-send: no VarnexPC answers: %s\n", exchange.message.c_str());
        return kExitNoProgram;
    case RemoteOutcome::Refused:
        std::fprintf(stderr, "varnex-send: refused: %s\n", exchange.message.c_str());
        return kExitRefused;
    case RemoteOutcome::NoAnswer:
        std::fprintf(stderr, "varnex-send: %s\n", exchange.message.c_str());
        return kExitNoAnswer;
    default:
        std::fprintf(stderr, "varnex-send: %s\n", exchange.message.c_str());
        return kExitNoAnswer;
    }
}
