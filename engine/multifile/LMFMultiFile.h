// A numbered multi-file run ("autofile"): a series of list-mode files named
// "<base>.NNNNN.lmf", numbered from a first to a last number, one run per
// file, recorded from the hardware or read back. NEWACQUISITION creates the
// one object of a series; the LMF thread drives it file by file (see
// LmfThreadPass.h) and drops it at the end.
//
// Threads: the state word is written by the user-interface thread (start)
// and by the LMF thread (the steps of each file). A stop or a terminate
// request is never a write of the state word alone: it sets its own flag,
// which the LMF thread reads at every pass and before each of its own state
// changes, so a step of the series can never overwrite a stop that came in
// while it ran.
//
// Ownership: the object is shared. The slot pMultiFile hands out owning
// references; whoever ends the series empties the slot first and drops its
// reference after, so a caller that still holds a reference keeps a live
// object.
#pragma once

#include "engine/listmode/NewRunRequest.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// States of a series.
enum : std::int32_t {
    MULTIFILE_CREATED = 1,        // waiting for STARTACQUISITION
    MULTIFILE_START_FILE = 3,     // start the current file
    MULTIFILE_FILE_RUNNING = 4,   // the current file's run is going
    MULTIFILE_FILE_FINISHED = 5,  // the current file's run has ended
    MULTIFILE_ALL_DONE = 6,       // every file done
    MULTIFILE_STOP = 7,           // stop requested
    MULTIFILE_TERMINATE = 65535,  // end the series and the LMF thread
};

// Texts of the series.
inline constexpr const char* kMultiFileOverwriteQuestion = "LMF exists:\n   %s\nOverwrite = YES, Skip = NO?";
inline constexpr const char* kMultiFileModeHardware = "HARDWARE";
inline constexpr const char* kMultiFileModeFileRead = "FILEREAD";
inline constexpr const char* kMultiFileAnalysis = "ANALYSIS";
inline constexpr const char* kMultiFileNoAnalysis = "NOANALYSIS";

class CLMFMultiFile {
public:
    // The series of a preparation: hardware or reading, the bases, the
    // analysis choice, the range, start event, event count and comment of
    // every file, and the two between-file options (flag A clears all
    // spectra between files, flag B saves the document after each file).
    explicit CLMFMultiFile(const NewRunRequest& request);
    virtual ~CLMFMultiFile();
    CLMFMultiFile(const CLMFMultiFile&) = delete;
    CLMFMultiFile& operator=(const CLMFMultiFile&) = delete;

    // Ends the series after the current file (state 7).
    virtual void RequestMultiFileStop();
    // Ends the series and the LMF thread (state 65535).
    void TerminateMultiFile();

    // The main window to notify (opaque) and the application's option to
    // save documents compressed.
    void SetFrameAndSaveFormat(void* window, bool saveCompressed);
    std::int32_t GetMultiFileState() const { return m_state.load(); }
    // STARTACQUISITION: started, the first number current, state 3. (The
    // mode and analysis texts follow from flags that never change, so the
    // constructor sets them once and no thread rewrites them.)
    void StartMultiFileRun();
    // The LMF thread's steps. Each changes the state only from the state it
    // belongs to and never once a stop or terminate was requested; false
    // when it did not change it.
    bool SetFileRunning();   // 3 -> 4
    bool SetFileFinished();  // 4 -> 5
    bool StartNextFile();    // 5 or 3 -> 3 (a skipped number stays in 3)
    bool SetAllFilesDone();  // 3 or 5 -> 6
    // The current number + 1; true while it does not exceed the last number.
    bool NextFileNumber();

    bool IsStopRequested() const { return m_stopRequested.load(); }
    bool IsTerminateRequested() const { return m_terminateRequested.load(); }
    // Either: the series is to end, nothing more is to start.
    bool IsEndRequested() const { return IsStopRequested() || IsTerminateRequested(); }
    bool IsStarted() const { return m_started.load(); }
    void SetStarted(bool started) { m_started = started; }
    bool IsOverwriteConfirmed() const { return m_overwriteConfirmed.load(); }
    void SetOverwriteConfirmed(bool confirmed) { m_overwriteConfirmed = confirmed; }

    std::int32_t GetCurrentFileNumber() const { return m_currentNumber.load(); }
    std::int32_t GetFirstFileNumber() const { return m_firstNumber; }
    std::int32_t GetLastFileNumber() const { return m_lastNumber; }
    bool IsSaveCompressed() const { return m_saveCompressed.load(); }
    bool IsHardware() const { return m_hardware; }
    bool AutoClear() const { return m_autoClear; }
    bool AutoSave() const { return m_autoSave; }
    const std::string& LMFBase() const { return m_lmfBase; }
    const std::string& CommandFileBase() const { return m_commandFileBase; }
    const std::string& ModeText() const { return m_modeText; }
    const std::string& AnalysisText() const { return m_analysisText; }
    void* NotificationWindow() const { return m_window.load(); }

    // "<LMF base>.NNNNN.lmf", "<command-file base>.NNNNN.qcm" ("" without a
    // command-file base) and the auto-save name "<LMF base>.NNNNN.qdf" or
    // ".qdfz" when saving compressed.
    std::string ListModeFileName(std::int32_t number) const;
    std::string CommandFileName(std::int32_t number) const;
    std::string SaveFileName(std::int32_t number) const;
    // The run of one file, as the single-run preparation takes it: the file
    // and the series' settings, carried whole (a comment keeps its commas
    // and semicolons).
    NewRunRequest FileRunRequest(std::int32_t number) const;
    // The first file of the range that exists; "" when none. Without a test
    // of its own the base's folder is listed, so a range up to INT_MAX costs
    // only the files that are there.
    std::string FindFirstExistingMultiFile() const;
    std::string FindFirstExistingMultiFile(const std::function<bool(const std::string&)>& exists) const;

private:
    bool ChangeState(std::int32_t from, std::int32_t to);

    std::atomic<void*> m_window{nullptr};
    bool m_hardware = false;
    std::string m_lmfBase;
    std::string m_commandFileBase;
    bool m_analysis = true;
    std::int32_t m_firstNumber = 0;
    std::int32_t m_lastNumber = 0;
    std::uint64_t m_startEvent = 0;
    std::uint64_t m_eventCount = 0;
    std::string m_comment;
    bool m_autoClear = false;
    bool m_autoSave = false;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_overwriteConfirmed{false};
    std::atomic<std::int32_t> m_state{MULTIFILE_CREATED};
    std::atomic<bool> m_saveCompressed{false};
    std::atomic<std::int32_t> m_currentNumber{0};
    std::string m_modeText;
    std::string m_analysisText;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_terminateRequested{false};
};

// The slot of the one series: owning references out, emptied before the
// last reference goes.
class CMultiFileSlot {
public:
    std::shared_ptr<CLMFMultiFile> Get() const;
    // Installs a series; false (and nothing changed) while one exists.
    bool Install(std::shared_ptr<CLMFMultiFile> multiFile);
    // Empties the slot and returns what it held (the caller's reference is
    // the last one unless someone else still uses the object).
    std::shared_ptr<CLMFMultiFile> Take();
    bool IsEmpty() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<CLMFMultiFile> m_multiFile;
};

// The series of the program; empty when none runs.
extern CMultiFileSlot pMultiFile;
