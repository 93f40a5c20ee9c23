// The list-mode step driven by hand on a document (no threads): batches and
// their size, the start's refusals and the analysis initialisation, online
// reads that have nothing ready yet, and the fill plan being laid out again
// when the document changed.
#include <gtest/gtest.h>

#include "support/DocumentFixture.h"
#include "support/FakeListModeModules.h"
#include "support/LMFFixtureWriter.h"

#include "app/document/DocumentRunThreads.h"
#include "app/interpreter/VarnexCommand.h"
#include "engine/runs/ListModeStep.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <deque>

namespace {

class StepModules : public FakeListModeModules {
public:
    int initializeResult = 1;
    int daqValues = 2;
    std::deque<int> onlineAnswers;  // then 1 for ever
    int processed = 0;
    int DAqInitialize(CDoubleArray*, std::int32_t* format, std::uint64_t) override {
        *format = 2;
        return daqValues;
    }
    int DAqOnlineReadEvent(CArchive*, CDoubleArray* ev, CDoubleArray*, LMFPreEventData*) override {
        int answer = 1;
        if (!onlineAnswers.empty()) {
            answer = onlineAnswers.front();
            onlineAnswers.pop_front();
        }
        if (answer > 0) (*ev)[0] = 3;
        return answer;
    }
    bool HasDAqLMFWriteUserHeader() const override { return true; }
    int AnalysisInitialize(CDoubleArray*, CDoubleArray*, CDoubleArray*) override {
        calls.push_back("AnalysisInitialize");
        return initializeResult;
    }
    void AnalysisProcessEvent(CDoubleArray*, CDoubleArray*, CDoubleArray*, LMFPreEventData*) override { ++processed; }
};

struct StepRig : DocumentFixture {
    StepModules* modules = nullptr;
    std::unique_ptr<CDocumentRunHost> host;
    std::unique_ptr<CListModeStep> step;

    StepRig() {
        auto owned = std::make_unique<StepModules>();
        modules = owned.get();
        doc.ListModeModules = std::move(owned);
        doc.ListMode.SetModuleEntries(modules);
        host = std::make_unique<CDocumentRunHost>(doc);
        step = std::make_unique<CListModeStep>(*host);
        Run("PARAMETER 0,1");
        Run("COORDINATE a,b");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,A");
        prompter.Clear();  // what the document said when it was made (a missing Histext)
    }
    void Run(const std::string& line) {
        std::string l = line;
        RunCommandMessage(view, l);
    }
    void PrepareFile(int events, std::uint64_t values = 2) {
        LMFFixtureHeader h;
        h.valuesPerEvent = values;
        h.eventCount = static_cast<std::uint64_t>(events);
        LMFBytes b = BuildMagic64Header(h);
        for (int i = 0; i < events; ++i)
            for (std::uint64_t v = 0; v < values; ++v) b.U16(static_cast<std::uint16_t>(i % 100));
        WriteFileBytes(folder.File("s.lmf"), b.bytes);
        NewRunRequest req;
        req.FileName = folder.File("s.lmf");
        req.EventCount = UINT64_MAX;
        ASSERT_EQ(doc.ListMode.ReadLMFHeader(req), 1);
        doc.ListModeStatus = LM_STATUS_PAUSE;
    }
    void Start() {
        RequestListModeStart(doc.ListModeStatus);
        step->RunListModeStep(nullptr);
    }
    double Total() {
        const CDoubleArray& c = doc.Spectra[0]->Counts;
        double t = 0;
        for (int i = 0; i < c.GetSize(); ++i) t += c.GetAt(i);
        return t;
    }
};

TEST(RunStep, ABatchIsTenThousandEventsAndOnlyAFullOneGoesOnWithoutSleeping) {
    StepRig r;
    r.PrepareFile(25000);
    r.Start();
    ASSERT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_RUNNING);
    CArchive* ar = r.doc.ListMode.OpenRunArchive();
    const struct {
        std::int64_t events;
        bool full;
        std::int32_t status;
    } batches[] = {{10000, true, LM_STATUS_RUNNING},
                   {20000, true, LM_STATUS_RUNNING},
                   {25000, false, LM_STATUS_STOP}};  // the end of the file
    for (const auto& b : batches) {
        r.step->RunListModeStep(ar);
        EXPECT_EQ(r.doc.EventCounter.load(), b.events);
        EXPECT_EQ(r.step->LastBatchFull(), b.full) << b.events;
        EXPECT_EQ(r.doc.ListModeStatus.load(), b.status) << b.events;
    }
    EXPECT_EQ(r.Total(), 25000);
    EXPECT_EQ(r.modules->processed, 25000);
    r.doc.ListMode.CloseRunArchive();
    r.doc.ListModeStatus = LM_STATUS_STOPPED;
    r.step->RunListModeStep(nullptr);
    EXPECT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_IDLE);
    EXPECT_EQ(r.doc.RunState.load(), 0);
}

