/*
 * Checks CXMLProfile, which keeps typed entries in named sections and saves them to an XML file.
 * Outside an update a set call saves at once; inside a CXMLProfileUpdate the writes stay in memory
 * until the outermost one ends. Several tests load the same file into a second profile, to see
 * what was really saved and not just what the first one remembers. Others follow what happens to
 * file and values when the file is damaged, read-only or cannot be written.
 */
#include "utilities/XMLProfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the bytes unchanged, so comparing two results also notices differences in line ends.
std::string FileText(const std::string& path) {
    const Bytes b = ScratchFolder::ReadBytes(path);
    return std::string(b.begin(), b.end());
}

class XMLProfileTest : public ::testing::Test {
protected:
    ScratchFolder folder{"varnex-profile"};
    // This is just a path; the file does not exist until LoadFile or a test creates it.
    std::string file = folder.File("VarnexPC.Config.xml");
};

TEST_F(XMLProfileTest, ValuesReadBackAfterReloadingTheFile) {
    // Holds what plain XML text cannot carry unchanged: a control character, a carriage return
    // that parsers turn into a line feed, and two bytes that are not valid UTF-8.
    const std::string odd("\x01 tab\there\r\nline \xE4\xFF end ", 23);
    const Bytes block{0, 1, 2, 0xFE, 0xFF, '<', '&'};
    {
        CXMLProfile profile;
        EXPECT_EQ(profile.LoadFile(file), S_OK);
        profile.SetXMLProfileInt("Settings\\Sounds", "UseSoundCard", 1224);
        // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit
        // in an int.
        profile.SetXMLProfileInt("Settings", "Negative", -2147483647 - 1);
        profile.SetXMLProfileString("Settings\\Paths", "DocumentPath", "/home/u/data & <more>");
        profile.SetXMLProfileString("Settings\\Paths", "Odd", odd);
        profile.SetXMLProfileString("Settings\\Paths", "Blanks", "   ");
        profile.SetXMLProfileString("Settings\\Paths", "Empty", "");
        EXPECT_TRUE(profile.SetXMLProfileBinary("Workspace", "State", block.data(), block.size()));
    }
    CXMLProfile again;
    EXPECT_EQ(again.LoadFile(file), S_OK);
    EXPECT_EQ(again.GetXMLProfileInt("Settings\\Sounds", "UseSoundCard", 0), 1224);
    EXPECT_EQ(again.GetXMLProfileInt("Settings", "Negative", 0), -2147483647 - 1);
    EXPECT_EQ(again.GetXMLProfileString("Settings\\Paths", "DocumentPath", ""), "/home/u/data & <more>");
    EXPECT_EQ(again.GetXMLProfileString("Settings\\Paths", "Odd", ""), odd);
    // The default "x" tells a stored blank or empty text from a missing entry; blanks must not be
    // trimmed away on loading.
    EXPECT_EQ(again.GetXMLProfileString("Settings\\Paths", "Blanks", "x"), "   ");
    EXPECT_EQ(again.GetXMLProfileString("Settings\\Paths", "Empty", "x"), "");
    Bytes read;
    again.GetXMLProfileBinary("Workspace", "State", read);
    EXPECT_EQ(read, block);
}

TEST_F(XMLProfileTest, BackslashAndUnderscoreNameTheSameSection) {
    CXMLProfile profile;
    profile.LoadFile(file);
    profile.SetXMLProfileInt("Settings\\Colors\\BarColors", "red(0)", 7);
    EXPECT_EQ(profile.GetXMLProfileInt("Settings_Colors_BarColors", "red(0)", 0), 7);
    EXPECT_TRUE(profile.XMLProfileSectionExists("Settings_Colors_BarColors"));
    // Mixed separators work too, because backslashes become underscores in the stored name. Two
    // section names that differ only in these characters therefore share their entries.
    EXPECT_TRUE(profile.XMLProfileEntryExists("Settings\\Colors_BarColors", "red(0)"));
    EXPECT_NE(FileText(file).find("name=\"Settings_Colors_BarColors\""), std::string::npos);
}

