// The list window's Print and Copy as a user works them: every kind printed
// into a PDF file and read back as text (pdftotext) page by page, the print
// dialog cancelled or confirmed, a printer that cannot be opened reported;
// the marker and integration lists copied to the (offscreen) clipboard in
// the view's delimiter and decimal symbol, and a clipboard that refuses the
// text reported as a failed command.
#include "support/ListDocument.h"
#include "support/ListWindowWaiter.h"
#include "support/QtFrameFixture.h"

#include "app/lists/ListKinds.h"
#include "app/lists/ListPrintout.h"
#include "app/ports/ExchangeClipboard.h"
#include "app/ports/ListWindow.h"
#include "platform/qt/QtText.h"
#include "ui/exchange/QtExchangeClipboard.h"
#include "ui/lists/ListPrinting.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindow.h"
#include "ui/lists/QtListWindow.h"
#include "ui/view/VarnexView.h"
#include "utilities/XMLProfile.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Page = std::vector<std::string>;

// Runs of blanks as one space, none at either end: pdftotext places the
// text of fixed-width columns by its positions, so the number of blanks
// between two fields may differ from the line's.
std::string Squeezed(const std::string& line) {
    std::string out;
    bool blank = false;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The pages of a PDF file as pdftotext reads them, each page's non-empty
// lines squeezed; empty when the tool is missing or fails.
std::vector<Page> PdfPages(const std::string& pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
    const std::string text = tool.readAllStandardOutput().toStdString();
    std::vector<Page> pages(1);
    std::string line;
    for (char c : text) {
        if (c == '\f' || c == '\n') {
            if (!Squeezed(line).empty()) pages.back().push_back(Squeezed(line));
            line.clear();
            if (c == '\f') pages.emplace_back();
        } else {
            line += c;
        }
    }
    if (!Squeezed(line).empty()) pages.back().push_back(Squeezed(line));
    // The text ends with a form feed after the last page.
    if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
    return pages;
}

bool HavePdfToText() {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
    return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The squeezed lines the layout puts on each page.
std::vector<Page> LaidOutPages(const std::vector<ListPage>& pages) {
    std::vector<Page> out;
    for (const ListPage& page : pages) {
        out.emplace_back();
        for (const ListPageLine& line : page.Lines)
            if (!Squeezed(line.Text).empty()) out.back().push_back(Squeezed(line.Text));
    }
    return out;
}

void PrintToPdf(QPrinter& printer, const std::string& pdf) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
}

// A clipboard that refuses every text.
class RefusingClipboard : public CPrivateClipboard {
public:
    ClipboardResult SetText(const std::string&) override { return ClipboardResult::Refused; }
};

class ListPrinting : public ::testing::Test, public QtFrameFixture {
protected:
    ListPrinting() : QtFrameFixture("varnex-list-printing") {
        profile->LoadFile(folder.File("VarnexPC.Config.xml"));
        previousProfile = pxmlProfile;
        pxmlProfile = profile.get();
        previousWindow = SetListWindow(&listWindow);
        previousClipboard = SetExchangeClipboard(&clipboard);
        listdoc::Fill(doc);
        doc.SetModifiedFlag(false);
        frame->resize(900, 700);
        ProcessPendingEvents();
    }
    ~ListPrinting() override {
        SetExchangeClipboard(previousClipboard);
        SetListWindow(previousWindow);
        pxmlProfile = previousProfile;
    }

    // The window of a kind over the fixture's document, as SHOW makes it.
    std::unique_ptr<CDList> Window(int kind) {
        const ListKindInfo* info = FindListKind(kind);
        return std::make_unique<CDList>(doc, kind, info ? info->Caption : "", info ? info->ListName : "Other",
                                        frame.get());
    }
    // Types line; act runs on the list window it opens, which is closed
    // with Done afterwards unless act closed it.
    bool Show(const std::string& line, const std::function<void(CDList&)>& act) {
        const bool opened = ActOnListWindowThenDone([&] { Type(line); }, act);
        ProcessPendingEvents();
        return opened;
    }
    // The pages the layout makes for kind on printer (its metrics as the
    // window measures them).
    std::vector<ListPage> ExpectedPages(int kind, QPrinter& printer) {
        const std::string scratch = folder.File("measure.pdf");
        QPrinter measuring(QPrinter::HighResolution);
        PrintToPdf(measuring, scratch);
        measuring.setPageLayout(printer.pageLayout());
        QPainter painter(&measuring);
        const ListPageMetrics metrics = MeasureListPage(painter);
        painter.end();
        return LayOutListPages(BuildPrintedList(doc, kind), metrics);
    }
    CVarnexView& SpectrumView() { return *dynamic_cast<CVarnexView*>(frame->GetActiveView()); }

    std::unique_ptr<CXMLProfile> profile = std::make_unique<CXMLProfile>();
    CXMLProfile* previousProfile = nullptr;
    CQtListWindow listWindow;
    IListWindow* previousWindow = nullptr;
    CQtExchangeClipboard clipboard;
    IExchangeClipboard* previousClipboard = nullptr;
};

TEST_F(ListPrinting, EveryKindPrintsIntoAPdfFileThatReadsAsItsLayout) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Enough parameters for three pages and a history comment that does not
    // fit on one.
    for (int i = 4; i < 250; ++i) doc.Parameters.Values.Add(i * 0.5);
    std::string comment = "first line";
    for (int i = 0; i < 80; ++i) comment += "\nnote " + std::to_string(i);
    listdoc::AddHistory(doc, "/data/long-run.lmf", listdoc::LocalTime(2026, 7, 1), 0, 10, 10,
                        listdoc::LocalTime(2026, 7, 1, 8), listdoc::LocalTime(2026, 7, 1, 9), comment);
    for (int kind : {LIST_SPECTRA, LIST_PARAMETERS, LIST_CONDITIONS, LIST_COORDINATES, LIST_INTEGRATIONDATA,
                     LIST_OVERLAYS, LIST_LMFHISTORY, LIST_MARKERS, LIST_WEIGHPARAMETERS}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<CDList> window = Window(kind);
        const std::string pdf = folder.File("list-" + std::to_string(kind) + ".pdf");
        QPrinter& printer = window->ListPrinter();
        PrintToPdf(printer, pdf);
        ASSERT_TRUE(window->PrintListPages(printer));
        const std::vector<Page> printed = PdfPages(pdf);
        const std::vector<Page> expected = LaidOutPages(ExpectedPages(kind, printer));
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed, expected);
        // Each page that begins at an item opens with its numbered title.
        const PrintedList list = BuildPrintedList(doc, kind);
        EXPECT_EQ(printed[0][0], Squeezed(list.TitleLine(1)));
        EXPECT_EQ(printed[0][1], Squeezed(list.Headings[0]));
        if (kind == LIST_PARAMETERS) {
            ASSERT_GE(printed.size(), 3u);
            EXPECT_EQ(printed[1][0], Squeezed(list.TitleLine(2)));
            EXPECT_EQ(printed.back().back(), Squeezed(list.Items.back().Lines.back()));
        }
        if (kind == LIST_LMFHISTORY) {
            // The long comment goes on at the top of the next page, without
            // title or headings.
            ASSERT_GE(printed.size(), 2u);
            EXPECT_EQ(printed[1][0].rfind("note ", 0), 0u) << printed[1][0];
            EXPECT_EQ(printed.back().back(), "note 79");
        }
    }
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(ListPrinting, TwoDimensionalItemsStayWholeOnTheirPage) {
    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Many three-line markers and two-dimensional spectra after
    // one-dimensional ones: no item is cut by a page break.
    CVarnexDocSpectrum& matrix = *doc.Spectra[1];
    for (int i = 0; i < 60; ++i) listdoc::AddCursor(matrix, kCursorKindBox, {1.0 * i, 2.0, 3.0, 4.0 + i});
    for (int i = 0; i < 40; ++i) {
        CVarnexDocSpectrum& s = listdoc::AddSpectrum(doc, "s" + std::to_string(i), i % 3 ? SPECTRUM_1D : SPECTRUM_2D);
        s.CoordinateX = 0;
        s.CoordinateY = 1;
    }
    for (int kind : {LIST_MARKERS, LIST_SPECTRA}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<CDList> window = Window(kind);
        const std::string pdf = folder.File("whole-" + std::to_string(kind) + ".pdf");
        PrintToPdf(window->ListPrinter(), pdf);
        ASSERT_TRUE(window->PrintListPages(window->ListPrinter()));
        const std::vector<Page> printed = PdfPages(pdf);
        ASSERT_GE(printed.size(), 2u);
        const PrintedList list = BuildPrintedList(doc, kind);
        for (const PrintedListItem& item : list.Items) {
            if (item.Lines.empty()) continue;
            // The page of the item's first line holds all of its lines, in order.
            const std::string first = Squeezed(item.Lines[0]);
            bool found = false;
            for (const Page& page : printed) {
                auto at = std::find(page.begin(), page.end(), first);
                if (at == page.end()) continue;
                found = true;
                for (const std::string& line : item.Lines) {
                    if (Squeezed(line).empty()) continue;
                    ASSERT_NE(at, page.end()) << first;
                    EXPECT_EQ(*at, Squeezed(line));
                    ++at;
                }
            }
            EXPECT_TRUE(found) << first;
        }
    }
}

