/*
 * Steps a numbered series of list-mode files through its states and builds the file names and run
 * request of each number. The constructor copies the settings out of the request,
 * StartMultiFileRun opens the series, and the step methods then move it through ChangeState, file
 * by file, until NextFileNumber finds no further number. Stop and terminate requests set flags
 * that ChangeState checks before and after its exchange. The slot at the end shares the one series
 * under a mutex.
 */
#include "engine/multifile/LMFMultiFile.h"
#include "engine/multifile/NumberedFiles.h"

#include "platform/Compat.h"

CMultiFileSlot pMultiFile;

// ---- the series -----------------------------------------------------------------

CLMFMultiFile::CLMFMultiFile(const NewRunRequest& request)
    : m_hardware(request.Hardware),
      m_lmfBase(request.LMFBase),
      m_commandFileBase(request.CommandFileBase),
      m_analysis(request.Analysis),
      m_firstNumber(request.FirstNumber),
      m_lastNumber(request.LastNumber),
      m_startEvent(request.StartEvent),
      m_eventCount(request.EventCount),
      m_comment(request.Comment),
      m_autoClear(request.FlagA),
      m_autoSave(request.FlagB),
      m_modeText(request.Hardware ? kMultiFileModeHardware : kMultiFileModeFileRead),
      m_analysisText(request.Analysis ? kMultiFileAnalysis : kMultiFileNoAnalysis) {
    m_currentNumber = m_firstNumber;
}

CLMFMultiFile::~CLMFMultiFile() = default;

void CLMFMultiFile::RequestMultiFileStop() {
    // The flag first: a step of the LMF thread that reads the state after
    // this point sees the stop.
    m_stopRequested = true;
    // A termination already requested keeps its state, because it also ends the LMF thread.
    if (!m_terminateRequested) m_state = MULTIFILE_STOP;
}

void CLMFMultiFile::TerminateMultiFile() {
    m_terminateRequested = true;
    m_state = MULTIFILE_TERMINATE;
}

void CLMFMultiFile::SetFrameAndSaveFormat(void* window, bool saveCompressed) {
    m_window = window;
    m_saveCompressed = saveCompressed;
}

void CLMFMultiFile::StartMultiFileRun() {
    m_started = true;
    // Set before the state changes, so a thread that sees state 3 finds the first number current.
    m_currentNumber = m_firstNumber;
    // After an early stop or terminate request this changes nothing, and the series stays in the
    // requested state.
    ChangeState(MULTIFILE_CREATED, MULTIFILE_START_FILE);
}

bool CLMFMultiFile::ChangeState(std::int32_t from, std::int32_t to) {
    if (m_stopRequested || m_terminateRequested) return false;
    std::int32_t expected = from;
    // Fails when the state is not the expected one: SetFileFinished in state 3 leaves 3 and
    // returns false.
    if (!m_state.compare_exchange_strong(expected, to)) return false;
    // A request that came in between the check and the exchange: the
    // request's state stands.
    if (m_terminateRequested)
        m_state = MULTIFILE_TERMINATE;
    else if (m_stopRequested)
        m_state = MULTIFILE_STOP;
    return !(m_stopRequested || m_terminateRequested);
}

bool CLMFMultiFile::SetFileRunning() { return ChangeState(MULTIFILE_START_FILE, MULTIFILE_FILE_RUNNING); }

bool CLMFMultiFile::SetFileFinished() { return ChangeState(MULTIFILE_FILE_RUNNING, MULTIFILE_FILE_FINISHED); }

bool CLMFMultiFile::StartNextFile() {
    if (m_state.load() == MULTIFILE_START_FILE) return !(m_stopRequested || m_terminateRequested);
    return ChangeState(MULTIFILE_FILE_FINISHED, MULTIFILE_START_FILE);
}

