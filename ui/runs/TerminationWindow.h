// The termination wait window (CDTermination): hidden while a stopper waits
// for a thread, shown after a delay (5 s) with the stopper's text and a
// FORCE button that ends the wait. Lives on the user-interface thread; the
// waiting thread reads its force flag.
#pragma once

#include <QDialog>

#include <atomic>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

class CDTermination : public QDialog {
    Q_OBJECT
public:
    // force: set by the FORCE button, read by the waiting thread.
    CDTermination(const QString& message, std::shared_ptr<std::atomic<bool>> force, int delayMs = 5000,
                  QWidget* parent = nullptr);

    bool Shown() const { return m_shown; }

protected:
    void reject() override {}  // Esc does not end a wait: FORCE does

private:
    void OnTimer();

    std::shared_ptr<std::atomic<bool>> m_force;
    QString m_message;
    bool m_shown = false;
    QTimer* m_timer = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_forceButton = nullptr;
};
