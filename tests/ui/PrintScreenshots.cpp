// Pictures of printing, the graphic copy, the cursor objects and the
// trackers for a person to look at: a one- and a two-dimensional spectrum
// carrying markers of every kind, the page printed into a PDF file with its
// header (turned into PNG by the script), the two graphic copies as the
// clipboard holds them, and the cross-hair and the radius-and-angle read-out
// in the middle of a track. Run under Xvfb by take_print_screenshots.sh;
// the files go to the folder given.
#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeWorkerThreads.h"
#include "support/PaintingFixtures.h"

#include "app/application/VarnexApp.h"
#include "app/document/VarnexDoc.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/records/LMFHistory.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "ui/frame/InputBox.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/ports/QtPorts.h"
#include "ui/tracking/QtPickers.h"
#include "ui/view/VarnexView.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>

namespace {

void Settle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(30);
    }
}

bool Grab(QWidget& widget, const QString& path) {
    const QRect area = widget.frameGeometry();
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

void Mouse(QWidget* port, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton) {
    QMouseEvent e(type, QPointF(at), QPointF(port->mapToGlobal(at)), button,
                  type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &e);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s picture-folder\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    CQtPorts ports;
    FakeApplicationServices services;
    FakeWorkerThreads threads;
    FakeFileDialogs dialogs;
    CQtPickers pickers;
    IPickers* previous = SetPickers(&pickers);
    CVarnexDoc doc;
    doc.OnNewDocument();
    doc.SetTitle("markers.qdf");
    doc.ExperimentTitle = "Marker test page";
    auto history = std::make_unique<CLMFHistory>();
    history->Comment = "run 12: calibration source";
    doc.LMFHistoryList.push_back(std::move(history));
    VarnexApp().Modules.DAqInformation = "DAq_Simulator: simulated time-to-digital converter";
    VarnexApp().Modules.DAnInformation = "DAn_Standard: the raw values are the coordinates";
    VarnexApp().PrintHeader = 1;

    std::vector<double> counts(200);
    for (int i = 0; i < 200; ++i)
        counts[i] = std::floor(20 + 800 * std::exp(-0.5 * std::pow((i - 70) / 8.0, 2)) +
                               300 * std::exp(-0.5 * std::pow((i - 140) / 15.0, 2)));
    doc.AddSpectrum(MakeSpectrum1D(0, 200, 1, counts, "Time of flight"));
    doc.AddSpectrum(MakeSpectrum2D(0, 100, 1, 0, 100, 1, [](int x, int y) {
        return std::floor(900 * std::exp(-((x - 35) * (x - 35) + (y - 40) * (y - 40)) / 120.0) +
                          300 * std::exp(-((x - 70) * (x - 70) + (y - 65) * (y - 65)) / 300.0));
    }));
    for (int i = 0; i < 2; ++i) doc.Spectra[static_cast<std::size_t>(i)]->SpectrumNumber = i;
    doc.CurrentSpectrum = doc.Spectra[0].get();

    std::unique_ptr<CMainFrame> frame = OpenMainWindow(doc);
    if (!frame) return 1;
    frame->resize(1400, 950);
    frame->move(0, 0);
    frame->activateWindow();
    Settle();
    auto* view = dynamic_cast<CVarnexView*>(frame->GetActiveView());
    if (!view) return 1;
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    int result = 0;

    // Markers of every kind, each typed as a user would.
    Type(*frame, "VIEWSPECTRUM 0");
    Type(*frame, "MARKER 70,140");
    if (!Grab(*frame, folder + QStringLiteral("markers-1d.png"))) result = 1;
    Type(*frame, "VIEWSPECTRUM 1");
    Type(*frame, "MARKER Orthogonal,20,80");
    Type(*frame, "MARKER Box,30,35,45,50");
    Type(*frame, "MARKER RPhi,70,65,12,30");
    if (!Grab(*frame, folder + QStringLiteral("markers-2d.png"))) result = 1;

    // The page on paper, with the header along the right edge.
    if (!view->PrintToFile((folder + QStringLiteral("page-print.pdf")).toStdString())) result = 1;

    // The graphic copies as the clipboard holds them.
    view->SetZoom(2);
    Settle();
    if (!view->CopyGraphic() || !QGuiApplication::clipboard()->image().save(folder + QStringLiteral("copy-print.png")))
        result = 1;
    if (!view->CopyGraphicScreenColors() ||
        !QGuiApplication::clipboard()->image().save(folder + QStringLiteral("copy-screen.png")))
        result = 1;
    view->SetZoom(5);
    Settle();

    // The trackers in the middle of a track: the picture is taken while the
    // mouse rests, then a click ends the track.
    QWidget* port = view->viewport();
    auto pixel = [&](double x, double y) {
        const CVarnexDocSpectrum& s = *doc.CurrentSpectrum;
        return view->LogicalToClient(CPoint(WorldToLogical(s, LOGICAL_AXIS_X, x), WorldToLogical(s, LOGICAL_AXIS_Y, y)));
    };
    std::deque<std::function<void()>> steps;
    std::function<void()> next = [&] {
        if (steps.empty()) return;
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
        QTimer::singleShot(60, &application, next);
    };
    Type(*frame, "VIEWSPECTRUM 0");
    steps = {
        [&] { Mouse(port, QEvent::MouseMove, pixel(60, 400)); },
        [&] { Mouse(port, QEvent::MouseMove, pixel(72, 500)); },
        [&] {
            if (!Grab(*frame, folder + QStringLiteral("tracking-crosshair.png"))) result = 1;
        },
        [&] { Mouse(port, QEvent::MouseButtonPress, pixel(72, 500), Qt::LeftButton); },
    };
    QTimer::singleShot(60, &application, next);
    Type(*frame, "CURSOR");
    Settle();

    Type(*frame, "VIEWSPECTRUM 1");
    steps = {
        [&] { Mouse(port, QEvent::MouseMove, pixel(35, 40)); },
        [&] { Mouse(port, QEvent::MouseButtonPress, pixel(35, 40), Qt::LeftButton); },
        [&] { Mouse(port, QEvent::MouseMove, pixel(50, 60)); },
        [&] { Mouse(port, QEvent::MouseMove, pixel(52, 58)); },
        [&] {
            if (!Grab(*frame, folder + QStringLiteral("tracking-rphi.png"))) result = 1;
        },
        [&] { Mouse(port, QEvent::MouseButtonPress, pixel(52, 58), Qt::LeftButton); },
    };
    QTimer::singleShot(60, &application, next);
    Type(*frame, "CURSOR r");
    Settle();

    SetPickers(previous);
    // Closing would ask whether to keep the program's picture on the clipboard.
    QGuiApplication::clipboard()->clear();
    doc.SetModifiedFlag(false);
    frame->close();
    return result;
}
