// The document's list-mode object: it reaches the document's parameters,
// event counter and list-mode history, and closing (or destroying) the
// document during a recording writes every recorded event and the header's
// final count before the file is closed.
#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeMainFrame.h"
#include "support/FakeListModeModules.h"
#include "support/FakeWorkerThreads.h"
#include "support/LMFFixtureWriter.h"
#include "engine/records/LMFHistory.h"
#include "app/loader/ListModeModuleEntries.h"
#include "app/loader/ModuleLoader.h"
#include "app/document/VarnexDoc.h"

#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a document through its list-mode object while fakes play the application services,
// dialogs, modules and worker threads. The recording tests prepare a run step by step in
// RecordWithoutEnding, which leaves events unwritten and the status at running; they then close,
// destroy or end the run and read the header back from disk. The reading tests write a small file
// with the fixture writer, open it with ReadLMFHeader and end the run themselves. The last test
// swaps the fake modules for loaded ones and takes one document from recording to replay.
class VarnexDocListModeTest : public ::testing::Test {
protected:
    ScriptedPrompter prompter;
    FakeApplicationServices app;
    FakeWorkerThreads threads;
    FakeListModeModules modules;
    LMFTempFolder folder;
    // The document is declared last so that it is destroyed first: a run still open at that point
    // is finished in the destructor, which needs the folder and the module entries declared above.
    std::unique_ptr<CVarnexDoc> doc = std::make_unique<CVarnexDoc>();

    void SetUp() override {
        doc->ListMode.SetModuleEntries(&modules);
        doc->Parameters.Values.SetSize(3);  // parameter 2 = 0: no time stamps
        // Drops boxes raised while the document was being made, so that a later count sees only
        // those of the test itself.
        prompter.Clear();
    }

    // A recording of n LM_INT16 events of two values, still in the run buffer.
    std::string RecordWithoutEnding(int n) {
        // The checks in this helper are EXPECT, not ASSERT, because ASSERT returns without a value
        // and the helper has to return the path.
        CVarnexListMode& lm = doc->ListMode;
        const std::string path = folder.Path("rec.lmf");
        lm.SetRunLayout(LM_INT16, 2);
        // The largest signed 64-bit number is the requested count, far above what the tests write.
        // A header that later shows 300 or 25 therefore cannot be repeating this request.
        lm.EventCount = 0x7FFFFFFFFFFFFFFFull;
        lm.ListModeFlags = LM_HARDWARE | LM_WRITEFILE;
        EXPECT_EQ(lm.WriteLMFHeader(path, NewRunRequest()), 1);
        EXPECT_TRUE(lm.WriteDAqUserHeader());
        lm.RunPrepared = 1;
        doc->GrowEventData(2);
        EXPECT_EQ(lm.AllocateEventBuffer(2), LMF_BUFFER_READY);
        // The archive is opened only after both header parts are written, so the events follow
        // them in the file.
        CArchive* ar = lm.OpenRunArchive();
        for (int k = 0; k < n; ++k) {
            // Event k holds (-k, k), for example (-299, 299) for k = 299, so a record shows which
            // event it is and which of its values comes first.
            const double v[2] = {static_cast<double>(-k), static_cast<double>(k)};
            WriteLMFEvent(*ar, LM_INT16, LMF_TIME_NONE, 0, v, 2);
            // The event goes straight into the archive, so the counter is advanced by hand. It
            // must keep step with the records, since the tests expect the header's final count to
            // equal n.
            ++doc->EventCounter;
        }
        // No worker step runs behind this status; it makes the closing code meet a recording that
        // is still going on.
        doc->ListModeStatus = LM_STATUS_RUNNING;
        return path;
    }

    // Opens the file anew instead of asking the document, so the count is the one that reached the
    // disk.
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
    // One event of three 32-bit words: the stamp 0xABCD, then the values 5 and 6. They come back
    // below as Word3, EventData[0] and EventData[1].
    b.U32(0xABCD).U32(5).U32(6);
    const std::string path = folder.Path("in.lmf");
    WriteFileBytes(path, b.bytes);

