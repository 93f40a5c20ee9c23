#include "ui/frame/VarnexStatusBar.h"

#include "ui/frame/FrameResources.h"

#include <QLabel>
#include <QTime>

namespace {

struct PaneSpec {
    int id;
    const char* widthText;  // sets the width, as the string table's text does
    const char* tip;
};

constexpr PaneSpec kPanes[] = {
    {ID_PANE_FILE_COUNTER, "99999 of 99999 - 99999", "Actual file number in Multi File DAn/DAq mode"},
    {ID_PANE_EST, "EST 99 99:99:99", "ESimatedTime remaining during DAn/DAq mode"},
    {ID_PANE_PROGRESS, "----------Progress----------", "DAq/DAn Progress"},
    {ID_PANE_EVENTS, "9223372036854775807", "Number of Events processed during DAn/DAq mode"},
    {ID_PANE_RATE, "99999999Hz", "Eventrate during DAn/DAq mode"},
    {ID_PANE_SPD, "SPD", "DAq/DAn Speedometer"},
    {ID_PANE_STA, "STA", "DAn/DAq State"},
    {ID_PANE_CLOCK, "88:88:88", "88:88:88"},
};

}  // namespace

CVarnexStatusBar::CVarnexStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setWindowTitle(BarTitle(BAR_TITLE_STATUS));
}

bool CVarnexStatusBar::CreateStatusBar() {
    for (const PaneSpec& spec : kPanes) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QStringLiteral("Pane%1").arg(spec.id));
        pane->setToolTip(QString::fromUtf8(spec.tip));
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromUtf8(spec.widthText)) + 8);
        addPermanentWidget(pane);
        m_panes[spec.id] = pane;
    }
    m_panes[ID_PANE_STA]->setText(QStringLiteral("STA"));
    OnTimer(ID_PANE_CLOCK);
    UpdatePanes();
    return true;
}

QLabel* CVarnexStatusBar::Pane(int paneId) const {
    const auto found = m_panes.find(paneId);
    return found == m_panes.end() ? nullptr : found->second;
}

void CVarnexStatusBar::OnTimer(int paneId) {
    if (paneId == ID_PANE_CLOCK) {
        if (QLabel* clock = Pane(ID_PANE_CLOCK)) clock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    } else if (paneId == ID_PANE_FILE_COUNTER && FileCounterPaneOn.load()) {
        if (QLabel* counter = Pane(ID_PANE_FILE_COUNTER))
            counter->setText(QStringLiteral("%1 of %2 - %3")
                                 .arg(FileCounterCurrent.load())
                                 .arg(FileCounterFirst.load())
                                 .arg(FileCounterLast.load()));
    }
}

void CVarnexStatusBar::UpdatePanes() {
    const std::pair<int, bool> shown[] = {
        {ID_PANE_FILE_COUNTER, FileCounterPaneOn.load() != 0}, {ID_PANE_EST, EstPaneOn.load() != 0},
        {ID_PANE_PROGRESS, ProgressState.load() != 0},         {ID_PANE_EVENTS, EventsPaneOn.load() != 0},
        {ID_PANE_RATE, RatePaneOn.load() != 0},
    };
    for (const auto& [id, on] : shown)
        if (QLabel* pane = Pane(id)) pane->setVisible(on);
}
