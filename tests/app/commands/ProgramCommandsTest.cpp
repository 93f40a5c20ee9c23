// EXPORTCOMMANDHISTORY hands its file name (or none, so the box asks) to the
// command line's history; a failed export, or no command line at all, is a
// command error. HELP hands its keyword (or none: the contents) to the main
// window. SETPATH sets the five default folders and the shell's folder,
// SHELLCOMMAND reports how its command ended, NODISPLAY and RESTART empty the
// page and the document.
#include "support/DocumentFixture.h"
#include "support/KernelSpectra.h"

#include "app/application/VarnexApp.h"
#include "app/interpreter/VarnexCommand.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ProgramCommandsTest : public ::testing::Test, public DocumentFixture {
protected:
    // Only the boxes of the commands count (a build without the modules
    // reports the missing Histext when the document is made).
    ProgramCommandsTest() : DocumentFixture("varnex-program-commands") {
        doc.OnNewDocument();
        prompter.Clear();
    }

    void Run(const std::string& line) {
        std::string work = line;
        RunCommandMessage(view, work);
    }
};

TEST_F(ProgramCommandsTest, ExportCommandHistoryGivesTheBoxItsFileName) {
    struct Case {
        std::string line;
        bool exportSucceeds;
        std::string fileName;
        bool commandError;
    };
    for (const Case& c : {Case{"ExportCommandHistory history.log", true, "history.log", false},
                          Case{"exportcommandhistory", true, "", false},
                          Case{"EXPORTC out.txt ; a comment", true, "out.txt", false},
                          Case{"ExportCommandHistory /nowhere/h.log", false, "/nowhere/h.log", true}}) {
        frame.history.exportedFiles.clear();
        frame.history.exportResult = c.exportSucceeds;
        Run(c.line);
        EXPECT_EQ(frame.history.exportedFiles, std::vector<std::string>{c.fileName}) << c.line;
        EXPECT_EQ(doc.CommandError.load(), c.commandError) << c.line;
    }
}

TEST_F(ProgramCommandsTest, WithoutACommandLineThereIsNothingToExport) {
    frame.hasCommandBar = false;
    Run("ExportCommandHistory history.log");
    EXPECT_TRUE(doc.CommandError.load());
    EXPECT_TRUE(frame.history.exportedFiles.empty());
}

TEST_F(ProgramCommandsTest, HelpOpensTheMainWindowsHelpAtItsKeyword) {
    Run("Help");
    Run("help Condition");
    Run("HELP SPECTRUM, ignored");
    EXPECT_EQ(frame.events, (std::vector<std::string>{"Help ", "Help Condition", "Help SPECTRUM"}));
    EXPECT_FALSE(doc.CommandError.load());
}

// The program's two named folders, set for one test and put back after.
class NamedFolders {
public:
    NamedFolders(const std::string& work, const std::string& program)
        : m_work(VarnexApp().WorkPath), m_program(VarnexApp().ApplicationPath) {
        VarnexApp().WorkPath = work;
        VarnexApp().ApplicationPath = program;
    }
    ~NamedFolders() {
        VarnexApp().WorkPath = m_work;
        VarnexApp().ApplicationPath = m_program;
    }
    NamedFolders(const NamedFolders&) = delete;
    NamedFolders& operator=(const NamedFolders&) = delete;

private:
    std::string m_work, m_program;
};

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && fs::equivalent(a, b, ec);
}

