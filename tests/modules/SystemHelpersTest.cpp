// The system helpers of the utilities library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <filesystem>

#include "platform/Prompt.h"
#include "utilities/SystemHelpers.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Exercises the system helpers through what a caller can observe: return values, and the message
// boxes that a ScriptedPrompter records while it is in scope. The prompter has to be created
// before the call under test, and its texts, captions and button types are read afterwards. The
// process tests start real children from a copy of /bin/sleep named VarnexPC, poll until the task
// list shows them, and then kill them and delete the folder before checking results. The function
// here always reports failure and is what the compression self test is replaced with.
bool FailingRoundTrip() { return false; }

// Scope guard for the replaced self test. The replacement is set through a free function and so
// outlives any one call; the destructor takes it back even when a failed ASSERT leaves the test
// early.
class SelfTestOverride {
public:
    explicit SelfTestOverride(bool (*f)()) { SetCompressSelfTestForTests(f); }
    ~SelfTestOverride() { SetCompressSelfTestForTests(nullptr); }
};

TEST(ComponentSelfTest, PassesWithTheRealCompressionObjects) {
    ScriptedPrompter prompter;
    // The argument asks for the warning box, so the empty prompter shows that success stays silent
    // even then.
    EXPECT_TRUE(AreCompressCOMsAvailable(true));
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST(ComponentSelfTest, FailingCompressionShowsTheErrorBoxAndWhenAskedTheWarning) {
    // Declared outside both blocks so that the two calls below meet the same failing self test,
    // while each block has a fresh prompter and counts from zero.
    SelfTestOverride failing(&FailingRoundTrip);
    {
        ScriptedPrompter prompter;
        EXPECT_FALSE(AreCompressCOMsAvailable(false));
        // ASSERT rather than EXPECT, because the next lines index into the recorded boxes and must
        // not run on an empty list.
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_THAT(prompter.Texts()[0], StartsWith("OrlimCompress failed with error "));
        EXPECT_EQ(prompter.Requests()[0].caption, "Error");
    }
    {
        ScriptedPrompter prompter;
        EXPECT_FALSE(AreCompressCOMsAvailable(true));
        // With the warning asked for, the error box still comes first and the component text
        // follows as a second box.
        ASSERT_EQ(prompter.Count(), 2u);
        EXPECT_THAT(prompter.Texts()[0], StartsWith("OrlimCompress failed with error "));
        EXPECT_EQ(prompter.Texts()[1],
                  "COM dll \n     OrlimCompress.dll\nis either not available or not registered!\n"
                  "Compressed VarnexPC document files\ncan not be opened or saved.\n\n"
                  "Please see help file section 'Installation'\nfor further information!");
    }
}

TEST(SystemInformation, FlatBarNeedsAVersionAbove4_72_2106_3) {
    // The bound itself is excluded: 4.72.2106.3 fails and 4.72.2106.4 passes. Earlier parts
    // outweigh later ones, so 4.71.9999.9 fails. Short versions are accepted as input: 4.73 passes
    // on its second part alone, while 4.72 ranks below the bound and the empty text fails.
    const struct {
        const char* version;
        bool expected;
    } cases[] = {{"4.72.2106.3", false}, {"4.72.2106.4", true}, {"5.0.0.0", true},
                 {"4.72", false},        {"4.73", true},        {"4.71.9999.9", false},
                 {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsFlatBarVersion(c.version), c.expected) << c.version;
    EXPECT_TRUE(TestFlatBarAvailable());
    std::uint32_t major = 0;
    // One missing output pointer is enough for the error, even though the other one is valid.
    EXPECT_EQ(GetComCtlVersion(&major, nullptr), E_INVALIDARG);
}

TEST(SystemInformation, DirectorySeparators) {
    EXPECT_TRUE(IsDirectorySeparator('\\'));
    EXPECT_TRUE(IsDirectorySeparator('/'));
    EXPECT_FALSE(IsDirectorySeparator(':'));
    EXPECT_FALSE(IsDirectorySeparator('a'));
}

TEST(SystemMessages, FileNotFoundWithAndWithoutFolders) {
    ScriptedPrompter prompter;
    // The planned answer is for the first box, whose result is checked; the results of the three
    // later calls are ignored.
    prompter.PlanAnswer(IDRETRY);
    std::vector<std::string> folders = {"/outer/a.qcm", "/inner/b.qcm"};
    EXPECT_EQ(FileNotFoundMessage(&folders, "c.qcm", true), IDRETRY);
    std::vector<std::string> none;
    FileNotFoundMessage(&none, "c.qcm", true);
    FileNotFoundMessage(nullptr, "c.qcm", false);
    FileNotFoundMessage(&folders, "c.qcm", false);
    auto requests = prompter.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // Of the two folders only the last one in the list is named in the text.
    EXPECT_EQ(requests[0].text, "File\nc.qcm\nin\n/inner/b.qcm\nnot found.");
    // The type can carry other flags beside the button set, so the mask isolates the buttons
    // before comparing.
    EXPECT_EQ(requests[0].type & MB_TYPEMASK, MB_ABORTRETRYIGNORE);
    // An empty list gives the short text with OK only, even with buttons asked.
    EXPECT_EQ(requests[1].text, "File\nc.qcm\nnot found.");
    EXPECT_EQ(requests[1].type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(requests[2].type & MB_TYPEMASK, MB_OK);
    // Same folders as in the first request, but without buttons asked: the flag alone turns abort,
    // retry, ignore into OK.
    EXPECT_EQ(requests[3].type & MB_TYPEMASK, MB_OK);
}

TEST(SystemMessages, LongNamesAreShortenedForDisplay) {
    // 11 + 80 + 13 = 104 characters, well over the limit of 64, so the long folder in the middle
    // has to give way.
    std::string longPath = "/home/user/" + std::string(80, 'd') + "/sub/file.qcm";
    std::string shortened = AbbreviatePathName(longPath, 64);
    EXPECT_LE(shortened.size(), 64u);
    EXPECT_THAT(shortened, StartsWith("/home/..."));
    EXPECT_THAT(shortened, ::testing::EndsWith("/sub/file.qcm"));
    EXPECT_EQ(AbbreviatePathName("/short/file.qcm", 64), "/short/file.qcm");
    std::string bare(100, 'f');
    EXPECT_EQ(AbbreviatePathName(bare, 64), bare);  // a file name is never cut
}

TEST(SystemMessages, ShorteningAwkwardPathsKeepsTheFileNameAndNeverGrows) {
    // Longer than the limit of 64 by itself, so a path holding it cannot fit unless this part is
    // dropped.
    const std::string longFolder(70, 'x');
    const std::string paths[] = {
        std::string(80, '/'),
        "/" + longFolder + "/",
        "/" + longFolder + "/f",
        "C:\\" + longFolder + "\\sub\\file.qcm",
        "relative/" + longFolder + "/file.qcm",
        "//server/share/" + longFolder + "/file.qcm",
        "/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z/" + longFolder,
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string shortened = AbbreviatePathName(path, 64);
        // Compared with the input's own length and not with 64, because the last path ends in a 70
        // character file name that has to stay whole.
        EXPECT_LE(shortened.size(), path.size());
        // A path ending in a separator has an empty file name here, which leaves only the length
        // check meaningful for it.
        std::string fileName = path.substr(path.find_last_of("/\\") + 1);
        EXPECT_EQ(shortened.substr(shortened.size() - fileName.size()), fileName);
    }
}

TEST(SystemMessages, LastErrorAndUnsupportedFunction) {
    ScriptedPrompter prompter;
    // Set directly before the call that reports it, since library calls in between could change
    // errno. ENOENT is the 2 in the expected text.
    errno = ENOENT;
    DisplayLastError("Open");
    EXPECT_FALSE(ErrorMessageRunningOnX64OS("OpenPortsForNT"));
    EXPECT_THAT(prompter.Texts(),
                ElementsAre(StartsWith("Open failed with error 2: "),
                            "Function call\n   OpenPortsForNT\nis not supporten at x64 OS!"));
    EXPECT_EQ(prompter.Requests()[0].caption, "Error");
}

TEST(Processes, TaskListHoldsThisProcess) {
    std::vector<TaskListEntry> tasks(1024);
    std::uint32_t n = GetTaskListNT(tasks.data(), static_cast<std::uint32_t>(tasks.size()));
    ASSERT_GT(n, 0u);
    // Strictly less than the room given, so the list has ended before the buffer did.
    EXPECT_LT(n, 1024u);
    // The link gives the file the process was started from, which is the name the list is expected
    // to carry.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    bool found = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (tasks[i].ProcessId == static_cast<std::uint32_t>(getpid())) {
            found = true;
            EXPECT_EQ(std::string(tasks[i].ProcessName), self);
            EXPECT_EQ(tasks[i].Window, nullptr);
        }
    }
    EXPECT_TRUE(found);
    // A lower bound only, as other copies of this test program may be running at the same time.
    EXPECT_GE(CountApplications(self), 1);
    EXPECT_EQ(CountApplications("no-such-program-name"), 0);
    // Room for a single entry is too little, and the answer is then 0 instead of a partial list.
    EXPECT_EQ(GetTaskListNT(tasks.data(), 1), 0u);
}

TEST(Processes, ProgramFileDescriptions) {
    // Only the exact name VarnexPC is translated. Another case, an added extension, a foreign
    // program or an empty name comes back unchanged.
    const struct {
        const char* file;
        const char* description;
    } cases[] = {{"VarnexPC", "VarnexPC 2011"},
                 {"varnexpc", "varnexpc"},
                 {"VarnexPC.sh", "VarnexPC.sh"},
                 {"bash", "bash"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(ProgramFileDescription(c.file), c.description) << c.file;
}

// The run preparation counts running instances of the program by its file
// description: a process started from a program file named VarnexPC is listed
// under that name and counts for the description.
TEST(Processes, RunningInstancesOfTheProgramAreCountedByDescription) {
    const char* sleeper = "/bin/sleep";
    if (!std::filesystem::exists(sleeper)) GTEST_SKIP() << "no /bin/sleep to start";
    std::string pattern = (std::filesystem::temp_directory_path() / "varnex-tasks-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the writable string; the folder name
    // is valid only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    const std::string program = folder + "/VarnexPC";
    std::filesystem::copy_file(sleeper, program);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(program.c_str(), "VarnexPC", "30", static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit ends the forked copy at once, without running the rest
        // of the tests or flushing buffers inherited from the parent.
        _exit(127);
    }
    // The child shows under its program file once exec has replaced the fork.
    std::string listedAs;
    std::vector<TaskListEntry> tasks(1024);
    // Until exec succeeds the child is listed as this test program. The loop waits for the new
    // name for 2000 rounds of at least a millisecond, so a child that never appears ends in a
    // failed expectation and not in a hang.
    for (int attempt = 0; attempt < 2000 && listedAs != "VarnexPC"; ++attempt) {
        std::uint32_t n = GetTaskListNT(tasks.data(), static_cast<std::uint32_t>(tasks.size()));
        for (std::uint32_t i = 0; i < n; ++i) {
            if (tasks[i].ProcessId == static_cast<std::uint32_t>(child)) listedAs = tasks[i].ProcessName;
        }
        if (listedAs != "VarnexPC") usleep(1000);
    }
    // Counted while the child is still alive. The expectations come after the kill and the
    // removal, so a failure leaves neither process nor folder behind.
    const int counted = CountApplications("VarnexPC 2011");
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    EXPECT_EQ(listedAs, "VarnexPC");
    EXPECT_GE(counted, 1);
}

// The one-instance rule counts only the caller's own instances: a process
// of the program under another user is listed for that user alone.
TEST(Processes, InstancesAreFoundForTheirOwnUserOnly) {
    const char* sleeper = "/bin/sleep";
    if (!std::filesystem::exists(sleeper)) GTEST_SKIP() << "no /bin/sleep to start";
    std::string pattern = (std::filesystem::temp_directory_path() / "varnex-users-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // mkdtemp creates the folder for its owner only; it is opened to 0755 because a child running
    // as another user must be able to reach the program.
    const std::string folder = pattern;
    ::chmod(folder.c_str(), 0755);
    const std::string program = folder + "/VarnexPC";
    std::filesystem::copy_file(sleeper, program);
    const auto me = static_cast<std::uint32_t>(getuid());
    // Another user only where the test may become one.
    const bool root = geteuid() == 0;
    const std::uint32_t other = 65534;
    auto start = [&](bool asOther) {
        pid_t child = fork();
        if (child == 0) {
            // The group has to change first: once setuid has given up root, setgid would be
            // refused.
            if (asOther && (setgid(other) != 0 || setuid(other) != 0)) _exit(126);
            execl(program.c_str(), "VarnexPC", "30", static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    };
    // Index 0 is the child of the calling user. Index 1 exists only when running as root, so every
    // use of it is guarded by that flag.
    std::vector<pid_t> children{start(false)};
    if (root) children.push_back(start(true));
    auto listed = [](const std::vector<std::uint32_t>& pids, pid_t pid) {
        return std::find(pids.begin(), pids.end(), static_cast<std::uint32_t>(pid)) != pids.end();
    };
    // Each shows under its program file once exec has replaced the fork.
    std::vector<std::uint32_t> mine, others;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        mine = FindUserApplications("VarnexPC 2011", me);
        others = FindUserApplications("VarnexPC 2011", other);
        // Both children must be seen in the same round, and the lists of that round are kept for
        // the checks after the clean-up.
        if (listed(mine, children[0]) && (!root || listed(others, children[1]))) break;
        usleep(1000);
    }
    const int counted = CountUserApplications("VarnexPC 2011");
    for (pid_t child : children) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    EXPECT_TRUE(listed(mine, children[0]));
    EXPECT_GE(counted, 1);
    if (root) {
        EXPECT_TRUE(listed(others, children[1]));
        // Neither list may hold the other user's child; finding both processes would not be enough
        // to prove the separation.
        EXPECT_FALSE(listed(mine, children[1]));
        EXPECT_FALSE(listed(others, children[0]));
    }
}

TEST(SystemInformation, SixtyFourBitAnswers) {
    // Eight byte pointers imply a 64-bit system. A narrower build could run on either kind, so
    // nothing is claimed there.
    if (sizeof(void*) == 8) {
        EXPECT_TRUE(IsWindows64());
    }
    EXPECT_EQ(IsWindows64(), IsWindows64());  // cached
    EXPECT_TRUE(TestUtilitiesComponent(true));
}

}  // namespace
