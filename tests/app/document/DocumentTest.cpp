// The document base (atomic save, paths, the save-modified question) and the
// program's document: construction order, new/open/save, SAVE and OPEN.
#include "support/DocumentFixture.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeMainFrame.h"
#include "support/FakeVarnexView.h"
#include "support/FakeWorkerThreads.h"
#include "app/document/VarnexDoc.h"

#include "platform/Archive.h"
#include "platform/Document.h"
#include "platform/DynamicLibrary.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, so two reads can be compared. A file that cannot be opened
// gives an empty string and no error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces a file that already exists. The folder must be there, as stream errors are not
// reported; the stream is closed on return, so the bytes can be read back at once.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}


// A document whose contents are a string; Serialize can be told to fail
// half-way through a store.
class TextDocument : public CDocument {
public:
    std::string text;
    bool failStore = false;
    bool failLoad = false;
    // Counts the calls so that a test can tell an open that gave up early from one that had
    // already dropped the old contents.
    int deletes = 0;
    // Set on both store and load, so a test can see which name the archive reports while a save is
    // under way.
    std::string archiveName;

    void DeleteContents() override {
        ++deletes;
        text.clear();
    }
    // The text travels as two strings, which gives a store a middle to fail in; "abc" is split at
    // 3 / 2 = 1 into "a" and "bc". Loading must read two strings in the same order.
    void Serialize(CArchive& ar) override {
        archiveName = ar.GetFileName();
        if (ar.IsStoring()) {
            ar.WriteString(text.substr(0, text.size() / 2));
            // The first half has been handed to the archive by now, so the save fails with part of
            // the new contents already stored.
            if (failStore) throw CArchiveException(CArchiveException::ioFailure, "disk full");
            ar.WriteString(text.substr(text.size() / 2));
        } else {
            // Thrown before text is assigned, so text found empty after a failed load was cleared
            // by DeleteContents and not by the reading.
            if (failLoad) throw CArchiveException(CArchiveException::endOfFile, "truncated");
            // The first half needs its own statement: the operands of + may be evaluated in either
            // order, and two reads in one expression could swap the halves.
            const std::string a = ar.ReadString();
            text = a + ar.ReadString();
        }
    }
};

// The tests save under relative names and then look in folder, so they count on the scratch folder
// being the working folder. Members are built in this order and destroyed in reverse, so folder
// and prompter outlive doc.
class DocumentBaseTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    ScriptedPrompter prompter;
    TextDocument doc;
};

TEST_F(DocumentBaseTest, SaveThenOpenRoundTripsAndLeavesNoTemporaryFile) {
    doc.text = "coordinates and spectra";
    ASSERT_TRUE(doc.OnSaveDocument("run.qdf"));
    // The whole listing is compared, so a leftover temporary file fails the test whatever its name
    // is.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"run.qdf"});
    EXPECT_EQ(doc.archiveName, (folder.Path() / "run.qdf").string());  // the target's name, not the temporary's
    EXPECT_FALSE(doc.IsModified());

    TextDocument other;
    ASSERT_TRUE(other.OnOpenDocument("run.qdf"));
    EXPECT_EQ(other.text, "coordinates and spectra");
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(DocumentBaseTest, FailedSaveLeavesTheOldFileWhole) {
    doc.text = "first version";
    ASSERT_TRUE(doc.OnSaveDocument("run.qdf"));
    const std::string before = ReadFile(folder.Path() / "run.qdf");

    // This text has 37 characters, so 18 of them are stored before the failure. A save that wrote
    // straight into run.qdf would leave that fragment in place of the first version.
    doc.text = "second version, longer than the first";
    doc.failStore = true;
    EXPECT_FALSE(doc.OnSaveDocument("run.qdf"));
    EXPECT_EQ(ReadFile(folder.Path() / "run.qdf"), before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"run.qdf"});
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_NE(prompter.Texts()[0].find("disk full"), std::string::npos);
}

