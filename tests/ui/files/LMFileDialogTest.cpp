// The list-mode file dialogs driven as a user drives them: the front hands
// both styles the chooser's title, filters and start folder and gives back
// the chosen path with its header's comment; the preview follows the
// selection through files of every header layout; the text buttons show
// the comment and the CAMAC text; the shell item library is loaded for the
// start folder, and a missing one is reported without harm.
#include "support/LMFPreviewFixtures.h"
#include "support/QtFileDialogDriver.h"
#include "support/QtTestApplication.h"

#include "app/ports/FileDialogs.h"
#include "engine/listmode/VarnexListMode.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "ui/files/DCamacIni.h"
#include "ui/files/LMFileDialog.h"
#include "ui/files/LMFileDialogVista.h"
#include "ui/files/LMFileDialogXP.h"
#include "ui/files/QtFileDialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

// The constructor writes one small file for each header case and the tests then select these files
// in the dialogs. The program folder and the choice of dialog style are process-wide, so the
// destructor resets both.
class LMFileDialogTest : public ::testing::Test {
protected:
    LMFileDialogTest() {
        UseUtcLocalTime();
        SetProgramFolder(VARNEX_BIN_DIR);  // where Itemgate lies
        // This is the template for the files below: each variant copies f and changes only what it
        // is about, so a difference in the preview comes from that field.
        LMFPreviewFile f;
        f.header.dataFormat = 2;
        f.header.valuesPerEvent = 10;
        // The count lies above 4294967295, so a preview that cut it to 32 bits would show a
        // different number.
        f.header.eventCount = 5000000000ull;
        f.header.startTime = kFixtureStart;
        f.header.stopTime = kFixtureStop;
        f.header.version = "10.1.1203.2";
        f.header.comment = "beam time, run 7";
        f.user = LMFFixtureUserHeader{};
        f.user->timeStampInfo = 1;
        current = WritePreviewFile(files, "current.lmf", f);
        LMFPreviewFile old32 = f;
        // The narrow layout gets its own header word and a small event count.
        old32.wide = false;
        old32.header.word = 0x74656;
        old32.header.eventCount = 12;
        old32.header.comment = "thirty-two";
        older = WritePreviewFile(files, "older.lmf", old32);
        LMFPreviewFile camacFile = f;
        // The user header is optional and may be dereferenced here because f.user was filled
        // before the copy was made.
        camacFile.user->daqId = DAQ_ID_CAMAC;
        camacFile.user->cif = "crate 1\r\nslot 5: TDC";
        camac = WritePreviewFile(files, "camac.lmf", camacFile);
        LMFPreviewFile bare = f;
        bare.user.reset();
        bare.header.comment = "no user header";
        noUserHeader = WritePreviewFile(files, "bare.lmf", bare);
        LMFFixtureOldestHeader h;
        h.text1 = "Messung 12";
        h.text2 = "TDC";
        // This is the packed DOS form, with the date in the upper 16 bits and the time in the
        // lower. The date is (year - 1980) * 512 + month * 32 + day, the time hour * 2048 + minute
        // * 32 + seconds / 2. So 28 in the last place means 56 seconds, and the whole reads
        // 09/28/2001 - 12:34:56.
        h.packedStart = h.packedStop = ((2001 - 1980) * 512 + 9 * 32 + 28) << 16 | (12 * 2048 + 34 * 32 + 28);
        LMFBytes b = BuildOldestHeader(h);
        // A few zero bytes follow the header so that the file does not end exactly with it.
        b.bytes.resize(b.Size() + 16, 0);
        oldest = files.Path("oldest.lmf");
        WriteFileBytes(oldest, b.bytes);
        notes = files.Path("notes.txt");
        WriteFileBytes(notes, LMFBytes().Raw(std::string("nothing of a header")).bytes);
        // Like the notes this file has no header, but its name matches the list-mode filter, so
        // the classic dialog, which is given that filter, lists it too.
        garbage = files.Path("garbage.lmf");
        WriteFileBytes(garbage, LMFBytes().Raw(std::string("no header here either")).bytes);
    }
    ~LMFileDialogTest() override {
        SetProgramFolder("");
        // The classic test switches the new style off for the whole process; without this, later
        // front dialogs would open in the classic style.
        CLMFileDialog::SetNewFileDialogOffered(true);
    }

