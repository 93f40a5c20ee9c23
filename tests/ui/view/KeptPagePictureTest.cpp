// The view's bitmap keeps the page's picture from one paint to the next
// only while every input of the picture is what it was: each input changed
// on its own (in the document with or without a hold of its lock, in the
// program's settings, in the page state, on the bitmap, on the clock) makes
// the next paint paint, and a paint that finds nothing changed leaves the
// very picture a paint from scratch gives.
#include "app/document/PageSnapshot.h"
#include "app/document/VarnexDoc.h"
#include "engine/painting/DataPlot.h"
#include "engine/painting/DataPlotHost.h"
#include "engine/painting/TitleBoxes.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/qt/QtDeviceContext.h"
#include "support/KernelSpectra.h"
#include "support/QtTestApplication.h"
#include "support/SpectrumCommandBench.h"
#include "ui/view/KeptPagePicture.h"
#include "ui/view/PageMapping.h"
#include "ui/view/PagePainting.h"
#include "utilities/ColorTable.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <string>

namespace {

// Cases and the running clock only move this value forward and SetUp does not reset it, so a test
// may compare pictures taken within itself but must not count on a particular time.
std::time_t g_now = 1'800'000'000;
std::time_t FixedClock() { return g_now; }
// Each reading lies a full minute after the one before, so two readings during the same paint fall
// in different minutes.
std::time_t RunningClock() { return g_now += 60; }

// Holds the built-in colours in reverse order, so a picture that uses the colour bar changes while
// the document stays as it was.
class OtherColorBar : public DataPlotHost {
public:
    ColorBarColors GetColorBarColors() const override {
        ColorBarColors colors = kBuiltInColorBarColors;
        std::reverse(colors.begin(), colors.end());
        return colors;
    }
};

// Spectrum 0 is a map, spectrum 1 a flat line of 100 channels with 5 counts each, and spectrum 2 a
// page that shows the other two. Clock, colours, colour-bar host and cell filling are set through
// free functions and outlive a test, so whatever a case changes there has to be put back in
// TearDown.
class KeptPagePicture : public ::testing::Test, public SpectrumCommandBench {
protected:
    static void SetUpTestSuite() { TestApplication(); }
    void SetUp() override {
        // The setter hands back the clock it replaces, which TearDown installs again.
        m_clock = SetTitleBoxClock(&FixedClock);
        // Both colours of each entry are saved before a case can change them.
        for (int i = 0; i < COLOR_TABLE_SIZE; ++i) m_colors[i] = {GetQelScreenColor(i), GetQelPrintColor(i)};
        for (const char* name : {"x", "y"}) f.doc.CreateCoordinate()->Name = name;
        auto condition = std::make_unique<CVarnexDocCondition>();
        condition->Name = "gate";
        f.doc.Conditions.push_back(std::move(condition));
        Add(MakeSpectrum2D(0, 255, 1, 0, 191, 1, [](int x, int y) { return double((x / 7 + y / 5) % 40); }));
        Add(MakeSpectrum1D(0, 99, 1, std::vector<double>(100, 5.0)));
        {
            auto page = std::make_unique<CVarnexDocSpectrum>();
            page->Type = SPECTRUM_MULTIVIEW;
            page->Title = "Page";
            page->Pictures = {0, 1, 0xFFFFFFFFu, 0xFFFFFFFFu};
            Add(std::move(page));
        }
        f.doc.CurrentSpectrum = &S(0);
        m_page.ClientRect = CRect(0, 0, 1500, 1061);
        m_page.PageRect = CRect(0, 0, 2970, 2100);
        // Comes after the two rectangles because the bitmap's size is worked out from m_page.
        NewBitmap();
    }
    void TearDown() override {
        SetTitleBoxClock(m_clock);
        // The host is set by address and m_otherColorBar is a member of the fixture, so the
        // pointer has to be dropped before the fixture is destroyed.
        SetDataPlotHost(nullptr);
        SetMapCellFill(MapCellFill::Automatic);
        for (int i = 0; i < COLOR_TABLE_SIZE; ++i) {
            SetQelScreenColor(i, m_colors[i].Screen);
            SetQelPrintColor(i, m_colors[i].Print);
        }
    }

    void NewBitmap() {
        const CSize size = PagePixelSize(m_page);
        m_bitmap = QImage(size.cx, size.cy, QImage::Format_RGB32);
    }
    // True when the page was painted, false when the picture already in m_bitmap was kept.
    bool Draw() { return m_kept.Draw(m_page, m_bitmap, f.doc); }
    // Paints until a paint finds the picture kept (the first paint after a
    // change works the display fields out, the next one finds them so).
    void Settle() {
        bool painted = true;
        for (int i = 0; i < 4 && painted; ++i) painted = Draw();
        // A fatal assertion in a helper leaves only the helper: the test is marked as failed but
        // runs on.
        ASSERT_FALSE(painted) << "the picture is never kept";
    }
    // The page painted from scratch: under a hold nothing is taken over.
    QImage PaintedAfresh() {
        auto hold = f.doc.Lock();
        QImage image(m_bitmap.size(), QImage::Format_RGB32);
        // Painting gets a copy of the page state, so m_page, itself an input of the kept picture,
        // stays untouched.
        CPageState page = m_page;
        CQtImageDC dc(image);
        const CPageSnapshot snapshot(f.doc);
        PaintPageSnapshot(page, dc, snapshot);
        // What the painting worked out goes back into the document, so this helper can itself
        // change inputs; callers settle again before they test a single change.
        snapshot.WriteBack(f.doc);
        return image;
    }

