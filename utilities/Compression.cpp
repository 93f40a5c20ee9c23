/*
 * Compresses byte blocks into zlib or raw deflate streams and inflates zlib, raw deflate or gzip
 * blocks under a size limit. Writing runs through one function that picks zlib for small blocks
 * and a per-thread libdeflate compressor for the rest. Reading runs through one inflate loop that
 * hands pieces of output to a callback, which appends them to a vector or copies them into the
 * caller's buffer. The objects add a format, a name for error texts and the bytes of the last
 * result.
 */
#include "utilities/Compression.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <new>

namespace {

// Which of the three forms a block is in, from its first bytes: gzip starts
// with 1F 8B, a zlib stream with a CMF/FLG pair (method 8, window <= 32K,
// header check divisible by 31); everything else is taken as raw deflate.
int WindowBitsFor(const std::uint8_t* bytes, std::size_t count) {
    // The return value is zlib's windowBits: 16 added asks for a gzip wrapper, a negative value
    // for no wrapper at all. The bytes 78 9C pass the second test: the low half is 8, the high
    // half 7, and 0x789C is 30876, which is 31 times 996. Fewer than two bytes count as raw
    // deflate.
    if (count >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) return 16 + MAX_WBITS;
    if (count >= 2 && (bytes[0] & 0x0F) == 8 && (bytes[0] >> 4) <= 7 &&
        ((bytes[0] << 8) | bytes[1]) % 31 == 0)
        return MAX_WBITS;
    return -MAX_WBITS;
}

std::string Failure(const char* name, const char* what) {
    return std::string(name) + ": " + what;
}

}  // namespace

namespace {
// Looked at by the constructor alone: objects that already exist, and CompressBytes, keep working
// while it is false.
std::atomic<bool> g_componentsAvailable{true};
}  // namespace

void SetCompressionComponentsAvailable(bool available) { g_componentsAvailable = available; }
bool AreCompressionComponentsAvailable() { return g_componentsAvailable; }

// Keeps the pointer to name, not a copy, so the text must outlive the object; the derived classes
// pass string literals.
CCompressionObject::CCompressionObject(Format format, const char* name) : m_format(format), m_name(name) {
    if (!g_componentsAvailable)
        throw CCompressionError(std::string("The compression component (") + name + " object) is not available");
}

CCompressionObject::~CCompressionObject() = default;

namespace {

constexpr std::size_t kSmallBlockBytes = 1024;

// The compressor of the calling thread, made once: blocks are compressed on
// several threads at a time (a document's arrays while it is saved).
libdeflate_compressor* ThreadCompressor() {
    struct Owner {
        // A failed allocation leaves null here for the rest of the thread's life, since the owner
        // is initialised once; CompressBytes turns that into an exception.
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(kCompressionLevel);
        ~Owner() {
            if (compressor) libdeflate_free_compressor(compressor);
        }
    };
    thread_local Owner owner;
    return owner.compressor;
}

// zlib itself, for small blocks: libdeflate stores those uncompressed,
// zlib still makes them smaller.
std::vector<std::uint8_t> ZlibCompress(CCompressionObject::Format format, const std::uint8_t* bytes, std::size_t count) {
    const char* name = format == CCompressionObject::Format::zlib ? "Compress" : "Deflate";
    z_stream zs{};
    const int bits = format == CCompressionObject::Format::zlib ? MAX_WBITS : -MAX_WBITS;
    // Small blocks use zlib's own default level; kCompressionLevel applies to libdeflate only.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw CCompressionError(std::string("Memory allocation error in ") + name + "!");
    std::vector<std::uint8_t> out;
    try {
        // deflateBound gives the largest size the stream can take, so the buffer is sized once and
        // the loop never has to grow it.
        out.resize(deflateBound(&zs, static_cast<uLong>(count)));
    } catch (const std::bad_alloc&) {
        deflateEnd(&zs);
        throw CCompressionError(std::string("Memory allocation error in ") + name + "!");
    }
    // avail_in and avail_out are 32 bits wide: feed and collect in pieces.
    std::size_t inDone = 0, outDone = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const std::size_t inPiece = std::min<std::size_t>(count - inDone, UINT_MAX);
        const std::size_t outPiece = std::min<std::size_t>(out.size() - outDone, UINT_MAX);
        zs.next_in = const_cast<Bytef*>(bytes + inDone);
        zs.avail_in = static_cast<uInt>(inPiece);
        zs.next_out = out.data() + outDone;
        zs.avail_out = static_cast<uInt>(outPiece);
        // Z_FINISH is given only when this piece reaches the end of the input. Ten bytes go in
        // with it at once, and zero bytes still give a complete, non-empty stream.
        rc = deflate(&zs, inDone + inPiece == count ? Z_FINISH : Z_NO_FLUSH);
        inDone += inPiece - zs.avail_in;
        outDone += outPiece - zs.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) break;
        // Z_BUF_ERROR alone means only that no progress was made; with the buffer full as well,
        // another pass could not help.
        if (rc == Z_BUF_ERROR && outDone == out.size()) break;
    }
    const std::size_t produced = outDone;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw CCompressionError(Failure(name, "compression failed"));
    out.resize(produced);
    return out;
}

}  // namespace

