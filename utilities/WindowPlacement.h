// Where individual windows (the status windows: rate meter, list-mode file
// status, hardware status) were last placed, kept per window in a section of
// the XML profile, together with the show command the window had when it was
// saved.
#pragma once

#include "platform/DeviceContext.h"  // CPoint, CRect
#include "utilities/Bridge.h"        // VARNEX_UTILITIES_API

#include <cstdint>
#include <string>

// Show commands.
enum : std::int32_t {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_RESTORE = 9,
};

// Layout version of a stored placement (the section's "Version").
constexpr std::int32_t WINDOW_PLACEMENT_VERSION = 0x08010000;

// A window's placement: its show command, the positions it takes minimised
// and maximised, and its rectangle when shown normally.
struct WINDOWPLACEMENT {
    std::int32_t length = 44;
    std::int32_t flags = 0;
    std::int32_t showCmd = SW_SHOWNORMAL;
    CPoint ptMinPosition;
    CPoint ptMaxPosition;
    CRect rcNormalPosition;
    bool operator==(const WINDOWPLACEMENT&) const = default;
};

// A window whose placement is kept; the user interface implements it.
class CPlacedWindow {
public:
    virtual ~CPlacedWindow() = default;
    virtual WINDOWPLACEMENT GetWindowPlacement() const = 0;
    // Shows the window normally (restored from minimised or maximised).
    virtual void ShowRestored() = 0;
};

// Reads the placement stored in section. showCmd is first SW_SHOW and the
// record is zeroed (length 44); false when the section holds no placement of
// this layout version (the caller keeps the window's default place).
// Otherwise showCmd is the show-command entry (default SW_SHOW), the record
// is filled (missing coordinates -1) and true returned. The third name is
// kept for callers and not used.
VARNEX_UTILITIES_API bool ReadWindowPlacement(WINDOWPLACEMENT& placement, std::int32_t& showCmd,
                                              const std::string& section, const std::string& showCmdEntry,
                                              const std::string& thirdName);
// Stores the show command the window has now in the show-command entry,
// shows the window normally and stores the placement it then has, so that a
// window saved while minimised comes back at its normal place.
VARNEX_UTILITIES_API void WriteWindowPlacement(CPlacedWindow& window, const std::string& section,
                                               const std::string& showCmdEntry, const std::string& thirdName);
