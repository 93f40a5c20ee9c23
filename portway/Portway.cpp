/*
 * Routes the port functions to whichever port space is current at the moment of each call. A space
 * set with SetPortSpace takes precedence over the selected built-in kind, and the choice is held
 * in atomics, so a switch takes effect from the next access on. The last refusal text is shared by
 * all threads under its own mutex.
 */
#include "portway/Portway.h"

#include "portway/SimulatedPortSpace.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<PortAccessKind> g_kind{PortAccessKind::Simulated};
// Not owned: a space put in place must outlive its use here.
std::atomic<IPortSpace*> g_override{nullptr};
std::mutex g_errorMutex;
std::string g_lastError;
// 0 while undecided, then 1 usable or 2 not usable.
std::atomic<int> g_portsForNT{0};

// Ports above 0x7FFF arrive as negative shorts; the cast restores them before any widening, so
// -8192 becomes 0xE000.
std::uint16_t Port(short port) { return static_cast<std::uint16_t>(port); }

}  // namespace

CSimulatedPortSpace& SimulatedPortSpace() {
    static CSimulatedPortSpace space;
    return space;
}

IPortSpace& CurrentPortSpace() {
    if (IPortSpace* space = g_override.load()) return *space;
    return g_kind.load() == PortAccessKind::Hardware ? HardwarePortSpace() : SimulatedPortSpace();
}

void SelectPortAccess(PortAccessKind kind) { g_kind = kind; }
PortAccessKind SelectedPortAccess() { return g_kind.load(); }
// The result is never null and may be a built-in space. Passing that back pins it as the override,
// and SelectPortAccess then changes nothing in use until nullptr is set.
IPortSpace* SetPortSpace(IPortSpace* space) {
    IPortSpace* previous = &CurrentPortSpace();
    g_override = space;
    return previous;
}

// A later success does not clear the text; it stays until the next refusal replaces it.
void NotePortAccessRefusal(const std::string& error) {
    std::lock_guard lock(g_errorMutex);
    g_lastError = error;
}

std::string LastPortAccessError() {
    std::lock_guard lock(g_errorMutex);
    return g_lastError;
}

std::uint8_t InputPort(short port) { return static_cast<std::uint8_t>(CurrentPortSpace().In(Port(port), 1)); }
std::uint16_t InputPortWord(short port) { return static_cast<std::uint16_t>(CurrentPortSpace().In(Port(port), 2)); }
std::uint32_t InputPortDWord(short port) { return CurrentPortSpace().In(Port(port), 4); }
void OutputPort(short port, std::uint8_t value) { CurrentPortSpace().Out(Port(port), 1, value); }
void OutputPortWord(short port, std::uint16_t value) { CurrentPortSpace().Out(Port(port), 2, value); }
void OutputPortDWord(short port, std::uint32_t value) { CurrentPortSpace().Out(Port(port), 4, value); }

bool RequestPortAccess(std::uint16_t first, std::uint16_t count, std::string& error) {
    return CurrentPortSpace().RequestAccess(first, count, error);
}

// The first call decides for the whole process: later calls return the stored 1 or 2 without
// asking again, even after another space is selected.
int OpenPortsForNT(bool showMessage) {
    if (const int decided = g_portsForNT.load()) return decided;
    std::string error;
    // Port 0x80 is the POST diagnostic port: asking for it grants nothing
    // that a later access would not ask for anyway.
    const int result = RequestPortAccess(0x80, 1, error) ? 1 : 2;
    int expected = 0;
    // Two threads may both have asked. Only the first stores its result; the other finds that
    // result in expected, returns it and prints nothing.
    if (!g_portsForNT.compare_exchange_strong(expected, result)) return expected;
    if (result == 2 && showMessage) std::fprintf(stderr, "Port access refused: %s\n", error.c_str());
    return result;
}
