// The document's spectrum list: creation, removal and lookup, and the
// document as host of the spectrum define routines.
#include "app/document/DocumentSpectrumHost.h"
#include "engine/kernels/SpectrumArithmetic.h"
#include "engine/records/IndexSetRecord.h"
#include "app/ports/UserInterface.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "engine/records/WeighParameterSet.h"

#include "platform/Compat.h"
#include "platform/Prompt.h"

#include <algorithm>

// Each change of the list raises the lock's generation even under a hold
// taken earlier on this thread: fills that go straight to a spectrum
// resolved it under the generation they saw.
void CVarnexDoc::DeleteSpectrumContents() {
    auto guard = Lock();
    m_lock.NoteStructureChange();
    // Cleared before the list is emptied because it points at a spectrum that the list owns. Left
    // set, it would point to freed memory.
    CurrentSpectrum = nullptr;
    while (!Spectra.empty()) Spectra.erase(Spectra.begin());
}

// The returned pointer is only borrowed. The list keeps ownership, so the pointer is valid until
// the spectrum is removed or the list is emptied.
CVarnexDocSpectrum* CVarnexDoc::CreateSpectrum() { return AddSpectrum(std::make_unique<CVarnexDocSpectrum>()); }

// Takes ownership and appends at the end, so existing indexes keep their meaning. The argument
// must not be null, since FindSpectrumByName dereferences each entry without a test.
CVarnexDocSpectrum* CVarnexDoc::AddSpectrum(std::unique_ptr<CVarnexDocSpectrum> spectrum) {
    // Taken before the move, after which the unique_ptr is empty and could no longer supply the
    // return value.
    CVarnexDocSpectrum* added = spectrum.get();
    {
        auto guard = Lock();
        m_lock.NoteStructureChange();
        Spectra.push_back(std::move(spectrum));
    }
    // Runs after the inner block has released the guard taken there.
    SetModifiedFlag();
    return added;
}

// Matches by address, not by title or number, and destroys the spectrum on success, so the
// caller's pointer is dead once true is returned. Later entries move down one place: after
// removing index 1 of three, the former index 2 is found at index 1. An unknown or null pointer
// that matches no entry leaves everything unchanged.
bool CVarnexDoc::RemoveSpectrum(const CVarnexDocSpectrum* spectrum) {
    auto guard = Lock();
    auto it = std::find_if(Spectra.begin(), Spectra.end(), [&](const auto& s) { return s.get() == spectrum; });
    if (it == Spectra.end()) return false;
    // The comparison must come before the erase, while the address still belongs to a live
    // spectrum.
    if (CurrentSpectrum == spectrum) CurrentSpectrum = nullptr;
    m_lock.NoteStructureChange();
    Spectra.erase(it);
    return true;
}

// Returns the lowest matching index, so with duplicate titles the earliest spectrum wins. The -1
// for no match can go straight to GetSpectrum, which answers it with nullptr.
int CVarnexDoc::FindSpectrumByName(const std::string& title) {
    for (std::size_t i = 0; i < Spectra.size(); ++i)
        if (Spectra[i]->Title == title) return static_cast<int>(i);
    return -1;
}

CVarnexDocSpectrum* CVarnexDoc::GetSpectrum(int index) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With
    // three spectra, 0 to 2 pass and 3 gives nullptr.
    if (index < 0 || index >= static_cast<int>(Spectra.size())) return nullptr;
    return Spectra[static_cast<std::size_t>(index)].get();
}