TEST(RunStep, TheFillPlanIsLaidOutAgainAfterAChangeOfTheDocument) {
    StepRig r;
    r.PrepareFile(30000);
    r.Start();
    CArchive* ar = r.doc.ListMode.OpenRunArchive();
    r.step->RunListModeStep(ar);
    const std::uint64_t builds = r.step->PlanBuilds();
    r.step->RunListModeStep(ar);
    EXPECT_EQ(r.step->PlanBuilds(), builds);  // nothing changed
    r.Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,b,,none,always,B");
    r.step->RunListModeStep(ar);
    EXPECT_EQ(r.step->PlanBuilds(), builds + 1);
    EXPECT_EQ(r.Total(), 30000);
    double b = 0;
    for (int i = 0; i < r.doc.Spectra[1]->Counts.GetSize(); ++i) b += r.doc.Spectra[1]->Counts.GetAt(i);
    EXPECT_EQ(b, 10000);  // the new spectrum from the batch after its definition
    r.doc.ListMode.AbandonRunArchive();
}

TEST(RunStep, StartRefusalsShowTheirMessageOnceAndEndTheRun) {
    {
        // More values per event than coordinates.
        StepRig r;
        r.PrepareFile(10, 5);
        r.Start();
        EXPECT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_STOPPED);
        EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{kLMFNotEnoughCoordinates});
        EXPECT_TRUE(r.doc.CommandError.load());
        r.step->RunListModeStep(nullptr);
        EXPECT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_IDLE);
    }
    {
        // The analysis cannot start: string 5035, the run ends at the next step.
        StepRig r;
        r.modules->initializeResult = 0;
        r.PrepareFile(10);
        r.Start();
        EXPECT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_STOPPED);
        EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{kRunAnalysisRefused});
    }
    {
        // A hardware run whose initialisation had failed: no second message.
        StepRig r;
        r.doc.ListMode.SetRunLayout(2, UINT64_MAX);
        r.doc.ListMode.ListModeFlags = LM_HARDWARE;
        r.doc.ListMode.RunPrepared = 1;
        r.doc.ListModeStatus = LM_STATUS_PAUSE;
        r.Start();
        EXPECT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_STOPPED);
        EXPECT_TRUE(r.prompter.Texts().empty());
        EXPECT_TRUE(r.modules->Called("DAqFinalize"));
        EXPECT_TRUE(r.doc.CommandError.load());
    }
    {
        // A recording with fewer coordinates than the converter's values:
        // the start fails like a replay's, so STARTACQUISITION's line fails.
        StepRig r;
        r.doc.ListMode.SetRunLayout(2, 5);
        r.doc.ListMode.ListModeFlags = LM_HARDWARE;
        r.doc.ListMode.RunPrepared = 1;
        r.doc.ListModeStatus = LM_STATUS_PAUSE;
        r.Start();
        EXPECT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_STOPPED);
        EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{kLMFNotEnoughCoordinates});
        EXPECT_TRUE(r.doc.CommandError.load());
    }
}

TEST(RunStep, AnOnlineModuleWithNothingReadyKeepsTheRunWithoutCounting) {
    StepRig r;
    r.doc.ListMode.SetRunLayout(2, 2);
    r.doc.ListMode.ListModeFlags = LM_HARDWARE;
    r.doc.ListMode.EventCount = 3;
    r.doc.ListMode.RunPrepared = 1;
    r.doc.ListModeStatus = LM_STATUS_PAUSE;
    r.modules->onlineAnswers = {-1, -1, 1, -1, 1, 1};
    r.Start();
    ASSERT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_RUNNING);
    for (int i = 0; i < 10 && r.doc.ListModeStatus == LM_STATUS_RUNNING; ++i) {
        r.step->RunListModeStep(nullptr);
        EXPECT_FALSE(r.step->LastBatchFull());  // nothing ready: the thread sleeps
    }
    // The requested three events, then the run stopped by itself.
    EXPECT_EQ(r.doc.EventCounter.load(), 3);
    EXPECT_EQ(r.modules->processed, 3);
    EXPECT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_STOP);
}

TEST(RunStep, StartEventsAreCountedButNotAnalysed) {
    StepRig r;
    LMFFixtureHeader h;
    h.valuesPerEvent = 2;
    h.eventCount = 10;
    LMFBytes b = BuildMagic64Header(h);
    for (int i = 0; i < 10; ++i) b.U16(static_cast<std::uint16_t>(i)).U16(0);
    WriteFileBytes(r.folder.File("s.lmf"), b.bytes);
    NewRunRequest req;
    req.FileName = r.folder.File("s.lmf");
    req.StartEvent = 5;
    req.EventCount = UINT64_MAX;
    ASSERT_EQ(r.doc.ListMode.ReadLMFHeader(req), 1);
    r.doc.ListModeStatus = LM_STATUS_PAUSE;
    r.Start();
    CArchive* ar = r.doc.ListMode.OpenRunArchive();
    r.step->RunListModeStep(ar);
    EXPECT_EQ(r.modules->processed, 5);
    EXPECT_EQ(r.doc.SpectrumEventCount.load(), 10);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.doc.Spectra[0]->Counts.GetAt(i), 0) << i;
    for (int i = 5; i < 10; ++i) EXPECT_EQ(r.doc.Spectra[0]->Counts.GetAt(i), 1) << i;
    r.doc.ListMode.AbandonRunArchive();
}

}  // namespace
