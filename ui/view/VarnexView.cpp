/*
 * Paints the document's page into a scrolling window by way of an off-screen bitmap, and turns
 * zoom, scroll, timer, mouse and key events into repaints, menus or command runs. A change of
 * content or zoom only marks the bitmap invalid; the next paint redraws it through DrawFast and
 * DrawBitmap, while a valid one is just copied at the scroll position. With FastDrawing off,
 * DrawPage paints straight onto the window. m_page carries the zoom and the page's place for
 * painting and coordinate conversion alike. Trackers draw on a copy of the bitmap, which is taken
 * over when their last context ends.
 */
#include "ui/view/VarnexView.h"

#include "app/commands/CommandFileCommands.h"
#include "app/application/ApplicationServices.h"
#include "app/document/PageSnapshot.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/FileDialogs.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/RecordingDC.h"
#include "platform/Prompt.h"
#include "platform/qt/QtDeviceContext.h"
#include "ui/dialogs/ZoomDialog.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/AutoUpdate.h"
#include "ui/view/PagePainting.h"
#include "utilities/ColorTable.h"
#include "utilities/DelimiterSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimerEvent>

namespace {

// Page units, not pixels. PageRect set to this size is only a placeholder until SetPageMapping
// works out the page's place in the window.
constexpr int kPageCx = 2970;
constexpr int kPageCy = 2100;

// COLORREF keeps red in its lowest byte where Qt's packed colour keeps blue, so the channels are
// passed one by one. Alpha is dropped.
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// The entries of the view's context menu; 0 is a separator.
constexpr int kContextMenu[] = {
    ID_EDIT_COPY, ID_COPY_GRAPHIC_SCREEN, ID_COPY_ASCII,   ID_COPY_SPECTRUM_BINARY,
    ID_COPY_INTEGRATION_DATA, 0, ID_PASTE_ASCII, ID_PASTE_ASCII_NO_CLEAR, ID_PASTE_BINARY_OVERWRITE,
    ID_PASTE_BINARY_APPEND, 0, ID_EXPORT_ASCII, ID_IMPORT_ASCII, ID_IMPORT_ASCII_NO_CLEAR, 0,
    ID_CLEAR_CLIPBOARD,
};

}  // namespace

// Null without a main frame and also when the active view is of another class, so the result must
// be tested.
CVarnexView* GetActiveSpectrumView() {
    CMainFrame* frame = GetQtMainFrame();
    return frame ? dynamic_cast<CVarnexView*>(frame->GetActiveView()) : nullptr;
}

CVarnexView::CVarnexView(CVarnexDoc* document, QWidget* parent)
    : QAbstractScrollArea(parent), CommandObject(CVarnexCommand::Create()), m_document(document) {
    setObjectName(QStringLiteral("View"));
    setMinimumSize(200, 140);
    setFrameShape(QFrame::NoFrame);
    // The page painters and the workspace fill cover the window: no erasing.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
    setWhatsThis(QStringLiteral("The spectrum view: the current spectrum, or a page of pictures. The right button "
                                "opens the copy and exchange commands."));
    DeleteFastBitmap();
    m_page.PageRect = CRect(0, 0, kPageCx, kPageCy);
    m_page.ZoomPercent = -1;
    m_page.MapMode = MM_ISOTROPIC;
    m_page.ScreenMode = 1;
    // Must name the same zoom as ZoomPercent and MapMode above. Setting the fields directly leaves
    // the document's ViewRecord and the zoom box alone, which SetZoom would write.
    m_zoomChoice = 5;
    DelimiterSettings delimiter;
    ReadDelimiterDefinitions(delimiter);
    Delimiter = delimiter.Delimiter;
    DecimalPoint = delimiter.Decimal;
}

CVarnexView::~CVarnexView() {
    WriteDelimiterDefinitions(DelimiterSettings{DecimalPoint, Delimiter});
    m_autoUpdateTimer.stop();
    DeleteFastBitmap();
}

// ---- command lines ---------------------------------------------------------------------------

int CVarnexView::OnExecuteCommand(std::string& line) { return RunCommandMessage(*this, line); }

void CVarnexView::RefreshPage() {
    // After a command: the zoom as the zoom box shows it, and the whole
    // window painted anew.
    OnInitialUpdate();
    DeleteFastBitmap();
    m_page.PageRect = CRect(0, 0, kPageCx, kPageCy);
    viewport()->update();
}

