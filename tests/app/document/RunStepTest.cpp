// The list-mode step driven by hand on a document (no threads): batches and
// their size, the start's refusals and the analysis initialisation, online
// reads that have nothing ready yet, and the fill plan being laid out again
// when the document changed.
#include <gtest/gtest.h>

#include "support/DocumentFixture.h"
#include "support/FakeListModeModules.h"
#include "support/LMFFixtureWriter.h"

#include "app/commands/WaitCommands.h"
#include "app/document/DocumentRunThreads.h"
#include "app/interpreter/VarnexCommand.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/runs/ListModeStep.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <atomic>
#include <deque>
#include <functional>
#include <vector>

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
    std::function<void()> onProcess;
    void AnalysisProcessEvent(CDoubleArray*, CDoubleArray*, CDoubleArray*, LMFPreEventData*) override {
        ++processed;
        if (onProcess) onProcess();
    }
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

// A pending WAIT set as the WAIT line sets it, and none left behind.
struct PendingWait {
    PendingWait(CVarnexDoc& doc, std::int32_t mode, std::int64_t eventTarget = 0, std::int64_t timeTarget = 0) {
        doc.WaitEventTarget = eventTarget;
        doc.WaitTimeTarget = timeTarget;
        WaitMode = mode;
    }
    ~PendingWait() { WaitMode = WAITMODE_NONE; }
    PendingWait(const PendingWait&) = delete;
    PendingWait& operator=(const PendingWait&) = delete;
};

std::atomic<std::int64_t> g_clock{1000};
std::int64_t TestClock() { return g_clock.load(); }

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

