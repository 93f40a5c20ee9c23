// The spectrum view: the one view of the main window. It shows the
// document's current spectrum as a page of 2970 by 2100 page units (a one-
// or two-dimensional spectrum, or a page of up to four pictures), painted
// once into an off-screen bitmap at the current zoom and copied onto the
// window by every later paint and scroll. It owns the command interpreter
// through which every command line of the program runs (the command line,
// modules, the numbered-file thread, other programs), serves the automatic
// update of UPDATESPECTRUM, and mirrors its zoom and scroll positions into
// the document's view record, which the document file keeps.
//
// Everything here runs on the user-interface thread. Painting copies what
// the page needs under a short reading hold of the document lock and paints
// the copies with the lock free (CPageSnapshot): a run is held up only for
// the copy.
#pragma once

#include "app/ports/UserInterface.h"
#include "ui/view/KeptPagePicture.h"
#include "ui/view/PageMapping.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <string>

class CDeviceContext;
class CVarnexDoc;
class CVarnexDocSpectrum;
class CMainFrame;
class QMenu;
class QPainter;
class QPrinter;

class CVarnexView : public QAbstractScrollArea, public IVarnexView {
    Q_OBJECT
public:
    explicit CVarnexView(CVarnexDoc* document, QWidget* parent = nullptr);
    ~CVarnexView() override;

    // ---- IVarnexView ---------------------------------------------------------
    std::shared_ptr<CVarnexCommand> GetInterpreter() override { return CommandObject; }
    CVarnexDoc* GetDocument() override { return m_document; }
    void FocusCommandInput() override;
    void SetZoom(int choice) override;
    void SetScrollPosition(std::int32_t x, std::int32_t y) override;
    void RefreshPage() override;
    void UpdateView(int hint) override { OnUpdate(hint); }
    void DeleteFastBitmap() override;
    // PRINT: the page on the default printer without the print dialog;
    // false, after a message, when there is no printer or it fails.
    bool PrintDirect() override;
    void StartAutoUpdateTimer(int intervalMs) override;
    void KillAutoUpdateTimer() override;
    bool ExecuteCommandFile(const std::string& path) override;
    void RedrawWindow() override;
    // Clipboard and data-file exchange with the view's delimiter settings
    // (ui/exchange/VarnexViewExchange.cpp).
    bool CopyAscii() override;
    bool CopyIntegrationData() override;
    bool ExportAscii(const std::string& fileName) override;
    bool ExportAsciiSpectrum(const std::string& spectrumNumber, const std::string& fileName) override;
    bool ImportAscii(const std::string& fileName, bool clear) override;
    bool PasteAscii(bool clear) override;
    bool PasteSpectrumBinary() override;
    bool CopySpectrumBinary() override;
    // The page as a picture on the clipboard in print colours, or in screen
    // colours (ui/print/ViewPrinting.cpp).
    bool CopyGraphic() override;
    bool CopyGraphicScreenColors() override;
    // "Select Decimal Symbol and Delimiter": the settings after OK.
    void OnSelectDelimiter();

    // ---- printing (ui/print/ViewPrinting.cpp) --------------------------------
    // "Print...": the print dialog, then the page; false when cancelled or
    // failed.
    bool OnFilePrint();
    // "Print Preview".
    void OnFilePrintPreview();
    // The page printed into a PDF file (no printer needed); false, after a
    // message, when the file cannot be written.
    bool PrintToFile(const std::string& pdfPath);
    // Prints the page, with the header when the setting asks for it, on a
    // printer that is set up; false when it could not be opened.
    bool PrintPage(QPrinter& printer);
    // The size of the graphic copy in pixels: the zoomed page, the client
    // area in the fit modes, kept at the page's aspect ratio unless "full
    // page" stretches it.
    CSize GraphicCopySize() const;
    // The page drawn for the graphic copy: as on the screen, in the print
    // colours; a null image when it could not be made.
    QImage RenderGraphicCopy();
    std::int32_t PrintDirectActive = 0;
    std::int32_t SavedMapMode = MM_ISOTROPIC;

