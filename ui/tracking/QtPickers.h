// The picks on the spectrum view: the cross-hair and radius-and-angle
// trackers run a local event loop in which every event of the program is
// still delivered (menus, the command line and timers keep working); the
// mouse moves the marks, wherever it is, by its position mapped into the
// view, and a left click anywhere ends the track. The marks go into the
// view's screen image in XOR mode.
//
// A command that runs meanwhile may close the view, open another document
// or delete or switch the current spectrum: after every event the tracker
// checks them and, when one is gone or changed, ends at once without a
// result. User-interface thread only.
#pragma once

#include "app/ports/Pickers.h"

#include <map>
#include <memory>

class CVarnexView;

class CQtPickers : public IPickers {
public:
    CQtPickers();
    ~CQtPickers() override;

    bool TrackCursor(CVarnexDoc* doc, LogicalPoint& point, unsigned mode, LogicalPoint start) override;
    bool TrackRPhiCursor(CVarnexDoc* doc, LogicalPoint& point, double cx, double cy) override;
    CDeviceContext* BeginPageDrawing(CVarnexDoc* doc) override;
    void EndPageDrawing(CVarnexDoc* doc, CDeviceContext* dc) override;

    // True while a tracker runs (tests wait for it).
    static bool Tracking();

private:
    std::map<CDeviceContext*, std::unique_ptr<CDeviceContext>> m_pages;
};
