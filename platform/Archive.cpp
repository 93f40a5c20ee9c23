/*
 * Stores and loads graphs of objects in a tagged binary form modelled on MFC's CArchive, over a
 * stream in memory or in a file. Writing an object puts out a class tag and then lets the object
 * serialize itself, while a class or object met before is written only as an index. Loading builds
 * the same numbering in the same order, finds classes by name in the registry and creates the
 * objects from them. Both sides must therefore handle objects in exactly the same sequence.
 * Failures of the data or the stream are reported as CArchiveException.
 */
#include "platform/Archive.h"

#include <cerrno>
#include <cstring>

// ---------------------------------------------------------------- classes

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk begins with the class itself, so a class counts as derived from itself. A null base
    // is never matched.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFF, nullptr, nullptr};
const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
void CObject::Serialize(CArchive&) {}

CClassRegistry& CClassRegistry::Instance() {
    // The registry is built on the first call, so classes can register from static initializers in
    // other source files whatever order those run in.
    static CClassRegistry registry;
    return registry;
}

// Loading finds a class only by this name. A second class registered under the same name replaces
// the first.
void CClassRegistry::Register(const CRuntimeClass* cls) { m_classes[cls->m_lpszClassName] = cls; }

const CRuntimeClass* CClassRegistry::Find(std::string_view name) const {
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- memory stream

std::size_t CMemoryStream::Read(void* buffer, std::size_t count) {
    // Returns fewer bytes than asked at the end of the data, and 0 from there on. The inner min
    // keeps the subtraction from wrapping around if the position lies past the end.
    const std::size_t n = std::min(count, m_bytes.size() - std::min(m_pos, m_bytes.size()));
    if (n) std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    return n;
}

// Overwrites from the current position and grows the data only by what reaches past its end:
// writing 5 bytes at position 3 of 6 bytes gives 8.
void CMemoryStream::Write(const void* buffer, std::size_t count) {
    if (m_pos + count > m_bytes.size()) m_bytes.resize(m_pos + count);
    if (count) std::memcpy(m_bytes.data() + m_pos, buffer, count);
    m_pos += count;
}

void CMemoryStream::Seek(std::uint64_t position) {
    // The position right after the last byte is allowed, since that is where appending starts.
    if (position > m_bytes.size()) throw CArchiveException(CArchiveException::endOfFile, "Seek past the end of the data");
    m_pos = static_cast<std::size_t>(position);
}

// ---------------------------------------------------------------- file stream

CFileStream::~CFileStream() {
    // Errors of the last buffered writes go unreported here, so a writer has to call Close() to
    // learn of them.
    if (m_file) std::fclose(m_file);
}

// Opens a file and replaces one still open. Reading needs an existing file, creating empties it or
// makes a new one, and the remaining mode keeps the contents and needs the file to exist. On
// failure the result is false, with errno left for the caller.
bool CFileStream::Open(const std::string& path, Mode mode, std::size_t bufferSize) {
    if (m_file) std::fclose(m_file);
    m_position = m_length = 0;
    const char* how = mode == modeRead ? "rb" : mode == modeCreate ? "w+b" : "r+b";
    m_file = std::fopen(path.c_str(), how);
    if (!m_file) return false;
    m_path = path;
    m_buffer.assign(bufferSize, 0);
    // setvbuf has to come before any other operation on the file. The stream uses m_buffer until
    // it is closed, so the buffer must not be resized or freed earlier.
    std::setvbuf(m_file, m_buffer.data(), _IOFBF, m_buffer.size());
    // The length is taken once; the stream's own writes keep it current.
    if (fseeko(m_file, 0, SEEK_END) == 0) {
        const auto end = ftello(m_file);
        m_length = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    }
    if (fseeko(m_file, 0, SEEK_SET) != 0) {
        // fclose may overwrite errno, so the reason for the failed seek is saved and put back.
        const int err = errno;
        std::fclose(m_file);
        m_file = nullptr;
        errno = err;
        return false;
    }
    return true;
}

// Flushes and closes, then throws if either failed. The handle and the positions are cleared
// before the throw, so a second call does nothing. The error number of the flush is saved because
// fclose can change errno.
void CFileStream::Close() {
    if (!m_file) return;
    const bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
    const int err = errno;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    m_position = m_length = 0;
    if (!ok || !closed)
        throw CArchiveException(CArchiveException::ioFailure,
                                "Writing " + m_path + " failed: " + std::strerror(ok ? errno : err));
}

// A short count is no error at this level; CArchive::Read() turns it into an exception.
std::size_t CFileStream::Read(void* buffer, std::size_t count) {
    if (!m_file) return 0;
    const std::size_t n = std::fread(buffer, 1, count, m_file);
    m_position += n;
    return n;
}

void CFileStream::Write(const void* buffer, std::size_t count) {
    if (!m_file) throw CArchiveException(CArchiveException::ioFailure, "The file is not open");
    if (count && std::fwrite(buffer, 1, count, m_file) != count) {
        // Where a partial write left the file is not known: ask it.
        const auto p = ftello(m_file);
        if (p >= 0) m_position = static_cast<std::uint64_t>(p);
        if (m_position > m_length) m_length = m_position;
        throw CArchiveException(CArchiveException::ioFailure,
                                "Writing " + m_path + " failed: " + std::strerror(errno));
    }
    m_position += count;
    // Writing inside the file leaves the length alone; only going past the old end raises it.
    if (m_position > m_length) m_length = m_position;
}

// Unlike the memory stream, a file may be positioned past its end. The length stays as it is until
// something is written there.
void CFileStream::Seek(std::uint64_t position) {
    if (!m_file || fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0)
        throw CArchiveException(CArchiveException::ioFailure, "Seek failed in " + m_path);
    m_position = position;
}

void CFileStream::Flush() {
    if (m_file && std::fflush(m_file) != 0)
        throw CArchiveException(CArchiveException::ioFailure,
                                "Writing " + m_path + " failed: " + std::strerror(errno));
}

// ---------------------------------------------------------------- archive

CArchive::CArchive(CArchiveStream& stream, Mode mode, std::string fileName)
    : m_stream(stream), m_mode(mode), m_fileName(std::move(fileName)) {
    // Slot 0 stays empty because index 0 stands for a null object, so the first class or object
    // loaded gets index 1.
    m_loadMap.resize(1);
}

// An object's Serialize() has to ask for its schema before it loads nested objects, because each
// nested load leaves the value at -1.
unsigned CArchive::GetObjectSchema() {
    const unsigned s = m_schema;
    m_schema = static_cast<unsigned>(-1);  // a schema is read once, as the framework does
    return s;
}

void CArchive::CheckStoring() const {
    if (!IsStoring()) throw CArchiveException(CArchiveException::readOnly, "The archive is open for loading");
}

void CArchive::CheckLoading() const {
    if (!IsLoading()) throw CArchiveException(CArchiveException::writeOnly, "The archive is open for storing");
}

void CArchive::Read(void* buffer, std::size_t count) {
    CheckLoading();
    if (count && m_stream.Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile, "Unexpected end of file");
}

void CArchive::Write(const void* buffer, std::size_t count) {
    CheckStoring();
    m_stream.Write(buffer, count);
}

// Checks a stored length before memory is allocated for it, so that a damaged length cannot ask
// for a huge block. Dividing the rest avoids an overflow of count times size: with 10 bytes left
// and items of 2, a count of 6 exceeds 5 and is refused.
void CArchive::EnsureAvailable(std::uint64_t count, std::uint64_t itemSize) {
    const std::uint64_t left = m_stream.BytesLeft();
    if (itemSize != 0 && count > left / itemSize)
        throw CArchiveException(CArchiveException::endOfFile,
                                "The file is damaged: a stored length reaches past its end");
}

// Writes the length in the smallest of four forms, then the bytes without a terminator. A length
// of 300 becomes the byte 0xFF and the word 300. The word form ends below 0xFFFE because
// ReadString() takes that word as the mark of two-byte text.
void CArchive::WriteString(std::string_view s) {
    const std::uint64_t n = s.size();
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else if (n < 0xFFFFFFFFull) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(0xFFFFFFFF)
              << static_cast<std::uint64_t>(n);
    }
    Write(s.data(), s.size());
}

