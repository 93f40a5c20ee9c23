/*
 * Checks that the application's settings reach the XML profile under their exact keys, come back
 * after a restart and fall back to their defaults. The fixture publishes a profile on a scratch
 * file through the global pxmlProfile, which CVarnexApp reads and writes; tests plant values there
 * and load them, or save from the application and inspect the stored keys. The pointer must be in
 * place before the application loads or saves, and must be put back before the profile is
 * destroyed. One table of integer settings drives the default, round-trip and normalising tests.
 * The last tests need no profile: they cover the rule by which a default folder follows a given
 * path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/application/VarnexApp.h"
#include "engine/painting/DataPlotHost.h"
#include "support/FakeCommandDialogs.h"
#include "platform/Prompt.h"
#include "support/ScratchFolder.h"
#include "utilities/XMLProfile.h"

namespace fs = std::filesystem;

namespace {

// A profile on a scratch file, published as the program's profile.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        profile->LoadFile(file);
        // The former pointer is kept so that the destructor can put it back for whatever runs
        // next.
        previous = pxmlProfile;
        pxmlProfile = profile.get();
    }
    // The body runs before the members are destroyed, so pxmlProfile never outlives the profile it
    // points to.
    ~SettingsTest() override { pxmlProfile = previous; }

    // A second profile object on the same file, as the next start sees it.
    void Reopen() {
        // The old object is destroyed here, which is why pxmlProfile has to be set again below.
        // Values the new object returns were really written to the file.
        profile = std::make_unique<CXMLProfile>();
        profile->LoadFile(file);
        pxmlProfile = profile.get();
    }

    // Members are built in this order: file takes its name from folder, and the profile is there
    // before the constructor loads it. They are destroyed in reverse, the profile before the
    // folder.
    ScratchFolder folder{"varnex-settings"};
    std::string file = folder.File("profile.xml");
    std::unique_ptr<CXMLProfile> profile = std::make_unique<CXMLProfile>();
    CXMLProfile* previous = nullptr;
    ScriptedPrompter prompter;
};

// One integer setting: where it is stored, its default, and the field.
struct IntSetting {
    const char* section;
    const char* key;
    int defaultValue;
    // Access goes through functions because the fields differ in type, bool or int, and some
    // belong to app.Modules.
    std::function<int(CVarnexApp&)> get;
    std::function<void(CVarnexApp&, int)> set;
    // True where any non-zero value loads as 1. The tests also use it to choose a changed value:
    // flags are inverted, other integers get a number added.
    bool flag;
};

// A setting added here is covered by the default, round-trip and normalising tests at once. The
// default has to be repeated by hand, since the tests compare it with what LoadSettings gives.
std::vector<IntSetting> GeneralSettings() {
    return {
        {"Settings\\SourceControl", "LMFIncludeDAqSource", 1, [](CVarnexApp& a) { return a.Modules.LMFIncludeDAqSource; },
         [](CVarnexApp& a, int v) { a.Modules.LMFIncludeDAqSource = v; }, true},
        {"Settings\\SourceControl", "LMFIncludeDAnSource", 1, [](CVarnexApp& a) { return a.Modules.LMFIncludeDAnSource; },
         [](CVarnexApp& a, int v) { a.Modules.LMFIncludeDAnSource = v; }, true},
        {"Settings\\SourceControl", "LMFIncludeQCMHistory", 1, [](CVarnexApp& a) { return a.LMFIncludeQCMHistory; },
         [](CVarnexApp& a, int v) { a.LMFIncludeQCMHistory = v; }, true},
        {"Settings\\SourceControl", "DocIncludeDAnSource", 1, [](CVarnexApp& a) { return a.Modules.DocIncludeDAnSource; },
         [](CVarnexApp& a, int v) { a.Modules.DocIncludeDAnSource = v; }, true},
        {"Settings", "LoadLastDoc", 0, [](CVarnexApp& a) { return a.LoadLastDoc; },
         [](CVarnexApp& a, int v) { a.LoadLastDoc = v; }, false},
        {"Settings", "IgnoreDocumentModified", 0, [](CVarnexApp& a) { return a.IgnoreDocumentModified; },
         [](CVarnexApp& a, int v) { a.IgnoreDocumentModified = v; }, false},
        {"Settings\\Sounds", "ErrorCommand", 0, [](CVarnexApp& a) { return a.ErrorCommand; },
         [](CVarnexApp& a, int v) { a.ErrorCommand = v; }, false},
        {"Settings\\Sounds", "UseSoundCard", 1223, [](CVarnexApp& a) { return a.UseSoundCard; },
         [](CVarnexApp& a, int v) { a.UseSoundCard = v; }, false},
        {"Settings\\DAqDAn", "LoadLastDAqDAn", 1, [](CVarnexApp& a) { return int(a.LoadLastDAqDAn); },
         [](CVarnexApp& a, int v) { a.LoadLastDAqDAn = v != 0; }, true},
        {"Settings\\DAqDAn", "ClearEventDataArray", 1, [](CVarnexApp& a) { return int(a.ClearEventDataArray); },
         [](CVarnexApp& a, int v) { a.ClearEventDataArray = v != 0; }, true},
        {"Settings\\DAqDAn", "UseLastDAqDAnWizard", 1, [](CVarnexApp& a) { return a.UseLastDAqDAnWizard; },
         [](CVarnexApp& a, int v) { a.UseLastDAqDAnWizard = v; }, true},
        {"Settings\\ProjectAutoMode", "UseProjectAutoMode", 1, [](CVarnexApp& a) { return int(a.UseProjectAutoMode); },
         [](CVarnexApp& a, int v) { a.UseProjectAutoMode = v != 0; }, true},
        {"Settings\\SplashScreen", "ShowAtStartup", 1, [](CVarnexApp& a) { return int(a.ShowAtStartup); },
         [](CVarnexApp& a, int v) { a.ShowAtStartup = v != 0; }, true},
        {"Settings\\RecentlyUsedMenus", "ShowRecentlyUsedMenues", 0,
         [](CVarnexApp& a) { return int(a.ShowRecentlyUsedMenues); },
         [](CVarnexApp& a, int v) { a.ShowRecentlyUsedMenues = v != 0; }, true},
    };
}

TEST_F(SettingsTest, AnEmptyProfileGivesEverySettingItsDefault) {
    CVarnexApp app;
    // Has to be set before LoadSettings: the five folders fall back to it when the profile names
    // none.
    app.ApplicationPath = "/opt/varnex/bin/";
    // Start from values that differ from every default.
    for (const IntSetting& s : GeneralSettings()) s.set(app, 1 - s.defaultValue + 7);
    app.LoadSettings();
    for (const IntSetting& s : GeneralSettings()) EXPECT_EQ(s.get(app), s.defaultValue) << s.key;
    EXPECT_EQ(app.Modules.DAqModuleName, "");
    EXPECT_EQ(app.Modules.DAnModuleName, "");
    // Pointers to the fields let one check cover all five folders, which take the application's
    // path with its closing slash.
    for (const std::string* path : {&app.DocumentPath, &app.CommandFilePath, &app.LMFPath, &app.ImportFilePath,
                                    &app.ExportFilePath})
        EXPECT_EQ(*path, "/opt/varnex/bin/");
}

TEST_F(SettingsTest, EverySettingIsWrittenAndReadBackThroughTheProfile) {
    {
        CVarnexApp app;
        // Every value differs from its default, so one that is not saved cannot pass by chance. A
        // flag with default 1 becomes 0, UseSoundCard becomes 1223 + 1224 = 2447 and LoadLastDoc
        // 1224.
        for (const IntSetting& s : GeneralSettings()) s.set(app, s.flag ? 1 - s.defaultValue : s.defaultValue + 1224);
        app.Modules.DAqModuleName = "/m/DAq_Simulator_x64.dll";
        app.Modules.DAnModuleName = "/m/DAn_Standard_x64.dll";
        app.DocumentPath = "/d/doc";
        app.CommandFilePath = "/d/qcm";
        app.LMFPath = "/d/lmf";
        app.ImportFilePath = "/d/in";
        app.ExportFilePath = "/d/out";
        app.SaveSettings();
    }
    Reopen();
    // The stored keys are read directly first. A key misspelt in the same way by saving and
    // loading would pass the round trip below, but not this check.
    for (const IntSetting& s : GeneralSettings()) {
        const int expected = s.flag ? 1 - s.defaultValue : s.defaultValue + 1224;
        // The fallback -99 is no expected value, so a missing key fails instead of looking like a
        // stored one.
        EXPECT_EQ(profile->GetXMLProfileInt(s.section, s.key, -99), expected) << s.key;
    }
    CVarnexApp app;
    app.LoadSettings();
    for (const IntSetting& s : GeneralSettings())
        EXPECT_EQ(s.get(app), s.flag ? 1 - s.defaultValue : s.defaultValue + 1224) << s.key;
    EXPECT_EQ(app.Modules.DAqModuleName, "/m/DAq_Simulator_x64.dll");
    EXPECT_EQ(app.Modules.DAnModuleName, "/m/DAn_Standard_x64.dll");
    // Loading takes the folders as they were stored; the folder rule tested at the end belongs to
    // the setters.
    EXPECT_EQ(app.DocumentPath, "/d/doc");
    EXPECT_EQ(app.CommandFilePath, "/d/qcm");
    EXPECT_EQ(app.LMFPath, "/d/lmf");
    EXPECT_EQ(app.ImportFilePath, "/d/in");
    EXPECT_EQ(app.ExportFilePath, "/d/out");
}

TEST_F(SettingsTest, FlagsLoadAsOneForAnyNonZeroValueOtherIntegersAsStored) {
    // The 2 tells the two kinds apart: a flag comes back as 1, any other integer as 2.
    for (const IntSetting& s : GeneralSettings()) profile->SetXMLProfileInt(s.section, s.key, 2);
    CVarnexApp app;
    app.LoadSettings();
    for (const IntSetting& s : GeneralSettings()) EXPECT_EQ(s.get(app), s.flag ? 1 : 2) << s.key;
    // The source-code words are saved whole: the bit that marks them
    // unavailable goes to the file as it stands.
    app.Modules.LMFIncludeDAqSource = 3;
    // The value 3 joins the choice (1) and the mark for unavailable (2). Loading reduces the word
    // to 0 or 1, saving does not.
    app.SaveSettings();
    EXPECT_EQ(profile->GetXMLProfileInt("Settings\\SourceControl", "LMFIncludeDAqSource", 0), 3);
}

TEST_F(SettingsTest, AModuleThatFailedToLoadDoesNotEraseTheLastGoodName) {
    // Stand for the names that an earlier successful start stored.
    profile->SetXMLProfileString("Settings\\DAqDAn", "LastDAqModule", "/m/Good_x64.dll");
    profile->SetXMLProfileString("Settings\\DAqDAn", "LastDAnModule", "/m/GoodDAn_x64.dll");
    CVarnexApp app;
    app.LoadSettings();
    app.Modules.DAqModuleName.clear();  // what a failed load leaves
    app.Modules.DAnModuleName.clear();
    // An empty module name is not written, so the stored one stays for a later start.
    app.SaveSettings();
    EXPECT_EQ(profile->GetXMLProfileString("Settings\\DAqDAn", "LastDAqModule", ""), "/m/Good_x64.dll");
    EXPECT_EQ(profile->GetXMLProfileString("Settings\\DAqDAn", "LastDAnModule", ""), "/m/GoodDAn_x64.dll");
}

TEST_F(SettingsTest, BarColoursHaveTheirDefaultsAndOneKeyPerComponent) {
    CVarnexApp app;
    app.LoadBarColors();
    // One entry for each of the kBarColorCount colours; the loop below uses that count as its
    // limit, so the two must change together.
    const COLORREF expected[] = {RGB(0, 0, 64),    RGB(0, 0, 255), RGB(0, 196, 196), RGB(0, 255, 0),
                                 RGB(128, 0, 128), RGB(255, 0, 0), RGB(255, 255, 0)};
    for (int i = 0; i < kBarColorCount; ++i) EXPECT_EQ(app.BarColors[i], expected[i]) << i;

    app.BarColors[3] = RGB(1, 2, 3);
    app.SaveBarColors();
    // Red, green and blue are separate integers, with the colour's index in the key.
    EXPECT_EQ(profile->GetXMLProfileInt("Settings\\Colors\\BarColors", "red(3)", -1), 1);
    EXPECT_EQ(profile->GetXMLProfileInt("Settings\\Colors\\BarColors", "green(3)", -1), 2);
    EXPECT_EQ(profile->GetXMLProfileInt("Settings\\Colors\\BarColors", "blue(3)", -1), 3);
    // Changes a single component of the last colour. Its default is (255, 255, 0), so loading must
    // give (255, 17, 0) with red and blue untouched.
    profile->SetXMLProfileInt("Settings\\Colors\\BarColors", "green(6)", 17);
    CVarnexApp next;
    next.LoadBarColors();
    EXPECT_EQ(next.BarColors[3], RGB(1, 2, 3));
    EXPECT_EQ(next.BarColors[6], RGB(255, 17, 0));

    // The installed application is the data plot's host: its colours feed
    // the colour ramp, and the colour-bar dialog is the command dialogs'.
    CApplicationServices* before = SetApplicationServices(&next);
    // The host asks the installed application each time; the values are those of next, including
    // the 17 planted above.
    EXPECT_EQ(GetDataPlotHost().GetColorBarColors()[6], RGB(255, 17, 0));
    FakeCommandDialogs dialogs;
    // The results are used up in order: OK makes the first call return true, Cancel makes the
    // second return false. Both calls still open the dialog, as the list of opened ones shows.
    dialogs.results = {DIALOG_OK, DIALOG_CANCEL};
    EXPECT_TRUE(GetDataPlotHost().RunColorBarDialog());
    EXPECT_FALSE(GetDataPlotHost().RunColorBarDialog());
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"ColorBarSize", "ColorBarSize"}));
    // Must come before the test ends, because next is a local object and the installed pointer
    // would outlive it. Without it the host returns to its built-in colours.
    SetApplicationServices(before);
    EXPECT_EQ(GetDataPlotHost().GetColorBarColors(), kBuiltInColorBarColors);
}

TEST_F(SettingsTest, ThePrintPreviewPagesGoWithTheRecentFileLists) {
    CVarnexApp app;
    app.PreviewPages = 2;
    // The page count travels with the recent files, so this call stores it and
    // LoadRecentFileLists, not LoadSettings, brings it back.
    app.SaveRecentFileLists();
    CVarnexApp next;
    next.LoadRecentFileLists();
    EXPECT_EQ(next.PreviewPages, 2);
}

TEST_F(SettingsTest, ThePM7BlockLoadsItsDefaultsAndRoundTrips) {
    CVarnexApp app;
    CPM7SettingsBlock block;
    // A value that is not the default, to show that loading from an empty profile really writes
    // the field.
    block.OffsetX = -1;
    // Has no key in the profile, so loading must leave the caller's text as it is.
    block.ModuleIdentifier = "0x0002a7";
    app.LoadPm7Settings(block);
    const CPM7SettingsBlock defaults;
    EXPECT_EQ(block.OffsetX, 1024);
    EXPECT_EQ(block.ModuleIdentifier, "0x0002a7");  // never stored
    EXPECT_EQ(block.OZTriggerMode, 3005);
    EXPECT_EQ(block.PM7Mode, 1000);
    EXPECT_EQ(block.ReduceForOszi, 3);
    EXPECT_EQ(block.OpenTimeNs, 10);
    EXPECT_EQ(block.MeasureTime, 300);
    EXPECT_EQ(block.AutoSaveFileName, "");

    // The fields changed here are spread over the Info, Config and Measure sections, and none
    // keeps its default; the block read later starts with defaults, so an equal value would prove
    // nothing.
    CPM7SettingsBlock changed;
    changed.OZTriggerMode = 3006;
    changed.TwoChannelMode = 0;
    changed.ZXMax = 1023;
    changed.RegionYMax = 511;
    changed.ReduceForZ = 2;
    changed.PM7Mode = 1001;
    changed.UpdateTime = 5;
    changed.AutoSaveSpectraAfterUpdate = 0;
    changed.AutoSaveFileName = "/data/pm7 run.qdf";
    app.SavePm7Settings(changed);
    // These keys contain blanks and must match to the letter, or files already stored would lose
    // their values.
    EXPECT_EQ(profile->GetXMLProfileInt("Settings\\PM7\\Config", "Reduce for Z", -1), 2);
    EXPECT_EQ(profile->GetXMLProfileString("Settings\\PM7\\Measure", "Auto Save FileName", ""), "/data/pm7 run.qdf");
    // From here on the values can come only from the file, not from the object that was written
    // to.
    Reopen();
    CPM7SettingsBlock read;
    app.LoadPm7Settings(read);
    EXPECT_EQ(read.OZTriggerMode, 3006);
    EXPECT_EQ(read.TwoChannelMode, 0);
    EXPECT_EQ(read.ZXMax, 1023);
    EXPECT_EQ(read.RegionYMax, 511);
    EXPECT_EQ(read.ReduceForZ, 2);
    EXPECT_EQ(read.PM7Mode, 1001);
    EXPECT_EQ(read.UpdateTime, 5);
    EXPECT_EQ(read.AutoSaveSpectraAfterUpdate, 0);
    EXPECT_EQ(read.AutoSaveFileName, "/data/pm7 run.qdf");
}

TEST_F(SettingsTest, PM7FlagsAreNormalisedAndSixteenBitFieldsKeepTheirLowBits) {
    // Flags count as set for any non-zero value, so both 9 and the -1 below load as 1.
    profile->SetXMLProfileInt("Settings\\PM7\\Info", "TwoChannelMode", 9);
    profile->SetXMLProfileInt("Settings\\PM7\\Info", "ClearAfterRead", -1);
    // Only the low sixteen bits fit the field: 0x12345 becomes 0x2345, and 0x10007 below becomes
    // 7.
    profile->SetXMLProfileInt("Settings\\PM7\\Info", "OZTriggerMode", 0x12345);
    profile->SetXMLProfileInt("Settings\\PM7\\Config", "PM7 Mode", 0x10007);
    profile->SetXMLProfileInt("Settings\\PM7\\Measure", "Auto Save Spectra", 9);
    CVarnexApp app;
    CPM7SettingsBlock block;
    app.LoadPm7Settings(block);
    EXPECT_EQ(block.TwoChannelMode, 1);
    EXPECT_EQ(block.ClearAfterRead, 1);
    EXPECT_EQ(block.OZTriggerMode, 0x2345);
    EXPECT_EQ(block.PM7Mode, 7);
    // Belongs to the plain integers in spite of its name, so the 9 is not reduced to 1.
    EXPECT_EQ(block.AutoSaveSpectra, 9);  // not a flag
}

TEST_F(SettingsTest, ThePM7BlockIsSavedInTheOrderOfItsKeys) {
    CVarnexApp app;
    // A default block is enough, because saving writes every key whatever its value.
    app.SavePm7Settings(CPM7SettingsBlock());
    const std::string xml = profile->Profile->ToXml();
    // The expected order across all three sections: a new field needs its key here at the place
    // where SavePm7Settings writes it.
    const char* keys[] = {"OZTriggerMode", "ClearAfterRead", "TwoChannelMode", "InitializeMemory", "OffsetX",
                          "OffsetY", "OffsetZ", "ZXMin", "ZXMax", "ZYMin", "ZYMax", "RegionXMin", "RegionXMax",
                          "RegionYMin", "RegionYMax", "Reduce for X", "Reduce for Y", "Reduce for Z",
                          "Reduce for Oszi", "Open Time in ns", "PM7 Mode", "Update Time in s",
                          "Measure Time in s", "Auto Define Spectra", "Clear Spectra before Transfer",
                          "Auto Save Spectra", "Auto Save Spectra after update", "Auto Save FileName"};
    std::size_t at = 0;
    for (const char* key : keys) {
        // The closing quote belongs to the search. Without it "Auto Save Spectra" would also match
        // the start of "Auto Save Spectra after update".
        const std::size_t found = xml.find(std::string("name=\"") + key + "\"");
        // Has to stop the test before the comparison: npos is the largest value there is and would
        // pass as a later position.
        ASSERT_NE(found, std::string::npos) << key;
        EXPECT_GT(found, at) << key;
        at = found;
    }
    // A section path is stored with underscores in place of its backslashes.
    EXPECT_NE(xml.find("name=\"Settings_PM7_Info\""), std::string::npos);
    EXPECT_NE(xml.find("name=\"Settings_PM7_Measure\""), std::string::npos);
}

TEST_F(SettingsTest, TheFrameworksProfileFunctionsUseTheXMLProfile) {
    CVarnexApp app;
    EXPECT_TRUE(app.WriteProfileInt("Recent QDF List", "Count", 4));
    EXPECT_TRUE(app.WriteProfileString("Recent QDF List", "File1", "/d/a.qdf"));
    // The zero in the middle shows that the length given counts and that the data is not cut like
    // a string.
    const std::uint8_t state[] = {1, 0, 2};
    EXPECT_TRUE(app.WriteProfileBinary("Workspace\\Bars", "State", state, 3));
    // Read past the application, straight from the profile, to prove that the value went there and
    // nowhere else.
    EXPECT_EQ(profile->GetXMLProfileInt("Recent QDF List", "Count", 0), 4);
    EXPECT_EQ(app.GetProfileInt("Recent QDF List", "Count", 0), 4);
    EXPECT_EQ(app.GetProfileString("Recent QDF List", "File1", ""), "/d/a.qdf");
    EXPECT_EQ(app.GetProfileString("Recent QDF List", "File2", "none"), "none");
    std::uint8_t* bytes = nullptr;
    std::uint32_t count = 0;
    // Written as "Workspace\\Bars" and found as "Workspace_Bars": both spellings name the same
    // section.
    EXPECT_TRUE(app.GetProfileBinary("Workspace_Bars", "State", &bytes, &count));
    // Guards the comparison below, which reads three bytes from the returned buffer.
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 3), std::vector<std::uint8_t>(state, state + 3));
    // GetProfileBinary allocates the buffer, and the caller has to release it with delete[].
    delete[] bytes;

    // The module loader's settings land there too.
    app.WriteSetting("Settings\\DAqDAn", "LastDAqModule", "/m/x.dll");
    EXPECT_EQ(profile->GetXMLProfileString("Settings\\DAqDAn", "LastDAqModule", ""), "/m/x.dll");
    profile->SetXMLProfileString("Settings\\DAqDAn", "LastDAqModuleDebug", "/dev/DAq.dll");
    EXPECT_EQ(app.ReadSetting("Settings\\DAqDAn", "LastDAqModuleDebug", ""), "/dev/DAq.dll");

    app.ProfileName = "VarnexPC2011-10.1_x64";
    // The path is put together from a fixed beginning, the ProfileName and the section, so it
    // follows the name set just above.
    EXPECT_EQ(app.SettingsKeyPath("Workspace\\MainFrame"), "Software\\Tesmarin\\VarnexPC2011-10.1_x64\\Workspace\\MainFrame");
}

TEST_F(SettingsTest, WithoutAProfileReadsGiveDefaultsAndWritesDoNothing) {
    pxmlProfile = nullptr;
    CVarnexApp app;
    EXPECT_EQ(app.GetProfileInt("Settings", "X", 7), 7);
    // Reports success although nothing is stored, so a caller cannot tell from the result that
    // there was no profile.
    EXPECT_TRUE(app.WriteProfileInt("Settings", "X", 1));
    app.SaveSettings();
    // Loading still has to assign the defaults, as the sound setting below shows.
    app.LoadSettings();
    EXPECT_EQ(app.UseSoundCard, 1223);
    // Published again only to look at the result: had any write reached the fixture's profile, the
    // Settings section would exist.
    pxmlProfile = profile.get();
    EXPECT_FALSE(profile->XMLProfileSectionExists("Settings"));
}

// The folder setters: one rule, with the working folder given.
TEST(DefaultFolderSetters, FollowTheFolderRule) {
    ScratchFolder folder("varnex-folders");
    const std::string root = folder.Path().string();
    // "data" exists below both docs and work. That makes the bare name a real choice: it must be
    // taken from the field's present folder, not from the working folder.
    fs::create_directories(root + "/work/sub");
    fs::create_directories(root + "/sub2");
    fs::create_directories(root + "/docs/data");
    fs::create_directories(root + "/work/data");
    // A real file, so that one case can name an existing path that is no folder.
    ScratchFolder::WriteBytes(root + "/work/sub/doc.qdf", {'x'});
    const std::string work = root + "/work";
    struct Case {
        std::string before;
        std::string path;
        std::string after;
    };
    // An empty path clears the field. Paths with a leading "." or ".." start at the working
    // folder, with either slash, and a closing slash is kept. A path that is no folder gives its
    // parent: "/work/sub/missing" below root becomes "/work/sub", and a file in the root gives
    // "/". If the parent does not exist either, as for "/nowhere/at/all", the field keeps its
    // value.
    const Case cases[] = {
        {"/old", "", ""},
        {"/old", "./sub", work + "/sub"},
        {"/old", ".\\sub", work + "/sub"},
        {"/old", "../sub2", root + "/sub2"},
        {"/old", "..\\sub2\\", root + "/sub2/"},
        {"/old", root + "/work/sub/missing", root + "/work/sub"},
        {"/old", root + "/work/sub/doc.qdf", root + "/work/sub"},
        {"/old", root + "/work/sub/", root + "/work/sub/"},
        {root + "/docs", "data", root + "/docs/data"},
        {root + "/docs/", "data", root + "/docs/data"},
        {"/old", "/nowhere/at/all", "/old"},
        {"/old", "nothing-here", "/old"},
        {"/old", "/file-in-root.qdf", "/"},
    };
    for (const Case& c : cases) {
        std::string field = c.before;
        // Changes the field in place. The working folder is passed in, so the cases do not depend
        // on where the test program runs.
        SetDefaultFolder(field, c.path, work);
        EXPECT_EQ(field, c.after) << "path " << c.path << " from " << c.before;
    }
}

TEST(DefaultFolderSetters, EachSetterSetsItsOwnFolder) {
    ScratchFolder folder("varnex-folders");  // the working folder
    const std::string root = folder.Path().string();
    // The base class is enough here; the setters need neither CVarnexApp nor a profile.
    CApplicationServices services;
    // The file does not exist, but its folder does, so the folder is what the field gets.
    services.SetDocumentPath(root + "/a.qdf");
    services.SetCommandFilePath("./");
    services.SetLMFPath(root);
    services.SetImportFilePath(root + "/in.dat");
    services.SetExportFilePath(root + "/");
    // All five are checked only after the last setter has run, so one that wrote into another's
    // field is noticed where the expected values differ by the closing slash.
    EXPECT_EQ(services.DocumentPath, root);
    EXPECT_EQ(services.CommandFilePath, root + "/");
    EXPECT_EQ(services.LMFPath, root);
    EXPECT_EQ(services.ImportFilePath, root);
    EXPECT_EQ(services.ExportFilePath, root + "/");
}

}  // namespace