    // Any count other than zero would do; it makes the reset by ReadLMFHeader visible.
    doc->EventCounter = 17;
    // Replaces the 0 from SetUp. The file's three values per event are then one stamp and two data
    // values, which is why the event buffer below is sized for 2.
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
    // The counter is set to the one event read before the run ends, and the history entry is
    // expected to close with that count.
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
    // Two INT16 values take 4 bytes, so the events fill the last 1200 bytes and header + 299 * 4
    // is where the last record starts. As 16 bits -299 is 0xFED5; its low byte 0xD5 is stored
    // first.
    const auto header = std::filesystem::file_size(path) - 300 * 4;
    const auto bytes = ReadFileBytes(path);
    // The last event (-299, 299) is the file's last record.
    EXPECT_EQ(bytes[header + 299 * 4], static_cast<std::uint8_t>(-299 & 0xFF));
    EXPECT_TRUE(modules.Called("DAqOnlineFinalize"));
    EXPECT_TRUE(modules.Called("DAqFinalize"));
}

TEST_F(VarnexDocListModeTest, DestroyingDuringARecordingWritesEveryEventBeforeTheHeader) {
    const std::string path = RecordWithoutEnding(25);
    // OnCloseDocument is not called here, so the destructor alone has to write out the buffered
    // events and the count. The document pointer is null from here on.
    doc.reset();
    EXPECT_EQ(CountInHeader(path), 25u);
}

