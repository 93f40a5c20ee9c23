// The program's ordinary file dialog in the main window, driven as a user
// drives it: each menu item and command that asks for a file shows its
// title, filters and start folder; a file typed and confirmed gives the same
// document as the command line that names it; Cancel changes nothing.
#include "support/LMFFixtureWriter.h"
#include "support/QtFileDialogDriver.h"
#include "support/QtFrameFixture.h"

#include "app/application/VarnexApp.h"
#include "engine/listmode/NewRunRequest.h"
#include "platform/Paths.h"
#include "ui/files/FileDialogEx.h"
#include "ui/files/FileDialogFilters.h"
#include "ui/files/LMFileDialogVista.h"
#include "ui/files/QtFileDialogs.h"
#include "ui/frame/FrameCommandIds.h"

#include <QAction>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class QtFileDialogsTest : public ::testing::Test, public QtFrameFixture {
protected:
    QtFileDialogsTest() : QtFrameFixture("varnex-qt-file-dialogs"), previous(SetFileDialogs(&qtDialogs)) {
        app.SetDocumentPath(files.Folder());
        app.SetCommandFilePath(files.Folder());
    }
    ~QtFileDialogsTest() override { SetFileDialogs(previous); }

    void TriggerMenuItem(int command) {
        auto* item = frame->findChild<QAction*>(QStringLiteral("MenuItem%1").arg(command));
        ASSERT_NE(item, nullptr) << command;
        item->trigger();
    }

    // What the next file dialog showed.
    struct Seen {
        QString title;
        QStringList filters;
        QString folder;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    };
    // The next file dialog is looked at, then answered with name (Cancel
    // when empty).
    void AnswerNextDialog(Seen& seen, const std::string& name) {
        WhenModal<CFileDialogEx>([&seen, name](CFileDialogEx& dialog) {
            seen = {dialog.windowTitle(), dialog.nameFilters(), dialog.directory().absolutePath(), dialog.acceptMode()};
            if (name.empty()) dialog.reject();
            else TypeAndAccept(dialog, QString::fromStdString(name));
        });
    }

    CQtFileDialogs qtDialogs{true};
    IFileDialogs* previous;
    LMFTempFolder files;
};

TEST(FileDialogFiltersTest, CutsTheBarFormIntoEntries) {
    using Entries = std::vector<FilterEntry>;
    EXPECT_EQ(SplitFilterText("ListMode File (*lmf*) |*lmf*|Runs (*.r*)|*.r*|All Files (*.*)|*.*||"),
              (Entries{{"ListMode File (*lmf*) ", "*lmf*"}, {"Runs (*.r*)", "*.r*"}, {"All Files (*.*)", "*.*"}}));
    // An odd last part is dropped, empty parts are skipped.
    EXPECT_EQ(SplitFilterText("A|*.a||B|*.b|C"), (Entries{{"A", "*.a"}, {"B", "*.b"}}));
    EXPECT_EQ(SplitFilterText(""), Entries{});
    // Qt filters by the text in the name's last parentheses: a name that
    // names other patterns gets its own patterns appended.
    const std::pair<FilterEntry, const char*> cases[] = {
        {{"ListMode File (*lmf*) ", "*lmf*"}, "ListMode File (*lmf*)"},
        {{"DAq Module Files (*.dll)", "*.dll;*.so"}, "DAq Module Files (*.dll) (*.dll *.so)"},
        {{"Common Files (*.qdf, *.qdfz)", "*.qdf;*.qdfz"}, "Common Files (*.qdf, *.qdfz) (*.qdf *.qdfz)"},
        {{"Logs", "*.log"}, "Logs (*.log)"},
    };
    for (const auto& [entry, filter] : cases) EXPECT_EQ(QtNameFilter(entry).toStdString(), filter);
}

TEST_F(QtFileDialogsTest, SaveAsAndOpenAskThroughTheDialog) {
    Type("Parameter 3,2.5");
    Seen seen;
    const std::string saved = files.Path("saved.qdf");
    AnswerNextDialog(seen, saved);
    TriggerMenuItem(ID_FILE_SAVE_AS);
    EXPECT_EQ(seen.title.toStdString(), "Save  Varnex Document File");
    EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.filters.value(0).toStdString(), "Common Files (*.qdf, *.qdfz, *.qdfd) (*.qdf *.qdfz *.qdfd)");
    EXPECT_EQ(seen.folder.toStdString(), std::filesystem::path(files.Folder()).string());
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(doc.GetPathName(), saved);

    // The same document saved by the command line.
    const std::string typed = files.Path("typed.qdf");
    Type("Save " + typed);
    EXPECT_EQ(ReadFileBytes(saved).size(), ReadFileBytes(typed).size());

    Type("Parameter 3,7");
    doc.SetModifiedFlag(false);
    AnswerNextDialog(seen, saved);
    TriggerMenuItem(ID_FILE_OPEN);
    EXPECT_EQ(seen.title.toStdString(), "Open Varnex Document File");
    EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.filters.size(), 7);
    ASSERT_EQ(doc.Parameters.Values.GetSize() > 3, true);
    EXPECT_EQ(doc.Parameters.Values[3], 2.5);
    EXPECT_EQ(doc.GetPathName(), saved);
}

