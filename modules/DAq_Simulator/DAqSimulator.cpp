// DAq_Simulator: a DAq module that simulates a time-to-digital converter, so
// that online runs, recordings and replays work without hardware.
//
// Parameters: parameter 0 the number of channels (default 4, at most 64),
// parameter 1 the seed (default 12345). The same seed repeats the same events.
//
// User header in list-mode files (20 bytes, little-endian): magic "VSIM",
// version 1, channels (int32), seed (uint64).
// Own event records (data format -1): channel count (int32), time stamp
// (uint64), then one double per channel. The time stamp goes into the third
// pre-event word.
#include <cstdint>
#include <ctime>
#include <exception>
#include <vector>

#include "EmbeddedSource.h"
#include "TdcSimulation.h"
#include "VarnexModuleInterface.h"
#include "platform/Archive.h"
#include "utilities/DoubleArray.h"
#include "utilities/PreEventData.h"

namespace {

constexpr std::uint32_t kMagic = 0x4D495356;  // "VSIM"
constexpr std::uint32_t kHeaderVersion = 1;
constexpr std::uint64_t kUserHeaderSize = 4 + 4 + 4 + 8;

const char kInformation[] = "DAq_Simulator: simulated time-to-digital converter";

CTdcSimulation g_simulation;
std::int64_t g_startTime = 0;
std::uint32_t g_headerWord = 0;

TdcSimulationSettings SettingsFrom(CDoubleArray* parameters) {
    if (!parameters || parameters->GetSize() == 0) return {};
    return CTdcSimulation::FromParameters(parameters->GetData(), parameters->GetSize());
}

void CopyEvent(CDoubleArray* eventData, const double* values, int count) {
    if (!eventData) return;
    int n = count < eventData->GetSize() ? count : eventData->GetSize();
    for (int i = 0; i < n; ++i) (*eventData)[i] = values[i];
}

}  // namespace

VARNEX_MODULE_EXPORT bool DAqIsRAW() { return false; }

VARNEX_MODULE_EXPORT const char* DAqGetInformationString() { return kInformation; }

VARNEX_MODULE_EXPORT const char* DAqGetLastLMFName() { return ""; }

VARNEX_MODULE_EXPORT bool DAqSetLMHeaderVersion(std::uint32_t headerWord) {
    g_headerWord = headerWord;
    return true;
}