std::vector<std::uint8_t> CompressBytes(CCompressionObject::Format format, const std::uint8_t* bytes,
                                        std::size_t count) {
    if (count < kSmallBlockBytes) return ZlibCompress(format, bytes, count);
    const bool zlib = format == CCompressionObject::Format::zlib;
    const char* name = zlib ? "Compress" : "Deflate";
    libdeflate_compressor* compressor = ThreadCompressor();
    if (!compressor) throw CCompressionError(std::string("Memory allocation error in ") + name + "!");
    std::vector<std::uint8_t> out;
    try {
        out.resize(zlib ? libdeflate_zlib_compress_bound(compressor, count)
                        : libdeflate_deflate_compress_bound(compressor, count));
    } catch (const std::bad_alloc&) {
        throw CCompressionError(std::string("Memory allocation error in ") + name + "!");
    } catch (const std::length_error&) {
        throw CCompressionError(std::string("Memory allocation error in ") + name + "!");
    }
    const std::size_t produced = zlib ? libdeflate_zlib_compress(compressor, bytes, count, out.data(), out.size())
                                      : libdeflate_deflate_compress(compressor, bytes, count, out.data(), out.size());
    if (produced == 0) throw CCompressionError(Failure(name, "compression failed"));
    out.resize(produced);
    return out;
}

const std::uint8_t* CCompressionObject::Compress(const std::uint8_t* bytes, long count, long* resultCount) {
    // The old bytes are given up before the new ones are made, so that both need not fit in memory
    // together. For this reason bytes must not point into the previous result of the same object.
    m_result.clear();
    m_result.shrink_to_fit();
    if (count < 0) throw CCompressionError(Failure(m_name, "negative byte count"));
    m_result = CompressBytes(m_format, bytes, static_cast<std::size_t>(count));
    if (m_result.size() > static_cast<std::size_t>(LONG_MAX))
        throw CCompressionError(Failure(m_name, "result too large"));
    if (resultCount) *resultCount = static_cast<long>(m_result.size());
    return m_result.data();
}