TEST_F(DocumentBaseTest, SaveIntoAMissingFolderFailsWithAMessage) {
    doc.text = "x";
    EXPECT_FALSE(doc.OnSaveDocument("no/such/folder/run.qdf"));
    EXPECT_EQ(prompter.Count(), 1u);
    // Saving does not create missing folders, not even the first one of the path.
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(DocumentBaseTest, SaveKeepsTheOldFilesPermissions) {
    // The mode 0640 set on this file differs from the 0644 that a new file usually gets under a
    // umask of 022, so a replacement that did not take over the old mode would show.
    WriteFile(folder.Path() / "run.qdf", "old");
    ::chmod((folder.Path() / "run.qdf").c_str(), 0640);
    doc.text = "new";
    ASSERT_TRUE(doc.OnSaveDocument("run.qdf"));
    struct stat st {};
    ASSERT_EQ(::stat((folder.Path() / "run.qdf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Saving through a link replaces the file the link names, in that file's own
// folder and with its permissions; the link stays a link (relative and
// absolute links, and a chain of two).
TEST_F(DocumentBaseTest, SaveThroughASymbolicLinkReplacesTheRealFile) {
    fs::create_directories(folder.Path() / "real");
    WriteFile(folder.Path() / "real" / "run.qdf", "old");
    ::chmod((folder.Path() / "real" / "run.qdf").c_str(), 0604);
    // A relative link is resolved from the folder that holds the link, not from the working
    // folder. The chained link leads to relative.qdf and from there to real/run.qdf, so a save
    // that followed only one step would replace relative.qdf itself.
    fs::create_symlink("real/run.qdf", folder.Path() / "relative.qdf");
    fs::create_symlink(folder.Path() / "real" / "run.qdf", folder.Path() / "absolute.qdf");
    fs::create_symlink("relative.qdf", folder.Path() / "chained.qdf");
    for (const char* link : {"relative.qdf", "absolute.qdf", "chained.qdf"}) {
        doc.text = std::string("saved through ") + link;
        ASSERT_TRUE(doc.OnSaveDocument(link)) << link;
        EXPECT_TRUE(fs::is_symlink(folder.Path() / link)) << link;
        // Read back through the real path and not through the link, which proves that the new
        // contents reached the file the link names.
        TextDocument other;
        ASSERT_TRUE(other.OnOpenDocument((folder.Path() / "real" / "run.qdf").string()));
        EXPECT_EQ(other.text, doc.text);
        struct stat st {};
        ASSERT_EQ(::stat((folder.Path() / "real" / "run.qdf").c_str(), &st), 0);
        // The mask 07777 also covers the setuid, setgid and sticky bits, so none of these may
        // appear on the replaced file.
        EXPECT_EQ(st.st_mode & 07777, 0604u) << link;
        // A count of 1 shows that no second name for the saved file was left anywhere, in these
        // folders or elsewhere.
        EXPECT_EQ(fs::hard_link_count(folder.Path() / "real" / "run.qdf"), 1u);
    }
    // No temporary file is left behind in either folder.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"absolute.qdf", "chained.qdf", "real", "relative.qdf"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "real"), fs::directory_iterator()), 1);
    EXPECT_EQ(prompter.Count(), 0u);
}

// A link whose file is missing gets the file created where it points.
TEST_F(DocumentBaseTest, SaveThroughADanglingLinkCreatesItsTarget) {
    // Only the file is missing, not its folder: saving does not create folders. create_symlink
    // does not check its target, so the link can be made first.
    fs::create_directories(folder.Path() / "real");
    fs::create_symlink("real/new.qdf", folder.Path() / "link.qdf");
    doc.text = "first";
    ASSERT_TRUE(doc.OnSaveDocument("link.qdf"));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.qdf"));
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "real" / "new.qdf"));
}

TEST_F(DocumentBaseTest, OpeningAMissingFileChangesNothing) {
    doc.text = "kept";
    EXPECT_FALSE(doc.OnOpenDocument("missing.qdf"));
    EXPECT_EQ(doc.text, "kept");
    // Zero calls show that the file is opened before the old contents are dropped; the other order
    // would lose them over a mistyped name.
    EXPECT_EQ(doc.deletes, 0);
    EXPECT_EQ(prompter.Count(), 1u);
}

TEST_F(DocumentBaseTest, ABadFileLeavesAnEmptyDocument) {
    doc.text = "abc";
    ASSERT_TRUE(doc.OnSaveDocument("run.qdf"));
    TextDocument other;
    other.text = "old contents";
    other.failLoad = true;
    // Here the file does open, so the old contents are gone by the time reading fails. The
    // document ends up empty rather than half old and half new, and one message is shown.
    EXPECT_FALSE(other.OnOpenDocument("run.qdf"));
    EXPECT_TRUE(other.text.empty());
    EXPECT_EQ(prompter.Count(), 1u);
}

TEST_F(DocumentBaseTest, PathIsKeptAbsolute) {
    fs::create_directories("sub");
    doc.SetPathName("sub/../sub/run.qdf", false);
    // The stored path is absolute and has its ".." resolved, so it still names the same file after
    // the working folder changes. The title is the last part of the path.
    EXPECT_EQ(doc.GetPathName(), (folder.Path() / "sub" / "run.qdf").string());
    EXPECT_EQ(doc.GetTitle(), "run.qdf");
    // A drive letter does not make a path absolute here, so "C:" becomes an ordinary folder name
    // below the working folder.
    doc.SetPathName("C:\\data\\x.qdf", false);  // a Windows-style relative name: separators normalised
    EXPECT_EQ(doc.GetPathName(), (folder.Path() / "C:" / "data" / "x.qdf").string());
}

TEST_F(DocumentBaseTest, SaveModifiedQuestion) {
    EXPECT_TRUE(doc.SaveModified());  // unmodified: no question
    EXPECT_EQ(prompter.Count(), 0u);

    doc.SetModifiedFlag();
    doc.SetTitle("run.qdf");
    // Answers are queued before the call that asks. Cancel makes SaveModified return false, which
    // tells the caller to stop; No returns true, so the caller may go on without a save.
    prompter.PlanAnswer(IDCANCEL);
    EXPECT_FALSE(doc.SaveModified());
    prompter.PlanAnswer(IDNO);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(prompter.Texts()[0], "Save changes to run.qdf?");

    // Yes saves under the document's path, so one is set first. The question is asked again only
    // because the earlier No left the document marked as modified.
    doc.SetPathName("run.qdf", false);
    doc.text = "saved on yes";
    prompter.PlanAnswer(IDYES);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.IsModified());
    TextDocument other;
    ASSERT_TRUE(other.OnOpenDocument("run.qdf"));
    EXPECT_EQ(other.text, "saved on yes");
}

TEST(DocumentLock, RecursiveAndKnowsItsHolder) {
    CDocumentLock lock;
    EXPECT_FALSE(lock.HeldByCaller());
    {
        CDocumentLock::Guard outer(lock);
        CDocumentLock::Guard inner(lock);
        EXPECT_TRUE(lock.HeldByCaller());
        // std::launch::async forces a separate thread. A deferred call would run inside get() on
        // this thread, which holds the lock, and would answer true.
        EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.HeldByCaller(); }).get());
        EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.try_lock(); }).get());
        // Gives back one level before the guard's scope ends; the outer guard still holds the
        // lock.
        inner.Unlock();
        EXPECT_TRUE(lock.HeldByCaller());
    }
    EXPECT_FALSE(lock.HeldByCaller());
    // A successful try_lock on another thread proves that both levels were given back. That thread
    // must also unlock, since it is the owner and the lock is destroyed right after.
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    const bool got = lock.try_lock();
                    if (got) lock.unlock();
                    return got;
                }).get());
}

