/*
 * Keeps all settings in memory as a list of sections with their entries and mirrors that list in
 * one XML file. LoadFile fills the list through ParseLocked; Write changes it and, outside an
 * update, saves it at once through SaveLocked, which takes its text from ToXmlLocked. Reads are
 * answered from memory and do not touch the file. The public methods that use the list take
 * m_mutex, while Find and the methods ending in Locked expect it to be held already: the mutex is
 * not recursive, so calling a locking method from inside another would deadlock.
 */
#include "utilities/XMLProfileStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "platform/ReplacingFile.h"

CComError::CComError(HRESULT status, const std::string& text) : std::runtime_error(text), m_status(status) {}

namespace {

// ToXmlLocked writes these element names and ParseLocked insists on them. With a changed name,
// existing files would count as damaged and be put aside.
constexpr const char* kRootElement = "VarnexProfile";
constexpr const char* kSectionElement = "Section";
constexpr const char* kEntryElement = "Entry";

// Decodes each sequence instead of checking only its bit pattern, because some well-formed
// patterns are still invalid. The bytes C3 A9 give extra 1 and code 3, then 3 * 64 + 0x29 = 0xE9,
// which is at least 0x80 and accepted. C0 80 decodes to 0, below that minimum, and is refused as
// overlong.
bool IsUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            // A continuation byte without a lead byte, or a lead byte from F8 upwards.
            return false;
        }
        // The sequence would run past the end of the string; checked before the loop below indexes
        // into it.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        static const std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Text that an XML file carries unchanged: a reader normalises control
// characters and line ends, drops text of blanks only and rejects bytes that
// are not UTF-8.
bool CarriesUnchanged(const std::string& s) {
    bool onlyBlanks = true;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
        if (c != ' ') onlyBlanks = false;
    }
    // The empty string passes: it is written as empty text and reads back empty. Blanks beside
    // other characters pass too.
    return !(onlyBlanks && !s.empty()) && IsUtf8(s);
}

std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        // Through unsigned char, since a plain char may be negative and would then index outside
        // digits. The byte 0xE9 becomes "e9".
        const auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// The reverse of ToHex, more lenient: capitals are accepted and white space between digits is
