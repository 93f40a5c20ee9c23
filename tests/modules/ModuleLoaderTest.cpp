// The module loader with real shared libraries in a temporary program folder:
// names by bitness and their fall-backs, the binding rules, the refusals while
// a run uses a module, and the clearing of entry points on unload.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FixtureLog.h"
#include "ModuleFixtures.h"
#include "platform/Prompt.h"
#include "utilities/Bridge.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// ---- name rules ----

struct NameCase {
    const char* given;
    // Expected from OtherBitnessName, the first name to fall back to.
    const char* second;
    // Expected from ThirdBitnessName, the last name to fall back to.
    const char* third;
};

// Each row pins how the two fall-back names are derived from a given name. With "_x64" present,
// the second name drops it and the third swaps it for "_x86". A plain name gains "_x64" in the
// second and is only lower-cased in the third. A name with "_x86" keeps that part in the second,
// giving "daq_example_x86_x64.dll", and has it swapped for "_x64" in the third. The results are
// lower-cased in the file name part.
TEST(ModuleNameRules, OtherBitnessNamesOfDAqAndDAnModules) {
    const NameCase cases[] = {
        {"DAq_Example_x64.dll", "daq_example.dll", "daq_example_x86.dll"},
        {"DAq_Example.dll", "daq_example_x64.dll", "daq_example.dll"},
        {"DAq_Example_x86.dll", "daq_example_x86_x64.dll", "daq_example_x64.dll"},
        // The rules apply to the file name; the folder stays as written.
        {"C:\\Mods\\DAn_A_X64.DLL", "C:\\Mods\\dan_a.dll", "C:\\Mods\\dan_a_x86.dll"},
        {"/home/user/Projects/my.solver/DAq_Sim.so", "/home/user/Projects/my.solver/daq_sim_x64.so",
         "/home/user/Projects/my.solver/daq_sim.so"},
        {"/opt/Libs.dll/x64.dll.d/DAn_B_x64.dll", "/opt/Libs.dll/x64.dll.d/dan_b.dll",
         "/opt/Libs.dll/x64.dll.d/dan_b_x86.dll"},
        // No ".dll": only lower-cased, since no fall-back name applies.
        {"DAq_Plain", "daq_plain", "daq_plain"},
        // Names written for this system follow the same rules with ".so".
        {"DAq_Example_x64.so", "daq_example.so", "daq_example_x86.so"},
        {"DAq_Example.so", "daq_example_x64.so", "daq_example.so"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(OtherBitnessName(c.given), c.second);
        EXPECT_EQ(ThirdBitnessName(c.given), c.third);
    }
}

// In a 32-bit process the endings "_x64", "x64" and "64" are all stripped, so "MyFunc64.dll"
// becomes "myfunc.dll". In a 64-bit process "_x64" is added unless it is already there, so
// normalising a finished name changes nothing. The extension is supplied when it is absent, and
// the result is lower-cased.
TEST(ModuleNameRules, BremidNameFollowsTheProcessBitness) {
    struct Case {
        const char* given;
        bool process64;
        const char* expected;
    } cases[] = {
        {"MyFunc", false, "myfunc.dll"},
        {"myfunc_x64.dll", false, "myfunc.dll"},
        {"MyFuncx64.dll", false, "myfunc.dll"},
        {"MyFunc64.dll", false, "myfunc.dll"},
        {"MyFunc", true, "myfunc_x64.dll"},
        {"MyFunc.dll", true, "myfunc_x64.dll"},
        {"myfunc_x64.dll", true, "myfunc_x64.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(BremidModuleFileName(c.given, c.process64), c.expected);
    }
}

// Unlike the names above, these keep their case. The folder is put in front as it stands, so it
// has to end with a separator.
TEST(ModuleNameRules, FixedLibrariesByBitness) {
    EXPECT_EQ(FixedModuleFileName("/p/", "VarnexParser", true), "/p/VarnexParser_x64.dll");
    EXPECT_EQ(FixedModuleFileName("/p/", "VarnexParser", false), "/p/VarnexParser.dll");
    EXPECT_EQ(FixedModuleFileName("/p/", "Tarvo", true), "/p/Tarvo_x64.dll");
}

// One file on disk must be found from a ".dll" name, a lower-cased name and a name without
// extension. The result carries the spelling found on disk, not the one asked for, which is why
// the comparisons are against the path Add returned. A file that cannot be found gives an empty
// string.
TEST(ModuleNameRules, ResolveMapsDllToSoAndIgnoresCase) {
    TempModuleFolder folder;
    std::string file = folder.Add("FixturePlain", "DAq_Example.so");
    EXPECT_EQ(ResolveModuleFile(folder.Path() + "DAq_Example.dll", ""), file);
    EXPECT_EQ(ResolveModuleFile(folder.Path() + "daq_example.dll", ""), file);
    EXPECT_EQ(ResolveModuleFile(folder.Path() + "DAQ_EXAMPLE", ""), file);
    // A bare name is looked for in the program folder.
    EXPECT_EQ(ResolveModuleFile("daq_example.DLL", folder.Path()), file);
    // Backslashes are folder separators.
    std::string backslashed = folder.Path() + "x\\..\\DAq_Example.dll";
    // The folder x has to exist, because the system can only step through "x/.." if x is really
    // there. The spelling returned for such a path is left open, so the check asks just for a
    // result that is not empty.
    std::filesystem::create_directory(folder.Path() + "x");
    EXPECT_FALSE(ResolveModuleFile(backslashed, "").empty());
    EXPECT_EQ(ResolveModuleFile(folder.Path() + "Other.dll", ""), "");
    // Folders are matched without regard to case as well.
    std::filesystem::create_directory(folder.Path() + "MixedCase");
    // Both the folder and the file differ in case from the name asked for below, and the backslash
    // there has to be turned into a separator as well.
    std::string nested = folder.Add("FixturePlain", "MixedCase/Mod_X64.so");
    EXPECT_EQ(ResolveModuleFile(folder.Path() + "mixedcase\\mod_x64.dll", ""), nested);
    EXPECT_EQ(ResolveModuleFile(folder.Path() + "MIXEDCASE/missing.dll", ""), "");
    // An empty name must not resolve to the program folder itself.
    EXPECT_EQ(ResolveModuleFile("", folder.Path()), "");
}

// ---- DAq and DAn loading with fall-backs ----

class ModuleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.programFolder = folder.Path();
        // The call log and the three published path names live outside the test object, so values
        // from an earlier test would otherwise still be there.
        FixtureClearCalls();
        SetActualDAqPathName({});
        SetActualDAnPathName({});
        SetActualFCPathName({});
    }

    // Loaders are locals of the test bodies and are therefore destroyed before this folder and the
    // files in it are removed.
    TempModuleFolder folder;
    FakeLoaderHost host;
    // Collects the messages the loader shows, although the loader itself is constructed with the
    // host alone.
    ScriptedPrompter prompter;
};

