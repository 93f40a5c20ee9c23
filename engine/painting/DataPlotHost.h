// What the data plot needs of the application and its user interface: the
// seven colour-bar colours of the settings, the "Color-Bar" dialog that
// fixes a colour-bar setting giving too few colours, and the wait cursor of
// the active view while a contour plot is built. The application services
// are such a host and install themselves here; without one the built-in
// colours serve, the dialog reads as cancelled and no cursor changes.
#pragma once

#include "platform/DeviceContext.h"

#include <array>

constexpr int COLOR_BAR_COLOR_COUNT = 7;
using ColorBarColors = std::array<COLORREF, COLOR_BAR_COLOR_COUNT>;

// The built-in colour-bar colours: dark blue, blue, cyan, green, purple, red,
// yellow.
constexpr ColorBarColors kBuiltInColorBarColors = {RGB(0, 0, 64),   RGB(0, 0, 255), RGB(0, 196, 196), RGB(0, 255, 0),
                                                   RGB(128, 0, 128), RGB(255, 0, 0), RGB(255, 255, 0)};

class DataPlotHost {
public:
    virtual ~DataPlotHost() = default;
    // The colours the colour ramp runs through, in order.
    virtual ColorBarColors GetColorBarColors() const { return kBuiltInColorBarColors; }
    // Shows the "Color-Bar" dialog modally; false when it was cancelled. The
    // colours may have changed afterwards.
    virtual bool RunColorBarDialog() { return false; }
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

// The installed host (never nullptr: the built-in one).
DataPlotHost& GetDataPlotHost();
// Installs a host (nullptr: the built-in one); returns the previous one.
DataPlotHost* SetDataPlotHost(DataPlotHost* host);
