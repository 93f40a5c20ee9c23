// EXPORTCOMMANDHISTORY hands its file name (or none, so the box asks) to the
// command line's history; a failed export, or no command line at all, is a
// command error.
#include "support/DocumentFixture.h"

#include "app/interpreter/VarnexCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test hands one command line to RunCommandMessage on the fixture's view and reads the
// outcome back from the frame's fake history and the document's CommandError flag. OnNewDocument
// runs in the constructor, so a test's first line already meets a new document.
class ExchangeCommandsTest : public ::testing::Test, public DocumentFixture {
protected:
    ExchangeCommandsTest() : DocumentFixture("varnex-exchange") { doc.OnNewDocument(); }

    void Run(const std::string& line) {
        // The view gets a writable copy, so the caller's const text stays intact for the failure
        // messages.
        std::string work = line;
        RunCommandMessage(view, work);
    }
};

TEST_F(ExchangeCommandsTest, ExportCommandHistoryGivesTheBoxItsFileName) {
    struct Case {
        std::string line;
        bool exportSucceeds;
        std::string fileName;
        bool commandError;
    };
    // A shortened command word in any case is accepted, and the file name ends before the comment:
    // the third line yields out.txt.
    for (const Case& c : {Case{"ExportCommandHistory history.log", true, "history.log", false},
                          Case{"exportcommandhistory", true, "", false},
                          Case{"EXPORTC out.txt ; a comment", true, "out.txt", false},
                          Case{"ExportCommandHistory /nowhere/h.log", false, "/nowhere/h.log", true}}) {
        // The frame outlives the pass, so the list is emptied first; comparing with a one-element
        // vector then also proves a single export.
        frame.history.exportedFiles.clear();
        frame.history.exportResult = c.exportSucceeds;
        Run(c.line);
        EXPECT_EQ(frame.history.exportedFiles, std::vector<std::string>{c.fileName}) << c.line;
        EXPECT_EQ(doc.CommandError.load(), c.commandError) << c.line;
    }
}

TEST_F(ExchangeCommandsTest, WithoutACommandLineThereIsNothingToExport) {
    frame.hasCommandBar = false;
    Run("ExportCommandHistory history.log");
    EXPECT_TRUE(doc.CommandError.load());
    EXPECT_TRUE(frame.history.exportedFiles.empty());
}

}  // namespace
