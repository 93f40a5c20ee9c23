// The commands that evaluate spectra: CALIBRATESPECTRUM (a linear
// calibration of the current spectrum's axes), SUMMATESPECTRUM and
// DIFFERENTIATESPECTRUM (running sum and forward difference of a
// one-dimensional spectrum) and INTEGRATESPECTRUM (a sum of counts over a
// window, appended to the document's integration rows).
//
// CALIBRATESPECTRUM and INTEGRATESPECTRUM have an interactive form: the
// points are clicked on the view and the values asked for in dialogs. The
// interactive form ends by writing the complete command line into the line
// being run, so that what the history records is a line that repeats the
// command, and then runs the complete form from the values as that line
// states them (its numbers rounded as they are written in it).
//
// Binning, cursors and counts are changed under the document lock, since
// the acquisition thread may be filling the spectrum; message boxes, picks
// and dialogs are outside it.
#include "app/commands/SpectrumCommandSupport.h"
#include "app/document/DocumentSpectrumHost.h"
#include "app/document/IntegrationRows.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/CommandDialogs.h"
#include "app/ports/Pickers.h"
#include "engine/kernels/SpectrumArithmetic.h"
#include "engine/kernels/SpectrumSums.h"
#include "engine/painting/AxisNumberText.h"
#include "engine/painting/PageLayout.h"
#include "engine/painting/SpectrumScaling.h"
#include "engine/spectra/SpectrumCalibration.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "utilities/ColorTable.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kAlreadyCalibrated =
    "Spectrum is already calibrated.\nUse \"remove calibration \" before\nrecalibrating spectrum.";  // 5028
constexpr const char* kXMinNotBelowXMax = "XMinimum >= XMaximum";  // 5003
constexpr const char* kYMinNotBelowYMax = "YMinimum >= YMaximum";  // 5004
constexpr const char* kReverseX = "Input data will lead to a\nreverse define x-axis.\nThis is not supported.";  // 5044
constexpr const char* kReverseY = "Input data will lead to a\nreverse define y-axis.\nThis is not supported.";  // 5045
constexpr const char* kWrongDimensions = "The spectra have the wrong\ndimensions for the\nselected function.";  // 5038

int Int(const std::string& text) { return CompatAtoi(text.c_str()); }
double Number(const std::string& text) { return CompatAtof(text.c_str()); }

// The value as the complete command line states it.
double AsWritten(double value) { return Number(FormatString("%e", value)); }

// Replaces the line being run by its complete form (what the caller and the
// history receive) and cuts it into the call's tokens.
void TakeCompleteLine(CommandCall& call, const std::string& line) {
    call.CommandLine = line;
    SplitLine split = SplitCommandLine(line);
    call.Tokens = std::move(split.Tokens);
    call.TokenCount = split.TokenCount;
}

// ---------------------------------------------------------------------------
// CALIBRATESPECTRUM

struct CalibrationPoint {
    double X = 0.0, Y = 0.0;  // clicked, in the spectrum's values
    double U = 0.0, W = 0.0;  // what they are to become
};

// A point clicked on the view and its new values from the value dialog;
// false when the click or the dialog was abandoned.
bool AskCalibrationPoint(CVarnexDoc& doc, const CVarnexDocSpectrum& s, bool second, LogicalPoint& first,
                         CalibrationPoint& point) {
    const bool twoD = s.Type == SPECTRUM_2D;
    LogicalPoint clicked;
    const unsigned mode = twoD ? (second ? TRACK_SECOND_POINT : TRACK_POINT) : (second ? TRACK_SECOND_X : TRACK_FIRST_X);
    if (!GetPickers().TrackCursor(&doc, clicked, mode, first)) return false;
    if (!second) first = clicked;
    point.X = LogicalToWorld(s, LOGICAL_AXIS_X, clicked.x);
    if (twoD) point.Y = LogicalToWorld(s, LOGICAL_AXIS_Y, clicked.y);

    ValueDialogValues v;
    v.Prompt = second ? "Enter value for 2nd point" : "Enter value for 1st point";
    v.OldX = v.X = point.X;
    v.TwoDimensional = twoD;
    v.OldY = v.Y = point.Y;
    if (GetCommandDialogs().ValueDialog(v) != DIALOG_OK) return false;
    point.U = v.X;
    point.W = v.Y;
    return true;
}

// The unit texts from the axis-text dialog; false on Cancel.
bool AskUnitTexts(CVarnexDoc& doc, const CVarnexDocSpectrum& s, std::string& xText, std::string& yText) {
    AxisTextValues v;
    v.Spectrum = CurrentSpectrumNumber(doc);
    v.TwoDimensional = s.Type == SPECTRUM_2D;
    v.XText = xText;
    v.YText = yText;
    if (GetCommandDialogs().AxisTextDialog(v) != DIALOG_OK) return false;
    xText = v.XText;
    yText = v.YText;
    return true;
}

