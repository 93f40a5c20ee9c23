// VIEWSPECTRUM, NEXTSPECTRUM and PREVIOUSSPECTRUM: which spectrum the page
// shows, and which part of it.
#include "app/commands/ViewSpectrumCommands.h"

#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/UserInterface.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <span>
#include <string>
#include <string_view>

namespace {

// An empty text counts as a beginning of every word.
bool IsBeginningOf(const std::string& text, std::string_view word) {
    // A text longer than the word, such as CONDITIONS for CONDITION, is no beginning of it.
    const std::string upper = ToUpperAscii(text);
    return upper.size() <= word.size() && word.substr(0, upper.size()) == upper;
}

// The axis letters are compared in lower case, so this runs before the tokens are read as such. A
// TokenCount of 3 or more means that something follows the spectrum and may change a display
// window, hence the modified flag.
void LowerParameters(CommandCall& call) {
    for (int i = 1; i < call.TokenCount; ++i) call.Tokens[static_cast<std::size_t>(i)] = ToLowerAscii(call.Token(i));
    if (call.TokenCount >= 3) call.Document->SetModifiedFlag();
}

// The axis letters of tokens 2 ... on a picture of a page: each token resets
// the axes gathered so far ("l" is the picture's last axis).
void ResetPictureAxes(CommandCall& call, CVarnexDocSpectrum& picture) {
    bool x = false, y = false, z = false;
    // The flags gather from token to token and the window is reset after each one: "x" then "y"
    // resets x first, then x and y together. An "r" resets all three axes and leaves the flags as
    // they are.
    for (int i = 2; i < call.TokenCount; ++i) {
        const char c = call.Token(i).empty() ? '\0' : call.Token(i)[0];
        if (c == 'r') {
            picture.ResetDisplayWindow(true, true, true);
            continue;
        }
        if (c == 'l') (picture.Type == SPECTRUM_2D ? z : y) = true;
        if (c == 'x') x = true;
        if (c == 'y') y = true;
        if (c == 'z') z = true;
        if (c == 'n') x = y = z = false;
        picture.ResetDisplayWindow(x, y, z);
    }
}

int ViewSpectrum(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const std::string& first = call.Token(1);
    // Tested before any spectrum name, so "c" or "cond" means the conditions. An empty parameter
    // matches as well while there is a current spectrum; without one it falls through to LAST.
    if (doc.CurrentSpectrum && IsBeginningOf(first, "CONDITION")) {
        doc.CurrentSpectrum->ShowConditions = 1;
        call.Tokens[1] = FormatString("%d", doc.CurrentSpectrum->SpectrumNumber);
        if (call.TokenCount < 2) call.TokenCount = 2;
        // Token 1 now holds digits, so the inner call cannot take this branch again; it handles
        // the tokens after the word as for any numbered spectrum.
        ViewSpectrum(call);
        doc.SetModifiedFlag();
        return CMDRESULT_DONE;
    }
    const int count = static_cast<int>(doc.Spectra.size());
    int index;
    if (IsBeginningOf(first, "LAST")) {
        // With no spectra this gives -1, which the range check below refuses.
        index = count - 1;
    } else {
        // A name wins over a number; the text is read as an index only when no spectrum bears it
        // as its name.
        index = doc.FindSpectrumByName(first);
        if (index == -1) index = CompatAtoi(first.c_str());
    }
    if (index < 0 || index >= count) {
        AfxMessageBox(FormatString("Spectrum %d is not defined.", index), MB_OK);
        call.Fail();
        return CMDRESULT_DONE;
    }
    CVarnexDocSpectrum& s = *doc.Spectra[static_cast<std::size_t>(index)];
    doc.CurrentSpectrum = &s;
    if (call.TokenCount > 1) LowerParameters(call);
    if (s.Type == SPECTRUM_MULTIVIEW) {
        for (std::uint32_t number : s.Pictures) {
            if (number == 0xFFFFFFFFu || number >= doc.Spectra.size()) continue;
            ResetPictureAxes(call, *doc.Spectra[number]);
        }
        SetCurrentSpectrum(doc, index, true);
        return CMDRESULT_DONE;
    }
    // Unlike on a page, the letters are gathered first and applied in one reset after the loop. An
    // "r" ends the command at once, so a range in the text is not looked at.
    bool x = false, y = false, z = false;
    for (int i = 2; i < call.TokenCount; ++i) {
        const char c = call.Token(i).empty() ? '\0' : call.Token(i)[0];
        if (c == 'r') {
            s.ResetDisplayWindow(true, true, true);
            SetCurrentSpectrum(doc, index, true);
            return CMDRESULT_DONE;
        }
        if (c == 'x') x = true;
        if (c == 'y') y = true;
        if (c == 'z') z = true;
        if (c == 'n') x = y = z = false;
    }
    s.ResetDisplayWindow(x, y, z);
    // Comes after the reset, which would otherwise undo the window that the text sets.
    SetDisplayWindowFromText(s, call.ParameterCount(), std::span<const std::string>(call.Tokens));
    SetCurrentSpectrum(doc, index, true);
    return CMDRESULT_DONE;
}

// The spectrum's number serves as its index in the list. Without a current spectrum either
// direction goes to index 0. Past an end, as from 4 to 5 in a list of five, SetCurrentSpectrum
// refuses and the current spectrum stays.
int StepSpectrum(CommandCall& call, int step) {
    CVarnexDoc& doc = *call.Document;
    const int index = doc.CurrentSpectrum ? doc.CurrentSpectrum->SpectrumNumber + step : 0;
    SetCurrentSpectrum(doc, index, true);
    return CMDRESULT_VIEW_UPDATED;
}

}  // namespace

bool SetCurrentSpectrum(CVarnexDoc& doc, int index, bool update) {
    if (index < 0 || index >= static_cast<int>(doc.Spectra.size())) return false;
    // A plain pointer into the list, which keeps the ownership.
    doc.CurrentSpectrum = doc.Spectra[static_cast<std::size_t>(index)].get();
    if (update)
        if (IVarnexView* view = doc.GetDocActiveView()) view->UpdateView(0);
    return true;
}

int HandleViewSpectrum(CommandCall& call) { return ViewSpectrum(call); }
int HandleNextSpectrum(CommandCall& call) { return StepSpectrum(call, 1); }
int HandlePreviousSpectrum(CommandCall& call) { return StepSpectrum(call, -1); }
