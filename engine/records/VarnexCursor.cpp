#include "engine/records/VarnexCursor.h"

#include "engine/records/ObjectRecordSupport.h"

VARNEX_IMPLEMENT_SERIAL(CVarnexCursor, CObject, 0)

void CVarnexCursor::Serialize(CArchive& ar) {
    LoadError = 0;
    if (ar.IsStoring()) {
        Version = kRecordVersion;
        ar << Version << Number << Kind;
        Values.Serialize(ar);
        return;
    }
    ar >> Version;
    if (static_cast<std::int32_t>(Version) > static_cast<std::int32_t>(kRecordVersion)) {
        ReportWrongDocumentVersion();
        LoadError = 1;
        return;
    }
    ar >> Number >> Kind;
    Values.Serialize(ar);
    // A value record that could not be read in step (a newer array version,
    // a block the archive does not hold) leaves the archive out of step with
    // what follows: the record counts as failed, so that its reader stops
    // here. A block that was read but not decoded leaves the values at 0.0.
    if (!Values.LoadLeftArchiveInStep()) LoadError = 1;
}
