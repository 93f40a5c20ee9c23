/*
 * Stores and loads a coordinate's record: the version first, then name, index and comment, the
 * comment only from the current version on. A newer version ends the load with LoadError set,
 * before name, index or comment is touched.
 */
#include "engine/records/VarnexDocCoordinate.h"

#include "engine/records/ObjectRecordSupport.h"

VARNEX_IMPLEMENT_SERIAL(CVarnexDocCoordinate, CObject, 1)

void CVarnexDocCoordinate::Serialize(CArchive& ar) {
    LoadError = 0;
    if (ar.IsStoring()) {
        Version = kRecordVersion;
        ar << Version << Name << Index << Comment;
        return;
    }
    ar >> Version;
    if (static_cast<std::int32_t>(Version) > static_cast<std::int32_t>(kRecordVersion)) {
        ReportWrongDocumentVersion();
        LoadError = 1;
        return;
    }
    ar >> Name >> Index;
    // Records older than this version carried no comment.
    if (static_cast<std::int32_t>(Version) >= static_cast<std::int32_t>(kRecordVersion))
        ar >> Comment;
    else
        Comment.clear();
}
