#include "app/ports/Pickers.h"

#include "app/document/VarnexDoc.h"
#include "app/ports/ServiceSlot.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Prompt.h"
#include "utilities/ColorTable.h"
#include "engine/painting/CursorPainter.h"
#include "engine/painting/MarkerSymbols.h"

#include <algorithm>
#include <limits>

namespace {
IPickers g_defaults;
constinit ServiceSlot<IPickers> g_slot(g_defaults);
}  // namespace

IPickers& GetPickers() { return g_slot.Get(); }
IPickers* SetPickers(IPickers* pickers) { return g_slot.Set(pickers); }

void IPickers::PaintCursor(CDeviceContext& dc, const CVarnexCursor& cursor, const CVarnexDocSpectrum& spectrum,
                           COLORREF colour) {
    ::PaintCursor(cursor, spectrum, dc, colour);
}

void IPickers::PaintMarkerSymbol(CDeviceContext& dc, int kind, const std::string& label, COLORREF colour,
                                 int spectrumType, int x1, int y1, int x2, int y2) {
    ::PaintMarkerSymbol(dc, kind, label, colour, spectrumType, x1, y1, x2, y2);
}

namespace {

// A pick may run any command while it waits: the spectrum it started on
// must still be the current one when it ends.
bool StillCurrent(CVarnexDoc& doc, const CVarnexDocSpectrum* spectrum) {
    if (!spectrum || doc.CurrentSpectrum != spectrum) return false;
    return std::any_of(doc.Spectra.begin(), doc.Spectra.end(), [&](const auto& s) { return s.get() == spectrum; });
}

// The page of the active view for the life of a pick.
class PickPage {
public:
    PickPage(IPickers& pickers, CVarnexDoc* doc) : m_pickers(pickers), m_doc(doc), m_dc(pickers.BeginPageDrawing(doc)) {}
    ~PickPage() { m_pickers.EndPageDrawing(m_doc, m_dc); }
    PickPage(const PickPage&) = delete;
    PickPage& operator=(const PickPage&) = delete;
    CDeviceContext* dc() const { return m_dc; }

private:
    IPickers& m_pickers;
    CVarnexDoc* m_doc;
    CDeviceContext* m_dc;
};

constexpr int kTrackTop1D = 255;
constexpr int kTrackTop2D = 155;
constexpr int kTrackBottom = 1825;
constexpr int kTrackLeft = 1225;
constexpr int kTrackRight = 2895;

// The lines that mark a first pick (drawn again, they are removed).
void MarkFirstPick(IPickers& pickers, CDeviceContext* dc, const CVarnexDocSpectrum& s, int colorIndex, int x, int y,
                   int extraKind) {
    if (!dc) return;
    const COLORREF colour = GetQelColor(*dc, colorIndex);
    const int top = s.Type == SPECTRUM_1D ? kTrackTop1D : kTrackTop2D;
    pickers.PaintMarkerSymbol(*dc, SYMBOL_VLINE | extraKind, "", colour, s.Type, x, top, x, kTrackBottom);
    if (s.Type == SPECTRUM_2D)
        pickers.PaintMarkerSymbol(*dc, SYMBOL_HLINE | extraKind, "", colour, s.Type, kTrackLeft, y, kTrackRight, y);
}

}  // namespace

bool IPickers::PickPoint(CVarnexDoc* doc, double& x, double& y, bool noSnap) {
    CVarnexDocSpectrum* s = doc ? doc->CurrentSpectrum : nullptr;
    if (!s) return false;
    LogicalPoint p;
    if (!TrackCursor(doc, p, TRACK_X | TRACK_Y, {}) || !StillCurrent(*doc, s)) return false;
    const std::int32_t free = noSnap ? static_cast<std::int32_t>(LOGICAL_NO_SNAP) : 0;
    x = LogicalToWorld(*s, LOGICAL_AXIS_X | free, p.x);
    y = LogicalToWorld(*s, LOGICAL_AXIS_Y | free, p.y);
    return true;
}

