// The list window's Print and Copy: the printout through the print dialog
// on the chosen printer (a PDF file when there is none), and the marker and
// integration lists as text on the clipboard.
#include "ui/lists/ListPrinting.h"

#include "ui/lists/ListWindow.h"

#include "app/document/VarnexDoc.h"
#include "app/lists/ListClipboardText.h"
#include "app/lists/ListPrintout.h"
#include "app/ports/ExchangeClipboard.h"
#include "platform/Prompt.h"
#include "platform/qt/QtText.h"
#include "ui/view/VarnexView.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

QFont ListPrintFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(9.0);
    return font;
}

ListPageMetrics MeasureListPage(QPainter& painter) {
    painter.setFont(ListPrintFont());
    const QFontMetrics metrics = painter.fontMetrics();
    ListPageMetrics page;
    page.LineHeight = std::max(1, metrics.height());
    page.CharWidth = std::max(1, metrics.averageCharWidth());
    page.PageWidth = painter.device()->width();
    page.PageHeight = painter.device()->height();
    return page;
}

namespace {

bool PrintFailed() {
    AfxMessageBox(kListPrintFailedMessage, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

}  // namespace

QPrinter& CDList::ListPrinter() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CDList::OnPrintList() {
    QPrinter& printer = ListPrinter();
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("ListPrintDialog"));
    // Every page is printed; copies go to the printer with the job.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintListPages(printer);
}

bool CDList::PrintListPages(QPrinter& printer) {
    printer.setDocName(QString::fromLatin1(kListPrintJobName));
    // The list as the document holds it now, in its own order.
    const PrintedList list = BuildPrintedList(m_document, m_kind);
    QPainter painter;
    if (!painter.begin(&printer)) return PrintFailed();
    const std::vector<ListPage> pages = LayOutListPages(list, MeasureListPage(painter));
    const int ascent = painter.fontMetrics().ascent();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0 && !printer.newPage()) {
            printer.abort();
            painter.end();
            return PrintFailed();
        }
        // A line's position is its upper left corner.
        for (const ListPageLine& line : pages[p].Lines)
            painter.drawText(QPoint(line.X, line.Y + ascent), ToDisplayText(line.Text));
        painter.drawLine(pages[p].RuleLeft, pages[p].RuleY, pages[p].RuleRight, pages[p].RuleY);
    }
    if (!painter.end()) return PrintFailed();
    return true;
}

void CDList::CopyListToClipboard() {
    // The view's delimiter and decimal symbol; without a view nothing is
    // copied.
    auto* view = dynamic_cast<CVarnexView*>(m_document.GetDocActiveView());
    if (!view) return;
    const std::optional<std::string> text =
        BuildListClipboardText(m_document, m_kind, view->Delimiter, view->DecimalPoint == 0);
    if (!text) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ClipboardResult result = GetExchangeClipboard().SetText(*text);
    QApplication::restoreOverrideCursor();
    if (result == ClipboardResult::Refused) {
        AfxMessageBox("Cannot set \nclipboard data.", MB_OK);
        m_document.CommandError = true;
    }
}
