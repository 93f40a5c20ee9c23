// The document's view menu: next and previous spectrum, rescale, the log
// toggles, the update of the last axis, and the shifts of the displayed range
// that the arrow keys give. Every item except UpdateAll runs a line of the
// command language through the active view's interpreter, so the menu and the
// typed command are the same code and (except for stepping and shifting) the
// same line in the command history.
#include "app/document/DocumentViewMenu.h"

#include "app/application/ApplicationServices.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/UserInterface.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"

#include <cmath>
#include <string>

namespace {

constexpr double kShiftCoarse = 0.8;
constexpr double kShiftFine = 0.1;
// Stands in for a bound of a logarithmic axis that is not positive.
constexpr double kLogFloor = 0.7;

enum class ShiftDirection { Left, Right, Up, Down };

double LogBound(double v) { return v <= 0.0 ? kLogFloor : v; }

void ShiftDisplay(CVarnexDoc& doc, ShiftDirection direction, double fraction) {
    const CVarnexDocSpectrum* s = doc.CurrentSpectrum;
    if (!s) return;
    SpectrumWindow w = GetDisplayWindow(*s);
    const bool horizontal = direction == ShiftDirection::Left || direction == ShiftDirection::Right;
    double& from = horizontal ? w.XFrom : w.YFrom;
    double& to = horizontal ? w.XTo : w.YTo;
    // An axis that was never scaled has no range to move.
    if (!std::isfinite(from) || !std::isfinite(to)) return;
    const bool logarithmic = (s->LogFlags & (horizontal ? LOGFLAG_X : LOGFLAG_Y)) != 0;
    const double sign = direction == ShiftDirection::Right || direction == ShiftDirection::Up ? 1.0 : -1.0;
    if (logarithmic) {
        // A bound that is not positive is shifted from 0.7, as the width
        // is taken from it: its own logarithm is no number.
        const double lo = std::log10(LogBound(from));
        const double hi = std::log10(LogBound(to));
        const double step = (hi - lo) * fraction * sign;
        from = std::pow(10.0, lo + step);
        to = std::pow(10.0, hi + step);
    } else {
        const double step = (to - from) * fraction * sign;
        from += step;
        to += step;
    }
    RunInActiveView(FormatString("view %d,%e,%e,%e,%e,%e,%e", s->SpectrumNumber, w.XFrom, w.XTo, w.YFrom, w.YTo,
                                 w.ZFrom, w.ZTo),
                    false);
}

// "Lin" or "Log" for one bit of the log flags, toggled or kept.
const char* AxisWord(std::int32_t flags, std::int32_t bit, bool toggle) {
    const bool logarithmic = (flags & bit) != 0;
    return logarithmic != toggle ? "Log" : "Lin";
}

void UpdateViews(CVarnexDoc& doc) {
    if (IVarnexView* view = doc.GetDocActiveView()) view->UpdateView(0);
}

}  // namespace

void ShiftDisplayLeft(CVarnexDoc& doc, double fraction) { ShiftDisplay(doc, ShiftDirection::Left, fraction); }
void ShiftDisplayRight(CVarnexDoc& doc, double fraction) { ShiftDisplay(doc, ShiftDirection::Right, fraction); }
void ShiftDisplayUp(CVarnexDoc& doc, double fraction) { ShiftDisplay(doc, ShiftDirection::Up, fraction); }
void ShiftDisplayDown(CVarnexDoc& doc, double fraction) { ShiftDisplay(doc, ShiftDirection::Down, fraction); }

// ---- document operations -------------------------------------------------------------------

void CVarnexDoc::SetSpectrumFitValues(int index, const double* values, int n) {
    if (n < 0 || (n > 0 && !values) || !CheckNotMultiSpectrum(index, false)) return;
    CVarnexDocSpectrum* s = GetSpectrum(index);
    {
        // The painters read the record under the lock.
        LockGuard hold = Lock();
        s->Fit.RemoveAll();
        s->Fit.Add(5.0);
        for (int i = 0; i < n; ++i) s->Fit.Add(values[i]);
        s->FitPresent = 1;
    }
    if (CurrentSpectrum && CurrentSpectrum->SpectrumNumber == s->SpectrumNumber) UpdateViews(*this);
}

// ---- handlers ------------------------------------------------------------------------------

void CVarnexDoc::OnNextSpectrum() { RunInActiveView("NextSpectrum", false); }
void CVarnexDoc::OnPreviousSpectrum() { RunInActiveView("PreviousSpectrum", false); }

void CVarnexDoc::OnRescale() {
    if (!CurrentSpectrum) return;
    RunInActiveView(FormatString("View %d,r", CurrentSpectrum->SpectrumNumber));
}

void CVarnexDoc::OnXLog() {
    if (!CurrentSpectrum) return;
    const std::int32_t flags = CurrentSpectrum->LogFlags;
    RunInActiveView(FormatString("Mode %s%s", AxisWord(flags, LOGFLAG_X, true), AxisWord(flags, LOGFLAG_Y, false)));
    UpdateViews(*this);
}

