// Pictures of the spectrum view after the demonstration's replay, for a
// person to look at: the main window over the document that the demo saved,
// showing (through VIEWSPECTRUM typed into the command line) a one- and a
// two-dimensional spectrum and the overview page. Run under Xvfb by
// take_demo_screenshots.sh; the pictures go to the folder given.
#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeWorkerThreads.h"

#include "app/document/VarnexDoc.h"
#include "ui/frame/InputBox.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/ports/QtPorts.h"
#include "ui/view/VarnexView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

void Settle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(30);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s demo.qdf folder\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    CQtPorts ports;
    FakeApplicationServices services;
    FakeWorkerThreads threads;
    FakeFileDialogs dialogs;
    CVarnexDoc doc;
    doc.OnNewDocument();
    if (!doc.OnOpenDocument(argv[1])) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::unique_ptr<CMainFrame> frame = OpenMainWindow(doc);
    if (!frame) return 1;
    frame->resize(1200, 860);
    frame->move(0, 0);
    frame->activateWindow();
    Settle();

    const QString folder = QString::fromLocal8Bit(argv[2]);
    struct Shot {
        const char* line;
        const char* file;
    };
    const Shot shots[] = {{"VIEWSPECTRUM Channel 0", "demo-1d.png"},
                          {"VIEWSPECTRUM Channel 1 against channel 0", "demo-2d.png"},
                          {"VIEWSPECTRUM Overview", "demo-overview.png"}};
    int result = 0;
    for (const Shot& shot : shots) {
        CInputBox& box = *frame->InputBox();
        box.SetEditText(shot.line);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box.lineEdit(), &enter);
        Settle();
        const QRect area = frame->frameGeometry();
        const QPixmap picture =
            QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        const QString path = folder + QLatin1Char('/') + QLatin1String(shot.file);
        if (!picture.save(path, "PNG")) result = 1;
        std::printf("%s: %s\n", shot.line, qPrintable(path));
    }
    doc.SetModifiedFlag(false);
    frame->close();
    return result;
}
