// The command interpreter: cuts a command line into its command word and
// parameters, finds the handler by an ordered prefix match against the fixed
// keyword table, runs it, asks whether to go on when a command inside a
// command file failed, and tries an unknown word as a command file and as a
// user function (also in the Macros folder below the program folder).
//
// Re-entrancy: everything that belongs to one line (its text, tokens, comment,
// try flag) lives in a CommandCall on the stack of the call that runs it, so a
// line that arrives while a handler waits and pumps messages cannot overwrite
// the suspended line. The lines that one top-level line starts (command-file
// lines, sub-commands) share a CommandChain: its try depth, file depth and
// file stack. A line that arrives from outside during a wait starts a chain of
// its own. Each call restores the chain's try depth to its value on entry.
//
// Lifetime: the view owns its interpreter through a std::shared_ptr; while a
// line runs, the interpreter keeps itself alive, so closing the window during
// a wait does not destroy an interpreter that is still running.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CVarnexDoc;
class CVarnexCommand;

// Result codes of Execute and of the dispatch.
enum : std::int32_t {
    CMDRESULT_DONE = 1,
    CMDRESULT_NONE = 0,
    CMDRESULT_EXIT = -5889,
    CMDRESULT_VIEW_UPDATED = -5890,
    CMDRESULT_BATCH_END = -5891,
    CMDRESULT_USERFUNC_TRUE = -5894,
    CMDRESULT_USERFUNC_FALSE = -5895,
};

// The token array: the command word and up to 1023 parameters.
inline constexpr int kMaxTokens = 1024;

// A command line cut into its parts.
struct SplitLine {
    std::vector<std::string> Tokens;  // always kMaxTokens entries; unused ones empty
    int TokenCount = 0;               // used tokens, the command word included
    std::string LineComment;          // text after the first ';', trimmed
    bool TryPrefix = false;           // the line began with "try"
    bool TooManyTokens = false;       // more than kMaxTokens tokens: not run
};
// Cuts a line: comment after ';', "try" prefix, command word (upper-cased),
// parameters at commas.
SplitLine SplitCommandLine(const std::string& line);

// State shared by a top-level line and the lines it starts.
struct CommandChain {
    int TryCount = 0;                    // try mode while > 0
    int FileDepth = 0;                   // command files being run, nested
    std::vector<std::string> FileStack;  // their names, outermost first
    // Set when a file of the chain was refused for nesting too deep: every
    // file of the chain ends, also one run by the fallback for unknown words
    // (which counts an ended file as run and would go on).
    bool EndAllFiles = false;
};

// One line being run. Handlers receive it.
class CommandCall {
public:
    CommandCall(CVarnexCommand& interpreter, CVarnexDoc* doc, CommandChain& chain, std::string& line);

    CVarnexCommand& Interpreter;
    CVarnexDoc* Document;
    CommandChain& Chain;
    // The line; a handler may rewrite it into its echo form, which the caller
    // receives after the line has run.
    std::string& CommandLine;
    std::vector<std::string> Tokens;  // kMaxTokens entries: [0] the command word
    int TokenCount = 0;
    std::string LineComment;
    std::string LastLine;         // the line as given, for the error question
    bool TryThisLine = false;     // began with "try" or is a sub-command
    bool TooManyTokens = false;
    bool ReportMissingFile = true;  // a command file that cannot be opened is reported
    // The line ran a command file: the command error it ends with is its last
    // line's, which that line has answered for.
    bool RanCommandFile = false;
    bool NothingCouldRunIt = false;  // an unknown word that is no file or function either

    int ParameterCount() const { return TokenCount > 0 ? TokenCount - 1 : 0; }
    // Token i, "" beyond the used ones.
    const std::string& Token(int i) const;
    bool IsTryMode() const { return Chain.TryCount > 0; }
    // Sets the document's command-error flag.
    void Fail() const;

    // Runs a nested line of this chain (a line of a command file); when the
    // result is not 0 and the (possibly rewritten) line is not empty it goes
    // to the top of the command history. The line is emptied; the result is
    // returned. An empty line runs nothing and gives 0.
    int ExecutePendingLine(std::string& line);
    // Runs word + " " + argument silently, in try mode, without reporting a
    // missing command file. -5895 -> false, -5894 -> true, else result != 0.
    bool RunSubCommand(const std::string& word, const std::string& argument);
};

using CommandHandler = int (*)(CommandCall& call);
using CommandHandlerFunction = std::function<int(CommandCall& call)>;

// What the dispatcher does with a handler's result.
enum class DispatchKind {
    CommonTail,   // result dropped; error question in files, focus step, 1
    UserFunction, // CALLMYFUNCTION: -5894 or -5895, nothing else
    ViewSwitch,   // NEXT/PREVIOUSSPECTRUM: focus step, -5890
    OwnResult,    // SHOW: focus step, the handler's result
    NewRun,       // NEWACQUISITION: on true wait for the paused state; tail
    Passed,       // ENDBATCH, EXECUTECOMMANDFILE, EXIT: the result as it is
    Wait,         // WAIT: the result becomes WaitMode; tail
};

