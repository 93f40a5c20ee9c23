/*
 * Shows a run's progress in windows that poll the document: a QTimer calls Refresh or Tick, which
 * loads the counters, has the text functions format them and touches a text only when it changed.
 * Button, Esc and title-bar close all lead to EndWindow, which stops the timer, raises End in the
 * shared StatusWindowState and hides the window without deleting it. That state is held by
 * reference and must outlive the window. The geometry is restored in the constructor and written
 * back by the destructor.
 */
#include "ui/runs/StatusWindows.h"

#include "engine/listmode/VarnexListMode.h"
#include "engine/runs/RunHost.h"
#include "platform/Document.h"
#include "ui/runs/StatusWindowTexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr const char* kLmfSection = "Settings\\WindowPosition\\LMFFileStatus";
constexpr const char* kHwSection = "Settings\\WindowPosition\\HWStatus";
constexpr const char* kRateSection = "Settings\\WindowPosition\\RateMeter";

// The counts each kind of window remembers from refresh to refresh and from
// window to window: the rate and the estimate each take their own.
struct RememberedCounts {
    std::int64_t Rate = 0;
    std::int64_t Estimate = 0;
};
// Shared by successive windows of a kind, so a new window's first refresh measures from the last
// refresh of the one before it. They have no lock: Refresh must stay on the user-interface thread.
RememberedCounts g_lmfCounts;
RememberedCounts g_hwCounts;

WINDOWPLACEMENT PlacementOf(const QWidget& w) {
    WINDOWPLACEMENT p;
    p.showCmd = w.isMinimized() ? SW_SHOWMINIMIZED : (w.isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    const QRect r = w.isMaximized() || w.isMinimized() ? w.normalGeometry() : w.geometry();
    // Right and bottom are built from the size because QRect::right() is one less than left +
    // width; a window at 100 that is 400 wide is stored as 100 ... 500.
    p.rcNormalPosition = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    return p;
}

QLabel* CounterLabel(const char* name) {
    auto* label = new QLabel(QStringLiteral("0"));
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(90);
    return label;
}

}  // namespace

void ApplyStoredPlacement(QWidget& window, const std::string& section) {
    WINDOWPLACEMENT placement;
    std::int32_t showCmd = SW_SHOW;
    if (!ReadWindowPlacement(placement, showCmd, section, "WindowShowCmd", "WindowPos")) return;
    const CRect& r = placement.rcNormalPosition;
    // An empty rectangle or a negative corner is passed over and leaves the window's geometry as
    // it was.
    if (r.IsRectEmpty() || r.left < 0 || r.top < 0) return;
    window.setGeometry(r.left, r.top, r.Width(), r.Height());
}

// ---- the list-mode file and hardware status windows ----------------------------

