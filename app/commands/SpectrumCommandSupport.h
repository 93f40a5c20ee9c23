// Small steps that the spectrum command families share: the current
// spectrum's number, view updates, refusals with a message, and the page of
// the active view for drawing the marks of an interactive pick.
#pragma once

#include "platform/DeviceContext.h"

#include <string>

class CommandCall;
class CVarnexDoc;

// The list index of the current spectrum, 0 without one (the value the
// dialogs start with).
int CurrentSpectrumNumber(CVarnexDoc& doc);

// Updates the active view (no hint).
void UpdateAllViews(CVarnexDoc& doc);
// Updates the views when the current spectrum carries this spectrum number.
void UpdateViewsIfCurrent(CVarnexDoc& doc, int number);
// Drops the active view's fast-drawing bitmap, so that it repaints in full.
void DropFastBitmap(CVarnexDoc& doc);

// Shows message (OK button), sets the command error; false.
bool RefuseCommand(CommandCall& call, const char* message);
// "The function\n   <name>\nis not available in\nMulti-Spectrum environment!"
// and the command error; false.
bool ShowMultiSpectrumRefusal(CommandCall& call, const std::string& function);

// The active view's page for the life of a command (nullptr without a view).
class PageDrawing {
public:
    explicit PageDrawing(CVarnexDoc* doc);
    ~PageDrawing();
    PageDrawing(const PageDrawing&) = delete;
    PageDrawing& operator=(const PageDrawing&) = delete;
    CDeviceContext* dc() const { return m_dc; }

private:
    CVarnexDoc* m_doc;
    CDeviceContext* m_dc;
};
