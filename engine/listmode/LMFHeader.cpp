/*
 * Reads, writes and patches the header at the front of a list-mode file. Reading goes from the
 * first 32-bit word to a layout, then to the fixed numbers, which are checked against the file
 * length, and only then to the texts and optional blocks. Writing produces the 64-bit layout only,
 * and its field order must agree with the fixed offsets where numbers are later overwritten in
 * place. Routines that take a file seek first and then put a short-lived buffered archive on it.
 * The readers turn exceptions into a status or false; the writers let them through to the caller.
 */
#include "engine/listmode/LMFHeader.h"

#include "engine/listmode/LMFFile.h"
#include "engine/listmode/LMFEvent.h"
#include "utilities/Conversions.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// A buffer size, not a limit on the header's length; the patch routines use it too.
constexpr std::size_t kHeaderBuffer = 4096;

std::string Num(std::uint64_t v) { return std::to_string(v); }

LMFHeaderReadResult Fail(LMFHeaderStatus status, std::string message) {
    return LMFHeaderReadResult{status, std::move(message)};
}

// A fixed text field ends at its first NUL.
std::string FixedText(const std::uint8_t* p, std::size_t width) {
    // The width bounds the scan, so a field filled to its last byte without a NUL is returned
    // whole.
    std::size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Copies the bytes because the oldest layout has unaligned fields, such as the 32-bit count at
// byte 46, where a pointer cast would be undefined. The bytes are taken in the machine's own
// order, so the result is the little-endian value on a little-endian host.
template <class T>
T LoadLE(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Reads the blocks of a current header: a 32-bit count, then per block its
// 32-bit length and bytes. Every length is checked against what is left of
// the header before it is used.
void ReadBlocks(CArchive& ar, CLMFBufferedStream& stream, bool keep, std::vector<std::string>* out) {
    std::uint32_t n = 0;
    ar >> n;
    ar.EnsureAvailable(n, 4);  // each block needs at least its length
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t len = 0;
        ar >> len;
        // Must come before the string is allocated or the stream is moved: a damaged length could
        // otherwise ask for up to 4 GB.
        ar.EnsureAvailable(len);
        if (keep && out) {
            std::string s(len, '\0');
            ar.Read(s.data(), len);
            out->push_back(std::move(s));
        } else {
            // Skipped blocks still have to be stepped over one by one, since a second set of
            // blocks may follow and its start is stored nowhere.
            stream.Seek(stream.Position() + len);
        }
    }
}

LMFHeaderReadResult ReadOldest(CArchive& ar, std::uint64_t length, LMFHeaderRecord& rec) {
    if (length < LMF_OLDEST_HEADER_SIZE)
        return Fail(LMFHeaderStatus::NotListMode,
                    "The file has no list-mode header: it begins with no known magic number and is shorter than "
                    "the 92 bytes of the oldest header layout.");
    // Byte map of the 92 bytes: text 0-20, short text 21-33, format 34-35, start 36-39, stop
    // 40-43, values per event 44-45, event count 46-49, then texts at 50-70 and 71-91.
    std::uint8_t h[LMF_OLDEST_HEADER_SIZE];
    ar.Read(h, sizeof h);
    const std::string t1 = FixedText(h, 21), t2 = FixedText(h + 21, 13), t3 = FixedText(h + 50, 21),
                      t4 = FixedText(h + 71, 21);
    // Every file without a magic is read in this layout, whatever its text
    // fields hold: the oldest writers put any bytes there.
    rec.OldHeaderTexts = {t1, t3, t4};
    rec.OldHeaderShortText = t2;
    std::uint16_t format = LoadLE<std::uint16_t>(h + 34);
    // A format of 0 or above the last standard one is replaced by LM_UINT16 instead of refusing
    // the file, in line with accepting any bytes in the text fields.
    if (format == 0 || format > kLMFLastStandardFormat) format = LM_UINT16;
    rec.DataFormat = format;
    rec.PackedStartTime = LoadLE<std::uint32_t>(h + 36);
    rec.PackedStopTime = LoadLE<std::uint32_t>(h + 40);
    rec.ValuesPerEvent = LoadLE<std::uint16_t>(h + 44);
    rec.EventCount = LoadLE<std::uint32_t>(h + 46);
    rec.StartTime = LMFPackedTimeToTime(rec.PackedStartTime);
    rec.StopTime = LMFPackedTimeToTime(rec.PackedStopTime);
    rec.Comment = t1 + "\r\n" + t3 + "\r\n" + t4;
    // The layout holds no user header: the module is asked for none, and the
    // first event follows the 92 bytes.
    rec.HeaderSize = LMF_OLDEST_HEADER_SIZE;
    rec.UserHeaderSize = 0;
    return {};
}

// Checks the two stored offsets against the file before anything uses them.
LMFHeaderReadResult CheckOffsets(const LMFHeaderRecord& rec, std::uint64_t fixedPart, std::uint64_t length) {
    // The three tests depend on their order. The second ensures that the subtraction in the third
    // cannot wrap, and subtracting avoids a sum of two stored 64-bit values that could overflow.
    // With a length of 1000, a header size of 600 and a user header of 500, 500 exceeds the 400
    // bytes left and the result is BadLengths.
    if (rec.HeaderSize < fixedPart)
        return Fail(LMFHeaderStatus::Damaged,
                    "The header states a header size of " + Num(rec.HeaderSize) + " bytes, less than its own " +
                        Num(fixedPart) + " bytes of fixed fields (the recording that wrote it may not have ended).");
    if (rec.HeaderSize > length)
        return Fail(LMFHeaderStatus::BadLengths, "The header states a header size of " + Num(rec.HeaderSize) +
                                                     " bytes, but the file holds only " + Num(length) + " bytes.");
    if (rec.UserHeaderSize > length - rec.HeaderSize)
        return Fail(LMFHeaderStatus::BadLengths,
                    "The header states a user header of " + Num(rec.UserHeaderSize) + " bytes at offset " +
                        Num(rec.HeaderSize) + ", past the end of the file (" + Num(length) + " bytes).");
    return {};
}

}  // namespace