void CVarnexView::OnExecuteFile() {
    FileDialogRequest request = CommandFileOpenRequest();
    if (GetFileDialogs().DoModal(request) != DIALOG_OK) return;
    CommandObject->TargetDocument = m_document;
    CommandObject->ExecuteFile(request.PathName);
}

void CVarnexView::OnEndBatch() {
    CommandObject->TargetDocument = m_document;
    CommandObject->CommandLine = "EndBatch";
    CommandObject->Execute();
}

bool CVarnexView::EndBatchEnabled() const {
    const CommandCall* call = CommandObject->CurrentCall();
    // No current call counts as no batch; otherwise at least one command file must be open in the
    // chain.
    return call && call->Chain.FileDepth > 0;
}

bool CVarnexView::ExecuteCommandFile(const std::string& path) { return ExecuteCommandFileInView(*this, path); }

void CVarnexView::FocusCommandInput() {
    if (CMainFrame* frame = GetQtMainFrame()) frame->ApplyFocusRule();
}

// ---- zoom ------------------------------------------------------------------------------------

void CVarnexView::OnInitialUpdate() {
    // The zoom stays as SetZoom left it; SetZoom keeps the main toolbar's
    // zoom box on the same item.
}

// Leaves the document's modified flag alone; OnZoom and OnZoomSelect set it for a choice made by
// the user. A choice out of range becomes 0, for instance the -1 that a combo box without a
// selection gives.
void CVarnexView::SetZoom(int choice) {
    if (choice < 0 || choice >= kZoomChoiceCount) choice = 0;
    // A scroll position still waiting for a larger range belonged to the old zoom; without this
    // the next resize would apply it.
    m_pendingScroll = false;
    m_zoomChoice = choice;
    const ZoomEntry zoom = ZoomForChoice(choice);
    m_page.ZoomPercent = zoom.Percent;
    m_page.MapMode = zoom.MapMode;
    if (m_document) m_document->ViewRecord.ZoomChoice = static_cast<std::uint32_t>(choice);
    if (CMainFrame* frame = GetQtMainFrame())
        if (QComboBox* box = frame->ZoomBox()) {
            // Without the blocker, setting the index would send the box's change signals as if the
            // user had picked the item.
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(choice);
        }
    // Needs the new zoom in m_page, since the scroll ranges are computed from it.
    UpdateScrollSizes();
    DeleteFastBitmap();
    m_page.PageRect = CRect(0, 0, kPageCx, kPageCy);
    viewport()->update();
    OnInitialUpdate();
}

void CVarnexView::OnZoom() {
    // Enter in the focused zoom box takes its item.
    if (CMainFrame* frame = GetQtMainFrame())
        if (QComboBox* box = frame->ZoomBox(); box && box->hasFocus()) {
            OnZoomSelect(box->currentIndex());
            return;
        }
    CDZoom dialog(this);
    dialog.Zoom = m_zoomChoice;
    if (dialog.DoModal() != IDOK) return;
    // Confirming the dialog with the zoom unchanged must not mark the document as modified.
    if (dialog.Zoom < 0 || dialog.Zoom == m_zoomChoice) return;
    SetZoom(dialog.Zoom);
    if (m_document) m_document->SetModifiedFlag();
}

void CVarnexView::OnZoomSelect(int choice) {
    SetZoom(choice);
    if (m_document) m_document->SetModifiedFlag();
}

void CVarnexView::SetScrollPosition(std::int32_t x, std::int32_t y) {
    UpdateScrollSizes();
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    // A document opened before the window has its size: the positions are
    // set again once the scroll ranges allow them.
    m_pendingScroll = horizontalScrollBar()->value() != x || verticalScrollBar()->value() != y;
    m_wantedScroll = QPoint(x, y);
    // Written after the scroll bars, because a changed value runs scrollContentsBy, which stores
    // the clamped position. With a range of 0 to 300 and a request for 500, the record first gets
    // 300 and here 500 again, while m_pendingScroll stays set for the next resize.
    if (m_document) {
        m_document->ViewRecord.ScrollX = x;
        m_document->ViewRecord.ScrollY = y;
    }
    viewport()->update();
}

void CVarnexView::UpdateClient() {
    m_page.ClientRect = CRect(0, 0, viewport()->width(), viewport()->height());
    m_page.Workspace = FromQColor(palette().color(QPalette::Dark));
}

