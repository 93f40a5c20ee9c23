// Printing and the graphic copy of the real view: a page printed into a PDF
// file with the view's state given back, the size of the copied picture at
// each zoom, the picture on the clipboard in print and in screen colours
// (and the colour table as before), PRINT without a printer, and the page
// header on the recording device context.
#include "support/QtFrameFixture.h"

#include "app/application/VarnexApp.h"
#include "app/document/VarnexDoc.h"
#include "app/ports/UserInterface.h"
#include "engine/records/LMFHistory.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/RecordingDC.h"
#include "support/PaintingFixtures.h"
#include "ui/print/PageHeader.h"
#include "ui/view/VarnexView.h"
#include "utilities/ColorTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using P = CRecordingDC::Primitive;

// Prints and copies one spectrum through the real view, reads the results back from a PDF file and
// the clipboard, and checks the page header's drawing calls separately. The fixture gives its
// tests the same frame size and spectrum and processes pending events, so that the view is laid
// out before it is measured. The colour table is shared by the process and therefore reset before
// and after each of these tests. The PageHeader tests need no window: they paint into a
// CRecordingDC and look up the recorded texts.
class Printing : public ::testing::Test, public QtFrameFixture {
protected:
    Printing() : QtFrameFixture("varnex-printing") {
        GetQelDefaultColors();
        frame->resize(1000, 760);
        std::vector<double> counts(100);
        for (int i = 0; i < 100; ++i) counts[i] = 10 + i;
        doc.AddSpectrum(MakeSpectrum1D(0, 100, 1, counts));
        // Points into the entry that doc.Spectra owns, so it is valid only as long as that entry
        // stays in the list.
        doc.CurrentSpectrum = doc.Spectra[0].get();
        View().UpdateView(0);
        ProcessPendingEvents();
    }
    ~Printing() override { GetQelDefaultColors(); }
    CVarnexView& SpectrumView() { return *dynamic_cast<CVarnexView*>(frame->GetActiveView()); }
    // Converts to COLORREF for comparison with the colour table, as the two keep red and blue in
    // opposite places: RGB(0, 0, 64) is 0x400000, the same QRgb 0xFF000040.
    static COLORREF At(const QImage& image, int x, int y) {
        const QRgb c = image.pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
};

TEST_F(Printing, APageIntoAPdfFileGivesTheViewItsStateBack) {
    SpectrumView().SetZoom(2);
    // A copy, not a reference, since printing changes the view's state and a reference would
    // follow it.
    const CPageState before = SpectrumView().PageState();
    const std::string pdf = (folder.Path() / "page.pdf").string();
    ASSERT_TRUE(SpectrumView().PrintToFile(pdf));
    std::ifstream in(pdf, std::ios::binary);
    // A file shorter than four bytes leaves zeros in the buffer, and the comparison fails.
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    const CPageState& after = SpectrumView().PageState();
    EXPECT_EQ(after.ScreenMode, 1);
    EXPECT_EQ(after.MapMode, before.MapMode);
    EXPECT_EQ(after.ZoomPercent, before.ZoomPercent);
    EXPECT_EQ(SpectrumView().PrintingActive, 0);
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(Printing, AFileThatCannotBeWrittenIsReported) {
    // The parent folder does not exist, so the file cannot be created. The view's state must come
    // back on this path too.
    const std::string pdf = (folder.Path() / "no-such-folder" / "page.pdf").string();
    EXPECT_FALSE(SpectrumView().PrintToFile(pdf));
    EXPECT_EQ(prompter.Texts().size(), 1u);
    EXPECT_EQ(SpectrumView().PageState().ScreenMode, 1);
    EXPECT_EQ(SpectrumView().PrintingActive, 0);
}

TEST_F(Printing, GraphicCopySizeFollowsTheZoom) {
    struct Case {
        int choice;
        CSize size;
    };
    const QSize client = SpectrumView().viewport()->size();
    // Choice 0 gives the full size, choice 2 half of it: 2969 / 2 = 1484.5, cut to 1484. Choice 6
    // takes the size of the viewport instead.
    for (const Case& c : {Case{0, CSize(2969, 2100)}, Case{2, CSize(1484, 1050)},
                          Case{6, CSize(client.width(), client.height())}}) {
        SCOPED_TRACE(c.choice);
        SpectrumView().SetZoom(c.choice);
        EXPECT_EQ(SpectrumView().GraphicCopySize(), c.size);
    }
}

TEST_F(Printing, CopiesCarryPrintOrScreenColoursAndLeaveTheTableAsItWas) {
    SpectrumView().SetZoom(3);  // 25 %
    // Two clearly different backgrounds, so that one pixel tells which set of colours a picture
    // was drawn with.
    SetQelScreenColor(BACKGROUND, RGB(0, 0, 64));
    SetQelPrintColor(BACKGROUND, RGB(255, 255, 255));

    ASSERT_TRUE(View().CopyGraphic());
    // Kept in a variable because the next copy replaces the clipboard's content.
    const QImage print = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(print.isNull());
    EXPECT_EQ(print.size(), QSize(742, 525));
    ASSERT_TRUE(View().CopyGraphicScreenColors());
    const QImage screen = QGuiApplication::clipboard()->image();
    ASSERT_EQ(screen.size(), print.size());
    // A point of the page background right of the plot.
    const int x = static_cast<int>(2935 * 742 / 2970.0), y = static_cast<int>(1000 * 525 / 2100.0);
    // Page point (2935, 1000) falls on pixel (733, 250) of the 742 by 525 picture; one point
    // serves both pictures because their sizes are equal.
    EXPECT_EQ(At(print, x, y), RGB(255, 255, 255));
    EXPECT_EQ(At(screen, x, y), RGB(0, 0, 64));
    EXPECT_EQ(GetQelScreenColor(BACKGROUND), RGB(0, 0, 64));
    EXPECT_EQ(GetQelPrintColor(BACKGROUND), RGB(255, 255, 255));
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(Printing, PrintWithoutAPrinterIsReportedAsAFailedLine) {
    // With a default printer the command would have somewhere to print, and the expected message
    // would not come.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    Type("PRINT");
    ProcessPendingEvents();
    EXPECT_TRUE(doc.CommandError.load());
    ASSERT_FALSE(prompter.Texts().empty());
    EXPECT_EQ(prompter.Texts()[0], kNoPrinterMessage);
}

TEST_F(Printing, CopyCommandsNeedACurrentSpectrum) {
    // A copy would replace this text, so finding it afterwards shows that neither command touched
    // the clipboard. Doing nothing is not counted as an error here.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    doc.CurrentSpectrum = nullptr;
    Type("COPYGRAPHICSPRINT");
    Type("COPYGRAPHICSSCREEN");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_FALSE(doc.CommandError.load());
}

TEST_F(Printing, CopyCommandPutsThePictureOnTheClipboard) {
    SpectrumView().SetZoom(4);  // 10 %
    Type("COPYGRAPHICSPRINT");
    // At 10 % the width 296.9 is cut to 296, not rounded to 297.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(296, 210));
    EXPECT_FALSE(doc.CommandError.load());
}

TEST_F(Printing, HeaderTitleFallsBackToTheDocumentTitle) {
    doc.SetTitle("run-17.qdf");
    EXPECT_EQ(CollectPageHeaderTexts(doc).Title, "run-17.qdf");
    EXPECT_EQ(CollectPageHeaderTexts(doc).LastComment, "");
    doc.ExperimentTitle = "Beam time";
    auto history = std::make_unique<CLMFHistory>();
    // The comment is set before the move, after which history is empty.
    history->Comment = "second run";
    doc.LMFHistoryList.push_back(std::move(history));
    const PageHeaderTexts texts = CollectPageHeaderTexts(doc);
    EXPECT_EQ(texts.Title, "Beam time");
    EXPECT_EQ(texts.LastComment, "second run");
}

// ---- the page header -----------------------------------------------------------------------------

// A printer of 600 dots per inch whose printable area is 6000 by 4500 dots:
// 3000 by 2250 page units.
void SetUpPrinter(CRecordingDC& dc) {
    dc.SetPrinting(true);
    dc.SetDeviceCaps(HORZRES, 6000);
    dc.SetDeviceCaps(VERTRES, 4500);
    // The mapping mode comes first because fixed modes ignore the extents, and for MM_ISOTROPIC
    // the window extent has to precede the viewport extent. 600 dots for 300 units make 2 dots per
    // unit.
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(300, 300);
    dc.SetViewportExt(600, 600);
    dc.SetViewportOrg(300, 300);
}

TEST(PageHeader, ThreeColumnsAlongTheRightEdge) {
    CRecordingDC dc;
    SetUpPrinter(dc);
    PaintPageHeader(dc, {"Beam time", "DAq module", "DAn module", "last run"});
    const P* title = dc.FindText("Beam time");
    const P* daq = dc.FindText("DAq module");
    const P* dan = dc.FindText("DAn module");
    const P* comment = dc.FindText("last run");
    ASSERT_TRUE(title && daq && dan && comment);
    EXPECT_EQ(title->points[0], CPoint(3000, 150));
    EXPECT_EQ(title->font.weight, FW_BOLD);
    // Escapement counts tenths of a degree: 2700 is 270 degrees, so the text runs down the page.
    // Each column is 50 units wide, counted leftwards from the right edge at 3000.
    EXPECT_EQ(title->font.escapement, 2700);
    EXPECT_EQ(*title->clip, CRect(2950, 150, 3000, 2250));
    EXPECT_EQ(daq->points[0], CPoint(2947, 150));
    // Both module texts share the second column, each with 1000 units of its length and a gap of
    // 100 between them.
    EXPECT_EQ(*daq->clip, CRect(2900, 150, 2950, 1150));
    // The DAn column ends at the foot of the page: 10 characters of 25 units.
    EXPECT_EQ(dan->points[0], CPoint(2947, 2250 - 10 * 25));
    EXPECT_EQ(*dan->clip, CRect(2900, 1250, 2950, 2250));
    EXPECT_EQ(comment->points[0], CPoint(2900, 150));
    EXPECT_EQ(*comment->clip, CRect(2850, 150, 2900, 2250));
    EXPECT_EQ(dan->font.weight, FW_NORMAL);
    EXPECT_EQ(title->textColor, GetQelColor(dc, HEADER));
}

TEST(PageHeader, WithoutHistoryTheThirdColumnStaysEmpty) {
    CRecordingDC dc;
    SetUpPrinter(dc);
    PaintPageHeader(dc, {"t", "a", "b", ""});
    // Title and two module texts; the empty comment causes no text output at all.
    EXPECT_EQ(dc.Texts().size(), 3u);
}

}  // namespace
