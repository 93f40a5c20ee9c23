#include "engine/multifile/LmfThreadPass.h"

#include "engine/multifile/LMFMultiFile.h"
#include "platform/Compat.h"

#include <atomic>

namespace {

// Calls of the LMF thread that wait for the user-interface thread.
std::atomic<int> g_callsUnderWay{0};
class HostCall {
public:
    HostCall() { ++g_callsUnderWay; }
    ~HostCall() { --g_callsUnderWay; }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;
};

// True when the series is to end. One that a stopper dropped while this
// thread waited in a call has not had its counter pane switched off yet.
bool EndRequested(IMultiFileHost& host, const std::shared_ptr<CLMFMultiFile>& m) {
    if (!m->IsEndRequested()) return false;
    if (pMultiFile.Get() != m) host.SendFrameMessage(MULTIFILE_SHOW_COUNTER_PANE, 0, 0);
    return true;
}

// Ends the series: the slot is emptied before the reference goes, so no
// caller can reach an object that is being freed; one that still holds a
// reference keeps it alive until it lets go.
void EndSeries(IMultiFileHost& host, bool stopRun) {
    host.SendFrameMessage(MULTIFILE_SHOW_COUNTER_PANE, 0, 0);
    std::shared_ptr<CLMFMultiFile> ended = pMultiFile.Take();
    ended.reset();
    if (stopRun) {
        HostCall call;
        host.ExecuteCommand("Stop autofile");
    }
}

// A number that is not run: on to the next one, or the end of the series.
void SkipNumber(CLMFMultiFile& m) {
    if (m.NextFileNumber())
        m.StartNextFile();
    else
        m.SetAllFilesDone();
}

void StartCurrentFile(IMultiFileHost& host, const std::shared_ptr<CLMFMultiFile>& m) {
    const std::int32_t number = m->GetCurrentFileNumber();
    const std::string name = m->ListModeFileName(number);
    if (m->IsHardware()) {
        if (host.FileExists(name) && !m->IsOverwriteConfirmed()) {
            bool overwrite = false;
            {
                HostCall call;
                overwrite = host.AskOverwrite(FormatString(kMultiFileOverwriteQuestion, name.c_str()));
            }
            if (EndRequested(host, m)) return;
            if (!overwrite) {
                SkipNumber(*m);
                return;
            }
        }
    } else if (!host.FileExists(name)) {
        SkipNumber(*m);
        return;
    }
    if (EndRequested(host, m)) return;
    // The command file of the number runs before the file's run is prepared.
    const std::string commandFile = m->CommandFileName(number);
    if (!commandFile.empty() && host.FileExists(commandFile)) {
        {
            HostCall call;
            host.ExecuteCommand("execute " + commandFile);
        }
        if (EndRequested(host, m)) return;
    }
    if (!m->SetFileRunning()) return;
    host.SendFrameMessage(MULTIFILE_SHOW_COUNTER_PANE, 1, 0);
    host.SendFrameMessage(MULTIFILE_SET_COUNTER, 1, number);
    {
        HostCall call;
        host.PrepareAndStartFileRun(m, m->FileRunRequest(number));
    }
    EndRequested(host, m);
}

void FinishCurrentFile(IMultiFileHost& host, const std::shared_ptr<CLMFMultiFile>& m) {
    const std::int32_t number = m->GetCurrentFileNumber();
    if (m->AutoSave()) {
        {
            HostCall call;
            host.ExecuteCommand("save " + m->SaveFileName(number));
        }
        if (EndRequested(host, m)) return;
    }
    if (m->AutoClear() && number < m->GetLastFileNumber()) {
        {
            HostCall call;
            host.ExecuteCommand("clear all");
        }
        if (EndRequested(host, m)) return;
    }
    if (m->NextFileNumber())
        m->StartNextFile();
    else
        m->SetAllFilesDone();
}

}  // namespace

bool IsLmfThreadWaitingForCommands() { return g_callsUnderWay.load() > 0; }

bool RunLmfThreadPass(IMultiFileHost& host) {
    const std::shared_ptr<CLMFMultiFile> m = pMultiFile.Get();
    if (!m) return false;
    // The requests first: whatever state a step of this thread left, a stop
    // or terminate that came in meanwhile is what counts.
    if (m->IsTerminateRequested()) {
        EndSeries(host, true);
        return true;
    }
    if (m->IsStopRequested()) {
        EndSeries(host, true);
        return false;
    }
    switch (m->GetMultiFileState()) {
        case MULTIFILE_START_FILE: StartCurrentFile(host, m); break;
        case MULTIFILE_FILE_RUNNING:
            if (!host.IsRunActive()) m->SetFileFinished();
            break;
        case MULTIFILE_FILE_FINISHED: FinishCurrentFile(host, m); break;
        case MULTIFILE_ALL_DONE: EndSeries(host, false); break;
        default: break;  // created: waiting for STARTACQUISITION
    }
    return false;
}
