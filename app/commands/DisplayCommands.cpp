// How the current spectrum is shown: MODE and MODE2D (logarithmic axes and
// the drawing mode of a map), XMIN ... ZMAX (one limit of the display
// window), GRID and DISTORTIONFLAG (the randomisation of the filling).
//
// XMIN ... ZMAX write a VIEWSPECTRUM line and run it, so that a limit set
// with them and one set with VIEWSPECTRUM are the same line in the command
// history. None of these handlers touches the counts, so none takes the
// document lock.
#include "app/commands/SpectrumCommandSupport.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/CommandDialogs.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Paths.h"

#include <climits>
#include <string>

namespace {

// Drawn anew at the next paint, and stored with the document.
void MarkDisplayChanged(CVarnexDoc& doc) {
    DropFastBitmap(doc);
    doc.SetModifiedFlag();
}

int Mode(CommandCall& call) {
    if (!CVarnexCommand::CheckSpectrumOnScreen(call)) return CMDRESULT_DONE;
    CVarnexDoc& doc = *call.Document;
    CVarnexDocSpectrum& s = *doc.CurrentSpectrum;
    // The word is compared whole: "LOG" on a one-dimensional spectrum is no
    // beginning of "LOGLIN".
    const std::string word = ToUpperAscii(call.Token(1));
    struct Word {
        const char* text;
        std::int32_t flags;
    };
    static constexpr Word k1D[] = {{"LINLIN", 0}, {"LOGLIN", LOGFLAG_X}, {"LINLOG", LOGFLAG_Y},
                                   {"LOGLOG", LOGFLAG_X | LOGFLAG_Y}};
    static constexpr Word k2D[] = {{"LIN", 0}, {"LOG", LOGFLAG_Z}};
    auto apply = [&](const auto& words) {
        for (const Word& w : words)
            if (word == w.text) s.LogFlags = w.flags;
    };
    if (s.Type == SPECTRUM_1D) apply(k1D);
    if (s.Type == SPECTRUM_2D) apply(k2D);
    MarkDisplayChanged(doc);
    return CMDRESULT_DONE;
}

int Mode2D(CommandCall& call) {
    if (!CVarnexCommand::CheckSpectrumOnScreen(call)) return CMDRESULT_DONE;
    CVarnexDoc& doc = *call.Document;
    CVarnexDocSpectrum& s = *doc.CurrentSpectrum;
    if (s.Type == SPECTRUM_2D) {
        const std::int32_t mode = MatchDisplayModeKeyword(call.Token(1));
        if (mode != 0) s.DisplayMode2D = mode;
        if (mode == DISPLAY2D_CONTOURCOLOR || mode == DISPLAY2D_CONTOURGRAY) {
            const std::string& levels = call.Token(2);
            const std::string& passes = call.Token(3);
            s.ContourLevels = levels.empty() ? 10 : CompatAtoi(levels.c_str());
            s.ContourSmoothPasses = passes.empty() ? 10 : CompatAtoi(passes.c_str());
        }
    }
    MarkDisplayChanged(doc);
    return CMDRESULT_DONE;
}

// One limit of the display window: the VIEWSPECTRUM line with the value at
// its place (commas commas), run as a line of its own that enters the command
// history. With one parameter the current spectrum is meant; it must be one
// that has this axis (z only on a map). Anything else runs nothing.
int SetOneLimit(CommandCall& call, int commas, bool zAxis) {
    CVarnexDoc& doc = *call.Document;
    call.CommandLine.clear();
    const std::string places(static_cast<std::size_t>(commas), ',');
    if (call.TokenCount == 2) {
        const CVarnexDocSpectrum* s = doc.CurrentSpectrum;
        const bool fits = s && (zAxis ? s->Type == SPECTRUM_2D : s->Type != SPECTRUM_MULTIVIEW);
        if (fits) call.CommandLine = FormatString("ViewSpectrum %d", s->SpectrumNumber) + places + call.Token(1);
    } else if (call.TokenCount == 3) {
        call.CommandLine = "ViewSpectrum " + call.Token(1) + places + call.Token(2);
    }
    // The final form of this line is empty: only the VIEWSPECTRUM line is
    // recorded.
    call.ExecutePendingLine(call.CommandLine);
    return CMDRESULT_DONE;
}

int Grid(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    if (!s) return CMDRESULT_DONE;
    const std::int32_t before = s->GridMode;
    if (call.ParameterCount() == 1) {
        const std::string word = ToLowerAscii(call.Token(1));
        if (word == "on") s->GridMode = SPECTRUM_GRID_ON;
        if (word == "off") s->GridMode = SPECTRUM_GRID_OFF;
    } else {
        GridDialogValues values;
        values.Choice = s->GridMode;
        if (GetCommandDialogs().GridDialog(values) == DIALOG_OK &&
            (values.Choice == SPECTRUM_GRID_ON || values.Choice == SPECTRUM_GRID_OFF))
            s->GridMode = values.Choice;
    }
    if (s->GridMode != before) doc.SetModifiedFlag();
    UpdateAllViews(doc);
    return CMDRESULT_DONE;
}

void SetDistortion(CVarnexDoc& doc, std::int32_t divisor) {
    // An odd divisor spreads the values evenly around their bin. The most
    // negative number cannot be lowered; it is raised to the odd one next to
    // it instead.
    if (divisor != 0 && divisor % 2 == 0) divisor = divisor == INT_MIN ? divisor + 1 : divisor - 1;
    doc.DistortionDivisor = divisor;
    doc.DistortionHalf = divisor / 2;
}

}  // namespace

int HandleMode(CommandCall& call) { return Mode(call); }
int HandleMode2D(CommandCall& call) { return Mode2D(call); }
int HandleXMin(CommandCall& call) { return SetOneLimit(call, 1, false); }
int HandleXMax(CommandCall& call) { return SetOneLimit(call, 2, false); }
int HandleYMin(CommandCall& call) { return SetOneLimit(call, 3, false); }
int HandleYMax(CommandCall& call) { return SetOneLimit(call, 4, false); }
int HandleZMin(CommandCall& call) { return SetOneLimit(call, 5, true); }
int HandleZMax(CommandCall& call) { return SetOneLimit(call, 6, true); }
int HandleGrid(CommandCall& call) { return Grid(call); }
int HandleDistortionFlag(CommandCall& call) {
    SetDistortion(*call.Document, CompatAtoi(call.Token(1).c_str()));
    return CMDRESULT_DONE;
}
