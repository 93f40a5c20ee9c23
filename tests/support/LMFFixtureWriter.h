// Writes list-mode test files byte by byte, independently of the program's
// own writer: little-endian numbers, framework strings, fixed NUL-padded
// fields, and whole headers of the three layouts.
#pragma once
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A byte buffer that grows at its end. The append methods return the object itself, so a header
// reads as one chain of fields in file order. Numbers are split by shifts, which gives
// little-endian bytes on any host, and signed and floating-point values pass through the unsigned
// methods of the same width. PutU64At is the exception: it changes bytes already written, for a
// size known only at the end.
class LMFBytes {
public:
    std::vector<std::uint8_t> bytes;

    LMFBytes& U8(std::uint8_t v);
    LMFBytes& U16(std::uint16_t v);
    LMFBytes& U32(std::uint32_t v);
    LMFBytes& U64(std::uint64_t v);
    // The cast keeps the two's complement bits, so -1 becomes four 0xFF bytes.
    LMFBytes& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    LMFBytes& I64(std::int64_t v) { return U64(static_cast<std::uint64_t>(v)); }
    LMFBytes& F32(float v);
    LMFBytes& F64(double v);
    LMFBytes& Raw(const std::vector<std::uint8_t>& more);
    LMFBytes& Raw(const std::string& more);
    // The framework's string form: length byte, or 0xFF and a 16-bit length,
    // or 0xFF 0xFFFF and a 32-bit length; then the bytes.
    LMFBytes& Text(const std::string& s);
    // A text field of fixed width, NUL-padded (cut when longer).
    LMFBytes& Fixed(const std::string& s, std::size_t width);
    // Overwrites 8 bytes at offset (little-endian).
    void PutU64At(std::size_t offset, std::uint64_t v);
    // Also the offset at which the next field will start.
    std::size_t Size() const { return bytes.size(); }
};

// The fields of a header of the two layouts with a magic.
struct LMFFixtureHeader {
    // The default has neither 0x20000000 nor 0x40000000 set, so history and danSources stay
    // unwritten until a test adds those bits.
    std::uint32_t word = 0x74657;
    std::int32_t dataFormat = 2;
    std::uint64_t valuesPerEvent = 4;
    // A value other than 0 is stored unchanged, even if it does not match the real size.
    std::uint64_t headerSize = 0;  // 0: the real end of the fixed header is stored
    std::uint64_t userHeaderSize = 0;
    std::uint64_t eventCount = 0;
    std::int64_t startTime = 0;
    std::int64_t stopTime = 0;
    std::string version = "10.1.0.0";
    std::string path = "C:\\data\\run.lmf";
    std::string comment = "comment";
    std::vector<std::string> history;                             // written when the word has 0x20000000
    std::vector<std::pair<std::string, std::string>> danSources;  // written when it has 0x40000000
};

// Current layout (64-bit counts) and older layout (32-bit counts).
LMFBytes BuildMagic64Header(const LMFFixtureHeader& h);
// Writes neither history nor danSources, even when the word has their bits.
LMFBytes BuildMagic32Header(const LMFFixtureHeader& h);

// The oldest layout: 92 bytes without a magic.
struct LMFFixtureOldestHeader {
    std::string text1 = "first text";
    std::string text2 = "short";
    std::uint16_t dataFormat = 2;
    std::uint32_t packedStart = 0;
    std::uint32_t packedStop = 0;
    std::uint16_t valuesPerEvent = 4;
    std::uint32_t eventCount = 0;
    std::string text3 = "third text";
    std::string text4 = "fourth text";
};
LMFBytes BuildOldestHeader(const LMFFixtureOldestHeader& h);

// A unique empty folder for one test, removed by the destructor.
class LMFTempFolder {
public:
    LMFTempFolder();
    ~LMFTempFolder();
    LMFTempFolder(const LMFTempFolder&) = delete;
    LMFTempFolder& operator=(const LMFTempFolder&) = delete;
    std::string Path(const std::string& name) const;
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
};

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// ---- definitions
inline LMFBytes& LMFBytes::U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
}

inline LMFBytes& LMFBytes::U16(std::uint16_t v) {
    // Low byte first: 0x1234 is written as 34 12.
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}

inline LMFBytes& LMFBytes::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}

inline LMFBytes& LMFBytes::U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}

inline LMFBytes& LMFBytes::F32(float v) {
    std::uint32_t u;
    // Copies the bit pattern without converting the value: 1.5f is 0x3FC00000 and is written as 00
    // 00 C0 3F.
    std::memcpy(&u, &v, 4);
    return U32(u);
}

inline LMFBytes& LMFBytes::F64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    return U64(u);
}

