// A list-mode file: its header through the run preparation (and through the
// header reader of the file dialogs' preview and the DAq parameter probe),
// then its events. The first byte chooses the time stamp (document
// parameter 2) and the number of coordinates; the rest is the file.
#include "support/FakeListModeHost.h"
#include "support/FakeListModeModules.h"

#include "engine/listmode/LMFFile.h"
#include "engine/listmode/LMFHeader.h"
#include "engine/listmode/VarnexListMode.h"
#include "platform/Prompt.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& FilePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("varnex-fuzz-" + std::to_string(::getpid()) + ".lmf")).string();
    return path;
}

// Removes the input's file when the input is done (after the list-mode object
// has closed it): the fuzzer leaves by _Exit, so nothing runs at its end.
struct RemovedAfterUse {
    ~RemovedAfterUse() { std::remove(FilePath().c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static ScriptedPrompter* prompter = new ScriptedPrompter;
    prompter->Clear();
    const double timeStamp[] = {0, 1, 2, 7.5};
    const int coordinates = 1 + ((data[0] >> 2) & 31);

    {
        CMemoryStream preview(std::vector<std::uint8_t>(data + 1, data + size));
        LMFHeaderRecord record;
        ReadLMFHeaderRecord(preview, record, (data[0] & 0x80) != 0);
        std::uint32_t word = 0;
        std::uint64_t userHeaderSize = 0;
        CVarnexListMode::SeekLMFUserHeader(preview, word, userHeaderSize);
    }
    const RemovedAfterUse removed;
    {
        std::ofstream file(FilePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }

    FakeListModeHost host;
    FakeListModeModules modules;
    auto lm = std::make_unique<CVarnexListMode>();
    lm->SetOwnerDocument(&host);
    lm->SetModuleEntries(&modules);
    host.SetTimeInfoParameter(timeStamp[data[0] & 3]);

    NewRunRequest request;
    request.FileName = FilePath();
    if (lm->ReadLMFHeader(request) != 1) return 0;
    lm->EventData.SetSize(coordinates);
    if (lm->AllocateEventBuffer(coordinates) != LMF_BUFFER_READY) return 0;
    {
        CLMFBufferedArchive events(lm->LMFFile, CArchive::load, 4096, FilePath());
        for (int n = 0; n < 5000 && lm->ReadLMFEvent(&events.Archive()) == 1; ++n) {
        }
        events.Abandon();
    }
    if (lm->RewindLMF()) {
        CLMFBufferedArchive events(lm->LMFFile, CArchive::load, 4096, FilePath());
        lm->ReadLMFEvent(&events.Archive());
        events.Abandon();
    }
    return 0;
}
