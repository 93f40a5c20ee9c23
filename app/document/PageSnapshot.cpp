/*
 * Copies the current spectrum, what it shows, and the names and conditions under one painting hold
 * of the document lock, so that drawing can go on with the lock free. The constructor fills the
 * copies, the getters and AddPaintInputs read only those, and WriteBack takes the lock again to
 * store computed display fields in the originals. Counts arrays pass from one snapshot to the next
 * through a list kept per thread: the destructor puts them in, and CopyForPainting takes them out
 * when the lock's hold count is unchanged. Reuse therefore needs the earlier snapshot destroyed
 * before the next is built on the same thread.
 */
#include "app/document/PageSnapshot.h"

#include "app/document/VarnexDoc.h"
#include "engine/painting/PaintInputs.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <atomic>
#include <vector>

namespace {

// Copies field by field. A field that painting comes to depend on must be added here and in
// AddPaintInputs, which lists the same ones; left out here, the copy would keep its default value.
std::unique_ptr<CVarnexDocCondition> CopyCondition(const CVarnexDocCondition& c) {
    auto copy = std::make_unique<CVarnexDocCondition>();
    copy->Name = c.Name;
    copy->Index = c.Index;
    copy->Type = c.Type;
    copy->Low = c.Low;
    copy->High = c.High;
    copy->Coordinate = c.Coordinate;
    copy->OperandA = c.OperandA;
    copy->OperandB = c.OperandB;
    copy->Operator = c.Operator;
    copy->Hits = c.Hits;
    copy->Value = c.Value;
    copy->Version = c.Version;
    copy->NewType = c.NewType;
    return copy;
}

// Counts handed on from the snapshots taken on this thread: whose copy they
// are, and the lock's hold count when they were copied.
struct KeptCounts {
    const void* lock = nullptr;
    // Compared as an address and never followed, so an entry may outlive its spectrum. The same
    // holds for lock and values.
    const CVarnexDocSpectrum* original = nullptr;
    std::uint64_t holds = 0;
    const double* values = nullptr;
    int size = 0;
    std::uint64_t stamp = 0;
    CDoubleArray counts;
};
// A page shows up to four pictures, each with overlays.
constexpr std::size_t kKeptCounts = 8;
// One list per thread, so it needs no lock of its own. New entries go to the back, which keeps the
// oldest at the front for eviction.
std::vector<std::unique_ptr<KeptCounts>>& Kept() {
    static thread_local std::vector<std::unique_ptr<KeptCounts>> kept;
    return kept;
}

// Stamps start at 1, so the 0 of a fresh KeptCounts is never handed out. Snapshots on several
// threads may draw stamps at once; only uniqueness matters, hence the relaxed order.
std::uint64_t NewCountsStamp() {
    static std::atomic<std::uint64_t> stamps{0};
    return stamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The fields a paint computes on a spectrum.
void CopyDisplayFields(CVarnexDocSpectrum& to, const CVarnexDocSpectrum& from) {
    to.DisplayWindow = from.DisplayWindow;
    to.ShownWindow = from.ShownWindow;
    to.XScale = from.XScale;
    to.YScale = from.YScale;
    to.ZScale = from.ZScale;
    to.XOffset = from.XOffset;
    to.YOffset = from.YOffset;
    to.TotalCounts = from.TotalCounts;
    to.CountsInDisplay = from.CountsInDisplay;
}

// A null entry keeps its place as nullopt, so document indexes stay valid: A, null, B gives three
// elements and index 2 still finds B.
template <class T>
std::vector<std::optional<std::string>> Names(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<std::optional<std::string>> names;
    names.reserve(list.size());
    for (const auto& item : list) names.push_back(item ? std::optional<std::string>(item->Name) : std::nullopt);
    return names;
}

// On false, name is left as it was. The "none" index 0x7FFFFFFF lies past the end of the list and
// takes that way out.
bool NameAt(const std::vector<std::optional<std::string>>& names, std::int32_t index, std::string& name) {
    if (index < 0 || static_cast<std::size_t>(index) >= names.size() || !names[static_cast<std::size_t>(index)])
        return false;
    name = *names[static_cast<std::size_t>(index)];
    return true;
}

}  // namespace

// Everything a picture of the spectrum shows: its whole copy (definition,
// counts, calibration, fit, cursors) and the page-only fields the arithmetic
// copy leaves out (pictures, overlays, labels).
CPageSnapshot::Copied CPageSnapshot::CopyForPainting(const CVarnexDocSpectrum& s) const {
    Copied c;
    c.original = &s;
    c.copy = std::make_unique<CVarnexDocSpectrum>();
    CVarnexDocSpectrum& copy = *c.copy;
    // The counts are left out here because the rest of the function either takes over a kept array
    // or copies the original's.
    AssignSpectrumExceptCounts(copy, s);
    copy.Pictures = s.Pictures;
    copy.OverlaySpectra = s.OverlaySpectra;
    copy.OverlayColours = s.OverlayColours;
    copy.SuppressLabels = s.SuppressLabels;
    c.values = s.Counts.GetData();
    c.size = s.Counts.GetSize();
    auto& kept = Kept();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        KeptCounts& k = **it;
        if (k.lock != m_lock || k.original != &s) continue;
        // Nobody else has held the lock since those were copied, and the
        // array is still the one they were copied from.
        if (m_keep && k.holds == m_holds && k.values == c.values && k.size == c.size) {
            // The swap moves the array without copying its elements. The old stamp goes with it,
            // since equal stamps stand for equal counts.
            copy.Counts.Swap(k.counts);
            copy.PaintCountsStamp = k.stamp;
            kept.erase(it);
            return c;
        }
        // An entry for this spectrum that fails the test is stale: it is dropped, and the counts
        // are copied below under a new stamp.
        kept.erase(it);
        break;
    }
    copy.Counts = s.Counts;
    copy.PaintCountsStamp = NewCountsStamp();
    return c;
}