void CVarnexDoc::OnYLog() {
    if (!CurrentSpectrum) return;
    const std::int32_t flags = CurrentSpectrum->LogFlags;
    RunInActiveView(FormatString("Mode %s%s", AxisWord(flags, LOGFLAG_X, false), AxisWord(flags, LOGFLAG_Y, true)));
    UpdateViews(*this);
}

void CVarnexDoc::OnZLog() {
    if (!CurrentSpectrum) return;
    RunInActiveView(FormatString("Mode %s", AxisWord(CurrentSpectrum->LogFlags, LOGFLAG_Z, true)));
    UpdateViews(*this);
}

void CVarnexDoc::OnUpdateAndRescale() {
    if (!CurrentSpectrum) return;
    const char* axis = nullptr;
    switch (CurrentSpectrum->Type) {
    case SPECTRUM_1D: axis = "y"; break;
    case SPECTRUM_2D: axis = "z"; break;
    case SPECTRUM_MULTIVIEW: axis = "l"; break;
    default: return;
    }
    RunInActiveView(FormatString("View %d,%s", CurrentSpectrum->SpectrumNumber, axis));
}

void CVarnexDoc::OnUpdateAndRescaleAll() {
    {
        // The extremes are read from counts that a run may be filling.
        CDocumentLock::ReadingGuard hold(DocumentLock());
        for (const auto& s : Spectra) {
            const bool oneDimensional = s->Type == SPECTRUM_1D;
            s->ResetDisplayWindow(false, oneDimensional, !oneDimensional);
            RefreshDisplayExtremes(*s);
        }
    }
    UpdateViews(*this);
}

void CVarnexDoc::OnShiftLeft() { ShiftDisplayLeft(*this, kShiftCoarse); }
void CVarnexDoc::OnShiftLeftFine() { ShiftDisplayLeft(*this, kShiftFine); }
void CVarnexDoc::OnShiftRight() { ShiftDisplayRight(*this, kShiftCoarse); }
void CVarnexDoc::OnShiftRightFine() { ShiftDisplayRight(*this, kShiftFine); }
void CVarnexDoc::OnShiftUp() { ShiftDisplayUp(*this, kShiftCoarse); }
void CVarnexDoc::OnShiftUpFine() { ShiftDisplayUp(*this, kShiftFine); }
void CVarnexDoc::OnShiftDown() { ShiftDisplayDown(*this, kShiftCoarse); }
void CVarnexDoc::OnShiftDownFine() { ShiftDisplayDown(*this, kShiftFine); }

// ---- update handlers ------------------------------------------------------------------------

CVarnexDoc::CommandUiState CVarnexDoc::OnUpdateNextSpectrum() const {
    const int count = static_cast<int>(Spectra.size());
    return {count > 0 && (!CurrentSpectrum || CurrentSpectrum->SpectrumNumber < count - 1), false};
}

CVarnexDoc::CommandUiState CVarnexDoc::OnUpdatePreviousSpectrum() const {
    return {!Spectra.empty() && (!CurrentSpectrum || CurrentSpectrum->SpectrumNumber > 0), false};
}

CVarnexDoc::CommandUiState CVarnexDoc::OnUpdateRescale() const { return {CurrentSpectrum != nullptr, false}; }

// The check marks follow the flags whatever the spectrum's type.
CVarnexDoc::CommandUiState CVarnexDoc::OnUpdateXLog() const {
    if (!CurrentSpectrum) return {};
    return {CurrentSpectrum->Type == SPECTRUM_1D, (CurrentSpectrum->LogFlags & LOGFLAG_X) != 0};
}

CVarnexDoc::CommandUiState CVarnexDoc::OnUpdateYLog() const {
    if (!CurrentSpectrum) return {};
    return {CurrentSpectrum->Type == SPECTRUM_1D, (CurrentSpectrum->LogFlags & LOGFLAG_Y) != 0};
}

CVarnexDoc::CommandUiState CVarnexDoc::OnUpdateZLog() const {
    if (!CurrentSpectrum) return {};
    return {CurrentSpectrum->Type == SPECTRUM_2D, (CurrentSpectrum->LogFlags & LOGFLAG_Z) != 0};
}

CVarnexDoc::CommandUiState CVarnexDoc::OnUpdateUpdateAndRescale() const { return {CurrentSpectrum != nullptr, false}; }

CVarnexDoc::CommandUiState CVarnexDoc::OnUpdateUpdateAndRescaleAll() const { return {!Spectra.empty(), false}; }

CVarnexDoc::CommandUiState CVarnexDoc::OnUpdateFileSave() {
    if (GetApplicationServices().IgnoreDocumentModified != 0) {
        SetModifiedFlag(false);
        return {};
    }
    return {IsModified(), false};
}