void CVarnexView::UpdateScrollSizes() {
    UpdateClient();
    const CSize total = ScrollTotalSize(m_page);
    if (total.cx == 0 && total.cy == 0) return;
    const int w = viewport()->width(), h = viewport()->height();
    // A page 2000 pixels wide in a window of 800 scrolls from 0 to 1200. In the fit modes the
    // total is the client size, so the range is 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, total.cx - w));
    verticalScrollBar()->setRange(0, std::max(0, total.cy - h));
    horizontalScrollBar()->setPageStep(w);
    verticalScrollBar()->setPageStep(h);
    horizontalScrollBar()->setSingleStep(std::max(1, w / 10));
    verticalScrollBar()->setSingleStep(std::max(1, h / 10));
}

// ---- painting ----------------------------------------------------------------------------------

void CVarnexView::DeleteFastBitmap() {
    // The bitmap stays for the next paint, which may find it showing the
    // very picture of the page (CKeptPagePicture).
    m_fastBitmapValid = false;
    m_pageDirty = true;
}

// Paints at once instead of waiting for the event loop, but only if something was invalidated
// since the last paint.
void CVarnexView::RedrawWindow() {
    if (m_pageDirty && viewport()->isVisible()) viewport()->repaint();
}

void CVarnexView::OnUpdate(int) {
    DeleteFastBitmap();
    m_page.PageRect = CRect(0, 0, kPageCx, kPageCy);
    viewport()->repaint();
}

void CVarnexView::paintEvent(QPaintEvent*) {
    // Painting sets the cursor and moves the focus, which can lead back here; the depth makes a
    // nested paint return without touching the bitmap in use.
    if (!m_document || m_drawDepth != 0) return;
    m_drawDepth = 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter painter(viewport());
    UpdateClient();
    if (m_fastBitmapValid && FastDrawing)
        BlitFastBitmap(painter);
    else if (FastDrawing)
        DrawFast(painter);
    else {
        CQtDeviceContext dc(painter);
        DrawPage(dc);
    }
    painter.end();
    m_pageDirty = false;
    FocusCommandInput();
    QApplication::restoreOverrideCursor();
    m_drawDepth = 0;
}

void CVarnexView::DrawFast(QPainter& painter) {
    if (!DrawBitmap()) {
        // No bitmap this time: the page goes directly onto the window, and
        // the next paint tries again.
        DeleteFastBitmap();
        CQtDeviceContext dc(painter);
        DrawPage(dc);
        return;
    }
    // Contexts handed out by BeginScreenMarks still point at the marks painter. It moves to a copy
    // of the new bitmap, which lacks the marks drawn so far, and the signal tells their holders
    // so.
    if (m_marksOut > 0) {
        TakeScreenMarksImage();
        emit screenMarksReset();
    }
    BlitFastBitmap(painter);
}

void CVarnexView::BlitFastBitmap(QPainter& painter) {
    if (!m_fastBitmapValid || !FastDrawing) {
        CQtDeviceContext dc(painter);
        DrawPage(dc);
        return;
    }
    {
        CQtDeviceContext dc(painter);
        FillOutsidePage(m_page, dc);
    }
    // The bitmap holds the whole page at the zoom; the window shows it from
    // the scroll position on.
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The source may reach past the bitmap's edge when the window is larger than the page; Qt
    // draws only the part that exists.
    const QRect source(scroll, viewport()->size());
    painter.drawImage(QPoint(m_page.PageRect.left, m_page.PageRect.top), ScreenImage(), source);
    ++m_bitmapCopies;
}

// Needs m_document, which the callers have checked. False means that no bitmap could be made and
// the page has to be painted another way or not at all.
bool CVarnexView::DrawBitmap() {
    const CSize size = PagePixelSize(m_page);
    if (size.cx <= 0 || size.cy <= 0) return false;
    if (m_fastBitmap.size() != QSize(size.cx, size.cy) || m_fastBitmap.format() != QImage::Format_RGB32) {
        // The old bitmap goes first: at a high zoom two would not fit.
        m_fastBitmap = QImage();
        m_fastBitmap = QImage(size.cx, size.cy, QImage::Format_RGB32);
        if (m_fastBitmap.isNull()) return false;
    }
    ++m_pagePaints;
    m_keptPicture.Draw(m_page, m_fastBitmap, *m_document);
    m_fastBitmapValid = true;
    return true;
}

