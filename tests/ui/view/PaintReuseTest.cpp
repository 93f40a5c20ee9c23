// A repaint takes over what the last paint worked out from the counts (the
// copy of the counts, the z window, the sums, the extremes, the map's
// pixels) only when nothing can have written them: every kind of write in
// between, on any thread and under any kind of hold of the document lock,
// shows on the next paint, and a repaint with nothing written in between
// gives the very picture a paint that works everything out again gives.
#include "app/document/PageSnapshot.h"
#include "app/document/VarnexDoc.h"
#include "engine/painting/FrameAndAxes.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/qt/QtDeviceContext.h"
#include "support/KernelSpectra.h"
#include "support/PaintingFixtures.h"
#include "support/QtTestApplication.h"
#include "support/SpectrumCommandBench.h"
#include "ui/view/PageMapping.h"
#include "ui/view/PagePainting.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>

namespace {

struct Picture {
    QImage plot;  // the frame's pixels: the date in the title box moves on by itself
    std::uint64_t stamp = 0;
};

class PaintReuse : public ::testing::Test, public SpectrumCommandBench {
protected:
    using SpectrumCommandBench::Run;
    static void SetUpTestSuite() { TestApplication(); }
    void SetUp() override {
        for (int k = 0; k < 2; ++k)
            Add(MakeSpectrum2D(0, 511, 1, 0, 383, 1, [k](int x, int y) { return double((x / 7 + y / 5 + k) % 40); }));
        f.doc.CurrentSpectrum = &S(0);
    }

    Picture Paint(const std::string& mode, int width) {
        S(0).DisplayMode2D = mode == "DENSITY" ? DISPLAY2D_DENSITY : DISPLAY2D_COLOR;
        CPageState page;
        page.ZoomPercent = width == 2970 ? 100 : -1;
        page.MapMode = width == 2970 ? MM_TEXT : MM_ISOTROPIC;
        page.ClientRect = CRect(0, 0, width, width * 2100 / 2970);
        page.PageRect = page.ClientRect;
        QImage image(page.ClientRect.Width(), page.ClientRect.Height(), QImage::Format_RGB32);
        Picture picture;
        CRect frame;
        {
            CQtImageDC dc(image);
            const CPageSnapshot snapshot(f.doc);
            PaintPageSnapshot(page, dc, snapshot);
            snapshot.WriteBack(f.doc);
            picture.stamp = snapshot.Page()->PaintCountsStamp;
            SetPageMapping(page, dc);
            frame = dc.LPtoDP(FrameRect(*snapshot.Page())).Normalized();
        }
        picture.plot = image.copy(frame.left, frame.top, frame.Width(), frame.Height());
        return picture;
    }

    // Paints again inside a hold of the lock: nothing is taken over then.
    Picture PaintAfresh(const std::string& mode, int width) {
        auto hold = f.doc.Lock();
        return Paint(mode, width);
    }

    // Moves the counts of a patch by `by` within the range of the counts
    // (the first paint fixes the z window: counts above it look alike).
    static void Patch(CVarnexDocSpectrum& s, double by) {
        for (int y = 100; y < 140; ++y)
            for (int x = 200; x < 260; ++x) s.Counts.SetAtMatrix(x, y, std::fmod(s.Counts.GetAtMatrix(x, y) + by, 40.0));
    }
};

TEST_F(PaintReuse, EveryWriteShowsOnTheNextPaintAndARepaintIsThePictureWorkedOutAgain) {
    const std::string saved = f.folder.File("other.qdf");
    {
        // A file whose first map holds a patch the document's lacks.
        Patch(S(0), 30);
        ASSERT_TRUE(f.doc.OnSaveDocument(saved));
        Patch(S(0), -30);
    }
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"a run's batch (yielding hold)",
         [&] {
             CDocumentLock::YieldingGuard hold(f.doc.DocumentLock());
             Patch(S(0), 25);
         }},
        {"a module's fill (hold of its own)",
         [&] {
             auto hold = f.doc.Lock();
             for (int i = 0; i < 200; ++i) {
                 const int x = 300 + i % 20, y = 200 + i / 20;
                 S(0).SetBin2D(x, y, std::fmod(S(0).Counts.GetAtMatrix(x, y) + 20.0, 40.0));
             }
         }},
        {"a fill on another thread",
         [&] {
             std::thread([&] {
                 auto hold = f.doc.Lock();
                 Patch(S(0), 20);
             }).join();
         }},
        {"the automatic clear (reading hold)",
         [&] {
             CDocumentLock::ReadingGuard hold(f.doc.DocumentLock());
             S(0).ClearCounts();
         }},
        {"ADDSPECTRUM", [&] { Run("ADDSPECTRUM 0,1,0"); }},
        {"CLEARSPECTRUM", [&] { Run("CLEARSPECTRUM 0"); }},
        {"opening a document",
         [&] {
             ASSERT_TRUE(f.doc.OnOpenDocument(saved));
             ASSERT_GE(f.doc.Spectra.size(), 1u);
             f.doc.CurrentSpectrum = &S(0);
         }},
        {"a write inside a hold that a paint ran in",
         [&] {
             auto hold = f.doc.Lock();
             Paint("COLOR", 700);
             Patch(S(0), 15);
         }},
    };
    for (const char* mode : {"COLOR", "DENSITY"})
        for (const int width : {700, 2970})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << mode << " at " << width);
                // Counts that differ from every case's result.
                {
                    auto hold = f.doc.Lock();
                    Patch(S(0), 3);
                }
                const Picture first = Paint(mode, width);
                const Picture repaint = Paint(mode, width);
                EXPECT_EQ(repaint.stamp, first.stamp);
                EXPECT_TRUE(repaint.plot == first.plot);
                c.write();
                const Picture next = Paint(mode, width);
                EXPECT_NE(next.stamp, first.stamp);
                EXPECT_FALSE(next.plot == first.plot);
                const Picture again = Paint(mode, width);
                EXPECT_EQ(again.stamp, next.stamp);
                EXPECT_TRUE(again.plot == next.plot);
                EXPECT_TRUE(again.plot == PaintAfresh(mode, width).plot);
            }
}

}  // namespace
