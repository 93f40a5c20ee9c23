// The program run by a script: without a window, on a command file, judged by
// its exit code and its files. Each case runs a copy of the program in a
// folder of its own (the shipped libraries and modules linked beside it);
// command files name their files with absolute paths, so that nothing here
// depends on the program's default folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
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

#include "app/document/VarnexDoc.h"
#include "engine/fits/FitEvaluation.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/DocumentFixture.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(VARNEX_BIN_DIR) + "/VarnexPC";
const fs::path kExamples = fs::path(VARNEX_TEST_DATA_DIR) / ".." / ".." / "examples";
const std::string kModules = "LOADDAQMODULE DAq_Simulator_x64\nLOADDANMODULE DAn_Standard_x64\n";

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

double Total(const CVarnexDocSpectrum& s) {
    double total = 0;
    for (int i = 0; i < s.Counts.GetSize(); ++i) total += s.Counts.GetAt(i);
    return total;
}

std::vector<double> Counts(const CVarnexDocSpectrum& s) {
    return std::vector<double>(s.Counts.GetData(), s.Counts.GetData() + s.Counts.GetSize());
}

// A copy of the program with the build's libraries and modules beside it.
void InstallProgram(const fs::path& bin) {
    fs::create_directories(bin);
    fs::copy_file(kProgram, bin / "VarnexPC");
    for (const auto& entry : fs::directory_iterator(VARNEX_BIN_DIR))
        if (entry.path().extension() == ".so") fs::create_symlink(entry.path(), bin / entry.path().filename());
}

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kProgram)) GTEST_SKIP() << "the program is not built";
        InstallProgram(bin);
        fs::create_directories(folder.File("config"));
    }

    std::string File(const std::string& name) const { return folder.File(name); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }

    // Runs the program headless in the scratch folder on arguments; keeps
    // standard error and returns the exit code.
    int Run(const std::string& arguments) {
        const std::string command = "cd " + Quoted(folder.Path().string()) +
                                    " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" +
                                    Quoted(File("config")) + " " + Quoted((bin / "VarnexPC").string()) + " -headless " +
                                    arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        err = Text(File("err.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int RunLines(const std::string& lines) {
        Write("job.qcm", lines);
        return Run("job.qcm");
    }

    ScratchFolder folder{"varnex-batch"};
    fs::path bin = folder.Path() / "bin";
    std::string err;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---------------------------------------------------------------------------
// Exit codes

TEST_F(BatchRunTest, TheExitCodeTellsWhetherEveryLineSucceeded) {
    Write("inner.qcm", "PARAMETER 0,1\ntry VIEWSPECTRUM 9\n");
    Write("broken.qcm", "VIEWSPECTRUM 9\n");
    struct Case {
        const char* name;
        std::string lines;
        int code;
        const char* told;  // on standard error with a failure
    };
    const Case cases[] = {
        {"clean", "PARAMETER 0,4\nCOORDINATE a\nSAVE " + File("clean.qdf") + "\n", 0, nullptr},
        {"a failed line", "VIEWSPECTRUM 7\nPARAMETER 0,4\n", 2, "the line \"VIEWSPECTRUM 7\" failed"},
        {"a failed line marked try", "try VIEWSPECTRUM 7\nPARAMETER 0,4\n", 0, nullptr},
        // The last line of a nested file was allowed to fail: the EXECUTE
        // line that ran it did not fail.
        {"a nested file ending in a try line", "EXECUTE " + File("inner.qcm") + "\n", 0, nullptr},
        {"a nested file run by its name", "inner\n", 0, nullptr},
        {"a failed line in a nested file", "EXECUTE " + File("broken.qcm") + "\nPARAMETER 0,4\n", 2,
         "VIEWSPECTRUM 9"},
        {"a nested file that is not there", "EXECUTE " + File("absent.qcm") + "\n", 2, "absent.qcm"},
        {"a word nothing can run", "NOSUCHCOMMANDWORD\n", 2, "NOSUCHCOMMANDWORD"},
        {"a save that fails", "SAVE " + File("no-folder/x.qdf") + "\n", 2, "Cannot save the document"},
        {"an open that fails", "OPEN " + File("absent.qdf") + "\n", 2, "Cannot open the document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunLines(c.lines), c.code) << err;
        if (c.told) {
            EXPECT_TRUE(Has(err, c.told)) << err;
        }
        if (c.code == 0) {
            EXPECT_FALSE(Has(err, "failed")) << err;
        }
    }
    EXPECT_TRUE(fs::exists(File("clean.qdf")));
}

TEST_F(BatchRunTest, ACommandFileThatCannotBeReadEndsWithTwo) {
    fs::create_directories(File("folder.qcm"));
    for (const char* file : {"absent.qcm", "folder.qcm"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Run(File(file)), 2) << err;
        EXPECT_TRUE(Has(err, "the command file")) << err;
    }
}

TEST_F(BatchRunTest, HelpNamesTheExitCodes) {
    EXPECT_EQ(Run("--help"), 0);
    const std::string out = Text(File("out.txt"));
    for (const char* part : {"0  every line of the command file succeeded", "1  the start-up failed",
                             "2  the command file could not be run"})
        EXPECT_TRUE(Has(out, part)) << out;
}

// ---------------------------------------------------------------------------
// Questions nobody answers

// The document's coordinate names, from its file.
std::vector<std::string> CoordinatesIn(const std::string& path) {
    DocumentFixture f("varnex-batch-doc");
    EXPECT_TRUE(f.doc.OnOpenDocument(path)) << path;
    std::vector<std::string> names;
    for (const auto& c : f.doc.Coordinates) names.push_back(c->Name);
    return names;
}

TEST_F(BatchRunTest, OpenAfterAChangeLoadsTheSecondFileAndLeavesTheFirstAsItWas) {
    const std::string first = File("first.qdf"), second = File("second.qdf");
    ASSERT_EQ(RunLines("COORDINATE one\nSAVE " + first + "\n"), 0) << err;
    ASSERT_EQ(RunLines("COORDINATE two\nSAVE " + second + "\n"), 0) << err;
    const std::string firstBytes = Text(first);

    struct Case {
        const char* name;
        std::string lines;
    };
    const Case cases[] = {
        // Saving would rewrite the file opened before.
        {"titled", "OPEN " + first + "\nCOORDINATE changed\nOPEN " + second + "\n"},
        // Saving would ask for a name that nobody gives.
        {"untitled", "COORDINATE changed\nOPEN " + second + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(File("result.qdf"));
        EXPECT_EQ(RunLines(c.lines + "SAVE " + File("result.qdf") + "\n"), 0) << err;
        EXPECT_TRUE(Has(err, "Save changes to")) << err;
        EXPECT_TRUE(Has(err, "answered: No")) << err;
        EXPECT_EQ(Text(first), firstBytes);
        EXPECT_EQ(CoordinatesIn(File("result.qdf")), std::vector<std::string>{"two"});
    }
}

// ---------------------------------------------------------------------------
// Replays

TEST_F(BatchRunTest, AListModeFileThatCannotBeOpenedEndsTheRunWithItsMessage) {
    fs::create_directories(File("folder.lmf"));
    for (const char* name : {"absent.lmf", "folder.lmf"}) {
        SCOPED_TRACE(name);
        const std::string path = File(name);
        EXPECT_EQ(RunLines(kModules + "PARAMETER 0,4\nCOORDINATE t0\n"
                           "DEFINE1DIMENSIONALSPECTRUM 0,4095,4,t0,,none,always,T\n"
                           "NEWACQUISITION FILEREAD," + path + "\nSTARTACQUISITION\nWAIT\n"),
                  2)
            << err;
        EXPECT_TRUE(Has(err, path)) << err;  // the message names the file
    }
}

TEST_F(BatchRunTest, GetDAqParametersOnARecordingLetsANewDocumentReplayIt) {
    const std::string recording = File("recording.lmf");
    const std::string analysis = "COORDINATE c0,c1,c2\nDEFINE1DIMENSIONALSPECTRUM 0,4095,8,c2,,none,always,C2\n";
    ASSERT_EQ(RunLines(kModules + "PARAMETER 0,3\nPARAMETER 1,99\n" + analysis + "NEWACQUISITION HARD," +
                       File("recording") + ",ANALYSIS,20000\nSTARTACQUISITION\nWAIT\nSAVE " + File("recorded.qdf") +
                       "\n"),
              0)
        << err;

    // Without parameters the replay is refused, and the run says so.
    const std::string replay = "NEWACQUISITION FILEREAD," + recording + "\nSTARTACQUISITION\nWAIT\n";
    EXPECT_EQ(RunLines(kModules + analysis + replay), 2) << err;
    EXPECT_TRUE(Has(err, "No Parameters defined.")) << err;

    ASSERT_EQ(RunLines(kModules + "GETDAQPARAMETERS " + recording + "\n" + analysis + replay + "SAVE " +
                       File("replayed.qdf") + "\n"),
              0)
        << err;
    DocumentFixture f("varnex-batch-docs");
    CVarnexDoc replayed;
    ASSERT_TRUE(f.doc.OnOpenDocument(File("recorded.qdf")));
    ASSERT_TRUE(replayed.OnOpenDocument(File("replayed.qdf")));
    ASSERT_GE(replayed.Parameters.Values.GetSize(), 2);
    EXPECT_EQ(replayed.Parameters.Values.GetAt(0), 3);
    EXPECT_EQ(replayed.Parameters.Values.GetAt(1), 99);
    ASSERT_EQ(f.doc.Spectra.size(), 1u);
    ASSERT_EQ(replayed.Spectra.size(), 1u);
    // Nearly every event: the converter's last value lies on the range's upper edge.
    EXPECT_GT(Total(*f.doc.Spectra[0]), 19900);
    EXPECT_EQ(Counts(*replayed.Spectra[0]), Counts(*f.doc.Spectra[0]));
}

// ---------------------------------------------------------------------------
// The one-instance rule of hardware runs

// A process of the program started under a user of its own (setpriv), in a
// program folder and configuration of its own; killed with the object.
class ProgramProcess {
public:
    ProgramProcess(const fs::path& folder, int user, const std::string& commandFile) {
        InstallProgram(folder / "bin");
        fs::create_directories(folder / "config");
        std::ofstream(folder / "job.qcm") << commandFile;
        ChownTree(folder, user);
        const std::string program = (folder / "bin" / "VarnexPC").string();
        const std::string config = "XDG_CONFIG_HOME=" + (folder / "config").string();
        const std::string job = (folder / "job.qcm").string();
        const std::string log = (folder / "err.txt").string();
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 2);
                dup2(fd, 1);
            }
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("QT_QPA_PLATFORM");
            ::unsetenv("VARNEX_INSTANCE_COUNT");  // the rule counts for real here
            ::putenv(const_cast<char*>(config.c_str()));
            if (user >= 0) {
                const std::string uid = "--reuid=" + std::to_string(user), gid = "--regid=" + std::to_string(user);
                execlp("setpriv", "setpriv", uid.c_str(), gid.c_str(), "--clear-groups", program.c_str(),
                       "-headless", job.c_str(), static_cast<char*>(nullptr));
            } else {
                execl(program.c_str(), "VarnexPC", "-headless", job.c_str(), static_cast<char*>(nullptr));
            }
            _exit(127);
        }
    }
    ~ProgramProcess() {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // True once the process runs the program (setpriv has given way to it).
    bool WaitUntilRunning() const {
        for (int i = 0; i < 5000; ++i) {
            std::error_code ec;
            const fs::path exe = fs::read_symlink("/proc/" + std::to_string(m_pid) + "/exe", ec);
            if (!ec && exe.filename() == "VarnexPC") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool StillRunning() const {
        int status = 0;
        return waitpid(m_pid, &status, WNOHANG) == 0;
    }
    int Wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static void ChownTree(const fs::path& folder, int user) {
        if (user < 0) return;
        ::chown(folder.c_str(), user, user);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (!entry.is_symlink()) ::lchown(entry.path().c_str(), user, user);
    }

    pid_t m_pid = -1;
    bool m_ended = false;
};

// A short recording: refused while another instance of the same user runs.
std::string RecordingJob(const fs::path& folder) {
    return kModules + "PARAMETER 0,2\nCOORDINATE c0,c1\nNEWACQUISITION HARD," + (folder / "run").string() +
           ",ANALYSIS,1000\nSTARTACQUISITION\nWAIT\n";
}

TEST(OneInstanceRule, OnlyTheSameUsersInstancesRefuseARecording) {
    if (!fs::exists(kProgram)) GTEST_SKIP() << "the program is not built";
    ScratchFolder scratch{"varnex-instances"};
    // As root, both programs run under users no one else uses here, so that
    // other instances on the machine (root's among them) count for neither.
    const bool root = geteuid() == 0;
    const int runner = root ? 65534 : -1;
    struct Case {
        const char* name;
        int sleeperUser;
        bool refused;
    };
    std::vector<Case> cases = {{"same user", runner, true}};
    if (root) cases.push_back({"another user", 65533, false});
    ::chmod(scratch.Path().c_str(), 0755);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path base = scratch.Path() / std::to_string(n++);
        fs::create_directories(base);
        ProgramProcess sleeper(base / "sleeper", c.sleeperUser, "SLEEP 120s\n");
        ASSERT_TRUE(sleeper.WaitUntilRunning());
        ProgramProcess recorder(base / "recorder", runner, RecordingJob(base / "recorder"));
        const int code = recorder.Wait();
        const std::string err = Text(base / "recorder" / "err.txt");
        EXPECT_EQ(Has(err, "only one instance"), c.refused) << err;
        EXPECT_EQ(code, c.refused ? 2 : 0) << err;
        EXPECT_EQ(fs::exists(base / "recorder" / "run.lmf"), !c.refused) << err;
        EXPECT_TRUE(sleeper.StillRunning());  // it was there all along
    }
}

// ---------------------------------------------------------------------------
// The README's example

TEST_F(BatchRunTest, TheReadmeAnalysisRunsAndKeepsItsResults) {
    const std::string example = Text(kExamples / "analysis" / "analysis.qcm");
    ASSERT_FALSE(example.empty());
    // The README shows the file as it is shipped.
    std::string shown;
    std::istringstream lines(example);
    for (std::string line; std::getline(lines, line);) shown += (line.empty() ? "" : "    " + line) + "\n";
    EXPECT_TRUE(Has(Text(kExamples / ".." / "README.md"), shown));

    // As the README says: the command file and the recording in one folder,
    // the program started from there (here its own folder).
    ASSERT_EQ(RunLines(kModules + "PARAMETER 0,4\nPARAMETER 1,5\nCOORDINATE t0,t1,t2,t3\nNEWACQUISITION HARD," +
                       (bin / "run").string() +
                       ",ANALYSIS,50000\nSTARTACQUISITION\nWAIT\n"),
              0)
        << err;
    // A first start: the recording's run leaves no default folders behind.
    for (const auto& entry : fs::directory_iterator(bin))
        if (entry.path().string().ends_with(".Config.xml")) fs::remove(entry.path());
    std::ofstream(bin / "analysis.qcm") << example;
    const std::string command = "cd " + Quoted(bin.string()) +
                                " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" +
                                Quoted(File("config2")) + " ./VarnexPC -headless analysis.qcm >out.txt 2>err.txt";
    fs::create_directories(File("config2"));
    const int status = std::system(command.c_str());
    err = Text(bin / "err.txt");
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << err;

    DocumentFixture f("varnex-batch-readme");
    ASSERT_TRUE(f.doc.OnOpenDocument((bin / "analysis.qdf").string())) << err;
    CVarnexDoc& doc = f.doc;
    ASSERT_GE(doc.Parameters.Values.GetSize(), 1);
    EXPECT_EQ(doc.Parameters.Values.GetAt(0), 4);  // from the recording
    ASSERT_EQ(doc.Spectra.size(), 3u);
    const CVarnexDocSpectrum& all = *doc.Spectra[0];
    const CVarnexDocSpectrum& gated = *doc.Spectra[1];
    const CVarnexDocSpectrum& smoothed = *doc.Spectra[2];
    EXPECT_GT(Total(all), 0.99 * 50000);
    // Channel 1 is in its first peak in a little under half the events.
    EXPECT_GT(Total(gated), 0.4 * 50000);
    EXPECT_LT(Total(gated), 0.55 * 50000);
    EXPECT_NEAR(Total(smoothed), Total(all), 0.01 * Total(all));
    // The Gauss fit of the smoothed first peak of channel 0.
    ASSERT_EQ(smoothed.FitPresent, 1);
    EXPECT_NEAR(smoothed.Fit.GetAt(FIT_GAUSS_POSITION), 800, 4);
    // The integration row of spectrum 2 over the peak: most of its 45 in 100.
    ASSERT_EQ(doc.IntegrationSpectrum, std::vector<std::int32_t>{2});
    EXPECT_GT(doc.IntegrationValue.GetAt(0), 0.4 * 50000);
    EXPECT_LT(doc.IntegrationValue.GetAt(0), 0.5 * 50000);
}

}  // namespace