TEST_F(ProgramCommandsTest, SetPathNamesItsFolderWhole) {
    const std::string start = folder.File("start");
    const std::string program = folder.File("program") + "/";
    const std::string held = folder.File("workpath-data");  // a real folder named like the word
    const std::string other = folder.File("applicationpath.old");
    const std::string before = folder.File("before");
    for (const std::string& f : {start, program, held, other, before}) fs::create_directories(f);
    std::ofstream(folder.File("note.txt")) << "a file";
    NamedFolders named(start, program);
    CApplicationServices& services = GetApplicationServices();
    struct Case {
        std::string line;
        std::string folder;  // "": the folders stay as they were
        bool error;
    };
    const std::vector<Case> cases = {
        {"SETPATH workpath", start, false},
        {"setpath WorkPath ; to where it started", start, false},
        {"SETPATH APPLICATIONPATH", program, false},
        {"SETPATH " + held, held, false},
        {"SETPATH " + other, other, false},
        {"SETPATH " + held + "/nothing-here", "", true},
        {"SETPATH " + folder.File("note.txt"), "", true},  // a file is no folder
        {"SETPATH workpath-data", held, false},                     // below the working folder
        {"SETPATH ./start/../workpath-data", held, false},
        {"SETPATH workpaths", "", true},
        {"SETPATH " + folder.File("no/such/folder"), "", true},
        {"SETPATH", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        services.CommandFilePath = services.DocumentPath = services.ExportFilePath = services.ImportFilePath =
            services.LMFPath = services.ShellFolder = before;
        prompter.Clear();
        doc.CommandError = false;
        Run(c.line);
        EXPECT_EQ(doc.CommandError.load(), c.error);
        EXPECT_EQ(prompter.Count(), c.error ? 1u : 0u);
        for (const std::string* f : {&services.CommandFilePath, &services.DocumentPath, &services.ExportFilePath,
                                     &services.ImportFilePath, &services.LMFPath, &services.ShellFolder}) {
            EXPECT_TRUE(SameFolder(*f, c.folder.empty() ? before : c.folder)) << *f;
        }
    }
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How the command ended is the line's result: only a command that ran and
// ended with exit code 0 succeeded.
TEST_F(ProgramCommandsTest, ShellCommandResults) {
    struct Case {
        std::string line;
        bool error;
    };
    const std::vector<Case> cases = {
        {"SHELLCOMMAND exit 0", false},
        {"SHELLCOMMAND true", false},
        {"SHELLCOMMAND exit 1", true},
        {"SHELLCOMMAND exit 3", true},
        {"SHELLCOMMAND kill -KILL $$", true},
        {"SHELLCOMMAND kill -TERM $$", true},
        {"SHELLCOMMAND varnex-no-such-command-here", true},
        {"SHELLCOMMAND echo a,b > joined.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        doc.CommandError = false;
        Run(c.line);
        EXPECT_EQ(doc.CommandError.load(), c.error);
    }
    // The parameters are joined again with ','.
    EXPECT_EQ(FileText(folder.File("joined.txt")), "a,b\n");
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(ProgramCommandsTest, ShellCommandsStartInTheFolderSetPathChose) {
    const std::string data = folder.File("data");
    fs::create_directories(data);
    Run("SETPATH " + data);
    Run("SHELLCOMMAND pwd > where.txt");
    EXPECT_FALSE(doc.CommandError.load());
    EXPECT_TRUE(SameFolder(FileText(data + "/where.txt").substr(0, FileText(data + "/where.txt").size() - 1), data));
    EXPECT_FALSE(fs::exists(folder.File("where.txt")));
    // The program's own working folder stays where it was.
    EXPECT_TRUE(SameFolder(fs::current_path().string(), folder.Path().string()));
}

// A command file goes on after a failed shell step only when asked to; in
// try mode the failure is allowed.
TEST_F(ProgramCommandsTest, AFailedShellStepStopsACommandFileOnlyIfTheUserSaysSo) {
    std::ofstream(folder.File("steps.qcm")) << "SHELLCOMMAND exit 2\nSHELLCOMMAND touch after.txt\n";
    prompter.PlanAnswer(IDNO);
    Run("Execute " + folder.File("steps.qcm"));
    EXPECT_FALSE(fs::exists(folder.File("after.txt")));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_NE(prompter.Texts()[0].find("Continue with command execution?"), std::string::npos);

    prompter.Clear();
    std::ofstream(folder.File("tried.qcm")) << "try SHELLCOMMAND exit 2\nSHELLCOMMAND touch after.txt\n";
    Run("Execute " + folder.File("tried.qcm"));
    EXPECT_TRUE(fs::exists(folder.File("after.txt")));
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(ProgramCommandsTest, NoDisplayLeavesNoSpectrumCurrentAndTheDocumentWhole) {
    doc.Spectra.push_back(Spectrum1D(0, 9, 1));
    doc.CurrentSpectrum = doc.Spectra[0].get();
    const int deletesBefore = view.fastBitmapDeletes;
    Run("NODISPLAY");
    EXPECT_EQ(doc.CurrentSpectrum, nullptr);
    EXPECT_EQ(doc.Spectra.size(), 1u);
    EXPECT_GT(view.fastBitmapDeletes, deletesBefore);
    EXPECT_FALSE(doc.CommandError.load());
}

TEST_F(ProgramCommandsTest, RestartStartsTheDocumentAnew) {
    doc.Spectra.push_back(Spectrum1D(0, 9, 1));
    doc.CurrentSpectrum = doc.Spectra[0].get();
    doc.SetTitle("analysis.qdf");
    frame.history.lines = {"DEFINE1DIMENSIONALSPECTRUM 0,9,1,c0", "COORDINATE c0"};
    Run("RESTART");
    EXPECT_TRUE(doc.Spectra.empty());
    EXPECT_EQ(doc.CurrentSpectrum, nullptr);
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    // The history holds the placeholder, then the RESTART line itself.
    EXPECT_EQ(frame.history.lines.back(), kEmptyHistoryEntry);
    EXPECT_FALSE(doc.CommandError.load());
}

}  // namespace