// ---- the program's document ----------------------------------------------------

class VarnexDocTest : public ::testing::Test, public DocumentFixture {
protected:
    // Brings the document to the state of a fresh New and then empties the records of the fakes,
    // so that a test counts only what it causes itself. The prompter is cleared because building a
    // document can show messages, as it does when Histext is missing. The record in threads.calls
    // is not cleared here; tests that compare it clear it first.
    VarnexDocTest() : DocumentFixture("varnex-doc") {
        prompter.Clear();
        doc.OnNewDocument();
        app.DocumentPath = folder.Path().string() + "/";
        view.zoomChoices.clear();
        view.updateHints.clear();
    }

};

// Builds its document by hand instead of using VarnexDocTest, because the construction and
// destruction are what it looks at. The inner block ends the document's life while the fakes still
// exist to be asked.
TEST(VarnexDocLifetime, StartsAndStopsTheThreadsInOrderAndRegistersItself) {
    ScriptedPrompter prompter;
    FakeApplicationServices app;
    FakeWorkerThreads threads;
    {
        CVarnexDoc doc;
        EXPECT_EQ(threads.calls, std::vector<std::string>{"Start"});
        EXPECT_EQ(app.GetAppDocument(), &doc);
        EXPECT_EQ(doc.ListModeStatus.load(), LM_STATUS_IDLE);
        EXPECT_EQ(doc.PageWidth, 0);
        EXPECT_EQ(doc.DocVersion, 0x10011031);
        // Whether the module is found depends on where the test runs, so both outcomes are
        // accepted and each has its own expectations.
        if (doc.HistextModule) {
            // The shipped module was found: initialised with this document.
            EXPECT_NE(doc.HistextInitialize, nullptr);
            EXPECT_EQ(prompter.Count(), 0u);
            using DocumentQuery = CVarnexDoc* (*)();
            auto query = reinterpret_cast<DocumentQuery>(GetProcAddress(doc.HistextModule, "HistextDocument"));
            // The query function may be absent from the module; then only this check is skipped.
            if (query) {
                EXPECT_EQ(query(), &doc);
            }
        } else {
            // No Histext: the loader's message, then the document's; the
            // document is built all the same.
            const auto texts = prompter.Texts();
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[1], "Histext.dll not found.\nCopy this dll to the VarnexPC directory\nand restart VarnexPC");
        }
        // Drops the "Start" entry, so the comparison after the block sees just the calls made by
        // the destructor.
        threads.calls.clear();
    }
    EXPECT_EQ(threads.calls, (std::vector<std::string>{"Rate", "Status", "Lmf", "Acquisition"}));
    EXPECT_EQ(app.GetAppDocument(), nullptr);
}