TEST_F(QtFileDialogsTest, CancelChangesNothing) {
    Type("Parameter 1,4");
    const std::string before = doc.GetPathName();
    Seen seen;
    AnswerNextDialog(seen, "");
    TriggerMenuItem(ID_FILE_SAVE_AS);
    EXPECT_FALSE(seen.title.isEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(files.Folder()));
    EXPECT_EQ(doc.GetPathName(), before);
    EXPECT_TRUE(doc.IsModified());

    seen = {};
    AnswerNextDialog(seen, "");
    Type("Execute");
    EXPECT_EQ(seen.title.toStdString(), "Open Varnex Command File");
    EXPECT_EQ(doc.Parameters.Values[1], 4.0);
}

TEST_F(QtFileDialogsTest, ExecuteRunsTheChosenCommandFile) {
    const std::string file = files.Path("setup.qcm");
    std::ofstream(file) << "Parameter 2,6.5\n";
    Seen seen;
    AnswerNextDialog(seen, file);
    TriggerMenuItem(ID_EXECUTE_FILE);
    EXPECT_EQ(seen.title.toStdString(), "Open Varnex Command File");
    EXPECT_EQ(seen.filters, (QStringList{"Varnex Command File (*.qcm)", "All Files (*.*)"}));
    EXPECT_EQ(seen.folder.toStdString(), std::filesystem::path(files.Folder()).string());
    ASSERT_GT(doc.Parameters.Values.GetSize(), 2);
    EXPECT_EQ(doc.Parameters.Values[2], 6.5);
}

TEST_F(QtFileDialogsTest, ExportCommandHistoryWritesTheChosenFile) {
    Type("Parameter 0,1");
    const std::string log = files.Path("history.log");
    Seen seen;
    AnswerNextDialog(seen, log);
    Type("ExportCommandHistory");
    EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
    ASSERT_TRUE(std::filesystem::exists(log));
    std::ifstream in(log);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "Parameter 0,1\r");
}

// Answering Yes to the save question asks for a name, and the window closes
// after the document was saved there.
TEST_F(QtFileDialogsTest, YesToTheSaveQuestionAsksForAName) {
    Type("Parameter 0,3");
    prompter.PlanAnswer(IDYES);
    const std::string saved = files.Path("closing.qdf");
    Seen seen;
    AnswerNextDialog(seen, saved);
    EXPECT_TRUE(frame->TryCloseMainWindow());
    EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
    EXPECT_TRUE(std::filesystem::exists(saved));
}

TEST_F(QtFileDialogsTest, ModuleChoosersLoadTheChosenModule) {
    Seen seen;
    const std::string module = std::string(VARNEX_BIN_DIR) + "/DAq_Simulator_x64.so";
    AnswerNextDialog(seen, module);
    TriggerMenuItem(ID_LOAD_DAQ_DLL);
    EXPECT_EQ(seen.title.toStdString(), "Select DAq Module");
    EXPECT_EQ(seen.filters.value(0).toStdString(), "DAq Module Files (*.dll) (*.dll *.so)");
    EXPECT_FALSE(VarnexApp().Modules.DAqModuleName.empty());
    seen = {};
    AnswerNextDialog(seen, "");
    TriggerMenuItem(ID_LOAD_DAN_DLL);
    EXPECT_EQ(seen.title.toStdString(), "Select DAn Module");
}

// A list-mode file to be read without a name is asked for in the list-mode
// dialog, which starts in the list-mode folder; Cancel prepares nothing.
TEST_F(QtFileDialogsTest, ReadingAListModeFileWithoutANameAsksTheListModeDialog) {
    SetProgramFolder(VARNEX_BIN_DIR);
    LMFFixtureHeader h;
    h.comment = "picked in the dialog";
    const std::string path = files.Path("picked.lmf");
    WriteFileBytes(path, BuildMagic64Header(h).bytes);
    app.LMFPath = files.Folder() + "/";
    QString title, folder;
    QStringList filters;
    WhenModal<CLMFileDialogVista>([&](CLMFileDialogVista& dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        folder = dialog.directory().absolutePath();
        TypeAndAccept(dialog, QString::fromStdString(path));
    });
    NewRunRequest request;
    // Without a DAq module nobody reads the user header (8008); the file
    // was chosen all the same.
    EXPECT_NE(doc.ListMode.ReadLMFHeader(request), -1);
    EXPECT_EQ(title.toStdString(), "Select List-Mode File");
    EXPECT_EQ(filters.size(), 3);
    EXPECT_EQ(folder.toStdString(), std::filesystem::path(files.Folder()).string());
    EXPECT_EQ(doc.ListMode.LMFPathName, path);
    for (const std::string& text : prompter.Texts()) EXPECT_EQ(text.find("Itemgate"), std::string::npos) << text;
    doc.ListMode.EndListModeRun();

    WhenModal<CLMFileDialogVista>([](CLMFileDialogVista& dialog) { dialog.reject(); });
    EXPECT_EQ(doc.ListMode.ReadLMFHeader(request), -1);
    SetProgramFolder("");
}

// On the offscreen platform nobody can choose: every dialog is cancelled.
TEST_F(QtFileDialogsTest, NobodyToAskCancels) {
    CQtFileDialogs unattended;
    FileDialogRequest request;
    request.Title = "Save";
    request.Open = false;
    EXPECT_EQ(unattended.DoModal(request), DIALOG_CANCEL);
    ListModeFileDialogRequest lmf;
    EXPECT_EQ(unattended.DoModalListMode(lmf), DIALOG_CANCEL);
    EXPECT_TRUE(lmf.PathName.empty());
}

}  // namespace
