// EXECUTECOMMANDFILE, ENDBATCH, EXIT, WAIT and SLEEP.
#include "app/commands/CommandFileCommands.h"

#include "app/application/ApplicationServices.h"
#include "app/commands/WaitCommands.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/interpreter/CommandOutcome.h"
#include "app/ports/FileDialogs.h"
#include "app/ports/UserInterface.h"

#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/Sound.h"
#include "utilities/Bridge.h"
#include "utilities/SystemHelpers.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The whole file as it is when the run starts; nullopt when it cannot be
// read. Later changes to the file do not reach a run in progress.
std::optional<std::string> ReadCommandFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// A mouse-wheel turn during a command file stops it.
bool MouseWheelAbort() {
    IMainFrame* frame = GetMainFrame();
    if (!frame || !frame->TakeMouseWheelTurn()) return false;
    AfxMessageBox("Batch Job execution\nterminated", MB_OK);
    return true;
}

// The command word a line leaves behind (the focus step after a file is
// judged on the last line that ran).
std::string CommandWordOf(const std::string& line) { return SplitCommandLine(line).Tokens[0]; }

// The absolute form of a path that names an existing file, for the default
// folder and the recent list.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.string();
}

// name as given (for the messages and the file stack), path the file.
int RunCommandFile(CommandCall& call, const std::string& name, const std::string& file) {
    CommandChain& chain = call.Chain;
    CVarnexDoc* doc = call.Document;
    CApplicationServices& app = GetApplicationServices();
    if (chain.FileDepth >= kMaxCommandFileDepth) {
        // A file that runs itself (directly, through other files, or as an
        // unknown word) would recurse without end.
        AfxMessageBox("Command file\n" + name + "\nnot executed: command files are nested more than " +
                          std::to_string(kMaxCommandFileDepth) + " deep.\n\nDoes a command file run itself?",
                      MB_OK | MB_ICONEXCLAMATION);
        call.Fail();
        chain.EndAllFiles = true;
        return CMDRESULT_BATCH_END;
    }

    ++chain.FileDepth;
    if (chain.FileDepth == 1) {
        // An EXIT of an earlier file must not close the program after this
        // one, and a wheel turned before the run does not stop it.
        doc->ExitAfterBatch = false;
        if (IMainFrame* frame = GetMainFrame()) frame->TakeMouseWheelTurn();
    }

    const std::string path = ResolvePath(file);
    std::optional<std::string> text;
    for (;;) {
        text = ReadCommandFile(path);
        if (text) break;
        int r = CMDRESULT_NONE;
        if (call.ReportMissingFile) {
            const int answer = FileNotFoundMessage(&chain.FileStack, name, true);
            if (answer == IDRETRY) continue;
            if (!call.IsTryMode()) GetCommandOutcome().RecordCommandFileNotRun(name);
            r = answer == IDIGNORE ? CMDRESULT_NONE : CMDRESULT_BATCH_END;
        }
        CVarnexCommand::FocusStep(call.Token(0));
        --chain.FileDepth;
        return r;
    }

    if (chain.FileDepth == 1) {
        const std::string full = AbsolutePath(path);
        // The file's folder becomes the default command-file folder only now
        // that the file was found: a mistyped name leaves it as it was.
        app.SetCommandFilePath(full);
        app.AddToRecentCommandFileList(full);
    }
    chain.FileStack.push_back(name);
    call.CommandLine.clear();
    call.RanCommandFile = true;

    // Depth and stack stay in step with the running files even when a line
    // ends with an exception: the chain is shared with the enclosing files.
    struct FileScope {
        CommandChain& chain;
        bool open = true;
        void Close() {
            if (!open) return;
            open = false;
            chain.FileStack.pop_back();
            --chain.FileDepth;
        }
        ~FileScope() { Close(); }
    };
    const std::vector<std::string> lines = SplitCommandFileLines(*text);
    std::string lastWord = call.Token(0);
    int result = CMDRESULT_DONE;
    FileScope scope{chain};
    for (std::size_t next = 0;;) {
        bool aborted = false;
        // Waiting with the document lock held would stall the acquisition
        // thread, which ends the waits: the lines that wait are refused under
        // a held lock, and a wait pending from before is not waited for here.
        while (WaitMode.load() != 0 && !chain.EndAllFiles && !doc->CallerHoldsLock()) {
            Sleep(1);
            PumpMessages();
            FinishEndedWait();
            if (MouseWheelAbort()) {
                aborted = true;
                break;
            }
        }
        if (aborted || chain.EndAllFiles) {
            result = CMDRESULT_BATCH_END;
            break;
        }
        if (next >= lines.size()) break;
        std::string line = lines[next++];
        if (!line.empty()) lastWord = CommandWordOf(line);
        if (call.ExecutePendingLine(line) == CMDRESULT_BATCH_END || chain.EndAllFiles) {
            result = CMDRESULT_BATCH_END;
            break;
        }
        if (MouseWheelAbort()) {
            result = CMDRESULT_BATCH_END;
            break;
        }
        if (IMainFrame* frame = GetMainFrame())
            if (IVarnexView* view = frame->GetActiveView()) view->RedrawWindow();
    }

    scope.Close();
    if (chain.FileDepth == 0) {
        chain.EndAllFiles = false;
        if (app.ErrorCommand != 0) {
            Beep(660, 150);
            Beep(880, 150);
        }
    }
    CVarnexCommand::FocusStep(lastWord);
    return result;
}

}  // namespace

