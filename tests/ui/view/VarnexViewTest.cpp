// The spectrum view in the main window: the page painted once into the
// off-screen bitmap at each zoom and then only copied, pages of pictures in
// their sub-windows, the zoom, scroll positions and current spectrum in the
// document file, and the command message's results.
#include "support/QtFrameFixture.h"

#include "app/application/VarnexApp.h"
#include "app/interpreter/VarnexCommand.h"
#include "engine/painting/DataPlot.h"
#include "engine/painting/DataPlotHost.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/qt/QtPump.h"
#include "ui/view/PageMapping.h"
#include "ui/view/VarnexView.h"
#include "utilities/Bridge.h"
#include "utilities/ColorTable.h"

#include <QElapsedTimer>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace {

COLORREF Pixel(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Pixels in a rectangle of page units (on an image of the whole page) whose
// colour is none of the given ones.
int OtherPixels(const QImage& image, CRect page, const std::set<COLORREF>& colours) {
    const double sx = image.width() / 2970.0, sy = image.height() / 2100.0;
    int n = 0;
    for (int y = static_cast<int>(page.top * sy); y < static_cast<int>(page.bottom * sy); ++y)
        for (int x = static_cast<int>(page.left * sx); x < static_cast<int>(page.right * sx); ++x)
            if (!colours.count(Pixel(image, x, y))) ++n;
    return n;
}

class VarnexViewTest : public ::testing::Test, public QtFrameFixture {
protected:
    VarnexViewTest() : QtFrameFixture("varnex-view") {
        frame->resize(900, 700);
        ProcessPendingEvents();
    }
    CVarnexView& SpectrumView() { return *dynamic_cast<CVarnexView*>(frame->GetActiveView()); }
    void Paint() {
        SpectrumView().viewport()->repaint();
        ProcessPendingEvents();
    }
    int Run(const std::string& line) {
        std::string text = line;
        return SpectrumView().OnExecuteCommand(text);
    }
    void DefineSpectra() {
        Run("PARAMETER 0,2");
        Run("COORDINATE a,b");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,One");
        Run("DEFINE2DIMENSIONALSPECTRUM 0,10,1,a,,0,10,1,b,,none,always,Two");
        for (int i = 0; i < 100; ++i) doc.Spectra[0]->Counts[i] = i % 10;
        for (int i = 0; i < doc.Spectra[1]->Counts.GetSize(); ++i) doc.Spectra[1]->Counts[i] = i;
    }
};

TEST_F(VarnexViewTest, EveryZoomPaintsThePageOnceIntoTheBitmapAndThenOnlyCopiesIt) {
    DefineSpectra();
    Run("VIEWSPECTRUM One");
    for (int choice = 0; choice < kZoomChoiceCount; ++choice) {
        SCOPED_TRACE(choice);
        CVarnexView& view = SpectrumView();
        view.SetZoom(choice);
        EXPECT_FALSE(view.FastBitmapValid());
        EXPECT_EQ(doc.ViewRecord.ZoomChoice, static_cast<std::uint32_t>(choice));
        const std::uint64_t paints = view.PagePaints();
        Paint();
        ASSERT_TRUE(view.FastBitmapValid());
        EXPECT_EQ(view.PagePaints(), paints + 1);
        const CSize size = PagePixelSize(view.PageState());
        EXPECT_EQ(view.FastBitmap().size(), QSize(size.cx, size.cy));
        if (choice < 5) {
            EXPECT_EQ(size, CSize(MulDiv(2970, ZoomForChoice(choice).Percent, 100),
                                  MulDiv(2100, ZoomForChoice(choice).Percent, 100)));
        }
        // The page's background left of the bars, at every scale.
        const QImage& bitmap = view.FastBitmap();
        EXPECT_EQ(Pixel(bitmap, bitmap.width() * 300 / 2970, bitmap.height() * 700 / 2100),
                  GetQelScreenColor(BACKGROUND));
        // A second paint and a scroll only copy the bitmap.
        // The fixed zooms of a page wider than the window scroll; the fit
        // modes never do.
        const bool scrolls = choice < 5 && size.cx > view.viewport()->width();
        EXPECT_EQ(view.horizontalScrollBar()->maximum() > 0, scrolls);
        const std::uint64_t copies = view.BitmapCopies();
        Paint();
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
        ProcessPendingEvents();
        EXPECT_EQ(view.PagePaints(), paints + 1);
        EXPECT_GE(view.BitmapCopies(), copies + (scrolls ? 2 : 1));
        EXPECT_TRUE(view.FastBitmapValid());
        EXPECT_EQ(doc.ViewRecord.ScrollX, view.horizontalScrollBar()->value());
        view.horizontalScrollBar()->setValue(0);
    }
}

TEST_F(VarnexViewTest, WithoutACurrentSpectrumThePageShowsOnlyItsFrame) {
    SpectrumView().SetZoom(6);
    Paint();
    const QImage& bitmap = SpectrumView().FastBitmap();
    const std::set<COLORREF> frameColours{GetQelScreenColor(BACKGROUND), GetQelScreenColor(BARS)};
    EXPECT_EQ(OtherPixels(bitmap, CRect(1000, 300, 2900, 1800), frameColours), 0);
    EXPECT_GT(OtherPixels(bitmap, CRect(0, 0, 2970, 2100), {GetQelScreenColor(BACKGROUND)}), 1000);  // the bars
}

TEST_F(VarnexViewTest, APageOfPicturesPaintsEachPictureInItsSubWindowAndLeavesEmptyOnesEmpty) {
    DefineSpectra();
    Run("DEFINEMULTIVIEWSPECTRUM Page,0,,1");
    Run("VIEWSPECTRUM Page");
    ASSERT_EQ(doc.CurrentSpectrum, doc.Spectra[2].get());
    SpectrumView().SetZoom(6);
    Paint();
    const QImage& bitmap = SpectrumView().FastBitmap();
    const std::set<COLORREF> frameColours{GetQelScreenColor(BACKGROUND), GetQelScreenColor(BARS)};
    // The quarters' insides, clear of the title bars: 1 (One) and 3 (Two)
    // show their pictures, 2 (empty) and 4 (no entry) only frame.
    const CRect quarter[4] = {{700, 300, 1450, 950}, {2150, 300, 2900, 950}, {700, 1300, 1450, 1950},
                              {2150, 1300, 2900, 1950}};
    EXPECT_GT(OtherPixels(bitmap, quarter[0], frameColours), 100);
    EXPECT_EQ(OtherPixels(bitmap, quarter[1], frameColours), 0);
    EXPECT_GT(OtherPixels(bitmap, quarter[2], frameColours), 100);
    EXPECT_EQ(OtherPixels(bitmap, quarter[3], frameColours), 0);
    // The page stays the current spectrum.
    EXPECT_EQ(doc.CurrentSpectrum, doc.Spectra[2].get());
}

TEST_F(VarnexViewTest, ZoomScrollAndCurrentSpectrumTravelInTheDocumentFile) {
    DefineSpectra();
    Run("VIEWSPECTRUM Two");
    SpectrumView().SetZoom(1);
    Paint();
    SpectrumView().SetScrollPosition(120, 40);
    const std::string file = folder.File("view.qdf");
    ASSERT_TRUE(doc.OnSaveDocument(file));

    SpectrumView().SetZoom(5);
    Run("VIEWSPECTRUM One");
    const std::uint64_t paints = SpectrumView().PagePaints();
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_EQ(SpectrumView().ZoomChoice(), 1);
    EXPECT_EQ(SpectrumView().PageState().ZoomPercent, 75);
    EXPECT_EQ(SpectrumView().horizontalScrollBar()->value(), 120);
    EXPECT_EQ(SpectrumView().verticalScrollBar()->value(), 40);
    ASSERT_NE(doc.CurrentSpectrum, nullptr);
    EXPECT_EQ(doc.CurrentSpectrum->Title, "Two");
    EXPECT_GT(SpectrumView().PagePaints(), paints);  // the open painted the page anew
}

TEST_F(VarnexViewTest, ScrollPositionsOpenedBeforeTheWindowHasItsSizeAreSetOnceItHasIt) {
    SpectrumView().SetZoom(0);
    // The window as it stands cannot scroll that far yet.
    ASSERT_LT(SpectrumView().horizontalScrollBar()->maximum(), 2500);
    SpectrumView().SetScrollPosition(2500, 1800);
    EXPECT_LT(SpectrumView().horizontalScrollBar()->value(), 2500);
    // The window's final (smaller) size lets the page scroll there.
    frame->resize(320, 260);
    ProcessPendingEvents();
    EXPECT_EQ(SpectrumView().horizontalScrollBar()->value(), 2500);
    EXPECT_EQ(SpectrumView().verticalScrollBar()->value(), 1800);
    EXPECT_EQ(doc.ViewRecord.ScrollX, 2500);
    EXPECT_EQ(doc.ViewRecord.ScrollY, 1800);
}

TEST_F(VarnexViewTest, TheCommandMessageWritesTheFinalLineBackAsItsResultSays) {
    DefineSpectra();
    Run("VIEWSPECTRUM One");
    Interpreter().ReplaceHandler("SHOW", [](CommandCall& call) {
        call.CommandLine = "Show Echo";
        return 7;
    });
    Paint();
    ASSERT_TRUE(SpectrumView().FastBitmapValid());
    // Nothing ran: the line and the page stay.
    std::string empty = "";
    EXPECT_EQ(SpectrumView().OnExecuteCommand(empty), 1);
    EXPECT_TRUE(SpectrumView().FastBitmapValid());
    // A view switch repainted already: the line comes back, the new page
    // stays in the bitmap.
    std::string next = "next";
    EXPECT_EQ(SpectrumView().OnExecuteCommand(next), 1);
    EXPECT_EQ(next, "next");
    EXPECT_EQ(doc.CurrentSpectrum, doc.Spectra[1].get());
    EXPECT_TRUE(SpectrumView().FastBitmapValid());
    // Any other result: the final form comes back and the page is painted anew.
    std::string show = "show something";
    EXPECT_EQ(SpectrumView().OnExecuteCommand(show), 1);
    EXPECT_EQ(show, "Show Echo");
    EXPECT_FALSE(SpectrumView().FastBitmapValid());
}

TEST_F(VarnexViewTest, ExitAtTheTopLevelClosesTheWindowAndLeavesTheSendersLine) {
    doc.SetModifiedFlag(false);
    std::string exit = "exit";
    EXPECT_EQ(SpectrumView().OnExecuteCommand(exit), CMDRESULT_EXIT);
    EXPECT_EQ(exit, "exit");
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(VarnexViewTest, EveryRoadOfALineRunsThroughTheViewsInterpreter) {
    std::vector<std::thread::id> threadsSeen;
    std::vector<CVarnexDoc*> documents;
    Interpreter().ReplaceHandler("SHOW", [&](CommandCall& call) {
        threadsSeen.push_back(std::this_thread::get_id());
        documents.push_back(call.Document);
        call.CommandLine = "Show Echo," + call.Token(1);
        return 1;
    });
    // Typed: the final form enters the history.
    Type("show typed");
    EXPECT_EQ(Box().Entry(0), "Show Echo,typed");
    // The frame's road for the document and the start-up.
    EXPECT_TRUE(frame->ExecuteViewCommand("show frame"));
    // A module's ExecuteCommand, and the numbered-file thread, which sends
    // its lines the same way from its own thread.
    CVarnexApp application;
    application.Install();
    {
        QtPump pump;
        EXPECT_EQ(ExecuteCommand("show module"), 1);
        std::atomic<int> result{-1};
        std::thread numbered([&result] { result = ExecuteCommand("show numbered"); });
        QElapsedTimer waited;
        waited.start();
        while (result.load() == -1 && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        numbered.join();
        EXPECT_EQ(result.load(), 1);
    }
    application.Uninstall();
    ASSERT_EQ(threadsSeen.size(), 4u);
    for (std::size_t i = 0; i < threadsSeen.size(); ++i) {
        EXPECT_EQ(threadsSeen[i], std::this_thread::get_id()) << i;
        EXPECT_EQ(documents[i], &doc) << i;
    }
}

TEST_F(VarnexViewTest, EndBatchJobsIsEnabledOnlyWhileACommandFileRuns) {
    EXPECT_FALSE(SpectrumView().EndBatchEnabled());
    bool enabledInside = false;
    Interpreter().ReplaceHandler("SHOW", [&](CommandCall&) {
        enabledInside = SpectrumView().EndBatchEnabled();
        return 1;
    });
    std::ofstream(folder.File("job.qcm")) << "show\n";
    EXPECT_TRUE(SpectrumView().ExecuteCommandFile(folder.File("job.qcm")));
    EXPECT_TRUE(enabledInside);
    EXPECT_FALSE(SpectrumView().EndBatchEnabled());
    // A file that cannot be opened is reported and gives false.
    const std::size_t boxes = prompter.Count();
    EXPECT_FALSE(SpectrumView().ExecuteCommandFile(folder.File("missing.qcm")));
    ASSERT_EQ(prompter.Count(), boxes + 1);
    EXPECT_NE(prompter.Texts().back().find("not found."), std::string::npos);
}

TEST_F(VarnexViewTest, ExecuteRunsTheChosenCommandFileOutsideTheHistory) {
    std::vector<std::string> runs;
    Interpreter().ReplaceHandler("SHOW", [&](CommandCall& call) {
        runs.push_back(call.Token(1));
        return 1;
    });
    std::ofstream(folder.File("chosen.qcm")) << "show first\nshow second\n";
    dialogs.PlanChoice(folder.File("chosen.qcm"));
    ASSERT_TRUE(frame->SendCommand(32778));  // "Execute..."
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].Title, "Open Varnex Command File");
    EXPECT_EQ(dialogs.requests[0].DefaultExtension, "qcm");
    // A cancelled dialog runs nothing.
    dialogs.PlanCancel();
    frame->SendCommand(32778);
    EXPECT_EQ(runs.size(), 2u);
    // The file's lines enter the history as they run; the "execute" line
    // itself does not.
    for (const std::string& line : Box().Lines()) EXPECT_NE(line.rfind("execute", 0), 0u) << line;
}

TEST_F(VarnexViewTest, ExecuteRunsAChosenFileWhosePathHoldsCommasAndSemicolons) {
    std::vector<std::string> runs;
    Interpreter().ReplaceHandler("SHOW", [&](CommandCall& call) {
        runs.push_back(call.Token(1));
        return 1;
    });
    std::filesystem::create_directories(folder.File("jobs,old;1"));
    const std::string path = folder.File("jobs,old;1/run;2,3.qcm");
    std::ofstream(path) << "show ran\n";
    dialogs.PlanChoice(path);
    ASSERT_TRUE(frame->SendCommand(32778));  // "Execute..."
    EXPECT_EQ(runs, std::vector<std::string>{"ran"});
    EXPECT_EQ(prompter.Count(), 0u) << prompter.Texts().front();
}

TEST_F(VarnexViewTest, ACommandFileRedrawsTheViewBetweenItsLinesWhenTheyChangedThePage) {
    DefineSpectra();
    Run("VIEWSPECTRUM One");
    Paint();
    CVarnexView& view = SpectrumView();
    std::vector<std::uint64_t> paintsSeen;
    Interpreter().ReplaceHandler("SHOW", [&](CommandCall& call) {
        paintsSeen.push_back(view.PagePaints());
        // A change of the page that does not paint by itself.
        if (call.Token(1) == "change") view.DeleteFastBitmap();
        return 1;
    });
    std::ofstream(folder.File("redraw.qcm")) << "show change\nshow look\nshow look\nshow change\nshow look\n";
    const std::uint64_t p = view.PagePaints();
    EXPECT_TRUE(view.ExecuteCommandFile(folder.File("redraw.qcm")));
    // Each change is painted before the next line runs; lines that changed
    // nothing paint nothing.
    EXPECT_EQ(paintsSeen, (std::vector<std::uint64_t>{p, p + 1, p + 1, p + 1, p + 2}));
}

// Notes, while the contour lines are drawn, whether another thread could
// take the document lock then.
class LockProbingHost : public DataPlotHost {
public:
    explicit LockProbingHost(CVarnexDoc& doc) : m_doc(doc), m_previous(SetDataPlotHost(this)) {}
    ~LockProbingHost() override { SetDataPlotHost(m_previous); }
    void BeginWaitCursor() override {
        std::thread([this] {
            const bool taken = m_doc.DocumentLock().try_lock();
            if (taken) m_doc.DocumentLock().unlock();
            probes.push_back(taken);
        }).join();
    }
    std::vector<bool> probes;

private:
    CVarnexDoc& m_doc;
    DataPlotHost* m_previous;
};

TEST_F(VarnexViewTest, ThePageIsPaintedWithTheDocumentLockFreeAndItsDisplayFieldsReachTheDocument) {
    DefineSpectra();
    Run("VIEWSPECTRUM Two");
    Run("MODE2D CONTOURCOLOR");
    ClearContourCache();
    {
        LockProbingHost host(doc);
        SpectrumView().DeleteFastBitmap();
        Paint();
        // A run could have gone on filling the spectra while the page was drawn.
        EXPECT_EQ(host.probes, std::vector<bool>{true});
    }
    // The scaling the paint computed is the document's (the probe's own
    // hold counted as a change of the arrays, so the paint is repeated
    // without it).
    CVarnexDocSpectrum& two = *doc.Spectra[1];
    two.ShownWindow = SpectrumWindow{};
    two.XScale = 0;
    SpectrumView().DeleteFastBitmap();
    Paint();
    EXPECT_GT(two.ShownWindow.XTo, two.ShownWindow.XFrom);
    EXPECT_GT(two.XScale, 0.0);
}

TEST_F(VarnexViewTest, TheContextMenuOffersTheExchangeCommandsInItsOrder) {
    std::unique_ptr<QMenu> menu(SpectrumView().CreateContextMenu());
    std::vector<int> ids;
    for (QAction* action : menu->actions()) ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    const std::vector<int> expected{57634, 32942, 32779, 32845, 32785, 0,     32796, 32840,
                                    32846, 32848, 0,     32832, 32797, 32841, 0,     32798};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(menu->title().toStdString(), "&Edit");
}

}  // namespace

