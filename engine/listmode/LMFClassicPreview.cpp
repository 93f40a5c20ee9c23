/*
 * Fills the text fields of a preview from the first bytes of a list-mode file. The first four
 * bytes decide between two readers: one goes through the shared header reader, the other picks its
 * fields out of a fixed block of 92 bytes. Both write into a struct that is dropped when they
 * return false, so a reader may give up halfway and the caller still gets empty texts.
 */
#include "engine/listmode/LMFClassicPreview.h"

#include "engine/listmode/LMFHeaderInfo.h"
#include "platform/Paths.h"
#include "utilities/Conversions.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>

namespace {

constexpr std::size_t kOldestHeaderBytes = 92;

// The width bounds the scan, so a field filled to its last byte needs no terminator: 21 bytes
// without a zero give 21 characters.
std::string FixedText(const char* p, std::size_t width) {
    std::size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string(p, n);
}

// Copying the bytes allows offsets that are not aligned, such as the 32-bit count at offset 46.
// They are taken in the machine's own order, which must therefore be little-endian.
template <class T>
T LoadLE(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool StartsWithHeaderWord(const std::string& path, bool& hasWord) {
    std::ifstream in(path, std::ios::binary);
    char word[4];
    if (!in.read(word, 4)) return false;
    // The top four bits do not take part in the comparison: 0x10074657 counts as a header word
    // just as 0x00074657 does.
    const std::uint32_t magic = LoadLE<std::uint32_t>(word) & 0x0FFFFFFFu;
    hasWord = magic == 0x74657u || magic == 0x74656u;
    return true;
}

bool ReadCurrent(const std::string& path, LMFClassicPreview& shown) {
    LMFHeaderInfo info;
    // The classic preview shows the length the user header states beside
    // the header's own, and does not refuse the file when they differ.
    if (!ReadLMFHeaderFields(info, path, false)) return false;
    if (!LMFPreviewTimeText(info.StartTime, shown.StartTime) || !LMFPreviewTimeText(info.StopTime, shown.StopTime))
        return false;
    shown.DataFormat = LMFClassicDataFormatText(info.DataFormat);
    // Without an extended user header the stamp mode counts as 0. The header's value count
    // includes the room of the stamp: 12 values of 16 bits with a 32-bit stamp, which fills two of
    // them, are 10 coordinates.
    const std::int32_t stamp = info.ExtendedUserHeaderRead ? info.TimeStampInfo : 0;
    shown.Coordinates = LMFPreviewNumberText(info.ValuesPerEvent - TimeStampSlots(info.DataFormat, stamp));
    shown.Events = LMFPreviewNumberText(info.EventCount);
    shown.Version = info.VersionText;
    shown.Comment = info.Comment;
    shown.HeaderLength = LMFPreviewNumberText(info.HeaderSize);
    shown.UserHeaderLength = LMFPreviewNumberText(info.UserHeaderSize);
    if (info.UserHeaderRead) shown.StatedUserHeaderLength = LMFPreviewNumberText(info.UserHeaderLength);
    if (info.ExtendedUserHeaderRead) {
        shown.TimeStamp = info.TimeStampInfo == 1   ? "32 Bit TimeInfo"
                          : info.TimeStampInfo == 2 ? "64 Bit TimeInfo"
                                                    : "0 Bit TimeInfo";
        shown.DAqInformation = info.DAqInfoText;
        if (info.DAqId == DAQ_ID_CAMAC) {
            shown.CamacFile = true;
            shown.CifText = info.CifText;
        }
    }
    return true;
}

bool ReadOldest(const std::string& path, LMFClassicPreview& shown) {
    if (FindNoCase(path, ".lmf") == std::string::npos) return false;
    std::ifstream in(path, std::ios::binary);
    char h[kOldestHeaderBytes];
    if (!in.read(h, sizeof h)) return false;
    // Texts lie at 0, 21, 50 and 71, the times at 36 and 40, the counts at 44 (16 bits) and 46 (32
    // bits). The last text ends at 71 + 21 = 92, the size of the block.
    const std::string textA = FixedText(h, 21), textB = FixedText(h + 21, 13), textC = FixedText(h + 50, 21),
                      textD = FixedText(h + 71, 21);
    if (textB.empty()) return false;
    std::int64_t start = 0, stop = 0;
    try {
        ToCTime(start, h + 36);
        ToCTime(stop, h + 40);
    } catch (const std::exception&) {
        return false;
    }
    if (!LMFPreviewTimeText(start, shown.StartTime) || !LMFPreviewTimeText(stop, shown.StopTime)) return false;
    // The oldest writers knew only 16-bit values.
    shown.DataFormat = LMFClassicDataFormatText(2);
    shown.Version = "up to 5, 0, 1, 7";
    shown.Coordinates = LMFPreviewNumberText(LoadLE<std::uint16_t>(h + 44));
    shown.Events = LMFPreviewNumberText(LoadLE<std::uint32_t>(h + 46));
    shown.Comment = textA + "\r\n" + textC + "\r\n" + textD;
    return true;
}

}  // namespace

std::string LMFClassicDataFormatText(int dataFormat) {
    switch (dataFormat) {
    case 1: return "8 bit integer";
    case 2: return "16 bit integer";
    case 3: return "32 bit integer";
    case 4: return "32 bit float";
    case 5: return "64 bit double";
    case 6: return "24 bit integer";
    case -1: return "user defined";
    default: return "not specified";
    }
}

LMFClassicPreview ReadLMFClassicPreview(const std::string& path) {
    LMFClassicPreview shown;
    bool hasWord = false;
    if (!IsPreviewableFile(path) || !StartsWithHeaderWord(path, hasWord)) return {};
    const bool read = hasWord ? ReadCurrent(path, shown) : ReadOldest(path, shown);
    if (!read) return {};
    shown.Shown = true;
    return shown;
}