// Reads the forms of WriteString() and also text of two-byte characters. That is marked by 0xFF
// and the word 0xFFFE, after which a length follows in the same widening steps from the byte on.
std::string CArchive::ReadString() {
    int charSize = 1;
    std::uint64_t n = 0;
    BYTE b;
    *this >> b;
    if (b < 0xFF) {
        n = b;
    } else {
        WORD w;
        *this >> w;
        bool done = false;
        if (w == 0xFFFE) {
            charSize = 2;
            *this >> b;
            if (b < 0xFF) {
                n = b;
                done = true;
            } else {
                *this >> w;
            }
        }
        // The word is a length unless it is 0xFFFF, which leads to 32 bits, and all ones there
        // lead to 64 bits. This holds for both character sizes.
        if (!done) {
            if (w < 0xFFFF) {
                n = w;
            } else {
                DWORD d;
                *this >> d;
                if (d < 0xFFFFFFFFu) {
                    n = d;
                } else {
                    *this >> n;
                }
            }
        }
    }
    // n counts characters, so the size of one is needed to compare with the bytes left.
    EnsureAvailable(n, charSize);
    if (charSize == 1) {
        std::string s(static_cast<std::size_t>(n), '\0');
        Read(s.data(), s.size());
        return s;
    }
    std::vector<std::uint16_t> wide(static_cast<std::size_t>(n));
    Read(wide.data(), wide.size() * 2);
    std::string s;
    s.reserve(wide.size());
    // The result has one byte per character: codes below 256 are kept by value, and the others
    // become a question mark.
    for (std::uint16_t c : wide) s.push_back(c < 256 ? static_cast<char>(c) : '?');
    return s;
}