TEST_F(ListPrinting, ThePrintDialogCancelledPrintsNothingAndConfirmedPrintsTheList) {
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        const std::string pdf = folder.File(confirm ? "confirmed.pdf" : "cancelled.pdf");
        bool dialogSeen = false;
        const bool opened = Show("show coordinates", [&](CDList& w) {
            PrintToPdf(w.ListPrinter(), pdf);
            std::function<void()> answer = [&] {
                auto* dialog = w.findChild<QPrintDialog*>(QStringLiteral("ListPrintDialog"));
                if (!dialog || !dialog->isVisible()) {
                    QTimer::singleShot(5, answer);
                    return;
                }
                dialogSeen = true;
                if (confirm)
                    dialog->accept();
                else
                    dialog->reject();
            };
            QTimer::singleShot(0, answer);
            w.findChild<QPushButton*>(QStringLiteral("Print"))->click();
            // The window stays open after printing.
            EXPECT_TRUE(w.isVisible());
        });
        ASSERT_TRUE(opened);
        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(std::filesystem::exists(pdf), confirm);
        if (confirm && HavePdfToText()) {
            const std::vector<Page> printed = PdfPages(pdf);
            ASSERT_EQ(printed.size(), 1u);
            EXPECT_EQ(printed[0].back(), Squeezed(BuildPrintedList(doc, LIST_COORDINATES).Items.back().Lines[0]));
        }
    }
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ListPrinting, APrinterThatCannotBeOpenedIsReported) {
    std::unique_ptr<CDList> window = Window(LIST_SPECTRA);
    PrintToPdf(window->ListPrinter(), folder.File("no-such-folder/list.pdf"));
    EXPECT_FALSE(window->PrintListPages(window->ListPrinter()));
    ASSERT_EQ(prompter.Texts().size(), 1u);
    EXPECT_EQ(prompter.Texts()[0], kListPrintFailedMessage);
}

