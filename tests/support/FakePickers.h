// Picks that answer from a plan: planned points for TrackCursor and
// PickPoint, planned ranges for PickRange; without a plan a pick is
// abandoned. Every call is recorded. Installs itself for its lifetime.
#pragma once

#include "app/ports/Pickers.h"

#include <deque>
#include <string>
#include <vector>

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
    std::vector<unsigned> trackModes;
    std::vector<std::string> calls;
    bool placeMarkersResult = false;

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
        if (ranges.empty()) return 0;
        const Range r = ranges.front();
        ranges.pop_front();
        if (xFrom) *xFrom = r.xFrom;
        if (xTo) *xTo = r.xTo;
        if (yFrom) *yFrom = r.yFrom;
        if (yTo) *yTo = r.yTo;
        return 1;
    }
    bool PlaceMarkers(CVarnexDoc*) override {
        calls.push_back("PlaceMarkers");
        return placeMarkersResult;
    }
    void InvertCornerBox(CVarnexDoc*, int) override { calls.push_back("InvertCornerBox"); }

private:
    IPickers* m_previous;
};
