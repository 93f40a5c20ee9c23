#include "app/interpreter/VarnexCommand.h"

#include "app/interpreter/CommandHandlers.h"

#include "app/application/ApplicationServices.h"
#include "app/ports/UserInterface.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandOutcome.h"

#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/Sound.h"
#include "utilities/Bridge.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace {

std::string TrimChars(std::string_view text, std::string_view chars) {
    const auto first = text.find_first_not_of(chars);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(chars);
    return std::string(text.substr(first, last - first + 1));
}

// True when word is a prefix of keyword (an empty word is a prefix of all).
bool IsPrefixOf(std::string_view word, std::string_view keyword) { return keyword.substr(0, word.size()) == word; }

// Keeps the interpreter's list of running lines in step with the stack.
class ActiveCallScope {
public:
    ActiveCallScope(std::vector<CommandCall*>& active, CommandCall* call) : m_active(active), m_call(call) {
        m_active.push_back(call);
    }
    ~ActiveCallScope() {
        auto it = std::find(m_active.rbegin(), m_active.rend(), m_call);
        if (it != m_active.rend()) m_active.erase(std::next(it).base());
    }
    ActiveCallScope(const ActiveCallScope&) = delete;
    ActiveCallScope& operator=(const ActiveCallScope&) = delete;

private:
    std::vector<CommandCall*>& m_active;
    CommandCall* m_call;
};

// Puts the chain's try depth back to its value on entry, however the call
// ends, so a try line never leaves try mode switched on.
class TryDepthScope {
public:
    explicit TryDepthScope(int& depth) : m_depth(depth), m_saved(depth) {}
    ~TryDepthScope() { m_depth = m_saved; }
    TryDepthScope(const TryDepthScope&) = delete;
    TryDepthScope& operator=(const TryDepthScope&) = delete;

private:
    int& m_depth;
    int m_saved;
};

const std::string kEmptyToken;

void InsertIntoHistory(const std::string& line) {
    if (IMainFrame* frame = GetMainFrame()) {
        if (ICommandHistory* history = frame->GetCommandHistory()) history->InsertAtTop(line);
    }
}

}  // namespace

// ---- cutting a line ----------------------------------------------------------

SplitLine SplitCommandLine(const std::string& line) {
    SplitLine out;
    out.Tokens.assign(kMaxTokens, std::string());
    std::string text = line;
    // A line whose very first character is ';' is wholly a comment.
    if (!text.empty() && text[0] == ';') return out;

    std::string comment;
    if (const auto semi = text.find(';'); semi != std::string::npos) {
        comment = text.substr(semi);
        text.erase(semi);
    }

    // "try" prefix: tested on a lower-cased copy without leading ';', blanks
    // and tabs; no word boundary is asked for.
    {
        std::string probe = ToLowerAscii(text);
        probe.erase(0, std::min(probe.find_first_not_of("; \t"), probe.size()));
        if (probe.rfind("try", 0) == 0) {
            text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
            if (const auto blank = text.find(' '); blank != std::string::npos) text.erase(0, blank + 1);
            out.TryPrefix = true;
        }
    }

    text = TrimChars(text, " \t");

    std::string rest;
    if (const auto blank = text.find(' '); blank != std::string::npos) {
        out.Tokens[0] = text.substr(0, blank);
        rest = text.substr(blank + 1);
    } else if (const auto tab = text.find('\t'); tab != std::string::npos) {
        out.Tokens[0] = text.substr(0, tab);
        rest = text.substr(tab + 1);
    } else {
        out.Tokens[0] = text;
    }
    out.TokenCount = 1;

    auto addToken = [&out](std::string token) {
        if (out.TokenCount >= kMaxTokens) {
            out.TooManyTokens = true;
            return;
        }
        out.Tokens[out.TokenCount++] = std::move(token);
    };
    std::size_t start = 0;
    for (;;) {
        const auto comma = rest.find(',', start);
        if (comma == std::string::npos) break;
        addToken(TrimChars(std::string_view(rest).substr(start, comma - start), "; \t"));
        start = comma + 1;
    }
    if (start < rest.size()) addToken(rest.substr(start));

    out.Tokens[0] = ToUpperAscii(out.Tokens[0]);
    out.LineComment = TrimChars(comment, "; \t");
    return out;
}