TEST_F(ListPrinting, CopyPutsTheMarkerAndIntegrationListsOnTheClipboard) {
    struct Case {
        const char* line;
        const char* delimiter;
        int decimalPoint;
        std::string text;
    };
    const Case cases[] = {
        {"show marker", ";", 1,
         "0;Box;600;1200;700;1300;;\r\n1;RPhi;800;1500;;;650;45\r\n2;Orthogonal;900;1600;;;;\r\n"},
        {"show integrationdata", ",", 0,
         "0\ttrue\t1\t1,235000e+002\t0,000000e+000\t1,000000e+002\r\n"
         "1\tfalse\t2\t7,000000e+000\t6,000000e+002\t9,000000e+002\t1,500000e+003\t2,500000e+003\r\n"
         "2\tfalse\t3\t5,000000e+001\t-2,000000e+000\t2,000000e+000\t-1,000000e+000\t1,000000e+000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SpectrumView().Delimiter = c.delimiter;
        SpectrumView().DecimalPoint = c.decimalPoint;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        ASSERT_TRUE(Show(c.line, [&](CDList& w) {
            w.findChild<QPushButton*>(QStringLiteral("Copy"))->click();
            EXPECT_TRUE(w.isVisible());
        }));
        EXPECT_EQ(FromDisplayText(QGuiApplication::clipboard()->text()), c.text);
    }
    // In a list without the button, Copy leaves the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    ASSERT_TRUE(Show("show spectra", [&](CDList& w) { w.CopyListToClipboard(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_FALSE(doc.CommandError.load());
}

TEST_F(ListPrinting, AClipboardThatRefusesTheTextIsAFailedCommand) {
    RefusingClipboard refusing;
    SetExchangeClipboard(&refusing);
    ASSERT_TRUE(Show("show marker", [&](CDList& w) { w.findChild<QPushButton*>(QStringLiteral("Copy"))->click(); }));
    ASSERT_EQ(prompter.Texts().size(), 1u);
    EXPECT_EQ(prompter.Texts()[0], "Cannot set \nclipboard data.");
    EXPECT_TRUE(doc.CommandError.load());
    SetExchangeClipboard(&clipboard);
}

TEST_F(ListPrinting, GoToShowsTheChosenSpectrumInTheView) {
    Type("VIEWSPECTRUM 0");
    ASSERT_TRUE(Show("show spectra", [&](CDList& w) {
        w.ListCtrl()->selectionModel()->select(w.Model().index(2, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w.findChild<QPushButton*>(QStringLiteral("GoTo"))->click();
        EXPECT_FALSE(w.isVisible());
    }));
    ASSERT_NE(doc.CurrentSpectrum, nullptr);
    EXPECT_EQ(doc.CurrentSpectrum->Title, "by set");
    EXPECT_EQ(Box().Entry(1), "View 2");
    // A double click on the row of spectrum 4, as the list shows it sorted
    // by title, does the same.
    ASSERT_TRUE(Show("show spectra", [&](CDList& w) {
        emit w.ListCtrl()->horizontalHeader()->sectionClicked(2);
        int row = 0;
        while (row < w.Model().rowCount() && w.Model().RowAt(row).Number != 4) ++row;
        emit w.ListCtrl()->doubleClicked(w.Model().index(row, 2));
    }));
    EXPECT_EQ(doc.CurrentSpectrum->Title, "Overview");
    EXPECT_EQ(Box().Entry(1), "View 4");
}

}  // namespace
