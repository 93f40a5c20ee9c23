/*
 * Puts a user interface on a CPM7Measurement, which does the measuring while the dialog supplies
 * inputs, clock and display. Start copies the inputs to the block and starts the measurement;
 * after that each timer tick is passed on to it and its texts and bar values are copied to the
 * controls. The dialog keeps no running state of its own but asks Running(), and m_starting covers
 * the time inside Start(), when events can still arrive. The end of a run, by button or by itself,
 * goes through StopMeasurement, which makes the inputs usable again.
 */
#include "ui/pm7/PM7MeasureDialog.h"

#include "pm7/PM7SetupFields.h"
#include "platform/Prompt.h"
#include "platform/qt/QtText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

constexpr int kTimerMilliseconds = 1000;

// Progress bars take an int while the measurement counts in 64 bits, so the value is clamped: -1
// becomes 0 and 3000000000 becomes 2147483647.
int BarValue(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

}  // namespace

// ---- the notice window ----------------------------------------------------------------

CDPM7InitMemoryInfo::CDPM7InitMemoryInfo(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_text(new QLabel(QStringLiteral("Initialize Memory"), this)) {
    setObjectName(QStringLiteral("CDPM7InitMemoryInfo"));
    m_text->setObjectName(QStringLiteral("3020"));
    m_text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    setFixedSize(216, 44);
    // Without this attribute a plain QWidget subclass does not paint the border and background of
    // its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CDPM7InitMemoryInfo { border: 1px solid #606060; background: #fafafa; }"));
}

void CDPM7InitMemoryInfo::ShowNotice(bool shown) {
    if (shown) {
        if (QWidget* owner = parentWidget()) {
            const QRect frame = owner->frameGeometry();
            // move() sets the top left corner, so half the notice's own size is taken off the
            // owner's centre. For the 216 x 44 window that is (107, 21): an owner centred at (500,
            // 400) puts the corner at (393, 379).
            move(frame.center() - rect().center());
        }
        show();
        raise();
    } else {
        hide();
    }
}

void CDPM7InitMemoryInfo::SetNoticeText(const std::string& text) { m_text->setText(ToDisplayText(text)); }

// Returns a reference to the one shared function, so assigning to it changes the wait of every
// notice. The default runs a local event loop until its timer fires; painting and timers go on,
// while clicks and keys are held back until the loop has ended.
std::function<void(int)>& PM7NoticePause() {
    static std::function<void(int)> pause = [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
    return pause;
}

// The first call fetches the current wait function, the second one runs it.
void CDPM7InitMemoryInfo::Pause(int milliseconds) { PM7NoticePause()(milliseconds); }

// ---- the dialog -----------------------------------------------------------------------------

CDPM7Measure::CDPM7Measure(CPM7SettingsBlock& block, IPM7Document* document, QWidget* parent)
    : QDialog(parent), m_block(block), m_notice(new CDPM7InitMemoryInfo(this)), m_timer(new QTimer(this)) {
    // The measurement works with the notice, so the notice is created first. It also goes last:
    // the measurement is a member and is destroyed before the base class deletes the child
    // widgets.
    m_measurement = std::make_unique<CPM7Measurement>(block, document, *m_notice);
    setObjectName(QStringLiteral("CDPM7Measure"));
    setWindowTitle(QStringLiteral("PM7 Measure"));
    m_timer->setObjectName(QStringLiteral("3003"));
    m_timer->setInterval(kTimerMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &CDPM7Measure::OnTimer);
    auto* layout = new QVBoxLayout(this);

    // Sets the control number as object name and hands the widget back, so it can be named while
    // it is put in a layout.
    auto named = [](QWidget* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };

    auto* times = new QGroupBox(QStringLiteral("Time Setup"), this);
    auto* timesLayout = new QGridLayout(times);
    m_updateTime = new QLineEdit(QString::number(block.UpdateTime), times);
    m_measureTime = new QLineEdit(QString::number(block.MeasureTime), times);
    timesLayout->addWidget(new QLabel(QStringLiteral("Update Time in seconds"), times), 0, 0);
    timesLayout->addWidget(named(m_updateTime, 3009), 0, 1);
    timesLayout->addWidget(new QLabel(QStringLiteral("Measure Time in seconds"), times), 1, 0);
    timesLayout->addWidget(named(m_measureTime, 3010), 1, 1);
    // The value read here is dropped; ReadTime is called for its range message alone. A text that
    // is not a number yet, such as an empty box, passes without a message until Start or Quit.
    for (QLineEdit* edit : {m_updateTime, m_measureTime})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            bool number = false;
            edit->text().trimmed().toLongLong(&number);
            std::int32_t value = 0;
            if (number) ReadTime(edit, value);
        });
    layout->addWidget(times);

    auto* status = new QGroupBox(QStringLiteral("Measure Status"), this);
    auto* statusLayout = new QGridLayout(status);
    m_updateLeft = new QLabel(status);
    m_measureLeft = new QLabel(status);
    m_updateBar = new QProgressBar(status);
    m_measureBar = new QProgressBar(status);
    for (QProgressBar* bar : {m_updateBar, m_measureBar}) {
        // A placeholder range that shows empty bars until ShowStatus sets the real ones.
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
    }
    statusLayout->addWidget(new QLabel(QStringLiteral("Remaining update time"), status), 0, 0);
    statusLayout->addWidget(named(m_updateLeft, 3016), 0, 1);
    statusLayout->addWidget(named(m_updateBar, 3011), 1, 0, 1, 2);
    statusLayout->addWidget(new QLabel(QStringLiteral("Remaining measure time"), status), 2, 0);
    statusLayout->addWidget(named(m_measureLeft, 3017), 2, 1);
    statusLayout->addWidget(named(m_measureBar, 3012), 3, 0, 1, 2);
    layout->addWidget(status);

    auto* spectra = new QGroupBox(QStringLiteral("Sectra Handling"), this);
    auto* spectraLayout = new QVBoxLayout(spectra);
    m_autoDefine = new QCheckBox(
        QStringLiteral("Autodefine Spectra\n(This will initially remove all defined\nspectra!)"), spectra);
    m_clearBeforeTransfer = new QCheckBox(QStringLiteral("Clear Spectra before transfer data"), spectra);
    spectraLayout->addWidget(named(m_autoDefine, 3014));
    spectraLayout->addWidget(named(m_clearBeforeTransfer, 3015));
    layout->addWidget(spectra);

    auto* save = new QGroupBox(QStringLiteral("Document Save"), this);
    auto* saveLayout = new QGridLayout(save);
    m_saveAfterMeasurement = new QCheckBox(QStringLiteral("Save after Measurement"), save);
    m_saveAfterUpdate = new QCheckBox(QStringLiteral("Save after  Update"), save);
    m_fileName = new QLineEdit(ToDisplayText(block.AutoSaveFileName), save);
    m_browse = new QPushButton(QStringLiteral("Browse"), save);
    saveLayout->addWidget(named(m_saveAfterMeasurement, 3021), 0, 0, 1, 2);
    saveLayout->addWidget(named(m_saveAfterUpdate, 3022), 1, 0, 1, 2);
    saveLayout->addWidget(named(m_fileName, 3023), 2, 0);
    saveLayout->addWidget(named(m_browse, 3024), 2, 1);
    connect(m_saveAfterMeasurement, &QCheckBox::toggled, this, &CDPM7Measure::ShowSaveAfterUpdate);
    layout->addWidget(save);

    auto* buttons = new QHBoxLayout;
    m_startStop = new QPushButton(QStringLiteral("Start"), this);
    m_quit = new QPushButton(QStringLiteral("Quit"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    named(m_startStop, 3013);
    named(m_quit, 3018);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    for (QPushButton* button : {m_startStop, m_quit, m_cancel}) {
        // A QDialog would otherwise let Return in an edit press one of these buttons, and so start
        // a measurement or close the dialog.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(m_startStop, &QPushButton::clicked, this, &CDPM7Measure::OnStartStop);
    connect(m_quit, &QPushButton::clicked, this, &CDPM7Measure::OnQuit);
    connect(m_cancel, &QPushButton::clicked, this, &CDPM7Measure::reject);
    layout->addLayout(buttons);

    m_autoDefine->setChecked(block.AutoDefineSpectra != 0);
    m_clearBeforeTransfer->setChecked(block.ClearSpectraBeforeTransfer != 0);
    m_saveAfterMeasurement->setChecked(block.AutoSaveSpectra != 0);
    m_saveAfterUpdate->setChecked(block.AutoSaveSpectraAfterUpdate != 0);
    // toggled is not sent when the box is already in the state that is set, so an unchecked box
    // would leave the controls visible without this call.
    ShowSaveAfterUpdate(m_saveAfterMeasurement->isChecked());
}

// The timer is a child object and outlives m_measurement, which its ticks use, so it is stopped
// first.
CDPM7Measure::~CDPM7Measure() { m_timer->stop(); }

int CDPM7Measure::DoModal() { return exec(); }

// Hiding leaves the contents alone: the box keeps its check and the edit its text, and OnQuit
// stores both even when they are hidden.
void CDPM7Measure::ShowSaveAfterUpdate(bool shown) {
    for (QWidget* widget : {static_cast<QWidget*>(m_saveAfterUpdate), static_cast<QWidget*>(m_fileName),
                            static_cast<QWidget*>(m_browse)})
        widget->setVisible(shown);
}

// Accepts 0 to 2147483647 and leaves value untouched on failure. 2147483648 brings the range
// message; "abc", an empty text or a number too long for 64 bits brings the integer message. The
// edit is then selected, so that typing replaces the text.
bool CDPM7Measure::ReadTime(QLineEdit* edit, std::int32_t& value) {
    bool number = false;
    const qlonglong read = edit->text().trimmed().toLongLong(&number);
    if (!number || read < 0 || read > INT_MAX) {
        AfxMessageBox(number ? PM7RangeMessage(0, INT_MAX) : std::string("Please enter an integer."),
                      MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = static_cast<std::int32_t>(read);
    return true;
}

// The Start/Stop button is not in the list because it must stay usable during a run;
// StartMeasurement switches it separately.
void CDPM7Measure::EnableInputs(bool enabled) {
    for (QWidget* widget : {static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_quit),
                            static_cast<QWidget*>(m_updateTime), static_cast<QWidget*>(m_measureTime),
                            static_cast<QWidget*>(m_autoDefine), static_cast<QWidget*>(m_clearBeforeTransfer)})
        widget->setEnabled(enabled);
}

void CDPM7Measure::ShowStatus() {
    m_updateLeft->setText(ToDisplayText(m_measurement->UpdateText));
    m_measureLeft->setText(ToDisplayText(m_measurement->MeasureText));
    // The range is set before the value, since a progress bar ignores a value outside its current
    // range.
    m_updateBar->setRange(0, BarValue(m_measurement->UpdateRange));
    m_updateBar->setValue(BarValue(m_measurement->UpdateBar));
    m_measureBar->setRange(0, BarValue(m_measurement->MeasureRange));
    m_measureBar->setValue(BarValue(m_measurement->MeasureBar));
}

// One button does both jobs, chosen by the measurement's state. A click during Start() is dropped,
// as Running() cannot be relied on before it returns.
void CDPM7Measure::OnStartStop() {
    if (m_starting) return;
    if (m_measurement->Running())
        StopMeasurement();
    else
        StartMeasurement();
}

// Both times must read well before the block is changed. The block then keeps these inputs even if
// Start() fails or the dialog is cancelled later, so the caller must not save it after a cancel.
void CDPM7Measure::StartMeasurement() {
    std::int32_t update = 0, measure = 0;
    if (!ReadTime(m_updateTime, update) || !ReadTime(m_measureTime, measure)) return;
    m_block.UpdateTime = update;
    m_block.MeasureTime = measure;
    m_block.AutoDefineSpectra = m_autoDefine->isChecked() ? 1 : 0;
    m_block.ClearSpectraBeforeTransfer = m_clearBeforeTransfer->isChecked() ? 1 : 0;
    // The memory initialisation waits with the user interface going on:
    // nothing may end the dialog meanwhile.
    EnableInputs(false);
    m_startStop->setEnabled(false);
    m_starting = true;
    const bool started = m_measurement->Start();
    m_starting = false;
    m_startStop->setEnabled(true);
    if (!started) {
        EnableInputs(true);
        return;
    }
    // Reached only when the measurement has started. The status is shown at once, because the
    // first tick comes a full interval later.
    m_startStop->setText(QStringLiteral("Stop"));
    ShowStatus();
    m_timer->start();
}

// Serves the Stop button, Quit and the tick that finds the run over, so the measurement's Stop()
// is also called after a run that ended by itself. The timer stops first, so that no further tick
// is on its way meanwhile.
void CDPM7Measure::StopMeasurement() {
    m_timer->stop();
    m_measurement->Stop();
    ShowStatus();
    EnableInputs(true);
    m_startStop->setText(QStringLiteral("Start"));
}

// A tick without a run is ignored. The measurement may end inside its own OnTimer, so its state is
// asked again afterwards, and the last status is shown before the controls are reset.
void CDPM7Measure::OnTimer() {
    if (!m_measurement->Running()) return;
    m_measurement->OnTimer();
    ShowStatus();
    if (!m_measurement->Running()) StopMeasurement();
}

// Unlike Start, this also stores the save options and the file name. A time that does not read
// well keeps the dialog open with nothing stored by this call.
void CDPM7Measure::OnQuit() {
    if (m_starting) return;
    if (m_measurement->Running()) StopMeasurement();
    std::int32_t update = 0, measure = 0;
    if (!ReadTime(m_updateTime, update) || !ReadTime(m_measureTime, measure)) return;
    m_block.UpdateTime = update;
    m_block.MeasureTime = measure;
    m_block.AutoDefineSpectra = m_autoDefine->isChecked() ? 1 : 0;
    m_block.ClearSpectraBeforeTransfer = m_clearBeforeTransfer->isChecked() ? 1 : 0;
    m_block.AutoSaveSpectra = m_saveAfterMeasurement->isChecked() ? 1 : 0;
    m_block.AutoSaveSpectraAfterUpdate = m_saveAfterUpdate->isChecked() ? 1 : 0;
    m_block.AutoSaveFileName = FromDisplayText(m_fileName->text());
    done(PM7_MEASURE_QUIT);
}

void CDPM7Measure::reject() {
    // Escape and the window's close box do nothing while a measurement runs.
    if (m_starting || m_measurement->Running()) return;
    // Ends with the PM7 code instead of calling the base class, since DoModal passes the result of
    // exec() on unchanged.
    done(PM7_DIALOG_CANCEL);
}

void CDPM7Measure::closeEvent(QCloseEvent* event) {
    if (m_starting || m_measurement->Running()) {
        event->ignore();
        return;
    }
    // With no run the base class turns the close into reject(), so the close box gives the same
    // result as Cancel.
    QDialog::closeEvent(event);
}