// Paints the whole page without the bitmap, on any device context. m_document must not be null.
// The write-back comes last because painting fills in the display fields of the copies.
void CVarnexView::DrawPage(CDeviceContext& dc) {
    ++m_pagePaints;
    CVarnexDoc& doc = *m_document;
    // What the page needs is copied under a short hold of the lock; the run
    // goes on filling the spectra while the copies are painted.
    const CPageSnapshot snapshot(doc);
    PaintPageSnapshot(m_page, dc, snapshot);
    snapshot.WriteBack(doc);
}

void CVarnexView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
    if (m_pendingScroll) {
        // Setting one bar runs scrollContentsBy and overwrites both positions in ViewRecord, so
        // the targets are taken from m_wantedScroll. They stay pending if the range is still too
        // small.
        horizontalScrollBar()->setValue(m_wantedScroll.x());
        verticalScrollBar()->setValue(m_wantedScroll.y());
        m_pendingScroll = horizontalScrollBar()->value() != m_wantedScroll.x() ||
                          verticalScrollBar()->value() != m_wantedScroll.y();
    }
    // In the fit modes the page's pixel size follows the window, so the bitmap no longer fits. At
    // a fixed zoom it is kept and only copied again.
    if (m_page.ZoomPercent == -1) {
        DeleteFastBitmap();
        m_page.PageRect = CRect(0, 0, kPageCx, kPageCy);
    }
    viewport()->update();
}

void CVarnexView::scrollContentsBy(int, int) {
    // The bitmap stays valid: the copy follows the scroll position.
    if (m_document) {
        m_document->ViewRecord.ScrollX = horizontalScrollBar()->value();
        m_document->ViewRecord.ScrollY = verticalScrollBar()->value();
    }
    viewport()->repaint();
}

// ---- automatic update --------------------------------------------------------------------------

void CVarnexView::StartAutoUpdateTimer(int intervalMs) {
    AutoUpdateInterval = intervalMs;
    // An interval of 0 would fire on every pass of the event loop, so at least 1 ms is used.
    // AutoUpdateInterval keeps the value as given, and OnTimer applies the same limit.
    m_autoUpdateTimer.start(std::max(1, AutoUpdateInterval), this);
}

void CVarnexView::KillAutoUpdateTimer() { m_autoUpdateTimer.stop(); }

void CVarnexView::timerEvent(QTimerEvent* event) {
    // The scroll area may run timers of its own; their ticks must reach the base class.
    if (event->timerId() != m_autoUpdateTimer.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    OnTimer();
}

void CVarnexView::OnTimer() {
    if (!m_document) return;
    // The timer stops for the redraw, so a slow redraw never piles up ticks.
    m_autoUpdateTimer.stop();
    const AutoUpdateTickResult tick = RunAutoUpdateTick(*m_document, [this] {
        OnUpdate(0);
        FocusCommandInput();
    });
    // The interval counts from the end of the redraw: at 500 ms and a redraw of 200 ms, ticks come
    // about 700 ms apart.
    if (tick.KeepTimer) m_autoUpdateTimer.start(std::max(1, AutoUpdateInterval), this);
}

// ---- mouse, keyboard and context menu ----------------------------------------------------------

void CVarnexView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) FocusCommandInput();
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CVarnexView::contextMenuEvent(QContextMenuEvent* event) {
    // The right button's release shows the menu (mouseReleaseEvent).
    if (event->reason() == QContextMenuEvent::Mouse) return;
    ShowContextMenu(viewport()->mapToGlobal(QPoint(5, 5)));
}

