// The Vesk PCI board layer: how many boards of the family the machine has and
// the I/O base of each. The boards are found in sysfs by the PCI vendor and
// device identifiers that the configuration names; a machine without them has
// no board, and a board without an I/O region is not counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PciIdentifier {
    std::uint16_t Vendor = 0;
    std::uint16_t Device = 0;
    bool operator==(const PciIdentifier&) const = default;
};

// "vvvv:dddd" pairs (hexadecimal), separated by commas or blanks; a pair that
// does not read is skipped.
std::vector<PciIdentifier> ParsePciIdentifiers(const std::string& text);

// The I/O base of every device below sysfsRoot (one folder per device, with
// its "vendor", "device" and "resource" files) whose identifiers are among
// ids, in the order of the folder names.
std::vector<std::uint32_t> FindVeskPciIoBases(const std::string& sysfsRoot, const std::vector<PciIdentifier>& ids);

// Where the boards come from (the sysfs search, or a fixed list for the
// simulated card); without a source there is no board.
void SetVeskPCIBoardSource(std::function<std::vector<std::uint32_t>()> source);

int GetVeskPCIBoardCount();
// Non-zero on success, with the board's base in *address.
int GetVeskPCIBaseAddr(int board, int* address);
