// Calls that cross between the acquisition thread, the modules and the
// user-interface thread: a module's command line has run when its call
// returns, a module is not unloaded during its own call, math programs run
// under the document lock, FORCE never frees a document that a thread still
// uses and ends the waits of its own stop only, and a start refused at its
// checks still ends the run.
#include <gtest/gtest.h>

#include "support/LMFFixtureWriter.h"
#include "support/RunFixture.h"

#include "engine/listmode/LMFFile.h"
#include "engine/listmode/LMFHeader.h"
#include "engine/runs/RunWindows.h"

#include <gmock/gmock.h>
#include <filesystem>

#include <atomic>
#include <thread>

namespace {

std::atomic<double> g_seen{0};
std::atomic<int> g_calls{0};
std::atomic<bool> g_release{false};
std::atomic<bool> g_inside{false};

void SetsAndReadsAParameter(CDoubleArray*, CDoubleArray*, CDoubleArray*, LMFPreEventData*) {
    if (g_calls++ != 0) return;
    ExecuteCommand("PARAMETER 9,42");
    g_seen = GetDAqDAnParameters()->GetAt(9);
}

std::atomic<int> g_stopResult{-1};
void StopsTheRun(CDoubleArray*, CDoubleArray*, CDoubleArray*, LMFPreEventData*) {
    if (g_calls++ == 100) g_stopResult = ExecuteCommand("STOPACQUISITION");
}

void BlocksUntilReleased(CDoubleArray*, CDoubleArray*, CDoubleArray*, LMFPreEventData*) {
    g_inside = true;
    while (!g_release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool ReplacesItsOwnModule(CArchive*, CDoubleArray*, std::uint32_t, std::uint64_t) {
    ExecuteCommand("LOADDAQMODULE " + std::string(VARNEX_BIN_DIR) + "/DAq_Simulator_x64.dll");
    return false;
}

std::atomic<bool> g_lockHeld{false};
bool RecordsTheLock(std::string*, int, unsigned) {
    CVarnexDoc* doc = GetDocumentPointer();
    g_lockHeld = doc && doc->CallerHoldsLock();
    return true;
}

void StartHardwareRun(RunFixture& f) {
    f.Run("PARAMETER 0,3");
    f.Run("COORDINATE c0,c1,c2");
    f.Run("NEWACQUISITION HARDWARE");
    f.Run("STARTACQUISITION");
    ASSERT_EQ(f.Status(), LM_STATUS_RUNNING);
}

TEST(RunFaults, AModulesCommandLineHasRunWhenItsCallReturns) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    g_calls = 0;
    g_seen = 0;
    f.app.Modules.MutableEntries().DAn.AnalysisProcessEvent = &SetsAndReadsAParameter;
    StartHardwareRun(f);
    ASSERT_TRUE(RunFixture::WaitFor([] { return g_calls.load() > 1; }));
    f.Run("STOPACQUISITION");
    EXPECT_EQ(g_seen.load(), 42.0);  // the module read back what its line set
}

TEST(RunFaults, AModuleThatStopsTheRunFromItsEventDoesNotDeadlock) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    g_calls = 0;
    g_stopResult = -1;
    f.app.Modules.MutableEntries().DAn.AnalysisProcessEvent = &StopsTheRun;
    f.Run("PARAMETER 0,3");
    f.Run("COORDINATE c0,c1,c2");
    f.Run("NEWACQUISITION HARDWARE");
    f.Run("STARTACQUISITION");  // returns once the run is running or over
    ASSERT_TRUE(f.WaitForIdle());
    EXPECT_EQ(g_stopResult.load(), 1);
}

TEST(RunFaults, AModuleIsNotReplacedDuringItsOwnCall) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    HMODULE before = f.app.Modules.DAqModule;
    f.app.Modules.MutableEntries().DAq.DAqGetParameters = &ReplacesItsOwnModule;
    f.Run("GETDAQPARAMETERS");
    EXPECT_EQ(f.app.Modules.DAqModule, before);
    const auto texts = f.prompter.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.front().find("is still in use"), std::string::npos) << texts.front();
    EXPECT_EQ(f.app.Modules.DAqCallDepth.load(), 0);
}

TEST(RunFaults, MathProgramsRunUnderTheDocumentLock) {
    RunFixture f;
    f.app.Modules.MutableEntries().DoMathFunction = &RecordsTheLock;
    ASSERT_TRUE(f.app.Modules.ParserModule);
    g_lockHeld = false;
    f.Run("PARSEMATHCOMMAND execute");
    EXPECT_TRUE(g_lockHeld.load());
}

