// The save-format, sound and zoom dialogs as a user drives them from the
// main window: each stores its choice where the next start reads it back,
// Cancel changes nothing, and a dialog that opens without a choice cannot
// hand back one that none of its buttons stands for. The main toolbar's
// zoom box and recent-file buttons act as their menu items.
#include "support/QtDialogDriver.h"
#include "support/QtFrameFixture.h"

#include "app/application/ApplicationServices.h"
#include "app/application/VarnexApp.h"
#include "app/ports/CommandDialogs.h"
#include "ui/dialogs/PreferedSaveFileTypeDialog.h"
#include "ui/dialogs/ZoomDialog.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/frame/ListBar.h"
#include "ui/ports/QtDialogPorts.h"
#include "ui/view/VarnexView.h"
#include "utilities/XMLProfile.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace {

class ChoiceDialogsTest : public ::testing::Test, public QtFrameFixture {
protected:
    ChoiceDialogsTest() : QtFrameFixture("varnex-choice-dialogs") {
        profile.LoadFile(profilePath);
        previousProfile = pxmlProfile;
        pxmlProfile = &profile;
        SetCommandDialogs(&ports.commandDialogs);
    }
    ~ChoiceDialogsTest() override {
        SetCommandDialogs(nullptr);
        pxmlProfile = previousProfile;
    }

    // What a program started now would read.
    int StoredSaveType() {
        CXMLProfile restarted;
        restarted.LoadFile(profilePath);
        return restarted.GetXMLProfileInt("Settings\\Save", "PreferedSaveFileType", -1);
    }
    static bool Checked(QDialog& d, const char* name) {
        auto* button = Find<QAbstractButton>(d, name);
        return button && button->isChecked();
    }
    static bool OkEnabled(QDialog& d) {
        auto* ok = Find<QPushButton>(d, "OK");
        return ok && ok->isEnabled();
    }
    CListBar& Bar() { return *qobject_cast<CListBar*>(frame->MainToolBar()); }

    std::string profilePath = folder.File("VarnexPC.xml");
    CXMLProfile profile;
    CXMLProfile* previousProfile = nullptr;
    CQtDialogPorts ports{true};  // the tests answer the dialogs themselves
};

TEST_F(ChoiceDialogsTest, TheSaveFormatGoesToTheProfileAndCancelWritesNothing) {
    CVarnexApp& app = VarnexApp();
    app.PreferedSaveFileType = SAVETYPE_QDF;
    // No entry yet: "QDFZ (Zipped)" is checked.
    bool zippedFirst = false;
    WhenModal(QStringLiteral("CDPreferedSaveFileType"), [&](QDialog& d) {
        zippedFirst = Checked(d, "1247") && !Checked(d, "1246") && !Checked(d, "1248");
        Click(d, "1248");
        Click(d, "OK");
    });
    ASSERT_TRUE(frame->SendCommand(ID_PREFERED_SAVE_FILE_TYPE));
    EXPECT_TRUE(zippedFirst);
    EXPECT_EQ(app.PreferedSaveFileType, SAVETYPE_QDFD);
    EXPECT_EQ(StoredSaveType(), SAVETYPE_QDFD);

    // Opens on the stored choice; Cancel after another click keeps it.
    bool deflatedShown = false;
    WhenModal(QStringLiteral("CDPreferedSaveFileType"), [&](QDialog& d) {
        deflatedShown = Checked(d, "1248");
        Click(d, "1246");
        Click(d, "Cancel");
    });
    ASSERT_TRUE(frame->SendCommand(ID_PREFERED_SAVE_FILE_TYPE));
    EXPECT_TRUE(deflatedShown);
    EXPECT_EQ(app.PreferedSaveFileType, SAVETYPE_QDFD);
    EXPECT_EQ(StoredSaveType(), SAVETYPE_QDFD);
}

TEST_F(ChoiceDialogsTest, AStoredValueThatIsNoFormatOpensWithoutAChoiceAndOkWaitsForOne) {
    profile.SetXMLProfileInt("Settings\\Save", "PreferedSaveFileType", 0);
    CDPreferedSaveFileType dialog;
    EXPECT_EQ(dialog.CheckedValue(), -1);
    EXPECT_FALSE(OkEnabled(dialog));
    // OK without a choice neither ends the dialog nor stores format 0 again.
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(StoredSaveType(), 0);
    Click(dialog, "1246");
    EXPECT_TRUE(OkEnabled(dialog));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), SAVETYPE_QDF);
    EXPECT_EQ(StoredSaveType(), SAVETYPE_QDF);
}

