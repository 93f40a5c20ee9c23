/*
 * Checks the two compression objects, one writing zlib streams and the other raw deflate, against
 * each other and against zlib itself. Small helpers make repeatable data, wrap it as gzip and copy
 * results out of the objects. The blocks then go through Decompress and DecompressInto whole,
 * damaged or with too little room, and a refusal has to arrive as a CCompressionError. The last
 * test builds and reads streams with plain zlib calls, so that both sides cannot share the same
 * mistake.
 */
#include "utilities/Compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Every seventh byte is the top byte of a linear congruential generator, the others repeat 0 to
// 15, so the data compresses but not to almost nothing. The fixed seed gives the same bytes on
// each run, and a shorter sample is the start of a longer one.
Bytes Sample(std::size_t n) {
    Bytes b(n);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<std::uint8_t>((i % 7 == 0) ? (x >> 24) : (i & 0x0F));
    }
    return b;
}

Bytes Gzip(const Bytes& data) {
    z_stream zs{};
    // Adding 16 to the window bits selects the gzip wrapper. EXPECT is used because ASSERT does
    // not compile in a function that returns a value.
    EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // A single call can finish the stream because the buffer has at least deflateBound bytes;
    // total_out then gives the real length.
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Returns a copy, since the object's own result is only good until its next call.
Bytes Compressed(CCompressionObject& object, const Bytes& data) {
    long n = -1;
    const std::uint8_t* p = object.Compress(data.data(), static_cast<long>(data.size()), &n);
    return Bytes(p, p + n);
}

Bytes Decompressed(CCompressionObject& object, const Bytes& block, std::size_t limit = kDefaultDecompressLimit) {
    long n = -1;
    const std::uint8_t* p = object.Decompress(block.data(), static_cast<long>(block.size()), &n, limit);
    return Bytes(p, p + n);
}

TEST(Compression, ObjectsWriteTheirOwnForms) {
    const Bytes data = Text("CompressComsAvailable Test");
    CCompressObject compress;
    CDeflateObject deflate;
    const Bytes z = Compressed(compress, data);
    const Bytes d = Compressed(deflate, data);
    // Two header bytes and four checksum bytes; the iterator arithmetic below needs at least
    // these.
    ASSERT_GE(z.size(), 6u);
    EXPECT_EQ(z[0], 0x78) << "a zlib stream starts with its CMF byte";
    // The two header bytes, read as one big-endian number, are a multiple of 31: 0x78 0x9C, for
    // example, is 30876 = 31 * 996.
    EXPECT_EQ(((z[0] << 8) | z[1]) % 31, 0);
    // Raw deflate: the same deflate data without the zlib header and trailer.
    EXPECT_EQ(Bytes(z.begin() + 2, z.end() - 4), d);
    EXPECT_STREQ(compress.GetName(), "Compress");
    EXPECT_STREQ(deflate.GetName(), "Deflate");
}

TEST(Compression, EveryFormDecodesThroughEitherObject) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{26}, std::size_t{100000}}) {
        const Bytes data = Sample(size);
        CCompressObject compress;
        CDeflateObject deflate;
        const Bytes forms[] = {Compressed(compress, data), Compressed(deflate, data), Gzip(data)};
        // Nothing tells the reading object which form it gets, so it has to find that out from the
        // block itself.
        for (const Bytes& block : forms) {
            EXPECT_EQ(Decompressed(compress, block), data) << size;
            EXPECT_EQ(Decompressed(deflate, block), data) << size;
            // The spare byte keeps the pointer non-null for size 0, while the room passed on is
            // exactly the size of the data.
            Bytes out(size + 1);
            EXPECT_EQ(deflate.DecompressInto(block.data(), block.size(), out.data(), size), size);
            out.resize(size);
            EXPECT_EQ(out, data);
        }
    }
}

TEST(Compression, ResultIsKeptUntilTheNextCall) {
    CCompressObject compress;
    long n1 = 0, n2 = 0;
    const Bytes first = Sample(500), second = Sample(10);
    const std::uint8_t* p = compress.Compress(first.data(), static_cast<long>(first.size()), &n1);
    // The copy keeps the input of Decompress apart from the object's own result, which that call
    // may replace.
    const Bytes copy(p, p + n1);
    const std::uint8_t* q = compress.Decompress(copy.data(), n1, &n2);
    EXPECT_EQ(Bytes(q, q + n2), first);
    compress.Compress(second.data(), static_cast<long>(second.size()), &n1);
    EXPECT_GT(n1, 0);
}

TEST(Compression, OutputPastTheBoundIsRefused) {
    const Bytes data(4096, 0);  // compresses to a handful of bytes
    CCompressObject compress;
    const Bytes block = Compressed(compress, data);
    EXPECT_EQ(Decompressed(compress, block, 4096).size(), 4096u) << "exactly the bound is fine";
    // One byte below the 4096 that the block holds.
    EXPECT_THROW(Decompressed(compress, block, 4095), CCompressionError);
    Bytes out(100);
    EXPECT_THROW(compress.DecompressInto(block.data(), block.size(), out.data(), out.size()), CCompressionError);
    EXPECT_THROW(compress.DecompressInto(block.data(), block.size(), nullptr, 0), CCompressionError);
}