// True only for a spectrum that exists and is not a multiview. Both failures set CommandError even
// when showMessage is false, so a silent check still marks the command as failed.
bool CVarnexDoc::CheckNotMultiSpectrum(int number, bool showMessage) {
    const CVarnexDocSpectrum* s = GetSpectrum(number);
    if (s && s->Type != SPECTRUM_MULTIVIEW) return true;
    CommandError = true;
    if (showMessage) {
        if (!s)
            AfxMessageBox(FormatString("Spectrum %d is not defined.", number), MB_OK);  // 5000
        else
            AfxMessageBox(FormatString("Spectrum %d\nis a Multi-Spectrum.\nThis function\nis not available in\n"
                                       "Multi-Spectrum environment!",
                                       number),
                          MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

void CVarnexDoc::CopySpectrumByNumber(int target, int source) {
    if (target == source) return;
    {
        // Both numbers are resolved under the same guard as the copy, so the pointers are not
        // looked up in one state of the list and used in another. If either is missing, the return
        // also skips the modified flag.
        auto guard = Lock();
        CVarnexDocSpectrum* t = GetSpectrum(target);
        const CVarnexDocSpectrum* s = GetSpectrum(source);
        if (!t || !s) return;
        CopySpectrumValues(*t, *s);
    }
    SetModifiedFlag();
}

// ---------------------------------------------------------------------------
// The document as host of the define routines

namespace {

template <class List>
std::int32_t SetLength(const List& list, std::int32_t index) {
    // -1 means no such set, which keeps it distinct from 0 for a set that exists but has no
    // members. With two sets, index 2 gives -1.
    if (index < 0 || index >= static_cast<std::int32_t>(list.size())) return -1;
    return static_cast<std::int32_t>(list[static_cast<std::size_t>(index)]->Members.size());
}

}  // namespace

std::int32_t DocumentSpectrumHost::FindCoordinate(const std::string& name) { return m_doc.FindCoordinate(name); }

std::int32_t DocumentSpectrumHost::FindCoordinateSet(const std::string& name) {
    return m_doc.FindCoordinateSet(name);
}

std::int32_t DocumentSpectrumHost::FindCondition(const std::string& name) { return m_doc.FindCondition(name); }

std::int32_t DocumentSpectrumHost::FindWeighParameterSet(const std::string& name) {
    return m_doc.FindWeighParameterSet(name);
}

// Counts the single weigh parameters, not the sets that GetWeighParameterSetLength measures.
std::int32_t DocumentSpectrumHost::GetWeighParameterCount() { return m_doc.WeighParameters.Values.GetSize(); }

std::int32_t DocumentSpectrumHost::GetCoordinateSetLength(std::int32_t index) {
    return SetLength(m_doc.CoordinateSets, index);
}

std::int32_t DocumentSpectrumHost::GetWeighParameterSetLength(std::int32_t index) {
    return SetLength(m_doc.WeighParameterSets, index);
}

void DocumentSpectrumHost::SetCommandError() { m_doc.CommandError = true; }

// The change runs before this returns, and the generation is raised while the guard is still held.
void DocumentSpectrumHost::CommitLocked(const std::function<void()>& change) {
    auto guard = m_doc.Lock();
    change();
    // Only an outermost lock counts a change by itself; a caller that holds
    // the lock already must not leave the list-mode step with a stale plan.
    m_doc.DocumentLock().NoteStructureChange();
}

// Without an active view, or with a view that has no interpreter, the answer is false and
// definitions proceed as outside try mode.
bool IsActiveViewInTryMode(CVarnexDoc& doc) {
    IVarnexView* view = doc.GetDocActiveView();
    if (!view) return false;
    auto interpreter = view->GetInterpreter();
    return interpreter && interpreter->IsTryMode();
}

bool DefineSpectrum1D(CVarnexDoc& doc, CVarnexDocSpectrum* spectrum, std::int32_t number, double xMin, double xMax,
                      double xBin, const std::string& coordinate, const std::string& condition,
                      const std::string& title, bool xLog, bool yLog, const std::string& xAxisText,
                      const std::string& weigh) {
    // Try mode is read once, when the host is built, and the host lasts only for this call.
    // Passing it as first argument selects the overload that takes a host, so the call does not
    // recurse.
    DocumentSpectrumHost host(doc, IsActiveViewInTryMode(doc));
    return DefineSpectrum1D(host, spectrum, number, xMin, xMax, xBin, coordinate, condition, title, xLog, yLog,
                            xAxisText, weigh);
}

bool DefineSpectrum2D(CVarnexDoc& doc, CVarnexDocSpectrum* spectrum, std::int32_t number, double xMin, double xMax,
                      double xBin, double yMin, double yMax, double yBin, const std::string& xCoordinate,
                      const std::string& yCoordinate, const std::string& condition, const std::string& title,
                      const std::string& modeKeyword, bool zLog, const std::string& xAxisText,
                      const std::string& yAxisText, const std::string& weigh) {
    DocumentSpectrumHost host(doc, IsActiveViewInTryMode(doc));
    return DefineSpectrum2D(host, spectrum, number, xMin, xMax, xBin, yMin, yMax, yBin, xCoordinate, yCoordinate,
                            condition, title, modeKeyword, zLog, xAxisText, yAxisText, weigh);
}

bool CheckSetLengths(CVarnexDoc& doc, const CVarnexDocSpectrum& spectrum, std::int32_t coordinateSet,
                     std::int32_t weighSet) {
    DocumentSpectrumHost host(doc, IsActiveViewInTryMode(doc));
    return CheckSetLengths(host, spectrum, coordinateSet, weighSet);
}

void ReportSetLengthMismatch(CVarnexDoc& doc, std::int32_t number, const std::string& title) {
    DocumentSpectrumHost host(doc, IsActiveViewInTryMode(doc));
    ReportSetLengthMismatch(host, number, title);
}
