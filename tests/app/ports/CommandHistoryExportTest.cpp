// The history export file: oldest line first with CR LF, the placeholder
// like any line, the file dialog when no name is given, and the two failure
// messages, after which an existing file is still whole.
#include "support/FakeFileDialogs.h"
#include "support/ScratchFolder.h"

#include "app/ports/CommandHistoryExport.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

// Exports history lines into a real scratch folder and compares the resulting bytes, read in
// binary so that CR LF is seen as written. ExportHistoryLines is given just the lines and a path;
// the prompter and the dialogs are not passed to it, so the fixture has to hold both before a call
// for messages and file requests to be recorded. The tests then check the return value, the file
// and these records together.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next step.
    std::ofstream(path, std::ios::binary) << bytes;
}

class CommandHistoryExportTest : public ::testing::Test {
protected:
    ScratchFolder folder{"varnex-history-export"};
    ScriptedPrompter prompter;
    FakeFileDialogs dialogs;
};

TEST_F(CommandHistoryExportTest, WritesTheOldestLineFirstEachEndedByCrLf) {
    const std::string path = folder.File("history.log");
    struct Case {
        std::vector<std::string> lines;  // top (newest) first
        std::string file;
    };
    // The cases share one path, so each export must replace the file left by the one before; the
    // last, without lines, must leave it empty. An empty line becomes a bare CR LF, and the byte
    // E4 goes out unconverted.
    for (const Case& c : {Case{{"third", "second", "first"}, "first\r\nsecond\r\nthird\r\n"},
                          Case{{"*** empty list ***"}, "*** empty list ***\r\n"},
                          Case{{"only", "*** empty list ***"}, "*** empty list ***\r\nonly\r\n"},
                          Case{{"with\xE4umlaut", ""}, "\r\nwith\xE4umlaut\r\n"},
                          Case{{}, ""}}) {
        ASSERT_TRUE(ExportHistoryLines(c.lines, path));
        EXPECT_EQ(ReadFile(path), c.file);
    }
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(CommandHistoryExportTest, WithoutANameTheSaveDialogAsksAndCancelWritesNothing) {
    const std::string chosen = folder.File("chosen.log");
    // The planned answers are used in order: the first export gets the name, the second the
    // cancel.
    dialogs.PlanChoice(chosen);
    dialogs.PlanCancel();
    ASSERT_TRUE(ExportHistoryLines({"b", "a"}, ""));
    EXPECT_EQ(ReadFile(chosen), "a\r\nb\r\n");
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const FileDialogRequest& request = dialogs.requests[0];
    EXPECT_FALSE(request.Open);
    EXPECT_EQ(request.Flags & OFN_OVERWRITEPROMPT, OFN_OVERWRITEPROMPT);
    EXPECT_EQ(request.Filter, "History File (*.log)|*.log|Common Files (*.log, *.txt)|*.log;*.txt||");
    EXPECT_EQ(request.Title, "Save  Varnex History File");
    EXPECT_EQ(request.DefaultExtension, "log");
    EXPECT_TRUE(request.InitialFolder.empty());

    // Cancelled: done, nothing written anywhere.
    EXPECT_TRUE(ExportHistoryLines({"c"}, ""));
    EXPECT_EQ(ReadFile(chosen), "a\r\nb\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(CommandHistoryExportTest, AFileThatCannotBeCreatedIsReported) {
    // The parent folder does not exist, so creating the file fails.
    const std::string path = folder.File("no-such-folder/history.log");
    EXPECT_FALSE(ExportHistoryLines({"a"}, path));
    ASSERT_EQ(prompter.Count(), 1u);
    const PromptRequest box = prompter.Requests()[0];
    EXPECT_EQ(box.text, "The command history export failed.\nCould not create \n\t" + path);
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CommandHistoryExportTest, AFailedWriteIsReportedAndLeavesTheOldFileWhole) {
    const std::string path = folder.File("history.log");
    WriteFile(path, "old history\r\n");
    // Files may not grow past 64 bytes: the writing fails part way.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write return an error, which is the case under test.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard limit again.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Twenty lines of 30 characters plus CR LF make 640 bytes, well past the limit of 64.
    const bool result = ExportHistoryLines(std::vector<std::string>(20, std::string(30, 'x')), path);
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // output of their own.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(result);
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"The command history export failed.\nCould not write to file\n\t" + path});
    // The old 13 bytes survive only if the new text is not written straight over them.
    EXPECT_EQ(ReadFile(path), "old history\r\n");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
