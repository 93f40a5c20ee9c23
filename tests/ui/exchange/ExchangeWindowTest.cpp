// The exchange of spectra in the main window: the delimiter dialog driven as
// a user drives it, the menu commands on the system clipboard (text with
// every line end, and the spectrum record from one document into another).
#include "support/QtFrameFixture.h"
#include "support/TestSpectra.h"

#include "app/exchange/SpectrumExchange.h"
#include "app/ports/ExchangeClipboard.h"
#include "engine/exchange/SpectrumClipboardRecord.h"
#include "engine/exchange/SpectrumText.h"
#include "ui/exchange/DelimiterDialog.h"
#include "ui/exchange/QtExchangeClipboard.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/view/VarnexView.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Works the modal dialog that the next command opens.
void WhenDialogOpens(std::function<void(CDDelimiter&)> work) {
    // A zero timer fires when an event loop next runs, which here is the loop of the modal dialog.
    // This must therefore be called before the command that opens the dialog, since Send does not
    // return until the dialog has ended. The work is captured by value because this function has
    // long returned when the timer fires.
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<CDDelimiter*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(*dialog);
    });
}

class ExchangeWindow : public ::testing::Test, public QtFrameFixture {
protected:
    ExchangeWindow() : QtFrameFixture("varnex-exchange-ui") {
        // The earlier ports are kept so that the destructor can put them back; the replacements
        // are members of this fixture and must not stay registered after it.
        previousClipboard = SetExchangeClipboard(&clipboard);
        previousDialog = SetDelimiterDialog(&delimiterDialog);
        // The system clipboard outlives a single test, so content left by an earlier one could
        // enable a paste command here.
        QGuiApplication::clipboard()->clear();
        prompter.Clear();  // only the boxes of the exchange count
    }
    ~ExchangeWindow() override {
        SetDelimiterDialog(previousDialog);
        SetExchangeClipboard(previousClipboard);
    }
    // The cast result is dereferenced without a check, so the active view must be a CVarnexView
    // when this is called.
    CVarnexView& SpectrumView() { return *dynamic_cast<CVarnexView*>(frame->GetActiveView()); }
    bool Send(int command) { return frame->Commands().Send(command); }
    CVarnexDocSpectrum* AddCurrent(std::unique_ptr<CVarnexDocSpectrum> s) {
        // The number is the count before the spectrum is added, so it equals the zero-based
        // position: the first one in an empty document gets 0. It is set before the move, after
        // which s is empty. The document takes over the ownership and the returned pointer only
        // refers to it.
        s->SpectrumNumber = static_cast<std::int32_t>(doc.Spectra.size());
        doc.CurrentSpectrum = doc.AddSpectrum(std::move(s));
        return doc.CurrentSpectrum;
    }

    CQtExchangeClipboard clipboard;
    CQtDelimiterDialog delimiterDialog{true};  // the test answers it itself
    IExchangeClipboard* previousClipboard = nullptr;
    IDelimiterDialog* previousDialog = nullptr;
};