int IPickers::PickRange(CVarnexDoc* doc, double* xFrom, double* xTo, double* yFrom, double* yTo, int colorIndex) {
    CVarnexDocSpectrum* s = doc ? doc->CurrentSpectrum : nullptr;
    if (!s) return 0;
    LogicalPoint p1, p2;
    {
        PickPage page(*this, doc);
        if (!TrackCursor(doc, p1, TRACK_POINT, {}) || !StillCurrent(*doc, s)) return 0;
        // The first pick's lines stay until the view is next repainted.
        MarkFirstPick(*this, page.dc(), *s, colorIndex, p1.x, p1.y, 0);
        if (!TrackCursor(doc, p2, TRACK_SECOND_POINT, p1) || !StillCurrent(*doc, s)) return 0;
    }
    const double a = LogicalToWorld(*s, LOGICAL_AXIS_X, p1.x), b = LogicalToWorld(*s, LOGICAL_AXIS_X, p2.x);
    if (a == b) {
        AfxMessageBox("The minimum and the\nmaximum value of the\nx-axis is equal", MB_OK);
        doc->CommandError = true;
        return 0;
    }
    if (s->Type == SPECTRUM_1D) {
        if (xFrom) *xFrom = std::min(a, b);
        if (xTo) *xTo = std::max(a, b);
        return 1;
    }
    const double c = LogicalToWorld(*s, LOGICAL_AXIS_Y, p1.y), d = LogicalToWorld(*s, LOGICAL_AXIS_Y, p2.y);
    if (c == d) {
        AfxMessageBox("The minimum and the\nmaximum value of the\ny-axis is equal", MB_OK);
        doc->CommandError = true;
        return 0;
    }
    if (xFrom) *xFrom = std::min(a, b);
    if (xTo) *xTo = std::max(a, b);
    if (yFrom) *yFrom = std::min(c, d);
    if (yTo) *yTo = std::max(c, d);
    return 1;
}

bool IPickers::PlaceMarkers(CVarnexDoc* doc, double& xmin, double& ymin, double& xmax, double& ymax, bool noSnap) {
    CVarnexDocSpectrum* s = doc ? doc->CurrentSpectrum : nullptr;
    if (!s) return false;
    if (s->Type != SPECTRUM_2D) {
        xmin = ymin = xmax = ymax = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    const unsigned snap = noSnap ? static_cast<unsigned>(TRACK_NO_SNAP) : 0u;
    const std::int32_t free = noSnap ? static_cast<std::int32_t>(LOGICAL_NO_SNAP) : 0;
    PickPage page(*this, doc);
    LogicalPoint p1, p2;
    if (!TrackCursor(doc, p1, snap | TRACK_POINT, {}) || !StillCurrent(*doc, s)) return false;
    const double x1 = LogicalToWorld(*s, LOGICAL_AXIS_X | free, p1.x);
    const double y1 = LogicalToWorld(*s, LOGICAL_AXIS_Y | free, p1.y);
    const int lx = WorldToLogical(*s, LOGICAL_AXIS_X, x1), ly = WorldToLogical(*s, LOGICAL_AXIS_Y, y1);
    MarkFirstPick(*this, page.dc(), *s, INTMARKER, lx, ly, static_cast<int>(snap));
    const bool picked = TrackCursor(doc, p2, snap | TRACK_SECOND_POINT, p1) && StillCurrent(*doc, s);
    if (!StillCurrent(*doc, s)) return false;
    MarkFirstPick(*this, page.dc(), *s, INTMARKER, lx, ly, static_cast<int>(snap));
    if (!picked) return false;
    const double x2 = LogicalToWorld(*s, LOGICAL_AXIS_X | free, p2.x);
    const double y2 = LogicalToWorld(*s, LOGICAL_AXIS_Y | free, p2.y);
    xmin = std::min(x1, x2);
    ymin = std::min(y1, y2);
    xmax = std::max(x1, x2);
    ymax = std::max(y1, y2);
    return true;
}