TEST_F(ChoiceDialogsTest, TheSoundDeviceIsKeptAndReadBackAtTheNextStart) {
    CVarnexApp& app = VarnexApp();
    app.UseSoundCard = SOUND_PC_SPEAKER;
    bool speakerShown = false;
    WhenModal(QStringLiteral("CDSoundErrorSetup"), [&](QDialog& d) {
        speakerShown = Checked(d, "1223") && !Checked(d, "1224");
        Click(d, "1224");
        Click(d, "OK");
    });
    ASSERT_TRUE(frame->SendCommand(ID_SOUND_SETUP));
    EXPECT_TRUE(speakerShown);
    EXPECT_EQ(app.UseSoundCard, SOUND_CARD);

    WhenModal(QStringLiteral("CDSoundErrorSetup"), [](QDialog& d) {
        Click(d, "1223");
        Click(d, "Cancel");
    });
    ASSERT_TRUE(frame->SendCommand(ID_SOUND_SETUP));
    EXPECT_EQ(app.UseSoundCard, SOUND_CARD);

    // The program's settings go to the profile as it ends, and the next
    // start reads them.
    app.SaveSettings();
    CVarnexApp restarted;
    restarted.UseSoundCard = SOUND_PC_SPEAKER;
    restarted.LoadSettings();
    EXPECT_EQ(restarted.UseSoundCard, SOUND_CARD);
}

TEST_F(ChoiceDialogsTest, TheZoomDialogSetsTheZoomAsTheZoomBoxDoes) {
    auto& view = dynamic_cast<CVarnexView&>(View());
    // Without a preset nothing is checked.
    {
        CDZoom bare;
        bare.CheckValue(bare.Zoom);
        EXPECT_EQ(bare.CheckedValue(), -1);
    }
    view.SetZoom(5);
    doc.SetModifiedFlag(false);
    bool presetShown = false;
    WhenModal(QStringLiteral("CDZoom"), [&](QDialog& d) {
        presetShown = Checked(d, "Zoom5");
        Click(d, "Zoom2");
        Click(d, "OK");
    });
    view.OnZoom();
    EXPECT_TRUE(presetShown);
    EXPECT_EQ(view.ZoomChoice(), 2);
    EXPECT_EQ(doc.ViewRecord.ZoomChoice, 2u);
    EXPECT_TRUE(doc.IsModified());
    // The box follows the view.
    ASSERT_NE(Bar().ZoomBox(), nullptr);
    EXPECT_EQ(Bar().ZoomBox()->currentText(), "50%");

    doc.SetModifiedFlag(false);
    WhenModal(QStringLiteral("CDZoom"), [](QDialog& d) {
        Click(d, "Zoom0");
        Click(d, "Cancel");
    });
    view.OnZoom();
    EXPECT_EQ(view.ZoomChoice(), 2);
    EXPECT_FALSE(doc.IsModified());

    // Choosing an item in the box is the same as the dialog's button.
    QComboBox& box = *Bar().ZoomBox();
    box.setCurrentIndex(6);
    emit box.activated(6);
    EXPECT_EQ(view.ZoomChoice(), 6);
    EXPECT_EQ(doc.ViewRecord.ZoomChoice, 6u);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ChoiceDialogsTest, TheMainToolbarCarriesItsSpecialButtonsAgainAfterAReset) {
    auto check = [this] {
        ASSERT_NE(Bar().ZoomBox(), nullptr);
        const QStringList items = [&] {
            QStringList list;
            for (int i = 0; i < Bar().ZoomBox()->count(); ++i) list << Bar().ZoomBox()->itemText(i);
            return list;
        }();
        EXPECT_EQ(items, (QStringList{"100%", "75%", "50%", "25%", "10%", "page ratio", "full page"}));
        for (const int command : {ID_FILE_OPEN, ID_EXECUTE_FILE}) {
            QToolButton* button = Bar().RecentFilesButton(command);
            ASSERT_NE(button, nullptr) << command;
            // The button itself is the menu item's command; its arrow opens
            // the recent-file list.
            EXPECT_EQ(button->defaultAction(), frame->Commands().Action(command));
            ASSERT_NE(button->menu(), nullptr);
            emit button->menu()->aboutToShow();
            ASSERT_FALSE(button->menu()->actions().isEmpty());
        }
        EXPECT_EQ(Bar().RecentFilesButton(ID_FILE_OPEN)->menu()->actions().front()->data().toInt(),
                  ID_FILE_MRU_DOCUMENT);
        EXPECT_EQ(Bar().RecentFilesButton(ID_EXECUTE_FILE)->menu()->actions().front()->data().toInt(),
                  ID_FILE_MRU_COMMAND_FILE);
    };
    check();
    // A fresh main toolbar shows "page ratio" (the document put the view
    // there too).
    EXPECT_EQ(Bar().ZoomBox()->currentText(), "page ratio");
    frame->ResetToolBar(frame->MainToolBar());
    check();
}

}  // namespace
