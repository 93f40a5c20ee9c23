// The commands that point into the current spectrum with the mouse: CURSOR
// (a read-out only), MARKER (marker cursor objects from typed values or from
// clicks) and EXPANDSPECTRUM (a range picked with two clicks is shown).
//
// An interactive form does not act itself: it runs the complete MARKER or
// VIEWSPECTRUM line with the picked values as a line of its own and makes
// that line the one the interpreter hands back, so the history records a
// line that repeats what was done.
//
// A pick runs a message loop, so any command may arrive meanwhile: after a
// pick the current spectrum is looked up again, and a handler whose spectrum
// went away stops.
#include "app/commands/CursorMarkerCommands.h"

#include "app/commands/SpectrumCommandSupport.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/Pickers.h"
#include "app/ports/UserInterface.h"
#include "engine/kernels/MarkerKernels.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"
#include "platform/Paths.h"
#include "utilities/ColorTable.h"
#include "utilities/Conversions.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace {

constexpr std::int32_t kSnapX = LOGICAL_AXIS_X;
constexpr std::int32_t kSnapY = LOGICAL_AXIS_Y;
constexpr std::int32_t kFreeX = LOGICAL_AXIS_X | LOGICAL_NO_SNAP;
constexpr std::int32_t kFreeY = LOGICAL_AXIS_Y | LOGICAL_NO_SNAP;

// True when spectrum is still the document's current spectrum (a command
// that ran during a pick may have deleted it or shown another one).
bool StillCurrent(CVarnexDoc& doc, const CVarnexDocSpectrum* spectrum) {
    if (!spectrum || doc.CurrentSpectrum != spectrum) return false;
    return std::any_of(doc.Spectra.begin(), doc.Spectra.end(),
                       [&](const auto& s) { return s.get() == spectrum; });
}

// Runs line as a line of the call's chain and makes it the line that was
// run.
void RunEchoLine(CommandCall& call, const std::string& line) {
    std::string echo = line;
    call.Interpreter.RunLine(echo, call.Document, call.Chain, false);
    call.CommandLine = echo.empty() ? line : echo;
}

std::string Values(std::initializer_list<double> values) {
    std::string text;
    for (double v : values) text += FormatString(",%le", v);
    return text;
}

bool AddMarkersFromTokens(CommandCall& call, CVarnexDocSpectrum& s, int n) {
    CVarnexDoc& doc = *call.Document;
    ActiveViewMarkerDrawing drawing(&doc);
    bool stored = false;
    {
        auto guard = doc.Lock();
        stored = AddMarkers(s, n, std::span<const std::string>(call.Tokens.data(), call.Tokens.size()), &drawing);
    }
    if (stored) doc.SetModifiedFlag();
    return stored;
}

void PlaceBox(CommandCall& call, CVarnexDocSpectrum& s) {
    CVarnexDoc& doc = *call.Document;
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    if (!doc.PlaceMarkers(&xmin, &ymin, &xmax, &ymax, false) || !StillCurrent(doc, &s)) return;
    RunEchoLine(call, "Marker Box" + Values({xmin, ymin, xmax, ymax}));
}

void PlaceOrthogonal(CommandCall& call, CVarnexDocSpectrum& s) {
    CVarnexDoc& doc = *call.Document;
    LogicalPoint p;
    if (!GetPickers().TrackCursor(&doc, p, TRACK_POINT, {}) || !StillCurrent(doc, &s)) return;
    const double x = LogicalToWorld(s, kSnapX, p.x);
    if (s.Type == SPECTRUM_1D) {
        RunEchoLine(call, "Marker Orthogonal" + Values({x}));
    } else {
        RunEchoLine(call, "Marker Orthogonal" + Values({x, LogicalToWorld(s, kSnapY, p.y)}));
    }
}

void PlaceRPhi(CommandCall& call, CVarnexDocSpectrum& s, int n) {
    CVarnexDoc& doc = *call.Document;
    double cx = 0.0, cy = 0.0;
    if (n == 3) {
        cx = CompatAtof(call.Token(2).c_str());
        cy = CompatAtof(call.Token(3).c_str());
    } else {
        LogicalPoint centre;
        if (!GetPickers().TrackCursor(&doc, centre, TRACK_POINT_NO_SNAP, {}) || !StillCurrent(doc, &s)) return;
        cx = LogicalToWorld(s, kFreeX, centre.x);
        cy = LogicalToWorld(s, kFreeY, centre.y);
    }
    LogicalPoint end;
    if (!GetPickers().TrackRPhiCursor(&doc, end, cx, cy) || !StillCurrent(doc, &s)) return;
    const double ex = LogicalToWorld(s, kFreeX, end.x);
    const double ey = LogicalToWorld(s, kFreeY, end.y);
    double r = 0.0, phi = 0.0;
    OrthogonalToRPhi(ex - cx, ey - cy, &r, &phi);
    RunEchoLine(call, "Marker RPhi" + Values({cx, cy, r, phi}));
}

}  // namespace