void FinishCalibration(CVarnexDoc& doc) {
    UpdateAllViews(doc);
    doc.SetModifiedFlag();
}

// x1, u1, x2, u2 (tokens 2 to 5) and the unit text (token 6).
int Calibrate1D(CommandCall& call, CVarnexDocSpectrum& s) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    CalibrationPoint p1{Number(call.Token(2)), 0.0, Number(call.Token(3)), 0.0};
    CalibrationPoint p2{Number(call.Token(4)), 0.0, Number(call.Token(5)), 0.0};
    std::string text = call.Token(6), unused;
    if (n != 6) {
        LogicalPoint first;
        if (n < 3 && !AskCalibrationPoint(doc, s, false, first, p1)) return 0;
        if (n < 5 && !AskCalibrationPoint(doc, s, true, first, p2)) return 0;
        if (n < 6 && !AskUnitTexts(doc, s, text, unused)) return 0;
        call.CommandLine =
            FormatString("calibrate linear,%e,%e,%e,%e,%s", p1.X, p1.U, p2.X, p2.U, text.c_str());
        p1.X = AsWritten(p1.X);
        p1.U = AsWritten(p1.U);
        p2.X = AsWritten(p2.X);
        p2.U = AsWritten(p2.U);
    }
    if (p1.X == p2.X) return RefuseCommand(call, kXMinNotBelowXMax);
    const CalibrationLine x = CalibrationLineThrough(p1.X, p1.U, p2.X, p2.U);
    if (!(x.Slope > 0.0)) return RefuseCommand(call, kReverseX);
    {
        auto guard = doc.Lock();
        ApplyCalibration1D(s, x, text);
    }
    FinishCalibration(doc);
    return 0;
}

// x1, u1, x2, u2 (tokens 2 to 5), the x text (6), y1, w1, y2, w2 (7 to 10)
// and the y text (11).
int Calibrate2D(CommandCall& call, CVarnexDocSpectrum& s) {
    CVarnexDoc& doc = *call.Document;
    const int n = call.ParameterCount();
    CalibrationPoint p1{Number(call.Token(2)), Number(call.Token(7)), Number(call.Token(3)), Number(call.Token(8))};
    CalibrationPoint p2{Number(call.Token(4)), Number(call.Token(9)), Number(call.Token(5)), Number(call.Token(10))};
    std::string xText = call.Token(6), yText = call.Token(11);
    if (n != 11) {
        LogicalPoint first;
        if (n < 8 && !AskCalibrationPoint(doc, s, false, first, p1)) return 0;
        if (n < 10 && !AskCalibrationPoint(doc, s, true, first, p2)) return 0;
        if (n < 11 && !AskUnitTexts(doc, s, xText, yText)) return 0;
        call.CommandLine = FormatString("calibrate linear,%e,%e,%e,%e,%s,%e,%e,%e,%e,%s", p1.X, p1.U, p2.X, p2.U,
                                        xText.c_str(), p1.Y, p1.W, p2.Y, p2.W, yText.c_str());
        for (CalibrationPoint* p : {&p1, &p2}) {
            p->X = AsWritten(p->X);
            p->Y = AsWritten(p->Y);
            p->U = AsWritten(p->U);
            p->W = AsWritten(p->W);
        }
    }
    if (p1.X == p2.X) return RefuseCommand(call, kXMinNotBelowXMax);
    const CalibrationLine x = CalibrationLineThrough(p1.X, p1.U, p2.X, p2.U);
    if (!(x.Slope > 0.0)) return RefuseCommand(call, kReverseX);
    if (p1.Y == p2.Y) return RefuseCommand(call, kYMinNotBelowYMax);
    const CalibrationLine y = CalibrationLineThrough(p1.Y, p1.W, p2.Y, p2.W);
    if (!(y.Slope > 0.0)) return RefuseCommand(call, kReverseY);
    {
        auto guard = doc.Lock();
        ApplyCalibration2D(s, x, xText, y, yText);
    }
    FinishCalibration(doc);
    return 0;
}

// ---------------------------------------------------------------------------
// SUMMATESPECTRUM and DIFFERENTIATESPECTRUM

