/*
 * Builds the pane widgets from one table and keeps them up to date on the user-interface thread. A
 * timer tick enters OnTimer, which fetches the inputs through the ReadInputs callback, lets
 * m_ticker work out the value and then writes a label, moves the progress bar or asks for a
 * repaint. The two drawn panes store nothing themselves: while painting they ask the bar for the
 * lamp picture or speed level. UpdatePanes applies the on/off flags. Until CreateStatusBar has
 * filled m_panes, Pane finds nothing and updates have no effect.
 */
#include "ui/frame/VarnexStatusBar.h"

#include "ui/frame/FrameResources.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>

#include <ctime>

namespace {

struct PaneSpec {
    int id;
    const char* widthText;  // sets the width, as the string table's text does
    const char* tip;
    const char* firstText;
};

// The table order is the order in which the panes are added to the bar. Width texts are samples of
// long content, such as the largest signed 64-bit number for the events. ID_PANE_MESSAGE has no
// entry, so Pane gives nullptr for it.
constexpr PaneSpec kPanes[] = {
    {ID_PANE_FILE_COUNTER, "99999 of 99999 - 99999", "Actual file number in Multi File DAn/DAq mode", ""},
    {ID_PANE_EST, "EST 99 99:99:99", "ESimatedTime remaining during DAn/DAq mode", "EST 99 99:99:99"},
    {ID_PANE_PROGRESS, "----------Progress----------", "DAq/DAn Progress", ""},
    {ID_PANE_EVENTS, "9223372036854775807", "Number of Events processed during DAn/DAq mode", "9223372036854775807"},
    {ID_PANE_RATE, "99999999Hz", "Eventrate during DAn/DAq mode", ""},
    {ID_PANE_SPD, "SPD", "DAq/DAn Speedometer", ""},
    {ID_PANE_STA, "STA", "DAn/DAq State", ""},
    {ID_PANE_CLOCK, "88:88:88", "88:88:88", "88:88:88"},
};

QRect ToQRect(const PaneRect& r) { return QRect(r.x, r.y, r.width, r.height); }

// The STA pane: the lamp picture of the run's state.
class StatePane : public QWidget {
public:
    StatePane(const CVarnexStatusBar& bar, QWidget* parent) : QWidget(parent), m_bar(bar) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect area = ToQRect(LampRect(width(), height()));
        // The picture is square, centred in its place.
        const int side = std::max(0, std::min(area.width(), area.height()) - 4);
        // QRect::center names a whole pixel, and the added 0.5 moves to its middle: an area at x
        // 12 and 15 wide has centre pixel 19, so the box is centred on 19.5.
        const QRectF box(area.center().x() - side / 2.0 + 0.5, area.center().y() - side / 2.0 + 0.5, side, side);
        painter.setPen(Qt::NoPen);
        // Fills the left and right thirds of the box and leaves the middle one free, which makes a
        // pause sign.
        auto bars = [&](const QColor& colour) {
            painter.setBrush(colour);
            const double w = box.width() / 3.0;
            painter.drawRect(QRectF(box.left(), box.top(), w, box.height()));
            painter.drawRect(QRectF(box.right() - w, box.top(), w, box.height()));
        };
        // A triangle pointing right, from the two left corners to the middle of the right edge.
        auto triangle = [&](const QColor& colour) {
            QPainterPath path;
            path.moveTo(box.topLeft());
            path.lineTo(box.right(), box.center().y());
            path.lineTo(box.bottomLeft());
            path.closeSubpath();
            painter.fillPath(path, colour);
        };
        switch (m_bar.CurrentLampPicture()) {
            case LampPicture::Idle:
                painter.setBrush(QColor(255, 255, 0));
                painter.drawRect(box);
                break;
            case LampPicture::Paused: bars(QColor(255, 255, 0)); break;
            case LampPicture::MultiFile: bars(QColor(0, 0, 255)); break;
            case LampPicture::Hardware: triangle(QColor(255, 0, 0)); break;
            case LampPicture::File: triangle(QColor(0, 255, 0)); break;
        }
    }

private:
    const CVarnexStatusBar& m_bar;
};

