/*
 * Turns the start of a list-mode file into numbers and display texts without starting a run.
 * ReadLMFHeaderInfo calls ReadLMFHeaderFields for the values and then formats them; the caller's
 * LMFHeaderInfo record carries everything between the two. The header word picks the 32-bit or
 * 64-bit layout, and the version text together with the DAq version decides how far into the user
 * header the reading goes. Neither function clears the record first, so callers should pass a
 * fresh one.
 */
#include "engine/listmode/LMFHeaderInfo.h"

#include "engine/listmode/LMFFile.h"
#include "engine/listmode/LMFHeader.h"

#include <cctype>
#include <ctime>
#include <exception>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr std::size_t kPreviewBuffer = 4096;
// The previews ignore all four top bits of the header word, not only the
// three flag bits that the run's reader knows.
constexpr std::uint32_t kPreviewWordMask = 0x0FFFFFFF;

// A text of n bytes of the user header; n is checked against what the file
// still holds before anything is allocated.
std::string ReadCountedText(CArchive& ar) {
    std::int32_t n = 0;
    ar >> n;
    // A zero or negative count is an empty text: only the count itself has been consumed, and the
    // next field follows directly.
    if (n <= 0) return {};
    ar.EnsureAvailable(static_cast<std::uint64_t>(n));
    std::string text(static_cast<std::size_t>(n), '\0');
    ar.Read(text.data(), text.size());
    return text;
}

// Collects each run of digits as one number, whatever separates them: "6.10b3" gives 6, 10, 3, and
// a text without digits gives an empty list.
std::vector<unsigned long> VersionNumbers(const std::string& text) {
    std::vector<unsigned long> numbers;
    bool inNumber = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!inNumber) numbers.push_back(0);
            inNumber = true;
            unsigned long& n = numbers.back();
            // Further digits are dropped once n has nine of them, so n stays at or below 999999999
            // and cannot overflow even a 32-bit unsigned long.
            if (n < 100000000ul) n = n * 10 + static_cast<unsigned long>(c - '0');
        } else {
            inNumber = false;
        }
    }
    return numbers;
}

}  // namespace

bool IsExtendedUserHeader(const std::string& versionText, std::int32_t daqVersion) {
    if (daqVersion < 20010928) return false;
    const std::vector<unsigned long> numbers = VersionNumbers(versionText);
    static const unsigned long kFirst[] = {6, 2, 0, 81};
    for (std::size_t i = 0; i < 4; ++i) {
        const unsigned long n = i < numbers.size() ? numbers[i] : 0;
        if (n != kFirst[i]) return n > kFirst[i];
    }
    return true;
}

// Expresses the stamp in units of the format's values: a 64-bit stamp before 16-bit values takes 2
// * 2 = 4 slots. Formats without a case, and any other time-stamp information, give 0.
std::uint64_t TimeStampSlots(std::int32_t dataFormat, std::int32_t timeStampInfo) {
    if (timeStampInfo != 1 && timeStampInfo != 2) return 0;
    const std::uint64_t wide = timeStampInfo == 2 ? 2 : 1;
    switch (dataFormat) {
    case 1: case 8: return 4 * wide;
    case 2: case 6: case 9: return 2 * wide;
    case 3: case 4: case 10: return 1 * wide;
    default: return 0;
    }
}

std::string LMFPreviewDataFormatText(std::int32_t dataFormat) {
    switch (dataFormat) {
    case 1: return "8 bit integer";
    case 2: return "16 bit integer";
    case 3: return "32 bit integer";
    case 4: return "32 bit float";
    case 5: return "64 bit double";
    case 6: return "24 bit integer";
    case 8: return "8 bit signed integer";
    case 9: return "16 bit signed integer";
    case 10: return "32 bit signed integer";
    case -1: return "user defined";
    default: return "not specified";
    }
}

std::string LMFPreviewTimeStampText(std::int32_t timeStampInfo) {
    switch (timeStampInfo) {
    case 0: return "none";
    case 1: return "32 bit";
    case 2: return "64 bit";
    default: return "undefined";
    }
}

// Values above the signed range come out negative, so a count of all ones shows as -1.
std::string LMFPreviewNumberText(std::uint64_t value) { return std::to_string(static_cast<std::int64_t>(value)); }

bool LMFPreviewTimeText(std::int64_t time, std::string& text) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    // The comparison catches a time_t too narrow for the 64-bit value; localtime_r fails when the
    // year does not fit its field. In both cases text is left untouched.
    if (static_cast<std::int64_t>(t) != time || !localtime_r(&t, &local)) return false;
    char buffer[128];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%m/%d/%Y - %H:%M:%S", &local);
    if (n == 0) return false;
    text.assign(buffer, n);
    return true;
}