    static std::map<int, std::string> VistaTexts(const CLMFileDialogVista& dialog) {
        std::map<int, std::string> texts;
        // The value fields carry the odd numbers from 1001 to 1021, eleven in all.
        for (int id = 1001; id <= 1021; id += 2) texts[id] = dialog.Text(id)->text().toStdString();
        return texts;
    }
    static std::string XPText(const CLMFileDialogXP& dialog, int id) {
        // qobject_cast gives null for a null pointer as well as for another type, so a number
        // without a fitting control ends in the marker text and fails the comparison instead of
        // crashing.
        QWidget* control = dialog.Control(id);
        if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) return edit->toPlainText().toStdString();
        return "(no control)";
    }
    // A missing widget counts as disabled.
    static bool Enabled(QWidget* w) { return w && w->isEnabled(); }

    QApplication& qt = TestApplication();
    ScriptedPrompter prompter;
    LMFTempFolder files;
    std::string current, older, camac, noUserHeader, oldest, notes, garbage;
};

TEST_F(LMFileDialogTest, TheNewStyleFrontShowsTheChoosersRequestAndReturnsPathAndComment) {
    CQtFileDialogs dialogs(true);
    ListModeFileDialogRequest request;
    request.Title = kLMFSelectTitle;
    request.Filter = kLMFFilter;
    request.DefaultExtension = "lmf";
    request.StartFolder = files.Folder();
    QString title, folder;
    QStringList filters;
    // The handler copies what the dialog shows into locals, because the dialog lives only inside
    // DoModalListMode and the checks come after it. The request works in both directions: it
    // brings title, filter and folder in and carries path and comment out.
    WhenModal<CLMFileDialogVista>([&](CLMFileDialogVista& dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        folder = dialog.directory().absolutePath();
        TypeAndAccept(dialog, QString::fromStdString(current));
    });
    ASSERT_EQ(dialogs.DoModalListMode(request), DIALOG_OK);
    EXPECT_EQ(title.toStdString(), "Select List-Mode File");
    EXPECT_EQ(filters, (QStringList{"ListMode File (*lmf*)", "Runs (*.r*)", "All Files (*.*)"}));
    EXPECT_EQ(folder.toStdString(), std::filesystem::path(files.Folder()).string());
    EXPECT_EQ(request.PathName, current);
    EXPECT_EQ(request.Comment, "beam time, run 7");
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(LMFileDialogTest, TheNewStyleAcceptsANameNotWrittenYetAndCancelGivesNothing) {
    CLMFileDialog front;
    ASSERT_EQ(front.Style, CLMFileDialog::STYLE_NEW);
    front.Filter = kLMFFilter;
    front.StartFolder = files.Folder();
    // Nothing is written under this name. The new style accepts it all the same, and since there
    // is no header to read, the comment stays empty.
    const std::string fresh = files.Path("not-yet.lmf");
    WhenModal<CLMFileDialogVista>([&](CLMFileDialogVista& d) { TypeAndAccept(d, QString::fromStdString(fresh)); });
    EXPECT_EQ(front.DoModal(), DIALOG_OK);
    EXPECT_EQ(front.GetPathName(), fresh);
    EXPECT_EQ(front.Comment, "");

    CLMFileDialog cancelled;
    WhenModal<CLMFileDialogVista>([](CLMFileDialogVista& d) { d.reject(); });
    EXPECT_EQ(cancelled.DoModal(), DIALOG_CANCEL);
    EXPECT_EQ(cancelled.GetPathName(), "");
    EXPECT_EQ(cancelled.Comment, "");
}

// The preview follows the selection: files of both layouts with a header
// word fill it, anything else empties it and disables the three buttons.
TEST_F(LMFileDialogTest, TheNewStylePreviewFollowsTheSelection) {
    CLMFileDialogVista dialog;
    dialog.SetStartFolder(files.Folder());
    // The pattern has to let "notes.txt" through, which the list-mode filter would hide from the
    // selection.
    dialog.SetFilters({{"All Files (*.*)", "*.*"}});
    bool checked = false;
    WhenModal<CLMFileDialogVista>([&](CLMFileDialogVista& d) {
        // Before any selection the buttons are as created.
        EXPECT_TRUE(Enabled(d.Button(1023)));
        EXPECT_TRUE(Enabled(d.Button(1025)));
        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(current)));
        // The times are those of the fixture, with the stop one hour after the start, and the
        // event count appears in full beyond the 32-bit range.
        EXPECT_EQ(VistaTexts(d), (std::map<int, std::string>{{1001, "03/04/2021 - 05:06:07"},
                                                             {1003, "03/04/2021 - 06:06:07"},
                                                             {1005, "16 bit integer"},
                                                             {1007, "8"},
                                                             {1009, "5000000000"},
                                                             {1011, "101"},
                                                             {1013, "53"},
                                                             {1015, "53"},
                                                             {1017, "simulated TDC"},
                                                             {1019, "10.1.1203.2"},
                                                             {1021, "32 bit"}}));
        EXPECT_TRUE(Enabled(d.Button(1023)));
        // Only a file recorded with CAMAC has a text for this button; the file selected here names
        // another source.
        EXPECT_FALSE(Enabled(d.Button(1025)));
        EXPECT_TRUE(Enabled(d.Button(1024)));

        // Going straight from the wide to the narrow layout shows that the count is read by the
        // new file's layout and nothing of the previous file remains.
        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(older)));
        EXPECT_EQ(d.Text(1009)->text().toStdString(), "12");
        EXPECT_EQ(d.Text(1005)->text().toStdString(), "16 bit integer");

        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(camac)));
        EXPECT_TRUE(Enabled(d.Button(1025)));

        // The oldest layout has no header word and is not read by the new style, although the
        // classic dialog does show it. For this preview it counts the same as a text file.
        for (const std::string& unreadable : {oldest, notes}) {
            EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(unreadable)));
            for (const auto& [id, text] : VistaTexts(d)) EXPECT_EQ(text, "") << unreadable << " " << id;
            for (int id : {1023, 1024, 1025}) {
                EXPECT_FALSE(Enabled(d.Button(id))) << id;
                // The buttons are disabled, not hidden, so they stay in their places while the
                // selection changes.
                EXPECT_TRUE(d.Button(id)->isVisibleTo(&d)) << id;
            }
        }
        checked = true;
        d.reject();
    });
    EXPECT_EQ(dialog.Show(), 2);
    // The expectations sit inside the handler; without this flag the test would pass even if the
    // handler had never run.
    EXPECT_TRUE(checked);
}

