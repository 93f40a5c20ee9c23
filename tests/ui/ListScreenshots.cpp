// Pictures of the list window over the demonstration's document, one per
// list kind, for a person to look at. The document the demo saved is opened
// in the main window; a few lines add what the demo does not make (weigh
// parameters, integration rows, overlays) and markers are placed on a
// spectrum; then each list is opened by a SHOW line typed into the command
// line. Over the tests' document every list is also printed into a PDF file
// (list-print-<kind>.pdf, which the script turns into pictures), and Go To
// from the spectra list shows its spectrum in the main window
// (list-goto.png, list-goto-view.png). Run under Xvfb by
// take_list_screenshots.sh; the pictures go to the folder given.
#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeWorkerThreads.h"
#include "support/ListDocument.h"
#include "support/ListWindowWaiter.h"

#include "app/document/VarnexDoc.h"
#include "app/lists/ListKinds.h"
#include "app/ports/ListWindow.h"
#include "platform/Prompt.h"
#include "ui/frame/InputBox.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/lists/ListWindow.h"
#include "ui/lists/QtListWindow.h"
#include "ui/ports/QtPorts.h"
#include "utilities/XMLProfile.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QThread>

#include <cstdio>
#include <string>

namespace {

void Settle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(20);
    }
}

void Type(CMainFrame& frame, const char* line) {
    CInputBox& box = *frame.InputBox();
    box.SetEditText(line);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box.lineEdit(), &enter);
    Settle();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s demo.qdf|--fixture folder\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    // A profile of its own: every list opens with its first-time sizes.
    CXMLProfile profile;
    profile.LoadFile((folder + QStringLiteral("/list-screenshots.Config.xml")).toStdString());
    pxmlProfile = &profile;
    CQtPorts ports;
    // Message boxes are answered at once and written out: nobody is there.
    ScriptedPrompter prompter;
    FakeApplicationServices services;
    FakeWorkerThreads threads;
    FakeFileDialogs dialogs;
    CQtListWindow listWindow;
    SetListWindow(&listWindow);
    CVarnexDoc doc;
    doc.OnNewDocument();
    // "--fixture": the tests' document that holds every kind of object (a
    // history with a damaged time among them), in place of the demo's.
    const bool fixture = std::string(argv[1]) == "--fixture";
    if (fixture) {
        listdoc::Fill(doc);
    } else if (!doc.OnOpenDocument(argv[1])) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const QString prefix = fixture ? QStringLiteral("/list-fixture-") : QStringLiteral("/list-");
    std::fprintf(stderr, "%s: %zu spectra, %zu conditions, %zu list-mode file history records\n", argv[1],
                 doc.Spectra.size(), doc.Conditions.size(), doc.LMFHistoryList.size());
    std::unique_ptr<CMainFrame> frame = OpenMainWindow(doc);
    if (!frame) return 1;
    frame->resize(1200, 860);
    frame->move(0, 0);
    Settle();

    if (!fixture) {
        for (const char* line :
             {"WEIGHPARAMETER 0,1 ; unit weight", "WEIGHPARAMETER 1,0.25 ; quarter", "WEIGHPARAMETER 2,-3",
              "VIEWSPECTRUM Channel 0", "INTEGRATESPECTRUM 700,1400", "INTEGRATESPECTRUM 1800,2600,false",
              "VIEWSPECTRUM Channel 1 against channel 0", "INTEGRATESPECTRUM 800,1600,1100,1300",
              "OVERLAYSPECTRUM 3,255 0 0", "OVERLAYSPECTRUM 2,0 160 255"})
            Type(*frame, line);
        // Markers as MARKER places them: a box, an R/Phi region and a point.
        if (CVarnexDocSpectrum* s = doc.CurrentSpectrum) {
            listdoc::AddCursor(*s, kCursorKindBox, {900, 1100, 1300, 1400});
            listdoc::AddCursor(*s, kCursorKindRPhi, {1500, 2000, 300, 30});
            listdoc::AddCursor(*s, kCursorKindOrthogonal2D, {2200, 1250});
        }
    }

    struct Shot {
        const char* line;
        const char* file;
    };
    const Shot shots[] = {{"SHOW SPECTRA", "spectra.png"},
                          {"SHOW CONDITIONS", "conditions.png"},
                          {"SHOW COORDINATES", "coordinates.png"},
                          {"SHOW PARAMETERS", "parameters.png"},
                          {"SHOW WEIGHPARAMETERS", "weighparameters.png"},
                          {"SHOW INTEGRATIONDATA", "integrationdata.png"},
                          {"SHOW LISTMODEFILEHISTORY", "lmfhistory.png"},
                          {"SHOW OVERLAY", "overlays.png"},
                          {"SHOW MARKER", "markers.png"}};
    int result = 0;
    for (const Shot& shot : shots) {
        bool taken = false;
        ActOnListWindowOf([&] { Type(*frame, shot.line); },
                          [&](CDList& window) {
                              Settle();
                              const QPixmap picture = window.grab();
                              taken = picture.save(folder + prefix + QLatin1String(shot.file), "PNG");
                              window.reject();
                          },
                          10);
        if (!taken) {
            std::fprintf(stderr, "no picture of %s\n", shot.line);
            result = 1;
        }
    }
    if (fixture) {
        const struct {
            int kind;
            const char* name;
        } kinds[] = {{LIST_SPECTRA, "spectra"},
                     {LIST_CONDITIONS, "conditions"},
                     {LIST_COORDINATES, "coordinates"},
                     {LIST_PARAMETERS, "parameters"},
                     {LIST_WEIGHPARAMETERS, "weighparameters"},
                     {LIST_INTEGRATIONDATA, "integrationdata"},
                     {LIST_LMFHISTORY, "lmfhistory"},
                     {LIST_OVERLAYS, "overlays"},
                     {LIST_MARKERS, "markers"}};
        for (const auto& k : kinds) {
            const ListKindInfo* info = FindListKind(k.kind);
            CDList window(doc, k.kind, info->Caption, info->ListName, frame.get());
            QPrinter& printer = window.ListPrinter();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(folder + QStringLiteral("/list-print-") + QLatin1String(k.name) +
                                      QStringLiteral(".pdf"));
            if (!window.PrintListPages(printer)) {
                std::fprintf(stderr, "list %s not printed\n", k.name);
                result = 1;
            }
        }
        // Go To on the row of the two-dimensional spectrum "Matrix" (1),
        // after the view showed "Channel 0".
        Type(*frame, "VIEWSPECTRUM 0");
        bool chosen = false;
        ActOnListWindowOf([&] { Type(*frame, "SHOW SPECTRA"); },
                          [&](CDList& window) {
                              window.ListCtrl()->selectRow(1);
                              Settle();
                              window.grab().save(folder + QStringLiteral("/list-goto.png"), "PNG");
                              window.findChild<QPushButton*>(QStringLiteral("GoTo"))->click();
                              chosen = true;
                          },
                          10);
        Settle();
        if (!chosen || !frame->grab().save(folder + QStringLiteral("/list-goto-view.png"), "PNG")) {
            std::fprintf(stderr, "no picture of Go To\n");
            result = 1;
        }
    }
    for (const std::string& text : prompter.Texts()) std::fprintf(stderr, "message box: %s\n", text.c_str());
    SetListWindow(nullptr);
    frame.reset();
    pxmlProfile = nullptr;
    return result;
}