bool IsPreviewableFile(const std::string& path) {
    // Opening a pipe or a device for reading can wait for a writer for ever,
    // and the dialog previews whatever the user merely selects.
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadLMFHeaderFields(LMFHeaderInfo& info, const std::string& path, bool compareUserHeaderLength) {
    CLMFFile file;
    if (!IsPreviewableFile(path) || !file.Open(path, CLMFFile::modeRead)) return false;
    try {
        const std::uint64_t length = file.Length();
        CLMFBufferedArchive buffered(file, CArchive::load, kPreviewBuffer, path);
        CArchive& ar = buffered.Archive();
        std::uint32_t word = 0;
        ar >> word;
        info.HeaderWord = word & kPreviewWordMask;
        const bool wide = info.HeaderWord == LMF_MAGIC_64;
        if (!wide && info.HeaderWord != LMF_MAGIC_32) return false;
        ar >> info.DataFormat;
        if (wide) {
            ar >> info.ValuesPerEvent >> info.HeaderSize >> info.UserHeaderSize >> info.EventCount;
        } else {
            // The four fields are 32 bits wide in this layout, so they are read into 32-bit locals
            // and widened afterwards.
            std::uint32_t values = 0, header = 0, user = 0, events = 0;
            ar >> values >> header >> user >> events;
            info.ValuesPerEvent = values;
            info.HeaderSize = header;
            info.UserHeaderSize = user;
            info.EventCount = events;
        }
        ar >> info.StartTime >> info.StopTime;
        info.VersionText = ar.ReadString();
        info.SecondText = ar.ReadString();
        info.Comment = ar.ReadString();

        // A stated size of 0 means there is no user header: the call still succeeds, with
        // UserHeaderRead left false.
        if (info.UserHeaderSize != 0) {
            if (info.HeaderSize > length) return false;
            buffered.Stream().Seek(info.HeaderSize);
            if (wide) {
                ar >> info.UserHeaderWord >> info.UserHeaderLength;
            } else {
                std::uint32_t userLength = 0;
                ar >> userLength;
                info.UserHeaderLength = userLength;
            }
            // On this failure both lengths are already stored, but UserHeaderRead is still false.
            if (compareUserHeaderLength && info.UserHeaderLength != info.UserHeaderSize) return false;
            ar >> info.DAqVersion;
            // Set before the extended part, so it stays true if one of the later reads fails.
            info.UserHeaderRead = true;
            if (IsExtendedUserHeader(info.VersionText, info.DAqVersion)) {
                ar >> info.DAqId >> info.DAqValue >> info.DAqWord >> info.TimeStampInfo;
                info.DAqInfoText = ReadCountedText(ar);
                if (info.DAqId == DAQ_ID_CAMAC) info.CifText = ReadCountedText(ar);
                info.ExtendedUserHeaderRead = true;
            }
        }
        buffered.Abandon();
        file.Abort();
        return true;
    } catch (const std::exception&) {
        file.Abort();
        return false;
    }
}

bool ReadLMFHeaderInfo(LMFHeaderInfo& info, const std::string& path) {
    if (!ReadLMFHeaderFields(info, path, true)) return false;
    // The times are converted first: a failure here leaves the values filled in but the number and
    // format texts unmade.
    if (!LMFPreviewTimeText(info.StartTime, info.StartTimeText)) return false;
    if (!LMFPreviewTimeText(info.StopTime, info.StopTimeText)) return false;
    info.DataFormatText = LMFPreviewDataFormatText(info.DataFormat);
    info.EventCountText = LMFPreviewNumberText(info.EventCount);
    info.HeaderSizeText = LMFPreviewNumberText(info.HeaderSize);
    info.UserHeaderSizeText = LMFPreviewNumberText(info.UserHeaderSize);
    if (info.UserHeaderRead) info.UserHeaderLengthText = LMFPreviewNumberText(info.UserHeaderLength);
    if (info.ExtendedUserHeaderRead) info.TimeStampText = LMFPreviewTimeStampText(info.TimeStampInfo);
    const std::int32_t stamp = info.ExtendedUserHeaderRead ? info.TimeStampInfo : 0;
    // With format 2, a 64-bit stamp and 10 values per event, 10 - 4 = 6 coordinates are shown. If
    // the slots exceed the values, the unsigned difference wraps and is shown as a negative
    // number.
    info.CoordinatesText = LMFPreviewNumberText(info.ValuesPerEvent - TimeStampSlots(info.DataFormat, stamp));
    return true;
}