TEST_F(LMFileDialogTest, TheNewStyleTextButtonsShowCommentAndCamacText) {
    CLMFileDialogVista dialog;
    dialog.SetStartFolder(files.Folder());
    std::vector<std::pair<std::string, std::string>> shown;  // caption, text
    // The text window is modal, so the handler that reads and closes it is set up before the
    // click, which returns only after the window has ended.
    const auto press = [&](CLMFileDialogVista& d, int id) {
        WhenModal<CTextWindow>([&](CTextWindow& w) {
            shown.emplace_back(w.windowTitle().toStdString(), w.Edit()->toPlainText().toStdString());
            w.reject();
        });
        d.Button(id)->setEnabled(true);  // a click also on a disabled button shows what it would show
        d.Button(id)->click();
    };
    WhenModal<CLMFileDialogVista>([&](CLMFileDialogVista& d) {
        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(camac)));
        press(d, 1023);
        press(d, 1025);
        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(notes)));
        // After a file with a comment, one without a header must give an empty text and not the
        // comment shown before.
        press(d, 1023);
        d.reject();
    });
    dialog.Show();
    // The carriage return of the stored text is gone because the text box gives its lines back
    // separated by a plain line feed.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"LMF Comment", "beam time, run 7"},
                                                                       {"LMF CIF", "crate 1\nslot 5: TDC"},
                                                                       {"LMF Comment", ""}}));
}

// Without the shell item library the dialog says so and opens all the same,
// in the folder it chooses itself.
TEST_F(LMFileDialogTest, AMissingShellItemLibraryIsReportedAndTheDialogGoesOn) {
    LMFTempFolder empty;
    // An empty folder as program folder guarantees that the library is not found there.
    SetProgramFolder(empty.Folder());
    CLMFileDialog front;
    front.StartFolder = files.Folder();
    front.Filter = kLMFFilter;
    WhenModal<CLMFileDialogVista>([&](CLMFileDialogVista& d) { TypeAndAccept(d, QString::fromStdString(current)); });
    EXPECT_EQ(front.DoModal(), DIALOG_OK);
    EXPECT_EQ(front.GetPathName(), current);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0], "No Itemgate_x64.dll found");
    EXPECT_EQ(prompter.Requests()[0].type, MB_OK | MB_ICONERROR);

    CLMFileDialogVista dialog;
    // Binding reports the failure, and unbinding with nothing bound still succeeds, so callers may
    // unbind without asking first.
    EXPECT_FALSE(dialog.BindItemgate());
    EXPECT_TRUE(dialog.UnbindItemgate());
}

