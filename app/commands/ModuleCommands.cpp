// The commands that load modules and hand a command line to a library:
// LOADDAQMODULE, LOADDANMODULE, CALLMYFUNCTION and PARSEMATHCOMMAND.
#include <unistd.h>

#include <filesystem>

#include "app/interpreter/CommandHandlers.h"
#include "app/application/VarnexApp.h"
#include "app/document/VarnexDoc.h"
#include "platform/Compat.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

namespace {

// Try mode of the line for the loader's boxes, for the life of the scope.
class TryModeScope {
public:
    TryModeScope(CVarnexApp& app, bool tryMode) : m_app(app), m_previous(app.CommandInTryMode) {
        app.CommandInTryMode = tryMode;
    }
    ~TryModeScope() { m_app.CommandInTryMode = m_previous; }
    TryModeScope(const TryModeScope&) = delete;
    TryModeScope& operator=(const TryModeScope&) = delete;

private:
    CVarnexApp& m_app;
    bool m_previous;
};

// A relative module name meant from the program folder, made a full path
// there: the working folder is never changed for it (worker threads resolve
// names meanwhile).
std::string InProgramFolder(CVarnexApp& app, const std::string& name) {
    const std::string normal = NormalizeSeparators(name);
    if (normal.empty() || IsAbsolutePath(normal)) return name;
    return JoinPath(app.ProgramFolder(), normal);
}

// LOADDAQMODULE and LOADDANMODULE. A failed load sets the command error, so
// that command files see it.
int LoadModuleCommand(CommandCall& call, bool daq) {
    CVarnexApp& app = VarnexApp();
    CModuleLoader& modules = app.Modules;
    auto load = [&](const std::string& name) {
        return daq ? modules.LoadDAqModule(name) : modules.LoadDAnModule(name);
    };
    const int n = call.ParameterCount();
    bool ok = true;
    if (n == 1) {
        ok = load(call.Token(1));
    } else if (n == 2) {
        std::string where = ToUpperAscii(call.Token(2));
        if (std::string_view("APPLICATIONPATH").starts_with(where)) {
            ok = load(InProgramFolder(app, call.Token(1)));
        } else {
            ok = load(call.Token(1));
        }
    } else {
        // The file dialog; a cancel is no failure.
        bool cancelled = false;
        ok = daq ? modules.SelectDAqModule(&cancelled) : modules.SelectDAnModule(&cancelled);
        if (cancelled) ok = true;
    }
    if (!ok) call.Fail();
    return CMDRESULT_DONE;
}

}  // namespace

int HandleLoadDAqModule(CommandCall& call) { return LoadModuleCommand(call, true); }
int HandleLoadDAnModule(CommandCall& call) { return LoadModuleCommand(call, false); }

int HandleCallMyFunction(CommandCall& call) {
    CVarnexApp& app = VarnexApp();
    CModuleLoader& modules = app.Modules;
    const std::string& name = call.Token(1);
    if (!name.empty()) {
        TryModeScope scope(app, call.IsTryMode());
        if (!modules.LoadBremidModule(name)) return CMDRESULT_USERFUNC_FALSE;
    }
    DoFunctionFunction doFunction = modules.Entries().DoFunction;
    if (!modules.BremidModule || !doFunction) return CMDRESULT_USERFUNC_FALSE;
    ++modules.BremidCallDepth;
    bool result = false;
    try {
        result = doFunction(call.Tokens.data(), VARNEX_TOKEN_CAPACITY,
                            static_cast<unsigned>(call.ParameterCount() + 1));
    } catch (...) {
        --modules.BremidCallDepth;
        throw;
    }
    --modules.BremidCallDepth;
    return result ? CMDRESULT_USERFUNC_TRUE : CMDRESULT_USERFUNC_FALSE;
}

int HandleParseMathCommand(CommandCall& call) {
    CVarnexApp& app = VarnexApp();
    DoMathFunctionFunction doMath = app.Modules.Entries().DoMathFunction;
    if (!app.Modules.ParserModule || !doMath) {
        if (!call.IsTryMode()) {
            AfxMessageBox(FormatString("PARSEMATHCOMMAND: the parser library\n   %s\nis not loaded.",
                                       FixedModuleFileName("", "VarnexParser", app.IsProcess64()).c_str()),
                          MB_OK | MB_ICONSTOP);
        }
        call.Fail();
        return CMDRESULT_DONE;
    }
    // The parser library's object is shared with the modules, which drive it
    // from the acquisition thread inside AnalysisProcessEvent, under the
    // document lock. Every word (adding a line, binding the arrays, running,
    // resetting) therefore runs under that lock too; a program's fills and
    // its event data and parameters are the run's arrays as well. A program
    // changes values, not the arrays, so the hold is one that a message box
    // or a varnex_command line gives up while it waits.
    bool ok = false;
    {
        const CDocumentLock::YieldingGuard guard(call.Document->DocumentLock());
        ok = doMath(call.Tokens.data(), VARNEX_TOKEN_CAPACITY, static_cast<unsigned>(call.ParameterCount()));
    }
    if (!ok) call.Fail();
    return CMDRESULT_DONE;
}