// A new one-dimensional spectrum binned like the source, appended to the
// list; its number, or -1 when it could not be defined.
int AutoDefineTarget(CVarnexDoc& doc, const CVarnexDocSpectrum& source, int sourceNumber, bool differentiate) {
    auto spectrum = std::make_unique<CVarnexDocSpectrum>();
    const int number = static_cast<int>(doc.Spectra.size());
    const std::string title = FormatString(
        differentiate ? "AutoDifferentiate from spectrum #%d" : "AutoSummate from spectrum #%d", sourceNumber);
    if (!DefineSpectrum1D(doc, spectrum.get(), number, source.XMin, source.XMax, source.XBin, "none", "always", title,
                          false, false, source.XAxisText, "none"))
        return -1;
    doc.AddSpectrum(std::move(spectrum));
    return number;
}

int RunningSumOrDifference(CommandCall& call, bool differentiate) {
    CVarnexDoc& doc = *call.Document;
    SummDiffValues v;
    if (call.ParameterCount() == 2) {
        v.FromSpectrum = Int(call.Token(1));
        const std::string target = ToLowerAscii(call.Token(2));
        v.AutoDefine = !target.empty() && target[0] == 'a';
        if (!v.AutoDefine) v.ToSpectrum = Int(call.Token(2));
    } else {
        v.Title = differentiate ? "Differentiate Spectrum" : "Summate Spectrum";
        v.FromSpectrum = v.ToSpectrum = CurrentSpectrumNumber(doc);
        if (GetCommandDialogs().SummDiffDialog(v) != DIALOG_OK) return 0;
    }
    if (!doc.CheckNotMultiSpectrum(v.FromSpectrum, true)) return 0;
    if (!v.AutoDefine && !doc.CheckNotMultiSpectrum(v.ToSpectrum, true)) return 0;
    if (doc.GetSpectrum(v.FromSpectrum)->Type == SPECTRUM_2D) return RefuseCommand(call, kWrongDimensions);
    if (v.AutoDefine) {
        v.ToSpectrum = AutoDefineTarget(doc, *doc.GetSpectrum(v.FromSpectrum), v.FromSpectrum, differentiate);
        if (v.ToSpectrum < 0) return 0;
    }
    if (!doc.CheckNotMultiSpectrum(v.FromSpectrum, true) || !doc.CheckNotMultiSpectrum(v.ToSpectrum, true)) return 0;
    const CVarnexDocSpectrum& source = *doc.GetSpectrum(v.FromSpectrum);
    CVarnexDocSpectrum& target = *doc.GetSpectrum(v.ToSpectrum);
    if (target.Type == SPECTRUM_2D) return RefuseCommand(call, kWrongDimensions);
    {
        auto guard = doc.Lock();
        // The kernels clear the target before they read the source: a
        // spectrum summed into itself is read from a copy.
        CVarnexDocSpectrum copy;
        const CVarnexDocSpectrum* from = &source;
        if (&target == &source) from = &AssignSpectrum(copy, source);
        if (differentiate)
            DifferentiateSpectrum(target, *from);
        else
            SummateSpectrum(target, *from);
    }
    doc.SetModifiedFlag();
    return 0;
}

// ---------------------------------------------------------------------------
// INTEGRATESPECTRUM

// A parameter beginning with 'f' (any case) makes the upper bound exclusive.
bool InclusiveWord(const std::string& text) {
    const std::string lower = ToLowerAscii(text);
    return lower.empty() || lower[0] != 'f';
}

// tokens 1 to 4: x from, x to (and y from, y to for a two-dimensional
// spectrum); the window is stored on the spectrum and appended as a row.
void IntegrateWindow(CommandCall& call, CVarnexDocSpectrum& s, bool inclusive) {
    CVarnexDoc& doc = *call.Document;
    const bool twoD = s.Type == SPECTRUM_2D;
    double xFrom = Number(call.Token(1)), xTo = Number(call.Token(2));
    double yFrom = 0.0, yTo = 0.0;
    if (xFrom > xTo) std::swap(xFrom, xTo);
    if (twoD) {
        yFrom = Number(call.Token(3));
        yTo = Number(call.Token(4));
        if (yFrom > yTo) std::swap(yFrom, yTo);
    }
    {
        auto guard = doc.Lock();
        double sum = 0.0;
        if (s.Type == SPECTRUM_1D)
            sum = SumCounts1D(s, inclusive, xFrom, xTo);
        else if (twoD)
            sum = SumCounts2D(s, inclusive, xFrom, xTo, yFrom, yTo);
        s.IntegrationPresent = 1;
        s.IntegrationBox = SpectrumIntegrationBox{inclusive ? 1 : 0, xFrom, xTo, yFrom, yTo, sum};
        AppendIntegrationRow(doc, s.SpectrumNumber, inclusive, sum, xFrom, xTo, twoD ? yFrom : HUGE_VAL,
                             twoD ? yTo : HUGE_VAL);
    }
    DropFastBitmap(doc);
    doc.SetModifiedFlag();
}

