// The interactive picks on the active view: the cross-hair loop, point and
// range picks, marker placement, the corner box, and the drawing of markers
// on the view's page. The Qt view installs the real ones; without a view (and
// by default) every pick ends without a result and nothing is drawn.
// User-interface thread only.
#pragma once

#include "engine/kernels/MarkerKernels.h"
#include "platform/DeviceContext.h"
#include "utilities/DoubleArray.h"

#include <cstdint>
#include <string>
#include <vector>

class CVarnexCursor;
class CVarnexDoc;
class CVarnexDocSpectrum;

// A point of the logical page.
struct LogicalPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Modes of TrackCursor: TRACK_X and TRACK_Y follow the mouse with a line on
// their axis, TRACK_REF_X and TRACK_REF_Y show the distances to the start
// point, TRACK_CONTENT the spectrum's content under the cross-hair, and
// TRACK_NO_SNAP shows the values off the bins.
enum : unsigned {
    TRACK_X = 0x0001,
    TRACK_Y = 0x0002,
    TRACK_REF_X = 0x0100,
    TRACK_REF_Y = 0x0200,
    TRACK_NO_SNAP = 0x2000,
    TRACK_ERASE = 0x4000,  // inside the trackers: the erasing pass
    TRACK_CONTENT = 0x8000,
    TRACK_FIRST_X = 0x1,      // a first value on the x axis
    TRACK_FIRST_Y = 0x2,      // a first value on the y axis
    TRACK_SECOND_X = 0x101,   // a second x value from the start point
    TRACK_SECOND_Y = 0x202,   // a second y value from the start point
    TRACK_POINT = 0x8003,     // one point
    TRACK_SECOND_POINT = 0x8303,  // a second point, with a band from the first
    TRACK_POINT_NO_SNAP = 0xA003, // one point, its values off the bins
};

class IPickers {
public:
    virtual ~IPickers() = default;
    // The modal cross-hair loop; true with the clicked point in logical page
    // coordinates, false when the pick was abandoned.
    virtual bool TrackCursor(CVarnexDoc* doc, LogicalPoint& point, unsigned mode, LogicalPoint start) {
        return false;
    }
    // The three picks below are built on TrackCursor, BeginPageDrawing and
    // PaintMarkerSymbol; a form of the user interface gives those.
    //
    // A point in world values of the current spectrum, snapped to bins unless
    // noSnap (the read-out shows snapped values); false when abandoned.
    virtual bool PickPoint(CVarnexDoc* doc, double& x, double& y, bool noSnap);
    // Two clicked points: the x values ascending (and for a two-dimensional
    // spectrum the y values); 1 on success, 0 without writing when there is no
    // current spectrum or no range was picked. The markers are drawn in the
    // colour of colorIndex.
    // Equal values are refused with a message and the command error.
    virtual int PickRange(CVarnexDoc* doc, double* xFrom, double* xTo, double* yFrom, double* yTo,
                          int colorIndex);
    // The radius-and-angle read-out around the centre (cx, cy), world values
    // of the current spectrum; true with the clicked point, false when it was
    // abandoned.
    virtual bool TrackRPhiCursor(CVarnexDoc* doc, LogicalPoint& point, double cx, double cy) { return false; }
    // Two clicks on a two-dimensional spectrum: the box between them, sorted
    // (a box of no width or height is accepted). Four quiet NaN and true,
    // without a click, on a spectrum of another type; false when there is no
    // current spectrum or a click was abandoned (the outputs unchanged).
    virtual bool PlaceMarkers(CVarnexDoc* doc, double& xmin, double& ymin, double& xmax, double& ymax,
                              bool noSnap);
    // Inverts the corner box of the page (called twice around a pick).
    virtual void InvertCornerBox(CVarnexDoc* doc, int colorIndex) {}

    // The active view's device context prepared for the logical page (page
    // mapping, scroll position applied); nullptr without a view. Every
    // context taken is handed back to EndPageDrawing.
    virtual CDeviceContext* BeginPageDrawing(CVarnexDoc* doc) { return nullptr; }
    virtual void EndPageDrawing(CVarnexDoc* doc, CDeviceContext* dc) {}
    // A marker record of the spectrum drawn on the page, as the page painter
    // draws it, in colour.
    virtual void PaintCursor(CDeviceContext& dc, const CVarnexCursor& cursor, const CVarnexDocSpectrum& spectrum,
                             COLORREF colour);
    // An interactive marker from (x1, y1) to (x2, y2) in page units, drawn in
    // XOR mode so that drawing it again removes it: kind 2 a vertical line
    // (an x position), kind 1 a horizontal one (a y position).
    virtual void PaintMarkerSymbol(CDeviceContext& dc, int kind, const std::string& label, COLORREF colour,
                                   int spectrumType, int x1, int y1, int x2, int y2);
};

// The installed pickers (never nullptr: the abandoning defaults).
IPickers& GetPickers();
// Installs pickers (nullptr: the defaults); returns the previous ones.
IPickers* SetPickers(IPickers* pickers);

// The markers an interactive pick has drawn: their page coordinates and, per
// marker, the axis it marks (1 x, 2 y) and its colour index.
struct MarkerList {
    CDoubleArray X1, Y1, X2, Y2;
    std::vector<std::uint32_t> Axis;
    std::vector<std::uint32_t> ColourIndex;

    void Add(double x1, double y1, double x2, double y2, std::uint32_t axis, std::uint32_t colourIndex) {
        X1.Add(x1);
        Y1.Add(y1);
        X2.Add(x2);
        Y2.Add(y2);
        Axis.push_back(axis);
        ColourIndex.push_back(colourIndex);
    }
    int Count() const { return X1.GetSize(); }
};

// Draws new marker records on the active view's page through the installed
// pickers (the MARKER command hands it to AddMarkers).
class ActiveViewMarkerDrawing : public MarkerDrawingHost {
public:
    explicit ActiveViewMarkerDrawing(CVarnexDoc* doc) : m_doc(doc) {}
    CDeviceContext* BeginDrawing() override { return GetPickers().BeginPageDrawing(m_doc); }
    void EndDrawing(CDeviceContext* dc) override { GetPickers().EndPageDrawing(m_doc, dc); }
    void PaintCursor(const CVarnexCursor& cursor, const CVarnexDocSpectrum& spectrum, CDeviceContext& dc,
                     COLORREF colour) override {
        GetPickers().PaintCursor(dc, cursor, spectrum, colour);
    }

private:
    CVarnexDoc* m_doc;
};
