/*
 * Takes the instance count from the first source that has one: the installed counter, the
 * environment's number, then the system's process count.
 */
#include "engine/runs/ProgramInstances.h"

#include <cstdlib>
#include <mutex>

#include "utilities/SystemHelpers.h"

namespace {

std::mutex g_mutex;
ProgramInstanceCounter g_counter;

// The count a program started by a test is told to assume; -1 when none is
// given.
int CountFromEnvironment() {
    const char* text = std::getenv("VARNEX_INSTANCE_COUNT");
    if (!text || !*text) return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Trailing text rejects the whole value: "3" gives 3, while "3x" and "-2" give -1 and the
    // caller goes on to the process count.
    if (*end != '\0' || value < 0 || value > 0x7fffffffL) return -1;
    return static_cast<int>(value);
}

}  // namespace

int CountProgramInstances() {
    ProgramInstanceCounter counter;
    {
        // The lock covers only the copy, so a counter may itself call SetProgramInstanceCounter
        // without deadlock.
        const std::lock_guard<std::mutex> lock(g_mutex);
        counter = g_counter;
    }
    if (counter) return counter();
    const int given = CountFromEnvironment();
    if (given >= 0) return given;
    return CountUserApplications("VarnexPC 2011");
}

ProgramInstanceCounter SetProgramInstanceCounter(ProgramInstanceCounter counter) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    std::swap(g_counter, counter);
    return counter;
}

ProgramInstanceCountScope::ProgramInstanceCountScope(int count)
    : m_previous(SetProgramInstanceCounter([count] { return count; })) {}

// Nested scopes must end in reverse order, as each puts back the counter it found.
ProgramInstanceCountScope::~ProgramInstanceCountScope() { SetProgramInstanceCounter(std::move(m_previous)); }