TEST_F(XMLProfileTest, MissingEntriesGiveTheirDefaults) {
    CXMLProfile profile;
    profile.LoadFile(file);
    profile.SetXMLProfileString("Settings", "Text", "not a number");
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "Missing", 42), 42);
    EXPECT_EQ(profile.GetXMLProfileInt("Nowhere", "Missing", -1), -1);
    // An entry that exists but holds no number gives the default as well, neither 0 nor an error.
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "Text", 5), 5);
    EXPECT_EQ(profile.GetXMLProfileString("Settings", "Missing", "dflt"), "dflt");
    EXPECT_FALSE(profile.XMLProfileSectionExists("Nowhere"));
    EXPECT_FALSE(profile.XMLProfileEntryExists("Settings", "Missing"));

    // This made-up address is never dereferenced; it and the count of 99 show that both outputs
    // are overwritten.
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(1);
    std::uint32_t count = 99;
    // A missing block still returns true, so a caller has to look at the count or the pointer to
    // tell whether there was data.
    EXPECT_TRUE(profile.GetXMLProfileBinary("Settings", "Missing", &bytes, &count));
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(XMLProfileTest, BinaryReadHandsOutACopyOfCountBytes) {
    CXMLProfile profile;
    profile.LoadFile(file);
    const Bytes block(300, 0xA5);
    profile.SetXMLProfileBinary("S", "B", block.data(), block.size());
    std::uint8_t* bytes = nullptr;
    std::uint32_t count = 0;
    EXPECT_TRUE(profile.GetXMLProfileBinary("S", "B", &bytes, &count));
    ASSERT_EQ(count, 300u);
    EXPECT_EQ(Bytes(bytes, bytes + count), block);
    // The caller owns the copy and frees it with delete[].
    delete[] bytes;
}

TEST_F(XMLProfileTest, ReadOnlyProfileWritesNothing) {
    CXMLProfile profile;
    profile.LoadFile(file);
    profile.SetXMLProfileInt("Settings", "FirstCall", 1);
    const std::string before = FileText(file);
    profile.ReadOnly = true;
    profile.SetXMLProfileInt("Settings", "FirstCall", 0);
    profile.SetXMLProfileString("Settings", "Build", "x");
    const Bytes block{1, 2};
    // Of the three kinds of write, the binary one reports that nothing was stored; the number and
    // text writes above are dropped without a sign.
    EXPECT_FALSE(profile.SetXMLProfileBinary("Settings", "Block", block.data(), block.size()));
    EXPECT_EQ(FileText(file), before);
    // The refused write did not change the value in memory either.
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "FirstCall", -1), 1);
    EXPECT_FALSE(profile.XMLProfileEntryExists("Settings", "Build"));
}

TEST_F(XMLProfileTest, WithoutAStoreEveryOperationRaisesEPointer) {
    CXMLProfile profile(nullptr);
    profile.ReadOnly = true;  // even a skipped write needs the store
    // Runs one operation and fails the test if it returns normally. Errors other than CComError
    // are not caught here, so they fail the test too.
    auto expectPointer = [](auto&& operation) {
        try {
            operation();
            ADD_FAILURE() << "no error raised";
        } catch (const CComError& e) {
            EXPECT_EQ(e.Error(), E_POINTER);
        }
    };
    expectPointer([&] { profile.LoadFile("x.xml"); });
    expectPointer([&] { profile.GetXMLProfileInt("S", "E", 0); });
    expectPointer([&] { profile.GetXMLProfileString("S", "E", ""); });
    expectPointer([&] { profile.SetXMLProfileInt("S", "E", 0); });
    expectPointer([&] { profile.SetXMLProfileString("S", "E", ""); });
    expectPointer([&] { profile.SetXMLProfileBinary("S", "E", nullptr, 0); });
    expectPointer([&] { profile.XMLProfileSectionExists("S"); });
    expectPointer([&] { profile.XMLProfileEntryExists("S", "E"); });
}

TEST_F(XMLProfileTest, AMissingFileIsCreatedEmpty) {
    CXMLProfile profile;
    EXPECT_EQ(profile.LoadFile(file), S_OK);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(profile.XMLProfileSectionExists("Settings"));
}

TEST_F(XMLProfileTest, ADamagedFileIsKeptAsideAndTheProfileStartsEmpty) {
    // The four texts are a document cut off in the middle, something that is not XML, a wrong root
    // element, and a well-formed profile whose integer entry reads 12x. The last one shows that a
    // single bad value makes the whole file count as damaged.
    for (const std::string damage : {"<VarnexProfile><Section name=\"S\">", "not xml at all",
                                     "<Other/>", "<VarnexProfile><Section name=\"S\"><Entry name=\"E\" "
                                                 "type=\"int\">12x</Entry></Section></VarnexProfile>"}) {
        SCOPED_TRACE(damage);
        // Removes the file set aside in the previous round; otherwise the next one would get the
        // name with -2 instead of the plain .damaged.
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        ScratchFolder::WriteBytes(file, Bytes(damage.begin(), damage.end()));
        CXMLProfile profile;
        // Damage is reported by the returned status, not by an error, and the profile can be used
        // straight away.
        EXPECT_EQ(profile.LoadFile(file), XMLPROFILE_S_KEPT_ASIDE);
        const std::string aside = profile.Profile->KeptAsidePath();
        EXPECT_EQ(aside, file + ".damaged");
        EXPECT_EQ(FileText(aside), damage);
        EXPECT_FALSE(profile.XMLProfileSectionExists("S"));
        profile.SetXMLProfileInt("S", "E", 3);
        CXMLProfile again;
        // The first write after the damage has put a valid file in place, so this load returns
        // plain S_OK.
        EXPECT_EQ(again.LoadFile(file), S_OK);
        EXPECT_EQ(again.GetXMLProfileInt("S", "E", 0), 3);
    }
}