CDStatusBase::CDStatusBase(bool hardware, IRunHost* document, bool batch, bool multiFile, StatusWindowState& state,
                           QWidget* parent)
    : QDialog(parent), m_hardware(hardware), m_document(document), m_state(state), m_multiFile(multiFile) {
    setObjectName(hardware ? QStringLiteral("CDHWStatus") : QStringLiteral("CDLMFileStatus"));
    setWindowTitle(hardware ? QStringLiteral("Hardware Read Status") : QStringLiteral("LM-File Read Status"));
    setModal(false);
    // Identifiers of the two twins' controls, in the order of the rows.
    struct Ids {
        // Order matters: both tables below fill these members by position. The numbers are unique
        // only within one window: 1098 is the percent label in kLmf but the start time in kHw.
        const char *file, *start, *stop, *comment, *coords, *inFile, *spectra, *conditions, *format, *state, *bar,
            *events, *percent, *rate, *estimate, *check;
    };
    static constexpr Ids kLmf{"1091", "1084", "1085", "1086", "1089", "1090", "1081", "1082",
                              "1134", "1083", "1080", "1096", "1098", "1099", "1100", "1125"};
    static constexpr Ids kHw{"1097", "1098", "1099", "1100", "1101", "1104", "1102", "1103",
                             "1108", "1107", "1106", "1105", "1109", "1110", "1111", "1126"};
    const Ids& id = hardware ? kHw : kLmf;

    auto* form = new QFormLayout;
    m_fileName = AddRow(form, "File-Name", id.file);
    m_startTime = AddRow(form, "Start time of acquisition", id.start);
    m_stopTime = AddRow(form, hardware ? "Recording time of acquisition" : "Stop time of acquisition", id.stop);
    // The row is built in both windows so that m_stopTime is a valid pointer, and is then hidden
    // here.
    if (hardware) form->setRowVisible(m_stopTime, false);
    m_comment = new QPlainTextEdit;
    m_comment->setObjectName(QString::fromLatin1(id.comment));
    m_comment->setReadOnly(true);
    m_comment->setMaximumHeight(48);
    form->addRow(QStringLiteral("Comment of the LM-file"), m_comment);
    m_coordinates = AddRow(form, "Number of coordinates in the LM-file", id.coords);
    m_eventsInFile = AddRow(form, "Events in LM-file", id.inFile);
    m_spectra = AddRow(form, "Spectra defined", id.spectra);
    m_conditions = AddRow(form, "Conditions defined", id.conditions);
    m_dataFormat = AddRow(form, "List-Mode Data Format", id.format);
    m_state_ = AddRow(form, "State", id.state);

    auto* counters = new QHBoxLayout;
    m_events = CounterLabel(id.events);
    m_percent = CounterLabel(id.percent);
    m_rate = CounterLabel(id.rate);
    m_estimate = CounterLabel(id.estimate);
    for (QLabel* l : {m_events, m_percent, m_rate, m_estimate}) counters->addWidget(l);

    m_bar = new QProgressBar;
    m_bar->setObjectName(QString::fromLatin1(id.bar));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);

    m_endButton = new QPushButton(QStringLiteral("End Status"));
    m_endButton->setObjectName(QStringLiteral("2"));
    m_endCheck = new QCheckBox;
    m_endCheck->setObjectName(QString::fromLatin1(id.check));
    // An empty label also hides the checkbox, and EndWindow reports a hidden one as unchecked.
    const std::string label = EndCheckboxLabel(batch, multiFile);
    m_endCheck->setText(QString::fromStdString(label));
    m_endCheck->setVisible(!label.empty());
    connect(m_endButton, &QPushButton::clicked, this, &CDStatusBase::EndWindow);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_endButton);
    buttons->addWidget(m_endCheck);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(counters);
    layout->addWidget(m_bar);

    // Taken once, so later percents and estimates of this window keep using this count. A 0 makes
    // Refresh leave the percent label untouched.
    if (m_document) m_requestedEvents = m_document->Data().ListMode->EventCount;
    // In a series the name and comment stay empty until TakeFileTexts is called from outside.
    if (!multiFile) TakeFileTexts();
    ApplyStoredPlacement(*this, hardware ? kHwSection : kLmfSection);
    m_timer = new QTimer(this);
    m_timer->setObjectName(hardware ? QStringLiteral("5042") : QStringLiteral("5043"));
    connect(m_timer, &QTimer::timeout, this, &CDStatusBase::Refresh);
    // The interval is part of the rate: StatusRate gives a plain difference, which is events per
    // second only at one refresh a second. The direct call below fills the window without waiting
    // for the first tick.
    m_timer->start(1000);
    Refresh();
}

// The QDialog base still exists here, so the geometry can still be read.
CDStatusBase::~CDStatusBase() { WritePlacement(); }

QLineEdit* CDStatusBase::AddRow(QFormLayout* form, const char* label, const char* name) {
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    // The box has no parent yet; Qt hands it to the dialog when the form joins the dialog's
    // layout.
    form->addRow(QString::fromLatin1(label), box);
    return box;
}

void CDStatusBase::SetText(QLineEdit* box, const std::string& text) {
    const QString q = QString::fromStdString(text);
    // setText on a line edit drops the selection and moves the cursor, so an unchanged text is
    // left alone and can be selected and copied.
    if (box->text() != q) box->setText(q);
}

void CDStatusBase::SetText(QLabel* label, const std::string& text) {
    const QString q = QString::fromStdString(text);
    if (label->text() != q) label->setText(q);
}

void CDStatusBase::TakeFileTexts() {
    if (!m_document) return;
    const CVarnexListMode& lm = *m_document->Data().ListMode;
    SetText(m_fileName, lm.LMFPathName);
    const QString comment = QString::fromStdString(lm.Comment);
    if (m_comment->toPlainText() != comment) m_comment->setPlainText(comment);
}