inline LMFBytes& LMFBytes::Raw(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

inline LMFBytes& LMFBytes::Raw(const std::string& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

inline LMFBytes& LMFBytes::Text(const std::string& s) {
    // The length picks the form: 254 is the single byte FE, while 255 needs FF FF 00 because 0xFF
    // is the marker for a longer form.
    if (s.size() < 0xFF) {
        U8(static_cast<std::uint8_t>(s.size()));
    } else if (s.size() < 0xFFFE) {
        // Lengths 65534 and 65535 do not come here but take the 32-bit form below; 0xFFFF is its
        // marker.
        U8(0xFF).U16(static_cast<std::uint16_t>(s.size()));
    } else {
        U8(0xFF).U16(0xFFFF).U32(static_cast<std::uint32_t>(s.size()));
    }
    return Raw(s);
}

inline LMFBytes& LMFBytes::Fixed(const std::string& s, std::size_t width) {
    // A text that fills the width or exceeds it leaves no NUL at the end of the field.
    for (std::size_t i = 0; i < width; ++i) bytes.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    return *this;
}

inline void LMFBytes::PutU64At(std::size_t offset, std::uint64_t v) {
    // The buffer does not grow here: at() throws std::out_of_range when the offset reaches past
    // its end.
    for (int i = 0; i < 8; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// Shared end of both layouts with a magic. The three texts use the framework's string form, while
// strings in the blocks have a plain 32-bit length in front.
inline void AppendTextsAndBlocks(LMFBytes& b, const LMFFixtureHeader& h, bool blocks) {
    b.Text(h.version).Text(h.path).Text(h.comment);
    if (!blocks) return;
    if (h.word & 0x20000000u) {
        // The count is written even for an empty history, so the set bit is always followed by a
        // block.
        b.U32(static_cast<std::uint32_t>(h.history.size()));
        for (const auto& line : h.history) b.U32(static_cast<std::uint32_t>(line.size())).Raw(line);
    }
    if (h.word & 0x40000000u) {
        // Counts strings, not pairs: two sources give 4.
        b.U32(static_cast<std::uint32_t>(h.danSources.size() * 2));
        for (const auto& [name, text] : h.danSources) {
            b.U32(static_cast<std::uint32_t>(name.size())).Raw(name);
            b.U32(static_cast<std::uint32_t>(text.size())).Raw(text);
        }
    }
}

inline LMFBytes BuildMagic64Header(const LMFFixtureHeader& h) {
    LMFBytes b;
    b.U32(h.word).I32(h.dataFormat).U64(h.valuesPerEvent).U64(h.headerSize).U64(h.userHeaderSize);
    b.U64(h.eventCount).I64(h.startTime).I64(h.stopTime);
    AppendTextsAndBlocks(b, h, true);
    // The header size field is at offset 16, after 4 + 4 + 8 bytes. It can be filled in only now,
    // because the texts and blocks vary in length.
    if (h.headerSize == 0) b.PutU64At(16, b.Size());
    return b;
}

inline LMFBytes BuildMagic32Header(const LMFFixtureHeader& h) {
    LMFBytes b;
    // Counts are cut to their low 32 bits in this layout.
    b.U32(h.word).I32(h.dataFormat).U32(static_cast<std::uint32_t>(h.valuesPerEvent));
    // Remembers where the size field begins (4 + 4 + 4 = 12) so that it can be filled in below.
    const std::size_t headerSizeAt = b.Size();
    b.U32(static_cast<std::uint32_t>(h.headerSize)).U32(static_cast<std::uint32_t>(h.userHeaderSize));
    b.U32(static_cast<std::uint32_t>(h.eventCount)).I64(h.startTime).I64(h.stopTime);
    AppendTextsAndBlocks(b, h, false);
    if (h.headerSize == 0) {
        const auto size = static_cast<std::uint32_t>(b.Size());
        // Patches four bytes only; PutU64At would also overwrite the user header size that
        // follows.
        for (int i = 0; i < 4; ++i) b.bytes[headerSizeAt + i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    return b;
}

inline LMFBytes BuildOldestHeader(const LMFFixtureOldestHeader& h) {
    LMFBytes b;
    // The widths add up to the fixed size: 21 + 13 + 2 + 4 + 4 + 2 + 4 + 21 + 21 = 92.
    b.Fixed(h.text1, 21).Fixed(h.text2, 13).U16(h.dataFormat).U32(h.packedStart).U32(h.packedStop);
    b.U16(h.valuesPerEvent).U32(h.eventCount).Fixed(h.text3, 21).Fixed(h.text4, 21);
    return b;
}

inline LMFTempFolder::LMFTempFolder() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    // The process id separates test programs running at once, the counter separates folders within
    // one program.
    m_folder = (base / ("lmf-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))).string();
    // Process ids are reused, so a folder left by an earlier run may have this name; clearing it
    // first makes the new one empty.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
}

inline LMFTempFolder::~LMFTempFolder() {
    std::error_code ec;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all(m_folder, ec);
}

// Only builds the path; no file is created.
inline std::string LMFTempFolder::Path(const std::string& name) const { return m_folder + "/" + name; }

inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also catches a file that could not be opened, since writing to a failed stream leaves it
    // failed.
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector, not an exception, so a missing file
    // looks like an empty one.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