    // ---- trackers (ui/tracking/) ---------------------------------------------
    // The page mapping and the screen image for the marks of the trackers:
    // a device context on the window's page image (made now when there is
    // none), whose changes are shown by ShowScreenMarks. nullptr when the
    // page cannot be drawn.
    //
    // While a context is out, the window shows a copy of its page image that
    // the marks go into; when the page is painted anew the copy is taken
    // again (without the marks) and screenMarksReset is emitted, so that a
    // tracker puts its marks back. When the last context is handed back, the
    // marks stay on the page image until the page is next painted.
    std::unique_ptr<CDeviceContext> BeginScreenMarks();
    void ShowScreenMarks() { viewport()->update(); }
    bool ScreenMarksOut() const { return m_marksOut > 0; }
    const QImage& ScreenImage() const { return m_marksOut > 0 ? m_marksImage : m_fastBitmap; }
    // A window point (viewport pixels) in logical page units.
    CPoint ClientToLogical(QPoint client);
    // A logical page point in window pixels (where it shows now).
    QPoint LogicalToClient(CPoint logical);

signals:
    void screenMarksReset();

public:

    // ---- command lines --------------------------------------------------------
    // The handling of WM_EXECUTE_COMMAND: runs line on the document; the
    // message result (1, or -5889 when the program is closing).
    int OnExecuteCommand(std::string& line);
    // "Execute...": a command file chosen in the file dialog.
    void OnExecuteFile();
    // "End Batch Jobs", enabled while a command file runs.
    void OnEndBatch();
    bool EndBatchEnabled() const;

    // ---- zoom -------------------------------------------------------------------
    // The zoom from the main toolbar's zoom box; nothing without a box.
    void OnInitialUpdate();
    // "Zoom": the zoom dialog, then SetZoom with another choice.
    void OnZoom();
    // A zoom item chosen in the main toolbar's zoom box.
    void OnZoomSelect(int choice);
    bool ZoomEnabled() const { return FastDrawing != 0; }
    int ZoomChoice() const { return m_zoomChoice; }
    const CPageState& PageState() const { return m_page; }

    // ---- painting -------------------------------------------------------------
    // Paints the current spectrum's page on dc (window, bitmap or printer).
    void DrawPage(CDeviceContext& dc);
    // The document announced a change: the bitmap is built anew, now.
    void OnUpdate(int hint);
    bool FastBitmapValid() const { return m_fastBitmapValid; }
    const QImage& FastBitmap() const { return m_fastBitmap; }
    // How often the page was painted (into the bitmap or directly) and how
    // often the bitmap was copied onto the window.
    std::uint64_t PagePaints() const { return m_pagePaints; }
    std::uint64_t BitmapCopies() const { return m_bitmapCopies; }
    // How many of the page paints into the bitmap found it holding the
    // picture already.
    std::uint64_t PictureReuses() const { return m_keptPicture.Reuses(); }
    // The view's context menu (commands of the main frame).
    QMenu* CreateContextMenu();

    // ---- fields the command handlers and other parts read and write ------------
    std::shared_ptr<CVarnexCommand> CommandObject;
    std::uint8_t FastDrawing = 1;  // the off-screen bitmap and the zoom are available
    std::int32_t PrintingActive = 0;
    std::uint8_t DirectPrint = 0;
    std::int32_t AutoUpdateInterval = 1000;
    std::string Delimiter;
    std::int32_t DecimalPoint = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ShowContextMenu(const QPoint& globalPosition);
    // The client rectangle and the workspace colour into the page state.
    void UpdateClient();
    void UpdateScrollSizes();
    void DrawFast(QPainter& painter);
    // The page into the bitmap, at the zoom; false when there is no bitmap
    // of the page's size.
    bool DrawBitmap();
    void BlitFastBitmap(QPainter& painter);
    void OnTimer();

    CVarnexDoc* m_document;
    CPageState m_page;
    int m_zoomChoice = 5;
    bool m_fastBitmapValid = false;
    // The page changed since it was last painted.
    bool m_pageDirty = true;
    QImage m_fastBitmap;
    CKeptPagePicture m_keptPicture;
    int m_drawDepth = 0;
    QBasicTimer m_autoUpdateTimer;
    bool m_pendingScroll = false;
    QPoint m_wantedScroll;
    std::uint64_t m_pagePaints = 0;
    // The marks of the trackers (BeginScreenMarks).
    friend class CScreenMarksDC;
    void EndScreenMarks();
    void TakeScreenMarksImage();
    QImage m_marksImage;
    std::shared_ptr<QPainter> m_marksPainter;
    int m_marksOut = 0;
    std::uint64_t m_bitmapCopies = 0;
};

// The view of the main frame, when it is a spectrum view.
CVarnexView* GetActiveSpectrumView();
