// The LMF thread's passes over a numbered series with a recording host: the
// order of command files, preparations, saves and clears; skipped numbers;
// stops and terminates that arrive while a step runs; and a series object
// that stays alive for whoever still holds it after the series ended.
#include <gtest/gtest.h>

#include "engine/multifile/LMFMultiFile.h"
#include "engine/multifile/LmfThreadPass.h"

#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Each callback appends one line of text, so a test can compare the full order of a series with
// one expected list. FileExists is the exception: it answers from files without logging, so
// lookups for missing files leave no trace in the expected logs.
class RecordingHost : public IMultiFileHost {
public:
    std::set<std::string> files;
    std::vector<std::string> log;
    bool overwriteAnswer = false;
    // Called with each line before it is logged (a stop that comes in while
    // the line runs).
    std::function<void(const std::string&)> onLine;
    // Changes only when the line "Stop autofile" arrives, so it stays false if that line is never
    // executed.
    bool slotEmptyAtStopLine = false;

    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    bool AskOverwrite(const std::string& text) override {
        log.push_back("ask " + text);
        return overwriteAnswer;
    }
    void ExecuteCommand(const std::string& line) override {
        // The slot is sampled while the line executes, not after the pass, because only this
        // moment shows that the series left the slot before the stop line went out.
        if (line == "Stop autofile") slotEmptyAtStopLine = pMultiFile.IsEmpty();
        log.push_back(line);
        if (onLine) onLine(line);
    }
    void PrepareAndStartFileRun(const std::shared_ptr<CLMFMultiFile>& multiFile,
                                const NewRunRequest& request) override {
        log.push_back("prepare " + request.FileName);
        // The hook gets the bare word "prepare" while the log gets the file name, so a test can
        // react to this step without knowing which number is running.
        if (onLine) onLine("prepare");
    }
    bool IsRunActive() override { return false; }  // every run ends at once
    void SendFrameMessage(unsigned message, long wParam, long lParam) override {
        // The values are logged in decimal. In the expected logs the last value of message 5122 is
        // the file number: "message 5122 1 3" comes just before "prepare run.00003.lmf".
        log.push_back("message " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                      std::to_string(lParam));
    }
};

// Builds the request shared by the tests. With hardware false the series reads existing files and
// skips missing numbers; with true it records and may have to ask before overwriting. An empty
// commandBase means that no command file is looked for.
NewRunRequest Series(bool hardware, int first, int last, bool autoClear, bool autoSave,
                     const std::string& commandBase = "cmd") {
    NewRunRequest r;
    r.Hardware = hardware;
    r.MultiFile = true;
    r.LMFBase = "run";
    r.CommandFileBase = commandBase;
    r.FirstNumber = first;
    r.LastNumber = last;
    // FlagA produces the "clear all" line between files, and FlagB the "save" line after a file
    // that ran.
    r.FlagA = autoClear;
    r.FlagB = autoSave;
    r.EventCount = 1000;
    return r;
}

// pMultiFile is shared by the whole program, so the destructor empties it after each test. Without
// that, a series left by a failed test would make the next Install refuse.
struct SeriesPasses : ::testing::Test {
    ~SeriesPasses() override { pMultiFile.Take(); }
    // The slot and the caller both own the series after this. A test that resets its pointer
    // leaves the slot as the only owner; one that keeps it can still read the state once the slot
    // is empty.
    std::shared_ptr<CLMFMultiFile> Install(const NewRunRequest& r) {
        auto m = std::make_shared<CLMFMultiFile>(r);
        EXPECT_TRUE(pMultiFile.Install(m));
        return m;
    }
    // Passes until the series is gone; the number of the pass that ended
    // the thread (-1 when none did).
    int Drive(RecordingHost& host) {
        // The limit turns a series that never ends into a test failure instead of a hang. The slot
        // is checked before each pass, so an ended series gives -1 without a further pass.
        for (int pass = 0; pass < 1000; ++pass) {
            if (pMultiFile.IsEmpty()) return -1;
            if (RunLmfThreadPass(host)) return pass;
        }
        ADD_FAILURE() << "the series did not end";
        return -1;
    }
};

using Log = std::vector<std::string>;

TEST_F(SeriesPasses, ReadingRunsTheExistingFilesInOrderWithTheirCommandFiles) {
    RecordingHost host;
    // Each number covers a different case: 3 has data but no command file, 4 has only a command
    // file, and 5 has both.
    host.files = {"run.00003.lmf", "run.00005.lmf", "cmd.00005.qcm", "cmd.00004.qcm"};
    auto m = Install(Series(false, 3, 5, true, true));
    m->StartMultiFileRun();
    m.reset();
    // A result of -1 means the series emptied the slot by itself and no pass asked the thread to
    // end.
    EXPECT_EQ(Drive(host), -1);
    // 4 is missing (its command file does not run); no clear after the last
    // file; a save after every file that ran.
    EXPECT_EQ(host.log, (Log{"message 5121 1 0", "message 5122 1 3", "prepare run.00003.lmf", "save run.00003.qdf",
                             "clear all", "execute cmd.00005.qcm", "message 5121 1 0", "message 5122 1 5",
                             "prepare run.00005.lmf", "save run.00005.qdf", "message 5121 0 0"}));
}

