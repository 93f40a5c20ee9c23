/*
 * Prints the current page of a document into a PDF file without a window. A GUI application is
 * made first if none runs, then a printer, a painter and a device context are stacked on it, and
 * the page is painted from a snapshot with the optional header on top. Success is what the painter
 * reports when it ends.
 */
#include "ui/print/PdfPagePrinter.h"

#include "app/application/VarnexApp.h"
#include "app/document/PageSnapshot.h"
#include "app/document/VarnexDoc.h"
#include "platform/Prompt.h"
#include "platform/qt/QtDeviceContext.h"
#include "ui/print/PageHeader.h"
#include "ui/view/PageMapping.h"
#include "ui/view/PagePainting.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <clocale>

namespace {
char kProgramName[] = "VarnexPC";
char kPlatformOption[] = "-platform";
char kOffscreen[] = "offscreen";
}  // namespace

// Qt keeps using the argument array as long as the application lives, so it is a member and not a
// local.
CPdfPagePrinter::CPdfPagePrinter() : m_argv{kProgramName, kPlatformOption, kOffscreen, nullptr} {}

CPdfPagePrinter::~CPdfPagePrinter() = default;

void CPdfPagePrinter::EnsureApplication() {
    // An application that already runs is used as it is, and the locale is then left alone.
    if (QCoreApplication::instance()) return;
    m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
    std::setlocale(LC_NUMERIC, "C");  // Qt's start set the user's locale; numbers keep '.'
}

bool CPdfPagePrinter::PrintPageToPdf(CVarnexDoc& doc, const std::string& path) {
    EnsureApplication();
    bool printed = false;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setDocName(QStringLiteral("VarnexPC"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        QPainter painter;
        if (painter.begin(&printer)) {
            {
                CQtDeviceContext dc(painter, true);
                CPageState page;
                page.ScreenMode = 0;
                page.MapMode = MM_ISOTROPIC;
                // The page is drawn from copies taken under a short hold of
                // the document lock, so a run goes on filling meanwhile.
                const CPageSnapshot snapshot(doc);
                PaintPageSnapshot(page, dc, snapshot);
                snapshot.WriteBack(doc);
                if (VarnexApp().PrintHeader) PaintPageHeader(dc, CollectPageHeaderTexts(doc));
            }
            // The inner block has closed the device context before the painter it draws with ends.
            // When begin failed, printed stays false and the message below appears.
            printed = painter.end();
        }
    }
    if (!printed) AfxMessageBox("Cannot print into the file\n" + path, MB_OK | MB_ICONEXCLAMATION);
    return printed;
}
