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
    void PrintDirect() override {}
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
    // "Select Decimal Symbol and Delimiter": the settings after OK.
    void OnSelectDelimiter();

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
    void BlitFastBitmap(QPainter& painter);
    void OnTimer();

    CVarnexDoc* m_document;
    CPageState m_page;
    int m_zoomChoice = 5;
    bool m_fastBitmapValid = false;
    // The page changed since it was last painted.
    bool m_pageDirty = true;
    QImage m_fastBitmap;
    int m_drawDepth = 0;
    QBasicTimer m_autoUpdateTimer;
    bool m_pendingScroll = false;
    QPoint m_wantedScroll;
    std::uint64_t m_pagePaints = 0;
    std::uint64_t m_bitmapCopies = 0;
};

// The view of the main frame, when it is a spectrum view.
CVarnexView* GetActiveSpectrumView();
