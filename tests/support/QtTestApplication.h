// The one Qt application of a GUI test program, made on first use (tests run
// on Qt's offscreen platform), and a helper that lets queued events run.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <cstdlib>

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "VarnexPCuiTest";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the events that are waiting (queued calls from other threads
// included).
inline void ProcessPendingEvents() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A key press as the keyboard gives it.
inline void PressKey(QWidget* target, int key, bool autoRepeat = false, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &release);
}
