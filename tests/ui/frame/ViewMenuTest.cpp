// The view menu of the main window: its items run the document's handlers
// (whose lines go through the view's interpreter into the command line's
// history), their enabled and checked states follow the current spectrum,
// and an overlay and a stale overlay reference on the view's page.
#include "support/QtFrameFixture.h"

#include "app/interpreter/VarnexCommand.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/view/VarnexView.h"
#include "utilities/ColorTable.h"

#include <QAction>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the view menu through a real frame and document, checking the spectrum data, the history
// box and the pixels the view paints. The constructor prepares three spectra; each test picks a
// current one with Run, which hands lines straight to the view, then sends command ids through the
// frame's command table. Item states are read after UpdateAll, and painted pages after OnUpdate
// and a pass of the event loop.
class ViewMenuTest : public ::testing::Test, public QtFrameFixture {
protected:
    ViewMenuTest() : QtFrameFixture("varnex-view-menu-frame") {
        frame->resize(900, 700);
        ProcessPendingEvents();
        // The coordinates come first because the spectrum lines name a and b. The order of
        // definition fixes the numbers the tests rely on: One is 0, Other is 1, and the
        // two-dimensional Two is 2.
        Run("COORDINATE a,b");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,One");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,Other");
        Run("DEFINE2DIMENSIONALSPECTRUM 0,10,1,a,,0,10,1,b,,none,always,Two");
        for (int i = 0; i < 100; ++i) doc.Spectra[0]->Counts[i] = i % 10;
        // Integer division makes steps of ten channels, 20 up to 29, so no channel of Other starts
        // at zero.
        for (int i = 0; i < 100; ++i) doc.Spectra[1]->Counts[i] = 20 + i / 10;
    }
    // Works on a copy, so the caller's line stays untouched. The tests ignore the result; a line
    // that fails shows up only in later expectations.
    int Run(const std::string& line) {
        std::string text = line;
        return dynamic_cast<CVarnexView&>(View()).OnExecuteCommand(text);
    }
    QAction& Item(int id) { return *frame->Commands().Action(id); }
    // -1 stands for no current spectrum, which no valid number can match.
    int Current() const { return doc.CurrentSpectrum ? doc.CurrentSpectrum->SpectrumNumber : -1; }
};

TEST_F(ViewMenuTest, ItemsRunTheirLinesAndFollowTheCurrentSpectrum) {
    Run("VIEWSPECTRUM One");
    frame->Commands().UpdateAll();
    EXPECT_TRUE(Item(ID_X_LOG).isEnabled());
    EXPECT_FALSE(Item(ID_X_LOG).isChecked());
    // One has a single dimension, so there is no z axis to switch; as number 0 it also has no
    // predecessor.
    EXPECT_FALSE(Item(ID_Z_LOG).isEnabled());
    EXPECT_FALSE(Item(ID_PREVIOUS_SPECTRUM).isEnabled());

    ASSERT_TRUE(frame->Commands().Send(ID_X_LOG));
    EXPECT_EQ(doc.Spectra[0]->LogFlags, LOGFLAG_X);
    EXPECT_EQ(Box().Entry(0), "Mode LogLin");
    frame->Commands().UpdateAll();
    EXPECT_TRUE(Item(ID_X_LOG).isChecked());

    // Two steps lead from 0 over 1 to 2, the last spectrum and the only two-dimensional one. That
    // turns the states round: Next and x log go off, z log comes on.
    ASSERT_TRUE(frame->Commands().Send(ID_NEXT_SPECTRUM));
    ASSERT_TRUE(frame->Commands().Send(ID_NEXT_SPECTRUM));
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Box().Entry(0), "Mode LogLin");  // stepping stays out of the history
    frame->Commands().UpdateAll();
    EXPECT_FALSE(Item(ID_NEXT_SPECTRUM).isEnabled());
    // Send returns false for a disabled item.
    EXPECT_FALSE(frame->Commands().Send(ID_NEXT_SPECTRUM));
    EXPECT_TRUE(Item(ID_Z_LOG).isEnabled());
    EXPECT_FALSE(Item(ID_X_LOG).isEnabled());

    ASSERT_TRUE(frame->Commands().Send(ID_UPDATE));
    EXPECT_EQ(Box().Entry(0), "View 2,z");
    ASSERT_TRUE(frame->Commands().Send(ID_RESCALE));
    EXPECT_EQ(Box().Entry(0), "View 2,r");

    // Remove Update waits for an automatic update; Clear All Spectra for a
    // spectrum.
    frame->Commands().UpdateAll();
    EXPECT_FALSE(Item(ID_REMOVE_UPDATE).isEnabled());
    ASSERT_TRUE(frame->Commands().Send(ID_CLEAR_ALL_SPECTRA));
    EXPECT_EQ(Box().Entry(0), "ClearSpectrum All");
    // This channel held 20 + 5/10 = 20, and Two is current, so zero shows that clearing reaches
    // beyond the current spectrum.
    EXPECT_EQ(doc.Spectra[1]->Counts[5], 0);
}

