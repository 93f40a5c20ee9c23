// REMOVE takes derived information off spectra and the document (a
// calibration, fit data, integration rows, markers, overlays, the drawing of
// conditions, the automatic update); DELETE SPECTRUM deletes whole spectra.
//
// Token 1 is the sub-keyword, the parameters follow it. Spectrum, marker and
// overlay numbers are read as lists (CommandLists.h): each number once,
// largest first, so that removing one never shifts a number still to come.
// REMOVE shows no message: what names nothing is skipped.
//
// DELETE SPECTRUM keeps every reference to a spectrum pointing at the same
// spectrum: pages of pictures and overlay lists lose the deleted one and
// follow the new numbers of the spectra after it, and so do the integration
// rows. A spectrum is deleted under the document lock, and the deletion is
// noted as a change of the arrays, so that a running acquisition never fills
// a spectrum that is being taken out of the list or one that has moved.
#include "app/commands/CommandLists.h"
#include "app/commands/SpectrumCommandSupport.h"
#include "app/document/IntegrationRows.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "engine/kernels/MarkerKernels.h"
#include "engine/records/VarnexCursor.h"
#include "engine/spectra/SpectrumCalibration.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <set>
#include <span>
#include <vector>

namespace {

enum RemoveWord {
    REMOVE_CALIBRATION,
    REMOVE_FITDATA,
    REMOVE_INTEGRATIONDATA,
    REMOVE_MARKER,
    REMOVE_OVERLAY,
    REMOVE_CONDITION,
    REMOVE_UPDATE,
};

enum DeleteWord {
    DELETE_COORDINATE,
    DELETE_CONDITION,
    DELETE_PARAMETER,
    DELETE_SPECTRUM,
};

constexpr std::uint32_t kEmptyPicture = 0xFFFFFFFFu;

// The parameters after the sub-keyword.
std::span<const std::string> Parameters(const CommandCall& call) {
    const int count = call.ParameterCount() - 1;
    if (count <= 0) return {};
    return std::span<const std::string>(call.Tokens).subspan(2, static_cast<std::size_t>(count));
}

int SpectrumCount(const CVarnexDoc& doc) { return static_cast<int>(doc.Spectra.size()); }

// The spectra that the lists name; the current spectrum without lists.
std::vector<CVarnexDocSpectrum*> ChosenSpectra(CVarnexDoc& doc, std::span<const std::string> lists) {
    std::vector<CVarnexDocSpectrum*> chosen;
    if (lists.empty()) {
        if (doc.CurrentSpectrum) chosen.push_back(doc.CurrentSpectrum);
        return chosen;
    }
    for (std::int32_t number : ParseNumberList(lists, SpectrumCount(doc))) chosen.push_back(doc.GetSpectrum(number));
    return chosen;
}

// Common tail of a changed spectrum (a spectrum that a REMOVE left as it
// was keeps the document unmodified).
void Changed(CVarnexDoc& doc, const CVarnexDocSpectrum& s) {
    doc.SetModifiedFlag();
    UpdateViewsIfCurrent(doc, s.SpectrumNumber);
}

void RemoveCalibrations(CVarnexDoc& doc, std::span<const std::string> lists) {
    for (CVarnexDocSpectrum* s : ChosenSpectra(doc, lists)) {
        bool removed = false;
        {
            auto guard = doc.Lock();
            removed = RemoveCalibration(*s);
        }
        if (removed) Changed(doc, *s);
    }
}

void RemoveFitData(CVarnexDoc& doc, std::span<const std::string> lists) {
    for (CVarnexDocSpectrum* s : ChosenSpectra(doc, lists)) {
        if (s->Fit.GetSize() == 0 && s->FitPresent == 0) continue;
        {
            auto guard = doc.Lock();
            s->Fit.SetSize(0);
            s->FitPresent = 0;
        }
        Changed(doc, *s);
    }
}

// The rows of one spectrum and its integration box.
void RemoveIntegrationOf(CVarnexDoc& doc, CVarnexDocSpectrum& s) {
    bool changed = s.IntegrationPresent != 0;
    {
        auto guard = doc.Lock();
        s.IntegrationPresent = 0;
        changed = RemoveIntegrationRowsOf(doc, s.SpectrumNumber) || changed;
    }
    if (changed) Changed(doc, s);
}

void RemoveIntegrationData(CVarnexDoc& doc, std::span<const std::string> parameters) {
    if (parameters.size() == 1 && IsAllWord(parameters[0])) {
        std::set<std::int32_t> numbers(doc.IntegrationSpectrum.begin(), doc.IntegrationSpectrum.end());
        {
            auto guard = doc.Lock();
            for (std::int32_t number : numbers)
                if (CVarnexDocSpectrum* s = doc.GetSpectrum(number)) s->IntegrationPresent = 0;
            RemoveAllIntegrationRows(doc);
        }
        if (numbers.empty()) return;
        doc.SetModifiedFlag();
        for (std::int32_t number : numbers) UpdateViewsIfCurrent(doc, number);
        return;
    }
    for (CVarnexDocSpectrum* s : ChosenSpectra(doc, parameters)) RemoveIntegrationOf(doc, *s);
}

// What MARKER and OVERLAY take away from one spectrum.
struct EntryRemoval {
    int (*Count)(const CVarnexDocSpectrum&);
    void (*RemoveAll)(CVarnexDocSpectrum&);
    void (*RemoveOne)(CVarnexDocSpectrum&, int);
};

const EntryRemoval kMarkers{
    [](const CVarnexDocSpectrum& s) { return static_cast<int>(s.Cursors.size()); },
    [](CVarnexDocSpectrum& s) { s.DeleteCursors(); },
    [](CVarnexDocSpectrum& s, int m) {
        delete s.Cursors[static_cast<std::size_t>(m)];
        s.Cursors.erase(s.Cursors.begin() + m);
        RenumberCursors(s, m);
    },
};

const EntryRemoval kOverlays{
    [](const CVarnexDocSpectrum& s) { return static_cast<int>(s.OverlaySpectra.size()); },
    [](CVarnexDocSpectrum& s) {
        s.OverlaySpectra.clear();
        s.OverlayColours.clear();
    },
    [](CVarnexDocSpectrum& s, int m) {
        s.OverlaySpectra.erase(s.OverlaySpectra.begin() + m);
        if (m < static_cast<int>(s.OverlayColours.size())) s.OverlayColours.erase(s.OverlayColours.begin() + m);
    },
};

// "ALL" alone: every entry of the current spectrum. Otherwise a spectrum
// number, then "ALL" (or nothing) for every entry or the entry lists.
void RemoveEntries(CVarnexDoc& doc, std::span<const std::string> parameters, const EntryRemoval& removal) {
    CVarnexDocSpectrum* s = nullptr;
    bool all = false;
    std::span<const std::string> lists;
    if (parameters.size() == 1) {
        if (!doc.CurrentSpectrum || !IsAllWord(parameters[0])) return;
        s = doc.CurrentSpectrum;
        all = true;
    } else {
        s = doc.GetSpectrum(parameters.empty() ? 0 : CompatAtoi(parameters[0].c_str()));
        if (!s) return;
        all = parameters.size() < 2 || IsAllWord(parameters[1]);
        if (!all) lists = parameters.subspan(1);
    }
    const int before = removal.Count(*s);
    {
        auto guard = doc.Lock();
        if (all)
            removal.RemoveAll(*s);
        else
            for (std::int32_t m : ParseNumberList(lists, removal.Count(*s))) removal.RemoveOne(*s, m);
    }
    if (removal.Count(*s) != before) Changed(doc, *s);
}

void RemoveConditionDrawing(CVarnexDoc& doc, std::span<const std::string> lists) {
    if (lists.empty()) return;
    for (CVarnexDocSpectrum* s : ChosenSpectra(doc, lists)) {
        if (s->ShowConditions == 0) continue;
        s->ShowConditions = 0;
        Changed(doc, *s);
    }
}

// Every reference to spectrum number deleted: a page's place becomes empty,
// an overlay entry goes, and references to later spectra drop by one.
// True when a page or an overlay list changed.
bool RenumberReferences(CVarnexDoc& doc, std::int32_t deleted) {
    bool changed = false;
    for (const auto& owner : doc.Spectra) {
        CVarnexDocSpectrum& t = *owner;
        if (t.Type == SPECTRUM_MULTIVIEW) {
            for (std::uint32_t& picture : t.Pictures) {
                if (picture == kEmptyPicture) continue;
                const auto number = static_cast<std::int64_t>(picture);
                if (number == deleted) {
                    picture = kEmptyPicture;
                    changed = true;
                } else if (number > deleted) {
                    --picture;
                    changed = true;
                }
            }
        }
        for (std::size_t i = t.OverlaySpectra.size(); i-- > 0;) {
            if (t.OverlaySpectra[i] == deleted) {
                t.OverlaySpectra.erase(t.OverlaySpectra.begin() + static_cast<std::ptrdiff_t>(i));
                if (i < t.OverlayColours.size())
                    t.OverlayColours.erase(t.OverlayColours.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            } else if (t.OverlaySpectra[i] > deleted) {
                --t.OverlaySpectra[i];
                changed = true;
            }
        }
    }
    RenumberIntegrationRowsAfterDelete(doc, deleted);
    return changed;
}

void DeleteSpectrumNumber(CVarnexDoc& doc, std::int32_t number) {
    bool dropBitmap = false;
    {
        auto guard = doc.Lock();
        CVarnexDocSpectrum* s = doc.GetSpectrum(number);
        if (!s) return;
        dropBitmap = RenumberReferences(doc, number);
        if (doc.CurrentSpectrum == s) dropBitmap = true;
        doc.RemoveSpectrum(s);
        for (std::size_t i = static_cast<std::size_t>(number); i < doc.Spectra.size(); ++i)
            --doc.Spectra[i]->SpectrumNumber;
        // The run's fill plan holds the spectra by place: it must be built
        // again before the next batch.
        doc.DocumentLock().NoteStructureChange();
    }
    if (dropBitmap) DropFastBitmap(doc);
    doc.SetModifiedFlag();
}

void DeleteSpectra(CommandCall& call, std::span<const std::string> lists) {
    CVarnexDoc& doc = *call.Document;
    if (lists.empty()) return;
    std::vector<std::int32_t> undefined;
    const std::vector<std::int32_t> numbers = ParseNumberList(lists, SpectrumCount(doc), &undefined);
    // Largest first, the numbers that name no spectrum among them.
    std::vector<std::int32_t> all = numbers;
    all.insert(all.end(), undefined.begin(), undefined.end());
    std::sort(all.begin(), all.end(), std::greater<>());
    for (std::int32_t number : all) {
        if (std::find(undefined.begin(), undefined.end(), number) != undefined.end()) {
            AfxMessageBox(FormatString("Spectrum %d\nis not defined!", number), MB_OK);
            call.Fail();
            continue;
        }
        DeleteSpectrumNumber(doc, number);
    }
}

}  // namespace

int HandleRemove(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const std::span<const std::string> parameters = Parameters(call);
    switch (MatchSubKeyword(call.Token(1), {"CALIBRATION", "FITDATA", "INTEGRATIONDATA", "MARKER", "OVERLAY",
                                            "CONDITION", "UPDATE"})) {
        case REMOVE_CALIBRATION: RemoveCalibrations(doc, parameters); break;
        case REMOVE_FITDATA: RemoveFitData(doc, parameters); break;
        case REMOVE_INTEGRATIONDATA: RemoveIntegrationData(doc, parameters); break;
        case REMOVE_MARKER: RemoveEntries(doc, parameters, kMarkers); break;
        case REMOVE_OVERLAY: RemoveEntries(doc, parameters, kOverlays); break;
        case REMOVE_CONDITION: RemoveConditionDrawing(doc, parameters); break;
        case REMOVE_UPDATE: doc.OnRemoveUpdate(); break;
        default: break;
    }
    return 0;
}

int HandleDelete(CommandCall& call) {
    if (MatchSubKeyword(call.Token(1), {"COORDINATE", "CONDITION", "PARAMETER", "SPECTRUM"}) == DELETE_SPECTRUM)
        DeleteSpectra(call, Parameters(call));
    return 0;
}
