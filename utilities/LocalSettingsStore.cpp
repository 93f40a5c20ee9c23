/*
 * Maps registry-style key paths onto flat sections of the shared XML profile. Opening or creating
 * a key only stores a section name, and later reads, writes and existence checks use whichever
 * section was stored last, so a key has to be opened before its values are used. Without a
 * profile, writes are dropped and reads fail.
 */
#include "utilities/LocalSettingsStore.h"

#include "utilities/XMLProfile.h"

CLocalSettingsStore::CLocalSettingsStore() = default;
CLocalSettingsStore::~CLocalSettingsStore() = default;

std::unique_ptr<CLocalSettingsStore> CLocalSettingsStore::CreateObject() {
    return std::make_unique<CLocalSettingsStore>();
}

std::string CLocalSettingsStore::ExtractPath(std::string path) {
    // A path with fewer separators loses only what they end: "A\B" becomes "B" and the remaining
    // passes change nothing. A leading separator uses up one pass, so "\A\B\C" yields "C".
    for (int i = 0; i < 3; ++i) {
        const std::size_t slash = path.find('\\');
        if (slash != std::string::npos) path.erase(0, slash + 1);
    }
    const std::size_t first = path.find_first_not_of('\\');
    // An empty path or one of separators alone stops here; substr would throw on npos.
    if (first == std::string::npos) return {};
    path = path.substr(first, path.find_last_not_of('\\') - first + 1);
    for (char& c : path)
        if (c == '\\') c = '_';
    return path;
}

bool CLocalSettingsStore::CreateKey(const std::string& path) {
    Section = ExtractPath(path);
    return true;
}

bool CLocalSettingsStore::Open(const std::string& path) {
    Section = ExtractPath(path);
    return true;
}

void CLocalSettingsStore::Close() {}
bool CLocalSettingsStore::DeleteValue(const std::string&) { return false; }
bool CLocalSettingsStore::DeleteKey(const std::string&, bool) { return false; }

bool CLocalSettingsStore::Write(const std::string& name, std::uint32_t value) {
    // Values above 2147483647 go out as negative numbers, 0xFFFFFFFF as -1; the cast in Read
    // reverses this.
    if (pxmlProfile) pxmlProfile->SetXMLProfileInt(Section, name, static_cast<std::int32_t>(value));
    return true;
}

bool CLocalSettingsStore::Write(const std::string& name, const std::string& value) {
    if (pxmlProfile) pxmlProfile->SetXMLProfileString(Section, name, value);
    return true;
}

bool CLocalSettingsStore::Write(const std::string& name, const std::uint8_t* bytes, std::uint32_t count) {
    if (pxmlProfile) pxmlProfile->SetXMLProfileBinary(Section, name, bytes, count);
    return true;
}

bool CLocalSettingsStore::Exists(const std::string& name) {
    return pxmlProfile && pxmlProfile->XMLProfileSectionExists(Section) &&
           pxmlProfile->XMLProfileEntryExists(Section, name);
}

bool CLocalSettingsStore::Read(const std::string& name, std::uint32_t& value) {
    // Exists is also the null check for pxmlProfile, so it must come before the dereference.
    if (!Exists(name)) return false;
    value = static_cast<std::uint32_t>(pxmlProfile->GetXMLProfileInt(Section, name, 0));
    return true;
}

bool CLocalSettingsStore::Read(const std::string& name, std::string& value) {
    if (!Exists(name)) return false;
    value = pxmlProfile->GetXMLProfileString(Section, name, "");
    return true;
}

bool CLocalSettingsStore::Read(const std::string& name, std::uint8_t** bytes, std::uint32_t* count) {
    *bytes = nullptr;
    *count = 0;
    if (!Exists(name)) return false;
    return pxmlProfile->GetXMLProfileBinary(Section, name, bytes, count);
}
