// The program's settings, addressed by section and entry, in the XML profile
// store. Section names are written with '\' by their callers ("Settings\Sounds")
// and stored with '_' in its place, so both spellings name the same section.
//
// The main program creates the one object at start-up and publishes it in
// pxmlProfile; everything else (the settings code, the colour and window
// settings, the modules) works on that object and never frees it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utilities/ComError.h"
#include "utilities/XMLProfileStore.h"

class VARNEX_UTILITIES_API CXMLProfile {
public:
    // Creates the store and initialises it once; ReadOnly false.
    CXMLProfile();
    // Takes the given store (nullptr: a profile without a store, on which
    // every operation raises E_POINTER).
    explicit CXMLProfile(std::unique_ptr<CXMLProfileStore> store);
    ~CXMLProfile();
    CXMLProfile(const CXMLProfile&) = delete;
    CXMLProfile& operator=(const CXMLProfile&) = delete;

    // Binds the profile to its file (see CXMLProfileStore::LoadFile); a
    // failing status is raised as CComError, S_OK or XMLPROFILE_S_KEPT_ASIDE
    // is returned.
    HRESULT LoadFile(std::string path);

    std::int32_t GetXMLProfileInt(std::string section, std::string entry, std::int32_t defaultValue);
    std::string GetXMLProfileString(std::string section, std::string entry, std::string defaultValue);
    // Nothing happens while ReadOnly is set.
    void SetXMLProfileInt(std::string section, std::string entry, std::int32_t value);
    void SetXMLProfileString(std::string section, std::string entry, std::string value);
    // False while ReadOnly is set; else the count bytes are written and true
    // returned.
    bool SetXMLProfileBinary(std::string section, std::string entry, const std::uint8_t* bytes,
                             std::uint32_t count);
    // Always true. bytes receives a new[] buffer of count bytes that the
    // caller frees with delete[]; nullptr and 0 when nothing is stored.
    bool GetXMLProfileBinary(std::string section, std::string entry, std::uint8_t** bytes,
                             std::uint32_t* count);
    // The same, into a vector.
    bool GetXMLProfileBinary(std::string section, std::string entry, std::vector<std::uint8_t>& bytes);
    bool XMLProfileSectionExists(std::string section);
    bool XMLProfileEntryExists(std::string section, std::string entry);

    // Writes until EndUpdate are saved together by it (many settings at
    // once, as at exit). EndUpdate raises CComError when that save fails.
    void BeginUpdate();
    void EndUpdate();

    // The store; nullptr when it could not be made.
    std::unique_ptr<CXMLProfileStore> Profile;
    // When set, every write does nothing.
    bool ReadOnly = false;

private:
    CXMLProfileStore& Store();
};

// Gathers the writes of its lifetime into one save. Commit ends it and raises
// what the save raises; without Commit the destructor saves and keeps quiet.
class VARNEX_UTILITIES_API CXMLProfileUpdate {
public:
    explicit CXMLProfileUpdate(CXMLProfile* profile);
    ~CXMLProfileUpdate();
    CXMLProfileUpdate(const CXMLProfileUpdate&) = delete;
    CXMLProfileUpdate& operator=(const CXMLProfileUpdate&) = delete;
    void Commit();

private:
    CXMLProfile* m_profile;
};

// '\' becomes '_': the stored form of a section name.
VARNEX_UTILITIES_API std::string XMLProfileSectionName(std::string section);

// The one profile object of the program; nullptr before the program made it
// and after start-up failed or the program ended.
extern VARNEX_UTILITIES_API CXMLProfile* pxmlProfile;
// pxmlProfile, for modules.
VARNEX_UTILITIES_API CXMLProfile* GetActualXMLProfile();
