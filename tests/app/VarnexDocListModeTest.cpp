// The document's list-mode object: it reaches the document's parameters,
// event counter and list-mode history, and closing (or destroying) the
// document during a recording writes every recorded event and the header's
// final count before the file is closed.
#include "support/FakeApplicationServices.h"
#include "support/FakeListModeModules.h"
#include "support/FakeWorkerThreads.h"
#include "support/LMFFixtureWriter.h"
#include "LMFHistory.h"
#include "VarnexDoc.h"

#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class VarnexDocListModeTest : public ::testing::Test {
protected:
    ScriptedPrompter prompter;
    FakeApplicationServices app;
    FakeWorkerThreads threads;
    FakeListModeModules modules;
    LMFTempFolder folder;
    // Declared last and therefore destroyed first, while the modules, threads and folder a
    // recording depends on still exist. The document holds a plain pointer to the modules.
    std::unique_ptr<CVarnexDoc> doc = std::make_unique<CVarnexDoc>();

    void SetUp() override {
        doc->ListMode.SetModuleEntries(&modules);
        doc->Parameters.Values.SetSize(3);  // parameter 2 = 0: no time stamps
        prompter.Clear();
    }

    // A recording of n LM_INT16 events of two values, still in the run buffer.
    std::string RecordWithoutEnding(int n) {
        CVarnexListMode& lm = doc->ListMode;
        const std::string path = folder.Path("rec.lmf");
        lm.SetRunLayout(LM_INT16, 2);
        // A huge planned count, so that a header still holding it can't be mistaken for one with
        // the recorded number.
        lm.EventCount = 0x7FFFFFFFFFFFFFFFull;
        lm.ListModeFlags = LM_HARDWARE | LM_WRITEFILE;
        EXPECT_EQ(lm.WriteLMFHeader(path, NewRunRequest()), 1);
        EXPECT_TRUE(lm.WriteDAqUserHeader());
        lm.RunPrepared = 1;
        doc->GrowEventData(2);
        EXPECT_EQ(lm.AllocateEventBuffer(2), LMF_BUFFER_READY);
        CArchive* ar = lm.OpenRunArchive();
        // Event k is the pair (-k, k), two 16-bit values in 4 bytes, which lets a test tell from
        // the file which event it is looking at. The event counter is raised by hand, since
        // nothing else counts here, and the final header count is checked against it.
        for (int k = 0; k < n; ++k) {
            const double v[2] = {static_cast<double>(-k), static_cast<double>(k)};
            WriteLMFEvent(*ar, LM_INT16, LMF_TIME_NONE, 0, v, 2);
            ++doc->EventCounter;
        }
        // Set once the events are in the buffer, so that closing finds a recording in progress.
        // The function returns without ending the run; that is left to the test.
        doc->ListModeStatus = LM_STATUS_RUNNING;
        return path;
    }

    // Opens the file anew, so the count comes from what was written to it and not from the
    // document's memory.
    static std::uint64_t CountInHeader(const std::string& path) {
        CLMFFile f;
        EXPECT_TRUE(f.Open(path, CLMFFile::modeRead));
        LMFHeaderRecord rec;
        EXPECT_TRUE(ReadLMFHeaderRecord(f, rec).Ok());
        return rec.EventCount;
    }
};

TEST_F(VarnexDocListModeTest, ListModeObjectServesTheDocument) {
    EXPECT_EQ(doc->ListMode.GetOwnerDocument(), doc->ListModeHost.get());
    EXPECT_EQ(doc->ListMode.ListModeFlags, LM_FILEREAD);
    EXPECT_FALSE(doc->IsRunPrepared());

    LMFFixtureHeader h;
    h.dataFormat = LM_UINT32;
    h.valuesPerEvent = 3;  // two values and a 32-bit stamp, which takes one UINT32 slot
    h.eventCount = 1;
    LMFBytes b = BuildMagic64Header(h);
    // The stamp comes first, then the two values, each as a 32-bit word.
    b.U32(0xABCD).U32(5).U32(6);
    const std::string path = folder.Path("in.lmf");
    WriteFileBytes(path, b.bytes);

    // Anything but zero, so that the zero expected after reading the header shows a reset.
    doc->EventCounter = 17;
    doc->Parameters.Values.SetAt(2, 1);  // 32-bit time stamps
    NewRunRequest req;
    req.FileName = path;
    req.EventCount = ~0ull;
    ASSERT_EQ(doc->ListMode.ReadLMFHeader(req), 1);
    EXPECT_TRUE(doc->IsRunPrepared());
    EXPECT_EQ(doc->EventCounter.load(), 0);  // the rewind
    ASSERT_EQ(doc->LMFHistoryList.size(), 1u);
    EXPECT_EQ(doc->LMFHistoryList[0]->FileName, path);

    doc->GrowEventData(2);
    ASSERT_EQ(doc->ListMode.AllocateEventBuffer(2), LMF_BUFFER_READY);
    ASSERT_EQ(doc->ListMode.ReadLMFEvent(doc->ListMode.OpenRunArchive()), 1);
    EXPECT_EQ(doc->ListMode.PreEventData->Word3, 0xABCDu);
    EXPECT_EQ(doc->ListMode.EventData[0], 5);
    EXPECT_EQ(doc->ListMode.EventData[1], 6);
    // The test counts the one event it read; ending the run carries that number into the history
    // entry.
    doc->EventCounter = 1;
    doc->ListMode.EndListModeRun();
    EXPECT_EQ(doc->LMFHistoryList[0]->Events, 1);
}

TEST_F(VarnexDocListModeTest, ClosingDuringARecordingWritesEveryEventBeforeTheHeader) {
    const std::string path = RecordWithoutEnding(300);
    doc->OnCloseDocument();
    EXPECT_FALSE(doc->IsRunPrepared());
    EXPECT_EQ(doc->ListModeStatus.load(), LM_STATUS_IDLE);
    EXPECT_FALSE(doc->ListMode.IsFileOpen());
    EXPECT_EQ(CountInHeader(path), 300u);
    // 300 events of 4 bytes are 1200 bytes, and what comes before them is the header. Event 299
    // starts 1196 bytes after it, and its first byte is the low byte of -299, 0xD5. A lost or
    // misplaced event would shift this.
    const auto header = std::filesystem::file_size(path) - 300 * 4;
    const auto bytes = ReadFileBytes(path);
    // The last event (-299, 299) is the file's last record.
    EXPECT_EQ(bytes[header + 299 * 4], static_cast<std::uint8_t>(-299 & 0xFF));
    EXPECT_TRUE(modules.Called("DAqOnlineFinalize"));
    EXPECT_TRUE(modules.Called("DAqFinalize"));
}

TEST_F(VarnexDocListModeTest, DestroyingDuringARecordingWritesEveryEventBeforeTheHeader) {
    const std::string path = RecordWithoutEnding(25);
    // No call to OnCloseDocument comes first: the destructor alone must write out the buffered
    // events and the final count.
    doc.reset();
    EXPECT_EQ(CountInHeader(path), 25u);
}

}  // namespace
