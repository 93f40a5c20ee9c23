#include "engine/records/IndexSetRecord.h"

#include "engine/records/ObjectRecordSupport.h"

void CIndexSetRecord::Serialize(CArchive& ar) {
    LoadError = 0;
    if (ar.IsStoring()) {
        Version = kRecordVersion;
        ar << Version << Name << Index;
        WriteWordArray(ar, Members);
        return;
    }
    ar >> Version;
    // The version has its top bit set: compared as an unsigned number.
    if (Version > kRecordVersion) {
        ReportWrongDocumentVersion();
        LoadError = 1;
        return;
    }
    ar >> Name >> Index;
    Members = ReadWordArray(ar);
}
