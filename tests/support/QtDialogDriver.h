// Drives modal dialogs as a user would: an action waits (in the event loop
// that the dialog's exec runs) until the dialog of a given object name is the
// active modal window, then fills its controls and presses a button. A
// dialog that never comes fails the test instead of hanging it: after the
// wait any other modal dialog is cancelled.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs action on the modal dialog named name once it shows (within about
// ten seconds of event-loop time).
inline void WhenModal(const QString& name, std::function<void(QDialog&)> action, int triesLeft = 2000) {
    QTimer::singleShot(triesLeft == 2000 ? 0 : 5, qApp, [name, action, triesLeft] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal && modal->objectName() == name && modal->isVisible()) {
            action(*modal);
            return;
        }
        if (triesLeft > 0) {
            WhenModal(name, action, triesLeft - 1);
            return;
        }
        ADD_FAILURE() << "the dialog " << name.toStdString() << " did not open";
        if (modal) modal->reject();
    });
}

template <class Control>
Control* Find(QWidget& dialog, const char* name) {
    auto* control = dialog.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << "no control " << name << " in " << dialog.objectName().toStdString();
    return control;
}

inline void SetText(QWidget& dialog, const char* name, const QString& text) {
    if (auto* edit = Find<QLineEdit>(dialog, name)) edit->setText(text);
}

// Clicks a button (push, radio or check) as the mouse does.
inline void Click(QWidget& dialog, const char* name) {
    if (auto* button = Find<QAbstractButton>(dialog, name)) button->click();
}

inline void Choose(QWidget& dialog, const char* name, int index) {
    if (auto* box = Find<QComboBox>(dialog, name)) box->setCurrentIndex(index);
}

inline void PressOK(QWidget& dialog) { Click(dialog, "OK"); }
inline void PressCancel(QWidget& dialog) { Click(dialog, "Cancel"); }
