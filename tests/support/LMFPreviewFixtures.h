// List-mode files for the header previews: a header of either layout with a
// header word, followed by the DAq module's user header as the previews read
// its start, and event bytes after it. Built with the list-mode tests' own
// byte writer, independently of the program's writer.
#pragma once

#include "support/LMFFixtureWriter.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

struct LMFFixtureUserHeader {
    std::int32_t daqVersion = 20080507;
    // The extended part (written whenever the file's version and daqVersion
    // call for it, as a DAq module writes it).
    std::int32_t daqId = 0;
    double daqValue = 1.5;
    std::int32_t daqWord = 7;
    std::int32_t timeStampInfo = 0;
    std::string daqInfo = "simulated TDC";
    std::string cif;  // written for daqId 3
    bool extended = true;
    // The length the user header states; -1: its real length.
    std::int64_t statedLength = -1;
    std::uint32_t word = 0x1234;  // 64-bit layout only
};

struct LMFPreviewFile {
    LMFFixtureHeader header;
    bool wide = true;  // 64-bit layout, else 32-bit
    std::optional<LMFFixtureUserHeader> user;
    std::size_t eventBytes = 64;
};

inline LMFBytes BuildUserHeaderBytes(const LMFFixtureUserHeader& u, bool wide) {
    LMFBytes tail;
    tail.I32(u.daqVersion);
    if (u.extended) {
        tail.I32(u.daqId).F64(u.daqValue).I32(u.daqWord).I32(u.timeStampInfo);
        tail.I32(static_cast<std::int32_t>(u.daqInfo.size())).Raw(u.daqInfo);
        if (u.daqId == 3) tail.I32(static_cast<std::int32_t>(u.cif.size())).Raw(u.cif);
    }
    const std::uint64_t prefix = wide ? 12 : 4;
    const std::uint64_t real = prefix + tail.Size();
    const std::uint64_t stated = u.statedLength < 0 ? real : static_cast<std::uint64_t>(u.statedLength);
    LMFBytes b;
    if (wide) b.U32(u.word).U64(stated);
    else b.U32(static_cast<std::uint32_t>(stated));
    b.Raw(tail.bytes);
    return b;
}

inline LMFBytes BuildPreviewFile(LMFPreviewFile f) {
    LMFBytes user;
    if (f.user) user = BuildUserHeaderBytes(*f.user, f.wide);
    f.header.userHeaderSize = user.Size();
    LMFBytes b = f.wide ? BuildMagic64Header(f.header) : BuildMagic32Header(f.header);
    b.Raw(user.bytes);
    b.bytes.resize(b.bytes.size() + f.eventBytes, 0x5A);
    return b;
}

inline std::string WritePreviewFile(const LMFTempFolder& folder, const std::string& name, const LMFPreviewFile& f) {
    const std::string path = folder.Path(name);
    WriteFileBytes(path, BuildPreviewFile(f).bytes);
    return path;
}

// The previews show local time; the tests read it in UTC.
inline void UseUtcLocalTime() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

// 2021-03-04 05:06:07 UTC and one hour later.
constexpr std::int64_t kFixtureStart = 1614834367;
constexpr std::int64_t kFixtureStop = kFixtureStart + 3600;
