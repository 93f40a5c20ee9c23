// The colour table, the delimiter settings and window placements in the XML
// profile.
#include "utilities/ColorTable.h"
#include "utilities/DelimiterSettings.h"
#include "utilities/WindowPlacement.h"
#include "utilities/XMLProfile.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// The colour tables are shared by the whole program, not held by the profile. They are therefore
// put back to the built-in colours both before and after a test, so that one test's changes do not
// reach the next.
class ProfileSettings : public ::testing::Test {
protected:
    void SetUp() override {
        profile.LoadFile(file);
        previous = pxmlProfile;
        pxmlProfile = &profile;
        GetQelDefaultColors();
    }
    void TearDown() override {
        pxmlProfile = previous;
        GetQelDefaultColors();
    }
    ScratchFolder folder{"varnex-profile-settings"};
    // Built from folder, so it has to be declared after it: members are initialised in order of
    // declaration.
    std::string file = folder.File("VarnexPC.Config.xml");
    CXMLProfile profile;
    CXMLProfile* previous = nullptr;
};

TEST_F(ProfileSettings, ColourTableRoundTripsThroughTheFile) {
    SetQelScreenColor(SPECTRUMLINE, 0x00FF00);
    SetQelPrintColor(HEADER, 0x123456);
    WriteColorDefinitions();
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "ColorVersion", 0), 0x06000108);
    EXPECT_EQ(profile.GetXMLProfileInt("Settings_Colors_Screen", "SPECTRUMLINE", 0), 0x00FF00);
    // BACKGROUND was not changed above, yet it is in the file: writing stores built-in colours
    // too, not just the changed ones.
    EXPECT_EQ(profile.GetXMLProfileInt("Settings_Colors_Print", "BACKGROUND", 0), 0xFFFFFF);

    // Clears the changes from memory, so the colours checked below can come only from the file.
    GetQelDefaultColors();
    {
        CXMLProfile reread;  // a later run of the program
        reread.LoadFile(file);
        pxmlProfile = &reread;
        ReadColorDefinitions();
        // Has to happen before reread goes out of scope, or the global would point at a destroyed
        // profile.
        pxmlProfile = &profile;
    }
    EXPECT_EQ(GetQelScreenColor(SPECTRUMLINE), 0x00FF00u);
    EXPECT_EQ(GetQelPrintColor(HEADER), 0x123456u);
    EXPECT_EQ(GetQelScreenColor(BACKGROUND), 0x000000u);
}

TEST_F(ProfileSettings, WithoutTheVersionTheBuiltInTableIsUsed) {
    profile.SetXMLProfileInt("Settings\\Colors\\Screen", "BACKGROUND", 0x777777);
    // A changed colour in memory shows that a read without a stored version resets the table:
    // MARKER goes from 1 back to 0xFFBF5F, and the stored 0x777777 is ignored.
    SetQelScreenColor(MARKER, 1);
    ReadColorDefinitions();
    EXPECT_EQ(GetQelScreenColor(BACKGROUND), 0x000000u);
    EXPECT_EQ(GetQelPrintColor(BACKGROUND), 0xFFFFFFu);
    EXPECT_EQ(GetQelScreenColor(MARKER), 0xFFBF5Fu);
    // Another layout version counts as none; its entries stay in the file.
    profile.SetXMLProfileInt("Settings", "ColorVersion", 0x06000107);
    ReadColorDefinitions();
    EXPECT_EQ(GetQelScreenColor(BACKGROUND), 0x000000u);
    EXPECT_EQ(profile.GetXMLProfileInt("Settings\\Colors\\Screen", "BACKGROUND", 0), 0x777777);
}

// Missing entries of a stored table take the defaults tables of this
// version were first written with, not always the built-in colours.
TEST_F(ProfileSettings, MissingEntriesOfAStoredTable) {
    // The matching version makes the table count as stored, although BARS for the screen is its
    // one entry.
    profile.SetXMLProfileInt("Settings", "ColorVersion", 0x06000108);
    profile.SetXMLProfileInt("Settings\\Colors\\Screen", "BARS", 0x010101);
    ReadColorDefinitions();
    EXPECT_EQ(GetQelScreenColor(BARS), 0x010101u);
    // Screen and print entries are looked up separately, so the stored screen colour 0x010101 does
    // not carry over to print.
    EXPECT_EQ(GetQelPrintColor(BARS), 0xC0C0C0u);
    EXPECT_EQ(GetQelScreenColor(HEADER), 0xFF0000u);
    EXPECT_EQ(GetQelPrintColor(HEADER), 0xFF0000u);
    EXPECT_EQ(GetQelScreenColor(CONDITION), 0x0000FFu);
    EXPECT_EQ(GetQelPrintColor(CONDITION), 0x0000FFu);
    EXPECT_EQ(GetQelPrintColor(GRIDCOLOR), 0x404040u);
    for (int i : {ACTIVEMARKER, AXISFRAME, AXISTEXT, SPECTRUMTITLE}) EXPECT_EQ(GetQelPrintColor(i), 0x60C0FFu);
    EXPECT_EQ(GetQelPrintColor(SPECTRUMLINE), 0x000000u);
}

