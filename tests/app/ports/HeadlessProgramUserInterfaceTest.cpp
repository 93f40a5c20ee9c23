/*
 * Drives the headless user interface without any display: its main window, its command history and
 * its registered names. A line given to the frame goes to the active view's interpreter and is
 * also echoed into the command history, where the first test looks for it. Creating the main
 * window makes its frame the global one, and destroying it must put the earlier frame back, so the
 * two calls belong together. The history and the names need no main window and are tested on
 * objects of their own.
 */
#include "app/ports/ProgramUserInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/HeadlessMainFrame.h"
#include "app/ports/UserInterface.h"
#include "platform/Prompt.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeWorkerThreads.h"
#include "support/ScratchFolder.h"

namespace {

// Members are built in this order and destroyed in reverse, so the fakes exist before the document
// and the interface goes away before the document its window refers to.
struct HeadlessProgram : ::testing::Test {
    ScratchFolder folder{"varnex-headless"};
    ScriptedPrompter prompter;
    FakeApplicationServices app;
    FakeWorkerThreads threads;
    CVarnexDoc doc;
    CHeadlessProgramUserInterface ui;
};

TEST_F(HeadlessProgram, TheMainWindowRunsLinesThroughTheViewsInterpreterWithEcho) {
    IMainFrame* before = GetMainFrame();
    ASSERT_TRUE(ui.CreateMainWindow(doc));
    IMainFrame* frame = GetMainFrame();
    ASSERT_EQ(frame, ui.MainFrame());
    ASSERT_NE(frame->GetActiveView(), nullptr);
    EXPECT_EQ(frame->GetActiveView()->GetDocument(), &doc);

    std::vector<std::string> files;
    // The replacement only records the file name, so no command file has to exist. Token(0) is the
    // command word, which makes Token(1) "batch.qcm". The lambda holds files by reference, so
    // files must live as long as the handler can be called.
    frame->GetActiveView()->GetInterpreter()->ReplaceHandler("EXECUTECOMMANDFILE", [&](CommandCall& call) {
        files.push_back(call.Token(1));
        return 1;
    });
    EXPECT_TRUE(frame->ExecuteViewCommand("Execute batch.qcm"));
    EXPECT_EQ(files, std::vector<std::string>{"batch.qcm"});
    EXPECT_EQ(frame->GetCommandHistory()->Entry(0), "Execute batch.qcm");
    // Running a file directly on the view must end in the same handler as the typed command.
    EXPECT_TRUE(frame->GetActiveView()->ExecuteCommandFile("other.qcm"));
    EXPECT_EQ(files.back(), "other.qcm");

    ui.DestroyMainWindow();
    EXPECT_EQ(GetMainFrame(), before);
}

TEST_F(HeadlessProgram, TheCommandHistoryKeepsItsPlaceholderAndExportsItsLines) {
    CHeadlessCommandHistory history;
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Entry(0), kEmptyHistoryEntry);
    history.ReplaceAll({"b", "a"});
    // Entry 0 is the newest line, so the order is now c, b, a. The export below runs from oldest
    // to newest and ends each line with CR LF, so the file can be replayed from top to bottom.
    history.InsertAtTop("c");
    EXPECT_EQ(history.Entry(0), "c");
    EXPECT_EQ(history.Entry(5), "");
    EXPECT_TRUE(history.ExportHistory(""));  // nobody to ask for a name: nothing written
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
    EXPECT_TRUE(history.ExportHistory(folder.File("history.txt")));
    const auto bytes = ScratchFolder::ReadBytes(folder.File("history.txt"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a\r\nb\r\nc\r\n");
    // Counted just before the failing export, so that exactly one box is attributed to it.
    const std::size_t boxes = prompter.Count();
    EXPECT_FALSE(history.ExportHistory(folder.File("no/such/folder.txt")));
    EXPECT_EQ(prompter.Count(), boxes + 1);
}

TEST(ProgramUserInterface, RegisteredNamesKeepTheirNumbers) {
    CHeadlessProgramUserInterface ui;
    const auto message = ui.RegisterWindowMessage("VarnexPC 10, 1");
    const auto format = ui.RegisterClipboardFormat("Varnex Spectrum Format");
    // Win32 gives registered messages and clipboard formats numbers from 0xC000 upwards, above the
    // ranges for fixed ones.
    EXPECT_GE(message, 0xC000u);
    EXPECT_NE(message, format);
    EXPECT_EQ(ui.RegisterWindowMessage("VarnexPC 10, 1"), message);
    EXPECT_EQ(ui.RegisterClipboardFormat("Varnex Spectrum Format"), format);
    EXPECT_TRUE(ui.IsHeadless());
}

}  // namespace