// skipped, so "e9 0A" gives the two bytes E9 and 0A. Empty text gives no bytes and succeeds. On
// false, bytes may hold the part converted so far.
bool FromHex(const char* text, std::string* bytes) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    bytes->clear();
    std::string s;
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '\n' && *p != '\r' && *p != '\t') s += *p;
    if (s.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const int hi = digit(s[i]);
        const int lo = digit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        *bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// A name goes into the "name" attribute when it can, else as hexadecimal
// digits into "name-hex".
void SetName(pugi::xml_node node, const std::string& name) {
    if (CarriesUnchanged(name))
        node.append_attribute("name") = name.c_str();
    else
        node.append_attribute("name-hex") = ToHex(name).c_str();
}

// Prefers "name" over "name-hex" when an element has both. With neither, or with bad digits, it
// returns false and ParseLocked gives up the whole file.
bool GetName(pugi::xml_node node, std::string* name) {
    if (pugi::xml_attribute plain = node.attribute("name")) {
        *name = plain.value();
        return true;
    }
    if (pugi::xml_attribute hex = node.attribute("name-hex")) return FromHex(hex.value(), name);
    return false;
}

// Leaves value untouched on failure, which GetInt relies on to keep its default. The text is
// parsed as long long so that 2147483648 is seen as out of range instead of being cut to 32 bits.
// Anything after the number, as in "12x", also fails.
bool ParseInt(const std::string& text, std::int32_t* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<std::int32_t>(v);
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

CXMLProfileStore::CXMLProfileStore() = default;
CXMLProfileStore::~CXMLProfileStore() = default;

HRESULT CXMLProfileStore::Initialize() { return S_OK; }

HRESULT CXMLProfileStore::LoadFile(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_path = path;
    m_keptAside.clear();
    m_sections.clear();
    m_unsaved = false;
    // Saving the empty list creates the file at once, so a place that cannot be written shows up
    // here and not at the first setting.
    if (!FileExists(path)) return SaveLocked();

    std::ifstream in(path, std::ios::binary);
    if (!in) return E_ACCESSDENIED;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return E_FAIL;
    const std::string content = text.str();
    // An empty or blank file is not damaged: it loads as a profile without settings and stays as
    // it is until the next save.
    if (content.find_first_not_of(" \t\r\n") == std::string::npos) return S_OK;  // nothing stored yet
    if (ParseLocked(content)) return S_OK;

    // Damaged: keep it under a name of its own, then start empty.
    m_sections.clear();
    std::string aside = path + ".damaged";
    // Looks for a name not yet taken, because rename would replace an earlier damaged file. For
    // "a.xml" the names tried are "a.xml.damaged", "a.xml.damaged-2", "a.xml.damaged-3" and so on.
    for (int n = 2; FileExists(aside); ++n) aside = path + ".damaged-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return E_ACCESSDENIED;
    m_keptAside = aside;
    const HRESULT saved = SaveLocked();
    return StatusFailed(saved) ? saved : XMLPROFILE_S_KEPT_ASIDE;
}

// Adds to m_sections, which the caller must have emptied. It is strict: one unknown element, type
// or malformed value rejects the whole file, since skipping it would lose it at the next save.
// Comments and other nodes that are not elements are passed over.
bool CXMLProfileStore::ParseLocked(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return false;
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != kRootElement) return false;
    for (pugi::xml_node sectionNode : root.children()) {
        if (sectionNode.type() != pugi::node_element) continue;
        std::string sectionName;
        if (std::string(sectionNode.name()) != kSectionElement || !GetName(sectionNode, &sectionName))
            return false;
        for (pugi::xml_node entryNode : sectionNode.children()) {
            if (entryNode.type() != pugi::node_element) continue;
            std::string entryName;
            if (std::string(entryNode.name()) != kEntryElement || !GetName(entryNode, &entryName)) return false;
            const std::string type = entryNode.attribute("type").value();
            const bool hex = std::string(entryNode.attribute("encoding").value()) == "hex";
            Value value;
            const char* body = entryNode.text().get();
            if (type == "int") {
                value.kind = Kind::Int;
                std::int32_t check = 0;
                value.bytes = body;
                if (!ParseInt(value.bytes, &check)) return false;
            } else if (type == "string") {
                value.kind = Kind::String;
                if (hex) {
                    if (!FromHex(body, &value.bytes)) return false;
                } else {
                    value.bytes = body;
                }
            } else if (type == "binary") {
                value.kind = Kind::Binary;
                if (!FromHex(body, &value.bytes)) return false;
            } else {
                return false;
            }
            // Section and entry names are unique in the list. Two section elements of the same
            // name are merged, and for a repeated entry the last value wins at the position of the
            // first. A section is created only with its first entry, so an element without entries
            // leaves nothing in memory.
            Section* section = nullptr;
            for (auto& s : m_sections)
                if (s.name == sectionName) section = &s;
            if (!section) section = &m_sections.emplace_back(Section{sectionName, {}});
            bool replaced = false;
            for (auto& e : section->entries)
                if (e.name == entryName) {
                    e.value = value;
                    replaced = true;
                }
            if (!replaced) section->entries.push_back(Entry{entryName, value});
        }
    }
    return true;
}

std::string CXMLProfileStore::ToXml() const {
    std::lock_guard lock(m_mutex);
    return ToXmlLocked();
}

// Writes what ParseLocked reads, in list order, so unchanged contents give the same text. Binary
// values are hexadecimal by their type alone; only strings need the "encoding" mark, because they
// may be stored either way.
std::string CXMLProfileStore::ToXmlLocked() const {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kRootElement);
    for (const Section& section : m_sections) {
        pugi::xml_node sectionNode = root.append_child(kSectionElement);
        SetName(sectionNode, section.name);
        for (const Entry& entry : section.entries) {
            pugi::xml_node entryNode = sectionNode.append_child(kEntryElement);
            SetName(entryNode, entry.name);
            const Value& v = entry.value;
            switch (v.kind) {
            case Kind::Int:
                entryNode.append_attribute("type") = "int";
                entryNode.text().set(v.bytes.c_str());
                break;
            case Kind::String:
                entryNode.append_attribute("type") = "string";
                if (CarriesUnchanged(v.bytes)) {
                    entryNode.text().set(v.bytes.c_str());
                } else {
                    entryNode.append_attribute("encoding") = "hex";
                    entryNode.text().set(ToHex(v.bytes).c_str());
                }
                break;
            case Kind::Binary:
                entryNode.append_attribute("type") = "binary";
                entryNode.text().set(ToHex(v.bytes).c_str());
                break;
            }
        }
    }
    std::ostringstream out;
    // The declaration is put in front by hand to name the encoding, and the flag keeps pugixml
    // from adding a second one. The indentation does not reach the values: blank text between
    // elements is dropped on loading.
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + out.str();
}

HRESULT CXMLProfileStore::SaveLocked() const {
    if (m_path.empty()) return S_OK;  // not bound to a file yet: kept in memory
    // A missing target is not an error; the permission checks apply only to a file that is already
    // there.
    struct stat target;
    const bool exists = ::stat(m_path.c_str(), &target) == 0;
    // A file without write permission is read-only, also for a user whom the
    // system would let write anyway: it is not replaced behind its back.
    if (exists && ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(m_path.c_str(), W_OK) != 0))
        return E_ACCESSDENIED;

    const std::string text = ToXmlLocked();
    CReplacingFile file(m_path);
    if (!file.Created()) return E_ACCESSDENIED;
    std::FILE* out = std::fopen(file.Path().c_str(), "wb");
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose writes out what is still buffered, so a full disk may show only here. Commit is
    // reached only after this has succeeded, which keeps incomplete text from replacing the old
    // file.
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok || !file.Commit()) return E_FAIL;
    return S_OK;
}

