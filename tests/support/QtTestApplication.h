// The Qt application of a GUI test program, a helper that lets queued
// events run, and key presses as the keyboard gives them.
#pragma once

#include "platform/qt/QtTestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>


// The test program's one application (offscreen unless the environment
// names another platform).
inline QApplication& TestApplication() { return QtTestApp(); }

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