TEST_F(VarnexDocTest, CloseStopsTheLmfRateAndStatusThreadsThenTheRun) {
    threads.calls.clear();
    doc.OnCloseDocument();
    // Must stay an ASSERT: with fewer than four entries, begin() + 4 below would run past the end.
    // Calls after the fourth are left open. Closing stops "Lmf" first, while the destructor has it
    // third.
    ASSERT_GE(threads.calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(threads.calls.begin(), threads.calls.begin() + 4),
              (std::vector<std::string>{"Lmf", "Rate", "Status", "DAq"}));
}

TEST_F(VarnexDocTest, NewDocumentIsEmptyUntitledAndFitsThePage) {
    // These leftovers make the test meaningful: the fixture's document is already new, so without
    // them the checks below would pass even if OnNewDocument reset nothing.
    doc.IntegrationSpectrum = {3, 4};
    doc.IntegrationBFlag = {1, 1, 1};
    doc.IntegrationValue.Add(2.0);
    doc.RunStartTime = 77;
    frame.history.lines = {"older", "lines"};
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.PageWidth, 2970);
    EXPECT_EQ(doc.PageHeight, 2100);
    EXPECT_EQ(doc.CurrentSpectrum, nullptr);
    EXPECT_TRUE(doc.Spectra.empty());
    EXPECT_TRUE(doc.Coordinates.empty());
    EXPECT_TRUE(doc.Conditions.empty());
    EXPECT_TRUE(doc.IntegrationSpectrum.empty());
    EXPECT_EQ(doc.IntegrationValue.GetSize(), 0);
    EXPECT_EQ(doc.IntegrationBFlag.size(), 3u);  // keeps its elements
    EXPECT_EQ(doc.RunStartTime.load(), 0);
    EXPECT_EQ(frame.history.lines, std::vector<std::string>{"*** empty list ***"});
    // The fixture emptied both view records, so a single entry in each means that one New sets the
    // zoom once and updates the views once.
    EXPECT_EQ(view.zoomChoices, std::vector<int>{5});
    EXPECT_EQ(view.updateHints, std::vector<int>{1});
}

TEST_F(VarnexDocTest, DeleteContentsKillsTheAutoUpdateTimer) {
    // The flag is set by hand without starting a timer; the kill is seen as a call that reaches
    // the view.
    doc.AutoUpdateActive = true;
    doc.DeleteContents();
    EXPECT_FALSE(doc.AutoUpdateActive);
    EXPECT_EQ(view.timerKills, 1);
}

// Calls SAVE as a command line would: the command's name is token 0 and is not part of the count.
// Save(doc, {"a", "b"}) passes three tokens and a count of 2. The result is the command's own, 1
// or 0.
int Save(CVarnexDoc& doc, std::vector<std::string> params) {
    std::vector<std::string> tokens{"SAVE"};
    tokens.insert(tokens.end(), params.begin(), params.end());
    return SaveCommand(&doc, tokens.data(), static_cast<int>(params.size()));
}

