// The trackers and picks on the real view, driven by synthetic mouse and key
// events while their event loop runs: the cross-hair follows the mouse in the
// view's screen image (drawn twice, a mark is gone), Escape and the right
// button do not end it, a click does; moves over another window move it by
// the pointer's place on the screen; a repaint keeps exactly one cross-hair;
// a command that deletes the spectrum during a track ends it; the echo lines
// enter the history, and a pick gives what the typed echo line gives.
#include "support/QtFrameFixture.h"

#include "app/document/IntegrationRows.h"
#include "app/document/VarnexDoc.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "support/PaintingFixtures.h"
#include "ui/frame/CommandBar.h"
#include "ui/tracking/QtPickers.h"
#include "ui/view/VarnexView.h"
#include "utilities/ColorTable.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace {

class Trackers : public ::testing::Test, public QtFrameFixture {
protected:
    Trackers() : QtFrameFixture("varnex-trackers"), m_previous(SetPickers(&pickers)) {
        frame->resize(1000, 760);
        std::vector<double> counts(100);
        for (int i = 0; i < 100; ++i) counts[i] = 10 + i;
        doc.AddSpectrum(MakeSpectrum1D(0, 100, 1, counts));
        doc.AddSpectrum(MakeSpectrum1D(0, 100, 1, counts));
        doc.AddSpectrum(MakeSpectrum2D(0, 10, 1, 0, 10, 1, [](int x, int y) { return x + y; }));
        for (int i = 0; i < 3; ++i) doc.Spectra[i]->SpectrumNumber = i;
        Show(0);
    }
    ~Trackers() override { SetPickers(m_previous); }

    void Show(int i) {
        doc.CurrentSpectrum = doc.Spectra[static_cast<std::size_t>(i)].get();
        View().UpdateView(0);
        ProcessPendingEvents();
        m_clean = SpectrumView().FastBitmap().copy();
    }
    CVarnexView& SpectrumView() { return *dynamic_cast<CVarnexView*>(frame->GetActiveView()); }
    QWidget* Port() { return SpectrumView().viewport(); }
    CVarnexDocSpectrum& S(int i) { return *doc.Spectra[static_cast<std::size_t>(i)]; }

    // Window pixel of a world point of the current spectrum.
    QPoint Pixel(double x, double y) {
        const CVarnexDocSpectrum& s = *doc.CurrentSpectrum;
        return SpectrumView().LogicalToClient(
            CPoint(WorldToLogical(s, LOGICAL_AXIS_X, x), WorldToLogical(s, LOGICAL_AXIS_Y, y)));
    }
    void MoveTo(QWidget* target, QPoint local) {
        QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    void Move(QPoint viewPixel) { MoveTo(Port(), viewPixel); }
    void Press(Qt::MouseButton button, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(Port()->mapToGlobal(at)), button, button,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(Port(), &e);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(at), QPointF(Port()->mapToGlobal(at)), button,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Port(), &r);
    }
    void Key(int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(Port(), &e);
    }
    // Steps run one after another inside the tracker's event loop; a step
    // that finds no tracker running records it and the rest are dropped.
    void Script(std::deque<std::function<void()>> steps) {
        m_steps = std::move(steps);
        QTimer::singleShot(0, &m_context, [this] { Next(); });
    }
    void Next() {
        if (m_steps.empty()) return;
        auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step();
        QTimer::singleShot(0, &m_context, [this] { Next(); });
    }
    // Pixels of the screen image in the column of window x, in a band below
    // the plot's top (above the counts of the test spectra), that differ
    // from the page as it was painted: the marks of the trackers.
    int MarkPixels(int x) {
        const QImage& image = SpectrumView().ScreenImage();
        const int top = SpectrumView().LogicalToClient(CPoint(1500, 270)).y();
        const int bottom = SpectrumView().LogicalToClient(CPoint(1500, 330)).y();
        if (image.size() != m_clean.size()) return -1;
        int n = 0;
        for (int y = std::max(0, top); y < bottom && y < image.height(); ++y)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < image.width() && image.pixel(x + dx, y) != m_clean.pixel(x + dx, y)) ++n;
        return n;
    }
    std::string TopOfHistory() { return frame->GetCommandHistory()->Entry(0); }

    CQtPickers pickers;
    IPickers* m_previous;
    std::deque<std::function<void()>> m_steps;
    QImage m_clean;
    // Ends the steps of a test with the test: its timers go with it.
    QObject m_context;
};

TEST_F(Trackers, CrossHairFollowsTheMouseAndOnlyALeftClickEndsIt) {
    const QPoint a = Pixel(30, 50), b = Pixel(70, 50);
    bool trackingAfterEscape = false, aMarked = false, aCleared = false, bMarked = false;
    Script({
        [&] { Move(a); },
        [&] { aMarked = MarkPixels(a.x()) > 5; },
        [&] { Move(b); },
        [&] {
            aCleared = MarkPixels(a.x()) == 0;
            bMarked = MarkPixels(b.x()) > 5;
        },
        [&] { Key(Qt::Key_Escape); },
        [&] { Press(Qt::RightButton, b); },
        [&] { trackingAfterEscape = CQtPickers::Tracking(); },
        [&] { Press(Qt::LeftButton, b); },
    });
    Type("CURSOR");
    ProcessPendingEvents();
    EXPECT_TRUE(aMarked);
    EXPECT_TRUE(aCleared);
    EXPECT_TRUE(bMarked);
    EXPECT_TRUE(trackingAfterEscape);
    EXPECT_FALSE(CQtPickers::Tracking());
    // Everything drawn was drawn twice: the page shows as before the track.
    EXPECT_EQ(SpectrumView().ScreenImage(), m_clean);
    EXPECT_EQ(MarkPixels(b.x()), 0);
    EXPECT_EQ(TopOfHistory(), "CURSOR");
}

