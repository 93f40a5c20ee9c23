// The experiment dialog's printout: its pages laid out from the title and
// caption, and Print printing what the edits show, confirmed or not.
#include "support/QtDialogDriver.h"
#include "support/QtTestApplication.h"
#include "support/ScratchFolder.h"

#include "platform/Prompt.h"
#include "ui/dialogs/experiment/ExperimentDialog.h"
#include "ui/dialogs/experiment/ExperimentPrintout.h"

#include <QFile>
#include <QPrinter>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Lines(int count) {
    std::string caption;
    for (int i = 1; i <= count; ++i) caption += "line " + std::to_string(i) + (i < count ? "\r\n" : "");
    return caption;
}

TEST(ExperimentPrintoutTest, CaptionRunsOverOntoNumberedPages) {
    const std::vector<PrintedPage> pages = LayOutExperimentPrintout("Beam", Lines(40), 3300);
    ASSERT_EQ(pages.size(), 2u);
    // The heading, "Title:", the title, "Caption:" and 25 lines from y 600 to 3000.
    ASSERT_EQ(pages[0].size(), 4u + 25u);
    EXPECT_TRUE(pages[0][0].Heading);
    EXPECT_EQ(pages[0][0].Text, "Experiment Definition");
    EXPECT_EQ(pages[0][2].Text, "Beam");
    EXPECT_EQ(pages[0][2].X, 500);
    // Index 4 is the first caption line, after the four fixed entries.
    EXPECT_EQ(pages[0][4].Y, 600);
    EXPECT_EQ(pages[0].back().Y, 3000);
    EXPECT_EQ(pages[0].back().Text, "line 25");
    EXPECT_EQ(pages[1][0].Text, "Experiment Definition Page 2");
    EXPECT_EQ(pages[1][0].Y, 300);
    // The continuation title is an ordinary entry; only the first page's title carries the heading
    // flag.
    EXPECT_FALSE(pages[1][0].Heading);
    ASSERT_EQ(pages[1].size(), 1u + 15u);
    EXPECT_EQ(pages[1][1].Y, 600);
    EXPECT_EQ(pages[1].back().Text, "line 40");
}

TEST(ExperimentPrintoutTest, LineBreaksAndTabs) {
    struct Case {
        std::string caption;
        std::vector<std::string> lines;
    };
    // An empty caption gives no line at all, and a break at the end adds no empty one. "\r\n" and
    // a bare "\n" both separate lines. A tab fills up to column 8, so after "x" it becomes seven
    // spaces.
    for (const Case& c : {Case{"", {}}, Case{"one long line without a break", {"one long line without a break"}},
                          Case{"a\r\nb\nc", {"a", "b", "c"}}, Case{"x\ty", {"x       y"}},
                          Case{"tail\r\n", {"tail"}}}) {
        SCOPED_TRACE(c.caption);
        const std::vector<PrintedPage> pages = LayOutExperimentPrintout("", c.caption, 3300);
        ASSERT_EQ(pages.size(), 1u);
        // The four fixed entries are there even with an empty title, so the caption lines can be
        // indexed from 4.
        ASSERT_EQ(pages[0].size(), 4u + c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(pages[0][4 + i].Text, c.lines[i]);
    }
}

// Prints into a PDF file in place of the print dialog and keeps what it printed.
class PdfExperimentDialog : public CDExperiment {
public:
    PdfExperimentDialog(std::string& title, std::string& caption, std::string pdf)
        : CDExperiment(title, caption), m_pdf(std::move(pdf)) {}
    std::string printedTitle, printedCaption;
    // The answer ChoosePrinter gives; false plays the part of a cancelled print dialog. The test
    // changes it while the dialog is open.
    bool choose = true;

protected:
    // Directs the printer into the file and shows no dialog of its own, so the test needs neither
    // a printer nor a user.
    bool ChoosePrinter(QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(m_pdf));
        return choose;
    }
    // Records the texts and then lets the base class print them, so the test can check both what
    // was passed on and that a real file came out.
    void PrintTexts(QPrinter& printer, const std::string& title, const std::string& caption) override {
        printedTitle = title;
        printedCaption = caption;
        CDExperiment::PrintTexts(printer, title, caption);
    }

private:
    std::string m_pdf;
};

TEST(ExperimentDialogTest, PrintShowsTheEditsAsTheyStandAndCancelKeepsTheTexts) {
    QApplication& qt = TestApplication();
    (void)qt;
    ScratchFolder folder("varnex-experiment");
    const std::string pdf = (folder.Path() / "experiment.pdf").string();
    std::string title = "Stored";
    std::string caption = "stored caption";
    PdfExperimentDialog dialog(title, caption, pdf);
    // The dialog is captured by reference because the callback switches its choose flag between
    // the two clicks on Print.
    WhenModal(QStringLiteral("CDExperiment"), [&dialog](QDialog& d) {
        SetText(d, "Title", "Edited, not confirmed");
        Find<QPlainTextEdit>(d, "Caption")->setPlainText("first\nsecond");
        dialog.choose = false;  // the print dialog cancelled: nothing printed
        Click(d, "Print");
        EXPECT_EQ(dialog.printedTitle, "");
        dialog.choose = true;
        Click(d, "Print");
        EXPECT_TRUE(d.isVisible());  // the dialog stays open after printing
        // Cancelling after printing separates the two effects: the printout has the edited texts,
        // while the caller's strings keep the stored ones.
        PressCancel(d);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.printedTitle, "Edited, not confirmed");
    // The line break set as "\n" in the edit reaches the printout as "\r\n".
    EXPECT_EQ(dialog.printedCaption, "first\r\nsecond");
    EXPECT_EQ(title, "Stored");
    EXPECT_EQ(caption, "stored caption");
    QFile printed(QString::fromStdString(pdf));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // A PDF file begins with these five bytes, which is enough to show that printing really took
    // place.
    EXPECT_TRUE(printed.read(5) == "%PDF-");
}

}  // namespace
