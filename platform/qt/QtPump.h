// The message pumps on Qt: the core's pump hook processes the pending Qt
// events of the user-interface thread, and a call that another thread sends
// to the user-interface thread wakes its event loop, which then runs the
// queued calls. On any other thread the hook does nothing: that thread has no
// windows.
#pragma once

#include <functional>

class QtPump {
public:
    // Installs the hook and the wake-up; the destructor puts back what was
    // there before.
    QtPump();
    ~QtPump();
    QtPump(const QtPump&) = delete;
    QtPump& operator=(const QtPump&) = delete;

private:
    std::function<void()> m_previousHook;
};
