// Acting on the list window that a typed line opens. The line pumps events
// before the window opens and runs the window's own loop while it is open,
// so the act is scheduled before the line is typed and looks for the window
// for as long as the line runs.
#pragma once

#include "ui/lists/ListWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// The list window being shown, nullptr when none is.
inline CDList* ShownListWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<CDList*>(w); list && list->isVisible()) return list;
    return nullptr;
}

// Types the line (typeLine) and runs act on the list window it shows,
// looking again every pollMs until the line has returned. False when no
// list window opened.
inline bool ActOnListWindowOf(const std::function<void()>& typeLine, const std::function<void(CDList&)>& act,
                              int pollMs) {
    // Shared with the timers, so that one still queued when this returns
    // finds the line typed and does nothing.
    struct State {
        bool opened = false, typed = false;
        std::function<void(CDList&)> act;
        std::function<void()> look;
    };
    auto state = std::make_shared<State>();
    state->act = act;
    std::weak_ptr<State> weak = state;
    state->look = [weak, pollMs] {
        const std::shared_ptr<State> s = weak.lock();
        if (!s) return;
        CDList* window = ShownListWindow();
        if (!window) {
            if (!s->typed) QTimer::singleShot(pollMs, s->look);
            return;
        }
        s->opened = true;
        s->act(*window);
    };
    QTimer::singleShot(pollMs, state->look);
    typeLine();
    state->typed = true;
    return state->opened;
}

// ActOnListWindowOf, looking every millisecond; the window is closed with
// Done afterwards unless act closed it.
inline bool ActOnListWindowThenDone(const std::function<void()>& typeLine, const std::function<void(CDList&)>& act) {
    return ActOnListWindowOf(
        typeLine,
        [&](CDList& window) {
            act(window);
            if (window.isVisible()) window.findChild<QPushButton*>(QStringLiteral("Done"))->click();
        },
        1);
}