// The same for OPEN: the count again leaves out token 0, so an empty list stands for OPEN without
// parameters.
int Open(CVarnexDoc& doc, std::vector<std::string> params) {
    std::vector<std::string> tokens{"OPEN"};
    tokens.insert(tokens.end(), params.begin(), params.end());
    return OpenCommand(&doc, tokens.data(), static_cast<int>(params.size()));
}

TEST_F(VarnexDocTest, SaveAppendsThePreferredExtensionOnlyToABareName) {
    struct Case {
        int preference;
        const char* name;
        const char* written;
    };
    // With the zipped preference "run5" becomes "run5.qdfz", while "run8.qdf" keeps the extension
    // it was given. Preference 0 names no format, so "run9" is written without an extension.
    for (const Case& c : {Case{SAVETYPE_QDFZ, "run5", "run5.qdfz"}, Case{SAVETYPE_QDFD, "run6", "run6.qdfd"},
                          Case{SAVETYPE_QDF, "run7", "run7.qdf"}, Case{SAVETYPE_QDFZ, "run8.qdf", "run8.qdf"},
                          Case{0, "run9", "run9"}}) {
        app.PreferedSaveFileType = c.preference;
        fs::current_path("/");  // SAVE works in the document folder, whatever the working folder
        EXPECT_EQ(Save(doc, {c.name}), 1) << c.name;
        EXPECT_TRUE(fs::exists(folder.Path() / c.written)) << c.written;
        EXPECT_EQ(doc.GetTitle(), c.written);
        EXPECT_EQ(doc.GetPathName(), (folder.Path() / c.written).string());
        // The recent list gets the full path, while the title keeps the short name.
        EXPECT_EQ(app.recentDocuments.back(), (folder.Path() / c.written).string());
    }
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(VarnexDocTest, SaveWithoutOrWithSeveralParametersAsks) {
    app.PreferedSaveFileType = SAVETYPE_QDFZ;
    // Copied up front, so the check of the dialog's folder does not depend on whether a save
    // changes app.DocumentPath.
    const std::string documentFolder = app.DocumentPath;
    dialogs.PlanCancel();
    EXPECT_EQ(Save(doc, {}), 0);
    EXPECT_FALSE(doc.CommandError);  // a cancelled save only answers 0
    dialogs.PlanChoice((folder.Path() / "chosen.qdfz").string());
    // Two parameters do not count as a file name: both are ignored and the dialog's choice
    // decides.
    EXPECT_EQ(Save(doc, {"a", "b"}), 1);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    // Index 1 is the second dialog, as the cancelled one is recorded too. This refers into a list
    // that grows with each later dialog, so it must not be used after the loop below has begun.
    const FileDialogRequest& r = dialogs.requests[1];
    EXPECT_FALSE(r.Open);
    EXPECT_EQ(r.Flags, 0x406u);
    EXPECT_EQ(r.Title, "Save  Varnex Document File");
    EXPECT_EQ(r.Filter,
              "Common Files (*.qdf, *.qdfz, *.qdfd)|*.qdf;*.qdfz;*.qdfd|Document File (*.qdf)|*.qdf|Zipped Document "
              "File (*.qdfz)|*.qdfz|DeflateDocument File (*.qdfd)|*.qdfd|All Files (*.*)|*.*||");
    EXPECT_EQ(r.InitialFolder, documentFolder);
    EXPECT_EQ(r.DefaultExtension, "qdfz");
    // Filters are counted from 1: common files, .qdf, .qdfz, .qdfd, all files. So .qdfz is 3, and
    // the cases below expect 2 for .qdf and 4 for .qdfd.
    EXPECT_EQ(r.FilterIndex, 3);
    EXPECT_TRUE(fs::exists(folder.Path() / "chosen.qdfz"));
    // A file picked in the dialog gives its full path as the title, unlike a name typed after
    // SAVE.
    EXPECT_EQ(doc.GetTitle(), (folder.Path() / "chosen.qdfz").string());

    // Each saving preference gives its default extension and filter; any
    // other leaves both unset.
    struct Case {
        int preference;
        const char* extension;
        int filter;
    };
    for (const Case& c : {Case{SAVETYPE_QDF, "qdf", 2}, Case{SAVETYPE_QDFD, "qdfd", 4}, Case{0, "", 0}}) {
        app.PreferedSaveFileType = c.preference;
        dialogs.PlanCancel();
        EXPECT_EQ(Save(doc, {}), 0);
        EXPECT_EQ(dialogs.requests.back().DefaultExtension, c.extension) << c.preference;
        EXPECT_EQ(dialogs.requests.back().FilterIndex, c.filter) << c.preference;
    }
}

TEST_F(VarnexDocTest, FileSaveAfterARelativeSaveWritesTheSameFile) {
    fs::create_directories(folder.Path() / "sub");
    ASSERT_EQ(Save(doc, {"sub/run5.qdf"}), 1);
    const fs::path file = folder.Path() / "sub" / "run5.qdf";
    ASSERT_TRUE(fs::exists(file));
    // Removed so that its return can only be the work of OnFileSave.
    fs::remove(file);
    doc.OnFileSave();
    EXPECT_TRUE(fs::exists(file));
    // The title is still the relative "sub/run5.qdf". Resolving it again from inside sub would
    // lead to sub/sub/run5.qdf, so the save has to go by the absolute path.
    EXPECT_FALSE(fs::exists(folder.Path() / "sub" / "sub"));
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(doc.GetTitle(), "sub/run5.qdf");  // saving again keeps the title
}

TEST_F(VarnexDocTest, FileSaveOfAnUntitledDocumentAsksForAName) {
    dialogs.PlanCancel();
    doc.OnFileSave();
    EXPECT_EQ(dialogs.requests.size(), 1u);
    // SAVE with one empty parameter is Save As, and answers 1 even when the
    // dialog is cancelled.
    dialogs.PlanCancel();
    EXPECT_EQ(Save(doc, {""}), 1);
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(doc.GetTitle(), "Untitled");
}

TEST_F(VarnexDocTest, OpenPrefersZippedThenDeflatedThenPlain) {
    for (const char* name : {"a.qdf", "a.qdfd", "a.qdfz", "b.qdf", "b.qdfd", "c.qdf"}) ASSERT_EQ(Save(doc, {name}), 1);
    // An unmodified document lets OPEN go ahead without the save question, for which no answer is
    // planned here.
    doc.SetModifiedFlag(false);
    struct Case {
        const char* name;
        const char* opened;
    };
    // All three forms of a exist, so the zipped one wins; b has no zipped form and gives the
    // deflated one; c exists only as plain.
    for (const Case& c : {Case{"a", "a.qdfz"}, Case{"b", "b.qdfd"}, Case{"c", "c.qdf"}}) {
        EXPECT_EQ(Open(doc, {c.name}), 1) << c.name;
        EXPECT_EQ(doc.GetPathName(), (folder.Path() / c.opened).string());
        EXPECT_EQ(doc.PageWidth, 2970);
    }
    prompter.Clear();
    EXPECT_EQ(Open(doc, {"d"}), 0);  // none exists: the plain name is tried and reported
    EXPECT_EQ(prompter.Count(), 1u);
    EXPECT_NE(prompter.Texts()[0].find((folder.Path() / "d.qdf").string()), std::string::npos);
    EXPECT_FALSE(doc.CommandError);  // a failed open only answers 0
}

TEST_F(VarnexDocTest, OpeningACommandFileRunsItAndLeavesTheDocumentAlone) {
    ASSERT_EQ(Save(doc, {"kept.qdf"}), 1);
    const std::string path = doc.GetPathName();
    const std::string title = doc.GetTitle();
    // A copy, not a reference, so entries added later would show in the comparison.
    const auto recent = app.recentDocuments;
    // A marker: New and a real open both empty this list, so finding the 5 at the end proves that
    // the contents were never replaced.
    doc.IntegrationSpectrum = {5};
    WriteFile(folder.Path() / "setup.qcm", "zmin 1\n");

    // The three ways to open a file are tried in turn, with a full path and with a bare name; each
    // has to hand the command file to the frame.
    EXPECT_TRUE(doc.OpenDocumentFile((folder.Path() / "setup.qcm").string()));
    EXPECT_EQ(Open(doc, {"setup.qcm"}), 1);
    EXPECT_TRUE(doc.OnOpenDocument("setup.qcm"));

    ASSERT_EQ(frame.viewFiles.size(), 3u);
    EXPECT_EQ(frame.viewFiles[0], (folder.Path() / "setup.qcm").string());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), title);
    EXPECT_EQ(app.recentDocuments, recent);
    EXPECT_EQ(doc.IntegrationSpectrum, std::vector<std::int32_t>{5});
}

