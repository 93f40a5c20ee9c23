/*
 * Keeps each list window's sort, column widths and placement in the global profile, in a section
 * named after the list. The integer settings pass through ReadInt and WriteInt, which turn a null
 * profile or a CComError into the default value or a skipped write, so callers need no handling of
 * their own. The placement pair catches the same exception around the window placement helpers.
 * Values that were read are checked before they are returned, since the profile can hold numbers
 * that do not fit the list.
 */
#include "app/lists/ListSettings.h"

#include "utilities/XMLProfile.h"

#include <cstdio>

namespace {

constexpr const char* kSortColumn = "Sorted Column";
constexpr const char* kSortDirection = "Sorted Column Direction";
constexpr const char* kColumnCount = "Column Count";
constexpr const char* kShowCmd = "WindowShowCmd";
constexpr const char* kPlacement = "WindowPos";

int ReadInt(const std::string& section, const char* entry, int defaultValue) {
    CXMLProfile* profile = pxmlProfile;
    if (!profile) return defaultValue;
    try {
        return profile->GetXMLProfileInt(section, entry, defaultValue);
    } catch (const CComError&) {
        return defaultValue;
    }
}

void WriteInt(const std::string& section, const std::string& entry, int value) {
    CXMLProfile* profile = pxmlProfile;
    if (!profile) return;
    try {
        profile->SetXMLProfileInt(section, entry, value);
    } catch (const CComError&) {
        // A profile that cannot be written keeps its old values.
    }
}

// A negative count or width read from a damaged profile means nothing.
constexpr int kMaxStoredColumns = 64;

}  // namespace

std::string ListSettingsSection(const std::string& listName) { return "Settings\\WindowPosition\\Show\\" + listName; }

// The text is a lookup key, so its padding has to stay as it is for stored widths to be found:
// column 3 gives "Column  3 width" with two spaces, column 12 gives "Column 12 width".
std::string ListColumnWidthEntry(int column) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "Column %2d width", column);
    return entry;
}

StoredListSort ReadListSortSettings(const std::string& listName, int columnCount) {
    const std::string section = ListSettingsSection(listName);
    StoredListSort sort;
    sort.SortColumn = ReadInt(section, kSortColumn, -1);
    sort.SortAscending = ReadInt(section, kSortDirection, 1);
    // Column and direction are dropped together: a stored column 5 in a 3-column list also loses
    // its direction and comes back as -1, ascending.
    if (sort.SortColumn < 0 || sort.SortColumn >= columnCount) sort = StoredListSort{};
    return sort;
}

void WriteListSortSettings(const std::string& listName, int sortColumn, int sortAscending) {
    const std::string section = ListSettingsSection(listName);
    WriteInt(section, kSortColumn, sortColumn);
    WriteInt(section, kSortDirection, sortAscending);
}

std::vector<int> ReadListColumnWidths(const std::string& listName) {
    const std::string section = ListSettingsSection(listName);
    const int count = ReadInt(section, kColumnCount, 0);
    std::vector<int> widths;
    // A count above the limit discards all the widths instead of reading the first 64.
    if (count <= 0 || count > kMaxStoredColumns) return widths;
    for (int i = 0; i < count; ++i) {
        const int width = ReadInt(section, ListColumnWidthEntry(i).c_str(), 0);
        // A missing or negative width still takes a place as 0, so that element i stays the width
        // of column i.
        widths.push_back(width < 0 ? 0 : width);
    }
    return widths;
}

void WriteListColumnWidths(const std::string& listName, const std::vector<int>& widths) {
    const std::string section = ListSettingsSection(listName);
    // Entries beyond the new size are not removed. After going from 8 to 3 columns the widths 3 to
    // 7 remain in the profile, and the count written last keeps the reader away from them.
    for (std::size_t i = 0; i < widths.size(); ++i)
        WriteInt(section, ListColumnWidthEntry(static_cast<int>(i)), widths[i]);
    WriteInt(section, kColumnCount, static_cast<int>(widths.size()));
}

bool ReadListPlacement(const std::string& listName, WINDOWPLACEMENT& placement) {
    std::int32_t showCmd = SW_SHOW;
    try {
        if (ReadWindowPlacement(placement, showCmd, ListSettingsSection(listName), kShowCmd, kPlacement)) return true;
    } catch (const CComError&) {
    }
    // Clears whatever an unsuccessful read may have put into the caller's structure before false
    // is returned.
    placement = WINDOWPLACEMENT{};
    placement.showCmd = 0;
    return false;
}

void WriteListPlacement(const std::string& listName, CPlacedWindow& window) {
    try {
        WriteWindowPlacement(window, ListSettingsSection(listName), kShowCmd, kPlacement);
    } catch (const CComError&) {
    }
}
