/*
 * Forwards reads and writes of settings to the profile store and turns the store's status codes
 * into CComError exceptions, so callers get plain values. Each call takes the same path: Store()
 * checks that a store is there, XMLProfileSectionName converts the section name, the store does
 * the work and Check judges its status. Setters also stop at ReadOnly before they reach the store.
 * CXMLProfileUpdate pairs BeginUpdate with EndUpdate by its lifetime, so that an exception between
 * them cannot leave the store gathering writes for good.
 */
#include "utilities/XMLProfile.h"

#include <new>

CXMLProfile* pxmlProfile = nullptr;

CXMLProfile* GetActualXMLProfile() { return pxmlProfile; }

// Works on its own copy of the name. A name already in stored form passes through unchanged, so
// converting twice does no harm. Entry names are not converted: a '\' in an entry stays.
std::string XMLProfileSectionName(std::string section) {
    for (char& c : section)
        if (c == '\\') c = '_';
    return section;
}

namespace {

// Success codes other than S_OK, such as XMLPROFILE_S_KEPT_ASIDE, pass without an exception, which
// is why LoadFile still hands its status back.
void Check(HRESULT status, const char* operation) {
    if (StatusFailed(status)) throw CComError(status, std::string("XML profile: ") + operation + " failed");
}

}  // namespace

CXMLProfile::CXMLProfile() : Profile(std::make_unique<CXMLProfileStore>()) { Profile->Initialize(); }

CXMLProfile::CXMLProfile(std::unique_ptr<CXMLProfileStore> store) : Profile(std::move(store)) {}

CXMLProfile::~CXMLProfile() = default;

CXMLProfileStore& CXMLProfile::Store() {
    if (!Profile) throw CComError(E_POINTER, "XML profile: no profile store");
    return *Profile;
}

HRESULT CXMLProfile::LoadFile(std::string path) {
    const HRESULT status = Store().LoadFile(path);
    Check(status, "LoadFile");
    return status;
}

std::int32_t CXMLProfile::GetXMLProfileInt(std::string section, std::string entry, std::int32_t defaultValue) {
    std::int32_t value = defaultValue;
    Check(Store().GetInt(XMLProfileSectionName(section), entry, defaultValue, &value), "GetInt");
    return value;
}

std::string CXMLProfile::GetXMLProfileString(std::string section, std::string entry, std::string defaultValue) {
    std::string value;
    Check(Store().GetString(XMLProfileSectionName(section), entry, defaultValue, &value), "GetString");
    return value;
}

void CXMLProfile::SetXMLProfileInt(std::string section, std::string entry, std::int32_t value) {
    // Fetched before ReadOnly is looked at, so a profile without a store raises E_POINTER even
    // when it is read-only. The other setters keep this order.
    CXMLProfileStore& store = Store();
    if (ReadOnly) return;
    Check(store.WriteInt(XMLProfileSectionName(section), entry, value), "WriteInt");
}

void CXMLProfile::SetXMLProfileString(std::string section, std::string entry, std::string value) {
    CXMLProfileStore& store = Store();
    if (ReadOnly) return;
    Check(store.WriteString(XMLProfileSectionName(section), entry, value), "WriteString");
}

bool CXMLProfile::SetXMLProfileBinary(std::string section, std::string entry, const std::uint8_t* bytes,
                                      std::uint32_t count) {
    CXMLProfileStore& store = Store();
    if (ReadOnly) return false;
    std::vector<std::uint8_t> block;
    try {
        // A null pointer counts as zero bytes whatever count says. The entry is then written with
        // an empty block.
        block.assign(bytes, bytes + (bytes ? count : 0));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Memory allocation error in SetXMLProfileBinary!");
    }
    Check(store.WriteBinary(XMLProfileSectionName(section), entry, block), "WriteBinary");
    return true;
}

bool CXMLProfile::GetXMLProfileBinary(std::string section, std::string entry, std::uint8_t** bytes,
                                      std::uint32_t* count) {
    std::vector<std::uint8_t> block;
    // The vector overload does the lookup; this one only copies the result into a buffer for the
    // caller. An entry stored with zero bytes looks the same as a missing one here;
    // XMLProfileEntryExists tells them apart.
    GetXMLProfileBinary(std::move(section), std::move(entry), block);
    *count = static_cast<std::uint32_t>(block.size());
    *bytes = nullptr;
    if (!block.empty()) {
        *bytes = new std::uint8_t[block.size()];
        std::copy(block.begin(), block.end(), *bytes);
    }
    return true;
}

bool CXMLProfile::GetXMLProfileBinary(std::string section, std::string entry, std::vector<std::uint8_t>& bytes) {
    Check(Store().GetBinary(XMLProfileSectionName(section), entry, &bytes), "GetBinary");
    return true;
}

void CXMLProfile::BeginUpdate() { Store().BeginUpdate(); }

void CXMLProfile::EndUpdate() { Check(Store().EndUpdate(), "save"); }

// Without a profile or a store m_profile stays null, and the destructor and Commit then do
// nothing.
CXMLProfileUpdate::CXMLProfileUpdate(CXMLProfile* profile) : m_profile(profile && profile->Profile ? profile : nullptr) {
    if (m_profile) m_profile->BeginUpdate();
}

CXMLProfileUpdate::~CXMLProfileUpdate() {
    if (!m_profile) return;
    try {
        m_profile->EndUpdate();
    } catch (const CComError&) {
        // Left without Commit (an error is on its way already): the save is tried, its failure not raised.
    }
}

void CXMLProfileUpdate::Commit() {
    CXMLProfile* profile = m_profile;
    // Cleared before EndUpdate, which may throw: the destructor then finds nullptr and does not
    // end the same update twice. A second Commit does nothing for the same reason.
    m_profile = nullptr;
    if (profile) profile->EndUpdate();
}

bool CXMLProfile::XMLProfileSectionExists(std::string section) {
    bool exists = false;
    Check(Store().SectionExists(XMLProfileSectionName(section), &exists), "SectionExists");
    return exists;
}

bool CXMLProfile::XMLProfileEntryExists(std::string section, std::string entry) {
    bool exists = false;
    Check(Store().EntryExists(XMLProfileSectionName(section), entry, &exists), "EntryExists");
    return exists;
}