bool CVarnexView::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier)) {
            // Qt sends ShortcutOverride before the key press. Accepting it keeps a shortcut from
            // taking Shift+F10, and the menu opens only on the press that follows, so it does not
            // open twice.
            if (event->type() == QEvent::KeyPress) ShowContextMenu(viewport()->mapToGlobal(QPoint(5, 5)));
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

QMenu* CVarnexView::CreateContextMenu() {
    auto* menu = new QMenu(QStringLiteral("&Edit"), this);
    CMainFrame* frame = GetQtMainFrame();
    for (int id : kContextMenu) {
        if (id == 0) {
            menu->addSeparator();
        } else if (frame) {
            // The menu does not own the frame's actions, so they outlive it and keep the state
            // they have elsewhere. Without a frame only the separators are added.
            menu->addAction(frame->Commands().Action(id));
        }
    }
    return menu;
}

void CVarnexView::ShowContextMenu(const QPoint& globalPosition) {
    QMenu* menu = CreateContextMenu();
    // popup returns at once, so the menu has to outlive this function and delete itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

// ---- marks of the trackers -----------------------------------------------------------------------

// A context on the view's marks image. It shares the painter, so that it
// stays valid when the view goes first.
class CScreenMarksDC : public CQtDeviceContext {
public:
    // The base class is initialised first and uses the painter before the parameter is moved into
    // m_painter.
    CScreenMarksDC(CVarnexView& view, std::shared_ptr<QPainter> painter)
        : CQtDeviceContext(*painter), m_view(&view), m_painter(std::move(painter)) {}
    ~CScreenMarksDC() override {
        // Each context gives back its count exactly once. The QPointer is null if the view was
        // destroyed first.
        if (m_view) m_view->EndScreenMarks();
    }

private:
    QPointer<CVarnexView> m_view;
    std::shared_ptr<QPainter> m_painter;
};

void CVarnexView::TakeScreenMarksImage() {
    // A painter must be ended before the image under it is replaced. The same QPainter object is
    // then started again, so contexts already handed out draw on the new image.
    if (m_marksPainter && m_marksPainter->isActive()) m_marksPainter->end();
    // The two images share their pixels until the painter begins, which detaches the copy; the
    // bitmap itself stays free of marks until EndScreenMarks.
    m_marksImage = m_fastBitmap;
    if (!m_marksPainter) m_marksPainter = std::make_shared<QPainter>();
    if (!m_marksImage.isNull()) m_marksPainter->begin(&m_marksImage);
}

std::unique_ptr<CDeviceContext> CVarnexView::BeginScreenMarks() {
    if (!m_document || !FastDrawing) return nullptr;
    UpdateClient();
    if (!m_fastBitmapValid) {
        if (!DrawBitmap()) return nullptr;
        m_pageDirty = false;
        if (m_marksOut > 0) {
            TakeScreenMarksImage();
            emit screenMarksReset();
        }
    }
    // Only the first context takes a fresh copy. Later ones join the same image, so that marks
    // already drawn on it are kept.
    if (m_marksOut == 0) TakeScreenMarksImage();
    if (!m_marksPainter || !m_marksPainter->isActive()) return nullptr;
    ++m_marksOut;
    auto dc = std::make_unique<CScreenMarksDC>(*this, m_marksPainter);
    // SetPageMapping updates PageRect, so it works on a copy and m_page keeps the place used for
    // the window.
    CPageState page = m_page;
    SetPageMapping(page, *dc);
    return dc;
}

void CVarnexView::EndScreenMarks() {
    // With two contexts out, the first to end only lowers the count from 2 to 1; the second brings
    // it to 0 and finishes the marks.
    if (m_marksOut == 0 || --m_marksOut > 0) return;
    if (m_marksPainter && m_marksPainter->isActive()) m_marksPainter->end();
    // What was drawn stays on the screen until the page is painted anew.
    if (m_fastBitmapValid && m_marksImage.size() == m_fastBitmap.size()) m_fastBitmap = m_marksImage;
    m_marksImage = QImage();
    viewport()->update();
}

CPoint CVarnexView::ClientToLogical(QPoint client) {
    UpdateClient();
    // Serves only to carry the mapping for the arithmetic; nothing is painted on it.
    CRecordingDC mapping;
    CPageState page = m_page;
    SetPageMapping(page, mapping);
    // The page image is shown from the scroll position on, at the page's
    // place in the window.
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // With the page at 10 and a scroll position of 120, client x 10 is bitmap column 10 + 120 - 10
    // = 120, which the mapping then turns into page units.
    return mapping.DPtoLP(CPoint(client.x() + scroll.x() - m_page.PageRect.left, client.y() + scroll.y() - m_page.PageRect.top));
}

QPoint CVarnexView::LogicalToClient(CPoint logical) {
    UpdateClient();
    CRecordingDC mapping;
    CPageState page = m_page;
    SetPageMapping(page, mapping);
    const CPoint d = mapping.LPtoDP(logical);
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The reverse of ClientToLogical: column 120 at scroll position 120 with the page at 10 gives
    // client x 10. A point scrolled out of view gives a position outside the window, not a clamped
    // one.
    return QPoint(d.x - scroll.x() + m_page.PageRect.left, d.y - scroll.y() + m_page.PageRect.top);
}