TEST_F(ExchangeWindow, TheDialogGivesTheViewItsDelimiterAndDecimalSymbol) {
    CVarnexView& view = SpectrumView();
    view.Delimiter = "";
    view.DecimalPoint = 1;
    WhenDialogOpens([](CDDelimiter& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("Delimiter");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("\\t"));  // an empty delimiter opens as a tab
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("DecimalDot")->isChecked());
        // The user types a backslash and a t, not a real tab: these four characters come back as
        // the three characters of ";\t;" in the view.
        edit->setText(QStringLiteral(";\\t;"));
        dialog.findChild<QRadioButton*>("DecimalComma")->click();
        dialog.findChild<QPushButton*>("IDOK")->click();
    });
    ASSERT_TRUE(Send(ID_DECIMAL_AND_DELIMITER));
    EXPECT_EQ(view.Delimiter, ";\t;");
    // DecimalPoint is 1 for the dot and 0 for the comma, as the radio buttons show.
    EXPECT_EQ(view.DecimalPoint, 0);

    // The copy uses what the dialog chose, as the text writer gives it.
    CVarnexDocSpectrum* s = AddCurrent(MakeTestSpectrum1D(0.0, 3.0, 1.0));
    // A count with a fraction makes the decimal symbol appear in the copied text, so a wrong
    // choice would show.
    s->SetBin1D(2.0, 4.5);
    ASSERT_TRUE(Send(ID_COPY_ASCII));
    EXPECT_EQ(clipboard.GetText(), SpectrumToDelimitedText(*s, DelimitedFormat{";\t;", false}));

    // Cancel keeps the settings, whatever was typed.
    WhenDialogOpens([](CDDelimiter& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("Delimiter");
        EXPECT_EQ(edit->text(), QStringLiteral(";\\t;"));
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("DecimalComma")->isChecked());
        // Both settings are changed before Cancel, so that either of them leaking into the view
        // would be noticed.
        edit->setText(QStringLiteral("|"));
        dialog.findChild<QRadioButton*>("DecimalDot")->click();
        dialog.findChild<QPushButton*>("IDCANCEL")->click();
    });
    ASSERT_TRUE(Send(ID_DECIMAL_AND_DELIMITER));
    EXPECT_EQ(view.Delimiter, ";\t;");
    EXPECT_EQ(view.DecimalPoint, 0);
}

TEST_F(ExchangeWindow, PasteTakesTextWithEveryLineEnd) {
    CVarnexView& view = SpectrumView();
    view.Delimiter = ",";
    view.DecimalPoint = 1;
    CVarnexDocSpectrum* s = AddCurrent(MakeTestSpectrum1D(0.0, 3.0, 1.0));
    // Each text holds the lines "0,1" and "3,2", that is position and count, so the four channels
    // 0 to 3 become 1, 0, 0, 2. The same spectrum is used in each round: a paste that failed to
    // clear it first would give 2, 0, 0, 4 in the second round.
    for (const char* text : {"0,1\r\n3,2\r\n", "0,1\n3,2\n", "0,1\r3,2\r"}) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
        ASSERT_TRUE(Send(ID_PASTE_ASCII)) << text;
        EXPECT_EQ(CountsOf(*s), (std::vector<double>{1, 0, 0, 2})) << text;
    }
    // The clipboard still holds the last text, the one with bare carriage returns. Without
    // clearing, it is added to the counts already there: 1 + 1 = 2 and 2 + 2 = 4.
    ASSERT_TRUE(Send(ID_PASTE_ASCII_NO_CLEAR));
    EXPECT_EQ(CountsOf(*s), (std::vector<double>{2, 0, 0, 4}));
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(ExchangeWindow, TheSpectrumRecordGoesFromOneDocumentToAnother) {
    CVarnexDocSpectrum* source = AddCurrent(MakeTestSpectrum2D(0.0, 2.0, 1.0, 0.0, 1.0, 1.0));
    source->SetBin2D(1.0, 1.0, 9.0);
    source->Title = "xy";
    // The fixture emptied the clipboard, so there is no record yet and the paste item is disabled.
    EXPECT_FALSE(frame->Commands().Action(ID_PASTE_BINARY_OVERWRITE)->isEnabled());
    ASSERT_TRUE(Send(ID_COPY_SPECTRUM_BINARY));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(kSpectrumClipboardMimeType)));

    // A second document, as another running program would hold it.
    CVarnexDoc other;
    // The target document already holds one spectrum, so an appended one lands at index 1 and has
    // to be renumbered to 1, whatever number it had in its source.
    auto* target = other.AddSpectrum(MakeTestSpectrum1D(0.0, 1.0, 1.0));
    other.CurrentSpectrum = target;
    ASSERT_TRUE(PasteSpectrumBinaryFromClipboard(other));
    ASSERT_EQ(other.Spectra.size(), 2u);
    EXPECT_EQ(other.Spectra[1]->Title, "xy");
    EXPECT_EQ(other.Spectra[1]->SpectrumNumber, 1);
    EXPECT_EQ(CountsOf(*other.Spectra[1]), CountsOf(*source));
    EXPECT_EQ(other.Spectra[1]->CoordinateX, SPECTRUM_NO_INDEX);

    // The menu's paste appends to this document too, and Clear empties it.
    const std::size_t before = doc.Spectra.size();
    ASSERT_TRUE(Send(ID_PASTE_BINARY_APPEND));
    EXPECT_EQ(doc.Spectra.size(), before + 1);
    // Appending leaves the current spectrum as it was; the pasted one does not take its place.
    EXPECT_EQ(doc.CurrentSpectrum, source);
    ASSERT_TRUE(Send(ID_CLEAR_CLIPBOARD));
    EXPECT_FALSE(clipboard.HasSpectrumRecord());
    // With no record on the clipboard the command is refused, which Send reports as false.
    EXPECT_FALSE(Send(ID_PASTE_BINARY_APPEND));
}

