// Picks that answer from a plan: planned points for TrackCursor and
// PickPoint, planned ranges for PickRange; without a plan a pick is
// abandoned. Every call is recorded. Page drawing hands out a recording
// device context (unless withPage is cleared) and records what is drawn.
// Installs itself for its lifetime.
#pragma once

#include "app/ports/Pickers.h"
#include "engine/records/VarnexCursor.h"
#include "platform/Compat.h"
#include "platform/RecordingDC.h"

#include <deque>
#include <string>
#include <vector>

// Serves each kind of pick from its own queue, so a point planned for one kind is not used up by
// another. Every method first appends its name to calls, which gives one common order across picks
// and drawing, and a pick with an empty queue fails without changing the caller's values. Drawing
// goes to a single recording context that BeginPageDrawing lends out and EndPageDrawing takes
// back, with pagesOut tracking the balance.
class FakePickers : public IPickers {
public:
    struct Range {
        double xFrom, xTo, yFrom, yTo;
    };

    FakePickers() : m_previous(SetPickers(this)) {}
    ~FakePickers() override { SetPickers(m_previous); }
    FakePickers(const FakePickers&) = delete;
    FakePickers& operator=(const FakePickers&) = delete;

    std::deque<LogicalPoint> trackPoints;
    std::deque<std::pair<double, double>> worldPoints;
    std::deque<Range> ranges;
    // The mode is stored before the queue is checked, so abandoned picks leave an entry too.
    std::vector<unsigned> trackModes;
    std::vector<std::string> calls;

    bool TrackCursor(CVarnexDoc*, LogicalPoint& point, unsigned mode, LogicalPoint) override {
        calls.push_back("TrackCursor");
        trackModes.push_back(mode);
        if (trackPoints.empty()) return false;
        point = trackPoints.front();
        trackPoints.pop_front();
        return true;
    }
    bool PickPoint(CVarnexDoc*, double& x, double& y, bool) override {
        calls.push_back("PickPoint");
        if (worldPoints.empty()) return false;
        x = worldPoints.front().first;
        y = worldPoints.front().second;
        worldPoints.pop_front();
        return true;
    }
    int PickRange(CVarnexDoc*, double* xFrom, double* xTo, double* yFrom, double* yTo, int) override {
        calls.push_back("PickRange");
        // Here 0 means abandoned and 1 means picked, unlike the bool results of the other picks.
        if (ranges.empty()) return 0;
        const Range r = ranges.front();
        ranges.pop_front();
        // Each target is optional: a caller that wants only an x range may pass null for the y
        // pointers, and the planned y values are then dropped.
        if (xFrom) *xFrom = r.xFrom;
        if (xTo) *xTo = r.xTo;
        if (yFrom) *yFrom = r.yFrom;
        if (yTo) *yTo = r.yTo;
        return 1;
    }
    // Kept apart from ranges although the type is the same, so a PickRange call does not use up a
    // planned box.
    std::deque<Range> boxes;  // for PlaceMarkers: xmin, xmax, ymin, ymax
    bool PlaceMarkers(CVarnexDoc*, double& xmin, double& ymin, double& xmax, double& ymax, bool noSnap) override {
        calls.push_back(noSnap ? "PlaceMarkers nosnap" : "PlaceMarkers");
        if (boxes.empty()) return false;
        const Range r = boxes.front();
        boxes.pop_front();
        // The plan lists both x limits before the y limits, while the parameters come as corners.
        // A box of {1, 5, 2, 8} gives xmin 1, xmax 5, ymin 2 and ymax 8.
        xmin = r.xFrom;
        xmax = r.xTo;
        ymin = r.yFrom;
        ymax = r.yTo;
        return true;
    }
    std::deque<LogicalPoint> rphiPoints;
    std::vector<std::pair<double, double>> rphiCentres;
    bool TrackRPhiCursor(CVarnexDoc*, LogicalPoint& point, double cx, double cy) override {
        calls.push_back("TrackRPhiCursor");
        // The centre is recorded even if the pick is then abandoned, so a test can check where the
        // caller placed it.
        rphiCentres.emplace_back(cx, cy);
        if (rphiPoints.empty()) return false;
        point = rphiPoints.front();
        rphiPoints.pop_front();
        return true;
    }
    void InvertCornerBox(CVarnexDoc*, int) override { calls.push_back("InvertCornerBox"); }

    bool withPage = true;
    CRecordingDC page;
    // Returns to 0 when every page handed out was given back; a positive value after a test means
    // that a drawing path missed its EndPageDrawing.
    int pagesOut = 0;  // taken and not yet handed back
    std::vector<COLORREF> colours;  // of every drawn marker
    CDeviceContext* BeginPageDrawing(CVarnexDoc*) override {
        calls.push_back("BeginPageDrawing");
        // The attempt is logged but not counted as a page out, since the caller receives no
        // context to return.
        if (!withPage) return nullptr;
        ++pagesOut;
        // The same recorder is lent each time, and this class does not clear it between pages.
        return &page;
    }
    void EndPageDrawing(CVarnexDoc*, CDeviceContext* dc) override {
        calls.push_back("EndPageDrawing");
        // A null context was never counted in BeginPageDrawing, so handing it back must not lower
        // the count.
        if (dc) --pagesOut;
    }
    void PaintCursor(CDeviceContext&, const CVarnexCursor& cursor, const CVarnexDocSpectrum&,
                     COLORREF colour) override {
        // Only the cursor's number enters the log, so a cursor numbered 3 appears as "PaintCursor
        // 3"; its colour goes to colours.
        calls.push_back(FormatString("PaintCursor %d", cursor.Number));
        colours.push_back(colour);
    }
    void PaintMarkerSymbol(CDeviceContext&, int kind, const std::string&, COLORREF colour, int, int x1, int y1,
                           int x2, int y2) override {
        // Logs the kind and then the two corners, so kind 2 from (10, 20) to (30, 40) reads
        // "PaintMarkerSymbol 2 10 20 30 40". The text and the other int argument are left out.
        calls.push_back(FormatString("PaintMarkerSymbol %d %d %d %d %d", kind, x1, y1, x2, y2));
        colours.push_back(colour);
    }

private:
    IPickers* m_previous;
};