// ---- CommandCall ---------------------------------------------------------------

CommandCall::CommandCall(CVarnexCommand& interpreter, CVarnexDoc* doc, CommandChain& chain, std::string& line)
    : Interpreter(interpreter), Document(doc), Chain(chain), CommandLine(line) {}

const std::string& CommandCall::Token(int i) const {
    if (i < 0 || i >= TokenCount || i >= static_cast<int>(Tokens.size())) return kEmptyToken;
    return Tokens[static_cast<std::size_t>(i)];
}

void CommandCall::Fail() const {
    if (Document) Document->CommandError = true;
}

int CommandCall::ExecutePendingLine(std::string& line) {
    if (line.empty()) return CMDRESULT_NONE;
    const int r = Interpreter.RunLine(line, Document, Chain, false);
    if (r != CMDRESULT_NONE && !line.empty()) InsertIntoHistory(line);
    line.clear();
    return r;
}

bool CommandCall::RunSubCommand(const std::string& word, const std::string& argument) {
    std::string line = word + " " + argument;
    const int r = Interpreter.RunLine(line, Document, Chain, true);
    if (r == CMDRESULT_USERFUNC_FALSE) return false;
    if (r == CMDRESULT_USERFUNC_TRUE) return true;
    return r != CMDRESULT_NONE;
}

// ---- CVarnexCommand -------------------------------------------------------------

CVarnexCommand::CVarnexCommand() : m_overrides(KeywordTable().size()) {}
CVarnexCommand::~CVarnexCommand() = default;

std::shared_ptr<CVarnexCommand> CVarnexCommand::Create() { return std::make_shared<CVarnexCommand>(); }

int CVarnexCommand::RunCommand(CVarnexDoc* doc, bool run, bool echo) {
    TargetDocument = doc;
    if (echo) InsertIntoHistory(CommandLine);
    return run ? Execute() : CMDRESULT_DONE;
}

int CVarnexCommand::Execute() {
    // Held until the final form is written back: the view that owns this
    // interpreter may drop it while the line waits.
    const std::shared_ptr<CVarnexCommand> keepAlive = weak_from_this().lock();
    // The member is the caller's mailbox: a line that runs while this one is
    // suspended in a wait uses a copy of its own.
    std::string line = CommandLine;
    const int r = Execute(line);
    CommandLine = line;
    return r;
}

int CVarnexCommand::ExecuteFile(const std::string& path) {
    const std::shared_ptr<CVarnexCommand> keepAlive = weak_from_this().lock();
    std::string line = "Execute " + path;
    const int r = Execute(line, &path);
    CommandLine = line;
    return r;
}

int CVarnexCommand::Execute(std::string& line) { return Execute(line, nullptr); }

int CVarnexCommand::Execute(std::string& line, const std::string* filePath) {
    CVarnexDoc* doc = TargetDocument;
    CommandChain chain;
    if (m_active.empty() || !doc) return RunLine(line, doc, chain, false, filePath);
    // A line from outside while another line is suspended in a wait: the
    // suspended line's command error must survive it, or the suspended line
    // would take the newcomer's failure for its own.
    const bool suspendedError = doc->CommandError;
    const int r = RunLine(line, doc, chain, false, filePath);
    doc->CommandError = suspendedError;
    return r;
}

bool ActiveInterpreterIsTryMode() {
    IMainFrame* frame = GetMainFrame();
    IVarnexView* view = frame ? frame->GetActiveView() : nullptr;
    const std::shared_ptr<CVarnexCommand> interpreter = view ? view->GetInterpreter() : nullptr;
    return interpreter && interpreter->IsTryMode();
}

