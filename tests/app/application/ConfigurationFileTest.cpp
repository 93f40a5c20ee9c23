/*
 * Runs LocateConfigFile against real files in a scratch folder and checks where the configuration
 * file ends up, what the user is told and which settings survive. The fixture redirects the
 * environment variables for the user's configuration and temporary folders into that scratch
 * folder, and the tests then take away permissions or folders to push the search from the program
 * folder to the user's folder, the temporary folder and finally failure. Messages are read back
 * from a scripted prompter, settings through separately loaded profiles. The last test checks the
 * path and permission answers of FileSystemService directly.
 */
#include "app/application/ConfigurationFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/application/FileSystemService.h"
#include "platform/Prompt.h"
#include "support/ScratchFolder.h"
#include "utilities/XMLProfile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "VarnexPC2011-10.1_x64.Config.xml";
constexpr const char* kUnusable =
    "Config File is readonly or could not be created.\r\nSee help file for further information!\r\n\r\n"
    "VarnexPC aborts now!";

// File functions whose special folders and copy can be made to fail.
class TestFileSystem : public FileSystemService {
public:
    bool knowsApplicationData = true;
    bool copyWorks = true;
    // Counts attempts, not successes: it goes up before copyWorks is looked at, so a refused copy
    // still shows as 1.
    int copies = 0;
    std::string GetSpecialFolder(const std::string& folderName) override {
        // An empty string is how an unknown folder is reported, the same answer the real class
        // gives for a name it does not know.
        if (folderName == "ApplicationData" && !knowsApplicationData) return {};
        return FileSystemService::GetSpecialFolder(folderName);
    }
    bool CopyFileTo(const std::string& source, const std::string& target) override {
        ++copies;
        // With copyWorks false the real copy is never called, so no target file appears.
        return copyWorks && FileSystemService::CopyFileTo(source, target);
    }
};

class ConfigurationFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(program);
        fs::create_directories(config);
        fs::create_directories(temp);
        Remember("XDG_CONFIG_HOME", config);
        Remember("TMPDIR", temp);
    }
    // The program folder gets its write permission back first, since entries cannot be removed
    // from a folder without it.
    void TearDown() override {
        ::chmod(program.c_str(), 0755);
        for (auto& [name, value] : saved) {
            if (value.first)
                ::setenv(name.c_str(), value.second.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // Call this once per variable: a second call would save the test's value as the original.
    // Tests that change a remembered variable again therefore use setenv directly, and TearDown
    // still restores the first value.
    void Remember(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        // The flag keeps a variable that was unset apart from one that was set but empty, so that
        // TearDown can unset the former.
        saved[name] = {old != nullptr, old ? old : ""};
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::string Located() { return LocateConfigFile(&profile, P, &files); }
    void WriteSetting(const std::string& path, int value) {
        CXMLProfile p;
        p.LoadFile(path);
        p.SetXMLProfileInt("Settings", "FirstCall", value);
    }
    // Loads the file afresh, so the result shows what is on disk and not what another profile
    // holds in memory. A missing setting gives -1.
    int ReadSetting(const std::string& path) {
        CXMLProfile p;
        p.LoadFile(path);
        return p.GetXMLProfileInt("Settings", "FirstCall", -1);
    }

    // Must stay ahead of the paths below, which are built from it in declaration order.
    ScratchFolder folder{"varnex-config"};
    std::string program = folder.File("bin");
    std::string config = folder.File("config");
    std::string temp = folder.File("tmp");
    std::string appData = config + "/Tesmarin/VarnexPC 2011/10.1.1109.1";
    std::string P = program + "/" + kName;
    std::map<std::string, std::pair<bool, std::string>> saved;
    // Never passed to LocateConfigFile; it receives the messages merely by existing during the
    // call.
    ScriptedPrompter prompter;
    TestFileSystem files;
    CXMLProfile profile;
};

// Takes folders, not file paths, for both places. The prefix is "A copy of the " only when a copy
// was really made, otherwise empty.
std::string Relocated(const std::string& prefix, const std::string& from, const std::string& to) {
    return prefix + "Config File ->" + kName + "<- is relocated from\r\n\r\n" + from + "\r\n\r\nto\r\n\r\n" + to;
}

TEST_F(ConfigurationFileTest, AWritableProgramFolderGetsTheFileWithoutAMessage) {
    EXPECT_EQ(Located(), P);
    EXPECT_TRUE(fs::exists(P));
    EXPECT_EQ(prompter.Count(), 0u);
    profile.SetXMLProfileInt("Settings", "FirstCall", 0);
    // Reading 0 through a second profile shows that the located profile is attached to P and
    // writes its changes there.
    EXPECT_EQ(ReadSetting(P), 0);
}

TEST_F(ConfigurationFileTest, AReadOnlyProgramFolderMovesTheFileToTheUsersConfigurationFolder) {
    ::chmod(program.c_str(), 0555);
    EXPECT_EQ(Located(), appData + "/" + kName);
    EXPECT_TRUE(fs::is_directory(appData));
    EXPECT_TRUE(fs::exists(appData + "/" + kName));
    EXPECT_FALSE(fs::exists(P));
    ASSERT_EQ(prompter.Count(), 1u);
    // No file existed in the program folder, so there was nothing to copy and the message must not
    // speak of a copy.
    EXPECT_EQ(prompter.Texts()[0], Relocated("", program, appData));
    // The type also carries other bits, such as the buttons; the mask leaves just the icon to
    // compare.
    EXPECT_EQ(prompter.Requests()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
}

TEST_F(ConfigurationFileTest, AReadOnlyFileIsCopiedOnceAndTheCopyIsWritable) {
    WriteSetting(P, 5);
    ::chmod(P.c_str(), 0444);
    const std::string copy = appData + "/" + kName;
    EXPECT_EQ(Located(), copy);
    EXPECT_EQ(prompter.Texts().at(0), Relocated("A copy of the ", program, appData));
    // The source has mode 0444, and a copy that took over that mode could not store the user's
    // changes.
    EXPECT_FALSE(files.IsReadOnly(copy));
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "FirstCall", -1), 5);
    profile.SetXMLProfileInt("Settings", "FirstCall", 0);  // the user's own setting
    EXPECT_EQ(ReadSetting(copy), 0);
    EXPECT_EQ(ReadSetting(P), 5);
}

TEST_F(ConfigurationFileTest, TheUsersSavedSettingsAreNotReplacedAtTheNextStart) {
    WriteSetting(P, 5);
    ::chmod(P.c_str(), 0444);
    const std::string copy = appData + "/" + kName;
    ASSERT_EQ(Located(), copy);
    profile.SetXMLProfileInt("Settings", "FirstCall", 0);

    // The next start finds the user's file: no copy, and no claim of one.
    prompter.Clear();
    // The first start already counted one copy, so the count is reset to see the second start
    // alone.
    files.copies = 0;
    CXMLProfile next;
    EXPECT_EQ(LocateConfigFile(&next, P, &files), copy);
    EXPECT_EQ(files.copies, 0);
    // The program folder's file still says 5, so a renewed copy would give 5 here instead of the
    // user's 0.
    EXPECT_EQ(next.GetXMLProfileInt("Settings", "FirstCall", -1), 0);
    EXPECT_EQ(prompter.Texts().at(0), Relocated("", program, appData));
}

TEST_F(ConfigurationFileTest, AFailedCopyIsNotReportedAsACopy) {
    WriteSetting(P, 5);
    ::chmod(P.c_str(), 0444);
    files.copyWorks = false;
    EXPECT_EQ(Located(), appData + "/" + kName);
    // One attempt proves that the copy was tried and failed, not skipped. The user's folder is
    // still chosen.
    EXPECT_EQ(files.copies, 1);
    EXPECT_EQ(prompter.Texts().at(0), Relocated("", program, appData));
    EXPECT_EQ(ReadSetting(P), 5);  // the program folder's file is untouched
}

TEST_F(ConfigurationFileTest, WithoutAUsableConfigurationFolderTheTemporaryFolderServes) {
    ::chmod(program.c_str(), 0555);
    files.knowsApplicationData = false;
    EXPECT_EQ(Located(), temp + "/" + kName);
    EXPECT_EQ(prompter.Texts().at(0), Relocated("", program, temp));

    // A configuration folder that cannot hold folders counts as unknown too.
    prompter.Clear();
    files.knowsApplicationData = true;
    // No folder can be created beneath a plain file, so the path set next fails whatever the
    // permissions are.
    ScratchFolder::WriteBytes(folder.File("plainfile"), {'x'});
    ::setenv("XDG_CONFIG_HOME", folder.File("plainfile/config").c_str(), 1);
    CXMLProfile other;
    EXPECT_EQ(LocateConfigFile(&other, P, &files), temp + "/" + kName);
}

TEST_F(ConfigurationFileTest, NoUsablePlaceEndsWithTheErrorBoxAndAnEmptyName) {
    ScratchFolder::WriteBytes(folder.File("plainfile"), {'x'});
    ::setenv("XDG_CONFIG_HOME", folder.File("plainfile/config").c_str(), 1);
    ::setenv("TMPDIR", folder.File("plainfile/tmp").c_str(), 1);
    ::chmod(program.c_str(), 0555);
    EXPECT_EQ(Located(), "");
    // Exactly one box: the error stands alone, with no relocation message before it.
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0], kUnusable);
    EXPECT_EQ(prompter.Requests()[0].type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(profile.Profile->FilePath(), "");

    // A program folder that does not exist: the same.
    prompter.Clear();
    CXMLProfile other;
    // Both fallback variables still point beneath the plain file, so the missing program folder
    // leaves no place to use.
    EXPECT_EQ(LocateConfigFile(&other, folder.File("missing") + "/" + kName, &files), "");
    EXPECT_EQ(prompter.Texts().at(0), kUnusable);
}

TEST_F(ConfigurationFileTest, ADamagedFileIsKeptAsideWithAMessageAndDefaultsAreUsed) {
    // An unclosed tag, which no XML parser accepts as a document.
    ScratchFolder::WriteBytes(P, {'<', 'V', 'a', 'r'});
    EXPECT_EQ(Located(), P);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0], "Config File ->" + P + "<- could not be read.\r\nIt is kept as\r\n\r\n" + P +
                                       ".damaged\r\n\r\nand VarnexPC starts with the default settings.");
    EXPECT_EQ(ScratchFolder::ReadBytes(P + ".damaged"), (std::vector<std::uint8_t>{'<', 'V', 'a', 'r'}));
    // The default here is 1 rather than -1, and getting it back shows that nothing was read from
    // the damaged file.
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "FirstCall", 1), 1);
}

