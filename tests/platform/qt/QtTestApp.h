// One QApplication for a test program (fonts and painters need it), on the
// offscreen platform unless the environment names another.
#pragma once

#include <QApplication>

#include <cstdlib>

inline QApplication& QtTestApp() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "varnex-qt-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own statics may already be gone, and an
    // application that saw input events would crash tearing down its devices.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