TEST_F(VarnexDocTest, ADocumentIsNotSavedOverACommandFile) {
    WriteFile(folder.Path() / "setup.qcm", "zmin 1\n");
    const std::string before = ReadFile(folder.Path() / "setup.qcm");
    prompter.Clear();
    // The first name belongs to an existing file and the second to none, so the refusal rests on
    // the extension and not on the file being there.
    EXPECT_EQ(Save(doc, {"setup.qcm"}), 0);
    EXPECT_EQ(Save(doc, {"other.qcm"}), 0);
    ASSERT_EQ(prompter.Count(), 2u);
    EXPECT_NE(prompter.Texts()[0].find("Names ending in .qcm are command files."), std::string::npos);
    EXPECT_EQ(ReadFile(folder.Path() / "setup.qcm"), before);
    EXPECT_FALSE(fs::exists(folder.Path() / "other.qcm"));
    // A refused save must not take over the name either, or the next plain save would aim at the
    // command file.
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_EQ(doc.GetPathName(), "");
}

TEST_F(VarnexDocTest, CompressedFormsNeedTheCompressionComponents) {
    // Both files are written while compression is still available, since z.qdfz could not be made
    // afterwards.
    ASSERT_EQ(Save(doc, {"z.qdfz"}), 1);
    ASSERT_EQ(Save(doc, {"p.qdf"}), 1);
    doc.SetModifiedFlag(false);
    app.compressionAvailable = false;
    prompter.Clear();
    // Shows that the refusal comes before the contents are dropped: the 9 must outlive the failed
    // open.
    doc.IntegrationSpectrum = {9};
    EXPECT_EQ(Open(doc, {"z.qdfz"}), 0);
    EXPECT_EQ(Save(doc, {"y.qdfd"}), 0);
    const auto texts = prompter.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // rfind with position 0 tests only the start of the text, which leaves the rest of the message
    // open.
    EXPECT_EQ(texts[0].rfind("Could not load compressed VarnexPC document\n", 0), 0u);
    EXPECT_EQ(texts[1].rfind("Could not save compressed VarnexPC document\n", 0), 0u);
    EXPECT_EQ(doc.IntegrationSpectrum, std::vector<std::int32_t>{9});
    EXPECT_FALSE(fs::exists(folder.Path() / "y.qdfd"));
    doc.SetModifiedFlag(false);
    EXPECT_EQ(Open(doc, {"p.qdf"}), 1);
}

