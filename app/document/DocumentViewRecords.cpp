/*
 * Writes and reads two small user-interface models through a CArchive, both as a version word
 * followed by plain fields. Store and Load must keep the same field order, since nothing in the
 * stream marks a field. Load refuses a version above its own before it reads further, and takes
 * older ones in the same layout. The history travels in two steps, between archive and Lines and
 * between Lines and an ICommandHistory, so a caller copies from the list before Store and back to
 * it after Load.
 */
#include "app/document/DocumentViewRecords.h"

#include "engine/records/ObjectRecordSupport.h"
#include "app/ports/UserInterface.h"

#include "platform/Paths.h"

// ---- view record ---------------------------------------------------------------

void CViewRecord::Store(CArchive& ar, std::uint32_t currentSpectrum) {
    LoadError = 0;
    ar << kRecordVersion << ZoomChoice << ScrollX << ScrollY << currentSpectrum;
}

bool CViewRecord::Load(CArchive& ar, std::uint32_t& currentSpectrum) {
    LoadError = 0;
    std::uint32_t version = 0;
    ar >> version;
    if (version > kRecordVersion) {
        ReportWrongDocumentVersion();
        LoadError = 1;
        return false;
    }
    std::uint32_t zoom = 0;
    std::int32_t x = 0, y = 0;
    // The stored zoom goes through a local because it may be out of range; the spectrum number is
    // handed on unchecked.
    ar >> zoom >> x >> y >> currentSpectrum;
    // A zoom choice the view does not have counts as the first one, as the
    // view's zoom box takes an item outside its list.
    ZoomChoice = zoom <= 6 ? zoom : 0;
    ScrollX = x;
    ScrollY = y;
    return true;
}

// ---- command history record ----------------------------------------------------------

CCommandHistoryRecord::CCommandHistoryRecord() { Reset(); }

void CCommandHistoryRecord::Reset() { Lines.assign(1, kEmptyHistoryEntry); }

void CCommandHistoryRecord::Store(CArchive& ar) const {
    ar << kRecordVersion << static_cast<std::uint32_t>(Lines.size());
    for (const std::string& line : Lines) ar << line;
}

namespace {
bool KeptFromHistory(const std::string& line) {
    if (line == kEmptyHistoryEntry) return false;
    const std::string lower = ToLowerAscii(line);
    // Matches only at position 0 of the lower-cased text: "Next" and "PREVIEW" are dropped,
    // "annex" stays.
    return lower.rfind("nex", 0) != 0 && lower.rfind("pre", 0) != 0;
}
}  // namespace

bool CCommandHistoryRecord::Load(CArchive& ar) {
    LoadError = 0;
    Lines.clear();
    std::uint32_t version = 0;
    ar >> version;
    if (version > kRecordVersion) {
        ReportWrongDocumentVersion();
        LoadError = 1;
        Reset();
        return false;
    }
    std::uint32_t count = 0;
    ar >> count;
    ar.EnsureAvailable(count, 1);  // every line needs at least its length byte
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string line = ar.ReadString();
        if (KeptFromHistory(line)) Lines.push_back(std::move(line));
    }
    // No kept line gives the placeholder alone, one gives that line and the placeholder, two or
    // more get none.
    if (Lines.size() <= 1) Lines.emplace_back(kEmptyHistoryEntry);
    return true;
}

void CCommandHistoryRecord::CopyFrom(const ICommandHistory& history) {
    Lines.clear();
    for (int i = 0; i < history.Count(); ++i) Lines.push_back(history.Entry(i));
}

void CCommandHistoryRecord::CopyTo(ICommandHistory& history) const { history.ReplaceAll(Lines); }

void CCommandHistoryRecord::PadAfterStore(ICommandHistory& history) const {
    // Past this test Lines is empty or holds one real line. The padding goes to the list only;
    // Lines stays as stored.
    if (Lines.size() > 1 || (Lines.size() == 1 && Lines.front() == kEmptyHistoryEntry)) return;
    std::vector<std::string> padded = Lines;
    padded.emplace_back(kEmptyHistoryEntry);
    history.ReplaceAll(padded);
}