TEST_F(SeriesPasses, WithoutTheOptionsNothingRunsBetweenTheFiles) {
    RecordingHost host;
    host.files = {"run.00001.lmf", "run.00002.lmf"};
    auto m = Install(Series(false, 1, 2, false, false, ""));
    // The save format is set although saving is off, so the expected log also shows that choosing
    // a format does not cause a save.
    m->SetFrameAndSaveFormat(nullptr, true);
    m->StartMultiFileRun();
    Drive(host);
    EXPECT_EQ(host.log, (Log{"message 5121 1 0", "message 5122 1 1", "prepare run.00001.lmf", "message 5121 1 0",
                             "message 5122 1 2", "prepare run.00002.lmf", "message 5121 0 0"}));
}

TEST_F(SeriesPasses, RecordingAsksBeforeOverwritingUnlessTheCheckConfirmedIt) {
    // In the first case the refused number is the only one, so the series ends with just the
    // closing message. The last case sets the answer to NO: if the question were asked despite the
    // confirmation, the file would be skipped and the log would differ.
    const struct {
        bool confirmed;
        bool answer;
        Log expected;
    } cases[] = {
        {false, false, {"ask LMF exists:\n   run.00001.lmf\nOverwrite = YES, Skip = NO?", "message 5121 0 0"}},
        {false, true,
         {"ask LMF exists:\n   run.00001.lmf\nOverwrite = YES, Skip = NO?", "message 5121 1 0", "message 5122 1 1",
          "prepare run.00001.lmf", "message 5121 0 0"}},
        {true, false, {"message 5121 1 0", "message 5122 1 1", "prepare run.00001.lmf", "message 5121 0 0"}},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        host.files = {"run.00001.lmf"};
        host.overwriteAnswer = c.answer;
        // Installing again in each round works only because the previous round's Drive left the
        // slot empty.
        auto m = Install(Series(true, 1, 1, false, false, ""));
        m->SetOverwriteConfirmed(c.confirmed);
        m->StartMultiFileRun();
        m.reset();
        Drive(host);
        EXPECT_EQ(host.log, c.expected) << c.confirmed << c.answer;
    }
}

TEST_F(SeriesPasses, StopThatArrivesWhileAStepRunsEndsTheSeriesThere) {
    // The stop comes in while the named line runs (as STOPACQUISITION
    // MULTIFILEMODE would, from the user-interface thread).
    const struct {
        const char* during;
        Log expected;
    } cases[] = {
        {"save run.00001.qdf",
         {"execute cmd.00001.qcm", "message 5121 1 0", "message 5122 1 1", "prepare run.00001.lmf",
          "save run.00001.qdf", "message 5121 0 0", "Stop autofile"}},
        {"clear all",
         {"execute cmd.00001.qcm", "message 5121 1 0", "message 5122 1 1", "prepare run.00001.lmf",
          "save run.00001.qdf", "clear all", "message 5121 0 0", "Stop autofile"}},
        {"execute cmd.00002.qcm",
         {"execute cmd.00001.qcm", "message 5121 1 0", "message 5122 1 1", "prepare run.00001.lmf",
          "save run.00001.qdf", "clear all", "execute cmd.00002.qcm", "message 5121 0 0", "Stop autofile"}},
        {"prepare",
         {"execute cmd.00001.qcm", "message 5121 1 0", "message 5122 1 1", "prepare run.00001.lmf",
          "message 5121 0 0", "Stop autofile"}},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        // Three files exist, so a stop that was missed would show up as further lines for number 2
        // or 3.
        host.files = {"run.00001.lmf", "run.00002.lmf", "run.00003.lmf", "cmd.00001.qcm", "cmd.00002.qcm"};
        auto m = Install(Series(false, 1, 3, true, true));
        // The lambda uses m by reference, so m must stay set until Drive has returned; it is reset
        // only at the end of the round.
        host.onLine = [&, during = std::string(c.during)](const std::string& line) {
            if (line == during) m->RequestMultiFileStop();
        };
        m->StartMultiFileRun();
        EXPECT_EQ(Drive(host), -1) << c.during;
        EXPECT_EQ(host.log, c.expected) << c.during;
        // The state stays at the stop and is not replaced by the normal end state, so a holder can
        // tell how the series ended.
        EXPECT_EQ(m->GetMultiFileState(), MULTIFILE_STOP) << c.during;
        EXPECT_TRUE(host.slotEmptyAtStopLine) << c.during;
        m.reset();
    }
}