struct FallbackCase {
    const char* file;       // the only module file in the folder
    const char* given;      // the name the user gave
    bool usedInstead;       // a fall-back name loaded
};

// The rows cover each way to a file. "DAq_Example_x64.dll" with only DAq_Example.so present
// succeeds through the second name, "daq_example.dll", matched without regard to case. With only
// daq_example_x86.so it takes the third name. "DAq_Example_x86.dll" first tries
// "daq_example_x86_x64.dll", which is absent, and then finds "daq_example_x64.dll". The last two
// rows match the given name directly, so no message is expected.
const FallbackCase kFallbacks[] = {
    {"DAq_Example.so", "DAq_Example_x64.dll", true},
    {"DAq_Example_x64.so", "DAq_Example.dll", true},
    {"daq_example_x86.so", "DAq_Example_x64.dll", true},
    {"DAq_Example_x64.so", "DAq_Example_x86.dll", true},
    {"DAq_Example.so", "DAq_Example.dll", false},
    {"DAq_Example_x64.so", "DAq_Example_x64.dll", false},
};

TEST_F(ModuleLoaderTest, DAqModuleFallsBackToTheOtherBitnessAndSaysWhichFile) {
    for (const FallbackCase& c : kFallbacks) {
        SCOPED_TRACE(std::string(c.given) + " with " + c.file);
        // A fresh folder for each row keeps the file of an earlier row from satisfying the given
        // name directly and hiding the fall-back.
        TempModuleFolder local;
        std::string file = local.Add("FixtureDAq", c.file);
        CModuleLoader loader(host);
        // The prompter is shared by all rows, so it is emptied to make the count below belong to
        // this row.
        prompter.Clear();
        std::string given = local.Path() + c.given;
        ASSERT_TRUE(loader.LoadDAqModule(given));
        EXPECT_NE(loader.DAqModule, nullptr);
        // The file is the path really opened, ending in ".so", while the name checked next keeps
        // the ".dll" form the user gave.
        EXPECT_EQ(loader.DAqModuleFile, file);
        // The name kept, published and stored is the one given.
        EXPECT_EQ(loader.DAqModuleName, given);
        EXPECT_EQ(GetActualDAqPathName(), given);
        EXPECT_EQ(host.settings["Settings\\DAqDAn|LastDAqModule"], given);
        EXPECT_EQ(loader.DAqInformation, "FixtureDAq");
        if (c.usedInstead) {
            ASSERT_EQ(prompter.Count(), 1u);
            std::string text = prompter.Texts()[0];
            EXPECT_THAT(text, HasSubstr("The original DAq module\n\n   " + given + "\n\ncould not be loaded."));
            EXPECT_THAT(text, HasSubstr("DAq module\n\n   " + file + "\n\nused instead."));
            // The type field also holds the button bits; the mask leaves the icon alone for the
            // comparison.
            EXPECT_EQ(prompter.Requests()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
        } else {
            EXPECT_EQ(prompter.Count(), 0u);
        }
    }
}

// The rows are reused with their DAq file names. That works because the load call decides what
// kind of module is expected, not the prefix of the file name.
TEST_F(ModuleLoaderTest, DAnModuleFallsBackTheSameWay) {
    for (const FallbackCase& c : kFallbacks) {
        SCOPED_TRACE(std::string(c.given) + " with " + c.file);
        TempModuleFolder local;
        std::string file = local.Add("FixtureDAn", c.file);
        CModuleLoader loader(host);
        prompter.Clear();
        std::string given = local.Path() + c.given;
        ASSERT_TRUE(loader.LoadDAnModule(given));
        EXPECT_EQ(loader.DAnModuleFile, file);
        EXPECT_EQ(loader.GetDAnModuleName(), given);
        EXPECT_EQ(host.settings["Settings\\DAqDAn|LastDAnModule"], given);
        EXPECT_EQ(loader.DAnInformation, "FixtureDAn");
        EXPECT_EQ(prompter.Count(), c.usedInstead ? 1u : 0u);
        if (c.usedInstead) {
            EXPECT_THAT(prompter.Texts()[0], HasSubstr("DAn module\n\n   " + file + "\n\nused instead."));
        }
    }
}

TEST_F(ModuleLoaderTest, ModuleThatLoadsUnderNoNameFailsWithBothMessages) {
    CModuleLoader loader(host);
    // A recognisable old value is stored first, so that an unwanted write by the failing load
    // would show up at the end.
    host.settings["Settings\\DAqDAn|LastDAqModule"] = "previous.dll";
    std::string given = folder.Path() + "DAq_Missing.dll";
    EXPECT_FALSE(loader.LoadDAqModule(given));
    // One message carries the load error and the next lists the names that were tried. The list
    // keeps the case of the given name, then adds the lower-cased second and third names. For
    // "DAq_Missing.dll" the third differs from the first only in case, and it is still listed.
    ASSERT_EQ(prompter.Count(), 2u);
    EXPECT_THAT(prompter.Texts()[0], HasSubstr("DAq load Error failed with error"));
    EXPECT_EQ(prompter.Requests()[0].caption, "Error");
    // Every file looked for, as this system names it: the name given and its
    // other-bitness forms.
    EXPECT_EQ(prompter.Texts()[1], "The DAq module\n   " + folder.Path() + "DAq_Missing.so\n   " + folder.Path() +
                                       "daq_missing_x64.so\n   " + folder.Path() + "daq_missing.so" +
                                       "\ncould not be loaded.\nPossibly some dll's needed by this\n"
                                       "DAq module are not found/available.");
    EXPECT_EQ(loader.DAqModule, nullptr);
    EXPECT_EQ(loader.DAqModuleName, "");
    // Without a module the information text is a fixed placeholder and not an empty string.
    EXPECT_EQ(loader.DAqInformation, "DAq not defined/loaded");
    // A failed load keeps the last good name for the next start.
    EXPECT_EQ(host.settings["Settings\\DAqDAn|LastDAqModule"], "previous.dll");

    // The prompter is not cleared here, so the two DAn messages follow the two DAq messages at
    // positions 2 and 3.
    EXPECT_FALSE(loader.LoadDAnModule(folder.Path() + "DAn_Missing.dll"));
    EXPECT_THAT(prompter.Texts()[2], HasSubstr("DAn load Error failed with error"));
    EXPECT_THAT(prompter.Texts()[3], HasSubstr("The DAn module\n"));
}

// An empty name is turned away before any file is looked for: there is one request to select a
// module for each call, and no load error or list of names.
TEST_F(ModuleLoaderTest, EmptyNameAsksToSelectAModule) {
    CModuleLoader loader(host);
    EXPECT_FALSE(loader.LoadDAqModule(""));
    EXPECT_FALSE(loader.LoadDAnModule(""));
    EXPECT_THAT(prompter.Texts(),
                ElementsAre("No DAq module name given. Please select one!\n   Menu->File->Load DAq dll Module...",
                            "No DAn module name given. Please select one!\n   Menu->File->Load DAn dll Module..."));
}

// ---- binding ----

TEST_F(ModuleLoaderTest, EntryPointsBindInOrderAndTheInformationEntryIsCalledLast) {
    folder.Add("FixtureDAq", "DAq_Rec.so");
    folder.Add("FixtureDAn", "DAn_Rec.so");
    CModuleLoader loader(host);
    // The DAn module is loaded first on purpose, so its information call has to come first in the
    // shared call log. The DAq load then adds its two calls.
    ASSERT_TRUE(loader.LoadDAnModule(folder.Path() + "DAn_Rec.dll"));
    ASSERT_TRUE(loader.LoadDAqModule(folder.Path() + "DAq_Rec.dll"));
    // DAqIsRAW runs before the other entries are bound; the information entries
    // end each load. Binding itself calls nothing.
    EXPECT_THAT(FixtureCalls(),
                ElementsAre("AnalysisGetInformationString", "DAqIsRAW", "DAqGetInformationString"));
    const ModuleEntryPoints& e = loader.Entries();
    EXPECT_NE(e.DAq.DAqInitialize, nullptr);
    EXPECT_NE(e.DAq.DAqOnlineReadEvent, nullptr);
    EXPECT_NE(e.DAq.DAqGetLastStartTime, nullptr);
    EXPECT_EQ(e.DAq.DAqGetParameters, nullptr);  // optional and missing
    EXPECT_NE(e.DAn.AnalysisProcessEvent, nullptr);
    EXPECT_FALSE(loader.IsDAqModuleRAW());
}

// DAqInitialize is required of an ordinary DAq module, as the refusal of FixtureDAqNoInit shows,
// but a module that reports itself as RAW may lack it. Its online entries then stay null even
// though the load succeeded, so code that calls them has to check IsDAqModuleRAW or the pointer
// first. The offline read entry is still bound.
TEST_F(ModuleLoaderTest, RawModuleLoadsWithoutOnlineEntries) {
    folder.Add("FixtureDAqRaw", "DAq_Raw.so");
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadDAqModule(folder.Path() + "DAq_Raw.dll"));
    EXPECT_TRUE(loader.IsDAqModuleRAW());
    EXPECT_EQ(loader.Entries().DAq.DAqInitialize, nullptr);
    EXPECT_EQ(loader.Entries().DAq.DAqOnlineReadEvent, nullptr);
    EXPECT_NE(loader.Entries().DAq.DAqOfflineReadEvent, nullptr);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(ModuleLoaderTest, MissingRequiredEntryRefusesTheModuleAndFreesIt) {
    struct Case {
        const char* fixture;
        // Selects the load call and not the kind of fixture, which lets the last row offer a DAn
        // module to the DAq loader.
        bool isDAq;
        const char* message;
    } cases[] = {
        {"FixtureDAqNoInit", true, "Could not find\n   DAqInitialize\nroutine in DAq module"},
        {"FixtureDAnNoInit", false, "Could not find\n   AnalysisInitialize\nroutine in DAn Module"},
        // A DAn module has no DAq entries at all: the first required one is named.
        {"FixtureDAn", true, "Could not find\n   DAqGetInformationString\nroutine in DAq module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        prompter.Clear();
        // Every row uses the same file name, so the copy replaces the fixture of the row before,
        // whose loader has already gone out of scope.
        folder.Add(c.fixture, "Module.so");
        CModuleLoader loader(host);
        std::string name = folder.Path() + "Module.dll";
        EXPECT_FALSE(c.isDAq ? loader.LoadDAqModule(name) : loader.LoadDAnModule(name));
        // A single message means that a missing entry ends the load at once. The fall-back names
        // are for files that cannot be loaded, not for modules that lack a routine.
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_EQ(prompter.Texts()[0], c.message);
        EXPECT_EQ(prompter.Requests()[0].type & MB_ICONMASK, MB_ICONSTOP);
        EXPECT_EQ(c.isDAq ? loader.DAqModule : loader.DAnModule, nullptr);
        // In the first row DAqGetInformationString was already found before the search failed at
        // DAqInitialize. A refusal must therefore also clear the entries bound up to that point,
        // or they would point into a freed library.
        EXPECT_EQ(loader.Entries().DAq.DAqGetInformationString, nullptr);
        EXPECT_EQ(loader.Entries().DAn.AnalysisGetInformationString, nullptr);
        EXPECT_FALSE(loader.IsDAqModuleRAW());
        // The host is shared by the rows, so this also shows that no earlier refusal stored a
        // module name.
        EXPECT_TRUE(host.settings.empty());
    }
}

// The setting holds the user's choice together with a flag that marks it as unavailable. Loading a
// module without the source entry adds the flag to the 1, and loading one with the entry takes it
// off again, leaving 1. Code that reads the choice has to mask out the flag.
TEST_F(ModuleLoaderTest, SourceCodeSettingsAreMarkedUnavailableWithoutTheEntry) {
    folder.Add("FixtureDAq", "DAq_A.so");
    folder.Add("FixtureDAqSource", "DAq_B.so");
    folder.Add("FixtureDAn", "DAn_A.so");
    folder.Add("FixtureDAnSource", "DAn_B.so");
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadDAqModule(folder.Path() + "DAq_A.dll"));
    EXPECT_EQ(loader.LMFIncludeDAqSource, 1 | SOURCE_SETTING_UNAVAILABLE);
    // No unload is needed in between: while no run is active, loading replaces the module already
    // loaded.
    ASSERT_TRUE(loader.LoadDAqModule(folder.Path() + "DAq_B.dll"));
    EXPECT_EQ(loader.LMFIncludeDAqSource, 1);  // the user's choice is kept
    ASSERT_TRUE(loader.LoadDAnModule(folder.Path() + "DAn_A.dll"));
    EXPECT_EQ(loader.LMFIncludeDAnSource, 1 | SOURCE_SETTING_UNAVAILABLE);
    // The DAn entry serves two settings, and both have to change together.
    EXPECT_EQ(loader.DocIncludeDAnSource, 1 | SOURCE_SETTING_UNAVAILABLE);
    // The accessor can be called without the entry being bound and then returns null.
    EXPECT_EQ(loader.GetDAnSourceCodeInformation(), nullptr);
    ASSERT_TRUE(loader.LoadDAnModule(folder.Path() + "DAn_B.dll"));
    EXPECT_EQ(loader.LMFIncludeDAnSource, 1);
    EXPECT_EQ(loader.DocIncludeDAnSource, 1);
}

// ---- runs and unloading ----

TEST_F(ModuleLoaderTest, NoUnloadOrReplaceWhileARunIsRunningOrPaused) {
    folder.Add("FixtureDAq", "DAq_A.so");
    folder.Add("FixtureDAq", "DAq_B.so");
    folder.Add("FixtureDAn", "DAn_A.so");
    folder.Add("FixtureDAn", "DAn_B.so");
    for (int runState : {1, 2}) {
        SCOPED_TRACE(runState);
        CModuleLoader loader(host);
        // The first loads of each round need an idle host, since the run state is what blocks them
        // later.
        host.runState = 0;
        std::string daqA = folder.Path() + "DAq_A.dll";
        std::string danA = folder.Path() + "DAn_A.dll";
        ASSERT_TRUE(loader.LoadDAqModule(daqA));
        ASSERT_TRUE(loader.LoadDAnModule(danA));
        // The handle is remembered to prove that the refused calls left this very module loaded
        // and did not free and reload it.
        HMODULE daq = loader.DAqModule;
        prompter.Clear();
        host.runState = runState;

        EXPECT_FALSE(loader.UnloadDAqModule());
        EXPECT_FALSE(loader.UnloadDAnModule());
        EXPECT_FALSE(loader.LoadDAqModule(folder.Path() + "DAq_B.dll"));
        EXPECT_FALSE(loader.LoadDAnModule(folder.Path() + "DAn_B.dll"));
        // Four refused calls give just two messages, one for each kind of module. Both name the
        // loaded A module that blocks the action, not the B file that was asked for. The texts are
        // compared exactly, including the indent of two spaces for DAq and three for DAn.
        EXPECT_THAT(prompter.Texts(),
                    ElementsAre("Your DAq module\n  " + daqA +
                                    "\nis still in use.\nUse Stop command to release the dll",
                                "Your DAn module\n   " + danA +
                                    "\nis still in use.\nUse Stop command to release the dll"));
        // The loaded modules stay, bound and named.
        EXPECT_EQ(loader.DAqModule, daq);
        EXPECT_EQ(loader.DAqModuleName, daqA);
        EXPECT_NE(loader.Entries().DAq.DAqOnlineReadEvent, nullptr);
        EXPECT_NE(loader.Entries().DAn.AnalysisProcessEvent, nullptr);

        // Once the run has ended, the same load that was refused above succeeds with the same
        // loader, so a refusal leaves nothing behind that blocks later calls.
        host.runState = 0;
        EXPECT_TRUE(loader.LoadDAqModule(folder.Path() + "DAq_B.dll"));
        EXPECT_EQ(loader.DAqModuleFile, folder.Path() + "DAq_B.so");
    }
}

TEST_F(ModuleLoaderTest, UnloadClearsTheEntryPointsAndThePublishedName) {
    folder.Add("FixtureDAq", "DAq_A.so");
    folder.Add("FixtureDAn", "DAn_A.so");
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadDAqModule(folder.Path() + "DAq_A.dll"));
    ASSERT_TRUE(loader.LoadDAnModule(folder.Path() + "DAn_A.dll"));
    EXPECT_TRUE(loader.UnloadDAqModule());
    EXPECT_TRUE(loader.UnloadDAnModule());
    EXPECT_EQ(loader.DAqModule, nullptr);
    EXPECT_EQ(loader.DAnModule, nullptr);
    // The published names are read through free functions, so other code could go on using the
    // name of a module that is gone if unloading did not clear them.
    EXPECT_EQ(GetActualDAqPathName(), "");
    EXPECT_EQ(GetActualDAnPathName(), "");
    const ModuleEntryPoints& e = loader.Entries();
    // Each entry has to be null after the unload, because a pointer left over would lead into code
    // that may no longer be mapped.
    EXPECT_EQ(e.DAq.DAqOnlineReadEvent, nullptr);
    EXPECT_EQ(e.DAq.DAqInitialize, nullptr);
    EXPECT_EQ(e.DAq.DAqGetLastStartTime, nullptr);
    EXPECT_EQ(e.DAn.AnalysisProcessEvent, nullptr);
    EXPECT_EQ(e.DAn.AnalysisInitialize, nullptr);
    // Unloading with nothing loaded is fine.
    EXPECT_TRUE(loader.UnloadDAqModule());
}