TEST_F(ExchangeWindow, CommandsNeedACurrentSpectrum) {
    // No spectrum has been added in this test, so each of these commands must be refused, and
    // without a message box.
    for (int command : {ID_COPY_ASCII, ID_COPY_SPECTRUM_BINARY, ID_PASTE_ASCII, ID_EXPORT_ASCII, ID_IMPORT_ASCII,
                        ID_IMPORT_ASCII_NO_CLEAR, ID_COPY_INTEGRATION_DATA})
        EXPECT_FALSE(Send(command)) << command;
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(ExchangeWindow, ExportAndImportThroughTheFileDialogs) {
    CVarnexView& view = SpectrumView();
    view.Delimiter = ";";
    view.DecimalPoint = 0;
    CVarnexDocSpectrum* s = AddCurrent(MakeTestSpectrum2D(0.0, 2.0, 1.0, 0.0, 1.0, 1.0));
    s->SetBin2D(2.0, 1.0, 1.5);
    const std::vector<double> counts = CountsOf(*s);
    // The name is given without an extension, and the import below reads "menu.dat": the export
    // adds the extension itself. Each planned choice answers one file dialog, so a new one is
    // planned before each command.
    dialogs.PlanChoice(folder.File("menu"));
    ASSERT_TRUE(Send(ID_EXPORT_ASCII));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(dialogs.requests[0].Open);
    // The counts are wiped so that only the import can bring them back.
    s->ClearCounts();
    dialogs.PlanChoice(folder.File("menu.dat"));
    ASSERT_TRUE(Send(ID_IMPORT_ASCII));
    EXPECT_EQ(CountsOf(*s), counts);
    dialogs.PlanChoice(folder.File("menu.dat"));
    ASSERT_TRUE(Send(ID_IMPORT_ASCII_NO_CLEAR));
    // The spectrum has 3 by 2 channels, and the channel at (2, 1) is the last of the six, index 5.
    // Importing without clearing adds the file once more: 1.5 + 1.5 = 3.
    EXPECT_EQ(CountsOf(*s)[5], 3.0);
    // Cancel changes nothing.
    dialogs.PlanCancel();
    // A cancelled file dialog still counts as a handled command, so Send returns true although
    // nothing was read.
    ASSERT_TRUE(Send(ID_IMPORT_ASCII));
    EXPECT_EQ(CountsOf(*s)[5], 3.0);
    EXPECT_EQ(prompter.Count(), 0u);
}

// On the offscreen platform nobody can answer: the program's dialog answers
// Cancel, and the settings stay.
TEST_F(ExchangeWindow, NobodyToAskOffscreenKeepsTheSettings) {
    CQtDelimiterDialog unattended;
    SetDelimiterDialog(&unattended);
    CVarnexView& view = SpectrumView();
    view.Delimiter = ";";
    view.DecimalPoint = 1;
    ASSERT_TRUE(Send(ID_DECIMAL_AND_DELIMITER));
    EXPECT_EQ(view.Delimiter, ";");
    EXPECT_EQ(view.DecimalPoint, 1);
    // The local dialog is about to go out of scope, so the fixture's own is registered again
    // before the pointer to it becomes invalid.
    SetDelimiterDialog(&delimiterDialog);
}

}  // namespace
