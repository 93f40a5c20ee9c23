/*
 * Stores and loads the record of one list-mode file. Saving writes the newest layout; loading
 * checks the version first, since it decides which fields follow and how wide the counts are, and
 * gives substitutes to fields an older record lacks.
 */
#include "engine/records/LMFHistory.h"

#include "engine/records/ObjectRecordSupport.h"

#include <algorithm>
#include <ctime>

VARNEX_IMPLEMENT_SERIAL(CLMFHistory, CObject, 0)

namespace {
constexpr std::uint32_t kFirstWideCounts = 0x09010807;  // from here event counts are 64-bit
constexpr std::uint32_t kFirstHeaderFields = 0x08010706;

// A 32-bit -1 stored in Events has to stay -1, the mark of a run not ended.
std::int64_t ReadCountField(CArchive& ar, std::uint32_t version) {
    if (version < kFirstWideCounts) {
        std::int32_t v = 0;
        ar >> v;
        return v;  // widened with its sign
    }
    std::int64_t v = 0;
    ar >> v;
    return v;
}
}  // namespace

// Month -1 steps back to December and day 0 to the last of November; the result depends on the
// local time zone.
std::int64_t CLMFHistory::OldRecordPlaceholderTime() {
    std::tm t{};
    t.tm_year = 1980 - 1900;
    t.tm_mon = -1;
    t.tm_mday = 0;
    t.tm_isdst = 0;
    return static_cast<std::int64_t>(std::mktime(&t));
}

void CLMFHistory::Serialize(CArchive& ar) {
    LoadError = 0;
    if (ar.IsStoring()) {
        // Set before writing, so a record loaded from an older version is saved in the newest
        // layout, substitutes included.
        Version = kRecordVersion;
        ar << Version << FileName << Events << OpenTime << FileEventCount << StartTime << StopTime << Comment
           << StartEvent;
        return;
    }
    ar >> Version;
    if (std::find(AcceptedVersions.begin(), AcceptedVersions.end(), Version) == AcceptedVersions.end()) {
        ReportWrongDocumentVersion();
        LoadError = 1;
        return;
    }
    ar >> FileName;
    Events = ReadCountField(ar, Version);
    ar >> OpenTime;
    if (Version >= kFirstHeaderFields) {
        FileEventCount = ReadCountField(ar, Version);
        ar >> StartTime >> StopTime >> Comment;
    } else {
        FileEventCount = -1;
        StartTime = StopTime = OldRecordPlaceholderTime();
        Comment = kNoCommentText;
    }
    if (Version == kRecordVersion)
        ar >> StartEvent;
    else
        StartEvent = 0;
}
