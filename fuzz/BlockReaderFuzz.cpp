// The block reader of file runs, two ways.
//
// Directly, over windows of a page, so that small inputs cross many window
// and block boundaries: every record it hands out must equal the record
// decoded on its own from the file's bytes, and it must hand out exactly the
// whole records the file holds and report the bytes of a last one cut short.
// The first three bytes choose the data format, the stamp width and value
// count, and the start offset; the rest is the file.
//
// Then as a replay runs it: the same bytes behind the selector bytes read as
// a list-mode file, through the run's own archive, before and after a rewind.
#include "support/FakeListModeHost.h"
#include "support/FakeListModeModules.h"

#include "engine/listmode/LMFBlockReader.h"
#include "engine/listmode/LMFEvent.h"
#include "engine/listmode/LMFFile.h"
#include "engine/listmode/VarnexListMode.h"
#include "platform/MappedFileView.h"
#include "platform/Prompt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& FilePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("varnex-fuzz-blocks-" + std::to_string(::getpid()) + ".lmf"))
            .string();
    return path;
}

struct RemovedAfterUse {
    ~RemovedAfterUse() { std::remove(FilePath().c_str()); }
};

// Bitwise, so that NaN values of the float formats compare as themselves.
bool SameValues(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

void ReadDirectly(const std::uint8_t* file, std::size_t size, std::int32_t format, std::size_t stampBytes,
                  std::size_t values, std::uint64_t start) {
    const int fd = ::open(FilePath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const std::size_t recordBytes = stampBytes + values * LMFValueWidth(format);
    const std::size_t available = start < size ? size - start : 0;
    std::vector<double> expected(values);
    std::uint64_t records = 0;
    {
        CLMFBlockReader reader(fd, start, format, stampBytes, values, CMappedFileView::PageSize());
        const double* got = nullptr;
        std::uint64_t stamp = 0;
        while (reader.Next(got, stamp)) {
            if ((records + 1) * recordBytes > available) std::abort();  // a record the file does not hold
            const std::uint8_t* raw = file + start + records * recordBytes;
            std::uint64_t wanted = 0;
            if (stampBytes == 4) {
                std::uint32_t s = 0;
                std::memcpy(&s, raw, 4);
                wanted = s;
            } else if (stampBytes == 8) {
                std::memcpy(&wanted, raw, 8);
            }
            DecodeLMFValues(format, raw + stampBytes, values, expected.data());
            if (stamp != wanted || !SameValues(got, expected.data(), values)) std::abort();
            ++records;
        }
        if (!reader.ReadError().empty()) std::abort();  // the file did not change under the reader
        if (records != available / recordBytes) std::abort();
        if (reader.CutRecordBytes() != available % recordBytes) std::abort();
        if (reader.Consumed() != start + records * recordBytes) std::abort();
    }
    ::close(fd);
}

void Replay(std::uint8_t selector) {
    FakeListModeHost host;
    FakeListModeModules modules;
    auto lm = std::make_unique<CVarnexListMode>();
    lm->SetOwnerDocument(&host);
    lm->SetModuleEntries(&modules);
    const double timeStamp[] = {0, 1, 2, 7.5};
    host.SetTimeInfoParameter(timeStamp[selector & 3]);
    const int coordinates = 1 + ((selector >> 2) & 31);

    NewRunRequest request;
    request.FileName = FilePath();
    if (lm->ReadLMFHeader(request) != 1) return;
    lm->EventData.SetSize(coordinates);
    if (lm->AllocateEventBuffer(coordinates) != LMF_BUFFER_READY) return;
    for (int pass = 0; pass < 2; ++pass) {
        CArchive* events = lm->OpenRunArchive();
        if (!events) return;
        for (int n = 0; n < 20000 && lm->ReadLMFEvent(events) == 1; ++n) {
        }
        lm->CloseRunArchive();
        if (!lm->RewindLMF()) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static ScriptedPrompter* prompter = new ScriptedPrompter;
    prompter->Clear();
    const std::int32_t format = kLMFFirstStandardFormat + data[0] % (kLMFLastStandardFormat - kLMFFirstStandardFormat + 1);
    const std::size_t stampWidths[] = {0, 4, 8, 0};
    const std::size_t stampBytes = stampWidths[data[1] & 3];
    const std::size_t values = 1 + ((data[1] >> 2) & 31);
    const std::uint64_t start = data[2];
    const std::uint8_t* file = data + 3;
    const std::size_t fileSize = size - 3;

    const RemovedAfterUse removed;
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file), static_cast<std::streamsize>(fileSize));
    }
    ReadDirectly(file, fileSize, format, stampBytes, values, start);
    Replay(data[1]);
    return 0;
}