TEST_F(ModuleLoaderTest, SameRelativeNameInAnotherWorkingFolderLoadsThatFolder) {
    // The first module stays in memory after it is freed; the second, under
    // the same relative name below another working folder, must still be the
    // one that is used.
    TempModuleFolder first, second;
    // Both subfolders have to exist before Add copies into them. They carry the same name so that
    // the relative path is the same text in both places.
    std::filesystem::create_directory(first.Path() + "sub");
    std::filesystem::create_directory(second.Path() + "sub");
    first.Add("FixtureDAnResident", "sub/DAn_Same.so");
    second.Add("FixtureDAn", "sub/DAn_Same.so");
    std::error_code ec;
    // The working folder belongs to the whole process, so it is remembered here and put back by
    // the last line of the test.
    auto saved = std::filesystem::current_path();
    CModuleLoader loader(host);
    std::filesystem::current_path(first.Path());
    ASSERT_TRUE(loader.LoadDAnModule("sub/DAn_Same.dll"));
    // This entry tells the two fixtures apart: the resident one has it and FixtureDAn does not.
    // The null check after the second load thus proves which file is in use.
    EXPECT_NE(loader.Entries().DAn.DAnGetSourceCodeInformation, nullptr);
    // From here on "sub/DAn_Same.dll" means another file although the text is unchanged. Matching
    // libraries by that text alone would hand back the one still in memory.
    std::filesystem::current_path(second.Path());
    ASSERT_TRUE(loader.LoadDAnModule("sub/DAn_Same.dll"));
    EXPECT_EQ(loader.Entries().DAn.DAnGetSourceCodeInformation, nullptr);
    EXPECT_EQ(loader.LMFIncludeDAnSource & SOURCE_SETTING_UNAVAILABLE, SOURCE_SETTING_UNAVAILABLE);
    EXPECT_TRUE(loader.UnloadDAnModule());
    std::filesystem::current_path(saved, ec);
}

