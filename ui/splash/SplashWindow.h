// The splash window over the main frame at start-up: the program's picture
// with its version, an optional beta line and the information strings of
// the loaded DAq and DAn modules. It closes after 2.5 seconds or at the
// first key or mouse-button press and then hands the keyboard focus to the
// command line. There is at most one, and only when it has been enabled.
#pragma once

#include "app/ports/ProgramUserInterface.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

class QPainter;

// Set while a splash window exists: the command line is not focused then,
// and the first key or button press closes the splash.
extern bool SplashActive;

class CSplashWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 519;
    static constexpr int kPictureHeight = 315;
    static constexpr int kClosingTimerId = 1;
    static constexpr int kClosingMilliseconds = 2500;

    static void EnableSplashScreen(bool enable);
    // Shows the splash over parent when enabled and none exists yet.
    static void ShowSplashScreen(QWidget* parent, const SplashTexts& texts);
    static void HideSplashScreen();
    // The one splash, nullptr when none exists.
    static CSplashWindow* Instance() { return s_instance; }

    const SplashTexts& Texts() const { return m_texts; }
    // The closing timer runs while the window exists.
    bool ClosingTimerRuns() const { return m_closingTimer.isActive(); }

    // The picture with the texts on it, as the window shows it.
    static void PaintSplash(QPainter& painter, const QPixmap& picture, const SplashTexts& texts);
    // The program's artwork: a dark field whose texts are drawn in light grey.
    static QPixmap Picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSplashWindow(QWidget* parent, const SplashTexts& texts);
    ~CSplashWindow() override;
    bool Create();

    QPixmap m_picture;
    SplashTexts m_texts;
    QBasicTimer m_closingTimer;

    static CSplashWindow* s_instance;
    static bool s_enabled;
};