CPageSnapshot::CPageSnapshot(CVarnexDoc& doc) {
    CDocumentLock::PaintingGuard hold(doc.DocumentLock());
    m_lock = &doc.DocumentLock();
    m_holds = doc.DocumentLock().Holds();
    // Inside an outer hold, the holder could change counts after this copy without a new hold
    // beginning, so an unchanged hold count would prove nothing. Such a snapshot hands no counts
    // on.
    m_keep = hold.Outermost();
    m_generation = doc.DocumentLock().Generation();
    m_distortionDivisor = doc.DistortionDivisor.load();
    m_coordinateNames = Names(doc.Coordinates);
    m_coordinateSetNames = Names(doc.CoordinateSets);
    m_conditions.reserve(doc.Conditions.size());
    for (const auto& c : doc.Conditions) m_conditions.push_back(c ? CopyCondition(*c) : nullptr);

    const CVarnexDocSpectrum* current = doc.CurrentSpectrum;
    if (!current) return;
    std::int32_t number = -1;
    for (std::size_t i = 0; i < doc.Spectra.size(); ++i)
        if (doc.Spectra[i].get() == current) number = static_cast<std::int32_t>(i);
    if (number < 0) {
        // Not in the list (a document being built): painted all the same.
        m_unlisted = CopyForPainting(*current);
        m_page = m_unlisted.copy.get();
    } else {
        CopySpectrum(doc, number);
        // The copy lives on the heap under its map entry, so this pointer stays good while further
        // spectra are added.
        m_page = m_spectra[number].copy.get();
    }
    // The pictures of a page, and the spectra overlaid on what is shown.
    std::vector<const CVarnexDocSpectrum*> shown{current};
    // Only one level is followed: the pictures of a page and the overlays of each shown spectrum
    // are copied, but not the overlays of an overlay.
    if (current->Type == SPECTRUM_MULTIVIEW)
        for (const std::uint32_t picture : current->Pictures) {
            if (picture == 0xFFFFFFFFu || picture >= doc.Spectra.size() || !doc.Spectra[picture]) continue;
            CopySpectrum(doc, static_cast<std::int32_t>(picture));
            shown.push_back(doc.Spectra[picture].get());
        }
    // CopySpectrum drops numbers outside the list and repeats, so an overlay of 65535 in a list of
    // ten spectra adds nothing.
    for (const CVarnexDocSpectrum* s : shown)
        for (const std::uint16_t overlay : s->OverlaySpectra) CopySpectrum(doc, overlay);
}

CPageSnapshot::~CPageSnapshot() {
    if (!m_keep) return;
    // The counts go on to the next snapshot, which takes them when the lock
    // has not been held since this one was taken.
    auto& kept = Kept();
    // Entries of this lock from another hold count can no longer match and are removed. Those of
    // other documents stay.
    std::erase_if(kept, [&](const std::unique_ptr<KeptCounts>& k) { return k->lock == m_lock && k->holds != m_holds; });
    const auto keep = [&](const Copied& c) {
        if (!c.copy) return;
        auto k = std::make_unique<KeptCounts>();
        k->lock = m_lock;
        k->original = c.original;
        k->holds = m_holds;
        k->values = c.values;
        k->size = c.size;
        k->stamp = c.copy->PaintCountsStamp;
        // Takes the array out of the dying copy, which is left with the new entry's empty one.
        k->counts.Swap(c.copy->Counts);
        // With eight entries kept, a ninth pushes out the oldest.
        if (kept.size() >= kKeptCounts) kept.erase(kept.begin());
        kept.push_back(std::move(k));
    };
    for (const auto& [number, entry] : m_spectra) keep(entry);
    keep(m_unlisted);
}