// Writes a count in 16 bits, or after an escape of all ones in 32 and then 64 bits. A count of
// 65535 already needs the longer form because its word is the escape; 70000 is written as 0xFFFF
// and a 32-bit 70000.
void CArchive::WriteCount(std::uint64_t count) {
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        if (count < 0xFFFFFFFFull) {
            *this << static_cast<DWORD>(count);
        } else {
            *this << static_cast<DWORD>(0xFFFFFFFF) << count;
        }
    }
}

std::uint64_t CArchive::ReadCount() {
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD d;
    *this >> d;
    if (d != 0xFFFFFFFFu) return d;
    std::uint64_t q;
    *this >> q;
    return q;
}

// Writes a class in full the first time, as schema, name length and name, and later as a reference
// to its index. Classes and objects share one numbering, so the class takes its index here before
// the object that follows it gets one.
void CArchive::WriteClass(const CRuntimeClass* cls) {
    CheckStoring();
    auto it = m_storeMap.find(cls);
    if (it != m_storeMap.end()) {
        const DWORD index = it->second;
        // Indices too large for the 16-bit tag are written after wBigObjectTag in 32 bits, with
        // the class bit moved to the wide value.
        if (index < wBigObjectTag) {
            *this << static_cast<WORD>(wClassTag | index);
        } else {
            *this << wBigObjectTag << static_cast<DWORD>(dwBigClassTag | index);
        }
        return;
    }
    const std::string_view name = cls->m_lpszClassName;
    *this << wNewClassTag << static_cast<WORD>(cls->m_wSchema) << static_cast<WORD>(name.size());
    Write(name.data(), name.size());
    if (m_mapCount >= nMaxMapCount) throw CArchiveException(CArchiveException::tooLarge, "Too many objects in one archive");
    m_storeMap[cls] = m_mapCount++;
}

