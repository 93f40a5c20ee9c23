// Builds byte images of files by hand, field by field, in little-endian
// (the archive form) or big-endian (older files) order, so that tests can
// state a format independently of the code that writes it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteBuilder {
public:
    explicit ByteBuilder(bool bigEndian = false) : m_big(bigEndian) {}

    ByteBuilder& U8(std::uint8_t v) { bytes.push_back(v); return *this; }
    ByteBuilder& U16(std::uint16_t v) { return Number(v, 2); }
    ByteBuilder& U32(std::uint32_t v) { return Number(v, 4); }
    ByteBuilder& U64(std::uint64_t v) { return Number(v, 8); }
    ByteBuilder& I16(std::int16_t v) { return Number(static_cast<std::uint16_t>(v), 2); }
    ByteBuilder& I32(std::int32_t v) { return Number(static_cast<std::uint32_t>(v), 4); }
    ByteBuilder& I64(std::int64_t v) { return Number(static_cast<std::uint64_t>(v), 8); }
    ByteBuilder& F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return Number(bits, 8);
    }
    ByteBuilder& Raw(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    ByteBuilder& Raw(const std::vector<std::uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    ByteBuilder& Zeros(std::size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    // Text in a field of fixed size, padded with zero bytes.
    ByteBuilder& Padded(const std::string& text, std::size_t size) {
        Raw(text.substr(0, size));
        return Zeros(size > text.size() ? size - text.size() : 0);
    }
    // The archive's short string form: a length byte below 255, then the text.
    ByteBuilder& Str(const std::string& text) {
        U8(static_cast<std::uint8_t>(text.size()));
        return Raw(text);
    }
    // The archive's count form below 0xFFFF.
    ByteBuilder& Count(std::uint16_t n) { return U16(n); }
    // A numeric array record (CDoubleArray) with its values stored raw:
    // version, count, x and y sizes (x defaults to the count), then, from
    // version 0x08010001 on, the compression mode 0, and the values.
    ByteBuilder& RawValueArray(const std::vector<double>& values, std::uint32_t version = 0x08010001,
                               std::int32_t sizeX = -1, std::int32_t sizeY = 0) {
        const auto n = static_cast<std::int32_t>(values.size());
        U32(version).I32(n).I32(sizeX < 0 ? n : sizeX).I32(sizeY);
        if (version >= 0x08010001) I32(0);
        for (double v : values) F64(v);
        return *this;
    }
    // A string-array record of short strings: the count, then each string.
    ByteBuilder& StrArray(const std::vector<std::string>& texts) {
        Count(static_cast<std::uint16_t>(texts.size()));
        for (const auto& t : texts) Str(t);
        return *this;
    }
    // A class met for the first time in an object array: new-class tag,
    // schema, name length and name.
    ByteBuilder& NewClass(const std::string& name, std::uint16_t schema) {
        U16(0xFFFF).U16(schema).U16(static_cast<std::uint16_t>(name.size()));
        return Raw(name);
    }

    std::vector<std::uint8_t> bytes;

private:
    ByteBuilder& Number(std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = m_big ? 8 * (size - 1 - i) : 8 * i;
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
        return *this;
    }
    bool m_big;
};