namespace {

// Inflates a whole block, handing each piece of output to put(data, n).
// Output beyond limit bytes is refused before it is handed on, or, with
// cutAtLimit, dropped: the first limit bytes are handed on and the rest of
// the block is decoded only to check it.
template <class Put>
void InflateBounded(const char* name, const std::uint8_t* bytes, std::size_t count, std::size_t limit, Put put,
                    bool cutAtLimit = false) {
    z_stream zs{};
    if (inflateInit2(&zs, WindowBitsFor(bytes, count)) != Z_OK)
        throw CCompressionError(std::string("Memory allocation error in ") + name + "!");
    std::uint8_t chunk[1 << 15];
    std::size_t inDone = 0, total = 0;
    int rc = Z_OK;
    bool overflow = false;
    while (true) {
        const std::size_t inPiece = std::min<std::size_t>(count - inDone, UINT_MAX);
        zs.next_in = const_cast<Bytef*>(bytes + inDone);
        zs.avail_in = static_cast<uInt>(inPiece);
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        inDone += inPiece - zs.avail_in;
        const std::size_t produced = sizeof chunk - zs.avail_out;
        // total never exceeds limit, so the subtraction cannot wrap. With a limit of 40000, a
        // first full piece of 32768 leaves room for 7232; a larger second piece is refused or,
        // when cutting, handed on up to those 7232 bytes.
        if (produced > limit - total) {
            if (!cutAtLimit) {
                // A flag instead of a throw, so that inflateEnd runs first.
                overflow = true;
                break;
            }
            // The rest is decoded only to check the block (its checksum
            // included) and then dropped.
            if (limit > total) put(chunk, limit - total);
            total = limit;
        } else {
            if (produced > 0) put(chunk, produced);
            total += produced;
        }
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        // rc is not Z_STREAM_END here, so the block is reported below as incomplete.
        if (produced == 0 && inPiece - zs.avail_in == 0) break;  // no progress: input ended early
    }
    inflateEnd(&zs);
    if (overflow)
        throw CCompressionError(Failure(name, "the compressed block holds more data than its record states"));
    if (rc == Z_MEM_ERROR) throw CCompressionError(std::string("Memory allocation error in ") + name + "!");
    if (rc != Z_STREAM_END) throw CCompressionError(Failure(name, "the compressed block is damaged or incomplete"));
}

}  // namespace

// Leaves the object's kept result untouched. When it throws, out may already hold the beginning of
// the data, since pieces are copied as they are decoded.
std::size_t CCompressionObject::DecompressInto(const std::uint8_t* bytes, std::size_t count, std::uint8_t* out,
                                               std::size_t capacity) const {
    std::size_t done = 0;
    InflateBounded(m_name, bytes, count, capacity, [&](const std::uint8_t* data, std::size_t n) {
        std::memcpy(out + done, data, n);
        done += n;
    });
    return done;
}

// Returns the smaller of capacity and the decoded size: 40000 bytes into a buffer of 100 give 100.
// Damage found further on still throws, after the buffer has been filled.
std::size_t CCompressionObject::DecompressPrefix(const std::uint8_t* bytes, std::size_t count, std::uint8_t* out,
                                                 std::size_t capacity) const {
    std::size_t done = 0;
    InflateBounded(
        m_name, bytes, count, capacity,
        [&](const std::uint8_t* data, std::size_t n) {
            std::memcpy(out + done, data, n);
            done += n;
        },
        true);
    return done;
}

const std::uint8_t* CCompressionObject::Decompress(const std::uint8_t* bytes, long count, long* resultCount,
                                                   std::size_t maxResult) {
    m_result.clear();
    m_result.shrink_to_fit();
    if (count < 0) throw CCompressionError(Failure(m_name, "negative byte count"));
    // The length is reported as a long, which has 32 bits on Windows, so the bound is held to what
    // a long can state.
    if (maxResult > static_cast<std::size_t>(LONG_MAX)) maxResult = static_cast<std::size_t>(LONG_MAX);
    // The result grows with the real output, never past maxResult.
    std::vector<std::uint8_t> out;
    try {
        InflateBounded(m_name, bytes, static_cast<std::size_t>(count), maxResult,
                       [&](const std::uint8_t* data, std::size_t n) { out.insert(out.end(), data, data + n); });
    } catch (const std::bad_alloc&) {
        throw CCompressionError(std::string("Memory allocation error in ") + m_name + "!");
    }
    // Reached only after the whole block has been decoded, so a failed call leaves an empty
    // result. For a block that decodes to nothing the returned pointer may be null, with a length
    // of 0.
    m_result = std::move(out);
    if (resultCount) *resultCount = static_cast<long>(m_result.size());
    return m_result.data();
}
