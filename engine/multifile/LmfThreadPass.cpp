#include "engine/multifile/LmfThreadPass.h"

#include "engine/multifile/LMFMultiFile.h"
#include "platform/Compat.h"

namespace {

// Ends the series: the slot is emptied before the reference goes, so no
// caller can reach an object that is being freed; one that still holds a
// reference keeps it alive until it lets go.
void EndSeries(IMultiFileHost& host, bool stopRun) {
    host.SendFrameMessage(MULTIFILE_SHOW_COUNTER_PANE, 0, 0);
    std::shared_ptr<CLMFMultiFile> ended = pMultiFile.Take();
    ended.reset();
    if (stopRun) host.ExecuteCommand("Stop autofile");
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
        if (host.FileExists(name) && !m->IsOverwriteConfirmed() &&
            !host.AskOverwrite(FormatString(kMultiFileOverwriteQuestion, name.c_str()))) {
            SkipNumber(*m);
            return;
        }
    } else if (!host.FileExists(name)) {
        SkipNumber(*m);
        return;
    }
    if (m->IsEndRequested()) return;
    // The command file of the number runs before the file's run is prepared.
    const std::string commandFile = m->CommandFileName(number);
    if (!commandFile.empty() && host.FileExists(commandFile)) {
        host.ExecuteCommand("execute " + commandFile);
        if (m->IsEndRequested()) return;
    }
    if (!m->SetFileRunning()) return;
    host.SendFrameMessage(MULTIFILE_SHOW_COUNTER_PANE, 1, 0);
    host.SendFrameMessage(MULTIFILE_SET_COUNTER, 1, number);
    host.PrepareAndStartFileRun(m, m->FileRunRequest(number));
}

void FinishCurrentFile(IMultiFileHost& host, CLMFMultiFile& m) {
    const std::int32_t number = m.GetCurrentFileNumber();
    if (m.AutoSave()) {
        host.ExecuteCommand("save " + m.SaveFileName(number));
        if (m.IsEndRequested()) return;
    }
    if (m.AutoClear() && number < m.GetLastFileNumber()) {
        host.ExecuteCommand("clear all");
        if (m.IsEndRequested()) return;
    }
    if (m.NextFileNumber())
        m.StartNextFile();
    else
        m.SetAllFilesDone();
}

}  // namespace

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
        case MULTIFILE_FILE_FINISHED: FinishCurrentFile(host, *m); break;
        case MULTIFILE_ALL_DONE: EndSeries(host, false); break;
        default: break;  // created: waiting for STARTACQUISITION
    }
    return false;
}
