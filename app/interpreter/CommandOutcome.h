// What the command lines of this program run came to: how many failed. A
// batch run (the program without a window, on a command file) ends with an
// exit code from it, so that the script that started it can tell a run in
// which every line worked from one in which something went wrong.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

class CCommandOutcome {
public:
    // A line that set the command error (outside try mode), or that nothing
    // could run.
    void RecordFailedLine(const std::string& line);
    // A command file that could not be read, so none of its lines ran.
    void RecordCommandFileNotRun(const std::string& name);

    int FailedLines() const { return m_failedLines.load(); }
    int CommandFilesNotRun() const { return m_filesNotRun.load(); }
    bool AnyFailed() const { return FailedLines() != 0 || CommandFilesNotRun() != 0; }
    // The first failure as a reader of standard error is told it: the line,
    // or the command file that was not run; "" when nothing failed.
    std::string FirstFailure() const;
    void Reset();

private:
    void Note(const std::string& text);

    std::atomic<int> m_failedLines{0};
    std::atomic<int> m_filesNotRun{0};
    mutable std::mutex m_mutex;
    std::string m_first;
};

CCommandOutcome& GetCommandOutcome();