int RunInActiveView(const std::string& line, bool echo) {
    IMainFrame* frame = GetMainFrame();
    IVarnexView* view = frame ? frame->GetActiveView() : nullptr;
    const std::shared_ptr<CVarnexCommand> interpreter = view ? view->GetInterpreter() : nullptr;
    if (!interpreter) return CMDRESULT_NONE;
    interpreter->CommandLine = line;
    return interpreter->RunCommand(view->GetDocument(), true, echo);
}

bool CVarnexCommand::IsTryMode() const {
    const CommandCall* call = CurrentCall();
    return call && call->IsTryMode();
}

int CVarnexCommand::RunLine(std::string& line, CVarnexDoc* doc, CommandChain& chain, bool subCommand,
                            const std::string* filePath) {
    // While a line runs the interpreter keeps itself alive: the view that owns
    // it may be closed during a pumped wait.
    const std::shared_ptr<CVarnexCommand> keepAlive = weak_from_this().lock();

    // No document, or a document whose contents are being replaced: nothing
    // may run against its half-deleted arrays.
    if (!doc || doc->IsBeingEmptied()) {
        if (!subCommand) m_lastSucceeded = false;
        return CMDRESULT_NONE;
    }

    TryDepthScope tryScope(chain.TryCount);
    CommandCall call(*this, doc, chain, line);
    ActiveCallScope active(m_active, &call);

    call.LastLine = line;
    SplitLine split = SplitCommandLine(filePath ? std::string("EXECUTECOMMANDFILE") : line);
    if (filePath) {
        split.Tokens[1] = *filePath;
        split.TokenCount = 2;
    }
    call.Tokens = std::move(split.Tokens);
    call.TokenCount = split.TokenCount;
    call.LineComment = std::move(split.LineComment);
    call.TooManyTokens = split.TooManyTokens;
    if (split.TryPrefix) {
        ++chain.TryCount;
        call.TryThisLine = true;
    }
    if (subCommand) {
        ++chain.TryCount;
        call.TryThisLine = true;
        call.ReportMissingFile = false;
    }

    const int r = Dispatch(call);
    // After EXIT the document may be gone with its window.
    if (!subCommand && r != CMDRESULT_EXIT && !call.IsTryMode() && !call.RanCommandFile &&
        (doc->CommandError || call.NothingCouldRunIt))
        GetCommandOutcome().RecordFailedLine(call.LastLine);
    if (!subCommand && r != CMDRESULT_EXIT)
        m_lastSucceeded = (r == CMDRESULT_DONE || r == CMDRESULT_USERFUNC_TRUE || r == CMDRESULT_USERFUNC_FALSE);
    return r;
}

int CVarnexCommand::FindKeyword(std::string_view word) {
    const auto& table = KeywordTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (IsPrefixOf(word, table[i].Keyword)) return static_cast<int>(i);
        if (table[i].Alias && IsPrefixOf(word, table[i].Alias)) return static_cast<int>(i);
    }
    return -1;
}

bool CVarnexCommand::ReplaceHandler(std::string_view keyword, CommandHandlerFunction handler) {
    const auto& table = KeywordTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (keyword == table[i].Keyword) {
            m_overrides[i] = std::move(handler);
            return true;
        }
    }
    return false;
}

bool CVarnexCommand::WaitsForRun(int index) {
    const KeywordEntry& entry = KeywordTable()[static_cast<std::size_t>(index)];
    return entry.Kind == DispatchKind::NewRun || entry.Kind == DispatchKind::Wait ||
           entry.Handler == &HandleStartAcquisition || entry.Handler == &HandleStopAcquisition ||
           entry.Handler == &HandlePauseAcquisition;
}