// ---- Bremid, Tarvo and the parser library ----

TEST_F(ModuleLoaderTest, BremidIsLoadedUnderItsNormalisedNameAndUnloadedAnyTime) {
    // The host reports a 64-bit process by default, so "MyFunc" becomes "myfunc_x64.dll", which is
    // then found in the program folder as MyFunc_x64.so.
    folder.Add("FixtureBremid", "MyFunc_x64.so");
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadBremidModule("MyFunc"));
    // DAq and DAn modules keep the name as given; here the normalised name is kept and published,
    // without a folder.
    EXPECT_EQ(loader.BremidModuleName, "myfunc_x64.dll");
    EXPECT_EQ(GetActualFCPathName(), "myfunc_x64.dll");
    EXPECT_NE(loader.Entries().DoFunction, nullptr);
    host.runState = 2;  // not refused during runs
    EXPECT_TRUE(loader.UnloadBremidModule());
    EXPECT_EQ(loader.Entries().DoFunction, nullptr);
    EXPECT_EQ(GetActualFCPathName(), "");
}

TEST_F(ModuleLoaderTest, BremidFailuresAndTryMode) {
    // This library can be loaded but has no DoFunction, so the first failure comes from binding
    // and the next one from a file that does not exist.
    folder.Add("FixturePlain", "NoFunc_x64.so");
    CModuleLoader loader(host);
    EXPECT_FALSE(loader.LoadBremidModule("NoFunc"));
    EXPECT_THAT(prompter.Texts(), ElementsAre("Could not find\n   DoFunction\nroutine in Bremid Module"));
    EXPECT_EQ(loader.BremidModule, nullptr);

    prompter.Clear();
    EXPECT_FALSE(loader.LoadBremidModule("Absent"));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_THAT(prompter.Texts()[0], HasSubstr("BindDll failed with error"));

    prompter.Clear();
    // Try mode silences the load error, but the call still returns false, so the caller has to
    // look at the result.
    host.tryMode = true;
    EXPECT_FALSE(loader.LoadBremidModule("Absent"));
    EXPECT_EQ(prompter.Count(), 0u);

    // Try mode is still on, yet the request to select a module appears: an empty name is reported
    // in either mode.
    EXPECT_FALSE(loader.LoadBremidModule(""));
    EXPECT_THAT(prompter.Texts(),
                ElementsAre("No Bremid module name given. Please select one!\n   Menu->File->Load Bremid dll Module..."));
}

