// "PM7 Measure": a timed measurement on the PM7 module. Start programs the
// module (after the automatic definition's question, when asked for) and
// counts down the update and measure periods with two bars, every second,
// until the measure time is over or Stop; Quit keeps the inputs in the
// settings block, Cancel does not.
#pragma once

#include "pm7/PM7Measurement.h"
#include "pm7/PM7SettingsBlock.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// How the notice waits: an event loop for the time given (tests put a wait
// of their own in place, so that they do not take the module's seconds).
std::function<void(int milliseconds)>& PM7NoticePause();

// The notice of the memory initialisation: a small window without caption
// over the dialog, with one centred text.
class CDPM7InitMemoryInfo : public QWidget, public IPM7Notice {
    Q_OBJECT
public:
    explicit CDPM7InitMemoryInfo(QWidget* owner);
    void ShowNotice(bool shown) override;
    void SetNoticeText(const std::string& text) override;
    // Waits while the user interface goes on.
    void Pause(int milliseconds) override;

private:
    QLabel* m_text;
};

class CDPM7Measure : public QDialog {
    Q_OBJECT
public:
    CDPM7Measure(CPM7SettingsBlock& block, IPM7Document* document, QWidget* parent = nullptr);
    ~CDPM7Measure() override;
    // PM7_MEASURE_QUIT or PM7_DIALOG_CANCEL.
    int DoModal();

    bool IsRunning() const { return m_measurement->Running(); }
    // The one-second timer (also called by tests, with their own clock).
    void OnTimer();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Reads a time box; false after the range message.
    bool ReadTime(QLineEdit* edit, std::int32_t& value);
    void OnStartStop();
    void StartMeasurement();
    void StopMeasurement();
    void OnQuit();
    void EnableInputs(bool enabled);
    void ShowStatus();
    void ShowSaveAfterUpdate(bool shown);

    CPM7SettingsBlock& m_block;
    CDPM7InitMemoryInfo* m_notice;
    std::unique_ptr<CPM7Measurement> m_measurement;
    QTimer* m_timer;
    QLineEdit* m_updateTime;
    QLineEdit* m_measureTime;
    QLabel* m_updateLeft;
    QLabel* m_measureLeft;
    QProgressBar* m_updateBar;
    QProgressBar* m_measureBar;
    QCheckBox* m_autoDefine;
    QCheckBox* m_clearBeforeTransfer;
    QCheckBox* m_saveAfterMeasurement;
    QCheckBox* m_saveAfterUpdate;
    QLineEdit* m_fileName;
    QPushButton* m_browse;
    QPushButton* m_startStop;
    QPushButton* m_quit;
    QPushButton* m_cancel;
    bool m_starting = false;
};