TEST_F(LMFileDialogTest, TheClassicFrontKeepsItsOptionsAndReturnsTheLastPreviewedComment) {
    // The front takes its style when it is constructed, so the switch has to come before the next
    // line.
    CLMFileDialog::SetNewFileDialogOffered(false);
    CLMFileDialog front;
    ASSERT_EQ(front.Style, CLMFileDialog::STYLE_CLASSIC);
    front.Title = "Select any List-Mode File of the set";
    front.Filter = kLMFFilter;
    front.DefaultExtension = "lmf";
    front.StartFolder = files.Folder();
    QFileDialog::FileMode mode{};
    QString suffix, title;
    WhenModal<CLMFileDialogXP>([&](CLMFileDialogXP& d) {
        mode = d.fileMode();
        suffix = d.defaultSuffix();
        title = d.windowTitle();
        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(oldest)));
        TypeAndAccept(d, QString::fromStdString(oldest));
    });
    EXPECT_EQ(front.DoModal(), DIALOG_OK);
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(suffix.toStdString(), "lmf");
    EXPECT_EQ(title.toStdString(), "Select any List-Mode File of the set");
    EXPECT_EQ(front.GetPathName(), oldest);
    // The comment of the oldest layout is put together from several of the header's texts with
    // line ends between them; the second text, "TDC", is not part of it.
    EXPECT_EQ(front.Comment, "Messung 12\r\nthird text\r\nfourth text");

    // Ending on a file whose header did not read gives no comment.
    CLMFileDialog other;
    other.Style = CLMFileDialog::STYLE_CLASSIC;
    // This turns the file mode from ExistingFile into AnyFile. It is set before DoModal, which
    // builds the Qt dialog from the front's fields.
    other.FileMustExist = false;
    WhenModal<CLMFileDialogXP>([&](CLMFileDialogXP& d) {
        mode = d.fileMode();
        // A readable file is previewed first, so its comment is there to be lost: without
        // clearing, "beam time, run 7" would be returned for a file it does not belong to.
        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(current)));
        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(garbage)));
        TypeAndAccept(d, QString::fromStdString(garbage));
    });
    EXPECT_EQ(other.DoModal(), DIALOG_OK);
    EXPECT_EQ(mode, QFileDialog::AnyFile);
    EXPECT_EQ(other.Comment, "");
}

TEST_F(LMFileDialogTest, TheClassicPreviewFollowsTheSelection) {
    CLMFileDialogXP dialog(kLMFFilter, "lmf", OFN_FILEMUSTEXIST);
    dialog.SetInitialFolder(files.Folder());
    std::vector<std::string> cifShown;
    WhenModal<CLMFileDialogXP>([&](CLMFileDialogXP& d) {
        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(oldest)));
        EXPECT_EQ(XPText(d, 1161), "09/28/2001 - 12:34:56");
        EXPECT_EQ(XPText(d, 1163), "16 bit integer");
        EXPECT_EQ(XPText(d, 1166), "up to 5, 0, 1, 7");
        EXPECT_EQ(XPText(d, 1168), "");
        EXPECT_FALSE(Enabled(d.Control(1172)));

        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(camac)));
        EXPECT_EQ(XPText(d, 1167), "32 Bit TimeInfo");
        EXPECT_EQ(XPText(d, 1171), "simulated TDC");
        EXPECT_EQ(XPText(d, 1157), "beam time, run 7");
        EXPECT_EQ(XPText(d, 1165), "5000000000");
        EXPECT_TRUE(Enabled(d.Control(1172)));
        // The click below opens this window modally, so its handler must be waiting beforehand. It
        // is nested in the handler of the file dialog, which stays open underneath.
        WhenModal<CDCamacIni>([&](CDCamacIni& w) {
            cifShown.push_back(w.windowTitle().toStdString());
            cifShown.push_back(w.Edit()->toPlainText().toStdString());
            w.accept();
        });
        static_cast<QPushButton*>(d.Control(1172))->click();

        // A file without a user header disables "Get CAMAC.CIF" again.
        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(noUserHeader)));
        EXPECT_FALSE(Enabled(d.Control(1172)));
        EXPECT_EQ(XPText(d, 1170), "");
        EXPECT_EQ(XPText(d, 1157), "no user header");

        EXPECT_TRUE(SelectInDialog(d, QString::fromStdString(garbage)));
        // The comment box and the value fields must all be empty again after a file without a
        // header, so nothing from the previous selection is left standing.
        for (int id : {1157, 1161, 1162, 1163, 1164, 1165, 1166, 1167, 1168, 1169, 1170, 1171})
            EXPECT_EQ(XPText(d, id), "") << id;
        EXPECT_EQ(d.GetComment(), "");
        d.reject();
    });
    EXPECT_EQ(dialog.DoModal(), DIALOG_CANCEL);
    EXPECT_EQ(cifShown, (std::vector<std::string>{"Camac.CIF File", "crate 1\nslot 5: TDC"}));
}