struct KeywordEntry {
    const char* Keyword;
    const char* Alias;  // a second word it answers to ("_NEW"), or nullptr
    CommandHandler Handler;
    DispatchKind Kind;
};

// Try mode of the line that the active view's interpreter is running; false
// without a main frame, view or running line. For code that is reached from a
// handler without the call at hand (define routines, the module loader).
bool ActiveInterpreterIsTryMode();

// What a menu or keyboard handler does: writes line into the active view's
// interpreter and runs it on the view's document through RunCommand (with
// echo the line enters the command history first). The result of Execute; 0
// without a main frame, view or interpreter.
int RunInActiveView(const std::string& line, bool echo = true);

class CVarnexCommand : public std::enable_shared_from_this<CVarnexCommand> {
public:
    CVarnexCommand();
    ~CVarnexCommand();
    CVarnexCommand(const CVarnexCommand&) = delete;
    CVarnexCommand& operator=(const CVarnexCommand&) = delete;
    static std::shared_ptr<CVarnexCommand> Create();

    // The line to run; after Execute it holds the final (echo) form.
    std::string CommandLine;
    // The document handlers work on (not owned).
    CVarnexDoc* TargetDocument = nullptr;

    // Binds the document; with echo inserts CommandLine at the top of the
    // command history; with run returns Execute's result, else 1.
    int RunCommand(CVarnexDoc* doc, bool run, bool echo);
    // Runs CommandLine as a top-level line (a chain of its own).
    int Execute();
    // Runs line as a top-level line; line receives the final form. A line
    // that arrives while another one is suspended (in a pumped wait) runs in a
    // chain of its own and leaves the suspended line's CommandError as it was.
    int Execute(std::string& line);
    // Runs the command file at path as EXECUTECOMMANDFILE with the path as
    // its one parameter: the path is never cut at ',' or ';' as a typed line
    // would be. CommandLine becomes "Execute " + path (the history's form).
    int ExecuteFile(const std::string& path);

    bool LastCommandSucceeded() const { return m_lastSucceeded; }
    // Try mode of the line being run (innermost); false when none runs.
    bool IsTryMode() const;
    // True while a line of this interpreter runs (also when suspended in a
    // wait).
    bool IsRunning() const { return !m_active.empty(); }
    // The innermost line being run, nullptr when none.
    CommandCall* CurrentCall() const { return m_active.empty() ? nullptr : m_active.back(); }

    // MODE and MODE2D: true when the document shows a spectrum, else the box
    // "Nothing on Screen" (also in try mode) and the command error.
    static bool CheckSpectrumOnScreen(CommandCall& call);
    // Waits, pumping messages, until ListModeStatus equals wanted or is idle;
    // returns at once when it is idle or no run is prepared.
    static void WaitForAcquisitionState(CVarnexDoc* doc, std::int32_t wanted);
    // The commands that wait for the run (START, PAUSE, STOP, NEWACQUISITION,
    // WAIT); reached by a thread that holds the document lock they refuse.
    static bool WaitsForRun(int index);

    // The focus step after a command: unless word is a prefix of "_NEW" or
    // "START", the active view gives the keyboard focus back to the command
    // line.
    static void FocusStep(std::string_view commandWord);

    // The keyword table in dispatch order.
    static const std::vector<KeywordEntry>& KeywordTable();
    // Index of the first keyword (in order) that begins with word; -1 when
    // none. word is compared as given (the cut line upper-cases it).
    static int FindKeyword(std::string_view word);

    // Replaces the handler of keyword for this interpreter (tests, and areas
    // that install a handler at run time); an empty function restores the
    // table's handler. False for an unknown keyword.
    bool ReplaceHandler(std::string_view keyword, CommandHandlerFunction handler);

    // Used by CommandCall.
    // With filePath the line is not cut: it runs EXECUTECOMMANDFILE on that
    // path.
    int RunLine(std::string& line, CVarnexDoc* doc, CommandChain& chain, bool subCommand,
                const std::string* filePath = nullptr);

private:
    int Execute(std::string& line, const std::string* filePath);
    int Dispatch(CommandCall& call);
    int CommonTail(CommandCall& call);
    int UnknownWord(CommandCall& call);
    int RunHandler(int index, CommandCall& call);
    int RefuseUnderLock(int index, CommandCall& call);
    static void FocusStep(const CommandCall& call) { FocusStep(call.Token(0)); }

    std::vector<CommandCall*> m_active;
    std::vector<CommandHandlerFunction> m_overrides;
    bool m_lastSucceeded = false;
};