// A document whose file turns out to be of a newer version.
class NewerVersionDoc : public CVarnexDoc {
public:
    // Reports the trouble through LoadError and throws nothing, so the open has to look at the
    // flag after reading. Storing writes nothing.
    void Serialize(CArchive& ar) override {
        if (ar.IsLoading()) LoadError = true;
    }
};

TEST_F(VarnexDocTest, ABadFileEndsWithANewEmptyDocument) {
    ASSERT_EQ(Save(doc, {"newer.qdf"}), 1);
    NewerVersionDoc other;
    other.IntegrationSpectrum = {1};
    other.SetTitle("before");
    EXPECT_FALSE(other.OnOpenDocument("newer.qdf"));
    EXPECT_EQ(other.GetTitle(), "Untitled");
    EXPECT_TRUE(other.IntegrationSpectrum.empty());
    EXPECT_EQ(other.PageWidth, 2970);
    // The Save above already put this path last; the failed open must not put another name after
    // it.
    EXPECT_EQ(app.recentDocuments.back(), (folder.Path() / "newer.qdf").string());
}

TEST_F(VarnexDocTest, OpenWithoutOrWithSeveralParametersAsks) {
    app.PreferedSaveFileType = SAVETYPE_QDFD;
    ASSERT_EQ(Save(doc, {"x.qdf"}), 1);
    const std::string documentFolder = app.DocumentPath;
    doc.SetModifiedFlag(false);
    dialogs.PlanCancel();
    EXPECT_EQ(Open(doc, {}), 0);
    dialogs.PlanChoice((folder.Path() / "x.qdf").string());
    EXPECT_EQ(Open(doc, {"a", "b"}), 1);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    const FileDialogRequest& r = dialogs.requests[1];
    EXPECT_TRUE(r.Open);
    EXPECT_EQ(r.Flags, 0x1406u);
    EXPECT_EQ(r.Title, "Open Varnex Document File");
    EXPECT_EQ(r.Filter,
              "Common Files (*.qdf, *.qdfz, *.qdfd, *.qdc, *.dmp)|*.qdf;*.qdfz;*.qdfd;*.qdc;*.dmp|Varnex Document "
              "Files (*.qdf, *.qdfz, *.qdfd, *.qdc) |*.qdf;*.qdfz;*.qdfd;*.qdc|Document File (*.qdf)|*.qdf|Zipped "
              "Document File (*.qdfz)|*.qdfz|DeflateDocument File (*.qdfd)|*.qdfd|Legacy Dump File (*.dmp) "
              "|*.dmp|All Files (*.*)|*.*||");
    EXPECT_EQ(r.InitialFolder, documentFolder);
    EXPECT_EQ(r.DefaultExtension, "qdfd");
    // Opening starts at filter 1, the common files, although the preference is .qdfd; for saving,
    // the same preference selects filter 4. It still decides the default extension.
    EXPECT_EQ(r.FilterIndex, 1);
    EXPECT_EQ(doc.GetTitle(), (folder.Path() / "x.qdf").string());
    EXPECT_EQ(doc.GetPathName(), (folder.Path() / "x.qdf").string());
}

