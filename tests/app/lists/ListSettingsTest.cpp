// The settings each list kind keeps in the XML profile: sort column and
// direction, column widths and the window's placement, across a restart.
#include "app/lists/ListSettings.h"

#include "support/ScratchFolder.h"
#include "utilities/XMLProfile.h"

#include <gtest/gtest.h>

namespace {

// Runs the list settings functions against a profile file in a scratch folder. The functions take
// no profile argument and work on the global pxmlProfile, so the fixture points that global at its
// own profile and puts the old pointer back at the end. Restart loads a second profile object from
// the same file, so values read after it have been through the file and not just through memory.
// Tests that skip Restart read back from the profile they wrote to.
class ListSettings : public ::testing::Test {
protected:
    void SetUp() override {
        profile.LoadFile(file);
        previous = pxmlProfile;
        pxmlProfile = &profile;
    }
    // Runs before the fixture's members are destroyed, so the global no longer points at profile
    // or reread when they go.
    void TearDown() override { pxmlProfile = previous; }
    // A later run of the program: the profile read again from its file.
    void Restart() {
        reread = std::make_unique<CXMLProfile>();
        reread->LoadFile(file);
        pxmlProfile = reread.get();
    }
    // Reads an entry without the ReadList functions, which pins the stored names. No test expects
    // the fallback -99, so a missing entry cannot pass for a value.
    int Stored(const std::string& list, const std::string& entry) {
        return pxmlProfile->GetXMLProfileInt(ListSettingsSection(list), entry, -99);
    }

