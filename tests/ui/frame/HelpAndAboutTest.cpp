// The command reference beside the program and the ways to it (F1, Help
// Topics, HELP with a word), the About box, and the F6 pane keys. The
// desktop's browser is never started: a handler for file URLs records what
// would have been opened.
#include "support/QtFrameFixture.h"

#include "app/application/VarnexApp.h"
#include "app/interpreter/VarnexCommand.h"
#include "platform/Paths.h"
#include "ui/frame/AboutDialog.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/HelpTopics.h"
#include "ui/view/VarnexView.h"

#include <QAction>
#include <QApplication>

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Stands in for the desktop's browser: while an object of this class lives, file URLs opened
// through QDesktopServices are handed to Open and kept in the order they came. The slot is found
// by name through the meta-object, which is why the class needs Q_OBJECT and the moc file included
// at the end.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The name is a plain string, so renaming the slot would still compile and the URLs would no
    // longer arrive.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // Takes the handler away with the object, so that a later file URL is not sent to a recorder
    // that is gone.
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

namespace {

// The closing slash matters: file names are appended directly, and the prefix check below then
// matches the folder itself and not a longer name beginning with "help".
const QString kInstalledHelp = QStringLiteral(VARNEX_BIN_DIR "/help/");

// A page that cannot be opened gives an empty array, so the searches in it fail as ordinary test
// failures.
QByteArray PageOf(const QUrl& url) {
    QFile file(url.toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Walks the interpreter's own keyword table, so a word added there fails this test until the help
// pages and their index cover it.
TEST(CommandReference, EveryCommandWordHasItsEntryWithFormsAndAnExample) {
    ASSERT_TRUE(QFile::exists(kInstalledHelp + QStringLiteral("index.html"))) << "help/ is not installed beside the program";
    const QByteArray index = PageOf(QUrl::fromLocalFile(kInstalledHelp + QStringLiteral("index.html")));
    for (const KeywordEntry& entry : CVarnexCommand::KeywordTable()) {
        const std::string word = entry.Keyword;
        const QUrl url = HelpUrl(word, kInstalledHelp);
        ASSERT_TRUE(url.isLocalFile()) << word;
        EXPECT_EQ(url.fragment().toStdString(), word) << "no entry for " << word;
        const QByteArray page = PageOf(url);
        // The closing quote is part of the search, so a word that is only the beginning of a
        // longer one does not match the longer word's anchor.
        const QByteArray anchor = QByteArrayLiteral("id=\"") + QByteArray::fromStdString(word) + '"';
        const qsizetype at = page.indexOf(anchor);
        ASSERT_GE(at, 0) << word;
        // The entry, up to the next one: its forms and an example.
        const qsizetype next = page.indexOf("<h2 id=", at + 1);
        // The last entry of a page has no heading after it: next is then -1, and a length of -1
        // makes mid take the rest of the page.
        const QByteArray text = page.mid(at, next < 0 ? -1 : next - at);
        EXPECT_TRUE(text.contains("<pre>" + QByteArray::fromStdString(word))) << word << ": no form";
        EXPECT_TRUE(text.contains("Example:")) << word << ": no example";
        // The index links to it.
        EXPECT_TRUE(index.contains("#" + QByteArray::fromStdString(word) + "\"")) << word;
    }
}

// An abbreviation resolves to one word even where several fit: "ex" also begins EXIT but gives
// EXECUTECOMMANDFILE, and "exi" is needed for EXIT. Text that matches no word gives the index page
// without a fragment, so nothing of it shows up in the URL.
TEST(CommandReference, KeywordsLeadToTheWordTheInterpreterWouldRunAndNothingElse) {
    struct Case {
        std::string keyword;
        std::string anchor;  // "" for the index
    };
    for (const Case& c : {
             Case{"CONDITION", "CONDITION"},
             Case{"cond", "CONDITION"},     // the start of a word, in any case
             Case{"ex", "EXECUTECOMMANDFILE"},  // as the interpreter abbreviates
             Case{"exi", "EXIT"},
             Case{" zmax  extra", "ZMAX"},  // the first word counts
             Case{"", ""},
             Case{"nosuchword", ""},
             Case{"../../etc/passwd", ""},
             Case{"ZMAX\" onload=\"x", ""},
         }) {
        const QUrl url = HelpUrl(c.keyword, kInstalledHelp);
        ASSERT_TRUE(url.isLocalFile()) << c.keyword;
        EXPECT_EQ(url.fragment().toStdString(), c.anchor) << c.keyword;
        const QString file = url.toLocalFile();
        // Whatever the keyword holds, the page stays under the help folder; the case with "../"
        // parts depends on this.
        EXPECT_TRUE(file.startsWith(kInstalledHelp)) << file.toStdString();
        if (c.anchor.empty()) {
            EXPECT_TRUE(file.endsWith(QStringLiteral("/index.html"))) << c.keyword;
        }
    }
    // Without the pages there is nothing to open.
    EXPECT_TRUE(HelpUrl("CONDITION", QStringLiteral("/nonexistent/help/")).isEmpty());
}

// Points the program folder at the build's output, where help/ is installed, and resets it
// afterwards because the setting outlives the fixture.
class HelpAndAboutTest : public ::testing::Test, public QtFrameFixture {
protected:
    HelpAndAboutTest() : QtFrameFixture("varnex-help") { SetProgramFolder(VARNEX_BIN_DIR); }
    ~HelpAndAboutTest() override { SetProgramFolder(""); }
    UrlRecorder recorder;
};

TEST_F(HelpAndAboutTest, F1HelpTopicsAndTheHelpCommandOpenThePageInTheBrowser) {
    ASSERT_TRUE(frame->SendCommand(57670));  // F1
    ASSERT_TRUE(frame->SendCommand(57667));  // Help Topics
    std::string line = "HELP cond";
    // Goes straight to the view and bypasses the command line box, so the HELP command itself is
    // what opens the third URL.
    dynamic_cast<CVarnexView*>(frame->GetActiveView())->OnExecuteCommand(line);
    ASSERT_EQ(recorder.urls.size(), 3u);
    EXPECT_TRUE(recorder.urls[0].toLocalFile().endsWith(QStringLiteral("/help/index.html")));
    EXPECT_EQ(recorder.urls[1], recorder.urls[0]);
    EXPECT_EQ(recorder.urls[2].fragment(), QStringLiteral("CONDITION"));
    EXPECT_TRUE(PageOf(recorder.urls[2]).contains("id=\"CONDITION\""));
    // Pages were found each time, so no message was shown.
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(HelpAndAboutTest, WithoutTheHelpFilesTheUserIsToldAndNothingOpens) {
    // Replaces the folder set by the fixture with the test's temporary one, which has no help
    // pages.
    SetProgramFolder(folder.Path().string());
    frame->SendCommand(57670);
    EXPECT_TRUE(recorder.urls.empty());
    ASSERT_EQ(prompter.Count(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves out the path that follows.
    EXPECT_EQ(prompter.Texts()[0].rfind("The help files are not installed:", 0), 0u);
}

TEST_F(HelpAndAboutTest, TheAboutCommandIsAvailableAndTheBoxShowsAndFollowsTheModules) {
    EXPECT_TRUE(frame->Commands().HasHandler(57664));
    QAction* about = frame->Commands().Action(57664);
    frame->Commands().UpdateAll();
    EXPECT_TRUE(about->isEnabled());

    CVarnexApp& app = VarnexApp();
    // Copies, because the application's text is changed below while the box is open and has to be
    // put back at the end.
    const std::string daq = app.Modules.DAqInformation, dan = app.Modules.DAnInformation;
    CDAboutDlg box(CDAboutDlg::TitleLine("r77", "10.1.2"), "Beta Version test", daq, dan);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About VarnexPC 2011"));
    EXPECT_EQ(box.Item(1111)->text(), QStringLiteral("Varnex PC 2011 r77 Version 10.1.2"));
    EXPECT_EQ(box.Item(1112)->text(), QStringLiteral("Beta Version test"));
    EXPECT_EQ(box.Item(1113)->toolTip(), QStringLiteral("DAq loaded"));
    EXPECT_EQ(box.Item(1113)->text().toStdString(), daq);
    EXPECT_EQ(box.Item(1114)->text().toStdString(), dan);
    // A module changed while the box is open shows at the next tick.
    app.Modules.DAqInformation = "Another DAq";
    // Called directly in place of waiting for the timer. Only the DAq text was changed, so the DAn
    // item must still show its old value.
    box.RefreshModuleInformation();
    EXPECT_EQ(box.Item(1113)->text(), QStringLiteral("Another DAq"));
    EXPECT_EQ(box.Item(1114)->text().toStdString(), dan);
    app.Modules.DAqInformation = daq;
    // Two "Change Module" buttons.
    const auto buttons = box.findChildren<QPushButton*>();
    int change = 0;
    // The comparison counts as 0 or 1, so the sum is the number of buttons with that text.
    for (const QPushButton* b : buttons) change += b->text() == QStringLiteral("Change Module");
    EXPECT_EQ(change, 2);
}

TEST_F(HelpAndAboutTest, F6AndShiftF6MoveTheFocusBetweenTheViewAndTheCommandLine) {
    frame->show();
    frame->activateWindow();
    ProcessPendingEvents();
    // The active view is handed out as a view type, and the cast reaches its widget side for the
    // focus checks.
    QWidget* view = dynamic_cast<QWidget*>(frame->GetActiveView());
    QWidget* line = Box().lineEdit();
    line->setFocus();
    ProcessPendingEvents();
    ASSERT_TRUE(line->hasFocus());
    ASSERT_TRUE(frame->SendCommand(57680));  // F6
    // The focus may land on a child inside the view, so the view itself or a descendant is
    // accepted.
    EXPECT_TRUE(view->hasFocus() || view->isAncestorOf(QApplication::focusWidget()));
    // With two panes to visit, a second press comes back to the command line. Forward and backward
    // therefore pass through the same places, and the test runs the pair once for each direction.
    frame->SendCommand(57680);
    EXPECT_TRUE(line->hasFocus());
    ASSERT_TRUE(frame->SendCommand(57681));  // Shift+F6
    EXPECT_TRUE(view->hasFocus() || view->isAncestorOf(QApplication::focusWidget()));
    frame->SendCommand(57681);
    EXPECT_TRUE(line->hasFocus());
}

}  // namespace

#include "HelpAndAboutTest.moc"
