// The document's picking operations, offered to modules: they run the picks
// of the installed user interface on the current spectrum.
#include "app/commands/CursorMarkerCommands.h"
#include "app/document/VarnexDoc.h"
#include "app/ports/Pickers.h"

bool CVarnexDoc::PickPoint(double* x, double* y, bool noSnap) {
    double px = 0.0, py = 0.0;
    if (!GetPickers().PickPoint(this, px, py, noSnap)) return false;
    if (x) *x = px;
    if (y) *y = py;
    return true;
}

bool CVarnexDoc::PlaceMarkers(double* xmin, double* ymin, double* xmax, double* ymax, bool noSnap) {
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    if (!GetPickers().PlaceMarkers(this, a, b, c, d, noSnap)) return false;
    if (xmin) *xmin = a;
    if (ymin) *ymin = b;
    if (xmax) *xmax = c;
    if (ymax) *ymax = d;
    return true;
}

bool CVarnexDoc::FormatMarkerCommand(const std::string& kind, const CDoubleArray& values) {
    return ::FormatMarkerCommand(kind, values);
}
