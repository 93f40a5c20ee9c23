// Access to the PM7 module: seven 16-bit ports from a base address B.
//
//   B+0  index of register bank A; read: the identifier word
//   B+2  identifier check word (0x7FF in its low 11 bits when a module is
//        there); written: the memory bank to initialise
//   B+4  probe read; data of the fixed set-up pairs
//   B+6  data of bank A; probe read
//   B+8  index of bank B (the readout region); read: the status word
//   B+10 data of bank B
//   B+12 control: reset 0, 0x101, 0; 0x202 starts a memory initialisation,
//        0 ends it
//
// The base is given, or found on a Vesk PCI board, or at one of the ISA
// addresses 0x150, 0x200, 0x300; the last good base is remembered for the
// process. Base 0 is never probed or read: a search that found nothing
// leaves it 0, and the operations that program the module refuse it.
#pragma once

#include "pm7/VeskPci.h"
#include "portway/PortSpace.h"

#include <cstdint>
#include <string>
#include <vector>

class CXMLProfile;
class CSimulatedPM7;

// Writes 0, 0x101 and 0 to B+12, reads B+4 and B+6 and then the status word
// at B+8: false for 0xFFFF, else true when its bits 0xF880 are all set. False
// without touching a port for base 0 or when port access is refused.
bool ProbePM7Board(unsigned base);
// The base to use, remembered for later calls; 0 to search.
int GetIOAddress(std::uint16_t address);
// The module identifier, 0 when no module answers.
int GetPM7ID();
// The identifier as "0x%06x", or "n/a" when it is 0; one library-owned text,
// overwritten by each call.
const std::string& GetPM7IDcs();

// The register addresses derived from the base by the last GetIOAddress.
struct PM7RegisterTable {
    std::uint16_t Index = 0;    // B+0
    std::uint16_t IdCheck = 0;  // B+2
    std::uint16_t Setup = 0;    // B+4
    std::uint16_t DataA = 0;    // B+6
    std::uint16_t IndexB = 0;   // B+8
    std::uint16_t DataB = 0;    // B+10
    std::uint16_t Control = 0;  // B+12
};
PM7RegisterTable PM7Registers();
PM7RegisterTable PM7RegistersAt(unsigned base);

// Forgets the remembered base, as a fresh load of the library would.
void ForgetPM7Base();

// The board settings in the configuration (section "Settings\PM7\Board").
struct CPM7BoardSettings {
    // "PortAccess": "Simulated" (the default) or "Hardware".
    PortAccessKind Access = PortAccessKind::Simulated;
    // "PCIIdentifiers": the Vesk boards' "vendor:device" pairs, hexadecimal.
    std::vector<PciIdentifier> PciIdentifiers;
    // Where the PCI devices are listed.
    std::string SysfsRoot = "/sys/bus/pci/devices";
    // "SimulatedBase", "SimulatedIdentifier": the simulated module.
    std::uint16_t SimulatedBase = 0x300;
    std::uint16_t SimulatedIdentifier = 0x2A7;
};
CPM7BoardSettings LoadPM7BoardSettings(CXMLProfile* profile);
// Chooses the port space and the board source and forgets the base. With
// simulated access a simulated module is placed at its base (and no PCI
// board exists); with hardware access the boards come from sysfs.
void ApplyPM7BoardSettings(const CPM7BoardSettings& settings);
// The simulated module placed by the last ApplyPM7BoardSettings; nullptr
// with hardware access.
CSimulatedPM7* SimulatedPM7();

// The reason of the last refused port access ("" when none).
std::string PM7PortAccessError();