int CVarnexCommand::RefuseUnderLock(int index, CommandCall& call) {
    // The thread that holds the document lock would wait for the acquisition
    // thread, which needs that lock to move the run on: the line is refused.
    const std::string text = std::string(KeywordTable()[static_cast<std::size_t>(index)].Keyword) +
                             " was not carried out:\nit waits for the run, and the line that ran it\n"
                             "(a math program or a module) holds the document.";
    if (!call.IsTryMode()) {
        // A box cannot wait for a person under a hold that it cannot give
        // up: it comes once the lock is let go.
        const auto show = [text] { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); };
        if (!CDocumentLock::CallerHoldsLockAcrossWait() || !PostToGuiThread(show)) show();
    }
    call.Fail();
    return CMDRESULT_DONE;
}

int CVarnexCommand::RunHandler(int index, CommandCall& call) {
    const auto i = static_cast<std::size_t>(index);
    if (m_overrides[i]) {
        // A copy: the handler may replace itself while it runs.
        const CommandHandlerFunction handler = m_overrides[i];
        return handler(call);
    }
    return KeywordTable()[i].Handler(call);
}

void CVarnexCommand::FocusStep(std::string_view word) {
    if (IsPrefixOf(word, "_NEW") || IsPrefixOf(word, "START")) return;
    if (IMainFrame* frame = GetMainFrame()) {
        if (IVarnexView* view = frame->GetActiveView()) view->FocusCommandInput();
    }
}

int CVarnexCommand::CommonTail(CommandCall& call) {
    if (call.Chain.FileDepth != 0 && call.Document->CommandError) {
        std::string text = "Error occurred in File\n\n";
        for (const std::string& file : call.Chain.FileStack) text += "  " + file + "\n";
        text += "\nIn Line\n\n  " + call.LastLine + "\n";
        text += "\nContinue with command execution?";
        if (!call.IsTryMode() && AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDNO) return CMDRESULT_BATCH_END;
    }
    FocusStep(call);
    return CMDRESULT_DONE;
}

int CVarnexCommand::Dispatch(CommandCall& call) {
    call.Document->CommandError = false;
    if (call.TokenCount == 0 || call.Tokens[0].empty()) return CMDRESULT_NONE;

    if (call.TooManyTokens) {
        // Cutting the rest away would run a different command than the one
        // written: the line is refused as a whole.
        if (!call.IsTryMode())
            AfxMessageBox("The command line has more than 1023 parameters\nand was not executed:\n   " +
                              call.LastLine.substr(0, 200) + (call.LastLine.size() > 200 ? "..." : ""),
                          MB_OK | MB_ICONEXCLAMATION);
        call.Fail();
        return CommonTail(call);
    }

    const int index = FindKeyword(call.Tokens[0]);
    if (index < 0) return UnknownWord(call);
    if (WaitsForRun(index) && call.Document->CallerHoldsLock()) return RefuseUnderLock(index, call);

    int r = 0;
    try {
        r = RunHandler(index, call);
    } catch (const std::exception& e) {
        // A handler that ends with an exception (a damaged record, memory
        // that could not be had) fails like any other: the error is reported
        // and flagged, and the line ends through the common tail instead of
        // unwinding through the window system's event loop.
        if (!call.IsTryMode())
            AfxMessageBox("The command could not be completed:\n   " + call.LastLine + "\n\n" + e.what(),
                          MB_OK | MB_ICONEXCLAMATION);
        call.Fail();
        return CommonTail(call);
    }
    switch (KeywordTable()[static_cast<std::size_t>(index)].Kind) {
    case DispatchKind::CommonTail:
        return CommonTail(call);
    case DispatchKind::UserFunction:
        return r == CMDRESULT_USERFUNC_TRUE ? CMDRESULT_USERFUNC_TRUE : CMDRESULT_USERFUNC_FALSE;
    case DispatchKind::ViewSwitch:
        FocusStep(call);
        return CMDRESULT_VIEW_UPDATED;
    case DispatchKind::OwnResult:
        FocusStep(call);
        return r;
    case DispatchKind::NewRun:
        if (r) WaitForAcquisitionState(call.Document, LM_STATUS_PAUSE);
        return CommonTail(call);
    case DispatchKind::Passed:
        return r;
    case DispatchKind::Wait:
        WaitMode = r;
        return CommonTail(call);
    }
    return CommonTail(call);
}