bool CLMFMultiFile::SetAllFilesDone() {
    // At most one exchange succeeds; in state 4 both fail, so a running file must be finished
    // first.
    return ChangeState(MULTIFILE_START_FILE, MULTIFILE_ALL_DONE) ||
           ChangeState(MULTIFILE_FILE_FINISHED, MULTIFILE_ALL_DONE);
}

bool CLMFMultiFile::NextFileNumber() {
    // Compared before the increment, so the last number INT32_MAX cannot
    // wrap around into a series without end.
    const std::int32_t current = m_currentNumber.load();
    // With the range 5 to 7, calls give 6, then 7, then false with 7 still current.
    if (current >= m_lastNumber) return false;
    m_currentNumber = current + 1;
    return true;
}

std::string CLMFMultiFile::ListModeFileName(std::int32_t number) const {
    // Pads to at least five digits: 42 gives ".00042.lmf", while 123456 keeps all six.
    return FormatString("%s.%05d.lmf", m_lmfBase.c_str(), number);
}

std::string CLMFMultiFile::CommandFileName(std::int32_t number) const {
    if (m_commandFileBase.empty()) return {};
    return FormatString("%s.%05d.qcm", m_commandFileBase.c_str(), number);
}

std::string CLMFMultiFile::SaveFileName(std::int32_t number) const {
    return FormatString("%s.%05d", m_lmfBase.c_str(), number) + (IsSaveCompressed() ? ".qdfz" : ".qdf");
}

NewRunRequest CLMFMultiFile::FileRunRequest(std::int32_t number) const {
    NewRunRequest r;
    r.Hardware = m_hardware;
    r.FileName = ListModeFileName(number);
    r.Analysis = m_analysis;
    if (m_hardware) {
        r.EventCount = m_eventCount;
        // A recorded file's comment gets the line breaks its "\n" stand for,
        // as a typed single recording does.
        std::string comment = m_comment;
        // Both sequences are two characters long, so stepping by 2 resumes just behind the
        // inserted line break.
        for (std::size_t at = 0; (at = comment.find("\\n", at)) != std::string::npos; at += 2)
            comment.replace(at, 2, "\r\n");
        r.Comment = comment;
    } else {
        r.StartEvent = m_startEvent;
        r.EventCount = m_eventCount;
    }
    return r;
}

std::string CLMFMultiFile::FindFirstExistingMultiFile() const {
    const std::vector<std::int32_t> found = ExistingNumberedFiles(m_lmfBase, "lmf", m_firstNumber, m_lastNumber);
    return found.empty() ? std::string() : ListModeFileName(found.front());
}

std::string CLMFMultiFile::FindFirstExistingMultiFile(const std::function<bool(const std::string&)>& exists) const {
    // The 64-bit counter can pass INT32_MAX, so the loop ends even when that is the last number.
    for (std::int64_t n = m_firstNumber; n <= m_lastNumber; ++n) {
        const std::string name = ListModeFileName(static_cast<std::int32_t>(n));
        if (exists(name)) return name;
    }
    return {};
}

// ---- the slot ---------------------------------------------------------------------

std::shared_ptr<CLMFMultiFile> CMultiFileSlot::Get() const {
    // The copy is made under the lock, so a concurrent Take cannot release the object before this
    // reference counts.
    std::lock_guard guard(m_mutex);
    return m_multiFile;
}

bool CMultiFileSlot::Install(std::shared_ptr<CLMFMultiFile> multiFile) {
    std::lock_guard guard(m_mutex);
    if (m_multiFile) return false;
    m_multiFile = std::move(multiFile);
    return true;
}

std::shared_ptr<CLMFMultiFile> CMultiFileSlot::Take() {
    std::lock_guard guard(m_mutex);
    // The move leaves the slot empty, and the series is destroyed outside the lock, when its last
    // holder lets go.
    return std::move(m_multiFile);
}

bool CMultiFileSlot::IsEmpty() const {
    std::lock_guard guard(m_mutex);
    return !m_multiFile;
}