// Marks a clicked window bound on the page in the integration colour: a
// vertical line at x and, on a two-dimensional spectrum, a horizontal one at y.
void MarkWindowBound(const PageDrawing& page, const CVarnexDocSpectrum& s, double x, double y) {
    if (!page.dc()) return;
    CDeviceContext& dc = *page.dc();
    const COLORREF colour = GetQelColor(dc, INTMARKER);
    const std::int32_t lx = WorldToLogical(s, 1, x);
    GetPickers().PaintMarkerSymbol(dc, 2, "", colour, s.Type, lx, PLOT_BOTTOM - 5, lx, PlotTop(s) + 5);
    if (s.Type == SPECTRUM_2D) {
        const std::int32_t ly = WorldToLogical(s, 2, y);
        GetPickers().PaintMarkerSymbol(dc, 1, "", colour, s.Type, PLOT_LEFT + 5, ly, PLOT_RIGHT - 5, ly);
    }
}

// The window clicked on the view; false when a click was abandoned.
bool PickWindow(CommandCall& call, CVarnexDocSpectrum& s, double& x1, double& x2, double& y1, double& y2) {
    CVarnexDoc& doc = *call.Document;
    PageDrawing page(&doc);
    const bool twoD = s.Type == SPECTRUM_2D;
    LogicalPoint first, second;
    if (!GetPickers().TrackCursor(&doc, first, twoD ? TRACK_POINT : TRACK_FIRST_X, {})) return false;
    x1 = LogicalToWorld(s, LOGICAL_AXIS_X, first.x);
    y1 = twoD ? LogicalToWorld(s, LOGICAL_AXIS_Y, first.y) : 0.0;
    MarkWindowBound(page, s, x1, y1);
    if (!GetPickers().TrackCursor(&doc, second, twoD ? TRACK_SECOND_POINT : TRACK_SECOND_X, first)) return false;
    x2 = LogicalToWorld(s, LOGICAL_AXIS_X, second.x);
    y2 = twoD ? LogicalToWorld(s, LOGICAL_AXIS_Y, second.y) : 0.0;
    return true;
}

}  // namespace

int HandleCalibrateSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    if (call.ParameterCount() == 0 || !s) return 0;
    if (s->Type == SPECTRUM_MULTIVIEW) return ShowMultiSpectrumRefusal(call, "CalibrateSpectrum");
    const std::string kind = ToUpperAscii(call.Token(1));
    if (s->CalibrationState != 1) return RefuseCommand(call, kAlreadyCalibrated);
    if (std::string_view("LINEAR").substr(0, kind.size()) != kind) return 0;
    if (s->Type == SPECTRUM_1D) return Calibrate1D(call, *s);
    if (s->Type == SPECTRUM_2D) return Calibrate2D(call, *s);
    return 0;
}

int HandleSummateSpectrum(CommandCall& call) { return RunningSumOrDifference(call, false); }
int HandleDifferentiateSpectrum(CommandCall& call) { return RunningSumOrDifference(call, true); }

int HandleIntegrateSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    if (!s) return 0;
    // A page of pictures has no counts of its own: a row for it would only
    // ever hold 0.
    if (s->Type == SPECTRUM_MULTIVIEW) return ShowMultiSpectrumRefusal(call, "IntegrateSpectrum");
    const bool twoD = s->Type == SPECTRUM_2D;
    const int n = call.ParameterCount();
    const int flagToken = twoD ? 5 : 3;
    if (twoD ? (n == 4 || n == 5) : (n == 2 || n == 3)) {
        IntegrateWindow(call, *s, InclusiveWord(call.Token(flagToken)));
        return 0;
    }
    const bool inclusive = n >= 1 ? InclusiveWord(call.Token(1)) : true;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    if (!PickWindow(call, *s, x1, x2, y1, y2)) return 0;
    const char* flag = inclusive ? "true" : "false";
    const std::string line =
        twoD ? FormatString("integratespectrum %s,%s,%s,%s,%s", FormatAxisNumber(x1).c_str(),
                            FormatAxisNumber(x2).c_str(), FormatAxisNumber(y1).c_str(), FormatAxisNumber(y2).c_str(),
                            flag)
             : FormatString("integratespectrum %s,%s,%s", FormatAxisNumber(x1).c_str(), FormatAxisNumber(x2).c_str(),
                            flag);
    TakeCompleteLine(call, line);
    IntegrateWindow(call, *s, inclusive);
    return 0;
}