TEST_F(ProfileSettings, NothingHappensWithoutAProfile) {
    pxmlProfile = nullptr;
    SetQelScreenColor(BARS, 5);
    WriteColorDefinitions();
    // Reading without a profile is not a no-op: BARS goes from 5 back to its built-in colour.
    ReadColorDefinitions();
    EXPECT_EQ(GetQelScreenColor(BARS), 0xC0C0C0u);
    DelimiterSettings d{7, ";"};
    WriteDelimiterDefinitions(d);
    // The same holds for delimiters: 7 and ";" are replaced by the defaults 1 and ",".
    ReadDelimiterDefinitions(d);
    EXPECT_EQ(d.Decimal, 1);
    EXPECT_EQ(d.Delimiter, ",");
}

TEST_F(ProfileSettings, Delimiters) {
    DelimiterSettings d{0, "x"};
    ReadDelimiterDefinitions(d);  // nothing stored: the defaults
    EXPECT_EQ(d.Decimal, 1);
    EXPECT_EQ(d.Delimiter, ",");
    WriteDelimiterDefinitions(DelimiterSettings{0, "\t"});
    EXPECT_EQ(profile.GetXMLProfileInt("Settings", "DelimiterVersion", 0), 0x06000108);
    ReadDelimiterDefinitions(d);
    EXPECT_EQ(d.Decimal, 0);
    EXPECT_EQ(d.Delimiter, "\t");
    // The stored 0 and tab stop counting once the version differs, so the read gives the defaults
    // again.
    profile.SetXMLProfileInt("Settings", "DelimiterVersion", 1);
    ReadDelimiterDefinitions(d);
    EXPECT_EQ(d.Delimiter, ",");
}

// Stands in for a real window by keeping its placement in memory. ShowRestored changes the show
// command alone, so the saved rectangle and points can be compared with what was set.
class FakeWindow : public CPlacedWindow {
public:
    WINDOWPLACEMENT placement;
    WINDOWPLACEMENT GetWindowPlacement() const override { return placement; }
    void ShowRestored() override { placement.showCmd = SW_SHOWNORMAL; }
};

TEST_F(ProfileSettings, AWindowSavedMinimisedComesBackAtItsNormalPlace) {
    FakeWindow w;
    w.placement.flags = 2;
    w.placement.showCmd = SW_SHOWMINIMIZED;
    w.placement.ptMinPosition = CPoint(-32000, -32000);
    w.placement.ptMaxPosition = CPoint(-1, -1);
    w.placement.rcNormalPosition = CRect(100, 120, 500, 420);
    const std::string section = "Settings\\WindowPosition\\RateMeter";
    // Two show commands are stored: the window's state at the time of the call under the name
    // passed in, and the normal state under showCmd as part of the placement. The first tells that
    // the window was minimised, the second lets the placement be applied without minimising it.
    WriteWindowPlacement(w, section, "WindowShowCmd", "WindowPos");
    EXPECT_EQ(profile.GetXMLProfileInt(section, "WindowShowCmd", 0), SW_SHOWMINIMIZED);
    EXPECT_EQ(profile.GetXMLProfileInt(section, "showCmd", 0), SW_SHOWNORMAL);
    EXPECT_EQ(profile.GetXMLProfileInt(section, "Version", 0), 0x08010000);

    WINDOWPLACEMENT read;
    std::int32_t show = 0;
    ASSERT_TRUE(ReadWindowPlacement(read, show, section, "WindowShowCmd", "WindowPos"));
    EXPECT_EQ(show, SW_SHOWMINIMIZED);
    WINDOWPLACEMENT expected = w.placement;
    // The placement read back carries the normal state; the minimised one comes back separately in
    // show.
    expected.showCmd = SW_SHOWNORMAL;
    EXPECT_EQ(read, expected);
}

TEST_F(ProfileSettings, APlacementOfAnotherVersionIsNotRead) {
    const std::string section = "Settings\\WindowPosition\\HWStatus";
    WINDOWPLACEMENT read;
    // A leftover value shows that a refused read still resets the caller's structure: flags goes
    // from 9 to 0 and show becomes SW_SHOW.
    read.flags = 9;
    std::int32_t show = 0;
    EXPECT_FALSE(ReadWindowPlacement(read, show, section, "WindowShowCmd", "WindowPos"));
    EXPECT_EQ(show, SW_SHOW);
    EXPECT_EQ(read.flags, 0);
    EXPECT_EQ(read.rcNormalPosition, CRect());
    // The right version with only some entries: the others read -1.
    profile.SetXMLProfileInt(section, "Version", 0x08010000);
    profile.SetXMLProfileInt(section, "NormalPosition.left", 40);
    ASSERT_TRUE(ReadWindowPlacement(read, show, section, "WindowShowCmd", "WindowPos"));
    EXPECT_EQ(show, SW_SHOW);
    // Length and showCmd do not follow the -1 rule. The length is the structure's size: three
    // 4-byte fields, two 8-byte points and a 16-byte rectangle make 44.
    EXPECT_EQ(read.length, 44);
    EXPECT_EQ(read.showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(read.rcNormalPosition, CRect(40, -1, -1, -1));
    EXPECT_EQ(read.ptMinPosition, CPoint(-1, -1));
}

}  // namespace
