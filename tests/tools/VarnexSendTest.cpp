// varnex-send against the real program, run without a display on a socket in
// a scratch folder of its own. The program's start-up command file holds it
// open with a shell command that waits for a file the test makes at the end;
// the command lines sent meanwhile run inside that one, as they would inside
// any command that pumps.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "support/ScratchFolder.h"

// Both tests run the sender as a separate process through the shell and judge it by exit code,
// standard output and standard error. The fixture puts a copy of the program into a folder of its
// own, spawns it with a filtered environment and gives each send a socket path inside that folder.
// In the first test two files steer the order of events: one ends the long line, the other lets
// the start-up file go on to EXIT. The second test never starts the program, since its cases are
// expected to fail on their arguments alone.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(VARNEX_BIN_DIR) + "/VarnexPC";
const std::string kSend = std::string(VARNEX_BIN_DIR) + "/varnex-send";
// Only a hang reaches these.
constexpr auto kPatience = std::chrono::seconds(120);

// Quotes for the shell that std::system starts. A single quote inside s would end the quoting
// early, so s must not hold one.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// A file that cannot be opened gives an empty string, so missing output shows up as a failed
// comparison and not as an error of its own.
std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct SendResult {
    // Exit statuses run from 0 to 255, so -1 cannot be mistaken for one.
    int exitCode = -1;
    std::string out, err;
};

class VarnexSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but TearDown still follows; program is
        // -1 then, so nothing is killed.
        if (!fs::exists(kProgram) || !fs::exists(kSend)) GTEST_SKIP() << "the programs are not built";
        fs::create_directories(bin);
        fs::create_directories(folder.File("config"));
        // mkdir also fails when the folder exists, so this checks that it is new. Mode 0700 keeps
        // other users out.
        ASSERT_EQ(::mkdir(runFolder.c_str(), 0700), 0);
        // A copy and not a link: a link would resolve to the build folder when the program asks
        // the system for its own path.
        fs::copy_file(kProgram, bin + "/VarnexPC");
        // Only a last extension of .so counts: libx.so is linked, while libx.so.1 has the
        // extension .1 and is passed over.
        for (const auto& entry : fs::directory_iterator(VARNEX_BIN_DIR))
            if (entry.path().extension() == ".so")
                fs::create_symlink(entry.path(), bin + "/" + entry.path().filename().string());
    }
    void TearDown() override {
        // The check matters twice: kill with -1 would signal every process the user may signal,
        // and WaitForProgram resets the id because a reaped one may be given to another process.
        if (program > 0) {
            // Only when a check failed half-way: the program is ours.
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        }
    }

    // Starts the program on the start-up command file, without a display.
    void StartProgram(const std::string& commandFile) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // rfind at position 0 matches only the start of an entry, so DISPLAY= does not cover
            // WAYLAND_DISPLAY= and both are listed. The last two names are dropped because they
            // are added again below, and a name must not occur twice.
            if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
                entry.rfind("VARNEX_REMOTE_SOCKET=", 0) == 0)
                continue;
            env.push_back(entry);
        }
        env.push_back("XDG_CONFIG_HOME=" + folder.File("config"));
        env.push_back("VARNEX_REMOTE_SOCKET=" + socket);
        // The pointers are taken only once env is complete; a later push_back could move the
        // strings and leave envp pointing at freed memory. The closing null marks the end of the
        // list for posix_spawn.
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = bin + "/VarnexPC";
        std::string file = commandFile;
        char* argv[] = {path.data(), file.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child opens these files as its descriptors 1 and 2, so its messages stay out of the
        // test's output and can be quoted when a check fails.
        posix_spawn_file_actions_addopen(&actions, 1, folder.File("program-out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, folder.File("program-err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn returns the error number itself, so 0 is success. The path is used as it
        // stands, without a search through PATH.
        ASSERT_EQ(posix_spawn(&program, path.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // Waits without a time limit, so the file that releases the start-up script must be made
    // first. An end by a signal gives -1.
    int WaitForProgram() {
        int status = 0;
        ::waitpid(program, &status, 0);
        program = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Blocks until the sender ends. env first drops an inherited socket name, then applies the
    // NAME=value words in environment, so a socket is known only if the caller names one. Both
    // parameters reach the shell as they are; callers quote paths themselves.
    SendResult Send(const std::string& arguments, const std::string& environment = "") {
        static int counter = 0;
        const std::string out = folder.File("send-out-" + std::to_string(counter) + ".txt");
        const std::string err = folder.File("send-err-" + std::to_string(counter++) + ".txt");
        const std::string command = "env -u VARNEX_REMOTE_SOCKET " + environment + " " + Quoted(kSend) + " " +
                                    arguments + " >" + Quoted(out) + " 2>" + Quoted(err);
        const int status = std::system(command.c_str());
        // system gives a wait status, not an exit code: on Linux an exit with 64 arrives as 64 *
        // 256 = 16384 and has to be unpacked.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Text(out), Text(err)};
    }
    std::string WithSocket() const { return "--socket " + Quoted(socket) + " "; }
    // A shell script that waits until the file exists.
    std::string WaitScript(const std::string& name, const std::string& file) {
        const std::string script = folder.File(name);
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before its path is returned.
        std::ofstream(script) << "while [ ! -e " << Quoted(file) << " ]; do sleep 0.02; done\n";
        return script;
    }
    static void Touch(const std::string& file) { std::ofstream(file) << ""; }

    // Members are initialised in the order of declaration: folder has to stay first, and runFolder
    // before socket, because the later paths are built from them.
    ScratchFolder folder{"varnex-send"};
    std::string bin = folder.File("bin");
    std::string runFolder = folder.File("run");
    std::string socket = runFolder + "/VarnexPC-10-1.socket";
    pid_t program = -1;
};

TEST_F(VarnexSendTest, QuestionsAndCommandLinesReachTheRunningProgram) {
    const std::string endFile = folder.File("end");
    const std::string hold = WaitScript("hold.sh", endFile);
    std::ofstream(folder.File("start.qcm")) << "SHELLCOMMAND sh " << hold << "\nEXIT\n";
    StartProgram(folder.File("start.qcm"));

    // The program answers once its start-up command file runs.
    SendResult window;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Sends fail until the program listens, so a failure only leads to another try 20 ms later.
    do {
        window = Send(WithSocket() + "--window --timeout 5");
        if (window.exitCode == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(window.exitCode, 0) << window.err << Text(folder.File("program-err.txt"));
    // The answer is compared with the process id from posix_spawn, which shows that the program
    // started here replied and not another one.
    EXPECT_EQ(window.out, std::to_string(program) + "\n");

    struct Question {
        const char* option;
        const char* answer;
    };
    // Command state 3 is expected while only the start-up file is running; it turns to 2 below
    // while a sent line runs.
    for (const Question& q : {Question{"--run-state", "1\n"}, Question{"--run-mode", "1\n"},
                              Question{"--command-state", "3\n"}}) {
        SCOPED_TRACE(q.option);
        const SendResult r = Send(WithSocket() + q.option);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, q.answer);
    }
    // The socket named by the environment is used as well.
    EXPECT_EQ(Send("--run-state", "VARNEX_REMOTE_SOCKET=" + Quoted(socket)).out, "1\n");

    // A command line has run when varnex-send returns.
    const std::string marker = folder.File("marker");
    const SendResult touched = Send(WithSocket() + "SHELLCOMMAND touch " + Quoted(marker));
    EXPECT_EQ(touched.exitCode, 0) << touched.err;
    EXPECT_TRUE(fs::exists(marker));

    // While a long line runs, another program sees the command state 2, and a
    // line sent meanwhile runs inside it.
    const std::string releaseFile = folder.File("release");
    const std::string longScript = WaitScript("long.sh", releaseFile);
    SendResult longLine;
    // Send returns only when its line has run, so the long line needs a thread. longLine is
    // written there and read here only after join.
    std::thread outer([&] { longLine = Send(WithSocket() + "SHELLCOMMAND sh " + Quoted(longScript)); });
    std::string state;
    const auto busyDeadline = std::chrono::steady_clock::now() + kPatience;
    while (state != "2\n" && std::chrono::steady_clock::now() < busyDeadline) state = Send(WithSocket() + "--command-state").out;
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that is still joinable,
    // which ends the whole test program.
    EXPECT_EQ(state, "2\n");
    const std::string inner = folder.File("inner");
    EXPECT_EQ(Send(WithSocket() + "SHELLCOMMAND touch " + Quoted(inner)).exitCode, 0);
    EXPECT_TRUE(fs::exists(inner));
    EXPECT_EQ(Send(WithSocket() + "--command-state").out, "2\n") << "the outer line still runs";
    // Has to come before join, which would otherwise wait for a line that itself waits for this
    // file.
    Touch(releaseFile);
    outer.join();
    EXPECT_EQ(longLine.exitCode, 0) << longLine.err;
    EXPECT_EQ(Send(WithSocket() + "--command-state").out, "3\n");

    // The start-up command file goes on to EXIT: an orderly end that takes the
    // socket away.
    Touch(endFile);
    EXPECT_EQ(WaitForProgram(), 0) << Text(folder.File("program-err.txt"));
    EXPECT_FALSE(fs::exists(socket));
    const SendResult gone = Send(WithSocket() + "--run-state");
    EXPECT_EQ(gone.exitCode, 2);
    EXPECT_NE(gone.err.find("no VarnexPC answers"), std::string::npos) << gone.err;
}

TEST_F(VarnexSendTest, AWrongCommandLineIsRefusedWithItsUsage) {
    struct Case {
        std::string arguments;
        const char* problem;
    };
    // The 70000 digits are meant to pass the sender's own limit, yet stay below the 131072 bytes
    // Linux commonly allows for one argument, so the shell can still hand them over.
    const Case cases[] = {
        {"", "nothing to send"},
        {"--run-state --run-mode", "one question at a time"},
        {"--run-state SHOW STATUS", "takes no command line"},
        {"--timeout", "needs a value"},
        {"--timeout soon --run-state", "number of seconds"},
        {"--frobnicate", "unknown option"},
        {"PARAMETER " + std::string(70000, '1'), "longer than"},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters so that the case with 70000 digits does not flood the report.
        SCOPED_TRACE(c.arguments.substr(0, 40));
        const SendResult r = Send(WithSocket() + c.arguments);
        EXPECT_EQ(r.exitCode, 64);
        EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Usage: varnex-send"), std::string::npos);
    }
    // Help that was asked for goes to standard output with code 0 and needs no socket, while the
    // usage after a mistake goes to standard error.
    const SendResult help = Send("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--command-state"), std::string::npos);
}

}  // namespace