// Masking drops the three flag bits: 0x20074657 becomes 0x74657 and selects Magic64, with the
// command-history flag still readable in the unmasked word.
LMFLayout LMFLayoutOfWord(std::uint32_t headerWord) {
    const std::uint32_t magic = headerWord & LMF_MAGIC_MASK;
    if (magic == LMF_MAGIC_64) return LMFLayout::Magic64;
    if (magic == LMF_MAGIC_32) return LMFLayout::Magic32;
    return LMFLayout::Oldest;
}

LMFHeaderReadResult ReadLMFHeaderRecord(CArchiveStream& file, LMFHeaderRecord& rec, bool keepBlocks) {
    try {
        const std::uint64_t length = file.Length();
        file.Seek(0);
        CLMFBufferedArchive header(file, CArchive::load, kHeaderBuffer);
        CArchive& ar = header.Archive();
        // Tested before the first read, so an empty or tiny file gets its own message instead of
        // an end-of-file exception reported as FileError.
        if (length < 4) {
            rec.Layout = LMFLayout::Oldest;
            return Fail(length == 0 ? LMFHeaderStatus::Truncated : LMFHeaderStatus::NotListMode,
                        length == 0 ? "The file is empty." : "The file is too short to hold a list-mode header.");
        }
        std::uint32_t word = 0;
        ar >> word;
        rec.Layout = LMFLayoutOfWord(word);
        // The four bytes just read belong to the first text here, so the stream returns to byte 0
        // and the whole record is read again as 92 bytes.
        if (rec.Layout == LMFLayout::Oldest) {
            rec.HeaderWord = word;
            // Even a word near the magics (0x746xx) is the first text bytes of
            // the oldest layout, which has no magic of its own.
            header.Stream().Seek(0);
            return ReadOldest(ar, length, rec);
        }
        rec.HeaderWord = word;
        const bool wide = rec.Layout == LMFLayout::Magic64;
        const std::uint64_t fixedPart = wide ? LMF_FIXED_PART_64 : LMF_FIXED_PART_32;
        if (length < fixedPart)
            return Fail(LMFHeaderStatus::Truncated, "The file ends inside its header (" + Num(length) + " of " +
                                                        Num(fixedPart) + " bytes of fixed fields).");
        ar >> rec.DataFormat;
        if (wide) {
            ar >> rec.ValuesPerEvent >> rec.HeaderSize >> rec.UserHeaderSize >> rec.EventCount;
        } else {
            // The 32-bit layout needs temporaries of the stored width: reading straight into the
            // 64-bit members would consume 8 bytes each and shift every later field.
            std::uint32_t v = 0, hs = 0, us = 0, n = 0;
            ar >> v >> hs >> us >> n;
            rec.ValuesPerEvent = v;
            rec.HeaderSize = hs;
            rec.UserHeaderSize = us;
            rec.EventCount = n;
        }
        ar >> rec.StartTime >> rec.StopTime;
        // Has to pass before the read limit is set: it guarantees that the limit lies neither
        // before the bytes already consumed nor past the end of the file.
        if (auto r = CheckOffsets(rec, fixedPart, length); !r.Ok()) return r;

        // Texts and blocks must lie inside the header.
        header.Stream().SetReadLimit(rec.HeaderSize);
        try {
            rec.WriterVersion = ar.ReadString();
            rec.HeaderFileName = ar.ReadString();
            rec.Comment = ar.ReadString();
            if (wide && (word & LMF_FLAG_CMDHISTORY))
                ReadBlocks(ar, header.Stream(), keepBlocks, &rec.CommandHistory);
            if (wide && (word & LMF_FLAG_DAN_SOURCE)) {
                std::vector<std::string> texts;
                ReadBlocks(ar, header.Stream(), keepBlocks, &texts);
                // Blocks alternate between name and source text. A trailing block without a
                // partner is dropped, so five blocks give two pairs; when blocks are skipped,
                // texts is empty and the loop does not run.
                for (std::size_t i = 0; i + 1 < texts.size(); i += 2)
                    rec.DAnSources.emplace_back(std::move(texts[i]), std::move(texts[i + 1]));
            }
        } catch (const CArchiveException& e) {
            // Only running into the read limit means a damaged header. Other causes are rethrown
            // to the outer handler, which reports them as FileError.
            if (e.m_cause != CArchiveException::endOfFile) throw;
            return Fail(LMFHeaderStatus::Damaged,
                        "A text or block of the header reaches past the header's end (offset " + Num(rec.HeaderSize) +
                            ").");
        }
        return {};
    } catch (const std::exception& e) {
        return Fail(LMFHeaderStatus::FileError, std::string("Reading the header failed: ") + e.what());
    }
}