// Writes null as its own tag, an object seen before as its index, and a new one as its class
// followed by its contents. Objects are recognized by address, so they must stay alive until the
// whole archive is stored; a new object at a freed address would be taken for the old one.
void CArchive::WriteObject(const CObject* obj) {
    CheckStoring();
    if (!obj) {
        *this << wNullTag;
        return;
    }
    auto it = m_storeMap.find(obj);
    if (it != m_storeMap.end()) {
        const DWORD index = it->second;
        if (index < wBigObjectTag) {
            *this << static_cast<WORD>(index);
        } else {
            *this << wBigObjectTag << index;
        }
        return;
    }
    WriteClass(obj->GetRuntimeClass());
    if (m_mapCount >= nMaxMapCount) throw CArchiveException(CArchiveException::tooLarge, "Too many objects in one archive");
    // The index is assigned before Serialize() runs, so an object that leads back to itself is
    // written as a reference instead of recursing forever.
    m_storeMap[obj] = m_mapCount++;
    // Serialize() serves both loading and storing and is therefore not const.
    const_cast<CObject*>(obj)->Serialize(*this);
}

namespace {

// Reads a tag: either an object index (no class bit) or a class tag.
DWORD ReadTag(CArchive& ar, WORD& tag) {
    ar >> tag;
    if (tag == CArchive::wBigObjectTag) {
        DWORD big;
        ar >> big;
        return big;
    }
    // Moves the class bit of the short tag to the upper half, so that short and wide tags can both
    // be tested with dwBigClassTag.
    return (static_cast<DWORD>(tag & CArchive::wClassTag) << 16) | (tag & ~CArchive::wClassTag);
}

}  // namespace

// Turns a class tag into a class and its stored schema, either by reading a new description or by
// looking up an earlier one. Each new description takes one slot of the load map, matching the
// index the writer gave it.
const CRuntimeClass* CArchive::ClassFromTag(WORD tag, DWORD obTag, unsigned& schema) {
    if (tag == wNewClassTag) {
        WORD s, len;
        *this >> s >> len;
        // The length is limited before the name is read, so damaged data fails here and not in the
        // lookup.
        if (len >= 64) throw CArchiveException(CArchiveException::badClass, "The file is damaged: a bad class name");
        std::string name(len, '\0');
        Read(name.data(), len);
        const CRuntimeClass* cls = CClassRegistry::Instance().Find(name);
        if (!cls) throw CArchiveException(CArchiveException::badClass, "The file names an unknown class " + name);
        // A class that is not versionable must match the stored schema exactly. A versionable one
        // accepts any and has to tell them apart in Serialize(). The comparison uses 16 bits
        // because the writer stores no more.
        if (!(cls->m_wSchema & VERSIONABLE_SCHEMA) && s != static_cast<WORD>(cls->m_wSchema))
            throw CArchiveException(CArchiveException::badSchema, "The file holds an unknown schema of class " + name);
        if (m_mapCount >= nMaxMapCount) throw CArchiveException(CArchiveException::tooLarge, "Too many objects in one archive");
        m_loadMap.push_back({cls, nullptr, s});
        ++m_mapCount;
        schema = s;
        return cls;
    }
    if (!(obTag & dwBigClassTag))
        throw CArchiveException(CArchiveException::badClass, "The file is damaged: a class was expected");
    const DWORD index = obTag & ~dwBigClassTag;
    // A class slot has cls set and obj null, so this also refuses an index that belongs to an
    // object.
    if (index == 0 || index >= m_loadMap.size() || !m_loadMap[index].cls || m_loadMap[index].obj)
        throw CArchiveException(CArchiveException::badIndex, "The file is damaged: a bad class reference");
    // The schema is the file's, read with the class's first tag: objects of
    // one class in one archive were all written by the same program.
    schema = m_loadMap[index].schema;
    return m_loadMap[index].cls;
}

