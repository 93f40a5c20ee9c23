// DAq and DAn entry points for list-mode tests: every call is logged by
// name, the user header is a planned byte string, and LM_USERDEF records are
// read as one little-endian double each.
#pragma once
#include "platform/Archive.h"
#include "utilities/DoubleArray.h"
#include "utilities/PreEventData.h"
#include <algorithm>

#include "engine/listmode/ListModeHost.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Plays the acquisition and analysis modules for the list-mode object, reading and writing real
// bytes through the archive it is given, so the stream position moves as planned. A test fills the
// header, trailer and result fields beforehand, then checks calls for the order of entries and the
// other fields for what arrived. Header and finalize calls are logged, whereas reading an event,
// asking for the RAW state and fetching source texts leave no entry.
class FakeListModeModules : public IListModeModules {
public:
    // Besides answering IsDAqModuleRAW, this makes DAqLMFReadUserHeader take its length from
    // rawHeaderBytes instead of from the caller.
    bool raw = false;
    std::vector<std::string> calls;  // entry names in call order
    std::vector<std::uint32_t> headerVersions;
    // User header: what DAqLMFWriteUserHeader writes and what
    // DAqLMFReadUserHeader read last; the results they give.
    std::vector<std::uint8_t> userHeaderToWrite;
    std::vector<std::uint8_t> userHeaderRead;
    std::uint64_t userHeaderSizeSeen = 0;
    bool readUserHeaderResult = true;
    bool writeUserHeaderResult = true;
    bool throwInReadUserHeader = false;
    std::size_t rawHeaderBytes = 0;  // a RAW module reads this much as its header
    // Bytes DAqOnlineFinalize writes behind the events.
    std::vector<std::uint8_t> finalizeTrailer;
    // While false, DAqGetLastStartTime returns false, leaves the caller's time alone and logs
    // nothing, so Called then reports that no start time was delivered.
    bool hasLastStartTime = false;
    std::int64_t lastStartTime = 0;
    std::vector<std::pair<std::string, std::string>> danSources;

    bool IsDAqModuleRAW() const override { return raw; }
    void DAqSetLMHeaderVersion(std::uint32_t headerWord) override;
    bool DAqLMFReadUserHeader(CArchive* ar, CDoubleArray* parameters, std::uint64_t userHeaderSize) override;
    bool DAqLMFWriteUserHeader(CArchive* ar, CDoubleArray* parameters, std::uint64_t* userHeaderSize) override;
    int DAqOfflineReadEvent(CArchive* ar, CDoubleArray* eventData, CDoubleArray* parameters,
                            LMFPreEventData* preEventData) override;
    void DAqOnlineFinalize(CArchive* ar, CDoubleArray* parameters) override;
    void DAqOfflineFinalize(CArchive* ar, CDoubleArray* parameters) override;
    void DAqFinalize(CDoubleArray* parameters) override { calls.push_back("DAqFinalize"); }
    bool DAqGetLastStartTime(std::int64_t& time) override;
    void AnalysisFinalize(CDoubleArray*, CDoubleArray*, CDoubleArray*) override { calls.push_back("AnalysisFinalize"); }
    std::vector<std::pair<std::string, std::string>> GetDAnSourceTexts() override { return danSources; }

    bool Called(const std::string& name) const;
};

// ---- definitions
inline void FakeListModeModules::DAqSetLMHeaderVersion(std::uint32_t headerWord) {
    calls.push_back("DAqSetLMHeaderVersion");
    headerVersions.push_back(headerWord);
}

inline bool FakeListModeModules::DAqLMFReadUserHeader(CArchive* ar, CDoubleArray*, std::uint64_t userHeaderSize) {
    calls.push_back("DAqLMFReadUserHeader");
    // Keeps the size as the caller passed it, before a RAW module replaces it below. With raw set,
    // a passed size of 0 and rawHeaderBytes of 16, this field holds 0 while 16 bytes are
    // requested.
    userHeaderSizeSeen = userHeaderSize;
    // Thrown after the call and its size are recorded but before the archive is touched, so the
    // stream position is unchanged when the caller handles the exception.
    if (throwInReadUserHeader) throw CArchiveException(CArchiveException::endOfFile, "Unexpected end of file");
    if (raw) userHeaderSize = rawHeaderBytes;
    // The buffer must have its full size before Read copies into it; a size of 0 leaves it empty
    // and skips the read.
    userHeaderRead.assign(static_cast<std::size_t>(userHeaderSize), 0);
    if (userHeaderSize) ar->Read(userHeaderRead.data(), userHeaderRead.size());
    return readUserHeaderResult;
}

inline bool FakeListModeModules::DAqLMFWriteUserHeader(CArchive* ar, CDoubleArray*, std::uint64_t* userHeaderSize) {
    calls.push_back("DAqLMFWriteUserHeader");
    // A null archive writes nothing, yet the size is still reported below, so a caller can learn
    // the length without producing output.
    if (ar && !userHeaderToWrite.empty()) ar->Write(userHeaderToWrite.data(), userHeaderToWrite.size());
    *userHeaderSize = userHeaderToWrite.size();
    return writeUserHeaderResult;
}

inline int FakeListModeModules::DAqOfflineReadEvent(CArchive* ar, CDoubleArray* eventData, CDoubleArray*,
                                             LMFPreEventData* pre) {
    double v = 0;
    // Running out of data is the normal end of the events here, so the archive's exception becomes
    // the result 0 instead of reaching the caller.
    try {
        *ar >> v;
    } catch (const CArchiveException&) {
        return 0;
    }
    // The double has already been taken from the archive when this check fails, so the stream has
    // moved on even though no event is delivered.
    if (eventData->GetSize() < 1) return 0;
    eventData->SetAt(0, v);
    // A fixed mark that a test can look for to see that the pre-event data was passed through.
    pre->Word1 = 7;
    return 1;
}

inline void FakeListModeModules::DAqOnlineFinalize(CArchive* ar, CDoubleArray*) {
    calls.push_back("DAqOnlineFinalize");
    // The call is logged even when there is no archive or no trailer to write.
    if (ar && !finalizeTrailer.empty()) ar->Write(finalizeTrailer.data(), finalizeTrailer.size());
}

inline void FakeListModeModules::DAqOfflineFinalize(CArchive*, CDoubleArray*) { calls.push_back("DAqOfflineFinalize"); }

inline bool FakeListModeModules::DAqGetLastStartTime(std::int64_t& time) {
    if (!hasLastStartTime) return false;
    calls.push_back("DAqGetLastStartTime");
    time = lastStartTime;
    return true;
}

inline bool FakeListModeModules::Called(const std::string& name) const {
    return std::find(calls.begin(), calls.end(), name) != calls.end();
}
