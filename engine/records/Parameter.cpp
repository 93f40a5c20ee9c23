#include "engine/records/Parameter.h"

#include "engine/records/ObjectRecordSupport.h"

VARNEX_IMPLEMENT_SERIAL(CParameter, CObject, 1)

void CParameter::ResetParameters() {
    Values.RemoveAll();
    Texts.clear();
}

void CParameter::SetParameter(int number, double value, const std::string& text) {
    if (number < 0) return;
    Values.SetAtGrow(number, value);
    if (Texts.size() <= static_cast<std::size_t>(number)) Texts.resize(static_cast<std::size_t>(number) + 1);
    Texts[static_cast<std::size_t>(number)] = text;
}

void CParameter::Serialize(CArchive& ar) {
    LoadError = 0;
    if (ar.IsStoring()) {
        Version = kRecordVersion;
        ar << Version;
        Values.Serialize(ar);
        WriteStringArray(ar, Texts);
        return;
    }
    ar >> Version;
    const auto version = static_cast<std::int32_t>(Version);
    if (version > static_cast<std::int32_t>(kRecordVersion)) {
        ReportWrongDocumentVersion();
        LoadError = 1;
        return;
    }
    Values.Serialize(ar);
    if (!Values.LoadLeftArchiveInStep()) {
        // The value record could not be read in step (a newer array version
        // stops in the middle of it): what follows is not the text array, so
        // stop here; the document ends its load on LoadError. Values whose
        // block could not be decoded are 0.0, and the record goes on.
        LoadError = 1;
        return;
    }
    const bool older = version < static_cast<std::int32_t>(kRecordVersion);
    if (older && Values.GetSize() > 0) Values.InsertAt(0, 0.0, 1);
    Texts = ReadStringArray(ar);
    if (older && Texts.size() < static_cast<std::size_t>(Values.GetSize())) Texts.insert(Texts.begin(), std::string());
}