void CDStatusBase::Refresh() {
    if (!m_document) return;
    RunDocumentData& d = m_document->Data();
    const CVarnexListMode& lm = *d.ListMode;
    // One load serves the whole refresh, so that bar, rate and estimate agree while the run keeps
    // counting.
    const std::int64_t counter = d.EventCounter->load();
    RememberedCounts& remembered = m_hardware ? g_hwCounts : g_lmfCounts;

    const int percent = StatusPercent(counter, m_requestedEvents, lm.StartEvent);
    if (m_bar->value() != percent) m_bar->setValue(percent);
    SetText(m_events, StatusEventsText(counter));
    if (m_requestedEvents != 0) SetText(m_percent, StatusPercentText(percent));
    SetText(m_rate, StatusRateText(StatusRate(counter, remembered.Rate)));
    remembered.Rate = counter;
    // Both increases start from the previous refresh. With 10000 events requested, start 0 and the
    // counter going from 3500 to 4000, the rate is 500 and the estimate 6000 / 500 = 12 seconds.
    const std::int64_t increase = StatusRate(counter, remembered.Estimate);
    remembered.Estimate = counter;
    SetText(m_estimate,
            StatusEstimateText(StatusRemainingSeconds(counter, increase, m_requestedEvents, lm.StartEvent)));
    // The start time is filled once and then kept, except in a series, where it is read again at
    // each refresh. A value of 0 or less is passed over.
    if (m_hardware && (m_startTime->text().isEmpty() || m_multiFile) && d.RunStartTime) {
        const std::int64_t start = d.RunStartTime->load();
        if (start > 0) SetText(m_startTime, StatusStartTimeText(start));
    }
    SetText(m_dataFormat, DataFormatName(lm.DataFormat));
    SetText(m_coordinates, std::to_string(lm.ValuesPerEvent));
    SetText(m_eventsInFile, StatusCountText(m_requestedEvents));
    std::size_t spectra = 0, conditions = 0;
    {
        // The lock covers just the two size reads; the widgets are updated after its release, so
        // that other holders do not wait for them.
        CDocumentLock::Guard guard(*d.Lock);
        spectra = d.Spectra->size();
        conditions = d.Conditions->size();
    }
    SetText(m_spectra, std::to_string(spectra));
    SetText(m_conditions, std::to_string(conditions));
    SetText(m_state_, RunStateText(d.ListModeStatus->load()));
}

void CDStatusBase::EndWindow() {
    // Read before hide(), since isVisible() turns false with the window, and stored before End, so
    // that a thread that sees End finds the checkbox state already in place.
    m_state.EndChecked = m_endCheck->isVisible() && m_endCheck->isChecked();
    m_timer->stop();
    m_state.End = true;
    hide();
}

// Esc arrives here. QDialog::reject is not called, so the dialog emits neither rejected nor
// finished; End is the signal.
void CDStatusBase::reject() { EndWindow(); }

void CDStatusBase::closeEvent(QCloseEvent* event) {
    EndWindow();
    event->accept();
}

WINDOWPLACEMENT CDStatusBase::GetWindowPlacement() const { return PlacementOf(*this); }

void CDStatusBase::WritePlacement() {
    if (m_placementWritten) return;
    m_placementWritten = true;
    WriteWindowPlacement(*this, m_hardware ? kHwSection : kLmfSection, "WindowShowCmd", "WindowPos");
}

// ---- the rate meter -------------------------------------------------------------

CDRateMeter::CDRateMeter(IRunHost* document, StatusWindowState& state, QWidget* parent)
    : QDialog(parent), m_document(document), m_state(state) {
    setObjectName(QStringLiteral("CDRateMeter"));
    setWindowTitle(QStringLiteral("Rate Meter"));
    setModal(false);
    // The button fills the window, so a click anywhere inside it ends the meter.
    m_button = new QPushButton(QString::fromStdString(RateMeterText(0)));
    m_button->setObjectName(QStringLiteral("1203"));
    QFont font = m_button->font();
    font.setPointSize(28);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("Monospace"));
    m_button->setFont(font);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Room for eight figures and the unit, with a margin on both sides.
    m_button->setMinimumWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("00000000 Events/s")) + 32);
    connect(m_button, &QPushButton::clicked, this, &CDRateMeter::EndWindow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    // Starting from the current count keeps old events out of the first tick; from 0, a counter at
    // 1000000 would show 4000000 Events/s.
    if (m_document) m_lastCount = m_document->Data().EventCounter->load();
    ApplyStoredPlacement(*this, kRateSection);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("5058"));
    connect(m_timer, &QTimer::timeout, this, &CDRateMeter::Tick);
    // RateMeterRate multiplies by 4 to match this interval; change both together.
    m_timer->start(250);
}

CDRateMeter::~CDRateMeter() { WritePlacement(); }

void CDRateMeter::Tick() {
    if (!m_document) return;
    const std::int64_t counter = m_document->Data().EventCounter->load();
    // A counter going from 50000 to 51000 shows 4000. A call between two timer ticks would measure
    // a shorter time yet still multiply by 4.
    const QString text = QString::fromStdString(RateMeterText(RateMeterRate(counter, m_lastCount)));
    if (m_button->text() != text) m_button->setText(text);
    m_lastCount = counter;
}

QString CDRateMeter::RateText() const { return m_button->text(); }

void CDRateMeter::EndWindow() {
    // After the stop the button keeps its last text, which RateText still returns.
    m_timer->stop();
    m_state.End = true;
    hide();
}

void CDRateMeter::reject() { EndWindow(); }

void CDRateMeter::closeEvent(QCloseEvent* event) {
    EndWindow();
    event->accept();
}

WINDOWPLACEMENT CDRateMeter::GetWindowPlacement() const { return PlacementOf(*this); }

void CDRateMeter::WritePlacement() {
    if (m_placementWritten) return;
    m_placementWritten = true;
    WriteWindowPlacement(*this, kRateSection, "WindowShowCmd", "WindowPos");
}