static void WriteBlock(CArchive& ar, std::string_view s) {
    // Checked before the cast, which would otherwise cut the length to its low 32 bits and leave a
    // prefix that disagrees with the bytes behind it.
    if (s.size() > UINT32_MAX)
        throw CArchiveException(CArchiveException::tooLarge, "A header block is longer than 4 GB");
    ar << static_cast<std::uint32_t>(s.size());
    ar.Write(s.data(), s.size());
}

// The fixed fields land at bytes 0, 4, 8, 16, 24, 32, 40 and 48 and end at 56; reordering them
// breaks both patch routines. Sizes are written as they stand in rec, not computed. The flags
// alone decide about blocks: a set flag with an empty list writes a count of 0, and a filled list
// without its flag is left out.
void WriteLMFHeaderRecord(CArchive& ar, const LMFHeaderRecord& rec) {
    ar << rec.HeaderWord << rec.DataFormat << rec.ValuesPerEvent << rec.HeaderSize << rec.UserHeaderSize
       << rec.EventCount << rec.StartTime << rec.StopTime;
    ar.WriteString(rec.WriterVersion);
    ar.WriteString(rec.HeaderFileName);
    ar.WriteString(rec.Comment);
    if (rec.HeaderWord & LMF_FLAG_CMDHISTORY) {
        ar << static_cast<std::uint32_t>(rec.CommandHistory.size());
        for (const auto& line : rec.CommandHistory) WriteBlock(ar, line);
    }
    if (rec.HeaderWord & LMF_FLAG_DAN_SOURCE) {
        // The count is in blocks, not pairs, as ReadBlocks expects: three sources are stored as 6.
        ar << static_cast<std::uint32_t>(rec.DAnSources.size() * 2);
        for (const auto& [name, text] : rec.DAnSources) {
            WriteBlock(ar, name);
            WriteBlock(ar, text);
        }
    }
}

