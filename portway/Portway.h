// Direct access to the processor's I/O ports by port number. The port number
// is taken as the 16-bit port address bit for bit, so a negative value names
// the port of the same bit pattern.
//
// Every access goes through the selected port space (PortSpace.h): the real
// ports on ioperm, or the simulated space, which is what a process uses until
// the hardware space is chosen. A port the process has no permission for is
// never touched: its input reads all ones, its output is dropped, and the
// refusal is kept for LastPortAccessError.
#pragma once

#include <cstdint>
#include <string>

std::uint8_t InputPort(short port);
std::uint16_t InputPortWord(short port);
std::uint32_t InputPortDWord(short port);
void OutputPort(short port, std::uint8_t value);
void OutputPortWord(short port, std::uint16_t value);
void OutputPortDWord(short port, std::uint32_t value);

// Whether the process may use the ports: 1 usable, 2 not usable. The first
// result is kept for the process and returned by every later call, which
// shows no message again. On the hardware space the answer is whether port
// permission can be had; with showMessage, a refusal is written to standard
// error. The simulated space is always usable.
int OpenPortsForNT(bool showMessage);

// Asks for the right to use ports first .. first + count - 1 on the calling
// thread. False when refused, with the reason in error.
bool RequestPortAccess(std::uint16_t first, std::uint16_t count, std::string& error);

// The last refusal of a port access in this process ("" when none).
std::string LastPortAccessError();
