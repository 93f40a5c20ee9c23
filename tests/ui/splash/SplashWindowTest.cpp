// The splash window over the main window: shown once when enabled, with its
// texts; closed by its timer or by the first key or button press, which
// still reaches the focused window but takes no shortcut; then the command
// line has the focus.
#include "support/QtFrameFixture.h"

#include "ui/splash/SplashWindow.h"

#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

const SplashTexts kTexts{" Version 10.1.0 2011-x64", "DAq_Simulator 1.0", "DAn_Standard 2.3", ""};

class SplashWindowTest : public ::testing::Test, public QtFrameFixture {
protected:
    SplashWindowTest() : QtFrameFixture("varnex-splash") {
        frame->show();
        frame->activateWindow();
        ProcessPendingEvents();
    }
    ~SplashWindowTest() override {
        CSplashWindow::HideSplashScreen();
        CSplashWindow::EnableSplashScreen(false);
        ProcessPendingEvents();
    }
    void Show(const SplashTexts& texts = kTexts) {
        CSplashWindow::EnableSplashScreen(true);
        CSplashWindow::ShowSplashScreen(frame.get(), texts);
        ProcessPendingEvents();
    }
    // A key as the keyboard brings it: first offered to the shortcuts, which
    // take it unless the focused window overrides them. True when a
    // shortcut would have run.
    static bool KeyReachesShortcuts(QWidget* focus, int key) {
        QKeyEvent override(QEvent::ShortcutOverride, key, Qt::NoModifier);
        override.ignore();
        QCoreApplication::sendEvent(focus, &override);
        return !override.isAccepted();
    }
    static QImage Painted(const SplashTexts& texts) {
        QImage image(CSplashWindow::kPictureWidth, CSplashWindow::kPictureHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        CSplashWindow::PaintSplash(painter, CSplashWindow::Picture(), texts);
        return image;
    }
    static bool SameIn(const QImage& a, const QImage& b, const QRect& area) { return a.copy(area) == b.copy(area); }
};

TEST_F(SplashWindowTest, ShowsOnceWhenEnabledAndClosesByItsTimerHandingTheFocusOn) {
    CSplashWindow::EnableSplashScreen(false);
    CSplashWindow::ShowSplashScreen(frame.get(), kTexts);
    EXPECT_EQ(CSplashWindow::Instance(), nullptr);
    EXPECT_FALSE(SplashActive);

    Show();
    CSplashWindow* splash = CSplashWindow::Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(SplashActive);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(519, 315));
    EXPECT_EQ(splash->Texts().Version, kTexts.Version);
    EXPECT_EQ(splash->Texts().DAqInformation, kTexts.DAqInformation);
    EXPECT_EQ(splash->Texts().DAnInformation, kTexts.DAnInformation);
    EXPECT_TRUE(splash->ClosingTimerRuns());
    Show({" Version other", "", "", ""});  // a second one while it shows
    EXPECT_EQ(CSplashWindow::Instance(), splash);
    EXPECT_EQ(splash->Texts().Version, kTexts.Version);

    // While it shows the command line does not take the focus.
    QWidget* view = dynamic_cast<QWidget*>(frame->GetActiveView());
    view->setFocus();
    frame->activateWindow();
    ProcessPendingEvents();
    frame->ApplyFocusRule();
    EXPECT_FALSE(Box().lineEdit()->hasFocus());

    QElapsedTimer waited;
    waited.start();
    while (SplashActive && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(SplashActive);
    EXPECT_GE(waited.elapsed(), 2000);  // not before its time
    ProcessPendingEvents();
    EXPECT_EQ(CSplashWindow::Instance(), nullptr);
    if (frame->isActiveWindow()) {
        EXPECT_TRUE(Box().lineEdit()->hasFocus());
    }
}

TEST_F(SplashWindowTest, FirstKeyClosesItAndReachesTheFocusWithoutShortcuts) {
    QWidget* view = dynamic_cast<QWidget*>(frame->GetActiveView());
    view->setFocus();
    Show();
    ASSERT_TRUE(SplashActive);
    EXPECT_FALSE(KeyReachesShortcuts(view, Qt::Key_F5));  // taken by the splash
    EXPECT_FALSE(SplashActive);
    EXPECT_EQ(CSplashWindow::Instance(), nullptr);
    EXPECT_TRUE(KeyReachesShortcuts(view, Qt::Key_F5));  // the next key as usual

    // The press itself still arrives where the focus is.
    Show();
    QLineEdit* line = Box().lineEdit();
    line->setFocus();
    line->clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(line, &press);
    EXPECT_FALSE(SplashActive);
    EXPECT_EQ(line->text(), QStringLiteral("x"));
}

TEST_F(SplashWindowTest, MouseButtonsCloseItOtherEventsDoNot) {
    QWidget* view = dynamic_cast<QWidget*>(frame->GetActiveView());
    Show();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
    EXPECT_TRUE(SplashActive);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        Show();
        ASSERT_TRUE(SplashActive);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        EXPECT_FALSE(SplashActive) << button;
        ProcessPendingEvents();
    }
}

TEST_F(SplashWindowTest, TextsAreDrawnWhereTheyBelongAndEmptyOnesLeaveNothing) {
    const QImage picture = Painted({"", "", "", ""});
    // A module string far longer than the line, to show the clip.
    const QImage full =
        Painted({" Version 10.1.0 2011-x64", std::string(120, 'W'), "DAn_Standard 2.3", "Beta Version X"});
    const QRect version(160, 20, 315, 18);
    const QRect beta(160, 44, 315, 20);
    const QRect daqInfo(90, 245, 385, 15);
    const QRect danInfo(90, 260, 385, 15);
    for (const QRect& area : {version, beta, daqInfo, danInfo}) EXPECT_FALSE(SameIn(picture, full, area)) << area.y();

    // An empty beta line and empty module strings leave their places alone,
    // and "DAq:" and "DAn:" still stand at the line starts.
    const QImage plain = Painted({" Version 10.1.0 2011-x64", "", "", ""});
    EXPECT_TRUE(SameIn(picture, plain, beta));
    EXPECT_TRUE(SameIn(picture, plain, daqInfo));
    EXPECT_TRUE(SameIn(picture, plain, danInfo));
    QImage bare(picture.size(), QImage::Format_RGB32);
    {
        QPainter painter(&bare);
        painter.drawPixmap(0, 0, CSplashWindow::Picture());
    }
    EXPECT_FALSE(SameIn(bare, plain, QRect(41, 245, 40, 15)));
    EXPECT_FALSE(SameIn(bare, plain, QRect(41, 260, 40, 15)));
    // Nothing is drawn outside the module lines' clip.
    EXPECT_TRUE(SameIn(picture, full, QRect(0, 285, 519, 30)));
    EXPECT_TRUE(SameIn(picture, full, QRect(476, 240, 43, 75)));
}

}  // namespace
