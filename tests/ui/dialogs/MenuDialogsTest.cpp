// The main window's Colors, Color Bar and Reroute items open their dialogs;
// Cancel of Colors puts the colour table back.
#include "support/QtDialogDriver.h"
#include "support/QtFrameFixture.h"

#include "app/ports/CommandDialogs.h"
#include "ui/dialogs/colours/ColourButton.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/ports/QtDialogPorts.h"
#include "utilities/ColorTable.h"

#include <QColorDialog>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Each test starts with these ports installed as the program's command dialogs and with the colour
// table reset; the destructor undoes both, because they are process-wide state that later tests
// would otherwise inherit.
class MenuDialogsTest : public ::testing::Test, public QtFrameFixture {
protected:
    MenuDialogsTest() : QtFrameFixture("varnex-menu-dialogs") {
        SetCommandDialogs(&ports.commandDialogs);
        GetQelDefaultColors();
    }
    ~MenuDialogsTest() override {
        // The registered pointer leads into the member ports, so it has to be withdrawn before the
        // members are destroyed.
        SetCommandDialogs(nullptr);
        GetQelDefaultColors();
    }
    CQtDialogPorts ports{true};  // the tests answer the dialogs themselves
};

TEST_F(MenuDialogsTest, ColorsAndColorBarItemsOpenTheirDialogs) {
    const COLORREF before = GetQelScreenColor(BACKGROUND);
    WhenModal(QStringLiteral("CDColors"), [](QDialog& d) {
        Choose(d, "ColorObject", BACKGROUND);
        // The "Screen" click opens the picker modally and returns only once it has closed, so its
        // answer is arranged before the click.
        WhenModal(QStringLiteral("ColourPicker"), [](QDialog& picker) {
            static_cast<QColorDialog&>(picker).setCurrentColor(QColor(1, 2, 3));
            picker.accept();
        });
        Click(d, "Screen");
        // The new colour is in the table while the dialog is still open, which gives Cancel
        // something to take back.
        EXPECT_EQ(GetQelScreenColor(BACKGROUND), RGB(1, 2, 3));
        PressCancel(d);
    });
    EXPECT_TRUE(frame->SendCommand(ID_COLORS));
    EXPECT_EQ(GetQelScreenColor(BACKGROUND), before);

    bool opened = false;
    WhenModal(QStringLiteral("CDColorBar"), [&opened](QDialog& d) {
        opened = true;
        PressCancel(d);
    });
    EXPECT_TRUE(frame->SendCommand(ID_COLOR_BAR));
    EXPECT_TRUE(opened);
}

TEST_F(MenuDialogsTest, RerouteItemRegistersIntoTheUsersDataFolder) {
    const std::string data = folder.File("data");
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    const std::string previous = old ? old : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    WhenModal(QStringLiteral("CDFileTypeRegister"), [](QDialog& d) {
        Click(d, "TypeQdf");
        PressOK(d);
    });
    EXPECT_TRUE(frame->SendCommand(ID_REROUTE_FILE_TYPES));
    // A variable that was unset is removed again rather than left empty, and this happens before
    // the checks.
    if (old)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(std::filesystem::exists(data + "/mime/packages/varnexpc.xml"));
    EXPECT_TRUE(std::filesystem::exists(data + "/applications/varnexpc.desktop"));
}

}  // namespace