TEST_F(ModuleLoaderTest, ParserAndTarvoAreLoadedUnderTheNameOfTheProcessBitness) {
    // Files for both bitnesses are present, so the name chosen can depend only on what the host
    // reports. They are copies of one fixture built for the test process, which is why the name
    // without "_x64" also loads when the host claims 32 bits.
    folder.Add("FixtureParser", "VarnexParser.so");
    folder.Add("FixtureParser", "VarnexParser_x64.so");
    folder.Add("FixturePlain", "Tarvo.so");
    folder.Add("FixturePlain", "Tarvo_x64.so");
    for (bool process64 : {true, false}) {
        SCOPED_TRACE(process64);
        host.process64 = process64;
        CModuleLoader loader(host);
        ASSERT_TRUE(loader.LoadParserModule());
        ASSERT_TRUE(loader.LoadTarvoModule());
        EXPECT_EQ(loader.ParserModuleFile,
                  folder.Path() + (process64 ? "VarnexParser_x64.so" : "VarnexParser.so"));
        // The parser library has to supply two entries, and both are cleared again by the unload
        // below.
        EXPECT_NE(loader.Entries().DoMathFunction, nullptr);
        EXPECT_NE(loader.Entries().GetCVarnexParser, nullptr);
        EXPECT_NE(loader.TarvoModule, nullptr);
        // Loading again replaces the loaded library.
        EXPECT_TRUE(loader.LoadParserModule());
        EXPECT_TRUE(loader.UnloadParserModule());
        EXPECT_EQ(loader.Entries().DoMathFunction, nullptr);
        EXPECT_EQ(loader.Entries().GetCVarnexParser, nullptr);
        EXPECT_TRUE(loader.UnloadTarvoModule());
        EXPECT_EQ(loader.TarvoModule, nullptr);
    }
    // Counted after both rounds, so neither the loads, the replacement nor the unloads may show a
    // message.
    EXPECT_EQ(prompter.Count(), 0u);
}

