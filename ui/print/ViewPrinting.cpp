// Printing and the graphic copy of the spectrum view: the page on one
// sheet at 300 page units per inch, half an inch in from the printable
// area's corner, optionally with the header along the right edge; and the
// page as a picture on the clipboard, drawn as on the screen at the current
// zoom in print or in screen colours.
#include "app/application/VarnexApp.h"
#include "app/document/PageSnapshot.h"
#include "app/document/VarnexDoc.h"
#include "platform/Prompt.h"
#include "platform/qt/QtDeviceContext.h"
#include "ui/exchange/QtExchangeClipboard.h"
#include "ui/print/PageHeader.h"
#include "ui/view/PagePainting.h"
#include "ui/view/VarnexView.h"
#include "utilities/ColorTable.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// The page is wider than high: it goes on a landscape sheet.
void PreparePrinter(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("VarnexPC"));
}

// The print state of the view for one job, given back whichever way the
// job ends: the page mapped onto paper, then the window repainted in the
// zoom and mapping it had.
class PrintingScope {
public:
    PrintingScope(CVarnexView& view, CPageState& page) : m_view(view), m_page(page) {
        m_view.SavedMapMode = m_page.MapMode;
        m_page.MapMode = MM_ISOTROPIC;
        m_page.ScreenMode = 0;
        m_view.PrintingActive = 1;
    }
    ~PrintingScope() {
        m_page.ScreenMode = 1;
        m_page.MapMode = m_view.SavedMapMode;
        m_view.PrintingActive = 0;
        m_view.DeleteFastBitmap();
        m_view.viewport()->update();
    }
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;

private:
    CVarnexView& m_view;
    CPageState& m_page;
};

}  // namespace

bool CVarnexView::PrintPage(QPrinter& printer) {
    if (!m_document) return false;
    PrintingScope scope(*this, m_page);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    {
        CQtDeviceContext dc(painter, true);
        DrawPage(dc);
        if (VarnexApp().PrintHeader) PaintPageHeader(dc, CollectPageHeaderTexts(*m_document));
    }
    return painter.end();
}

bool CVarnexView::PrintDirect() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        AfxMessageBox(kNoPrinterMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    PrintDirectActive = 1;
    QPrinter printer(info, QPrinter::HighResolution);
    PreparePrinter(printer);
    const bool printed = PrintPage(printer);
    PrintDirectActive = 0;
    if (!printed) AfxMessageBox(kNoPrinterMessage, MB_OK | MB_ICONEXCLAMATION);
    return printed;
}

bool CVarnexView::OnFilePrint() {
    if (DirectPrint) return PrintDirect();
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // One page: no range to choose.
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (PrintPage(printer)) return true;
    AfxMessageBox(kNoPrinterMessage, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CVarnexView::OnFilePrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintPage(*p); });
    preview.exec();
}

bool CVarnexView::PrintToFile(const std::string& pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfPath));
    if (PrintPage(printer)) return true;
    AfxMessageBox("Cannot print into the file\n" + pdfPath, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

CSize CVarnexView::GraphicCopySize() const {
    CSize size(0, 0);
    if (m_page.ZoomPercent >= 0) {
        size = CSize(MulDiv(2970, m_page.ZoomPercent, 100), MulDiv(2100, m_page.ZoomPercent, 100));
    } else if (m_page.ZoomPercent == -1) {
        size = CSize(viewport()->width(), viewport()->height());
    }
    if (m_page.MapMode == MM_ISOTROPIC) {
        if (size.cy < size.cx / kSqrt2)
            size.cx = static_cast<std::int32_t>(size.cy * kSqrt2);
        else
            size.cy = static_cast<std::int32_t>(size.cx / kSqrt2);
    }
    return size;
}

QImage CVarnexView::RenderGraphicCopy() {
    if (!m_document) return {};
    const CSize size = GraphicCopySize();
    if (size.cx <= 0 || size.cy <= 0) return {};
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(Qt::white);
    // Mapped as on the screen at the current zoom, in the print colours and
    // without the workspace around the page.
    CPageState page = m_page;
    UpdateClient();
    page.ClientRect = m_page.ClientRect;
    QPainter painter(&image);
    {
        CQtDeviceContext dc(painter, true);
        ++m_pagePaints;
        const CPageSnapshot snapshot(*m_document);
        PaintPageSnapshot(page, dc, snapshot);
        snapshot.WriteBack(*m_document);
    }
    painter.end();
    return image;
}

bool CVarnexView::CopyGraphic() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The picture is made before the clipboard is touched: when it cannot be
    // made, the user's clipboard stays as it was.
    const QImage image = RenderGraphicCopy();
    bool done = false;
    if (image.isNull()) {
        AfxMessageBox(kGraphicBitmapMessage, MB_OK);
    } else {
        const ClipboardResult result = CQtExchangeClipboard().SetImage(image);
        done = result == ClipboardResult::Done;
        if (result == ClipboardResult::Refused) AfxMessageBox(kGraphicClipboardMessage, MB_OK);
    }
    QApplication::restoreOverrideCursor();
    return done;
}

bool CVarnexView::CopyGraphicScreenColors() {
    TogglePrintScreenColors();
    const bool done = CopyGraphic();
    TogglePrintScreenColors();
    return done;
}