bool RecordsTheLockForParameters(CArchive*, CDoubleArray* parameters, std::uint32_t, std::uint64_t) {
    CVarnexDoc* doc = GetDocumentPointer();
    g_lockHeld = doc && doc->CallerHoldsLock();
    parameters->SetAtGrow(7, 3.5);  // the module may grow the run's parameters
    return false;
}

TEST(RunFaults, GetDAqParametersWritesTheParametersUnderTheDocumentLock) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    f.app.Modules.MutableEntries().DAq.DAqGetParameters = &RecordsTheLockForParameters;
    g_lockHeld = false;
    const std::uint64_t before = f.doc->DocumentLock().Generation();
    f.Run("GETDAQPARAMETERS");
    EXPECT_TRUE(g_lockHeld.load());
    EXPECT_FALSE(f.doc->CommandError.load());
    EXPECT_EQ(f.doc->Parameters.Values.GetAt(7), 3.5);
    EXPECT_GT(f.doc->DocumentLock().Generation(), before);
}

TEST(RunFaults, SavingCompressesOutsideTheDocumentLock) {
    RunFixture f;
    f.Run("COORDINATE c0");
    f.Run("DEFINE1DIMENSIONALSPECTRUM 0,3999999,1,c0,,none,always,Big");
    ASSERT_EQ(f.doc->Spectra.size(), 1u);
    {
        auto guard = f.doc->Lock();
        CDoubleArray& c = f.Spectrum(0).Counts;
        std::uint32_t x = 1;
        for (int i = 0; i < c.GetSize(); ++i) c[i] = (x = x * 1664525u + 1013904223u) >> 20;
    }
    // While the save runs, another thread tries the lock again and again:
    // it gets it while the counts are compressed and written.
    std::atomic<bool> saving{true};
    std::atomic<int> gotLock{0};
    std::thread other([&] {
        while (saving) {
            if (f.doc->DocumentLock().try_lock()) {
                if (saving) ++gotLock;
                f.doc->DocumentLock().unlock();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    f.Run("SAVE " + f.folder.File("big.qdfz"));
    saving = false;
    other.join();
    EXPECT_FALSE(f.doc->CommandError.load());
    // Compressing the counts takes most of the save (about a second here);
    // before, the lock was free only around the writing of the file.
    EXPECT_GE(gotLock.load(), 1000) << gotLock.load();
    EXPECT_EQ(f.Spectrum(0).StoreCountsFrom, nullptr);
}

class ForcingWindows : public IRunWindows {
public:
    class Forced : public ITerminationWindow {
    public:
        bool ForcePressed() override { return true; }
    };
    std::unique_ptr<ITerminationWindow> CreateTerminationWindow(const std::string&) override {
        return std::make_unique<Forced>();
    }
};

TEST(RunFaults, ForceNeverFreesADocumentAThreadStillUses) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    ForcingWindows windows;
    IRunWindows* previous = SetRunWindows(&windows);
    g_release = false;
    g_inside = false;
    f.app.Modules.MutableEntries().DAn.AnalysisProcessEvent = &BlocksUntilReleased;
    StartHardwareRun(f);
    ASSERT_TRUE(RunFixture::WaitFor([] { return g_inside.load(); }));
    // The module hangs; a second thread lets it go a little later, while the
    // document is being destroyed after FORCE.
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        g_release = true;
    });
    f.Close();
    releaser.join();
    SetRunWindows(previous);
    SUCCEED();  // under the address sanitizer a use after free fails here
}

std::atomic<int> g_daqFinalized{0};
void CountsDAqFinalize(CDoubleArray*) { ++g_daqFinalized; }
std::atomic<int> g_analysisFinalized{0};
void CountsAnalysisFinalize(CDoubleArray*, CDoubleArray*, CDoubleArray*) { ++g_analysisFinalized; }

TEST(RunFaults, ARefusedStartEndsTheRunAndLeavesAClosedRecordingWhoseHeaderSaysWhatItHolds) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    g_daqFinalized = 0;
    g_analysisFinalized = 0;
    f.app.Modules.MutableEntries().DAq.DAqFinalize = &CountsDAqFinalize;
    f.app.Modules.MutableEntries().DAn.AnalysisFinalize = &CountsAnalysisFinalize;
    // Three values per event, one coordinate: the start is refused.
    f.Run("PARAMETER 0,3");
    f.Run("COORDINATE c0");
    f.Run("NEWACQUISITION HARDWARE,refused,ANALYSIS,5000");
    ASSERT_EQ(f.Status(), LM_STATUS_PAUSE);
    f.Run("STARTACQUISITION");
    ASSERT_TRUE(f.WaitForIdle());
    EXPECT_THAT(f.prompter.Texts(), ::testing::ElementsAre(::testing::HasSubstr("not enough coordinates")));
    EXPECT_FALSE(f.doc->ListMode.IsFileOpen());
    // The module was finalised once (by the refusal); the analysis, never
    // initialised, was not.
    EXPECT_EQ(g_daqFinalized.load(), 1);
    EXPECT_EQ(g_analysisFinalized.load(), 0);

    const std::string path = f.folder.File("refused.lmf");
    CLMFFile file;
    ASSERT_TRUE(file.Open(path, CLMFFile::modeRead));
    LMFHeaderRecord header;
    ASSERT_TRUE(ReadLMFHeaderRecord(file, header).Ok());
    file.Abort();
    EXPECT_EQ(header.EventCount, 0u);
    EXPECT_EQ(std::filesystem::file_size(path), header.FirstEventOffset());
    EXPECT_NE(header.StopTime, 0);
}

