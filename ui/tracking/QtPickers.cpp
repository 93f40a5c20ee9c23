/*
 * Runs a modal mouse track by nesting a QEventLoop and filtering the application's events, so the
 * calling command waits while the rest of the program goes on. TrackCursor and TrackRPhiCursor
 * find the view and spectrum, build the matching run and hand it to TrackLoop, which feeds it
 * mapped mouse positions until a left click or a lost target. BeginPageDrawing and EndPageDrawing
 * bracket direct drawing into the same screen marks.
 */
#include "ui/tracking/QtPickers.h"

#include "app/document/VarnexDoc.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "ui/tracking/CrossHair.h"
#include "ui/view/VarnexView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace {

// A count and not a flag: events are still delivered during a track, so a second one can start
// inside the first, and Tracking() must stay true until both have ended.
int g_tracking = 0;

// One modal track: the loop, the checks after every event and the marks.
// Run is the cross-hair or the radius-and-angle run.
template <class Run>
class TrackLoop : public QObject {
public:
    TrackLoop(CVarnexView& view, CVarnexDoc& doc, CVarnexDocSpectrum& spectrum, Run& run)
        : m_view(&view), m_doc(doc), m_spectrum(spectrum), m_run(run) {}

    // False when the track ended without a click (the view, the document or
    // the spectrum went away or changed meanwhile).
    bool Exec(LogicalPoint& result) {
        m_dc = m_view->BeginScreenMarks();
        if (!m_dc) return false;
        m_lastGlobal = QCursor::pos();
        m_run.Start(*m_dc, MouseAt(m_lastGlobal));
        result = m_run.Current();
        m_view->ShowScreenMarks();
        // With this as the context object, both connections end with the TrackLoop, so a later
        // repaint or closing of the view cannot reach a finished track.
        QObject::connect(m_view, &CVarnexView::screenMarksReset, this, [this] { OnReset(); });
        QObject::connect(m_view, &QObject::destroyed, this, [this] { Cancel(); });

        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        ++g_tracking;
        qApp->installEventFilter(this);
        m_loop.exec();
        qApp->removeEventFilter(this);
        --g_tracking;
        QGuiApplication::restoreOverrideCursor();

        // The click reaches its window before the loop ends and may have changed the document
        // there, so the target is checked again before anything is drawn.
        if (m_clicked && Valid()) {
            m_run.Finish(*m_dc);
            m_view->ShowScreenMarks();
            result = m_run.Current();
        }
        m_dc.reset();
        return m_clicked && !m_cancelled;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (m_done) return false;
        if (!Valid()) {
            Cancel();
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            // The moves over any window of the program move the marks: the
            // pointer's screen position is mapped into the view.
            m_lastGlobal = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            const LogicalPoint p = MouseAt(m_lastGlobal);
            const LogicalPoint c = m_run.Current();
            // Qt filters a mouse move again for each receiver it is passed on to. A repeat maps to
            // the current point and is dropped here, as is a move outside the area that clamps to
            // it.
            if (p.x != c.x || p.y != c.y) {
                m_run.Move(*m_dc, p);
                m_view->ShowScreenMarks();
            }
        } else if (event->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The click still reaches its window; the loop ends after it.
            m_clicked = true;
            m_done = true;
            m_loop.quit();
        }
        return false;
    }

private:
    // The order matters: m_doc is read only once the view, whose QPointer turns null when it is
    // destroyed, still names it. The spectrum is compared by address and not read, as it may
    // already be deleted.
    bool Valid() const {
        if (!m_view || m_view->GetDocument() != &m_doc) return false;
        if (m_doc.CurrentSpectrum != &m_spectrum) return false;
        return std::any_of(m_doc.Spectra.begin(), m_doc.Spectra.end(),
                           [&](const auto& s) { return s.get() == &m_spectrum; });
    }
    void Cancel() {
        m_cancelled = true;
        m_done = true;
        m_loop.quit();
    }
    // The page was painted anew: the marks are put back where the mouse is.
    void OnReset() {
        if (m_done || !Valid()) {
            Cancel();
            return;
        }
        m_run.Redraw(*m_dc, MouseAt(m_lastGlobal));
    }
    LogicalPoint MouseAt(QPoint global) const {
        const QPoint client = m_view->viewport()->mapFromGlobal(global);
        const CPoint p = m_view->ClientToLogical(client);
        return ClampToTrackingArea(m_spectrum, {p.x, p.y});
    }

    QPointer<CVarnexView> m_view;
    CVarnexDoc& m_doc;
    CVarnexDocSpectrum& m_spectrum;
    Run& m_run;
    std::unique_ptr<CDeviceContext> m_dc;
    QEventLoop m_loop;
    QPoint m_lastGlobal;
    bool m_clicked = false;
    bool m_cancelled = false;
    bool m_done = false;
};

// The view and the current spectrum a track needs; false without them.
bool TrackTarget(CVarnexDoc* doc, CVarnexView*& view, CVarnexDocSpectrum*& spectrum) {
    view = GetActiveSpectrumView();
    spectrum = doc ? doc->CurrentSpectrum : nullptr;
    return view && spectrum && view->GetDocument() == doc;
}

}  // namespace

CQtPickers::CQtPickers() = default;
CQtPickers::~CQtPickers() = default;

bool CQtPickers::Tracking() { return g_tracking > 0; }

bool CQtPickers::TrackCursor(CVarnexDoc* doc, LogicalPoint& point, unsigned mode, LogicalPoint start) {
    CVarnexView* view = nullptr;
    CVarnexDocSpectrum* s = nullptr;
    if (!TrackTarget(doc, view, s)) return false;
    // start does not place the cross-hair, which begins at the mouse; it is the point distances
    // are measured from, passed on only when the mode asks for one. point keeps its old value when
    // the track fails.
    const bool withReference = (mode & (TRACK_REF_X | TRACK_REF_Y)) != 0;
    CrossHairRun run(*s, mode, withReference ? &start : nullptr);
    TrackLoop<CrossHairRun> loop(*view, *doc, *s, run);
    LogicalPoint result;
    if (!loop.Exec(result)) return false;
    point = result;
    return true;
}

bool CQtPickers::TrackRPhiCursor(CVarnexDoc* doc, LogicalPoint& point, double cx, double cy) {
    CVarnexView* view = nullptr;
    CVarnexDocSpectrum* s = nullptr;
    if (!TrackTarget(doc, view, s)) return false;
    RPhiRun run(*s, cx, cy);
    TrackLoop<RPhiRun> loop(*view, *doc, *s, run);
    LogicalPoint result;
    if (!loop.Exec(result)) return false;
    point = result;
    return true;
}

CDeviceContext* CQtPickers::BeginPageDrawing(CVarnexDoc* doc) {
    CVarnexView* view = GetActiveSpectrumView();
    if (!view || view->GetDocument() != doc) return nullptr;
    std::unique_ptr<CDeviceContext> dc = view->BeginScreenMarks();
    if (!dc) return nullptr;
    view->ShowScreenMarks();
    CDeviceContext* raw = dc.get();
    // m_pages owns the context, so the raw pointer stays valid until EndPageDrawing gets it back
    // or the pickers are destroyed.
    m_pages.emplace(raw, std::move(dc));
    return raw;
}

void CQtPickers::EndPageDrawing(CVarnexDoc*, CDeviceContext* dc) {
    // Without an active view only the display step is skipped; the context is released all the
    // same.
    if (CVarnexView* view = GetActiveSpectrumView()) view->ShowScreenMarks();
    m_pages.erase(dc);
}
