/*
 * Counts failed command lines and unread command files, and keeps the text of the first failure
 * under a mutex.
 */
#include "app/interpreter/CommandOutcome.h"

void CCommandOutcome::Note(const std::string& text) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Later failures leave the first text standing until Reset empties it.
    if (m_first.empty()) m_first = text;
}

void CCommandOutcome::RecordFailedLine(const std::string& line) {
    Note("the line \"" + line + "\" failed");
    // Counted after Note, so the text is there once the count shows.
    m_failedLines.fetch_add(1);
}

void CCommandOutcome::RecordCommandFileNotRun(const std::string& name) {
    Note("the command file " + name + " could not be read");
    m_filesNotRun.fetch_add(1);
}

std::string CCommandOutcome::FirstFailure() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_first;
}

void CCommandOutcome::Reset() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_first.clear();
    m_failedLines.store(0);
    m_filesNotRun.store(0);
}

CCommandOutcome& GetCommandOutcome() {
    static CCommandOutcome outcome;
    return outcome;
}