TEST_F(VarnexDocTest, OpenAsksBeforeDiscardingChanges) {
    ASSERT_EQ(Save(doc, {"p.qdf"}), 1);
    doc.SetModifiedFlag(true);
    prompter.Clear();
    prompter.PlanAnswer(IDCANCEL);
    doc.IntegrationSpectrum = {1};
    EXPECT_EQ(Open(doc, {"p.qdf"}), 0);
    // Just the question itself: after a Cancel no further message follows.
    EXPECT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(doc.IntegrationSpectrum, std::vector<std::int32_t>{1});
}

// The question before OPEN: a Cancel or a save that did not happen leaves the
// document as it was and fails the line (a batch must not go on with the
// wrong document), saying so unless the person cancelled; nobody to answer
// (a batch run) lets the changes go instead of rewriting the file opened
// before or asking for a name.
TEST_F(VarnexDocTest, TheSaveQuestionBeforeOpen) {
    ASSERT_EQ(Save(doc, {"p.qdf"}), 1);
    const std::string saved = (folder.Path() / "p.qdf").string();
    struct Case {
        const char* name;
        bool titled;
        int answer;  // 0: nobody answers
        int result;
        // Messages expected in all: 1 is the question alone, 2 adds the notice that nothing was
        // opened.
        std::size_t boxes;
    };
    const Case cases[] = {
        {"cancelled", true, IDCANCEL, 0, 1},
        {"yes, but the name was not given", false, IDYES, 0, 2},
        {"nobody answers, titled", true, 0, 1, 1},
        {"nobody answers, untitled", false, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.OnNewDocument();
        // Without this the document stays untitled and has no path, so answering Yes leads to the
        // file dialog.
        if (c.titled) TakeOpenedFile(doc, saved, "p.qdf");
        doc.IntegrationSpectrum = {7};
        doc.SetModifiedFlag(true);
        // Failing cases set this flag, so it is reset to keep one case from showing in the next.
        doc.CommandError = false;
        prompter.Clear();
        // With no answer planned, the question falls back to its unattended answer, which is
        // checked below to be IDNO.
        if (c.answer) prompter.PlanAnswer(c.answer);
        // Needed by the untitled Yes case, where the save asks for a name and gets none.
        dialogs.PlanCancel();
        const auto before = fs::last_write_time(saved);
        EXPECT_EQ(Open(doc, {"p.qdf"}), c.result);
        ASSERT_EQ(prompter.Count(), c.boxes);
        EXPECT_EQ(prompter.Requests()[0].unattendedAnswer, IDNO);
        // The time must not move in any case, which shows that the question never led to p.qdf
        // being rewritten.
        EXPECT_EQ(fs::last_write_time(saved), before);
        if (c.result) {
            EXPECT_TRUE(doc.IntegrationSpectrum.empty());
            EXPECT_FALSE(doc.CommandError.load());
        } else {
            EXPECT_EQ(doc.IntegrationSpectrum, std::vector<std::int32_t>{7});
            // Stricter than a file that cannot be opened, which answers 0 but leaves CommandError
            // false.
            EXPECT_TRUE(doc.CommandError.load());
        }
        if (c.boxes == 2) {
            EXPECT_EQ(prompter.Texts()[1].rfind("Nothing was opened", 0), 0u) << prompter.Texts()[1];
        }
    }
}

}  // namespace