// Online (no archive) the simulator needs nothing from a device: its
// parameters are the ones given. From a recording it reads them back out of
// the user header it wrote, so that a new document can replay the file
// after GETDAQPARAMETERS: parameter 0 the channels, parameter 1 the seed.
VARNEX_MODULE_EXPORT bool DAqGetParameters(CArchive* archive, CDoubleArray* parameters, std::uint32_t,
                                           std::uint64_t userHeaderSize) {
    if (!archive) return false;  // zero: success
    if (!parameters || userHeaderSize < kUserHeaderSize) return true;
    try {
        std::uint32_t magic = 0, version = 0;
        std::int32_t channels = 0;
        std::uint64_t seed = 0;
        *archive >> magic >> version >> channels >> seed;
        if (magic != kMagic || version != kHeaderVersion || channels < 1 || channels > CTdcSimulation::kMaxChannels)
            return true;
        parameters->SetAtGrow(0, channels);
        parameters->SetAtGrow(1, static_cast<double>(seed));
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

VARNEX_MODULE_EXPORT int DAqInitialize(CDoubleArray* parameters, std::int32_t* dataFormat,
                                       std::uint64_t) {
    g_simulation = CTdcSimulation(SettingsFrom(parameters));
    if (dataFormat) *dataFormat = -1;
    g_startTime = static_cast<std::int64_t>(std::time(nullptr));
    return g_simulation.Channels();
}

VARNEX_MODULE_EXPORT void DAqFinalize(CDoubleArray*) {}

VARNEX_MODULE_EXPORT bool DAqLMFWriteUserHeader(CArchive* archive, CDoubleArray*,
                                                std::uint64_t* userHeaderSize) {
    if (userHeaderSize) *userHeaderSize = kUserHeaderSize;
    if (!archive) return true;
    try {
        const TdcSimulationSettings& s = g_simulation.Settings();
        *archive << kMagic << kHeaderVersion << static_cast<std::int32_t>(s.channels) << s.seed;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

VARNEX_MODULE_EXPORT bool DAqLMFReadUserHeader(CArchive* archive, CDoubleArray*,
                                               std::uint64_t userHeaderSize) {
    if (!archive || userHeaderSize < kUserHeaderSize) return false;
    try {
        std::uint32_t magic = 0, version = 0;
        std::int32_t channels = 0;
        std::uint64_t seed = 0;
        *archive >> magic >> version >> channels >> seed;
        if (magic != kMagic || version != kHeaderVersion || channels < 1 ||
            channels > CTdcSimulation::kMaxChannels) {
            return false;
        }
        // Bytes a later version appends to the header are skipped.
        for (std::uint64_t i = kUserHeaderSize; i < userHeaderSize; ++i) {
            std::uint8_t skipped;
            *archive >> skipped;
        }
        g_simulation = CTdcSimulation(TdcSimulationSettings{channels, seed});
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

VARNEX_MODULE_EXPORT void DAqOnlineFinalize(CArchive* archive, CDoubleArray*) {
    if (!archive) return;
    try {
        archive->Flush();
    } catch (const std::exception&) {
    }
}

VARNEX_MODULE_EXPORT void DAqOfflineFinalize(CArchive*, CDoubleArray*) {}

VARNEX_MODULE_EXPORT int DAqOnlineReadEvent(CArchive* archive, CDoubleArray* eventData,
                                            CDoubleArray*, LMFPreEventData* preEventData) {
    double values[CTdcSimulation::kMaxChannels];
    std::uint64_t timeStamp = 0;
    g_simulation.NextEvent(values, &timeStamp);
    const int channels = g_simulation.Channels();
    CopyEvent(eventData, values, channels);
    if (preEventData) {
        preEventData->Word1 = 0;
        preEventData->Word2 = 0;
        preEventData->Word3 = timeStamp;
    }
    if (archive) {
        try {
            *archive << static_cast<std::int32_t>(channels) << timeStamp;
            for (int i = 0; i < channels; ++i) *archive << values[i];
        } catch (const std::exception&) {
            return 0;  // the record could not be written: stop the run
        }
    }
    return 1;
}

VARNEX_MODULE_EXPORT int DAqOfflineReadEvent(CArchive* archive, CDoubleArray* eventData,
                                             CDoubleArray*, LMFPreEventData* preEventData) {
    if (!archive) return 0;
    try {
        std::int32_t channels = 0;
        std::uint64_t timeStamp = 0;
        *archive >> channels;
        if (channels < 1 || channels > CTdcSimulation::kMaxChannels) return 0;
        *archive >> timeStamp;
        double values[CTdcSimulation::kMaxChannels];
        for (int i = 0; i < channels; ++i) *archive >> values[i];
        CopyEvent(eventData, values, channels);
        if (preEventData) {
            preEventData->Word1 = 0;
            preEventData->Word2 = 0;
            preEventData->Word3 = timeStamp;
        }
    } catch (const std::exception&) {
        return 0;  // end of the data
    }
    return 1;
}

VARNEX_MODULE_EXPORT std::int64_t* DAqGetLastStartTime() { return &g_startTime; }

// This file's own text.
VARNEX_MODULE_EXPORT CSourceCodeInformation* DAqGetSourceCodeInformation() {
    return EmbeddedSourceInformation();
}

VARNEX_MODULE_EXPORT int VarnexModuleResource(const char* type, const char* name, const void** data,
                                              unsigned long long* size) {
    return LookUpEmbeddedSource(type, name, data, size);
}
