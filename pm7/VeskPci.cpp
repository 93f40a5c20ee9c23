/*
 * Finds board I/O bases by matching configured identifier pairs against sysfs device folders, and
 * answers count and base queries from an installed source. The queries do not search by
 * themselves: SetVeskPCIBoardSource has to supply a callable first. Each query calls that source
 * anew and nothing is cached, so a board number holds only as long as the source returns the same
 * list.
 */
#include "pm7/VeskPci.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// The resource flag of an I/O port region.
constexpr unsigned long long kIoResource = 0x100;

std::mutex g_mutex;
std::function<std::vector<std::uint32_t>()> g_source;

// Succeeds only if the file's first word is hexadecimal to its end; strtoul with base 16 also
// takes the 0x prefix that sysfs writes.
bool ReadHexFile(const std::filesystem::path& file, unsigned long& value) {
    std::ifstream in(file);
    std::string text;
    if (!(in >> text)) return false;
    char* end = nullptr;
    value = std::strtoul(text.c_str(), &end, 16);
    return end && *end == '\0' && end != text.c_str();
}

// Copies the source under the lock but calls it after release, so a slow search does not block
// other threads and a source may itself call SetVeskPCIBoardSource without a deadlock.
std::vector<std::uint32_t> Boards() {
    std::function<std::vector<std::uint32_t>()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_source;
    }
    return source ? source() : std::vector<std::uint32_t>{};
}

}  // namespace

std::vector<PciIdentifier> ParsePciIdentifiers(const std::string& text) {
    std::vector<PciIdentifier> ids;
    std::string list = text;
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream words(list);
    std::string word;
    while (words >> word) {
        const auto colon = word.find(':');
        if (colon == std::string::npos) continue;
        const std::string vendorText = word.substr(0, colon);
        const std::string deviceText = word.substr(colon + 1);
        char* end = nullptr;
        const unsigned long vendor = std::strtoul(vendorText.c_str(), &end, 16);
        // The test for empty text is needed because strtoul leaves end at the terminator there,
        // which looks like a full read of 0. The limit keeps the cast to 16 bits from cutting
        // digits off.
        if (!end || *end || vendorText.empty() || vendor > 0xFFFF) continue;
        const unsigned long device = std::strtoul(deviceText.c_str(), &end, 16);
        if (!end || *end || deviceText.empty() || device > 0xFFFF) continue;
        ids.push_back({static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(device)});
    }
    return ids;
}

std::vector<std::uint32_t> FindVeskPciIoBases(const std::string& sysfsRoot, const std::vector<PciIdentifier>& ids) {
    std::vector<std::uint32_t> bases;
    if (ids.empty()) return bases;
    std::error_code error;
    std::vector<std::filesystem::path> devices;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and so no boards.
    for (const auto& entry : std::filesystem::directory_iterator(sysfsRoot, error)) devices.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the board numbers the same from one search to
    // the next.
    std::sort(devices.begin(), devices.end());
    for (const auto& device : devices) {
        unsigned long vendorId = 0, deviceId = 0;
        if (!ReadHexFile(device / "vendor", vendorId) || !ReadHexFile(device / "device", deviceId)) continue;
        const PciIdentifier id{static_cast<std::uint16_t>(vendorId), static_cast<std::uint16_t>(deviceId)};
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
        std::ifstream resource(device / "resource");
        std::string line;
        while (std::getline(resource, line)) {
            unsigned long long start = 0, end = 0, flags = 0;
            std::istringstream fields(line);
            fields >> std::hex >> start >> end >> flags;
            // A line holds start, end and flags. Start 0xe000 with flags 0x40101 has bit 0x100 set
            // and is taken; flags 0x40200 mark no port region and are passed over. Ports are 16
            // bits wide, hence the upper limit.
            if (!fields || !(flags & kIoResource) || start == 0 || start > 0xFFFF) continue;
            bases.push_back(static_cast<std::uint32_t>(start));
            // One base per device, so a board with several port regions still counts once.
            break;
        }
    }
    return bases;
}

void SetVeskPCIBoardSource(std::function<std::vector<std::uint32_t>()> source) {
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
}

int GetVeskPCIBoardCount() { return static_cast<int>(Boards().size()); }

// Boards count from 0. On failure the result is 0 and *address keeps its old value.
int GetVeskPCIBaseAddr(int board, int* address) {
    const std::vector<std::uint32_t> boards = Boards();
    if (!address || board < 0 || board >= static_cast<int>(boards.size())) return 0;
    *address = static_cast<int>(boards[static_cast<std::size_t>(board)]);
    return 1;
}