// The SPD pane: a bar as high as the decimal order of the event rate.
class SpeedPane : public QWidget {
public:
    SpeedPane(CVarnexStatusBar& bar, QWidget* parent) : QWidget(parent), m_bar(bar) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // Level and lamp state are read at paint time, so a change shows only after update() was
        // called on this pane.
        const std::optional<PaneRect> rect = SpeedBarRect(m_bar.SpeedLevel(), m_bar.LampState(), width(), height());
        if (!rect) return;
        QColor colour(0, 0, 0);
        switch (SpeedColourOf(m_bar.LampState())) {
            case SpeedColour::Green: colour = QColor(0, 255, 0); break;
            case SpeedColour::Red: colour = QColor(255, 0, 0); break;
            case SpeedColour::Black: break;
        }
        QPainter(this).fillRect(ToQRect(*rect), colour);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (m_bar.SpeedometerDoubleClicked) m_bar.SpeedometerDoubleClicked();
        QWidget::mouseDoubleClickEvent(event);
    }

private:
    CVarnexStatusBar& m_bar;
};

}  // namespace

CVarnexStatusBar::CVarnexStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setWindowTitle(BarTitle(BAR_TITLE_STATUS));
}

// Meant to run once, as each call creates a new set of widgets. The flags may be set before it,
// since UpdatePanes at its end applies them.
bool CVarnexStatusBar::CreateStatusBar() {
    for (const PaneSpec& spec : kPanes) {
        const int width = fontMetrics().horizontalAdvance(QString::fromUtf8(spec.widthText)) + 8;
        QWidget* pane = nullptr;
        if (spec.id == ID_PANE_STA) {
            pane = new StatePane(*this, this);
        } else if (spec.id == ID_PANE_SPD) {
            pane = new SpeedPane(*this, this);
        } else if (spec.id == ID_PANE_PROGRESS) {
            m_progress = new QProgressBar(this);
            m_progress->setRange(0, 100);
            m_progress->setValue(0);
            m_progress->setTextVisible(true);
            m_progress->setMaximumHeight(fontMetrics().height() + 2);
            pane = m_progress;
        } else {
            auto* label = new QLabel(QString::fromUtf8(spec.firstText), this);
            label->setAlignment(Qt::AlignCenter);
            pane = label;
        }
        pane->setObjectName(QStringLiteral("Pane%1").arg(spec.id));
        pane->setToolTip(QString::fromUtf8(spec.tip));
        pane->setMinimumWidth(width);
        if (spec.id == ID_PANE_STA || spec.id == ID_PANE_SPD) {
            // The drawn panes get a fixed width, at least the font height plus 8, so the pictures
            // have room even where the sample text is narrow.
            pane->setFixedWidth(std::max(width, fontMetrics().height() + 8));
            pane->setMinimumHeight(fontMetrics().height() + 2);
        }
        // Permanent widgets sit at the right end of a QStatusBar and are not covered by temporary
        // messages.
        addPermanentWidget(pane);
        m_panes[spec.id] = pane;
    }
    // Replaces the clock's sample text at once instead of leaving it until the first tick.
    OnTimer(ID_PANE_CLOCK);
    UpdatePanes();
    return true;
}

QWidget* CVarnexStatusBar::Pane(int paneId) const {
    const auto found = m_panes.find(paneId);
    return found == m_panes.end() ? nullptr : found->second;
}

QString CVarnexStatusBar::PaneText(int paneId) const {
    const auto* label = qobject_cast<const QLabel*>(Pane(paneId));
    // isHidden is true only for a pane that was hidden itself, so the text is still given while
    // the whole window is not shown. The progress and drawn panes are no labels and give an empty
    // string.
    return label && !label->isHidden() ? label->text() : QString();
}