void CPageSnapshot::CopySpectrum(CVarnexDoc& doc, std::int32_t number) {
    if (number < 0 || static_cast<std::size_t>(number) >= doc.Spectra.size()) return;
    const CVarnexDocSpectrum* original = doc.Spectra[static_cast<std::size_t>(number)].get();
    // A spectrum already copied must not be copied again: when a page names itself as an overlay,
    // replacing its entry would destroy the copy that m_page points to.
    if (!original || m_spectra.count(number)) return;
    m_spectra[number] = CopyForPainting(*original);
}

bool CPageSnapshot::GetCoordinateName(std::int32_t index, std::string& name) const {
    return NameAt(m_coordinateNames, index, name);
}

bool CPageSnapshot::GetCoordinateSetName(std::int32_t index, std::string& name) const {
    return NameAt(m_coordinateSetNames, index, name);
}

bool CPageSnapshot::GetConditionName(std::int32_t index, std::string& name) const {
    const CVarnexDocCondition* c = GetCondition(index);
    if (!c) return false;
    name = c->Name;
    return true;
}

const CVarnexDocCondition* CPageSnapshot::GetCondition(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_conditions.size()) return nullptr;
    return m_conditions[static_cast<std::size_t>(index)].get();
}

// Null also for a spectrum that the document has but this page does not show. The copy stays owned
// by the snapshot; display fields that painters set in it are what WriteBack passes on.
CVarnexDocSpectrum* CPageSnapshot::GetSpectrum(std::int32_t number) const {
    const auto it = m_spectra.find(number);
    return it == m_spectra.end() ? nullptr : it->second.copy.get();
}

bool CPageSnapshot::WriteBack(CVarnexDoc& doc) const {
    // Only display fields are written: the counts handed on stay valid.
    CDocumentLock::PaintingGuard hold(doc.DocumentLock());
    if (doc.DocumentLock().Generation() != m_generation) return false;
    for (const auto& [number, entry] : m_spectra) {
        if (static_cast<std::size_t>(number) >= doc.Spectra.size()) continue;
        CVarnexDocSpectrum* target = doc.Spectra[static_cast<std::size_t>(number)].get();
        // The original is compared by address, so a number that now names another spectrum is
        // skipped.
        if (target == entry.original) CopyDisplayFields(*target, *entry.copy);
    }
    if (m_unlisted.copy && doc.CurrentSpectrum == m_unlisted.original)
        CopyDisplayFields(*doc.CurrentSpectrum, *m_unlisted.copy);
    return true;
}

// Sizes and presence flags go in before the values, so that different contents cannot run
// together: lists A and B add sizes 1 and 1, while A, B and an empty list add 2 and 0.
bool CPageSnapshot::AddPaintInputs(PaintInputs& inputs) const {
    inputs.Add(m_distortionDivisor);
    for (const auto* names : {&m_coordinateNames, &m_coordinateSetNames}) {
        inputs.Add(names->size());
        for (const auto& name : *names) {
            inputs.Add(name.has_value());
            if (name) inputs.Add(*name);
        }
    }
    inputs.Add(m_conditions.size());
    for (const auto& c : m_conditions) {
        inputs.Add(c != nullptr);
        if (!c) continue;
        inputs.Add(c->Name);
        inputs.Add(c->Index);
        inputs.Add(c->Type);
        inputs.Add(c->Low);
        inputs.Add(c->High);
        inputs.Add(c->Coordinate);
        inputs.Add(c->OperandA);
        inputs.Add(c->OperandB);
        inputs.Add(c->Operator);
        inputs.Add(c->Hits);
        inputs.Add(c->Value);
        inputs.Add(c->Version);
        inputs.Add(c->NewType);
    }
    bool stamped = true;
    inputs.Add(m_page != nullptr);
    inputs.Add(m_unlisted.copy != nullptr);
    if (m_unlisted.copy) stamped = inputs.AddSpectrum(*m_unlisted.copy) && stamped;
    inputs.Add(m_spectra.size());
    for (const auto& [number, entry] : m_spectra) {
        inputs.Add(number);
        inputs.Add(entry.copy.get() == m_page);
        // AddSpectrum stands first in the condition so that it still runs after an unstamped copy;
        // the other way round, the remaining spectra would be left out.
        stamped = inputs.AddSpectrum(*entry.copy) && stamped;
    }
    return stamped;
}