TEST(FileSystemService, AnswersPathQuestionsAsTheConfigurationCodeNeedsThem) {
    ScratchFolder folder("varnex-fs");
    FileSystemService fs;
    const std::string file = folder.File("a.Config.xml");
    EXPECT_EQ(fs.GetFileName(file), "a.Config.xml");
    // Just the last extension goes: "a.Config.xml" becomes "a.Config".
    EXPECT_EQ(fs.GetFileNameWithoutExtension(file), "a.Config");
    EXPECT_EQ(fs.GetDirectoryName(file), folder.Path().string());
    // The root is kept as "/" and does not shrink to an empty string, which is the answer for an
    // empty path.
    EXPECT_EQ(fs.GetDirectoryName("/a.xml"), "/");
    EXPECT_EQ(fs.GetFileName(""), "");
    EXPECT_EQ(fs.GetDirectoryName(""), "");
    EXPECT_FALSE(fs.FileExists(file));
    EXPECT_FALSE(fs.IsReadOnly(file));  // a new file in a writable folder
    EXPECT_TRUE(fs.CreateEmptyFile(file));
    EXPECT_TRUE(fs.FileExists(file));
    EXPECT_FALSE(fs.FolderExists(file));
    ::chmod(file.c_str(), 0444);
    EXPECT_TRUE(fs.IsReadOnly(file));
    EXPECT_TRUE(fs.MakeWritable(file));
    EXPECT_FALSE(fs.IsReadOnly(file));
    EXPECT_TRUE(fs.DeleteFileAt(file));
    // The file is already gone, and deleting nothing counts as failure.
    EXPECT_FALSE(fs.DeleteFileAt(file));
    EXPECT_EQ(fs.GetSpecialFolder("Desktop"), "");
}

}  // namespace