TEST_F(VarnexDocListModeTest, ReadingUsesTheApplicationsListModeFolderAndRecentList) {
    // The working folder is never changed (worker threads and the user
    // interface resolve paths meanwhile); put it back should it be.
    struct WorkingFolderGuard {
        std::filesystem::path saved = std::filesystem::current_path();
        ~WorkingFolderGuard() { std::filesystem::current_path(saved); }
    } guard;
    FakeFileDialogs dialogs;
    LMFFixtureHeader h;
    // With no events the header alone is a complete file, which is enough for a test of the file
    // choice.
    h.eventCount = 0;
    const std::string path = folder.Path("picked.lmf");
    WriteFileBytes(path, BuildMagic64Header(h).bytes);
    app.LMFPath = folder.Folder() + "/";
    // The answer has to be planned before ReadLMFHeader, which asks for the file while it runs.
    dialogs.PlanChoice(path);

    NewRunRequest req;  // no file name: the open dialog asks
    EXPECT_EQ(doc->ListMode.ReadLMFHeader(req), 1);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const FileDialogRequest& asked = dialogs.requests[0];
    EXPECT_TRUE(asked.Open);
    EXPECT_EQ(asked.Title, "Select List-Mode File");
    EXPECT_EQ(asked.DefaultExtension, "lmf");
    // The filter is a row of label and pattern pairs parted by bars, with a double bar at the end.
    EXPECT_EQ(asked.Filter, "ListMode File (*lmf*) |*lmf*|Runs (*.r*)|*.r*|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.InitialFolder, folder.Folder() + "/");
    EXPECT_EQ(std::filesystem::current_path(), guard.saved);
    EXPECT_EQ(app.recentLMFFiles, (std::vector<std::string>{path}));
    EXPECT_EQ(app.LMFPath, folder.Folder() + "/");
    EXPECT_EQ(app.ChangeToDefaultPath(DEFAULT_PATH_LISTMODE), folder.Folder() + "/");
    // Ends the run here because the fake dialogs are local to the test and go before the fixture's
    // document does.
    doc->ListMode.EndListModeRun();
}

TEST_F(VarnexDocListModeTest, RelativeNamesLieInTheListModeFolder) {
    LMFFixtureHeader h;
    WriteFileBytes(folder.Path("relative.lmf"), BuildMagic64Header(h).bytes);
    app.LMFPath = folder.Folder() + "/";
    NewRunRequest req;
    req.FileName = "relative.lmf";
    EXPECT_EQ(doc->ListMode.ReadLMFHeader(req), 1);
    EXPECT_EQ(doc->ListMode.LMFPathName, folder.Path("relative.lmf"));
    // Moving the working folder to the list-mode folder would also have made the open succeed.
    // This check shows that the name was joined to the folder instead.
    EXPECT_NE(std::filesystem::current_path(), std::filesystem::path(folder.Folder()));
    doc->ListMode.EndListModeRun();
}

TEST_F(VarnexDocListModeTest, RecordedHeaderCarriesTheCommandHistoryWhileTheOptionHoldsOne) {
    FakeMainFrame frame;
    frame.history.lines = {"start", "newacq hard,rec.lmf"};
    // The option counts only when it equals one. The value 3 is neither zero nor without its
    // lowest bit, yet the history must be left out, so a test for nonzero or for that bit would
    // fail here.
    struct Case {
        int option;
        bool included;
    } cases[] = {{1, true}, {0, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        app.LMFIncludeQCMHistory = c.option;
        const std::string path = RecordWithoutEnding(2);
        // Ending the run completes the header and closes the file; only then can it be read back.
        // The next round writes the same name again.
        doc->ListMode.EndListModeRun();
        CLMFFile f;
        ASSERT_TRUE(f.Open(path, CLMFFile::modeRead));
        LMFHeaderRecord rec;
        // The last argument is true where the texts in the header are compared; CountInHeader
        // wants only the count and leaves it out.
        ASSERT_TRUE(ReadLMFHeaderRecord(f, rec, true).Ok());
        EXPECT_EQ((rec.HeaderWord & LMF_FLAG_CMDHISTORY) != 0, c.included);
        EXPECT_EQ(rec.CommandHistory,
                  c.included ? frame.history.lines : std::vector<std::string>{});
        EXPECT_EQ(rec.EventCount, 2u);
        // The document serves all three rounds and the helper only adds to the counter. Started
        // from 2, the next round would count to 4 instead of the expected 2.
        doc->EventCounter = 0;
    }
}

// The shipped simulator and standard analysis, loaded from the program
// folder as the program loads them.
class ShippedModuleHost : public IModuleLoaderHost {
public:
    int RunState() override { return 0; }
    std::string ProgramFolder() override { return std::string(VARNEX_BIN_DIR) + "/"; }
    // Eight-byte pointers mean a 64-bit process. The test picks the module file suffix by the same
    // rule, so the two agree.
    bool IsProcess64() override { return sizeof(void*) == 8; }
};

TEST_F(VarnexDocListModeTest, ShippedModulesRecordAndReplayThroughTheDocumentsFile) {
    const std::string suffix = sizeof(void*) == 8 ? "_x64.dll" : ".dll";
    const std::string bin = std::string(VARNEX_BIN_DIR) + "/";
    // An empty result means that the file was not found. The test is then skipped, since a build
    // without the modules is no failure.
    if (ResolveModuleFile(bin + "DAq_Simulator" + suffix, bin).empty() ||
        ResolveModuleFile(bin + "DAn_Standard" + suffix, bin).empty())
        GTEST_SKIP() << "the shipped modules are not built";
    // The host is declared before the loader that receives it and so outlives it.
    ShippedModuleHost host;
    CModuleLoader loader(host);
    ASSERT_TRUE(loader.LoadDAqModule(bin + "DAq_Simulator" + suffix));
    ASSERT_TRUE(loader.LoadDAnModule(bin + "DAn_Standard" + suffix));
    // Takes the place of the fake entries that SetUp installed.
    BindListModeModules(*doc, &loader);
    // The document must not keep the loader's entries past the loader, also
    // when a check below fails in the middle of a run.
    struct Unbind {
        CVarnexDoc& d;
        ~Unbind() {
            // The run is ended while the entries are still bound, and only then are they taken
            // away. As this object is declared after the loader, its destructor runs while the
            // loader still exists.
            d.ListMode.EndRunOnClose();
            BindListModeModules(d, nullptr);
        }
    } unbind{*doc};
    const DAqEntryPoints& daq = loader.Entries().DAq;

    CDoubleArray& parameters = doc->Parameters.Values;
    parameters.SetAt(0, 3);   // channels
    parameters.SetAt(1, 42);  // seed
    parameters.SetAt(2, 0);   // no time stamp of the program's own
    std::int32_t format = 0;
    // The module reports its record layout in two ways: the data format through the pointer and
    // the values per event as the result, here 3 for the three channels. Both go into SetRunLayout
    // below.
    const std::int64_t values = daq.DAqInitialize(&parameters, &format, 0);
    ASSERT_EQ(values, 3);

    // Record 20 events: the module writes each record into the run archive.
    CVarnexListMode& lm = doc->ListMode;
    const std::string path = folder.Path("sim.lmf");
    lm.SetRunLayout(format, static_cast<std::uint64_t>(values));
    lm.EventCount = 0x7FFFFFFFFFFFFFFFull;
    lm.ListModeFlags = LM_HARDWARE | LM_WRITEFILE;
    NewRunRequest request;
    request.Comment = "simulated";
    ASSERT_EQ(lm.WriteLMFHeader(path, request), 1);
    ASSERT_TRUE(lm.WriteDAqUserHeader());
    lm.RunPrepared = 1;
    doc->GrowEventData(3);
    ASSERT_EQ(lm.AllocateEventBuffer(3), LMF_BUFFER_READY);
    CArchive* ar = lm.OpenRunArchive();
    ASSERT_NE(ar, nullptr);
    std::vector<std::vector<double>> recorded;
    for (int k = 0; k < 20; ++k) {
        ASSERT_EQ(daq.DAqOnlineReadEvent(ar, &lm.EventData, &parameters, lm.PreEventData), 1);
        // EventData is filled anew by the next event, so the values are copied for the comparison
        // at replay.
        recorded.push_back({lm.EventData[0], lm.EventData[1], lm.EventData[2]});
        ++doc->EventCounter;
    }
    lm.StopTime = lm.StartTime + 5;
    lm.EndListModeRun();
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_EQ(prompter.Count(), 0u) << prompter.Texts().front();

    // The header: the module's format, the count, the DAn module's own
    // source (both source options are on by default) and the user header.
    {
        // The inner block closes this reader before the replay opens the same file.
        CLMFFile f;
        ASSERT_TRUE(f.Open(path, CLMFFile::modeRead));
        LMFHeaderRecord rec;
        ASSERT_TRUE(ReadLMFHeaderRecord(f, rec, true).Ok());
        EXPECT_EQ(rec.DataFormat, format);
        EXPECT_EQ(rec.EventCount, 20u);
        EXPECT_EQ(rec.Comment, "simulated");
        EXPECT_EQ(rec.HeaderWord & (LMF_FLAG_DAN_SOURCE | LMF_FLAG_DAQ_SOURCE),
                  LMF_FLAG_DAN_SOURCE | LMF_FLAG_DAQ_SOURCE);
        ASSERT_EQ(rec.DAnSources.size(), 1u);
        EXPECT_EQ(rec.DAnSources[0].first, "DAnStandard.cpp");
        EXPECT_NE(rec.DAnSources[0].second.find("AnalysisProcessEvent"), std::string::npos);
        EXPECT_GT(rec.UserHeaderSize, 0u);
    }

    // Replay: the module reads its own records back, event for event.
    NewRunRequest replay;
    replay.FileName = path;
    // All bits set asks for more events than the file holds; the count is expected to come back as
    // the 20 recorded.
    replay.EventCount = ~0ull;
    ASSERT_EQ(lm.ReadLMFHeader(replay), 1);
    EXPECT_EQ(lm.EventCount, 20u);
    ASSERT_EQ(lm.AllocateEventBuffer(3), LMF_BUFFER_READY);
    ar = lm.OpenRunArchive();
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(lm.ReadLMFEvent(ar), 1);
        EXPECT_EQ((std::vector<double>{lm.EventData[0], lm.EventData[1], lm.EventData[2]}), recorded[k]);
    }
    // After the 20th record a read returns 0 instead of 1, which is how the end of the events is
    // told from an event.
    EXPECT_EQ(lm.ReadLMFEvent(ar), 0);
    lm.EndListModeRun();
    EXPECT_FALSE(lm.IsFileOpen());
}

}  // namespace
