// One list-mode file that a run of this document read: its name, when it was
// opened, the header's times, event count and comment, and how many of its
// events were analysed.
#pragma once

#include "platform/Archive.h"

#include <array>
#include <cstdint>
#include <string>

class CLMFHistory : public CObject {
    VARNEX_DECLARE_SERIAL(CLMFHistory)
public:
    static constexpr std::uint32_t kRecordVersion = 0x10001108;
    // The versions a load accepts; anything else (also a version between two
    // of these) is refused.
    static constexpr std::array<std::uint32_t, 5> kAcceptedVersions = {0x05000108, 0x06000108, 0x08010706,
                                                                       0x09010807, 0x10001108};
    // Written in place of the comment by records too old to carry one.
    static constexpr const char* kNoCommentText = "Comment is not stored";

    void Serialize(CArchive& ar) override;

    // Start and stop time given to records too old to store them: local
    // midnight of 30 November 1979, as mktime normalises "year 1980, month -1,
    // day 0" with daylight saving off.
    static std::int64_t OldRecordPlaceholderTime();

    std::uint32_t Version = kRecordVersion;
    BYTE LoadError = 0;
    std::string FileName;
    std::int64_t OpenTime = 0;        // seconds since 1970, UTC
    std::int64_t StartEvent = 0;      // events skipped before analysis began
    std::int64_t Events = 0;          // events analysed; -1 until the run ended
    std::int64_t FileEventCount = 0;  // event count stated by the file's header
    std::int64_t StartTime = 0;
    std::int64_t StopTime = 0;
    std::string Comment;
    std::array<std::uint32_t, 5> AcceptedVersions = kAcceptedVersions;
};