// Reads a class tag alone, without an object after it. The schema is handed to the caller and
// m_schema is left unchanged.
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requiredClass, unsigned* schemaOut) {
    CheckLoading();
    WORD tag;
    const DWORD obTag = ReadTag(*this, tag);
    unsigned schema = 0;
    const CRuntimeClass* cls = ClassFromTag(tag, obTag, schema);
    if (requiredClass && !cls->IsDerivedFrom(requiredClass))
        throw CArchiveException(CArchiveException::badClass, std::string("The file is damaged: a ") +
                                    cls->m_lpszClassName + " where a " + requiredClass->m_lpszClassName + " belongs");
    if (schemaOut) *schemaOut = schema;
    return cls;
}

// May return null, a new object or one returned before, and the pointer does not tell which. A
// caller that will delete the result should use ReadOwnedObject(), which accepts only new objects.
CObject* CArchive::ReadObject(const CRuntimeClass* requiredClass) {
    CheckLoading();
    WORD tag;
    const DWORD obTag = ReadTag(*this, tag);
    return ReadObjectAfterTag(tag, obTag, requiredClass);
}

CObject* CArchive::ReadObjectAfterTag(WORD tag, DWORD obTag, const CRuntimeClass* requiredClass) {
    if (tag != wNewClassTag && !(obTag & dwBigClassTag)) {
        // A null tag or a back-reference to an object read before.
        if (obTag == 0) return nullptr;
        // The slot is also without an object if it describes a class or if loading that object
        // failed.
        if (obTag >= m_loadMap.size() || !m_loadMap[obTag].obj)
            throw CArchiveException(CArchiveException::badIndex, "The file is damaged: a bad object reference");
        CObject* obj = m_loadMap[obTag].obj;
        if (requiredClass && !obj->IsKindOf(requiredClass))
            throw CArchiveException(CArchiveException::badClass, "The file is damaged: an object of a wrong class");
        return obj;
    }

    unsigned schema = 0;
    const CRuntimeClass* cls = ClassFromTag(tag, obTag, schema);
    if (requiredClass && !cls->IsDerivedFrom(requiredClass))
        throw CArchiveException(CArchiveException::badClass, std::string("The file is damaged: a ") +
                                    cls->m_lpszClassName + " where a " + requiredClass->m_lpszClassName + " belongs");
    // The unique_ptr holds the object until loading succeeds, so an exception deletes it. On
    // success release() passes it to the caller.
    std::unique_ptr<CObject> obj(cls->CreateObject());
    if (!obj) throw CArchiveException(CArchiveException::badClass, "The file names an abstract class");
    if (m_mapCount >= nMaxMapCount) throw CArchiveException(CArchiveException::tooLarge, "Too many objects in one archive");
    // The index is kept instead of a reference because nested objects append to the vector and may
    // move its elements. In a new archive the first object's class takes slot 1 and the object
    // slot 2. A second object of that class then takes slot 3, if the first held no others.
    const std::size_t index = m_loadMap.size();
    // The object is entered before its contents are read, so references back to it from inside
    // resolve, and nested objects get the same indices as when stored.
    m_loadMap.push_back({nullptr, obj.get()});
    ++m_mapCount;
    m_schema = schema;
    try {
        obj->Serialize(*this);
    } catch (...) {
        // The object is destroyed on the way out: a later back-reference to
        // it must be refused, not answered with a freed pointer.
        m_loadMap[index].obj = nullptr;
        m_schema = static_cast<unsigned>(-1);
        throw;
    }
    m_schema = static_cast<unsigned>(-1);
    return obj.release();
}

CObject* CArchive::ReadOwnedObject(const CRuntimeClass* requiredClass) {
    // A null or a back-reference is refused before the object would be
    // shared between two owners.
    CheckLoading();
    WORD tag;
    const DWORD obTag = ReadTag(*this, tag);
    if (tag != wNewClassTag && !(obTag & dwBigClassTag)) {
        if (obTag == 0) throw CArchiveException(CArchiveException::badIndex, "The file is damaged: an empty object");
        throw CArchiveException(CArchiveException::badIndex, "The file is damaged: an object stored twice");
    }
    return ReadObjectAfterTag(tag, obTag, requiredClass);
}
