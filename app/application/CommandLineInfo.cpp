/*
 * Turns the argument list into the settings the start-up acts on. Parse strips the dashes and
 * drops empty options, then ParseParam sends options to ParseFlag and files names in order.
 * ParseLast runs after the last argument, because the meaning of a file name and the splash screen
 * depend on all the options.
 */
#include "app/application/CommandLineInfo.h"

#include "platform/Paths.h"

void CVarnexCommandLineInfo::Parse(const std::vector<std::string>& arguments) {
    struct Argument {
        std::string text;
        bool flag;
    };
    // Collected before parsing so that a trailing "--", which is dropped, cannot hide which
    // argument is really the last.
    std::vector<Argument> parsed;
    for (std::string argument : arguments) {
        // "-" alone is a file name; "--" alone is ignored.
        const bool flag = argument.size() > 1 && argument[0] == '-';
        // Both "-nosplash" and "--nosplash" become "nosplash".
        if (flag) argument.erase(0, argument.rfind("--", 0) == 0 ? 2 : 1);
        if (flag && argument.empty()) continue;
        parsed.push_back({argument, flag});
    }
    for (std::size_t i = 0; i < parsed.size(); ++i) ParseParam(parsed[i].text, parsed[i].flag, i + 1 == parsed.size());
    // Without arguments no ParseParam call is made to trigger the final step.
    if (parsed.empty()) ParseLast();
}

// After pt, the names following the file fill printer, driver and port in turn; otherwise only the
// first name is kept.
void CVarnexCommandLineInfo::ParseParam(const std::string& parameter, bool isFlag, bool isLast) {
    if (isFlag) {
        ParseFlag(parameter);
    } else if (ShellCommand == FilePrintTo && !FileName.empty()) {
        // -pt <file> <printer> <driver> <port>
        if (PrinterName.empty())
            PrinterName = parameter;
        else if (DriverName.empty())
            DriverName = parameter;
        else if (PortName.empty())
            PortName = parameter;
    } else if (FileName.empty()) {
        FileName = parameter;
    }
    if (isLast) ParseLast();
}

// Options that choose a shell command overwrite one another, so the last one wins, while the
// switches add up.
void CVarnexCommandLineInfo::ParseFlag(const std::string& flag) {
    if (EqualsNoCase(flag, "pt"))
        ShellCommand = FilePrintTo;
    else if (EqualsNoCase(flag, "p"))
        ShellCommand = FilePrint;
    else if (EqualsNoCase(flag, "Register") || EqualsNoCase(flag, "Regserver"))
        ShellCommand = AppRegister;
    else if (EqualsNoCase(flag, "Unregister") || EqualsNoCase(flag, "Unregserver"))
        ShellCommand = AppUnregister;
    else if (EqualsNoCase(flag, "dde"))
        ShellCommand = FileDDE;
    else if (EqualsNoCase(flag, "Embedding"))
        RunEmbedded = true;
    else if (EqualsNoCase(flag, "Automation"))
        RunAutomated = true;
    else if (EqualsNoCase(flag, "headless"))
        Headless = true;
    else if (EqualsNoCase(flag, "nosplash"))
        NoSplash = true;
    else
        UnknownOptions.push_back(flag);
}

void CVarnexCommandLineInfo::ParseLast() {
    // Only the default command is reinterpreted; with "-p a.qdf" the command stays FilePrint. This
    // must run once per command line, as "Execute run.qcm" still ends in ".qcm" and would be
    // prefixed again.
    if (ShellCommand == FileNew && !FileName.empty()) {
        if (EndsWithNoCase(FileName, ".qcm")) {
            // The document stays the new one; the file runs after the start-up.
            FileName = "Execute " + FileName;
            StartupCommand = -2;
        } else {
            ShellCommand = FileOpen;
        }
    }
    ShowSplash = !RunEmbedded && !RunAutomated && !NoSplash;
}
