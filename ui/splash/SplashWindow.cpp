/*
 * Paints a splash picture with version texts and manages the one window that shows it.
 * ShowSplashScreen does nothing unless the splash was enabled first; otherwise it builds the
 * window, and Create draws the picture, centres the window, starts the closing timer and installs
 * an application-wide event filter. Timer, key and mouse press all end in HideSplashScreen, which
 * stops the timer, removes the filter and clears s_instance and SplashActive.
 */
#include "ui/splash/SplashWindow.h"

#include "platform/qt/QtText.h"
#include "ui/frame/MainFrame.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextOption>
#include <QTimerEvent>

bool SplashActive = false;
CSplashWindow* CSplashWindow::s_instance = nullptr;
bool CSplashWindow::s_enabled = false;

namespace {

const QColor kTextColour(192, 192, 192);

// The fonts as the picture's texts need them: heights are pixel heights.
QFont SplashFont(int pixelHeight, QFont::Weight weight) {
    QFont font(QStringLiteral("Tahoma"));
    // Pixel sizes, not points, keep the texts in step with the picture's fixed rectangles whatever
    // the screen's resolution.
    font.setPixelSize(pixelHeight);
    font.setWeight(weight);
    return font;
}

// A rectangle from its corners, right and bottom excluded.
QRect Corners(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

}  // namespace

void CSplashWindow::EnableSplashScreen(bool enable) { s_enabled = enable; }

void CSplashWindow::ShowSplashScreen(QWidget* parent, const SplashTexts& texts) {
    if (!s_enabled || s_instance) return;
    auto* splash = new CSplashWindow(parent, texts);
    if (!splash->Create()) {
        // The destructor clears s_instance, which the constructor had set, so a later attempt is
        // possible.
        delete splash;
        return;
    }
    // repaint() draws at once instead of waiting for the event loop to deliver a paint event.
    splash->repaint();
    SplashActive = true;
}

void CSplashWindow::HideSplashScreen() {
    if (s_instance) {
        s_instance->m_closingTimer.stop();
        qApp->removeEventFilter(s_instance);
        s_instance->hide();
        // Deferred because timerEvent and eventFilter call this from inside the very object that
        // is to go.
        s_instance->deleteLater();
        // The pointer goes with the window, not with the later deletion, so
        // that a second start-up cannot show the splash twice meanwhile.
        s_instance = nullptr;
    }
    SplashActive = false;
}

CSplashWindow::CSplashWindow(QWidget* parent, const SplashTexts& texts)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_texts(texts) {
    setObjectName(QStringLiteral("CSplashWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::ArrowCursor);
    s_instance = this;
}

CSplashWindow::~CSplashWindow() {
    // After HideSplashScreen the pointer is null or may already name a newer splash, which a late
    // deletion must not clear. It still matches when the parent deletes a splash that is showing.
    if (s_instance == this) {
        s_instance = nullptr;
        SplashActive = false;
    }
    qApp->removeEventFilter(this);
}

bool CSplashWindow::Create() {
    m_picture = Picture();
    if (m_picture.isNull()) return false;
    setFixedSize(m_picture.size());
    // Centred on the owner, or on the screen without one.
    const QRect around = parentWidget() && parentWidget()->isVisible()
                             ? parentWidget()->frameGeometry()
                             : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
    // An owner at (100, 100), 1000 by 800, has its centre at (599, 499); less half the picture,
    // 259 and 157, the splash goes to (340, 342).
    move(around.center() - QPoint(width() / 2, height() / 2));
    show();
    m_closingTimer.start(kClosingMilliseconds, this);
    // Installed on the application, so a press in another of its windows closes the splash too.
    qApp->installEventFilter(this);
    return true;
}

QPixmap CSplashWindow::Picture() {
    QPixmap picture(kPictureWidth, kPictureHeight);
    QPainter painter(&picture);
    QLinearGradient field(0, 0, 0, kPictureHeight);
    field.setColorAt(0.0, QColor(18, 34, 64));
    field.setColorAt(1.0, QColor(6, 10, 22));
    painter.fillRect(picture.rect(), field);
    // A spectrum's outline behind the name, for the product's look.
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF peak;
    for (int x = 0; x <= kPictureWidth; x += 3) {
        const double u = (x - 300.0) / 38.0;
        const double v = (x - 130.0) / 20.0;
        // Two bell curves rise from a base line at y = 230; they are subtracted because y grows
        // downwards. At x = 300 the first has its full 120 and the second is near 0, so the line
        // peaks at y = 110.
        peak << QPointF(x, 230.0 - 120.0 * std::exp(-u * u / 2) - 45.0 * std::exp(-v * v / 2));
    }
    painter.setPen(QPen(QColor(70, 120, 190), 2));
    painter.drawPolyline(peak);
    painter.setPen(QColor(235, 240, 250));
    painter.setFont(SplashFont(54, QFont::Bold));
    painter.drawText(Corners(30, 150, 500, 225), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("VarnexPC"));
    painter.setPen(QColor(120, 140, 170));
    painter.drawLine(41, 240, 475, 240);
    return picture;
}

void CSplashWindow::PaintSplash(QPainter& painter, const QPixmap& picture, const SplashTexts& texts) {
    painter.drawPixmap(0, 0, picture);
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(kTextColour);
    painter.setFont(SplashFont(20, QFont::Bold));
    // A line wider than its place (a long revision, a wider stand-in for the
    // font) goes on to the left rather than losing its beginning.
    const int rightAligned = Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip;
    painter.drawText(Corners(160, 20, 475, 235), rightAligned, ToDisplayText(texts.Version));
    if (!texts.BetaInformation.empty())
        painter.drawText(Corners(160, 38, 475, 235), rightAligned, ToDisplayText(texts.BetaInformation));

    painter.setFont(SplashFont(15, QFont::DemiBold));
    // Set after the version lines, which may run past their place; here a long text is cut at x =
    // 475. The area is 40 high and holds two lines that start 15 apart.
    painter.setClipRect(Corners(41, 245, 475, 285));
    QTextOption tabs(Qt::AlignLeft | Qt::AlignTop);
    tabs.setWrapMode(QTextOption::NoWrap);
    tabs.setTabStopDistance(8);
    painter.drawText(Corners(41, 245, 475, 285), QStringLiteral("DAq:\t") + ToDisplayText(texts.DAqInformation), tabs);
    painter.drawText(Corners(41, 260, 475, 285), QStringLiteral("DAn:\t") + ToDisplayText(texts.DAnInformation), tabs);
    painter.restore();
}

void CSplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintSplash(painter, m_picture, m_texts);
}

void CSplashWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_closingTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    QWidget* parent = parentWidget();
    HideSplashScreen();
    // Comes after HideSplashScreen because the command line is not focused while SplashActive is
    // set. A parent of another type, or none, is skipped.
    if (auto* frame = qobject_cast<CMainFrame*>(parent)) frame->ApplyFocusRule();
}

void CSplashWindow::closeEvent(QCloseEvent* event) {
    // WA_DeleteOnClose is off, so the object outlives the close and is still deleted through
    // HideSplashScreen or by its parent.
    m_closingTimer.stop();
    QWidget::closeEvent(event);
}

// The first key or mouse-button press closes the splash. The press itself
// still reaches the window that has the focus, but no shortcut takes it.
bool CSplashWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Qt sends this before the key press. Accepting it makes the key arrive as an ordinary
            // press, and the filter is already removed by then.
            HideSplashScreen();
            event->accept();
            return true;
        case QEvent::KeyPress:
            HideSplashScreen();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress: {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            // Other buttons, such as the side buttons of a mouse, leave the splash open.
            if (button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton) HideSplashScreen();
            return false;
        }
        default: return QWidget::eventFilter(watched, event);
    }
}