// The same file name goes through three stages: absent, present without DoMathFunction, and
// present with DoMathFunction but without GetCVarnexParser. Each stage gets one step further and
// gives its own message. The Tarvo load adds none, so four failing calls leave three messages.
TEST_F(ModuleLoaderTest, ParserFailuresNameTheFile) {
    CModuleLoader loader(host);
    // The file as it is looked for here, not the ".dll" name.
    std::string file = folder.Path() + "VarnexParser_x64.so";
    EXPECT_FALSE(loader.LoadParserModule());
    EXPECT_FALSE(loader.LoadTarvoModule());  // silent
    folder.Add("FixturePlain", "VarnexParser_x64.so");
    EXPECT_FALSE(loader.LoadParserModule());
    // This copy overwrites the plain library of the stage before under the same name.
    folder.Add("FixtureParserNoGet", "VarnexParser_x64.so");
    EXPECT_FALSE(loader.LoadParserModule());
    EXPECT_THAT(prompter.Texts(),
                ElementsAre("The " + file + " module\ncould not be loaded.\nPossibly the dll is missing",
                            "Could not find\n   DoMathFunction\nroutine in " + file,
                            "Could not find\n   GetCVarnexParser\nroutine in " + file));
    EXPECT_EQ(loader.ParserModule, nullptr);
    // The last attempt did find DoMathFunction before it failed on the second entry, so null here
    // shows that a half-bound library is cleared completely.
    EXPECT_EQ(loader.Entries().DoMathFunction, nullptr);
}

