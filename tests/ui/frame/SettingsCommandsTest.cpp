// The main window's settings commands: each switch flips its setting, shows
// it as the check mark and reaches the configuration file; the colour
// commands keep or undo the colour table and recolour the spectra.
#include "support/QtDialogDriver.h"
#include "support/QtFrameFixture.h"

#include "app/application/VarnexApp.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "ui/frame/CommandActions.h"
#include "utilities/ColorTable.h"
#include "utilities/XMLProfile.h"

#include <QAction>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Sends menu commands to the main window by number and checks what each one leaves behind. For the
// switches that is the application field, the action's check mark and the stored profile value;
// for the colour command it is the colour tables, the spectra's line colours and the document's
// modified flag. The fixture points the global pxmlProfile at its own profile in the scratch
// folder, so saved settings land there. The application object and the colours are shared beyond
// one test, so each test sets the state it starts from or reads it first.
class SettingsCommandsTest : public ::testing::Test, public QtFrameFixture {
protected:
    SettingsCommandsTest() : QtFrameFixture("varnex-settings-commands") {
        profile->LoadFile(folder.File("profile.xml"));
        previous = pxmlProfile;
        pxmlProfile = profile.get();
    }
    ~SettingsCommandsTest() override {
        // Put back here in the body because the profile member is destroyed right after it; the
        // global must not be left pointing at it.
        pxmlProfile = previous;
        GetQelDefaultColors();
    }

    // The refresh comes first because the tests also write the fields directly, and the action
    // would otherwise still carry the mark of its last update.
    bool Checked(int command) {
        frame->Commands().UpdateAll();
        return frame->Commands().Action(command)->isChecked();
    }
    // Saves first, then reads the key from the profile. The fallback of -1 matches no expected
    // value (0, 1 or 7), so a key that was not written fails the comparison.
    int Stored(const char* section, const char* key) {
        VarnexApp().SaveSettings();
        return profile->GetXMLProfileInt(section, key, -1);
    }

    std::unique_ptr<CXMLProfile> profile = std::make_unique<CXMLProfile>();
    CXMLProfile* previous = nullptr;
};

struct SwitchCase {
    int command;
    const char* menuText;
    const char* section;
    const char* key;
    // Returns a reference, so one accessor serves both to set the start value and to read the
    // result.
    std::function<int&(CVarnexApp&)> field;
    int before;      // the field's value before the command
    int after;       // and after it
    bool checkedAfter;
};

TEST_F(SettingsCommandsTest, SwitchesFlipTheirSettingShowItAndStoreIt) {
    const SwitchCase cases[] = {
        {9000, "Print Page Header", "Settings\\Print", "PrintHeader", [](CVarnexApp& a) -> int& { return a.PrintHeader; },
         1, 0, false},
        {9000, "Print Page Header", "Settings\\Print", "PrintHeader", [](CVarnexApp& a) -> int& { return a.PrintHeader; },
         0, 1, true},
        // Only the lowest bit is the switch: the other bits stay as stored.
        {9000, "Print Page Header", "Settings\\Print", "PrintHeader", [](CVarnexApp& a) -> int& { return a.PrintHeader; },
         6, 7, true},
        {9002, "Sound Support", "Settings\\Sounds", "ErrorCommand", [](CVarnexApp& a) -> int& { return a.ErrorCommand; },
         0, 1, true},
        {9002, "Sound Support", "Settings\\Sounds", "ErrorCommand", [](CVarnexApp& a) -> int& { return a.ErrorCommand; },
         1, 0, false},
        {32830, "Load last document on startup", "Settings", "LoadLastDoc",
         [](CVarnexApp& a) -> int& { return a.LoadLastDoc; }, 0, 1, true},
        {32830, "Load last document on startup", "Settings", "LoadLastDoc",
         [](CVarnexApp& a) -> int& { return a.LoadLastDoc; }, 1, 0, false},
        {32850, "Ignore Modified Flag", "Settings", "IgnoreDocumentModified",
         [](CVarnexApp& a) -> int& { return a.IgnoreDocumentModified; }, 0, 1, true},
        {32850, "Ignore Modified Flag", "Settings", "IgnoreDocumentModified",
         [](CVarnexApp& a) -> int& { return a.IgnoreDocumentModified; }, 1, 0, false},
    };
    CVarnexApp& app = VarnexApp();
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.menuText) + " from " + std::to_string(c.before));
        QAction* action = frame->Commands().Action(c.command);
        EXPECT_EQ(action->text().toStdString(), c.menuText);
        EXPECT_TRUE(action->isCheckable());
        c.field(app) = c.before;
        // Only bit 0 counts for the mark: a stored 6 (binary 110) shows unchecked, and the command
        // turns it into 7 (111), which shows checked.
        EXPECT_EQ(Checked(c.command), (c.before & 1) != 0);
        ASSERT_TRUE(frame->SendCommand(c.command));
        EXPECT_EQ(c.field(app), c.after);
        EXPECT_EQ(Checked(c.command), c.checkedAfter);
        EXPECT_EQ(Stored(c.section, c.key), c.after);
        EXPECT_FALSE(doc.IsModified());  // a setting is not the document's
    }
}

TEST_F(SettingsCommandsTest, ColorsOKRecoloursEverySpectrumAndMarksTheDocument) {
    const COLORREF own = RGB(1, 2, 3);
    const COLORREF line = RGB(200, 10, 20);
    for (int i = 0; i < 2; ++i) doc.AddSpectrum(std::make_unique<CVarnexDocSpectrum>())->LineColour = own;
    // Cleared after the spectra are added, so that a set flag at the end can only come from the
    // command.
    doc.SetModifiedFlag(false);

    // Registered before the command is sent, since the modal dialog holds up SendCommand until it
    // is closed. The handler changes the colour while the dialog is open.
    WhenModal(QStringLiteral("CDColors"), [=](QDialog& d) {
        SetQelScreenColor(SPECTRUMLINE, line);
        PressOK(d);
    });
    ASSERT_TRUE(frame->SendCommand(32794));
    EXPECT_EQ(GetQelScreenColor(SPECTRUMLINE), line);
    for (const auto& spectrum : doc.Spectra) EXPECT_EQ(spectrum->LineColour, line);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SettingsCommandsTest, ColorsCancelPutsBothColoursBackAndLeavesTheSpectra) {
    const COLORREF own = RGB(1, 2, 3);
    doc.AddSpectrum(std::make_unique<CVarnexDocSpectrum>())->LineColour = own;
    doc.SetModifiedFlag(false);
    const COLORREF screen = GetQelScreenColor(SPECTRUMLINE);
    // One entry from each table, screen and print, is remembered, as Cancel has to undo both.
    const COLORREF print = GetQelPrintColor(BACKGROUND);

    WhenModal(QStringLiteral("CDColors"), [](QDialog& d) {
        SetQelScreenColor(SPECTRUMLINE, RGB(9, 9, 9));
        SetQelPrintColor(BACKGROUND, RGB(8, 8, 8));
        PressCancel(d);
    });
    // True after Cancel as well: the result does not tell whether the dialog was accepted.
    ASSERT_TRUE(frame->SendCommand(32794));
    EXPECT_EQ(GetQelScreenColor(SPECTRUMLINE), screen);
    EXPECT_EQ(GetQelPrintColor(BACKGROUND), print);
    EXPECT_EQ(doc.Spectra.front()->LineColour, own);
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