TEST(Compression, DamagedInputIsRefused) {
    const Bytes data = Sample(3000);
    CCompressObject compress;
    CDeflateObject deflate;
    const Bytes z = Compressed(compress, data);
    const Bytes d = Compressed(deflate, data);
    Bytes badChecksum = z;
    // The last byte belongs to the Adler-32 checksum, so the deflate data is intact and only the
    // final comparison can fail.
    badChecksum.back() ^= 0x01;
    Bytes badGzip = Gzip(data);
    // A gzip stream ends with four bytes of CRC and four of length, so the fifth byte from the end
    // is the last one of the CRC.
    badGzip[badGzip.size() - 5] ^= 0x01;  // crc32
    // Deflate reads bits from the lowest up: 0x07 sets the final-block bit and then type 3, which
    // is reserved. The empty input differs from compressed empty data, which is a valid block of
    // its own.
    struct Case {
        const char* what;
        Bytes block;
    } const cases[] = {
        {"empty input", {}},
        {"zlib stream cut short", Bytes(z.begin(), z.begin() + z.size() / 2)},
        {"zlib stream without its checksum", Bytes(z.begin(), z.end() - 4)},
        {"raw deflate cut short", Bytes(d.begin(), d.begin() + d.size() / 2)},
        {"wrong zlib checksum", badChecksum},
        {"wrong gzip checksum", badGzip},
        {"reserved block type", {0x07, 0x00}},
        {"stored block with a bad length check", {0x01, 0x05, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e'}},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(Decompressed(deflate, c.block), CCompressionError) << c.what;
        // Room for the whole original, so a refusal comes from the damage and not from a short
        // buffer.
        Bytes out(data.size());
        EXPECT_THROW(deflate.DecompressInto(c.block.data(), c.block.size(), out.data(), out.size()), CCompressionError)
            << c.what;
    }
}

TEST(Compression, ErrorsNameTheObject) {
    CDeflateObject deflate;
    const Bytes junk{0x07, 0x00};
    // Caught by hand because EXPECT_THROW would not give access to the message.
    try {
        Decompressed(deflate, junk);
        FAIL() << "no error";
    } catch (const CCompressionError& e) {
        EXPECT_NE(std::string(e.what()).find("Deflate"), std::string::npos) << e.what();
    }
    EXPECT_THROW(deflate.Compress(junk.data(), -1, nullptr), CCompressionError);
}

// Blocks of the writers of older files (zlib itself at its default level, in
// both forms) decode, and the blocks written now decode through zlib's own
// inflate, which is what older programs read them with.
TEST(Compression, OlderBlocksDecodeAndNewOnesDecodeThroughZlib) {
    // The largest size, 3145728 bytes, is far beyond deflate's 32 KB window.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{70000}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        const Bytes data = Sample(size);
        CCompressObject zlibObject;
        CDeflateObject deflateObject;
        for (const bool zlibForm : {true, false}) {
            // An older file's block.
            z_stream zs{};
            // Positive window bits write the zlib header and checksum, negative ones raw deflate.
            ASSERT_EQ(deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, zlibForm ? MAX_WBITS : -MAX_WBITS, 8,
                                   Z_DEFAULT_STRATEGY),
                      Z_OK);
            Bytes old(deflateBound(&zs, static_cast<uLong>(data.size())));
            zs.next_in = const_cast<Bytef*>(data.data());
            zs.avail_in = static_cast<uInt>(data.size());
            zs.next_out = old.data();
            zs.avail_out = static_cast<uInt>(old.size());
            ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
            old.resize(zs.total_out);
            deflateEnd(&zs);
            // The cast gives both branches the common base type, so the conditional yields a
            // reference to one of the two objects.
            EXPECT_EQ(Decompressed(zlibForm ? static_cast<CCompressionObject&>(zlibObject) : deflateObject, old), data);

            // A block written now, through zlib's inflate.
            const Bytes now = Compressed(zlibForm ? static_cast<CCompressionObject&>(zlibObject) : deflateObject, data);
            z_stream in{};
            ASSERT_EQ(inflateInit2(&in, zlibForm ? MAX_WBITS : -MAX_WBITS), Z_OK);
            // The extra 16 bytes let a block that decodes to slightly too much show up as a
            // difference, and keep the output pointer non-null for size 0.
            Bytes out(data.size() + 16);
            in.next_in = const_cast<Bytef*>(now.data());
            in.avail_in = static_cast<uInt>(now.size());
            in.next_out = out.data();
            in.avail_out = static_cast<uInt>(out.size());
            // Z_STREAM_END means the final block was reached and, in the zlib form, that the
            // checksum matched.
            EXPECT_EQ(inflate(&in, Z_FINISH), Z_STREAM_END);
            out.resize(in.total_out);
            inflateEnd(&in);
            EXPECT_EQ(out, data);
        }
    }
}

}  // namespace
