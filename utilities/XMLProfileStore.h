// The XML profile store: every setting of the system in one XML file,
// addressed by section and entry. Values are kept as text with their type;
// strings whose bytes XML cannot carry unchanged (control characters, bytes
// that are not UTF-8, blanks only) and byte blocks are kept as hexadecimal
// digits, so every value reads back with exactly the bytes written.
//
// Every write is saved at once, unless writes are gathered between
// BeginUpdate and EndUpdate, which then saves them together: the new file is
// written beside the old one and renamed over it, so a failed save leaves the
// old file whole. A file
// that cannot be read as a profile is kept aside under a new name and the
// store starts empty; nothing of it is lost.
//
// Thread-safe: the modules may read settings from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "utilities/ComError.h"

// LoadFile's status when the file was damaged and has been kept aside.
constexpr HRESULT XMLPROFILE_S_KEPT_ASIDE = S_FALSE;

class VARNEX_UTILITIES_API CXMLProfileStore {
public:
    CXMLProfileStore();
    ~CXMLProfileStore();
    CXMLProfileStore(const CXMLProfileStore&) = delete;
    CXMLProfileStore& operator=(const CXMLProfileStore&) = delete;

    // Nothing to prepare; kept for the creator, which calls it once.
    HRESULT Initialize();
    // Binds the store to a file and reads it. A missing file is created
    // empty. S_OK; XMLPROFILE_S_KEPT_ASIDE when the file was damaged (see
    // KeptAsidePath); a failing status when the file cannot be read, created
    // or kept aside.
    HRESULT LoadFile(const std::string& path);
    const std::string& FilePath() const { return m_path; }
    // Where the last damaged file went ("" when none was).
    const std::string& KeptAsidePath() const { return m_keptAside; }

    HRESULT GetInt(const std::string& section, const std::string& entry, std::int32_t defaultValue,
                   std::int32_t* value);
    HRESULT GetString(const std::string& section, const std::string& entry,
                      const std::string& defaultValue, std::string* value);
    HRESULT GetBinary(const std::string& section, const std::string& entry,
                      std::vector<std::uint8_t>* bytes);
    HRESULT WriteInt(const std::string& section, const std::string& entry, std::int32_t value);
    HRESULT WriteString(const std::string& section, const std::string& entry, const std::string& value);
    HRESULT WriteBinary(const std::string& section, const std::string& entry,
                        const std::vector<std::uint8_t>& bytes);
    HRESULT SectionExists(const std::string& section, bool* exists);
    HRESULT EntryExists(const std::string& section, const std::string& entry, bool* exists);

    // Writes until the matching EndUpdate are kept and saved by it in one go
    // (nested pairs save at the outermost end). EndUpdate's status is the
    // save's; after a failed save the values stay and the next save tries
    // again.
    void BeginUpdate();
    HRESULT EndUpdate();

    // The file form of the current contents.
    std::string ToXml() const;

private:
    enum class Kind { Int, String, Binary };
    struct Value {
        Kind kind = Kind::String;
        std::string bytes;  // the decimal text, the string, or the raw bytes
    };
    // Sections and their entries in the order they were first written.
    struct Entry {
        std::string name;
        Value value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    const Value* Find(const std::string& section, const std::string& entry) const;
    HRESULT Write(const std::string& section, const std::string& entry, Value value);
    HRESULT SaveLocked() const;
    std::string ToXmlLocked() const;
    bool ParseLocked(const std::string& text);

    mutable std::mutex m_mutex;
    std::string m_path;
    std::string m_keptAside;
    std::vector<Section> m_sections;
    int m_updateDepth = 0;
    bool m_unsaved = false;
};
