// Persistent objects and the archive they are written to and read from.
//
// The byte form is the one the desktop framework's archives use, so document
// files written on either platform open on the other: little-endian numbers,
// strings as a length byte with 0xFF escapes to 16, 32 and 64 bits (0xFFFE
// marks a UTF-16 string), counts as a 16-bit word with escapes, and object
// tags that write a class's name and schema the first time it occurs and a
// back-reference afterwards.
//
// Loading is strict: every length and count is checked against the bytes left
// in the stream before anything is allocated, and a damaged archive raises
// CArchiveException instead of reading past its end.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CArchive;
class CObject;

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;

// Thrown by archives and streams on damaged data or failed input/output.
class CArchiveException : public std::runtime_error {
public:
    enum Cause {
        none,
        generic,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        ioFailure,
        tooLarge,
    };
    CArchiveException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
    Cause m_cause;
};

// Run-time class information of a persistent object: its name, its schema
// number and how to make an empty one when an archive names it.
struct CRuntimeClass {
    const char* m_lpszClassName;
    unsigned m_wSchema;  // VERSIONABLE_SCHEMA may be or-ed in: any stored schema is accepted
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

constexpr unsigned VERSIONABLE_SCHEMA = 0x80000000u;

// Name -> class, for the classes an archive may create while loading.
class CClassRegistry {
public:
    static CClassRegistry& Instance();
    void Register(const CRuntimeClass* cls);
    const CRuntimeClass* Find(std::string_view name) const;

private:
    std::map<std::string, const CRuntimeClass*, std::less<>> m_classes;
};

// Registers a class with the registry when the program or a library loads.
struct CClassRegistration {
    explicit CClassRegistration(const CRuntimeClass* cls) { CClassRegistry::Instance().Register(cls); }
};

// Base of every persistent object.
class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    bool IsSerializable() const { return GetRuntimeClass()->m_pfnCreateObject != nullptr; }

    static const CRuntimeClass classCObject;
};

// Declares the run-time class of a persistent, dynamically creatable class.
#define VARNEX_DECLARE_SERIAL(class_name)                                 \
public:                                                                   \
    static const CRuntimeClass class##class_name;                        \
    const CRuntimeClass* GetRuntimeClass() const override;               \
    static CObject* CreateObject();

// Defines it, with the schema written into archives, and registers it.
#define VARNEX_IMPLEMENT_SERIAL(class_name, base_class, schema)                             \
    CObject* class_name::CreateObject() { return new class_name; }                          \
    const CRuntimeClass class_name::class##class_name = {#class_name, (schema),              \
                                                         &class_name::CreateObject,          \
                                                         &base_class::class##base_class};    \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return &class##class_name; } \
    static CClassRegistration s_registration_##class_name(&class_name::class##class_name);

#define VARNEX_RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// A byte stream under an archive. Reads return what they could; archives
// check the counts. BytesLeft lets loaders refuse lengths past the end.
class CArchiveStream {
public:
    virtual ~CArchiveStream() = default;
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual void Write(const void* buffer, std::size_t count) = 0;  // throws on failure
    virtual std::uint64_t Position() const = 0;
    virtual std::uint64_t Length() const = 0;
    virtual void Seek(std::uint64_t position) = 0;
    virtual void Flush() {}
    std::uint64_t BytesLeft() const {
        const auto pos = Position(), len = Length();
        return pos < len ? len - pos : 0;
    }
};

