// The LMF thread's part in a numbered multi-file run: one pass over the
// series in pMultiFile, by its state. The thread only asks for things to be
// done; everything that touches the document runs on the user-interface
// thread through the host, before the host's call returns.
#pragma once

#include "engine/listmode/NewRunRequest.h"

#include <memory>
#include <string>

class CLMFMultiFile;

// What a pass needs of the program. All calls come from the LMF thread.
class IMultiFileHost {
public:
    virtual ~IMultiFileHost() = default;
    virtual bool FileExists(const std::string& path) = 0;
    // The overwrite question of a recording (yes/no, question icon); true
    // for Yes.
    virtual bool AskOverwrite(const std::string& text) = 0;
    // Runs a command line as a typed line would run, on the user-interface
    // thread; returns when it has run.
    virtual void ExecuteCommand(const std::string& line) = 0;
    // Prepares the current file's run from request (as "_NEW" would) and
    // starts it, on the user-interface thread, unless the series' stop was
    // requested by then; returns when that is done.
    virtual void PrepareAndStartFileRun(const std::shared_ptr<CLMFMultiFile>& multiFile,
                                        const NewRunRequest& request) = 0;
    // True while a run is prepared, running, paused or being stopped.
    virtual bool IsRunActive() = 0;
    // A private message to the main frame (the file-counter pane).
    virtual void SendFrameMessage(unsigned message, long wParam, long lParam) = 0;
};

// The frame messages of the file counter.
enum : unsigned { MULTIFILE_SHOW_COUNTER_PANE = 0x1401, MULTIFILE_SET_COUNTER = 0x1402 };

// One pass. True when the LMF thread is to end after it (the series was
// terminated).
bool RunLmfThreadPass(IMultiFileHost& host);
// True while the LMF thread waits for a call of its host to be done on the
// user-interface thread (a line, a question, a file's preparation). A stopper
// on that thread may be running inside that very call and must then not wait
// for the LMF thread.
bool IsLmfThreadWaitingForCommands();