// The step checks a WAIT on an event count only now and then, but always
// exactly before the event that passes its target: the wait ends with
// EventCounter one past the target, the batch ends there, and the run goes on
// to the same counts as without the wait. Targets around the batch size and
// the check spacing, and one moved by a second WAIT while the first is
// pending.
TEST(RunStep, AWaitOnAnEventCountEndsExactlyAfterItsEvent) {
    constexpr int kEvents = 30000;
    const struct {
        const char* name;
        std::int64_t target;
        std::int64_t movedTo;  // -1: not moved
        std::int64_t movedAt;  // -1: after the first batch, else at this event
    } cases[] = {
        {"zero", 0, -1, -1},
        {"one", 1, -1, -1},
        {"check spacing", 255, -1, -1},
        {"check spacing + 1", 256, -1, -1},
        {"batch - 1", 9999, -1, -1},
        {"batch", 10000, -1, -1},
        {"batch + 1", 10001, -1, -1},
        {"second batch", 12345, -1, -1},
        {"moved nearer", 25000, 10007, -1},
        {"moved further", 10003, 10700, -1},
        {"moved nearer inside a batch", 25000, 5003, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepRig r;
        r.PrepareFile(kEvents);
        r.Start();
        CArchive* ar = r.doc.ListMode.OpenRunArchive();
        PendingWait wait(r.doc, WAITMODE_EVENTS, c.target);
        std::int64_t expected = c.target + 1;
        if (c.movedAt >= 0) {
            r.modules->onProcess = [&r, &c] {
                if (r.modules->processed == c.movedAt) r.doc.WaitEventTarget = c.movedTo;
            };
            expected = c.movedTo + 1;
        } else if (c.movedTo >= 0) {
            r.step->RunListModeStep(ar);  // a whole batch under the first target
            ASSERT_EQ(WaitMode.load(), WAITMODE_EVENTS);
            ASSERT_EQ(r.doc.EventCounter.load(), 10000);
            r.doc.WaitEventTarget = c.movedTo;
            expected = c.movedTo + 1;
        }
        for (int i = 0; i < 10 && WaitMode.load() == WAITMODE_EVENTS; ++i) r.step->RunListModeStep(ar);
        EXPECT_EQ(WaitMode.load(), WAITMODE_NONE);
        EXPECT_EQ(r.doc.EventCounter.load(), expected);
        EXPECT_EQ(r.doc.SpectrumEventCount.load(), expected);
        EXPECT_EQ(r.Total(), static_cast<double>(expected));
        EXPECT_FALSE(r.step->LastBatchFull()) << "the batch ends with the wait";
        while (r.doc.ListModeStatus == LM_STATUS_RUNNING) r.step->RunListModeStep(ar);
        EXPECT_EQ(r.doc.EventCounter.load(), kEvents);
        EXPECT_EQ(r.doc.SpectrumEventCount.load(), kEvents);
        EXPECT_EQ(r.Total(), kEvents);
        EXPECT_EQ(r.modules->processed, kEvents);
        r.doc.ListMode.AbandonRunArchive();
    }
}

// Whatever WAIT is pending (none, the run's end, an event count or a time
// past the run, one being ended), the run fills the same counts and counters,
// batch for batch, and only a wait that ends cuts a batch short.
TEST(RunStep, APendingWaitLeavesTheCountsAndTheBatchesAsTheyAre) {
    constexpr int kEvents = 25000;
    const WaitClock previous = SetWaitClock(&TestClock);
    g_clock = 1000;
    const struct {
        const char* name;
        std::int32_t mode;
    } cases[] = {{"none", WAITMODE_NONE},
                 {"run", WAITMODE_RUN},
                 {"events", WAITMODE_EVENTS},
                 {"time", WAITMODE_TIME},
                 {"ending", WAITMODE_ENDING}};
    std::vector<double> firstCounts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepRig r;
        r.Run("CONDITION a,10,49,low");
        r.Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,b,,none,low,B");
        r.PrepareFile(kEvents);
        r.Start();
        CArchive* ar = r.doc.ListMode.OpenRunArchive();
        PendingWait wait(r.doc, c.mode, 1000000, 5000);
        std::vector<std::int64_t> batches;
        while (r.doc.ListModeStatus == LM_STATUS_RUNNING) {
            r.step->RunListModeStep(ar);
            batches.push_back(r.doc.EventCounter.load());
        }
        EXPECT_EQ(batches, (std::vector<std::int64_t>{10000, 20000, 25000}));
        EXPECT_EQ(WaitMode.load(), c.mode) << "nothing ends the wait while the run goes on";
        EXPECT_EQ(r.doc.SpectrumEventCount.load(), kEvents);
        EXPECT_EQ(r.doc.Conditions[0]->Hits, 10000u);  // 40 of every 100
        std::vector<double> counts;
        for (const auto& s : r.doc.Spectra)
            counts.insert(counts.end(), s->Counts.GetData(), s->Counts.GetData() + s->Counts.GetSize());
        if (firstCounts.empty())
            firstCounts = counts;
        else
            EXPECT_EQ(counts, firstCounts);
        r.doc.ListMode.AbandonRunArchive();
    }
    SetWaitClock(previous);
}

// A WAIT on a time ends during a batch soon after its second has passed,
// without waiting for the batch's end.
TEST(RunStep, AWaitOnATimeEndsInsideTheBatch) {
    const WaitClock previous = SetWaitClock(&TestClock);
    g_clock = 1000;
    StepRig r;
    r.PrepareFile(30000);
    r.Start();
    CArchive* ar = r.doc.ListMode.OpenRunArchive();
    PendingWait wait(r.doc, WAITMODE_TIME, 0, 1000);
    r.step->RunListModeStep(ar);
    EXPECT_EQ(WaitMode.load(), WAITMODE_TIME);
    EXPECT_EQ(r.doc.EventCounter.load(), 10000);
    g_clock = 1001;
    r.step->RunListModeStep(ar);
    EXPECT_EQ(WaitMode.load(), WAITMODE_NONE);
    EXPECT_EQ(r.doc.EventCounter.load(), 10000) << "checked before the batch's first event";
    g_clock = 1000;
    WaitMode = WAITMODE_TIME;
    r.step->RunListModeStep(ar);
    ASSERT_EQ(r.doc.EventCounter.load(), 20000);
    // The clock passes the target while the step runs: a module's event call
    // moves it on at the 100th event of the batch.
    r.modules->onProcess = [&r] {
        if (r.modules->processed == 20100) g_clock = 1001;
    };
    r.step->RunListModeStep(ar);
    EXPECT_EQ(WaitMode.load(), WAITMODE_NONE);
    EXPECT_GT(r.doc.EventCounter.load(), 20100);
    EXPECT_LT(r.doc.EventCounter.load(), 21000);
    r.doc.ListMode.AbandonRunArchive();
    SetWaitClock(previous);
}

