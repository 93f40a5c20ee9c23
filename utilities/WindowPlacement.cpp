/*
 * Saves a window's placement as integers in one section of the XML profile and loads it back. The
 * writer stamps the section with a version, and the reader rejects a section whose version
 * differs. Both sides share one coordinate helper and one name table, which keeps entries and
 * fields matched.
 */
#include "utilities/WindowPlacement.h"

#include "utilities/XMLProfile.h"

namespace {

// The eight coordinates of the record, in their stored order.
std::int32_t* Coordinates(WINDOWPLACEMENT& p, int i) {
    // The order must match kCoordinateNames, and i must lie between 0 and 7. The pointer refers
    // into p, so it serves both reading and writing.
    std::int32_t* fields[] = {&p.ptMinPosition.x,       &p.ptMinPosition.y,      &p.ptMaxPosition.x,
                              &p.ptMaxPosition.y,       &p.rcNormalPosition.left, &p.rcNormalPosition.top,
                              &p.rcNormalPosition.right, &p.rcNormalPosition.bottom};
    return fields[i];
}

constexpr const char* kCoordinateNames[8] = {"MinPosition.x",       "MinPosition.y",      "MaxPosition.x",
                                             "MaxPosition.y",       "NormalPosition.left", "NormalPosition.top",
                                             "NormalPosition.right", "NormalPosition.bottom"};

}  // namespace

bool ReadWindowPlacement(WINDOWPLACEMENT& placement, std::int32_t& showCmd, const std::string& section,
                         const std::string& showCmdEntry, const std::string&) {
    // Set before the version check, so the caller has defined values even when the result is
    // false.
    showCmd = SW_SHOW;
    placement = WINDOWPLACEMENT{};
    placement.showCmd = 0;
    CXMLProfile* profile = pxmlProfile;
    if (!profile || profile->GetXMLProfileInt(section, "Version", 0) != WINDOW_PLACEMENT_VERSION) return false;
    showCmd = profile->GetXMLProfileInt(section, showCmdEntry, SW_SHOW);
    profile->GetXMLProfileInt(section, "length", 44);  // always the record's own length
    placement.length = 44;
    placement.flags = profile->GetXMLProfileInt(section, "flags", 0);
    placement.showCmd = profile->GetXMLProfileInt(section, "showCmd", SW_SHOWNORMAL);
    for (int i = 0; i < 8; ++i) *Coordinates(placement, i) = profile->GetXMLProfileInt(section, kCoordinateNames[i], -1);
    return true;
}

void WriteWindowPlacement(CPlacedWindow& window, const std::string& section, const std::string& showCmdEntry,
                          const std::string&) {
    CXMLProfile* profile = pxmlProfile;
    if (!profile) return;
    // Taken before ShowRestored, which changes the show state; a maximized window would otherwise
    // be recorded as restored. The "showCmd" entry below holds the state after restoring, so
    // showCmdEntry needs a different name to keep its value.
    profile->SetXMLProfileInt(section, showCmdEntry, window.GetWindowPlacement().showCmd);
    window.ShowRestored();
    WINDOWPLACEMENT p = window.GetWindowPlacement();
    profile->SetXMLProfileInt(section, "Version", WINDOW_PLACEMENT_VERSION);
    profile->SetXMLProfileInt(section, "length", p.length);
    profile->SetXMLProfileInt(section, "flags", p.flags);
    profile->SetXMLProfileInt(section, "showCmd", p.showCmd);
    for (int i = 0; i < 8; ++i) profile->SetXMLProfileInt(section, kCoordinateNames[i], *Coordinates(p, i));
}