TEST_F(XMLProfileTest, ASecondDamagedFileDoesNotReplaceTheFirstOne) {
    // An earlier damaged file already holds the plain name, so the new one has to move on to -2
    // and leave it untouched.
    ScratchFolder::WriteBytes(file + ".damaged", Bytes{'o', 'l', 'd'});
    ScratchFolder::WriteBytes(file, Bytes{'n', 'e', 'w'});
    CXMLProfile profile;
    EXPECT_EQ(profile.LoadFile(file), XMLPROFILE_S_KEPT_ASIDE);
    EXPECT_EQ(profile.Profile->KeptAsidePath(), file + ".damaged-2");
    EXPECT_EQ(FileText(file + ".damaged"), "old");
    EXPECT_EQ(FileText(file + ".damaged-2"), "new");
}

TEST_F(XMLProfileTest, AFailedSaveRaisesAndLeavesTheFileAndValuesAsTheyWere) {
    CXMLProfile profile;
    profile.LoadFile(file);
    profile.SetXMLProfileInt("Settings", "FirstCall", 1);
    const std::string before = FileText(file);
    ::chmod(file.c_str(), 0444);  // read-only, also for a user whom the system lets write
    try {
        // No update is open, so this call tries to save at once and the failure surfaces here.
        profile.SetXMLProfileInt("Settings", "FirstCall", 0);
        ADD_FAILURE() << "no error raised";
    } catch (const CComError& e) {
        EXPECT_TRUE(StatusFailed(e.Error()));
    }
    EXPECT_EQ(FileText(file), before);
    // The value in memory went back to 1 with the failed save, so memory and file still agree.
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "FirstCall", -1), 1);
    // The failed save must leave no temporary or set-aside file in the folder.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"VarnexPC.Config.xml"});
}

TEST_F(XMLProfileTest, AnUpdateSavesItsWritesTogetherAtItsEnd) {
    CXMLProfile profile;
    profile.LoadFile(file);
    const std::string empty = FileText(file);
    {
        CXMLProfileUpdate outer(&profile);
        profile.SetXMLProfileInt("Settings", "A", 1);
        {
            CXMLProfileUpdate inner(&profile);
            profile.SetXMLProfileString("Settings", "B", "two");
            // Committing an inner update does not save; it leaves that to the outer one.
            inner.Commit();
        }
        EXPECT_EQ(FileText(file), empty);  // only the outermost end saves
        // Reads see the pending value before it has been saved.
        EXPECT_EQ(profile.GetXMLProfileInt("Settings", "A", 0), 1);
        outer.Commit();
    }
    CXMLProfile again;
    again.LoadFile(file);
    EXPECT_EQ(again.GetXMLProfileInt("Settings", "A", 0), 1);
    EXPECT_EQ(again.GetXMLProfileString("Settings", "B", ""), "two");
}

TEST_F(XMLProfileTest, AnUpdateThatCannotBeSavedRaisesAtItsCommitAndKeepsTheOldFile) {
    CXMLProfile profile;
    profile.LoadFile(file);
    profile.SetXMLProfileInt("Settings", "A", 1);
    const std::string before = FileText(file);
    ::chmod(file.c_str(), 0444);
    CXMLProfileUpdate update(&profile);
    profile.SetXMLProfileInt("Settings", "A", 2);
    // Unlike a failed single write, a failed commit does not take the new values back: the file
    // keeps 1 while memory keeps 2.
    EXPECT_THROW(update.Commit(), CComError);
    EXPECT_EQ(FileText(file), before);
    // The value stays for a later save.
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "A", 0), 2);
    ::chmod(file.c_str(), 0644);
    // The variable update is still in scope, but its failed commit has ended it, so this write
    // saves at once. The whole profile is saved, and so the pending A = 2 reaches the file
    // together with C.
    profile.SetXMLProfileInt("Settings", "C", 3);
    CXMLProfile again;
    again.LoadFile(file);
    EXPECT_EQ(again.GetXMLProfileInt("Settings", "A", 0), 2);
    // An update left without Commit still saves, quietly.
    {
        CXMLProfileUpdate quiet(&profile);
        profile.SetXMLProfileInt("Settings", "D", 4);
    }
    CXMLProfile third;
    third.LoadFile(file);
    EXPECT_EQ(third.GetXMLProfileInt("Settings", "D", 0), 4);
}

TEST_F(XMLProfileTest, TheExportedPointerIsWhatModulesGet) {
    CXMLProfile profile;
    CXMLProfile* previous = pxmlProfile;
    pxmlProfile = &profile;
    EXPECT_EQ(GetActualXMLProfile(), &profile);
    // Restored before the local profile is destroyed, so the global does not point at a dead
    // object.
    pxmlProfile = previous;
}

}  // namespace