int CVarnexCommand::UnknownWord(CommandCall& call) {
    // 1. A command file of that name (the parameters are not passed).
    if (call.RunSubCommand("EXECUTE", call.Tokens[0])) {
        call.RanCommandFile = true;
        return CommonTail(call);
    }

    // 2. The "not found" sound.
    const CApplicationServices& app = GetApplicationServices();
    if (app.ErrorCommand != 0) {
        if (app.UseSoundCard == SOUND_PC_SPEAKER) {
            Beep(880, 150);
            Beep(660, 150);
        } else {
            PlayApplicationSound("Command not Found");
        }
    }

    // 3. The user function gets the whole line as given.
    bool ran = call.RunSubCommand("CALLMYFUNCTION", call.CommandLine);
    if (ran) {
        FocusStep(call);
        return CMDRESULT_DONE;
    }

    // 4. Both again in the Macros folder.
    const std::string macros = GetApplicationServices().GetProgramFolder() + "Macros/";
    std::error_code ec;
    if (std::filesystem::is_directory(macros, ec)) {
        const std::string name = GetFileNamePart(NormalizeSeparators(call.CommandLine));
        const std::string base = RemoveFileExtension(name);
        ran = call.RunSubCommand("EXECUTE", macros + name) ||
              call.RunSubCommand("EXECUTE", macros + base + ".qcm") ||
              call.RunSubCommand("CALLMYFUNCTION", macros + name) ||
              call.RunSubCommand("CALLMYFUNCTION", macros + base + ".dll");
        call.RanCommandFile = ran;
    }

    // 5. Nothing could run it (shown in try mode too).
    if (!ran) {
        call.NothingCouldRunIt = true;
        AfxMessageBox("Cannot execute the command:\n   " + call.CommandLine +
                          "\n\nThe following has been tried:\n"
                          "   1. direct VarnexPC command\n"
                          "   2. VarnexPC execute command\n"
                          "   3. CallMyFunction command\n\n"
                          "   1-3 Performed in VarnexPC startup directory\n"
                          "   as well as in the .\\Macros directory!\n\n"
                          "Please check the syntax of the given command!",
                      MB_OK | MB_ICONEXCLAMATION);
    }
    FocusStep(call);
    return ran ? CMDRESULT_DONE : CMDRESULT_NONE;
}

bool CVarnexCommand::CheckSpectrumOnScreen(CommandCall& call) {
    if (call.Document && call.Document->CurrentSpectrum) return true;
    AfxMessageBox("Nothing on Screen", MB_OK);
    call.Fail();
    return false;
}

void CVarnexCommand::WaitForAcquisitionState(CVarnexDoc* doc, std::int32_t wanted) {
    if (!doc) return;
    // Waiting with the document lock held would stall the acquisition thread,
    // which needs the lock to move the run on; the dispatcher refuses such
    // lines, and a caller that comes here anyway does not wait.
    if (doc->CallerHoldsLock()) return;
    if (doc->ListModeStatus == LM_STATUS_IDLE || !doc->IsRunPrepared()) return;
    // A line that a module sent from the acquisition thread: that thread
    // waits for the line, so the request stands and is carried out after it.
    if (IsServingRunThread()) return;
    // The run waited for may end and a series' next file start while this
    // thread sleeps or pumps: the idle word between them is easily missed,
    // the count of ended runs is not.
    const std::uint64_t ended = doc->RunsEnded.load();
    for (;;) {
        const std::int32_t status = doc->ListModeStatus;
        if (status == wanted || status == LM_STATUS_IDLE || doc->RunsEnded.load() != ended) return;
        Sleep(1);
        // The full pump: calls that the acquisition thread sends to this
        // thread must run, or a thread waiting on one could never move the
        // run on to the wanted state.
        PumpMessages();
    }
}