std::vector<std::string> SplitCommandFileLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

int HandleExecuteCommandFile(CommandCall& call) {
    CApplicationServices& app = GetApplicationServices();
    std::string name;
    if (call.ParameterCount() == 0) {
        FileDialogRequest request = CommandFileOpenRequest();
        if (GetFileDialogs().DoModal(request) != DIALOG_OK) {
            CVarnexCommand::FocusStep(call.Token(0));
            return CMDRESULT_DONE;
        }
        name = request.PathName;
    } else {
        name = call.Token(1);
    }
    // A name without any '.' (folders included) is a command file's name
    // without its extension.
    if (name.find('.') == std::string::npos) name += ".qcm";
    // A relative name lies in the default command-file folder, which the
    // outermost file makes its own folder: files it runs by relative names
    // lie beside it.
    return RunCommandFile(call, name, InDefaultFolder(app.CommandFilePath, name));
}

int HandleEndBatch(CommandCall&) { return CMDRESULT_BATCH_END; }

int HandleExit(CommandCall& call) {
    if (call.Chain.FileDepth != 0) {
        // Inside a file: all files end, and whoever started the outermost
        // one closes the program afterwards.
        call.Document->ExitAfterBatch = true;
        return CMDRESULT_BATCH_END;
    }
    if (!call.Document->SuppressExit) {
        IMainFrame* frame = GetMainFrame();
        // Only a window that really closed makes this the program's end; a
        // close cancelled at the save question leaves everything running.
        if (frame && frame->TryCloseMainWindow()) return CMDRESULT_EXIT;
    }
    CVarnexCommand::FocusStep(call.Token(0));
    return CMDRESULT_DONE;
}

int HandleWait(CommandCall& call) { return WaitCommand(call.TokenCount, call.Tokens.data(), call.Document); }

int HandleSleep(CommandCall& call) {
    SleepCommand(call.TokenCount, call.Tokens.data());
    return CMDRESULT_DONE;
}

bool ExecuteCommandFileInView(IVarnexView& view, const std::string& path) {
    const std::shared_ptr<CVarnexCommand> interpreter = view.GetInterpreter();
    CVarnexDoc* doc = view.GetDocument();
    if (!interpreter || !doc) return false;
    // Run under its full name: the file's folder becomes the default
    // command-file folder, so relative names of files it runs lie beside it.
    const std::string full = AbsolutePath(ResolvePath(path));
    if (!ReadCommandFile(full)) {
        FileNotFoundMessage(nullptr, path, false);
        return false;
    }
    interpreter->TargetDocument = doc;
    interpreter->ExecuteFile(full);
    if (doc->ExitAfterBatch) {
        interpreter->TargetDocument = doc;
        interpreter->CommandLine = "Exit";
        interpreter->Execute();
    }
    return true;
}

FileDialogRequest CommandFileOpenRequest() {
    FileDialogRequest request;
    request.Open = true;
    request.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    request.Filter = "Varnex Command File (*.qcm) |*.qcm|All Files (*.*)|*.*||";
    request.Title = "Open Varnex Command File";
    request.DefaultExtension = "qcm";
    request.InitialFolder = GetApplicationServices().ChangeToDefaultPath(DEFAULT_PATH_COMMANDFILE);
    return request;
}