TEST_F(Trackers, MovesOverAnotherWindowAreMappedIntoTheView) {
    const QPoint target = Pixel(40, 50);
    QWidget* other = frame->InputBox();
    const QPoint global = Port()->mapToGlobal(target);
    int marked = -1, atLocal = -1;
    Script({
        [&] { MoveTo(other, other->mapFromGlobal(global)); },
        [&] {
            marked = MarkPixels(target.x());
            // Read in the other window's own coordinates, it would land elsewhere.
            atLocal = MarkPixels(std::clamp(other->mapFromGlobal(global).x(), 0, Port()->width() - 1));
        },
        [&] { Press(Qt::LeftButton, target); },
    });
    Type("MARKER");
    ProcessPendingEvents();
    EXPECT_GT(marked, 5);
    if (other->mapFromGlobal(global).x() != target.x()) {
        EXPECT_EQ(atLocal, 0);
    }
    ASSERT_EQ(S(0).Cursors.size(), 1u);
    EXPECT_NEAR(S(0).Cursors[0]->Values[0], 40.5, 1.0);
    EXPECT_EQ(TopOfHistory().rfind("Marker Orthogonal,", 0), 0u) << TopOfHistory();
}

TEST_F(Trackers, ARepaintDuringTheTrackKeepsOneCrossHair) {
    const QPoint a = Pixel(25, 50);
    int afterRepaint = -1, elsewhere = -1;
    Script({
        [&] { Move(a); },
        [&] {
            SpectrumView().UpdateView(0);
            afterRepaint = MarkPixels(a.x());
            elsewhere = MarkPixels(Pixel(60, 50).x());
        },
        [&] { Press(Qt::LeftButton, a); },
    });
    Type("CURSOR");
    ProcessPendingEvents();
    EXPECT_GT(afterRepaint, 5);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(MarkPixels(a.x()), 0);
}

TEST_F(Trackers, ACommandThatDeletesTheSpectrumEndsTheTrack) {
    bool trackingAfterDelete = true;
    const QPoint a = Pixel(30, 50), b = Pixel(40, 50);
    Script({
        [&] { Move(a); },
        [&] { frame->ExecuteViewCommand("DELETE SPECTRUM,0"); },
        [&] { Move(b); },
        [&] { trackingAfterDelete = CQtPickers::Tracking(); },
        [&] {
            if (CQtPickers::Tracking()) Press(Qt::LeftButton, b);
        },
    });
    Type("MARKER");
    ProcessPendingEvents();
    EXPECT_FALSE(trackingAfterDelete);
    EXPECT_EQ(doc.Spectra.size(), 2u);
    for (const auto& s : doc.Spectra) EXPECT_TRUE(s->Cursors.empty());
}

TEST_F(Trackers, RadiusAndAngleReadOutAroundAClickedCentre) {
    Show(2);
    const QPoint centre = Pixel(5, 5), end = Pixel(5, 8);
    Script({
        [&] { Move(centre); },
        [&] { Press(Qt::LeftButton, centre); },
        [&] { Move(end); },
        [&] { Press(Qt::LeftButton, end); },
    });
    Type("MARKER RPhi");
    ProcessPendingEvents();
    ASSERT_EQ(S(2).Cursors.size(), 1u);
    const CVarnexCursor& c = *S(2).Cursors[0];
    ASSERT_EQ(c.Values.GetSize(), 4);
    EXPECT_NEAR(c.Values[0], 5, 0.1);
    EXPECT_NEAR(c.Values[1], 5, 0.1);
    EXPECT_NEAR(c.Values[2], 3, 0.1);
    EXPECT_NEAR(c.Values[3], 90, 2);
    EXPECT_EQ(TopOfHistory().rfind("Marker RPhi,", 0), 0u) << TopOfHistory();
}

TEST_F(Trackers, APickedIntegrationEqualsItsTypedLine) {
    Script({
        [&] { Move(Pixel(20, 50)); },
        [&] { Press(Qt::LeftButton, Pixel(20, 50)); },
        [&] { Move(Pixel(60, 50)); },
        [&] { Press(Qt::LeftButton, Pixel(60, 50)); },
    });
    Type("INTEGRATESPECTRUM");
    ProcessPendingEvents();
    const std::string echo = TopOfHistory();
    ASSERT_EQ(echo.rfind("integratespectrum ", 0), 0u) << echo;
    ASSERT_EQ(IntegrationRowCount(doc), 1);
    Type(echo);
    ProcessPendingEvents();
    ASSERT_EQ(IntegrationRowCount(doc), 2);
    EXPECT_EQ(doc.IntegrationValue[0], doc.IntegrationValue[1]);
    EXPECT_GT(doc.IntegrationValue[0], 0);
}

TEST_F(Trackers, ExpandSpectrumByTwoClicksShowsTheRange) {
    Script({
        [&] { Move(Pixel(20, 50)); },
        [&] { Press(Qt::LeftButton, Pixel(20, 50)); },
        [&] { Move(Pixel(60, 50)); },
        [&] { Press(Qt::LeftButton, Pixel(60, 50)); },
    });
    Type("EXPANDSPECTRUM");
    ProcessPendingEvents();
    EXPECT_EQ(TopOfHistory().rfind("view 0,", 0), 0u) << TopOfHistory();
    EXPECT_NEAR(S(0).DisplayWindow.XFrom, 20, 1.0);
    EXPECT_NEAR(S(0).DisplayWindow.XTo, 60, 1.0);
}

}  // namespace
