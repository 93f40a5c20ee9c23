// What a list-mode file's header says, read for the file dialogs' preview
// while the user browses: the values of the header and of the start of the
// DAq module's user header, and the texts the preview shows for them.
//
// Only the header and the user-header prefix are read; the event records are
// never touched and the file is never changed, so a preview costs one open
// and a few buffered reads whatever the size of the file. Every length read
// from the file is checked against the bytes the file still holds before
// anything is allocated for it: a damaged header gives false, never a large
// allocation.
#pragma once

#include <cstdint>
#include <string>

// The DAq identifiers of a user header. Only DAQ_ID_CAMAC changes what the
// previews do: a CAMAC user header carries a CAMAC information text.
enum : std::int32_t {
    DAQ_ID_RAW = 0,
    DAQ_ID_PM7 = 1,
    DAQ_ID_Nyx8 = 2,
    DAQ_ID_CAMAC = 3,
    DAQ_ID_2PM7 = 4,
    DAQ_ID_2Nyx8 = 5,
    DAQ_ID_PM7_ABM = 6,
    DAQ_ID_PM7_LR = 7,
    DAQ_ID_HPTDC = 8,
    DAQ_ID_TCPIP = 9,
};

// A fresh record has every number 0 and every text empty.
struct LMFHeaderInfo {
    std::uint32_t HeaderWord = 0;  // the first word with its top four bits cleared
    std::int32_t DataFormat = 0;
    std::string DataFormatText;
    std::uint64_t ValuesPerEvent = 0;  // time-stamp slots included
    std::string CoordinatesText;
    std::uint64_t HeaderSize = 0;  // also the position of the user header
    std::string HeaderSizeText;
    std::uint64_t UserHeaderSize = 0;  // as the header states it
    std::string UserHeaderSizeText;
    std::uint64_t EventCount = 0;
    std::string EventCountText;
    std::int64_t StartTime = 0;  // seconds since 1970-01-01 UTC
    std::string StartTimeText;
    std::int64_t StopTime = 0;
    std::string StopTimeText;
    std::string VersionText;  // the version of the program that wrote the file
    std::string SecondText;   // not shown
    std::string Comment;
    std::uint32_t UserHeaderWord = 0;  // 64-bit layout only; not shown
    std::uint64_t UserHeaderLength = 0;  // as the user header itself states it
    std::string UserHeaderLengthText;
    std::int32_t DAqVersion = 0;
    std::int32_t DAqId = 0;
    double DAqValue = 0;      // not shown
    std::int32_t DAqWord = 0;  // not shown
    std::int32_t TimeStampInfo = 0;  // 0 none, 1 32 bits, 2 64 bits
    std::string TimeStampText;
    std::string DAqInfoText;
    std::string CifText;  // CAMAC information text

    // How far the user header was read (for the previews' texts).
    bool UserHeaderRead = false;
    bool ExtendedUserHeaderRead = false;
};

// Reads the header of path and makes the texts. True when the header and,
// where the header announces one, the user-header prefix were read and agree
// (the user header states the header's user-header length); false when the
// file cannot be opened, is no list-mode file of the two layouts with a
// header word, ends early or holds a time that is no local time. The fields
// read before a failure keep their values: Comment holds the comment
// whenever the three header texts were read.
bool ReadLMFHeaderInfo(LMFHeaderInfo& info, const std::string& path);

// The values alone, without the texts. With compareUserHeaderLength false a
// user header that states another length is read on (the classic dialog
// shows both lengths). False as above.
bool ReadLMFHeaderFields(LMFHeaderInfo& info, const std::string& path, bool compareUserHeaderLength);

// A regular file that exists: pipes and devices are never opened for a
// preview.
bool IsPreviewableFile(const std::string& path);

// The user header carries the DAq identifier, the time-stamp information and
// the DAq texts: written by a program of version 6.2.0.81 or later (the
// version text's decimal numbers compared from the left, a missing number
// counting as 0; any other characters separate them) with a DAq module of
// version 20010928 or later.
bool IsExtendedUserHeader(const std::string& versionText, std::int32_t daqVersion);

// The slots a time stamp takes in front of each event's values, by data
// format and time-stamp information.
std::uint64_t TimeStampSlots(std::int32_t dataFormat, std::int32_t timeStampInfo);

// The texts of the preview.
std::string LMFPreviewDataFormatText(std::int32_t dataFormat);
std::string LMFPreviewTimeStampText(std::int32_t timeStampInfo);
// A number as a signed 64-bit decimal.
std::string LMFPreviewNumberText(std::uint64_t value);
// The local time as "%m/%d/%Y - %H:%M:%S"; false when the time is no local time.
bool LMFPreviewTimeText(std::int64_t time, std::string& text);