// A stream over bytes in memory (clipboard records, tests).
class CMemoryStream : public CArchiveStream {
public:
    CMemoryStream() = default;
    explicit CMemoryStream(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t Position() const override { return m_pos; }
    std::uint64_t Length() const override { return m_bytes.size(); }
    void Seek(std::uint64_t position) override;
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t> TakeBytes() { m_pos = 0; return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// A stream over a file, with its own buffer.
class CFileStream : public CArchiveStream {
public:
    enum Mode { modeRead, modeCreate, modeReadWrite };
    CFileStream() = default;
    ~CFileStream() override;
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // Returns false (and leaves errno) when the file cannot be opened.
    bool Open(const std::string& path, Mode mode, std::size_t bufferSize = 1 << 16);
    // Flushes and closes; throws when the last writes fail.
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    const std::string& GetFilePath() const { return m_path; }

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t Position() const override { return m_position; }
    std::uint64_t Length() const override { return m_length; }
    void Seek(std::uint64_t position) override;
    void Flush() override;

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::vector<char> m_buffer;
    // Kept by the stream itself: loaders ask for both before every length
    // they read, and asking the file each time costs a seek and a refill.
    std::uint64_t m_position = 0;
    std::uint64_t m_length = 0;
};

class CArchive {
public:
    enum Mode { load = 1, store = 0 };
    static constexpr WORD wNullTag = 0;
    static constexpr WORD wNewClassTag = 0xFFFF;
    static constexpr WORD wClassTag = 0x8000;
    static constexpr DWORD dwBigClassTag = 0x80000000u;
    static constexpr WORD wBigObjectTag = 0x7FFF;
    static constexpr DWORD nMaxMapCount = 0x3FFFFFFE;

    // fileName is the name of the file behind the archive ("" for memory):
    // records that compress their values choose the kind by its ending.
    CArchive(CArchiveStream& stream, Mode mode, std::string fileName = {});
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    const std::string& GetFileName() const { return m_fileName; }
    CArchiveStream& GetStream() { return m_stream; }
    std::uint64_t BytesLeft() const { return m_stream.BytesLeft(); }

    // The schema of the object being loaded, as read from its class tag
    // (-1 when none was read).
    unsigned GetObjectSchema();
    void SetObjectSchema(unsigned schema) { m_schema = schema; }

    // Raw bytes. Read throws endOfFile when fewer bytes are left.
    void Read(void* buffer, std::size_t count);
    void Write(const void* buffer, std::size_t count);
    void Flush() { m_stream.Flush(); }

    // Throws endOfFile unless count items of itemSize bytes can still be read.
    void EnsureAvailable(std::uint64_t count, std::uint64_t itemSize = 1);

    CArchive& operator<<(std::uint8_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int8_t v) { return WriteLE(v); }
    CArchive& operator<<(char v) { return WriteLE(v); }
    CArchive& operator<<(std::uint16_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int16_t v) { return WriteLE(v); }
    CArchive& operator<<(std::uint32_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int32_t v) { return WriteLE(v); }
    CArchive& operator<<(std::uint64_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int64_t v) { return WriteLE(v); }
    CArchive& operator<<(float v) { return WriteLE(v); }
    CArchive& operator<<(double v) { return WriteLE(v); }
    CArchive& operator<<(bool v) = delete;  // the framework's BOOL is 32 bits: write a BOOL
    CArchive& operator<<(const std::string& s) { WriteString(s); return *this; }
    CArchive& operator<<(const char* s) { WriteString(s); return *this; }
    CArchive& operator<<(const CObject* obj) { WriteObject(obj); return *this; }

    CArchive& operator>>(std::uint8_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int8_t& v) { return ReadLE(v); }
    CArchive& operator>>(char& v) { return ReadLE(v); }
    CArchive& operator>>(std::uint16_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int16_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::uint32_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int32_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::uint64_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int64_t& v) { return ReadLE(v); }
    CArchive& operator>>(float& v) { return ReadLE(v); }
    CArchive& operator>>(double& v) { return ReadLE(v); }
    CArchive& operator>>(bool& v) = delete;
    CArchive& operator>>(std::string& s) { s = ReadString(); return *this; }

    // The framework's string form. Wide (UTF-16) strings are read into 8-bit
    // text: code points up to 255 become that byte, others '?'.
    void WriteString(std::string_view s);
    std::string ReadString();

    // The framework's count form (array sizes).
    void WriteCount(std::uint64_t count);
    std::uint64_t ReadCount();

    // Object tags. ReadObject creates the object through the class registry;
    // the caller owns it (the archive remembers it only for back-references,
    // which return the same pointer). requiredClass, when given, must be a
    // base of the class read, else badClass is thrown.
    void WriteObject(const CObject* obj);
    CObject* ReadObject(const CRuntimeClass* requiredClass = nullptr);
    void WriteClass(const CRuntimeClass* cls);
    const CRuntimeClass* ReadClass(const CRuntimeClass* requiredClass = nullptr, unsigned* schema = nullptr);

    // An object array in the framework's form: count, then each element as an
    // object tag. Loading refuses null elements and back-references to objects
    // read before, so a damaged file cannot make one object owned twice.
    template <class T>
    void WriteObjectArray(const std::vector<T*>& objects) {
        WriteCount(objects.size());
        for (const T* o : objects) WriteObject(o);
    }
    template <class T>
    std::vector<std::unique_ptr<T>> ReadObjectArray(const CRuntimeClass* requiredClass) {
        const std::uint64_t n = ReadCount();
        EnsureAvailable(n, 2);  // every element needs at least its tag
        std::vector<std::unique_ptr<T>> out;
        out.reserve(static_cast<std::size_t>(n));
        for (std::uint64_t i = 0; i < n; ++i) {
            CObject* o = ReadOwnedObject(requiredClass);
            out.emplace_back(static_cast<T*>(o));
        }
        return out;
    }

    // One object that the caller will own: null and back-references refused.
    CObject* ReadOwnedObject(const CRuntimeClass* requiredClass);

private:
    template <class T>
    CArchive& WriteLE(T v) {
        static_assert(std::endian::native == std::endian::little, "little-endian hosts only");
        Write(&v, sizeof v);
        return *this;
    }
    template <class T>
    CArchive& ReadLE(T& v) {
        Read(&v, sizeof v);
        return *this;
    }
    const CRuntimeClass* ClassFromTag(WORD tag, DWORD obTag, unsigned& schema);
    CObject* ReadObjectAfterTag(WORD tag, DWORD obTag, const CRuntimeClass* requiredClass);
    void CheckStoring() const;
    void CheckLoading() const;

    CArchiveStream& m_stream;
    Mode m_mode;
    std::string m_fileName;
    unsigned m_schema = static_cast<unsigned>(-1);

    // Storing: pointer -> map index. Loading: map index -> pointer (classes
    // and objects share one numbering, starting at 1).
    std::unordered_map<const void*, DWORD> m_storeMap;
    struct LoadEntry {
        const CRuntimeClass* cls = nullptr;
        CObject* obj = nullptr;
        unsigned schema = 0;  // of a class: the schema the file stored with it
    };
    std::vector<LoadEntry> m_loadMap;  // index 0 unused (the null tag)
    DWORD m_mapCount = 1;
};