// Overwrites 16 bytes in place, so the file must already hold a header of the 64-bit layout; this
// is not checked here.
void PatchLMFHeaderOffsets(CArchiveStream& file, std::uint64_t headerSize, std::uint64_t userHeaderSize) {
    file.Seek(LMF_OFFSET_HEADER_SIZE);
    CLMFBufferedArchive patch(file, CArchive::store, kHeaderBuffer);
    patch.Archive() << headerSize << userHeaderSize;
    // Closed explicitly because the destructor swallows errors, and a failed write would then go
    // unnoticed.
    patch.Close();
}

// The same in-place scheme and precondition as PatchLMFHeaderOffsets, for the 24 bytes behind the
// two sizes, so the sizes and the counts can be updated independently.
void PatchLMFHeaderCounts(CArchiveStream& file, std::uint64_t eventCount, std::int64_t startTime,
                          std::int64_t stopTime) {
    file.Seek(LMF_OFFSET_EVENT_COUNT);
    CLMFBufferedArchive patch(file, CArchive::store, kHeaderBuffer);
    patch.Archive() << eventCount << startTime << stopTime;
    patch.Close();
}

// Reads just enough of the header to find the user header and skips the texts and blocks. The
// output arguments are filled along the way, so they may have changed even when the result is
// false.
bool SeekLMFUserHeader(CArchiveStream& file, std::uint32_t& headerWord, std::uint64_t& userHeaderSize,
                       std::string* message) {
    try {
        const std::uint64_t length = file.Length();
        file.Seek(0);
        std::uint64_t headerSize = 0;
        {
            CLMFBufferedArchive header(file, CArchive::load, kHeaderBuffer);
            CArchive& ar = header.Archive();
            std::int32_t format = 0;
            ar >> headerWord >> format;
            const LMFLayout layout = LMFLayoutOfWord(headerWord);
            if (layout == LMFLayout::Oldest) {
                // The oldest layout stores no offsets: as for a run, its user
                // header is empty and sits behind the 92 fixed bytes.
                if (length < LMF_OLDEST_HEADER_SIZE) {
                    header.Abandon();
                    if (message)
                        *message = "The file begins with no known magic number and is shorter than the 92 bytes "
                                   "of the oldest header layout.";
                    return false;
                }
                headerSize = LMF_OLDEST_HEADER_SIZE;
                userHeaderSize = 0;
            } else if (layout == LMFLayout::Magic64) {
                // Read only to step over the field in front of the two sizes.
                std::uint64_t values = 0;
                ar >> values >> headerSize >> userHeaderSize;
            } else {
                std::uint32_t values = 0, hs = 0, us = 0;
                ar >> values >> hs >> us;
                headerSize = hs;
                userHeaderSize = us;
            }
            // Detaches the archive without moving the file. The read-ahead position is of no use,
            // because the file is placed explicitly below.
            header.Abandon();
        }
        // Comparing headerSize first keeps the subtraction from wrapping. A user header that ends
        // exactly at the end of the file is accepted.
        if (headerSize > length || userHeaderSize > length - headerSize) {
            if (message)
                *message = "The header's user-header offset " + Num(headerSize) + " and size " + Num(userHeaderSize) +
                           " lie past the end of the file (" + Num(length) + " bytes).";
            return false;
        }
        file.Seek(headerSize);
        return true;
    } catch (const std::exception& e) {
        if (message) *message = e.what();
        return false;
    }
}

std::int64_t LMFPackedTimeToTime(std::uint32_t packed) {
    // Splits the value into the word order ToCTime is given: 0x5A218C40 becomes 0x8C40 for the
    // time, then 0x5A21 for the date.
    unsigned short words[2] = {static_cast<unsigned short>(packed & 0xFFFF),
                               static_cast<unsigned short>(packed >> 16)};
    try {
        std::int64_t t = 0;
        ToCTime(t, words);
        return t;
    } catch (...) {
        // Any exception from the conversion ends here, so an unusable time stamp yields 0 and does
        // not stop ReadOldest from accepting the file.
        return 0;
    }
}