// ---- file dialogs ----

TEST_F(ModuleLoaderTest, SelectDAqModuleStartsInTheFolderOfTheDebugSetting) {
    folder.Add("FixtureDAq", "DAq_Chosen.so");
    CModuleLoader loader(host);
    // The start folder is this value cut at its last backslash, so "D:\\work\\debug\\DAq_X.dll"
    // gives "D:\\work\\debug". The path need not exist on this system, since it is only passed on
    // to the dialog.
    host.settings["Settings\\DAqDAn|LastDAqModuleDebug"] = "D:\\work\\debug\\DAq_X.dll";
    EXPECT_FALSE(loader.SelectDAqModule());  // cancelled
    EXPECT_EQ(host.dialogTitle, "Select DAq Module");
    EXPECT_EQ(host.dialogFilter, "DAq Module Files (*.dll)|*.dll;*.so|All Files(*.*)|*.*||");
    EXPECT_EQ(host.dialogFolder, "D:\\work\\debug");
    EXPECT_EQ(loader.DAqModule, nullptr);

    // A file picked in the dialog is loaded at once, and its name is kept with the ".so" ending it
    // was chosen with.
    host.chosenFile = folder.Path() + "DAq_Chosen.so";
    EXPECT_TRUE(loader.SelectDAqModule());
    EXPECT_EQ(loader.DAqModuleName, host.chosenFile);

    // The settings are emptied so that no stored module name can supply a folder; the dialog is
    // then given an empty start folder.
    host.settings.clear();
    host.chosenFile.clear();
    EXPECT_FALSE(loader.SelectDAnModule());
    EXPECT_EQ(host.dialogTitle, "Select DAn Module");
    EXPECT_EQ(host.dialogFolder, "");
}

