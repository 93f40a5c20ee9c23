// How many instances of the program the one-instance rule of hardware runs
// sees. Only the current user's instances count: on a machine that several
// people share, another person's idle window must not block a recording.
//
// The count can be replaced: a test installs its own counter, and the
// environment variable VARNEX_INSTANCE_COUNT (a number) stands in for the
// count in a program that a test starts beside other instances of the
// program running on the same machine.
#pragma once

#include <functional>

using ProgramInstanceCounter = std::function<int()>;

// The count the rule uses: the installed counter, else VARNEX_INSTANCE_COUNT
// when it holds a number, else the current user's running VarnexPC processes.
int CountProgramInstances();

// Installs a counter (an empty one: the count from the system); returns the
// one it replaces.
ProgramInstanceCounter SetProgramInstanceCounter(ProgramInstanceCounter counter);

// For the length of a scope (a test): the rule sees the given count.
class ProgramInstanceCountScope {
public:
    explicit ProgramInstanceCountScope(int count);
    ~ProgramInstanceCountScope();
    ProgramInstanceCountScope(const ProgramInstanceCountScope&) = delete;
    ProgramInstanceCountScope& operator=(const ProgramInstanceCountScope&) = delete;

private:
    ProgramInstanceCounter m_previous;
};