// The pointer leads into m_sections, so it holds only while the mutex is held and the list is
// unchanged.
const CXMLProfileStore::Value* CXMLProfileStore::Find(const std::string& section, const std::string& entry) const {
    for (const Section& s : m_sections) {
        if (s.name != section) continue;
        for (const Entry& e : s.entries)
            if (e.name == entry) return &e.value;
    }
    return nullptr;
}

HRESULT CXMLProfileStore::GetInt(const std::string& section, const std::string& entry, std::int32_t defaultValue,
                                 std::int32_t* value) {
    std::lock_guard lock(m_mutex);
    *value = defaultValue;
    const Value* v = Find(section, entry);
    // A string that reads as a number serves as an integer: "12" gives 12, while "abc" leaves the
    // default. In the other direction GetString returns an integer's decimal text. Binary values
    // count as absent for both.
    if (v && v->kind != Kind::Binary) ParseInt(v->bytes, value);
    return S_OK;
}

HRESULT CXMLProfileStore::GetString(const std::string& section, const std::string& entry,
                                    const std::string& defaultValue, std::string* value) {
    std::lock_guard lock(m_mutex);
    const Value* v = Find(section, entry);
    *value = (v && v->kind != Kind::Binary) ? v->bytes : defaultValue;
    return S_OK;
}

HRESULT CXMLProfileStore::GetBinary(const std::string& section, const std::string& entry,
                                    std::vector<std::uint8_t>* bytes) {
    std::lock_guard lock(m_mutex);
    bytes->clear();
    const Value* v = Find(section, entry);
    // An entry of another type gives an empty block, just like a missing one.
    if (v && v->kind == Kind::Binary) bytes->assign(v->bytes.begin(), v->bytes.end());
    return S_OK;
}

HRESULT CXMLProfileStore::WriteInt(const std::string& section, const std::string& entry, std::int32_t value) {
    return Write(section, entry, Value{Kind::Int, std::to_string(value)});
}

HRESULT CXMLProfileStore::WriteString(const std::string& section, const std::string& entry,
                                      const std::string& value) {
    return Write(section, entry, Value{Kind::String, value});
}

HRESULT CXMLProfileStore::WriteBinary(const std::string& section, const std::string& entry,
                                      const std::vector<std::uint8_t>& bytes) {
    return Write(section, entry, Value{Kind::Binary, std::string(bytes.begin(), bytes.end())});
}

// The one path by which settings change. It finds or adds the section and the entry, then either
// marks the list unsaved or saves it.
HRESULT CXMLProfileStore::Write(const std::string& section, const std::string& entry, Value value) {
    std::lock_guard lock(m_mutex);
    // Saved at once; when the save fails the store goes back to what the file holds.
    const std::vector<Section> before = m_updateDepth > 0 ? std::vector<Section>() : m_sections;
    Section* target = nullptr;
    for (auto& s : m_sections)
        if (s.name == section) target = &s;
    if (!target) target = &m_sections.emplace_back(Section{section, {}});
    Entry* slot = nullptr;
    for (auto& e : target->entries)
        if (e.name == entry) slot = &e;
    if (slot) {
        // Writing the value already held costs no save and succeeds even when the file is
        // read-only. The kind counts as well: the string "5" over the integer 5 is a change.
        if (slot->value.kind == value.kind && slot->value.bytes == value.bytes) return S_OK;
        slot->value = std::move(value);
    } else {
        target->entries.push_back(Entry{entry, std::move(value)});
    }
    if (m_updateDepth > 0) {
        m_unsaved = true;
        return S_OK;
    }
    const HRESULT saved = SaveLocked();
    // Restoring the whole list also removes a section or entry that this write added.
    if (StatusFailed(saved)) m_sections = before;
    return saved;
}

void CXMLProfileStore::BeginUpdate() {
    std::lock_guard lock(m_mutex);
    ++m_updateDepth;
}

HRESULT CXMLProfileStore::EndUpdate() {
    std::lock_guard lock(m_mutex);
    // An EndUpdate without a BeginUpdate leaves the depth at 0 instead of making it negative,
    // which would upset the next pair.
    if (m_updateDepth > 0) --m_updateDepth;
    if (m_updateDepth > 0 || !m_unsaved) return S_OK;
    const HRESULT saved = SaveLocked();
    // After a failed save the mark stays, so a later EndUpdate tries again even if nothing was
    // written in between.
    if (!StatusFailed(saved)) m_unsaved = false;
    return saved;
}

HRESULT CXMLProfileStore::SectionExists(const std::string& section, bool* exists) {
    std::lock_guard lock(m_mutex);
    *exists = false;
    for (const Section& s : m_sections)
        if (s.name == section) *exists = true;
    return S_OK;
}

HRESULT CXMLProfileStore::EntryExists(const std::string& section, const std::string& entry, bool* exists) {
    std::lock_guard lock(m_mutex);
    *exists = Find(section, entry) != nullptr;
    return S_OK;
}