// Termination windows whose FORCE is pressed at once (or never); counts the
// windows.
class CountingForce : public IRunWindows {
public:
    explicit CountingForce(bool force = true) : m_force(force) {}
    class Window : public ITerminationWindow {
    public:
        explicit Window(bool force) : m_force(force) {}
        bool ForcePressed() override { return m_force; }

    private:
        bool m_force;
    };
    std::unique_ptr<ITerminationWindow> CreateTerminationWindow(const std::string& text) override {
        ++made;
        texts.push_back(text);
        return std::make_unique<Window>(m_force);
    }
    std::atomic<int> made{0};
    std::vector<std::string> texts;

private:
    bool m_force;
};

TEST(RunFaults, ForceEndsItsOwnStopAndTheRunIsEndedOnceTheThreadLetsGo) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    CountingForce windows;
    IRunWindows* previous = SetRunWindows(&windows);
    g_release = false;
    g_inside = false;
    f.app.Modules.MutableEntries().DAn.AnalysisProcessEvent = &BlocksUntilReleased;
    StartHardwareRun(f);
    ASSERT_TRUE(RunFixture::WaitFor([] { return g_inside.load(); }));
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        g_release = true;
    });
    EXPECT_FALSE(f.doc->ForcedStop.load());
    f.threads.WaitForDAqTermination(*f.doc);
    releaser.join();
    // FORCE was pressed in the one window of the stop, and recorded.
    EXPECT_TRUE(f.doc->ForcedStop.load());
    EXPECT_EQ(windows.texts, std::vector<std::string>{kPendingDAq});
    // The stopper returned only after the thread's pass had let the
    // document go, and ended the run itself: nothing is left prepared.
    EXPECT_EQ(f.Status(), LM_STATUS_IDLE);
    EXPECT_FALSE(f.doc->IsRunPrepared());
    EXPECT_FALSE(f.doc->ListMode.IsFileOpen());
    EXPECT_EQ(f.doc->RunState.load(), RUNSTATE_IDLE);

    // The later stoppers of that stop wait no more: no further window.
    f.threads.WaitForRateThreadTermination(*f.doc);
    f.threads.WaitForStatusThreadTermination(*f.doc);
    EXPECT_EQ(windows.made.load(), 1);

    // A stop of its own (emptying the document) begins with FORCE unpressed.
    f.doc->DeleteContents();
    EXPECT_FALSE(f.doc->ForcedStop.load());
    SetRunWindows(previous);
}

TEST(RunFaults, AStopperForAThreadThatAlreadyEndedReturnsAtOnce) {
    RunFixture f;
    ASSERT_TRUE(f.modulesLoaded);
    CountingForce windows(false);
    IRunWindows* previous = SetRunWindows(&windows);
    StartHardwareRun(f);
    f.Run("STOPACQUISITION");
    ASSERT_TRUE(f.WaitForIdle());
    const auto stopAll = [&] {
        f.threads.WaitForDAqTermination(*f.doc);
        f.threads.WaitForLmfThreadTermination(*f.doc);
        f.threads.WaitForRateThreadTermination(*f.doc);
        f.threads.WaitForStatusThreadTermination(*f.doc);
        f.threads.WaitForThreadTermination(*f.doc);
    };
    stopAll();  // the threads end (quickly: a window may have come and gone)
    EXPECT_EQ(f.threads.ThreadsOf(*f.doc), nullptr);
    const int afterFirst = windows.made.load();
    stopAll();  // nothing left to wait for: no window, no FORCE
    EXPECT_EQ(windows.made.load(), afterFirst);
    EXPECT_FALSE(f.doc->ForcedStop.load());
    SetRunWindows(previous);
}

}  // namespace
