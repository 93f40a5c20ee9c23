// Takes a picture of the splash window over the main window for a person to
// look at: the program's version, a beta line and both module lines. Run
// under Xvfb by take_screenshot.sh; the picture goes to the file given.
#include "app/document/VarnexDoc.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/splash/SplashWindow.h"

#include <QApplication>
#include <QPixmap>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s picture.png\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    CVarnexDoc document;
    document.OnNewDocument();
    auto frame = OpenMainWindow(document);
    if (!frame) return 1;
    CSplashWindow::EnableSplashScreen(true);
    CSplashWindow::ShowSplashScreen(frame.get(), {" Version 10.1.1109.1 1109-x64", "DAq_Simulator: simulated TDC, 8 channels",
                                                  "DAn_Standard: coordinates are the raw values", "Beta Version test build"});
    CSplashWindow* splash = CSplashWindow::Instance();
    if (!splash) return 1;
    application.processEvents();
    const bool saved = splash->grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
    CSplashWindow::HideSplashScreen();
    return saved ? 0 : 1;
}