// With the setting "clear the event-data array" every slot of the event
// array is 0.0 when an event is read, the ones behind the file's values too,
// whatever the number of coordinates; without it a module's value stays.
TEST(RunStep, ClearingTheEventDataZeroesEverySlotBeforeEachEvent) {
    for (const bool clear : {true, false}) {
        for (int coordinates = 3; coordinates <= 10; ++coordinates) {
            SCOPED_TRACE((clear ? "clearing, " : "keeping, ") + std::to_string(coordinates) + " coordinates");
            StepRig r;
            for (int k = 2; k < coordinates; ++k) r.Run("COORDINATE x" + std::to_string(k));
            ASSERT_EQ(r.doc.Coordinates.size(), static_cast<std::size_t>(coordinates));
            r.PrepareFile(3000);
            r.Start();
            r.doc.ClearEventDataNow = clear;
            CArchive* ar = r.doc.ListMode.OpenRunArchive();
            int leftOver = 0;
            r.modules->onProcess = [&r, &leftOver] {
                CDoubleArray& ev = r.doc.ListMode.EventData;
                for (int k = 2; k < ev.GetSize(); ++k) {
                    if (ev[k] != 0.0) ++leftOver;
                    ev[k] = 7.0;  // what the module computes
                }
            };
            r.step->RunListModeStep(ar);
            EXPECT_EQ(r.doc.EventCounter.load(), 3000);
            EXPECT_EQ(leftOver, clear ? 0 : (3000 - 1) * (coordinates - 2));
            EXPECT_EQ(r.Total(), 3000);
            r.doc.ListMode.AbandonRunArchive();
        }
    }
}

}  // namespace

// What the module's event call changes reaches the very next event, though
// the step takes a file's records in runs: a stop or pause request ends the
// batch after that event, a spectrum defined there is filled from that event
// on, and an event array grown there is the next record's array.
TEST(RunStep, WhatTheEventCallChangesHoldsFromTheNextEvent) {
    constexpr int kEvents = 30000;
    constexpr int kAt = 5003;
    const struct {
        const char* name;
        std::function<void(StepRig&)> change;
        std::int64_t counted;  // after the first step
    } cases[] = {
        {"stop", [](StepRig& r) { r.doc.ListModeStatus = LM_STATUS_STOP; }, kAt},
        {"pause", [](StepRig& r) { r.doc.ListModeStatus = LM_STATUS_PAUSE; }, kAt},
        {"spectrum defined", [](StepRig& r) { r.Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,b,,none,always,B"); },
         10000},
        {"event array grown", [](StepRig& r) { r.doc.ListMode.EventData.SetSize(6); }, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepRig r;
        r.PrepareFile(kEvents);
        r.Start();
        CArchive* ar = r.doc.ListMode.OpenRunArchive();
        std::vector<double> seen;
        r.modules->onProcess = [&] {
            if (r.modules->processed == kAt) c.change(r);
            if (r.modules->processed == kAt + 1) seen.assign(r.doc.ListMode.EventData.GetData(),
                                                             r.doc.ListMode.EventData.GetData() +
                                                                 r.doc.ListMode.EventData.GetSize());
        };
        r.step->RunListModeStep(ar);
        EXPECT_EQ(r.doc.EventCounter.load(), c.counted);
        EXPECT_EQ(r.modules->processed, c.counted);
        EXPECT_EQ(r.Total(), static_cast<double>(c.counted));
        if (r.doc.Spectra.size() > 1) {
            double b = 0;
            for (int i = 0; i < r.doc.Spectra[1]->Counts.GetSize(); ++i) b += r.doc.Spectra[1]->Counts.GetAt(i);
            EXPECT_EQ(b, 10000 - kAt + 1);
        }
        if (c.counted > kAt) {
            // The record after the change: both values are its index mod 100.
            ASSERT_GE(seen.size(), 2u);
            EXPECT_EQ(seen[0], kAt % 100);
            EXPECT_EQ(seen[1], kAt % 100);
        }
        r.doc.ListMode.AbandonRunArchive();
    }
}
