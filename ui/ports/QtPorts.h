// The Qt forms of the core's interfaces to the user interface, installed
// together for as long as the program has its window: message boxes as Qt
// dialogs and the message pumps on Qt's event loop. (The main frame and the
// command history are the window's own: ui/frame.)
#pragma once

#include "platform/qt/QtPrompter.h"
#include "platform/qt/QtPump.h"

class CQtPorts {
public:
    CQtPorts() = default;
    CQtPorts(const CQtPorts&) = delete;
    CQtPorts& operator=(const CQtPorts&) = delete;

    // The message boxes, for the program's list of services.
    QtPrompter& MessageBoxes() { return m_prompter; }

private:
    QtPrompter m_prompter;
    QtPump m_pump;
};
