// The interactive picks on the active view: the cross-hair loop, point and
// range picks, marker placement and the corner box. The Qt view installs the
// real ones; without a view (and by default) every pick ends without a result.
// User-interface thread only.
#pragma once

#include <cstdint>

class CVarnexDoc;

// A point of the logical page.
struct LogicalPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Modes of TrackCursor.
enum : unsigned {
    TRACK_FIRST_X = 0x1,      // a first value on the x axis
    TRACK_FIRST_Y = 0x2,      // a first value on the y axis
    TRACK_SECOND_X = 0x101,   // a second x value from the start point
    TRACK_SECOND_Y = 0x202,   // a second y value from the start point
    TRACK_POINT = 0x8003,     // one point
    TRACK_SECOND_POINT = 0x8303,  // a second point, with a band from the first
};

class IPickers {
public:
    virtual ~IPickers() = default;
    // The modal cross-hair loop; true with the clicked point in logical page
    // coordinates, false when the pick was abandoned.
    virtual bool TrackCursor(CVarnexDoc* doc, LogicalPoint& point, unsigned mode, LogicalPoint start) {
        return false;
    }
    // A point in world values of the current spectrum, snapped to bins unless
    // noSnap; false when abandoned.
    virtual bool PickPoint(CVarnexDoc* doc, double& x, double& y, bool noSnap) { return false; }
    // Two clicked points: the x values ascending (and for a two-dimensional
    // spectrum the y values); 1 on success, 0 without writing when there is no
    // current spectrum or no range was picked. The markers are drawn in the
    // colour of colorIndex.
    virtual int PickRange(CVarnexDoc* doc, double* xFrom, double* xTo, double* yFrom, double* yTo,
                          int colorIndex) {
        return 0;
    }
    // Interactive marker placement (cursor records of the current spectrum).
    virtual bool PlaceMarkers(CVarnexDoc* doc) { return false; }
    // Inverts the corner box of the page (called twice around a pick).
    virtual void InvertCornerBox(CVarnexDoc* doc, int colorIndex) {}
};

// The installed pickers (never nullptr: the abandoning defaults).
IPickers& GetPickers();
// Installs pickers (nullptr: the defaults); returns the previous ones.
IPickers* SetPickers(IPickers* pickers);