TEST_F(SeriesPasses, TerminateEndsTheSeriesAndTheThread) {
    RecordingHost host;
    host.files = {"run.00001.lmf", "run.00002.lmf"};
    auto m = Install(Series(false, 1, 2, false, true, ""));
    host.onLine = [&](const std::string& line) {
        // A stop first, then the terminate: the terminate wins.
        if (line == "prepare") {
            m->RequestMultiFileStop();
            m->TerminateMultiFile();
            // A stop that comes after the terminate must not weaken it, or the thread would keep
            // running.
            m->RequestMultiFileStop();
        }
    };
    m->StartMultiFileRun();
    // Passes count from 0, so 1 is the second pass. A plain stop gives -1 here, because it ends
    // the series but not the thread.
    EXPECT_EQ(Drive(host), 1);
    EXPECT_EQ(m->GetMultiFileState(), MULTIFILE_TERMINATE);
    EXPECT_EQ(host.log.back(), "Stop autofile");
    EXPECT_TRUE(pMultiFile.IsEmpty());
}

// Notes whether the slot was already empty when the object went.
class WatchedSeries : public CLMFMultiFile {
public:
    // Only a reference to the flag is kept, so the flag must outlive the object.
    WatchedSeries(const NewRunRequest& r, bool& slotEmptyAtDeletion)
        : CLMFMultiFile(r), m_flag(slotEmptyAtDeletion) {}
    // Runs when the last reference goes, whether that is inside a pass or in the test itself.
    ~WatchedSeries() override { m_flag = pMultiFile.IsEmpty(); }

private:
    bool& m_flag;
};

TEST_F(SeriesPasses, EndedSeriesIsClearedFirstAndLivesOnForAHolder) {
    for (const bool held : {false, true}) {
        bool slotEmptyAtDeletion = false;
        RecordingHost host;
        auto m = std::make_shared<WatchedSeries>(Series(false, 1, 1, false, false, ""), slotEmptyAtDeletion);
        ASSERT_TRUE(pMultiFile.Install(m));
        m->StartMultiFileRun();  // no file exists: the one number is skipped
        // A weak reference shows when the object is freed without keeping it alive.
        std::weak_ptr<CLMFMultiFile> watch = m;
        std::shared_ptr<CLMFMultiFile> holder = held ? std::shared_ptr<CLMFMultiFile>(m) : nullptr;
        m.reset();
        Drive(host);
        EXPECT_TRUE(pMultiFile.IsEmpty());
        // A holder (the user-interface thread in the middle of a call) still
        // has a whole object; the last reference frees it.
        EXPECT_EQ(watch.expired(), !held);
        // A series whose every number was skipped still counts as completed, not as stopped.
        if (holder) { EXPECT_EQ(holder->GetMultiFileState(), MULTIFILE_ALL_DONE); }
        holder.reset();
        EXPECT_TRUE(watch.expired());
        // With held false the object is freed during Drive, so this proves that the slot is
        // emptied before the last reference is dropped. With held true it is freed by the reset
        // above.
        EXPECT_TRUE(slotEmptyAtDeletion) << held;
    }
}

TEST_F(SeriesPasses, OneSeriesAtATime) {
    auto m = Install(Series(false, 1, 2, false, false));
    // The refused Install must leave the first series in place. Get then returns it without
    // removing it, while Take hands it over and empties the slot.
    EXPECT_FALSE(pMultiFile.Install(std::make_shared<CLMFMultiFile>(Series(false, 5, 6, false, false))));
    EXPECT_EQ(pMultiFile.Get(), m);
    EXPECT_EQ(pMultiFile.Take(), m);
    EXPECT_TRUE(pMultiFile.IsEmpty());
}

// ---- the object's own rules ----------------------------------------------------

TEST(LMFMultiFile, NoStepOverwritesARequestedStop) {
    // Each row gives a step and the state the series is brought to before the stop or terminate
    // arrives.
    const struct {
        const char* step;
        std::int32_t before;
        std::function<bool(CLMFMultiFile&)> run;
    } cases[] = {
        {"SetFileRunning", MULTIFILE_START_FILE, [](CLMFMultiFile& m) { return m.SetFileRunning(); }},
        {"SetFileFinished", MULTIFILE_FILE_RUNNING, [](CLMFMultiFile& m) { return m.SetFileFinished(); }},
        {"StartNextFile", MULTIFILE_FILE_FINISHED, [](CLMFMultiFile& m) { return m.StartNextFile(); }},
        {"SetAllFilesDone", MULTIFILE_FILE_FINISHED, [](CLMFMultiFile& m) { return m.SetAllFilesDone(); }},
    };
    for (const auto& c : cases) {
        for (const bool terminate : {false, true}) {
            CLMFMultiFile m(Series(false, 1, 3, false, false));
            m.StartMultiFileRun();
            // These comparisons rely on the order of the state values: start, then running, then
            // finished. For a row that needs the finished state both calls run; for the start
            // state neither does. The assertion below catches a setup that did not get there.
            if (c.before >= MULTIFILE_FILE_RUNNING) m.SetFileRunning();
            if (c.before >= MULTIFILE_FILE_FINISHED) m.SetFileFinished();
            ASSERT_EQ(m.GetMultiFileState(), c.before) << c.step;
            if (terminate)
                m.TerminateMultiFile();
            else
                m.RequestMultiFileStop();
            // The step must report failure as well as leave the state alone, so that its caller
            // knows not to go on.
            EXPECT_FALSE(c.run(m)) << c.step;
            EXPECT_EQ(m.GetMultiFileState(), terminate ? MULTIFILE_TERMINATE : MULTIFILE_STOP) << c.step;
        }
    }
}

