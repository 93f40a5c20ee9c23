// Pictures of the main window for a person to look at, on a 1600 x 1000
// screen: the first window (no stored placement) over the document the demo
// saved, a two-dimensional picture and its info box, the reference page of
// one command as the program installs it, and the About box. Run under Xvfb
// by take_window_screenshots.sh; the pictures go to the folder given.
#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeWorkerThreads.h"

#include "app/document/VarnexDoc.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Paths.h"
#include "ui/frame/AboutDialog.h"
#include "ui/frame/HelpTopics.h"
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
#include <QTextBrowser>
#include <QThread>

#include <cmath>
#include <cstdio>

namespace {

void Settle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(30);
    }
}

bool Grab(const QRect& area, const QString& path) {
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    std::printf("%s\n", qPrintable(path));
    return picture.save(path, "PNG");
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
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s demo.qdf program-folder picture-folder\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    CQtPorts ports;
    FakeApplicationServices services;
    FakeWorkerThreads threads;
    FakeFileDialogs dialogs;
    SetProgramFolder(argv[2]);
    CVarnexDoc doc;
    doc.OnNewDocument();
    if (!doc.OnOpenDocument(argv[1])) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    // On a shared machine the demo's recording is refused while other
    // VarnexPC programs run, and its spectra stay empty: they are then
    // filled with two peaks, so that the pictures show their maps and bars.
    for (const auto& s : doc.Spectra) {
        if (!s || s->Type == SPECTRUM_MULTIVIEW) continue;
        double total = 0;
        for (int i = 0; i < s->Counts.GetSize(); ++i) total += s->Counts[i];
        if (total != 0) continue;
        std::printf("spectrum %d is empty (the demo's run was refused): filled with two peaks\n", s->SpectrumNumber);
        const int nx = s->ChannelsX, ny = s->Type == SPECTRUM_2D ? s->ChannelsY : 1;
        for (int iy = 0; iy < ny; ++iy)
            for (int ix = 0; ix < nx; ++ix) {
                const double x = static_cast<double>(ix) / nx, y = ny > 1 ? static_cast<double>(iy) / ny : 0.4;
                s->Counts[iy * nx + ix] = std::floor(
                    900 * std::exp(-((x - 0.3) * (x - 0.3) + (y - 0.35) * (y - 0.35)) / 0.004) +
                    400 * std::exp(-((x - 0.65) * (x - 0.65) + (y - 0.6) * (y - 0.6)) / 0.02) + 5 * x);
            }
    }
    std::unique_ptr<CMainFrame> frame = OpenMainWindow(doc);
    if (!frame) return 1;
    frame->activateWindow();
    Settle();
    const QString folder = QString::fromLocal8Bit(argv[3]) + QLatin1Char('/');
    int result = 0;

    // The window as a first start places it, showing the overview page.
    Type(*frame, "VIEWSPECTRUM Overview");
    if (!Grab(frame->frameGeometry(), folder + QStringLiteral("window-first.png"))) result = 1;

    // A two-dimensional picture, and its info box (left of the plot: the
    // colour bar, its label, the mode line and the smallest and largest count).
    Type(*frame, "VIEWSPECTRUM Channel 1 against channel 0");
    if (!Grab(frame->frameGeometry(), folder + QStringLiteral("window-2d.png"))) result = 1;
    if (auto* view = dynamic_cast<CVarnexView*>(frame->GetActiveView())) {
        const QWidget* port = view->viewport();
        const QImage& page = view->FastBitmap();
        const QPoint origin = port->mapToGlobal(QPoint(0, 0));
        const double sx = page.width() / 2970.0, sy = page.height() / 2100.0;
        const QRect info(origin.x() + static_cast<int>(20 * sx), origin.y() + static_cast<int>(1250 * sy),
                         static_cast<int>(680 * sx), static_cast<int>(400 * sy));
        if (!Grab(info, folder + QStringLiteral("window-2d-info.png"))) result = 1;
    }

    // A fine map (1024 x 1024 channels, cells smaller than a pixel, so the
    // view rasterises them) in COLOR and in DENSITY.
    Type(*frame, "DEFINE2DIMENSIONALSPECTRUM 0,1023,1,t0,,0,1023,1,t1,,none,always,Fine map");
    CVarnexDocSpectrum* fine = doc.Spectra.empty() ? nullptr : doc.Spectra.back().get();
    if (fine && fine->Title == "Fine map" && fine->Type == SPECTRUM_2D) {
        const int nx = fine->ChannelsX, ny = fine->ChannelsY;
        for (int iy = 0; iy < ny; ++iy)
            for (int ix = 0; ix < nx; ++ix) {
                const double x = static_cast<double>(ix) / nx, y = static_cast<double>(iy) / ny;
                fine->Counts[iy * nx + ix] = std::floor(
                    900 * std::exp(-((x - 0.3) * (x - 0.3) + (y - 0.35) * (y - 0.35)) / 0.004) +
                    400 * std::exp(-((x - 0.65) * (x - 0.65) + (y - 0.6) * (y - 0.6)) / 0.02) +
                    60 * std::exp(-((x - 0.7) * (x - 0.7) + (y - 0.2) * (y - 0.2)) / 0.0004) + 5 * x);
            }
        Type(*frame, "VIEWSPECTRUM Fine map");
        Type(*frame, "MODE2D COLOR");
        if (!Grab(frame->frameGeometry(), folder + QStringLiteral("window-2d-color.png"))) result = 1;
        Type(*frame, "MODE2D DENSITY");
        if (!Grab(frame->frameGeometry(), folder + QStringLiteral("window-2d-density.png"))) result = 1;
    } else {
        std::fprintf(stderr, "the fine map was not defined\n");
        result = 1;
    }

    // The reference page of one command, as the program would hand it to the browser.
    QTextBrowser browser;
    browser.resize(900, 700);
    browser.setSource(HelpUrl("UPDATESPECTRUM", HelpFolder()));
    browser.show();
    browser.move(20, 20);
    Settle();
    if (!Grab(browser.frameGeometry(), folder + QStringLiteral("help-updatespectrum.png"))) result = 1;
    browser.hide();

    CDAboutDlg about(CDAboutDlg::TitleLine("r1", "10.1.0.0"), "", "DAq_Simulator: simulated time-to-digital converter",
                     "DAn_Standard: the raw values are the coordinates", frame.get());
    about.show();
    Settle();
    if (!Grab(about.frameGeometry(), folder + QStringLiteral("about-box.png"))) result = 1;
    about.close();

    doc.SetModifiedFlag(false);
    frame->close();
    return result;
}