int HandleCursor(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    if (!s) return 0;
    if (s->Type == SPECTRUM_MULTIVIEW) return ShowMultiSpectrumRefusal(call, "Cursor");
    LogicalPoint p;
    if (call.ParameterCount() == 1 && !call.Token(1).empty() &&
        std::tolower(static_cast<unsigned char>(call.Token(1)[0])) == 'r') {
        call.Tokens[1] = ToLowerAscii(call.Tokens[1]);
        if (!GetPickers().TrackCursor(&doc, p, TRACK_POINT_NO_SNAP, {}) || !StillCurrent(doc, s)) return 0;
        LogicalPoint end;
        GetPickers().TrackRPhiCursor(&doc, end, LogicalToWorld(*s, kFreeX, p.x), LogicalToWorld(*s, kFreeY, p.y));
        return 0;
    }
    GetPickers().TrackCursor(&doc, p, TRACK_POINT, {});
    return 0;
}

int HandleMarker(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    if (!s) return 0;
    if (s->Type == SPECTRUM_MULTIVIEW) return ShowMultiSpectrumRefusal(call, "Marker");

    call.Tokens.resize(kMaxTokens);
    call.Tokens[1] = ToUpperAscii(call.Tokens[1]);
    if (call.ParameterCount() == 0 || !std::isalpha(static_cast<unsigned char>(call.Tokens[1].c_str()[0]))) {
        // A bare value list means orthogonal markers. The token array has a
        // fixed size: the last parameter drops off when it is full.
        call.Tokens.insert(call.Tokens.begin() + 1, "ORTHOGONAL");
        call.Tokens.resize(kMaxTokens);
        call.TokenCount = std::min(call.TokenCount + 1, kMaxTokens);
        if (call.TokenCount < 2) call.TokenCount = 2;
    }
    const int n = call.ParameterCount();

    switch (call.Tokens[1][0]) {
    case 'B':
        if (n > 1 && (n - 1) % 4 == 0) {
            AddMarkersFromTokens(call, *s, n);
        } else if (s->Type != SPECTRUM_2D) {
            AfxMessageBox("->Marker Box<-\nonly available for 2D spectra!", MB_OK | MB_ICONINFORMATION);
        } else {
            PlaceBox(call, *s);
        }
        break;
    case 'O':
        if (n > 1 && (s->Type == SPECTRUM_1D || (n - 1) % 2 == 0))
            AddMarkersFromTokens(call, *s, n);
        else
            PlaceOrthogonal(call, *s);
        break;
    case 'R':
        if (s->Type == SPECTRUM_1D) break;
        if (n >= 5 && (n - 1) % 4 == 0)
            AddMarkersFromTokens(call, *s, n);
        else
            PlaceRPhi(call, *s, n);
        break;
    default:
        break;
    }
    return 0;
}

int HandleExpandSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    if (!s) return 0;
    if (s->Type == SPECTRUM_MULTIVIEW) return ShowMultiSpectrumRefusal(call, "ExpandSpectrum");
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    if (!GetPickers().PickRange(&doc, &x1, &x2, &y1, &y2, ACTIVEMARKER)) return 0;
    if (!StillCurrent(doc, s)) return 0;
    const int number = s->SpectrumNumber;
    std::string line;
    if (s->Type == SPECTRUM_1D)
        line = FormatString("view %d,%s,%s,nr", number, FormatAxisNumber(x1).c_str(), FormatAxisNumber(x2).c_str());
    else if (s->Type == SPECTRUM_2D)
        line = FormatString("view %d,%s,%s,%s,%s,nr", number, FormatAxisNumber(x1).c_str(),
                            FormatAxisNumber(x2).c_str(), FormatAxisNumber(y1).c_str(), FormatAxisNumber(y2).c_str());
    if (!line.empty()) RunEchoLine(call, line);
    return 0;
}

bool FormatMarkerCommand(const std::string& kind, const CDoubleArray& values) {
    const char c = kind.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
    std::string text;
    for (int i = 0; i < values.GetSize(); ++i) text += FormatString(",%le", values[i]);
    std::string line;
    if (c == 'b')
        line = "Marker Box" + text;
    else if (c == 'o')
        line = "Marker Orthogonal" + text;
    else if (c == 'r')
        line = "Marker RPhi" + text;
    else
        return false;
    RunInActiveView(line, false);
    IMainFrame* frame = GetMainFrame();
    if (IVarnexView* view = frame ? frame->GetActiveView() : nullptr) view->UpdateView(0);
    return true;
}