    // Must stay declared before file, whose initialiser uses it.
    ScratchFolder folder{"varnex-list-settings"};
    std::string file = folder.File("VarnexPC.Config.xml");
    CXMLProfile profile;
    std::unique_ptr<CXMLProfile> reread;
    CXMLProfile* previous = nullptr;
};

struct Placed : CPlacedWindow {
    WINDOWPLACEMENT placement;
    WINDOWPLACEMENT GetWindowPlacement() const override { return placement; }
    void ShowRestored() override {}
};

TEST_F(ListSettings, SortWidthsAndPlacementSurviveARestart) {
    WriteListSortSettings("Spectra List", 3, 0);
    WriteListColumnWidths("Spectra List", {40, 51, 120});
    Placed window;
    window.placement.rcNormalPosition = CRect(10, 20, 610, 370);
    WriteListPlacement("Spectra List", window);

    Restart();
    const StoredListSort sort = ReadListSortSettings("Spectra List", 14);
    EXPECT_EQ(sort.SortColumn, 3);
    EXPECT_EQ(sort.SortAscending, 0);
    EXPECT_EQ(ReadListColumnWidths("Spectra List"), (std::vector<int>{40, 51, 120}));
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(ReadListPlacement("Spectra List", placement));
    EXPECT_EQ(placement.rcNormalPosition, CRect(10, 20, 610, 370));
    // The entries under their stored names.
    EXPECT_EQ(Stored("Spectra List", "Sorted Column"), 3);
    EXPECT_EQ(Stored("Spectra List", "Sorted Column Direction"), 0);
    EXPECT_EQ(Stored("Spectra List", "Column Count"), 3);
    // Entries count from 0, so number 1 holds the second width, 51.
    EXPECT_EQ(Stored("Spectra List", "Column  1 width"), 51);
    EXPECT_TRUE(pxmlProfile->XMLProfileSectionExists("Settings\\WindowPosition\\Show\\Spectra List"));
}

TEST_F(ListSettings, EachListHasItsOwnSection) {
    WriteListSortSettings("Conditions List", 2, 1);
    EXPECT_EQ(ReadListSortSettings("Conditions List", 7).SortColumn, 2);
    // Column 2 would be valid in a list of 3, so -1 here can come only from separate sections.
    EXPECT_EQ(ReadListSortSettings("Coordinates List", 3).SortColumn, -1);
}

TEST_F(ListSettings, NothingStoredReadsAsNone) {
    const StoredListSort sort = ReadListSortSettings("Parameters List", 4);
    EXPECT_EQ(sort.SortColumn, -1);
    EXPECT_EQ(sort.SortAscending, 1);
    EXPECT_TRUE(ReadListColumnWidths("Parameters List").empty());
    WINDOWPLACEMENT placement;
    EXPECT_FALSE(ReadListPlacement("Parameters List", placement));
    EXPECT_EQ(placement.rcNormalPosition, CRect(0, 0, 0, 0));
}

TEST_F(ListSettings, AStoredColumnOutsideTheListCountsAsNotStored) {
    // The marker list keeps one section for its 3- and 8-column forms.
    WriteListSortSettings("Marker List of Spectrum", 6, 0);
    EXPECT_EQ(ReadListSortSettings("Marker List of Spectrum", 8).SortColumn, 6);
    // The valid range is 0 to count - 1: column 6 fits 8 columns but not 3. The stored direction 0
    // is then dropped as well and reads as 1.
    EXPECT_EQ(ReadListSortSettings("Marker List of Spectrum", 3).SortColumn, -1);
    EXPECT_EQ(ReadListSortSettings("Marker List of Spectrum", 3).SortAscending, 1);
    // Below the range, the first index past it, and far beyond it.
    for (int column : {-5, 3, 1000}) {
        WriteListSortSettings("Marker List of Spectrum", column, 1);
        EXPECT_EQ(ReadListSortSettings("Marker List of Spectrum", 3).SortColumn, -1) << column;
    }
}

TEST_F(ListSettings, DamagedWidthEntriesAreBounded) {
    const std::string section = ListSettingsSection("Spectra List");
    profile.SetXMLProfileInt(section, "Column Count", -3);
    EXPECT_TRUE(ReadListColumnWidths("Spectra List").empty());
    profile.SetXMLProfileInt(section, "Column Count", 1000000);
    EXPECT_TRUE(ReadListColumnWidths("Spectra List").empty());
    profile.SetXMLProfileInt(section, "Column Count", 2);
    profile.SetXMLProfileInt(section, "Column  0 width", -40);
    // Entry 0 holds -40 and is raised to 0; entry 1 was not stored and also reads as 0.
    EXPECT_EQ(ReadListColumnWidths("Spectra List"), (std::vector<int>{0, 0}));
}

TEST_F(ListSettings, AReadOnlyProfileKeepsItsValuesAndNoProfileIsNoHarm) {
    WriteListSortSettings("Spectra List", 2, 1);
    profile.ReadOnly = true;
    WriteListSortSettings("Spectra List", 5, 0);
    WriteListColumnWidths("Spectra List", {1, 2});
    EXPECT_EQ(ReadListSortSettings("Spectra List", 14).SortColumn, 2);
    // The widths were first written while the profile was read-only, so there is nothing to read.
    EXPECT_TRUE(ReadListColumnWidths("Spectra List").empty());
    profile.ReadOnly = false;

    // Without a profile, writes do nothing and reads answer as if nothing were stored.
    pxmlProfile = nullptr;
    WriteListSortSettings("Spectra List", 5, 0);
    EXPECT_EQ(ReadListSortSettings("Spectra List", 14).SortColumn, -1);
    WINDOWPLACEMENT placement;
    EXPECT_FALSE(ReadListPlacement("Spectra List", placement));
}

TEST(ListSettingNames, ColumnEntriesAreRightAligned) {
    // The number fills two places, so a single digit gets a second space before it.
    EXPECT_EQ(ListColumnWidthEntry(0), "Column  0 width");
    EXPECT_EQ(ListColumnWidthEntry(13), "Column 13 width");
    EXPECT_EQ(ListSettingsSection("Spectra List"), "Settings\\WindowPosition\\Show\\Spectra List");
}

}  // namespace
