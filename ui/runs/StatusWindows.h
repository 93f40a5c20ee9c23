// The run's status windows on the user-interface thread: the list-mode file
// status and hardware read status windows (twins, CDLMFileStatus and
// CDHWStatus) and the rate meter (CDRateMeter). Each refreshes itself from
// its timer by reading the document's counters; the status window runner
// (QtRunWindows) opens and closes them for the rate and status threads.
#pragma once

#include "utilities/WindowPlacement.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <string>

class IRunHost;
class QCheckBox;
class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The state the runner and a window share across threads.
struct StatusWindowState {
    std::atomic<bool> End{false};
    // The End checkbox's state when the window was ended.
    std::atomic<bool> EndChecked{false};
};

class CDStatusBase : public QDialog, public CPlacedWindow {
    Q_OBJECT
public:
    // hardware: the hardware read status window, else the list-mode file's.
    CDStatusBase(bool hardware, IRunHost* document, bool batch, bool multiFile, StatusWindowState& state,
                 QWidget* parent = nullptr);
    ~CDStatusBase() override;

    // Fills every text from the document at once (also the timer's work).
    void Refresh();
    // The list-mode file's name and comment, taken again during a series.
    void TakeFileTexts();
    void EndWindow();

    WINDOWPLACEMENT GetWindowPlacement() const override;
    void ShowRestored() override {}

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* AddRow(class QFormLayout* form, const char* label, const char* name);
    void SetText(QLineEdit* box, const std::string& text);
    void SetText(QLabel* label, const std::string& text);
    void WritePlacement();

    bool m_hardware;
    IRunHost* m_document;
    StatusWindowState& m_state;
    std::uint64_t m_requestedEvents = 0;
    bool m_multiFile;
    bool m_placementWritten = false;
    QTimer* m_timer = nullptr;
    QLineEdit* m_fileName = nullptr;
    QLineEdit* m_startTime = nullptr;
    QLineEdit* m_stopTime = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QLineEdit* m_coordinates = nullptr;
    QLineEdit* m_eventsInFile = nullptr;
    QLineEdit* m_spectra = nullptr;
    QLineEdit* m_conditions = nullptr;
    QLineEdit* m_dataFormat = nullptr;
    QLineEdit* m_state_ = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_events = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_rate = nullptr;
    QLabel* m_estimate = nullptr;
    QCheckBox* m_endCheck = nullptr;
    QPushButton* m_endButton = nullptr;
};

class CDLMFileStatus : public CDStatusBase {
    Q_OBJECT
public:
    CDLMFileStatus(IRunHost* document, bool batch, bool multiFile, StatusWindowState& state)
        : CDStatusBase(false, document, batch, multiFile, state) {}
};

class CDHWStatus : public CDStatusBase {
    Q_OBJECT
public:
    CDHWStatus(IRunHost* document, bool batch, bool multiFile, StatusWindowState& state)
        : CDStatusBase(true, document, batch, multiFile, state) {}
};

class CDRateMeter : public QDialog, public CPlacedWindow {
    Q_OBJECT
public:
    CDRateMeter(IRunHost* document, StatusWindowState& state, QWidget* parent = nullptr);
    ~CDRateMeter() override;

    void Tick();
    void EndWindow();
    QString RateText() const;

    WINDOWPLACEMENT GetWindowPlacement() const override;
    void ShowRestored() override {}

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void WritePlacement();

    IRunHost* m_document;
    StatusWindowState& m_state;
    std::int64_t m_lastCount = 0;
    bool m_placementWritten = false;
    QTimer* m_timer = nullptr;
    QPushButton* m_button = nullptr;
};

// Restores a placement stored in section onto window (nothing when none).
void ApplyStoredPlacement(QWidget& window, const std::string& section);
