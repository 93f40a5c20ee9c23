/*
 * Stays hidden for a single-shot delay, then puts the message in place of the placeholder text and
 * shows itself; a click on FORCE sets the shared flag.
 */
#include "ui/runs/TerminationWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

CDTermination::CDTermination(const QString& message, std::shared_ptr<std::atomic<bool>> force, int delayMs,
                             QWidget* parent)
    : QDialog(parent), m_force(std::move(force)), m_message(message) {
    setObjectName(QStringLiteral("CDTermination"));
    setWindowTitle(QStringLiteral("VarnexPC 2011 (Info)"));
    setModal(false);
    m_forceButton = new QPushButton(QStringLiteral("FORCE"));
    m_forceButton->setObjectName(QStringLiteral("1239"));
    m_forceButton->setDefault(true);
    m_text = new QLabel(QStringLiteral("Static"));
    m_text->setObjectName(QStringLiteral("1240"));
    m_text->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_forceButton);
    layout->addWidget(m_text, 1);
    // The flag is held by shared pointer, so it outlives this window while the waiting thread
    // still holds it. The click itself does not close the window.
    connect(m_forceButton, &QPushButton::clicked, this, [this] { m_force->store(true); });
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("259"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CDTermination::OnTimer);
    // The delay runs from construction, so a window destroyed before it has passed is never seen.
    m_timer->start(delayMs);
}

void CDTermination::OnTimer() {
    m_shown = true;
    m_text->setText(m_message);
    show();
    raise();
}