// ---- the shipped modules ----

TEST_F(ModuleLoaderTest, ShippedModulesLoadFromTheProgramFolder) {
    // The parts of the loader that look in the program folder join file names directly to this
    // path, so the slash is needed.
    host.programFolder = std::string(VARNEX_BIN_DIR) + "/";
    // The shipped modules are real builds for one bitness, so the host has to report that of the
    // test process: pointers of 8 bytes mean 64 bits and the "_x64" names.
    host.process64 = sizeof(void*) == 8;
    CModuleLoader loader(host);
    const char* suffix = host.process64 ? "_x64.dll" : ".dll";
    ASSERT_TRUE(loader.LoadDAnModule(host.programFolder + "DAn_Standard" + suffix));
    ASSERT_TRUE(loader.LoadDAqModule(host.programFolder + "DAq_Simulator" + suffix));
    EXPECT_THAT(loader.DAnInformation, HasSubstr("DAn_Standard"));
    EXPECT_THAT(loader.DAqInformation, HasSubstr("DAq_Simulator"));
    EXPECT_FALSE(loader.IsDAqModuleRAW());
    EXPECT_NE(loader.Entries().DAq.DAqGetLastStartTime, nullptr);
    // This entry is optional. FixtureDAq loads without it, but the shipped simulator is expected
    // to provide it.
    EXPECT_NE(loader.Entries().DAq.DAqGetParameters, nullptr);
    ASSERT_TRUE(loader.LoadTarvoModule());
    // The short name is normalised for the bitness, to "bremid_x64.dll" in a 64-bit process, and
    // then looked for in the program folder.
    ASSERT_TRUE(loader.LoadBremidModule("Bremid"));
    // A fall-back to another bitness would have shown a message, so a count of zero also proves
    // that the DAq and DAn modules were found under the names given.
    EXPECT_EQ(prompter.Count(), 0u);
}

}  // namespace
