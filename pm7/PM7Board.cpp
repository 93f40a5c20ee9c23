/*
 * Finds the PM7 module, remembers its base and reads its identity, over real ports or a simulated
 * module. The base, register table, identifier text and simulated module are process-wide state
 * shared by the functions here. GetIOAddress loads the board settings on first use, picks a
 * candidate, probes it and rebuilds the register table; GetPM7ID goes through it before reading.
 * Applying settings forgets the base, so GetIOAddress has to run again before PM7Registers gives
 * usable addresses.
 */
#include "pm7/PM7Board.h"

#include "pm7/SimulatedPM7.h"
#include "portway/Portway.h"
#include "portway/SimulatedPortSpace.h"
#include "utilities/XMLProfile.h"

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kBoardSection = "Settings\\PM7\\Board";
constexpr unsigned kIsaAddresses[] = {0x150, 0x200, 0x300};
// The module's ports: B+0 to B+13.
constexpr std::uint16_t kPortCount = 14;

unsigned g_base = 0;
PM7RegisterTable g_table;
std::string g_idText;
bool g_settingsApplied = false;
std::shared_ptr<CSimulatedPM7> g_simulated;

// The port functions are given a signed short; the 16 bits are kept, so 0xFF00 is passed as -256.
short Port(unsigned address) { return static_cast<short>(static_cast<std::uint16_t>(address)); }

// The board settings come from the configuration the first time the module
// is looked for, unless the program applied them itself.
void EnsureBoardSettings() {
    if (g_settingsApplied) return;
    ApplyPM7BoardSettings(LoadPM7BoardSettings(GetActualXMLProfile()));
}

bool IsaModuleAt(unsigned address) {
    // Low 11 bits all set are what GetPM7ID takes for no identifier, so the probe's reset writes
    // are skipped there.
    return (InputPortWord(Port(address)) & 0x7FF) != 0x7FF && ProbePM7Board(address);
}

}  // namespace

bool ProbePM7Board(unsigned base) {
    // The whole block must fit in the 16-bit port space: 0xFFF2 + 14 is exactly 0x10000 and still
    // passes.
    if (base == 0 || base + kPortCount > 0x10000) return false;
    std::string error;
    if (!RequestPortAccess(static_cast<std::uint16_t>(base), kPortCount, error)) return false;
    OutputPortWord(Port(base + 12), 0);
    OutputPortWord(Port(base + 12), 0x101);
    OutputPortWord(Port(base + 12), 0);
    (void)InputPortWord(Port(base + 4));
    (void)InputPortWord(Port(base + 6));
    const std::uint16_t status = InputPortWord(Port(base + 8));
    // 0xFFFF would also pass the mask test below, so it is excluded first.
    if (status == 0xFFFF) return false;
    return (status & 0xF880) == 0xF880;
}

int GetIOAddress(std::uint16_t address) {
    EnsureBoardSettings();
    unsigned candidate = 0;
    if (address != 0) {
        candidate = address;
    } else {
        bool found = false;
        const int boards = GetVeskPCIBoardCount();
        for (int board = 0; board < boards && !found; ++board) {
            int pciBase = 0;
            if (!GetVeskPCIBaseAddr(board, &pciBase)) continue;
            g_base = static_cast<unsigned>(pciBase);
            if (ProbePM7Board(g_base)) {
                candidate = g_base;
                found = true;
            }
        }
        if (!found)
            for (const unsigned isa : kIsaAddresses)
                if (IsaModuleAt(isa)) candidate = isa;
    }
    // An address that fails the probe leaves the remembered base as it is, so the result can
    // differ from the address asked for.
    if (candidate != 0 && ProbePM7Board(candidate)) g_base = candidate;
    g_table = PM7RegistersAt(g_base);
    return static_cast<int>(g_base);
}

int GetPM7ID() {
    // Passing the remembered base probes it again; base 0 starts a search.
    const unsigned base = static_cast<unsigned>(GetIOAddress(static_cast<std::uint16_t>(g_base)));
    if (base == 0) return 0;
    const std::uint16_t word = InputPortWord(Port(base));
    const std::uint16_t check = InputPortWord(Port(base + 2));
    const int id = (word & 0x7FF) == 0x7FF ? 0 : (word & 0x7FF);
    return (check & 0x7FF) == 0x7FF ? id : 0;
}

const std::string& GetPM7IDcs() {
    const int id = GetPM7ID();
    if (id == 0) {
        g_idText = "n/a";
    } else {
        char text[16];
        // Six digits with leading zeros: identifier 0x2A7 becomes 0x0002a7.
        std::snprintf(text, sizeof text, "0x%06x", static_cast<unsigned>(id));
        g_idText = text;
    }
    return g_idText;
}

PM7RegisterTable PM7RegistersAt(unsigned base) {
    auto at = [base](unsigned offset) { return static_cast<std::uint16_t>(base + offset); };
    return {at(0), at(2), at(4), at(6), at(8), at(10), at(12)};
}

PM7RegisterTable PM7Registers() { return g_table; }

void ForgetPM7Base() {
    g_base = 0;
    g_table = {};
}

CPM7BoardSettings LoadPM7BoardSettings(CXMLProfile* profile) {
    CPM7BoardSettings settings;
    if (!profile) return settings;
    try {
        const std::string access = profile->GetXMLProfileString(kBoardSection, "PortAccess", "Simulated");
        settings.Access = access == "Hardware" ? PortAccessKind::Hardware : PortAccessKind::Simulated;
        settings.PciIdentifiers = ParsePciIdentifiers(profile->GetXMLProfileString(kBoardSection, "PCIIdentifiers", ""));
        const std::int32_t base = profile->GetXMLProfileInt(kBoardSection, "SimulatedBase", settings.SimulatedBase);
        if (base > 0 && base <= 0xFFFF - 14) settings.SimulatedBase = static_cast<std::uint16_t>(base);
        const std::int32_t id =
            profile->GetXMLProfileInt(kBoardSection, "SimulatedIdentifier", settings.SimulatedIdentifier);
        // 0 and 0x7FF are excluded because GetPM7ID reports both as no module.
        if (id > 0 && id < 0x7FF) settings.SimulatedIdentifier = static_cast<std::uint16_t>(id);
    } catch (const std::exception&) {
        // An unreadable profile gives the defaults: the simulated module.
    }
    return settings;
}

void ApplyPM7BoardSettings(const CPM7BoardSettings& settings) {
    // Keeps EnsureBoardSettings from replacing these settings with those of the configuration.
    g_settingsApplied = true;
    ForgetPM7Base();
    SelectPortAccess(settings.Access);
    CSimulatedPortSpace& simulated = SimulatedPortSpace();
    simulated.DetachAll();
    g_simulated.reset();
    if (settings.Access == PortAccessKind::Simulated) {
        g_simulated = std::make_shared<CSimulatedPM7>(settings.SimulatedBase, settings.SimulatedIdentifier);
        simulated.Attach(g_simulated);
        SetVeskPCIBoardSource({});
    } else {
        // The source can be called after this function has returned, so it holds its own copies of
        // the path and the identifiers.
        SetVeskPCIBoardSource([root = settings.SysfsRoot, ids = settings.PciIdentifiers] {
            return FindVeskPciIoBases(root, ids);
        });
    }
}

// The pointer is borrowed and must not be kept across ApplyPM7BoardSettings, which drops this
// module.
CSimulatedPM7* SimulatedPM7() { return g_simulated.get(); }

std::string PM7PortAccessError() { return LastPortAccessError(); }
