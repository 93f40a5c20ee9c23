// The two compression objects that numeric array records store their value
// blocks through.
//
// CCompressObject writes a zlib stream, CDeflateObject raw deflate, both
// made by libdeflate at kCompressionLevel (the same streams that zlib reads
// and writes, made several times faster; blocks below 1 KB by zlib, which
// makes them smaller), safe to use on several threads at once, each with
// its own object. Reading goes through zlib. Both
// decompress zlib, raw deflate and gzip input alike (the form is recognised
// from the first bytes), so a block written by either object reads back
// through either one. Decompression is always bounded: output past the
// stated maximum is refused instead of being produced, so a damaged or
// hostile block cannot make the reader allocate more than it expects.
//
// Like the component objects they stand in for, each wrapper keeps the byte
// array of its last result, valid until its next call or its destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A failing compression or decompression (damaged input, output past its
// bound, no memory). what() is a text for the user.
class CCompressionError : public std::runtime_error {
public:
    explicit CCompressionError(const std::string& text) : std::runtime_error(text) {}
};

// The compression level of every block written: of the levels that keep a
// document's save short, the one with the smallest files.
constexpr int kCompressionLevel = 3;

// Default bound of Decompress when the caller gives none: 256 MiB.
constexpr std::size_t kDefaultDecompressLimit = std::size_t{256} << 20;

class CCompressionObject {
public:
    enum class Format { zlib, rawDeflate };

    virtual ~CCompressionObject();
    CCompressionObject(const CCompressionObject&) = delete;
    CCompressionObject& operator=(const CCompressionObject&) = delete;

    // Compresses count bytes; returns the result (kept by the object) and
    // its length in resultCount. Throws CCompressionError on failure.
    const std::uint8_t* Compress(const std::uint8_t* bytes, long count, long* resultCount);
    // Decompresses count bytes of zlib, raw deflate or gzip; at most
    // maxResult bytes may come out, more is refused. Returns the result
    // (kept by the object). Throws CCompressionError on failure.
    const std::uint8_t* Decompress(const std::uint8_t* bytes, long count, long* resultCount,
                                   std::size_t maxResult = kDefaultDecompressLimit);

    // Decompresses into a caller's buffer of capacity bytes without keeping
    // anything; returns the number of bytes written. Output that would pass
    // capacity is refused (CCompressionError), as is damaged input.
    std::size_t DecompressInto(const std::uint8_t* bytes, std::size_t count, std::uint8_t* out,
                               std::size_t capacity) const;

    // As DecompressInto, but output past capacity is cut off instead of
    // refused: the first capacity bytes are kept, and the rest of the block
    // is decoded only to check that it is whole.
    std::size_t DecompressPrefix(const std::uint8_t* bytes, std::size_t count, std::uint8_t* out,
                                 std::size_t capacity) const;

    Format GetFormat() const { return m_format; }
    const char* GetName() const { return m_name; }

protected:
    // Throws CCompressionError while the components are switched off.
    CCompressionObject(Format format, const char* name);

private:
    Format m_format;
    const char* m_name;
    std::vector<std::uint8_t> m_result;
};

// The Compress object: zlib streams.
class CCompressObject : public CCompressionObject {
public:
    CCompressObject() : CCompressionObject(Format::zlib, "Compress") {}
};

// The Deflate object: raw deflate.
class CDeflateObject : public CCompressionObject {
public:
    CDeflateObject() : CCompressionObject(Format::rawDeflate, "Deflate") {}
};

// Switches the compression objects off (tests of the paths taken when the
// compression component is missing): while off, creating either object
// throws CCompressionError. On by default.
void SetCompressionComponentsAvailable(bool available);
bool AreCompressionComponentsAvailable();

// Free forms used by the tests and by code that needs no kept result.
std::vector<std::uint8_t> CompressBytes(CCompressionObject::Format format, const std::uint8_t* bytes,
                                        std::size_t count);
