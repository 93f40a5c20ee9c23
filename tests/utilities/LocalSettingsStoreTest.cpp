/*
 * Checks how CLocalSettingsStore turns registry-style key paths into section names and keeps its
 * values in the profile that pxmlProfile points to. The fixture loads a profile from a scratch
 * folder and installs it in that global, so what a store writes can be checked in the profile
 * itself or read by a second store. CreateKey or Open comes first in the fixture's tests, because
 * it picks the section that later reads and writes use.
 */
#include "utilities/LocalSettingsStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "utilities/XMLProfile.h"

namespace {

// In these cases up to three leading parts go, and a part goes only if a backslash ends it. A path
// that stops after the program's key and its backslash gives an empty section, while
// Software\Tesmarin\Program keeps Program.
TEST(LocalSettingsStoreExtractPath, DropsTheProgramsKeyAndJoinsTheRest) {
    struct Case {
        const char* path;
        const char* section;
    };
    const Case cases[] = {
        {"Software\\Tesmarin\\VarnexPC2011-10.1_x64\\Workspace\\Pane\\", "Workspace_Pane"},
        {"Software\\Tesmarin\\VarnexPC2011-10.1_x64\\Workspace", "Workspace"},
        {"Software\\Tesmarin\\VarnexPC2011-10.1_x64\\\\Workspace\\\\", "Workspace"},
        {"Software\\Tesmarin\\Program", "Program"},
        {"Tesmarin\\Program", "Program"},
        {"Workspace", "Workspace"},
        {"Software\\Tesmarin\\VarnexPC\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CLocalSettingsStore::ExtractPath(c.path), c.section) << c.path;
}

class LocalSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile.LoadFile(folder.File("profile.xml"));
        previous = pxmlProfile;
        pxmlProfile = &profile;
    }
    // The global must not keep pointing at the fixture's profile, which is destroyed right after
    // this.
    void TearDown() override { pxmlProfile = previous; }

    ScratchFolder folder{"varnex-settings-store"};
    CXMLProfile profile;
    CXMLProfile* previous = nullptr;
    std::unique_ptr<CLocalSettingsStore> store = CLocalSettingsStore::CreateObject();
};

TEST_F(LocalSettingsStoreTest, WritesLandInTheKeysSectionAndReadBack) {
    EXPECT_TRUE(store->CreateKey("Software\\Tesmarin\\VarnexPC2011-10.1_x64\\Workspace\\MainFrame"));
    EXPECT_EQ(store->Section, "Workspace_MainFrame");
    const std::vector<std::uint8_t> state{9, 8, 7, 0};
    EXPECT_TRUE(store->Write("Flags", 0xFFFFFFFFu));
    EXPECT_TRUE(store->Write("Title", std::string("Main")));
    EXPECT_TRUE(store->Write("State", state.data(), state.size()));
    EXPECT_EQ(profile.GetXMLProfileString("Workspace\\MainFrame", "Title", ""), "Main");

    CLocalSettingsStore reader;
    // This path ends in a backslash and the one given to CreateKey does not; both lead to
    // Workspace_MainFrame.
    EXPECT_TRUE(reader.Open("Software\\Tesmarin\\VarnexPC2011-10.1_x64\\Workspace\\MainFrame\\"));
    std::uint32_t flags = 0;
    std::string title;
    std::uint8_t* bytes = nullptr;
    std::uint32_t count = 0;
    EXPECT_TRUE(reader.Read("Flags", flags));
    EXPECT_EQ(flags, 0xFFFFFFFFu);
    EXPECT_TRUE(reader.Read("Title", title));
    EXPECT_EQ(title, "Main");
    EXPECT_TRUE(reader.Read("State", &bytes, &count));
    ASSERT_EQ(count, state.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + count), state);
    // The byte array comes from new[] and belongs to the caller.
    delete[] bytes;
}

TEST_F(LocalSettingsStoreTest, AStateNeverWrittenReadsFalseAndKeepsTheCallersDefault) {
    store->Open("Software\\Tesmarin\\VarnexPC2011-10.1_x64\\Workspace\\Pane-59393");
    std::uint32_t value = 77;
    std::string text = "default";
    // A non-null pointer and a count of 5 go in to show that a failed binary read clears both,
    // whereas a failed number or text read leaves its argument alone.
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(&value);
    std::uint32_t count = 5;
    EXPECT_FALSE(store->Read("Visible", value));
    EXPECT_FALSE(store->Read("Name", text));
    EXPECT_FALSE(store->Read("State", &bytes, &count));
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(text, "default");
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(count, 0u);
    // The section exists, the entry does not.
    store->Write("Other", 1u);
    EXPECT_FALSE(store->Read("Visible", value));
}

TEST_F(LocalSettingsStoreTest, NothingIsDeletedAndReadOnlyWritesStillReportSuccess) {
    store->Open("a\\b\\c\\Section");
    store->Write("Kept", 3u);
    EXPECT_FALSE(store->DeleteValue("Kept"));
    EXPECT_FALSE(store->DeleteKey("a\\b\\c\\Section"));
    EXPECT_TRUE(profile.XMLProfileEntryExists("Section", "Kept"));
    profile.ReadOnly = true;
    // Success here does not mean stored: a read-only profile drops the value.
    EXPECT_TRUE(store->Write("New", 4u));
    EXPECT_FALSE(profile.XMLProfileEntryExists("Section", "New"));
}

}  // namespace