    CPageState m_page;
    QImage m_bitmap;
    CKeptPagePicture m_kept;
    TitleBoxClock m_clock = nullptr;
    ColorPair m_colors[COLOR_TABLE_SIZE];
    OtherColorBar m_otherColorBar;
};

// Each case goes from a settled picture through one change to a paint that must happen, then
// settles and compares with a fresh painting. Changes are not undone between cases, so a new case
// has to be a real change on top of all those before it.
TEST_F(KeptPagePicture, EachInputChangedAloneMakesTheNextPaintPaintAndARepaintKeepsThePictureOfAPaintFromScratch) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shows;  // the picture differs afterwards (the changes add up)
    };
    const Case cases[] = {
        {"counts written under a hold",
         [&] {
             auto hold = f.doc.Lock();
             // Row 40 held x / 7 + 8, which is 10 at x = 20 and 20 at x = 89, so 33 differs from
             // every count it replaces.
             for (int x = 20; x < 90; ++x) S(0).Counts.SetAtMatrix(x, 40, 33.0);
         },
         true},
        {"the colour-bar colours", [&] { SetDataPlotHost(&m_otherColorBar); }, true},
        {"the display mode set without a hold", [&] { S(0).DisplayMode2D = DISPLAY2D_GRAY; }, true},
        {"the grid switched off", [&] { S(0).GridMode = SPECTRUM_GRID_OFF; }, true},
        {"the z window written by a painter's hold",
         [&] {
             CDocumentLock::PaintingGuard hold(f.doc.DocumentLock());
             // The counts reach 39, so an upper limit of 12 visibly alters the map.
             S(0).DisplayWindow.ZFrom = 0;
             S(0).DisplayWindow.ZTo = 12;
         },
         true},
        {"the title", [&] { S(0).Title = "Another title"; }, true},
        {"the condition shown",
         [&] {
             S(0).ConditionIndex = 0;
             S(0).ShowConditions = 1;
         },
         true},
        {"a condition's name", [&] { f.doc.Conditions[0]->Name = "other"; }, true},
        {"a coordinate's name", [&] { f.doc.Coordinates[0]->Name = "z"; }, true},
        {"the distortion divisor", [&] { f.doc.DistortionDivisor = 3; }, true},
        {"the background colour", [&] { SetQelScreenColor(BACKGROUND, RGB(10, 20, 200)); }, true},
        {"a print colour", [&] { SetQelPrintColor(GRIDCOLOR, RGB(1, 2, 3)); }, false},
        {"how map cells are filled", [&] { SetMapCellFill(MapCellFill::Cells); }, false},
        {"the clock's minute", [&] { g_now += 60; }, true},
        {"the workspace colour", [&] { m_page.Workspace = RGB(1, 1, 1); }, true},
        {"the zoom, on a bitmap of the same size",
         [&] {
             // NewBitmap is not called here, so the bitmap's size cannot give the change away.
             m_page.ZoomPercent = 50;
             m_page.MapMode = MM_ISOTROPIC;
         },
         true},
        {"the bitmap drawn on",
         [&] {
             // The painter ends with the lambda, before the next paint begins. That paint has to
             // cover the magenta completely, which is why the picture is expected to equal the
             // earlier one.
             QPainter painter(&m_bitmap);
             painter.fillRect(10, 10, 300, 200, Qt::magenta);
         },
         false},
        {"the page of pictures shown", [&] { f.doc.CurrentSpectrum = &S(2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settle();
        const QImage kept = m_bitmap.copy();
        EXPECT_TRUE(kept == PaintedAfresh());
        // Without this the Draw below could paint because of what PaintedAfresh wrote back, and
        // the case would pass even if its own change went unnoticed.
        Settle();
        c.change();
        EXPECT_TRUE(Draw());
        // Checked right after the first paint, so a visible change must already be in the picture
        // then, not only once it has settled.
        EXPECT_EQ(kept != m_bitmap, c.shows);
        Settle();
        EXPECT_TRUE(m_bitmap == PaintedAfresh());
    }
}

// The current spectrum stays the page while the changes go to spectra 0 and 1, so comparing the
// page's own fields would not be enough to notice them.
TEST_F(KeptPagePicture, APictureOfAPageOfPicturesIsPaintedAgainWhenOneOfItsPicturesChanges) {
    f.doc.CurrentSpectrum = &S(2);
    const std::function<void()> changes[] = {
        [&] {
            auto hold = f.doc.Lock();
            // Channel 50 rises from 5 to 40, a peak on an otherwise flat line.
            S(1).Counts[50] = 40.0;
        },
        [&] { S(1).LineColour = RGB(0, 200, 0); },
        [&] { S(0).DisplayMode2D = DISPLAY2D_SCATTER; },
    };
    for (const auto& change : changes) {
        Settle();
        const QImage kept = m_bitmap.copy();
        change();
        EXPECT_TRUE(Draw());
        EXPECT_TRUE(kept != m_bitmap);
        Settle();
        EXPECT_TRUE(m_bitmap == PaintedAfresh());
    }
}

TEST_F(KeptPagePicture, APaintDuringWhichAnInputMovesKeepsNothing) {
    SetTitleBoxClock(&RunningClock);
    // With a fixed clock a reuse would come within these four paints, as Settle demands.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Draw());
    EXPECT_EQ(m_kept.Reuses(), 0u);
    SetTitleBoxClock(&FixedClock);
    Settle();
    // Settle stops at the first paint that keeps the picture, so exactly one reuse has been
    // counted.
    EXPECT_EQ(m_kept.Reuses(), 1u);
    m_kept.Forget();
    // No input has changed since the reuse, so only Forget can be the cause of this paint.
    EXPECT_TRUE(Draw());
}

}  // namespace
