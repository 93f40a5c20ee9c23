// The pumps on Qt: the core's pump runs the waiting Qt events on the
// user-interface thread and nothing on another thread; a call sent from a
// worker thread wakes the event loop, which runs it on the interface thread.
#include "support/QtTestApplication.h"

#include "app/application/VarnexApp.h"
#include "platform/Pump.h"
#include "platform/qt/QtPump.h"
#include "utilities/Bridge.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class QtPumpTest : public ::testing::Test {
protected:
    QApplication& qt = TestApplication();
};

TEST_F(QtPumpTest, ThePumpRunsQueuedEventsOnTheInterfaceThreadOnly) {
    QtPump pump;
    ASSERT_TRUE(HasPumpHook());
    std::atomic<int> ran{0};
    QTimer::singleShot(0, qApp, [&ran] { ++ran; });
    std::thread worker([] { RunPumpHook(); });  // no windows there: nothing runs
    worker.join();
    EXPECT_EQ(ran.load(), 0);
    RunPumpHook();
    EXPECT_EQ(ran.load(), 1);
}

TEST_F(QtPumpTest, ACallSentFromAWorkerRunsInTheEventLoop) {
    CVarnexApp app;
    app.Install();  // this thread becomes the interface thread
    const bool hookBefore = HasPumpHook();
    {
        QtPump pump;
        std::atomic<bool> onGuiThread{false};
        std::atomic<bool> sent{false};
        QEventLoop loop;
        std::thread worker([&] {
            sent = SendToGuiThread([&] { onGuiThread = QThread::currentThread() == qApp->thread(); });
            QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a generous bound
        loop.exec();
        worker.join();
        EXPECT_TRUE(sent.load());
        EXPECT_TRUE(onGuiThread.load());
    }
    EXPECT_EQ(HasPumpHook(), hookBefore);  // what was there before is back
    app.Uninstall();
}

}  // namespace
