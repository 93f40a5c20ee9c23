// The recent-file lists: their order rules, their storage in the
// configuration across a restart, the entries that may not enter, opening an
// entry from the menu, and the settings toggles and default folders of the
// application's menu.
#include <gtest/gtest.h>

#include "support/RunFixture.h"

#include "app/application/LastErrorBox.h"
#include "app/application/RecentFileList.h"
#include "app/application/VarnexApp.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "support/ScratchFolder.h"
#include "utilities/XMLProfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads every slot up to GetSize(), which is the fixed capacity and not the number of names.
// Unused slots therefore appear as empty strings, and a comparison also proves that nothing stands
// behind the last name.
std::vector<std::string> Entries(const CRecentFileList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i) out.push_back(list[i]);
    return out;
}

// Room for ten entries, stored under File1, File2 and so on. The 30 is the length from which menu
// texts are shortened.
CRecentFileList MakeList() { return CRecentFileList(6016, "Recent QDF List", "File%d", 10, 30, "Recent File", ""); }

TEST(RecentFileList, AnEqualEntryMovesUpAndTheEleventhDropsOut) {
    CRecentFileList list = MakeList();
    // Each Add puts its name at index 0 and pushes the others down, so after ten of them f10 is on
    // top and f1 last.
    for (int i = 1; i <= 10; ++i) list.Add("/data/f" + std::to_string(i));
    EXPECT_EQ(list[0], "/data/f10");
    EXPECT_EQ(list[9], "/data/f1");
    list.Add("/data/f4");  // already there: moves to the top, nothing drops out
    // f4 stood at index 6. Only the six names above it move down by one; f3, f2 and f1 keep
    // indexes 7 to 9.
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"/data/f4", "/data/f10", "/data/f9", "/data/f8", "/data/f7",
                                                       "/data/f6", "/data/f5", "/data/f3", "/data/f2", "/data/f1"}));
    list.Add("/data/f11");  // the eleventh: the oldest drops out
    // The list was full, so f1 at index 9 is pushed out and f2 takes that last place.
    EXPECT_EQ(list[0], "/data/f11");
    EXPECT_EQ(list[9], "/data/f2");
    list.Add("/data/./sub/../f11");  // the same file written another way
    // Names are compared after "." and ".." are resolved. Otherwise this spelling would enter as a
    // second entry and index 1 would no longer be f4.
    EXPECT_EQ(list[0], "/data/f11");
    EXPECT_EQ(list[1], "/data/f4");
    list.Add("");
    // An empty name is ignored; it neither takes the top place nor pushes an entry out.
    EXPECT_EQ(list[0], "/data/f11");
    list.Remove(1);
    // Removing f4 closes the gap: f10 moves from index 2 to 1, and the slot freed at the end reads
    // as empty.
    EXPECT_EQ(list[1], "/data/f10");
    EXPECT_EQ(list[9], "");
    EXPECT_EQ(list[10], "");  // outside the list
}

TEST(RecentFileList, RelativeNamesEnterAbsoluteAndMenuTextsAreShortened) {
    ScratchFolder folder("varnex-recent");
    CRecentFileList list = MakeList();
    list.Add("run.qdf");
    // A relative name is completed with the working folder at the moment of Add, so the entry
    // still means the same file when the working folder changes later.
    EXPECT_EQ(list[0], (fs::current_path() / "run.qdf").lexically_normal().string());
    // For a file directly in the folder passed as second argument the text is the bare name. "&1"
    // is the menu shortcut of index 0.
    EXPECT_EQ(list.MenuText(0, fs::current_path().string()), "&1 run.qdf");
    // An ampersand in a path is doubled, since a single one would mark a shortcut letter. The
    // second path has 42 characters, so leading folders give way to "..." until the text fits:
    // with "experiments" it would still have 36, without it 24. In the third the name alone has 45
    // characters; it is shown whole, without its folder.
    const struct {
        const char* path;
        const char* menu;
    } cases[] = {
        {"/data/R&D/a&b.qdf", "&1 /data/R&&D/a&&b.qdf"},
        {"/home/user/experiments/beamtime/run-17.qdf", "&1 /.../beamtime/run-17.qdf"},
        {"/x/a-file-name-longer-than-thirty-characters.qdf", "&1 a-file-name-longer-than-thirty-characters.qdf"},
    };
    for (const auto& c : cases) {
        // A new list for each case keeps the path at index 0 and its text at "&1".
        CRecentFileList one = MakeList();
        one.Add(c.path);
        EXPECT_EQ(one.MenuText(0, "/elsewhere"), c.menu) << c.path;
    }
}