TEST_F(ViewMenuTest, TheShiftAcceleratorsMoveTheWindowOutsideTheHistory) {
    Run("VIEWSPECTRUM One,0,100,0,10");
    const std::string top = Box().Entry(0);
    ASSERT_TRUE(frame->Commands().Send(ID_SHIFT_LEFT));
    const SpectrumWindow w = GetDisplayWindow(*doc.Spectra[0]);
    // The window 0 to 100 moves by 80, four fifths of its width, and may run below the spectrum's
    // lower limit of 0.
    EXPECT_NEAR(w.XFrom, -80, 1e-6);
    EXPECT_NEAR(w.XTo, 20, 1e-6);
    EXPECT_EQ(Box().Entry(0), top);
}

TEST_F(ViewMenuTest, ThePageShowsOverlaysAndSkipsAStaleOne) {
    Run("VIEWSPECTRUM One");
    Run("OVERLAYSPECTRUM 1,0 255 0");
    ASSERT_EQ(doc.Spectra[0]->OverlaySpectra.size(), 1u);
    CVarnexView& view = dynamic_cast<CVarnexView&>(View());
    view.SetZoom(0);
    view.OnUpdate(0);
    ProcessPendingEvents();
    ASSERT_TRUE(view.FastBitmapValid());
    // Counts pixels of exactly the overlay's colour, 0 255 0; the mask drops the alpha byte.
    auto green = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0x00FF00) ++n;
        return n;
    };
    EXPECT_GT(green(view.FastBitmap()), 100);

    // A reference to a spectrum that is gone (as an older file may hold):
    // the page is still painted, without it.
    doc.Spectra[0]->OverlaySpectra.front() = 40;
    view.OnUpdate(0);
    ProcessPendingEvents();
    ASSERT_TRUE(view.FastBitmapValid());
    // Zero also proves a repaint, since the previous page held over 100 such pixels.
    EXPECT_EQ(green(view.FastBitmap()), 0);
}

TEST_F(ViewMenuTest, AnOverlayFollowsItsSpectrumWhenAnEarlierOneIsDeleted) {
    Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,Third");
    for (int i = 0; i < 100; ++i) doc.Spectra[3]->Counts[i] = 50;
    Run("VIEWSPECTRUM One");
    Run("OVERLAYSPECTRUM 3,0 255 0");
    // Deleting number 1 moves Two from 2 to 1 and Third from 3 to 2, so One's overlay reference
    // must change from 3 to 2.
    Run("DELETE SPECTRUM,1");
    ASSERT_EQ(doc.Spectra.size(), 3u);
    ASSERT_EQ(doc.Spectra[0]->OverlaySpectra.size(), 1u);
    EXPECT_EQ(doc.Spectra[0]->OverlaySpectra.front(), 2);
    CVarnexView& view = dynamic_cast<CVarnexView&>(View());
    view.SetZoom(0);
    view.OnUpdate(0);
    ProcessPendingEvents();
    ASSERT_TRUE(view.FastBitmapValid());
    int green = 0;
    const QImage& image = view.FastBitmap();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0x00FF00) ++green;
    EXPECT_GT(green, 100);
}

}  // namespace