void CVarnexStatusBar::SetText(int paneId, const std::string& text) {
    if (auto* label = qobject_cast<QLabel*>(Pane(paneId))) label->setText(QString::fromStdString(text));
}

// Without a callback the default inputs have HasDocument false, so the event, rate and progress
// ticks deliver nothing.
RunPaneInputs CVarnexStatusBar::Inputs() const { return ReadInputs ? ReadInputs() : RunPaneInputs{}; }

LampPicture CVarnexStatusBar::CurrentLampPicture() const {
    return LampPictureOf(m_ticker.LampState, MultiFileRunning && MultiFileRunning());
}

void CVarnexStatusBar::OnTimer(int paneId) {
    switch (paneId) {
        case ID_PANE_CLOCK: {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            SetText(ID_PANE_CLOCK, ClockText(local));
            break;
        }
        case ID_PANE_FILE_COUNTER:
            SetText(ID_PANE_FILE_COUNTER, FileCounterText(FileCounterPaneOn.load() != 0, FileCounterCurrent.load(),
                                                          FileCounterFirst.load(), FileCounterLast.load()));
            break;
        case ID_PANE_EVENTS:
            // No value means no document, and the label then keeps its last text.
            if (const auto text = m_ticker.TickEvents(Inputs())) SetText(ID_PANE_EVENTS, *text);
            break;
        case ID_PANE_RATE:
            if (const auto text = m_ticker.TickRate(Inputs())) SetText(ID_PANE_RATE, *text);
            break;
        case ID_PANE_EST: SetText(ID_PANE_EST, m_ticker.TickEstimate(Inputs())); break;
        case ID_PANE_PROGRESS:
            if (const auto percent = m_ticker.TickProgress(Inputs(), ProgressState.load())) {
                ProgressPercent = *percent;
                UpdateProgressPane();
            }
            break;
        case ID_PANE_SPD:
            // The returned level is not needed here, because SpeedPane fetches it from the bar
            // when it paints.
            m_ticker.TickSpeed(Inputs());
            if (QWidget* pane = Pane(ID_PANE_SPD)) pane->update();
            break;
        case ID_PANE_STA:
            // Only repaints; the lamp state itself changes in UpdateLampPane. The picture can
            // still differ, because MultiFileRunning is asked again at each paint.
            if (QWidget* pane = Pane(ID_PANE_STA)) pane->update();
            break;
        default: break;
    }
}

void CVarnexStatusBar::UpdateLampPane() {
    if (m_ticker.UpdateLamp(Inputs()))
        if (QWidget* pane = Pane(ID_PANE_STA)) pane->update();
}

void CVarnexStatusBar::UpdateProgressPane() {
    if (!m_progress) return;
    if (ProgressState.load() != 0) {
        ProgressState = 2;
        // A percentage outside the range, say 103 once the counter has passed the end, leaves the
        // bar at its last value.
        if (ProgressPercent >= 0 && ProgressPercent <= 100) m_progress->setValue(ProgressPercent);
    } else {
        m_progress->reset();
        ProgressPercent = 0;
    }
}

void CVarnexStatusBar::UpdatePanes() {
    // Each flag is loaded once, so a pane's text and visibility follow the same value even if a
    // worker thread switches the flag meanwhile. The speed, state and clock panes have no flag and
    // are not touched here.
    const std::pair<int, bool> shown[] = {
        {ID_PANE_FILE_COUNTER, FileCounterPaneOn.load() != 0}, {ID_PANE_EST, EstPaneOn.load() != 0},
        {ID_PANE_PROGRESS, ProgressState.load() != 0},         {ID_PANE_EVENTS, EventsPaneOn.load() != 0},
        {ID_PANE_RATE, RatePaneOn.load() != 0},
    };
    // An off pane shows no text: hidden, and empty when it comes back
    // before its timer wrote anything new.
    for (const auto& [id, on] : shown)
        if (QWidget* pane = Pane(id)) {
            if (!on) SetText(id, {});
            pane->setVisible(on);
        }
    UpdateProgressPane();
    UpdateLampPane();
}