// A file rewritten while it is selected (a recording that has ended): the
// update buttons read it again.
TEST_F(LMFileDialogTest, TheUpdateButtonsReadTheSelectedFileAgain) {
    // Writing under the same name replaces the file. The event count is the length of the comment,
    // 5 for "first" and 11 for "second pass", so the number alone tells which state of the file
    // was read.
    const auto rewrite = [&](const std::string& comment) {
        LMFPreviewFile f;
        f.header.startTime = kFixtureStart;
        f.header.stopTime = kFixtureStop;
        f.header.comment = comment;
        f.header.eventCount = comment.size();
        WritePreviewFile(files, "growing.lmf", f);
    };
    rewrite("first");
    const QString growing = QString::fromStdString(files.Path("growing.lmf"));
    CLMFileDialogVista vista;
    vista.SetStartFolder(files.Folder());
    WhenModal<CLMFileDialogVista>([&](CLMFileDialogVista& d) {
        EXPECT_TRUE(SelectInDialog(d, growing));
        EXPECT_EQ(d.Text(1009)->text().toStdString(), "5");
        // The selection does not change here, so the preview gets no new file name; the click on
        // the update button is what makes it read again.
        rewrite("second pass");
        d.Button(1024)->click();
        EXPECT_EQ(d.Text(1009)->text().toStdString(), "11");
        d.reject();
    });
    vista.Show();

    // The first state is put back so that the classic dialog, too, starts from the old content.
    rewrite("first");
    CLMFileDialogXP xp(kLMFFilter, "lmf", OFN_FILEMUSTEXIST);
    xp.SetInitialFolder(files.Folder());
    WhenModal<CLMFileDialogXP>([&](CLMFileDialogXP& d) {
        EXPECT_TRUE(SelectInDialog(d, growing));
        EXPECT_EQ(XPText(d, 1157), "first");
        rewrite("second pass");
        static_cast<QPushButton*>(d.Control(1160))->click();
        EXPECT_EQ(XPText(d, 1157), "second pass");
        // The comment handed to the caller must follow the update as well as the one on screen.
        EXPECT_EQ(d.GetComment(), "second pass");
        d.reject();
    });
    xp.DoModal();
}

// The CAMAC window: its box grows with the window, keeping a margin of 14
// pixels at the right and bottom; Enter and Escape end it.
TEST_F(LMFileDialogTest, TheCamacWindowResizesItsTextAndEndsOnEnterAndEscape) {
    // Each key gets a window of its own, since the first one ends it.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        CDCamacIni window;
        window.SetText("");
        bool ended = false;
        WhenModal<CDCamacIni>([&](CDCamacIni& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "Camac.CIF File");
            EXPECT_EQ(w.Edit()->toPlainText().toStdString(), "");
            EXPECT_TRUE(w.Edit()->isReadOnly());
            // The upper left corner is remembered because only the right and bottom edges may move
            // when the window grows.
            const QPoint corner = w.Edit()->pos();
            w.resize(700, 500);
            // The pending events are handled first so that the new size has reached the text box
            // before it is measured.
            ProcessPendingEvents();
            EXPECT_EQ(w.Edit()->pos(), corner);
            // QRect::right() is the last pixel inside, one less than the edge, hence the + 1. At a
            // width of 700 the edge lies at 686, and at a height of 500 the lower one at 486.
            EXPECT_EQ(w.Edit()->geometry().right() + 1, 700 - 14);
            EXPECT_EQ(w.Edit()->geometry().bottom() + 1, 500 - 14);
            // The key goes to the text box and not to the window, as it would with the focus in
            // the text, so the box must not swallow it.
            PressKey(w.Edit(), key);
            // This is read inside the handler, because after DoModal the window is closed in any
            // case.
            ended = !w.isVisible();
        });
        window.DoModal();
        EXPECT_TRUE(ended) << key;
    }
}

}  // namespace