// A configuration file published as the program's profile; Restart makes a
// new profile object on the same file, as the next start does.
class RecentListsProfile : public ::testing::Test {
protected:
    // The profile is loaded before it is published, and the former pointer is kept for the
    // destructor.
    RecentListsProfile() {
        profile->LoadFile(file);
        previous = pxmlProfile;
        pxmlProfile = profile.get();
    }
    // Runs before the members are destroyed, so the global pointer has left this profile by the
    // time the unique_ptr frees it.
    ~RecentListsProfile() override { pxmlProfile = previous; }
    void Restart() {
        // The assignment destroys the old object, and pxmlProfile must be set again before
        // anything uses it. What the new object knows can only have come from the file.
        profile = std::make_unique<CXMLProfile>();
        profile->LoadFile(file);
        pxmlProfile = profile.get();
    }

    // The order of these members matters: file is built from folder, and both must exist when the
    // constructor body loads the profile.
    ScratchFolder folder{"varnex-recent-profile"};
    std::string file = folder.File("profile.xml");
    std::unique_ptr<CXMLProfile> profile = std::make_unique<CXMLProfile>();
    CXMLProfile* previous = nullptr;
    ScriptedPrompter prompter;
};

// Three starts on one file: the first fills the lists, the second removes entries, the third looks
// at what is left.
TEST_F(RecentListsProfile, RemovedEntryStaysRemovedAfterARestart) {
    {
        CVarnexApp app;
        // The lists exist only after this call; names added earlier would be dropped.
        app.LoadRecentFileLists();
        for (const char* name : {"/d/a.qdf", "/d/b.qdf", "/d/c.qdf"}) app.AddToRecentDocumentList(name);
        // This block never calls SaveRecentFileLists, yet the next start must find the names.
        app.AddToRecentLMFList("/d/run.lmf");
        app.AddToRecentCommandFileList("/d/setup.qcm");
    }
    Restart();
    {
        CVarnexApp app;
        app.LoadRecentFileLists();
        // The lists are reached through pointers, so a missing one ends the test here before it is
        // dereferenced.
        ASSERT_NE(app.RecentDocuments(), nullptr);
        EXPECT_EQ((*app.RecentDocuments())[0], "/d/c.qdf");
        EXPECT_EQ((*app.RecentDocuments())[2], "/d/a.qdf");
        EXPECT_EQ((*app.RecentLMFFiles())[0], "/d/run.lmf");
        EXPECT_EQ((*app.RecentCommandFiles())[0], "/d/setup.qcm");
        app.RecentDocuments()->Remove(2);  // the oldest: its old entry must not survive
        // The list is c, b, a. Index 2 goes first because removing index 0 first would shift a to
        // index 1. Only b is left.
        app.RecentDocuments()->Remove(0);
        app.SaveRecentFileLists();
    }
    Restart();
    CVarnexApp app;
    app.LoadRecentFileLists();
    // The file held three names before the save and must now hold one. A leftover of the second or
    // third would show up in the slots expected empty.
    EXPECT_EQ(Entries(*app.RecentDocuments()),
              (std::vector<std::string>{"/d/b.qdf", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ((*app.RecentLMFFiles())[0], "/d/run.lmf");
}

TEST_F(RecentListsProfile, DocumentsOfTheApplicationDataFolderStayOutOfTheirList) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards old
    // only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    CVarnexApp app;
    // Before the lists exist nothing is recorded.
    app.AddToRecentDocumentList("/d/early.qdf");
    app.LoadRecentFileLists();
    EXPECT_TRUE(app.RecentDocuments()->IsEmpty());
    // The name is appended without a slash, so ApplicationDataFolder() has to end with one.
    const std::string inside = ApplicationDataFolder() + "Tesmarin/copy.qdf";
    app.AddToRecentDocumentList(inside);
    // This path is not below the folder above; it is refused for the AppData folders in its name.
    app.AddToRecentDocumentList("/d/AppData/Local/Temp/mail.qdf");
    EXPECT_TRUE(app.RecentDocuments()->IsEmpty());
    // The refusal holds for the document list only: the same path enters the command files.
    app.AddToRecentCommandFileList(inside);
    EXPECT_EQ((*app.RecentCommandFiles())[0], inside);
    app.AddToRecentDocumentList("/d/mine.qdf");
    EXPECT_EQ((*app.RecentDocuments())[0], "/d/mine.qdf");
    // A variable that was not set is removed again, not left behind as an empty one, so later
    // tests see the environment they started with.
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// ---- opening entries from the menu ---------------------------------------------------

struct MenuRig : RunFixture {
    // The lists are loaded here because OpenRecentFile finds its entry in them.
    MenuRig() : RunFixture("varnex-recent-menu") { app.LoadRecentFileLists(); }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // when the next line runs.
    void Touch(const std::string& name, const std::string& text = "") { std::ofstream(folder.File(name)) << text; }
};

// The command number selects list and index: command files start at 6000, documents at 6016 and
// list-mode files at 6032. The result tells whether the command was handled, not whether the file
// could be opened.
TEST(RecentFileMenu, ChosenEntriesOpenAndEntriesThatFailLeave) {
    MenuRig r;
    // Empty entries are not handled.
    EXPECT_FALSE(r.app.OpenRecentFile(6000));
    EXPECT_FALSE(r.app.OpenRecentFile(6016));
    EXPECT_FALSE(r.app.OpenRecentFile(6032));
    EXPECT_FALSE(r.app.OpenRecentFile(6100));

    // Command files: the view runs the file; one that cannot run leaves.
    r.app.AddToRecentCommandFileList(r.folder.File("b.qcm"));
    r.app.AddToRecentCommandFileList(r.folder.File("a.qcm"));
    // a.qcm was added last and is index 0, so 6001 means b.qcm.
    EXPECT_TRUE(r.app.OpenRecentFile(6001));
    EXPECT_EQ(r.view->commandFiles, (std::vector<std::string>{r.folder.File("b.qcm")}));
    r.view->commandFileResult = false;
    // Running b.qcm did not reorder the list, so 6000 is still a.qcm. It fails and is removed, and
    // b.qcm moves up to index 0.
    EXPECT_TRUE(r.app.OpenRecentFile(6000));
    EXPECT_EQ((*r.app.RecentCommandFiles())[0], r.folder.File("b.qcm"));

    // List-mode files: NEWACQUISITION with the one path; a file that is gone
    // leaves, a refusal for another reason keeps the entry.
    r.app.AddToRecentLMFList(r.folder.File("gone, with comma.lmf"));
    // The comma in the name is also the separator of command parameters, so the path has to
    // survive as one parameter.
    EXPECT_TRUE(r.app.OpenRecentFile(6032));
    EXPECT_EQ((*r.app.RecentLMFFiles())[0], "");
    r.Touch("kept.lmf", "not a list-mode file");
    r.app.AddToRecentLMFList(r.folder.File("kept.lmf"));
    r.Run("PARAMETER 0,3");
    r.Run("PARAMETER 1,7");
    r.Run("NEWACQUISITION HARDWARE");  // a run is open: the file is refused
    // Without a prepared run the refusal below would have another cause and the case would prove
    // nothing about an open run.
    ASSERT_TRUE(r.doc->IsRunPrepared());
    EXPECT_TRUE(r.app.OpenRecentFile(6032));
    EXPECT_EQ((*r.app.RecentLMFFiles())[0], r.folder.File("kept.lmf"));
    // Ends the run so that the document can be replaced in the next part.
    r.Run("STOPACQUISITION");

    // Documents: a deleted file leaves the list (changes are not saved).
    r.prompter.PlanAnswer(IDNO);
    r.app.AddToRecentDocumentList(r.folder.File("deleted.qdf"));
    EXPECT_TRUE(r.app.OpenRecentFile(6016));
    EXPECT_TRUE(r.app.RecentDocuments()->IsEmpty());
}

TEST(RecentFileMenu, ARecentDocumentOpensAfterTheSaveQuestion) {
    MenuRig r;
    r.Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,none,,none,always,Saved");
    // SAVE itself enters the file in the recent documents; the test never adds it, yet 6016 opens
    // it below.
    r.Run("SAVE " + r.folder.File("kept.qdf"));
    ASSERT_TRUE(fs::exists(r.folder.File("kept.qdf")));
    r.Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,none,,none,always,Unsaved");
    ASSERT_TRUE(r.doc->IsModified());
    // Cancel keeps the document as it is.
    r.prompter.PlanAnswer(IDCANCEL);
    EXPECT_TRUE(r.app.OpenRecentFile(6016));
    // Both spectra are still there, and the entry stays in the list, since 6016 is used again
    // below.
    EXPECT_EQ(r.doc->Spectra.size(), 2u);
    // No: the file replaces the document.
    r.prompter.PlanAnswer(IDNO);
    EXPECT_TRUE(r.app.OpenRecentFile(6016));
    // Only the saved spectrum is left: the file's content replaces the document and is not added
    // to it.
    ASSERT_EQ(r.doc->Spectra.size(), 1u);
    EXPECT_EQ(r.doc->Spectra[0]->Title, "Saved");
    EXPECT_EQ((*r.app.RecentDocuments())[0], r.folder.File("kept.qdf"));
}

// ---- settings toggles and default folders ----------------------------------------------

TEST(ApplicationMenu, TogglesFlipTheirSettingAndShowItsState) {
    CVarnexApp app;
    // The getters turn bool and int fields alike into an int, so one loop can compare them all
    // with 0 and 1.
    const struct {
        int command;
        std::function<int(CVarnexApp&)> get;
        std::function<void(CVarnexApp&, int)> set;
    } cases[] = {
        {32866, [](CVarnexApp& a) { return a.LoadLastDAqDAn ? 1 : 0; }, [](CVarnexApp& a, int v) { a.LoadLastDAqDAn = v; }},
        {32874, [](CVarnexApp& a) { return a.ClearEventDataArray ? 1 : 0; },
         [](CVarnexApp& a, int v) { a.ClearEventDataArray = v; }},
        {32879, [](CVarnexApp& a) { return a.Modules.LMFIncludeDAqSource; },
         [](CVarnexApp& a, int v) { a.Modules.LMFIncludeDAqSource = v; }},
        {32880, [](CVarnexApp& a) { return a.Modules.LMFIncludeDAnSource; },
         [](CVarnexApp& a, int v) { a.Modules.LMFIncludeDAnSource = v; }},
        {32881, [](CVarnexApp& a) { return a.LMFIncludeQCMHistory; }, [](CVarnexApp& a, int v) { a.LMFIncludeQCMHistory = v; }},
        {32882, [](CVarnexApp& a) { return a.Modules.DocIncludeDAnSource; },
         [](CVarnexApp& a, int v) { a.Modules.DocIncludeDAnSource = v; }},
        {32919, [](CVarnexApp& a) { return a.UseLastDAqDAnWizard; }, [](CVarnexApp& a, int v) { a.UseLastDAqDAnWizard = v; }},
        {32921, [](CVarnexApp& a) { return a.UseProjectAutoMode ? 1 : 0; },
         [](CVarnexApp& a, int v) { a.UseProjectAutoMode = v; }},
        {32946, [](CVarnexApp& a) { return a.ShowAtStartup ? 1 : 0; }, [](CVarnexApp& a, int v) { a.ShowAtStartup = v; }},
    };
    for (const auto& c : cases) {
        // Starting from 1, the first toggle must give 0 and the second 1 again, which covers both
        // directions.
        c.set(app, 1);
        EXPECT_TRUE(app.GetToggleState(c.command).checked) << c.command;
        EXPECT_TRUE(app.ToggleSetting(c.command));
        EXPECT_EQ(c.get(app), 0) << c.command;
        EXPECT_FALSE(app.GetToggleState(c.command).checked) << c.command;
        EXPECT_TRUE(app.ToggleSetting(c.command));
        EXPECT_EQ(c.get(app), 1) << c.command;
    }
    // A source choice that the module cannot serve (bit value 2) is greyed
    // and keeps its check.
    app.Modules.LMFIncludeDAnSource = 3;
    // The value 3 is 1 + 2: bit 1 is the user's choice and gives the check, bit 2 takes away the
    // enabled state.
    EXPECT_FALSE(app.GetToggleState(32880).enabled);
    EXPECT_TRUE(app.GetToggleState(32880).checked);
    // A command that is no toggle is reported as not handled and shown disabled.
    EXPECT_FALSE(app.ToggleSetting(57600));
    EXPECT_FALSE(app.GetToggleState(57600).enabled);

    app.PreferedSaveFileType = SAVETYPE_QDFZ;
    // The argument is a dialog's result, so IDCANCEL must leave the type alone and not be stored
    // as one.
    app.ApplyPreferedSaveFileType(IDCANCEL);
    EXPECT_EQ(app.PreferedSaveFileType, SAVETYPE_QDFZ);
    app.ApplyPreferedSaveFileType(SAVETYPE_QDFD);
    EXPECT_EQ(app.PreferedSaveFileType, SAVETYPE_QDFD);
}

TEST(ApplicationMenu, DefaultFoldersByKind) {
    ScratchFolder folder("varnex-default-paths");
    for (const char* sub : {"doc", "cmd", "lmf", "imp", "exp"}) fs::create_directory(folder.File(sub));
    CVarnexApp app;
    app.DocumentPath = folder.File("doc");
    app.CommandFilePath = folder.File("cmd");
    app.LMFPath = folder.File("lmf");
    app.ImportFilePath = folder.File("imp");
    app.ExportFilePath = folder.File("exp");
    const std::string start = fs::current_path().string();
    // The kinds are 1 document, 2 command file, 3 list-mode file, 4 import and 5 export. A name
    // that starts with "." or "..", with either kind of slash, belongs to the working folder
    // whatever the kind.
    const struct {
        int kind;
        const char* name;
        std::string folder;  // returned; the working folder stays
    } cases[] = {
        {2, ".\\macros\\x.qcm", start}, {2, "../x.qcm", start},          {1, "a.qdf", folder.File("doc")},
        {2, "x.qcm", folder.File("cmd")}, {3, "r.lmf", folder.File("lmf")}, {4, "in.dat", folder.File("imp")},
        {5, "out.dat", folder.File("exp")},
    };
    for (const auto& c : cases) {
        // Put back before each case, so that one that moved the working folder cannot spoil those
        // after it.
        fs::current_path(start);
        EXPECT_EQ(app.ChangeToDefaultPath(c.kind, c.name), c.folder) << c.kind << " " << c.name;
        EXPECT_EQ(fs::current_path().string(), start) << c.kind << " " << c.name;
    }
    fs::current_path(start);
    // An unknown kind gives an empty string.
    EXPECT_EQ(app.ChangeToDefaultPath(9, "x"), "");
    EXPECT_EQ(fs::current_path().string(), start);
}

TEST(ApplicationMenu, LastErrorBoxShowsTheSystemsText) {
    ScriptedPrompter prompter;
    // Set directly before the call, because any library call in between may overwrite errno.
    errno = ENOENT;
    ShowLastErrorBox("Open");
    // Also guards front() below, which must not be called on an empty list.
    ASSERT_EQ(prompter.Count(), 1u);
    const PromptRequest request = prompter.Requests().front();
    EXPECT_EQ(request.text, std::strerror(ENOENT));
    EXPECT_EQ(request.caption, "Open");
    EXPECT_EQ(request.type, MB_OK | MB_ICONINFORMATION);
}

}  // namespace