namespace {

class VarnexViewPictureTest : public VarnexViewTest {};

// An update that changed nothing shown finds the bitmap showing the picture;
// a command that wrote counts, or marks left on the bitmap, paint it anew.
TEST_F(VarnexViewPictureTest, AnUpdateThatChangedNothingShownKeepsTheBitmapsPicture) {
    DefineSpectra();
    Run("VIEWSPECTRUM Two");
    CVarnexView& view = SpectrumView();
    view.SetZoom(6);
    Paint();
    const auto update = [&] {
        view.OnUpdate(0);
        ProcessPendingEvents();
        EXPECT_TRUE(view.FastBitmapValid());
    };
    // The first paints work the display fields out; then nothing moves.
    const auto settle = [&] {
        const std::uint64_t reuses = view.PictureReuses();
        for (int i = 0; i < 4 && view.PictureReuses() == reuses; ++i) update();
        ASSERT_EQ(view.PictureReuses(), reuses + 1);
    };
    settle();
    const QImage kept = view.FastBitmap().copy();
    const std::uint64_t reuses = view.PictureReuses(), paints = view.PagePaints();
    update();
    EXPECT_EQ(view.PictureReuses(), reuses + 1);
    EXPECT_EQ(view.PagePaints(), paints + 1);
    EXPECT_TRUE(view.FastBitmap() == kept);

    EXPECT_GT(doc.Spectra[1]->Counts[60], 0.0);
    Run("CLEARSPECTRUM 1");
    EXPECT_EQ(doc.Spectra[1]->Counts[60], 0.0);
    update();
    EXPECT_EQ(view.PictureReuses(), reuses + 1);
    EXPECT_FALSE(view.FastBitmap() == kept);
    settle();
    const QImage cleared = view.FastBitmap().copy();

    {
        std::unique_ptr<CDeviceContext> marks = view.BeginScreenMarks();
        ASSERT_TRUE(marks);
        marks->FillSolidRect(CRect(1200, 600, 1800, 900), RGB(255, 0, 255));
    }
    ProcessPendingEvents();
    EXPECT_FALSE(view.FastBitmap() == cleared);  // the marks stay on the bitmap
    const std::uint64_t before = view.PictureReuses();
    update();
    EXPECT_EQ(view.PictureReuses(), before);
    EXPECT_TRUE(view.FastBitmap() == cleared);
}

}  // namespace
