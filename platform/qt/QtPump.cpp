/*
 * Connects the core's two pump callbacks to Qt's event loop for as long as a QtPump lives.
 */
#include "platform/qt/QtPump.h"

#include "platform/Pump.h"
#include "utilities/Bridge.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool OnGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

QtPump::QtPump() {
    m_previousHook = SetPumpHook([] {
        if (OnGuiThread()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
    SetSentCallNotifier([] {
        // The queued call runs later on the application's thread, not inside the notifier.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { ProcessSentCalls(); }, Qt::QueuedConnection);
    });
}

QtPump::~QtPump() {
    SetSentCallNotifier({});
    SetPumpHook(std::move(m_previousHook));
}
