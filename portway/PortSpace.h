// The port spaces behind the port functions of Portway.h: the real I/O ports
// of the machine, or a simulated space that the tests and every machine
// without the card use. The simulated space is the one selected at load; the
// hardware space is used only when it is chosen explicitly.
#pragma once

#include <cstdint>
#include <string>

class IPortSpace {
public:
    virtual ~IPortSpace() = default;
    // width is 1, 2 or 4 bytes.
    virtual std::uint32_t In(std::uint16_t port, int width) = 0;
    virtual void Out(std::uint16_t port, int width, std::uint32_t value) = 0;
    // Grants the calling thread ports first .. first + count - 1; false with
    // the reason when refused.
    virtual bool RequestAccess(std::uint16_t first, std::uint16_t count, std::string& error) = 0;
};

enum class PortAccessKind { Simulated, Hardware };

// The space every port function uses now.
IPortSpace& CurrentPortSpace();
// Chooses one of the two built-in spaces.
void SelectPortAccess(PortAccessKind kind);
PortAccessKind SelectedPortAccess();
// Puts another space in place (a test's); nullptr goes back to the built-in
// space of the selected kind. Returns the space used before.
IPortSpace* SetPortSpace(IPortSpace* space);

// The built-in spaces.
IPortSpace& HardwarePortSpace();
class CSimulatedPortSpace;
CSimulatedPortSpace& SimulatedPortSpace();

// Notes a refusal for LastPortAccessError (the spaces call it).
void NotePortAccessRefusal(const std::string& error);