TEST(LMFMultiFile, NamesAndTheFileRequestCarryTheSettingsWhole) {
    NewRunRequest r = Series(true, 7, 9, false, true, "dir/cmd");
    r.LMFBase = "dir/run";
    // The comment holds a backslash followed by the letter n, not a line break. FileRunRequest
    // turns that pair into a carriage return and line feed, while the comma and semicolon pass
    // through unchanged.
    r.Comment = "beam on, target B; run 7\\nsecond line";
    r.Analysis = false;
    CLMFMultiFile m(r);
    EXPECT_EQ(m.ListModeFileName(7), "dir/run.00007.lmf");
    // Numbers are padded to five digits, so 7 becomes 00007, but a longer one such as 123456 is
    // written whole rather than cut.
    EXPECT_EQ(m.CommandFileName(123456), "dir/cmd.123456.qcm");
    EXPECT_EQ(m.SaveFileName(8), "dir/run.00008.qdf");
    m.SetFrameAndSaveFormat(nullptr, true);
    EXPECT_EQ(m.SaveFileName(8), "dir/run.00008.qdfz");
    EXPECT_EQ(m.ModeText(), "HARDWARE");
    EXPECT_EQ(m.AnalysisText(), "NOANALYSIS");
    // The request for one file is an ordinary single run: MultiFile is off and FileName is filled
    // in from the number, while the other settings checked here are carried over.
    const NewRunRequest file = m.FileRunRequest(8);
    EXPECT_TRUE(file.Hardware);
    EXPECT_FALSE(file.MultiFile);
    EXPECT_FALSE(file.Analysis);
    EXPECT_EQ(file.FileName, "dir/run.00008.lmf");
    EXPECT_EQ(file.EventCount, 1000u);
    EXPECT_EQ(file.Comment, "beam on, target B; run 7\r\nsecond line");

    NewRunRequest reading = Series(false, 1, 2, false, false, "");
    reading.StartEvent = 40;
    reading.EventCount = 0;
    CLMFMultiFile replay(reading);
    // An empty base gives an empty name, not ".00001.qcm", so no file can match by accident.
    EXPECT_EQ(replay.CommandFileName(1), "");
    EXPECT_EQ(replay.ModeText(), "FILEREAD");
    const NewRunRequest read = replay.FileRunRequest(2);
    EXPECT_EQ(read.StartEvent, 40u);
    EXPECT_EQ(read.EventCount, 0u);
    EXPECT_EQ(read.FileName, "run.00002.lmf");
}

TEST(LMFMultiFile, NumbersRunFromFirstToLastWithoutWrapping) {
    // The range ends at the largest int, where stepping past the last number would overflow.
    // NextFileNumber goes from INT_MAX - 1 to INT_MAX, then returns false and leaves the number as
    // it is.
    CLMFMultiFile m(Series(false, INT_MAX - 1, INT_MAX, false, false));
    m.StartMultiFileRun();
    EXPECT_EQ(m.GetCurrentFileNumber(), INT_MAX - 1);
    EXPECT_TRUE(m.NextFileNumber());
    EXPECT_EQ(m.GetCurrentFileNumber(), INT_MAX);
    EXPECT_FALSE(m.NextFileNumber());
    EXPECT_EQ(m.GetCurrentFileNumber(), INT_MAX);

    // The search goes upward from the first number: 3 and 4 are missing, so 5 is returned although
    // 6 exists too. An empty name means that no number in the range has a file.
    CLMFMultiFile search(Series(false, 3, 6, false, false));
    const std::set<std::string> present = {"run.00005.lmf", "run.00006.lmf"};
    EXPECT_EQ(search.FindFirstExistingMultiFile([&](const std::string& n) { return present.count(n) != 0; }),
              "run.00005.lmf");
    EXPECT_EQ(search.FindFirstExistingMultiFile([](const std::string&) { return false; }), "");
}

}  // namespace
