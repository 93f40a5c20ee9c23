// The program's command line. Options begin with '-' (or "--"); the first
// other argument is a file: a command file (".qcm", any case) runs after the
// start-up as "Execute <file>"; any other file is opened as the document.
//
// Options: -headless (run without a window even when a display is there),
// -nosplash, and the desktop framework's -p, -pt <printer> <driver> <port>,
// -dde, -Register/-Regserver, -Unregister/-Unregserver, -Embedding and
// -Automation, which choose shell commands that this system reports as not
// available. Any other option is kept in UnknownOptions.
#pragma once

#include <string>
#include <vector>

class CVarnexCommandLineInfo {
public:
    enum ShellCommandKind {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing,
    };

    // One argument: its text without the option dashes, whether it was an
    // option, whether it is the last one.
    void ParseParam(const std::string& parameter, bool isFlag, bool isLast);
    // Every argument after the program name, in order.
    void Parse(const std::vector<std::string>& arguments);

    ShellCommandKind ShellCommand = FileNew;
    std::string FileName;
    std::string PrinterName, DriverName, PortName;
    bool ShowSplash = true;
    bool RunEmbedded = false;
    bool RunAutomated = false;
    bool Headless = false;
    bool NoSplash = false;
    std::vector<std::string> UnknownOptions;
    // -1; -2 when FileName holds "Execute <command file>".
    int StartupCommand = -1;

private:
    void ParseFlag(const std::string& flag);
    void ParseLast();
};
