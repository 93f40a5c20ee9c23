// Takes pictures of the main window for a person to look at. By default the
// window over a new document, three lines typed into the command line (so
// the history holds them) and the history list opened. With --screen it
// waits (at most 30 seconds) until another program has put a window on the
// screen and takes the whole screen: the program VarnexPC as it starts. Run
// under Xvfb by take_screenshot.sh; the picture goes to the path given.
#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeWorkerThreads.h"
#include "support/ScratchFolder.h"

#include "app/document/VarnexDoc.h"
#include "ui/frame/InputBox.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/ports/QtPorts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <cstdio>

namespace {

// True when the picture holds more than the empty screen's one colour.
bool ShowsSomething(const QImage& image) {
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixel(x, y) != first) return true;
    return false;
}

int TakeScreen(const QString& picture) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QElapsedTimer waited;
    waited.start();
    // Polls until a window is there, then gives it a moment to paint fully.
    while (!ShowsSomething(screen->grabWindow(0).toImage())) {
        if (waited.elapsed() > 30000) return 1;
        QThread::msleep(100);
    }
    QThread::msleep(1500);
    return screen->grabWindow(0).save(picture, "PNG") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [--screen] picture.png\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    if (QString::fromLocal8Bit(argv[1]) == QLatin1String("--screen") && argc > 2)
        return TakeScreen(QString::fromLocal8Bit(argv[2]));
    ScratchFolder folder("varnex-screenshot");
    CQtPorts ports;
    FakeApplicationServices services;
    FakeWorkerThreads threads;
    FakeFileDialogs dialogs;
    CVarnexDoc doc;
    doc.OnNewDocument();
    std::unique_ptr<CMainFrame> frame = OpenMainWindow(doc);
    if (!frame) return 1;
    frame->move(0, 0);
    frame->activateWindow();

    CInputBox& box = *frame->InputBox();
    for (const char* line : {"Coordinate x, raw channel 0", "Coordinate y, raw channel 1", "Parameter 0,2.5"}) {
        box.SetEditText(line);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box.lineEdit(), &enter);
    }
    box.SetEditText("define1dimensionalspectrum 0,1024,1,x,always,Time of flight");

    // Two pictures: the window as it stands, and the same with the history
    // list of the command line opened (a window of its own, so the whole
    // screen is taken).
    const QString picture = QString::fromLocal8Bit(argv[1]);
    QString withHistory = picture;
    withHistory.replace(QStringLiteral(".png"), QStringLiteral("-history.png"));
    int result = 1;
    QTimer::singleShot(700, [&] {
        const QRect area = frame->frameGeometry();
        const QPixmap shot =
            QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        result = shot.save(picture, "PNG") ? 0 : 1;
        box.showPopup();
    });
    QTimer::singleShot(1400, [&] {
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        if (!shot.save(withHistory, "PNG")) result = 1;
        box.hidePopup();
        // The typed lines changed the document; nobody is there to answer
        // the save question.
        doc.SetModifiedFlag(false);
        frame->close();
        application.quit();
    });
    application.exec();
    if (result == 0) std::printf("main window pictures: %s, %s\n", qPrintable(picture), qPrintable(withHistory));
    return result;
}
