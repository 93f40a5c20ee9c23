// EXPORTCOMMANDHISTORY hands its file name (or none, so the box asks) to the
// command line's history; a failed export, or no command line at all, is a
// command error. HELP hands its keyword (or none: the contents) to the main
// window.
#include "support/DocumentFixture.h"

#include "app/interpreter/VarnexCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProgramCommandsTest : public ::testing::Test, public DocumentFixture {
protected:
    ProgramCommandsTest() : DocumentFixture("varnex-program-commands") { doc.OnNewDocument(); }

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

}  // namespace
