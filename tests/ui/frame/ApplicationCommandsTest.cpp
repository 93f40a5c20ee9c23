// The application's commands in the main window: the recent-file menus
// follow their lists, and the settings toggles show and flip their settings.
#include "support/QtFrameFixture.h"

#include "app/application/VarnexApp.h"
#include "ui/frame/CommandActions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both tests reach the program through the frame: menus are found by their text and read as if the
// user opened them, and toggles are sent by command id.
class ApplicationCommandsTest : public ::testing::Test, public QtFrameFixture {
protected:
    ApplicationCommandsTest() : QtFrameFixture("varnex-app-commands") {}

    // Searches the first menu of the menu bar, and there the actions that own a submenu. Returns
    // null when no title matches, so callers assert on the result before using it.
    QMenu* FileSubMenu(const char* title) {
        QMenu* file = frame->menuBar()->actions().front()->menu();
        for (QAction* action : file->actions())
            if (action->menu() && action->text() == QString::fromUtf8(title)) return action->menu();
        return nullptr;
    }
    // Emits aboutToShow first, as opening the menu does, so the texts match the current list. A
    // disabled item gets a suffix, which lets one comparison cover both text and state.
    static std::vector<std::string> Items(QMenu* menu) {
        emit menu->aboutToShow();
        std::vector<std::string> texts;
        for (const QAction* action : menu->actions())
            texts.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (greyed)"));
        return texts;
    }
};

TEST_F(ApplicationCommandsTest, RecentFileMenusFollowTheirLists) {
    CVarnexApp& app = VarnexApp();
    QMenu* documents = FileSubMenu("Recent Varnex Document Files");
    QMenu* lmf = FileSubMenu("Recent Varnex List-Mode Files");
    ASSERT_NE(documents, nullptr);
    ASSERT_NE(lmf, nullptr);
    EXPECT_EQ(Items(documents), (std::vector<std::string>{"Recent File (greyed)"}));  // no lists yet

    app.LoadRecentFileLists();
    app.AddToRecentDocumentList("/data/R&D/first.qdf");
    app.AddToRecentDocumentList("/data/second.qdf");
    // The newest file comes first. A single ampersand marks the access key in a Qt action text, so
    // the one in the folder name is doubled: R&D reads R&&D.
    EXPECT_EQ(Items(documents), (std::vector<std::string>{"&1 /data/second.qdf", "&2 /data/R&&D/first.qdf"}));
    EXPECT_EQ(documents->actions().at(1)->data().toInt(), 6017);
    EXPECT_EQ(Items(lmf), (std::vector<std::string>{"Recent File (greyed)"}));

    // An entry whose file is gone leaves the menu when it is chosen.
    app.RecentDocuments()->Remove(0);
    app.AddToRecentDocumentList("/nowhere/gone.qdf");
    // The menu must be opened again after the list changed, so that action 0 is gone.qdf.
    emit documents->aboutToShow();
    documents->actions().at(0)->trigger();
    EXPECT_EQ(Items(documents), (std::vector<std::string>{"&1 /data/R&&D/first.qdf"}));
}

TEST_F(ApplicationCommandsTest, TogglesShowAndFlipTheirSettings) {
    CVarnexApp& app = VarnexApp();
    app.LoadLastDAqDAn = true;
    frame->Commands().UpdateAll();
    QAction* toggle = frame->Commands().Action(32866);
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_TRUE(toggle->isChecked());
    ASSERT_TRUE(frame->SendCommand(32866));
    EXPECT_FALSE(app.LoadLastDAqDAn);
    frame->Commands().UpdateAll();
    EXPECT_FALSE(toggle->isChecked());

    // A source choice the DAn module cannot serve is greyed and keeps its check.
    app.Modules.LMFIncludeDAnSource = 3;
    frame->Commands().UpdateAll();
    EXPECT_FALSE(frame->Commands().Action(32880)->isEnabled());
    EXPECT_TRUE(frame->Commands().Action(32880)->isChecked());
    // A greyed command is refused, so the setting stays 3.
    EXPECT_FALSE(frame->SendCommand(32880));
    EXPECT_EQ(app.Modules.LMFIncludeDAnSource, 3);
}

}  // namespace
