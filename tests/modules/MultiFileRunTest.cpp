// Numbered multi-file runs on real worker threads with the shipped modules: a
// series recorded from DAq_Simulator and read back, the command file of each
// number, auto-save and auto-clear between files, and the stops of a series.
#include <gtest/gtest.h>

#include "support/RunFixture.h"

#include "app/commands/CommandFileCommands.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/RunDialogs.h"
#include "engine/multifile/LMFMultiFile.h"
#include "engine/records/LMFHistory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A main frame whose messages a test may read while the worker threads send
// them.
class MessageFrame : public FakeMainFrame {
public:
    using FakeMainFrame::FakeMainFrame;
    void SendFrameMessage(unsigned message, long wParam, long lParam) override {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.push_back("Message " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                             std::to_string(lParam));
    }
    std::vector<std::string> Messages() const {
        const std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages;
};

struct SeriesRig : RunFixture {
    SeriesRig() : RunFixture("varnex-series") {
        frame.reset();  // the frame it replaces puts the one before it back
        frame = std::make_unique<MessageFrame>(view.get());
        Run("PARAMETER 0,3");
        Run("PARAMETER 1,7");
        Run("COORDINATE c0,c1,c2");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,65536,16,c0,,none,always,B");
    }
    ~SeriesRig() {
        // A series a failed test left behind ends with the document, whose
        // threads end before the frame they write to goes.
        doc.reset();
        view.reset();
        frame.reset();
        pMultiFile.Take();
    }
    std::vector<std::string> Messages() const { return static_cast<const MessageFrame&>(*frame).Messages(); }
    bool Exists(const std::string& name) const { return fs::exists(folder.File(name)); }
    void WriteText(const std::string& name, const std::string& text) const {
        std::ofstream(folder.File(name)) << text;
    }
    std::shared_ptr<CLMFMultiFile> Series() const { return doc->GetMultiFile(); }
    bool WaitForSeriesEnd() {
        return WaitFor([this] { return pMultiFile.IsEmpty() && Status() == LM_STATUS_IDLE; });
    }
    // The counts of the spectrum titled title (empty when there is none).
    std::vector<double> Counts(const std::string& title) {
        auto guard = doc->Lock();
        for (auto& s : doc->Spectra)
            if (s && s->Title == title) return std::vector<double>(s->Counts.GetData(), s->Counts.GetData() + s->Counts.GetSize());
        return {};
    }
    // Opens a saved document in place of this one's contents.
    void OpenSaved(const std::string& name) { ASSERT_EQ(Run("OPEN " + folder.File(name)), 1) << name; }
    // The event count a recorded file's header states.
    std::uint64_t RecordedEvents(const std::string& name) {
        Run("NEWACQUISITION FILEREAD," + name);
        const std::uint64_t n = doc->ListMode.EventCount;
        Run("STOPACQUISITION");
        return n;
    }
};

double Sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}

std::vector<double> Minus(std::vector<double> a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] -= b[i];
    return a;
}

TEST(MultiFileRun, RecordedSeriesIsReadBackWithItsCommandFilesAutoSaveAndAutoClear) {
    SeriesRig r;
    ASSERT_TRUE(r.modulesLoaded);
    // The command file of number 2 adds a spectrum: it exists from file 2 on
    // and, run before file 2's run is prepared, sees all of file 2's events.
    r.WriteText("cmd.00002.qcm", "DEFINE1DIMENSIONALSPECTRUM 0,65536,16,c0,,none,always,FromQcm2\n");

    // Recording: files 1 to 3 of 3000 events, auto-save and auto-clear.
    r.Run("NEWACQUISITION HARDWARE,rec,ANALYSIS,3000,series,1,3,cmd,YES,YES");
    ASSERT_NE(r.Series(), nullptr);
    EXPECT_EQ(r.Status(), LM_STATUS_IDLE);  // nothing prepared before the start
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(r.WaitForSeriesEnd());
    EXPECT_EQ(r.prompter.Count(), 0u) << (r.prompter.Count() ? r.prompter.Texts().front() : "");
    for (const char* name : {"rec.00001.lmf", "rec.00002.lmf", "rec.00003.lmf", "rec.00001.qdf", "rec.00002.qdf",
                             "rec.00003.qdf"})
        EXPECT_TRUE(r.Exists(name)) << name;
    EXPECT_FALSE(r.Exists("rec.00004.lmf"));
    // No auto-clear after the last file: its counts stay.
    const std::vector<double> liveB = r.Counts("B");
    EXPECT_GT(Sum(liveB), 0);
    EXPECT_EQ(r.Counts("FromQcm2"), liveB);  // file 3 only in both: cleared before it

    r.OpenSaved("rec.00003.qdf");
    EXPECT_EQ(r.Counts("B"), liveB);  // saved after the last file
    r.OpenSaved("rec.00001.qdf");
    const std::vector<double> recorded1 = r.Counts("B");
    EXPECT_GT(Sum(recorded1), 0);
    EXPECT_TRUE(r.Counts("FromQcm2").empty());  // the command file of 2 had not run yet
    r.OpenSaved("rec.00002.qdf");
    const std::vector<double> recorded2 = r.Counts("B");
    EXPECT_EQ(r.Counts("FromQcm2"), recorded2);  // every event of file 2, and only those
    // The simulator repeats its events from its seed, so every file holds
    // the same events: equal counts show the clear between the files
    // (without it the save of 2 would hold both files).
    EXPECT_EQ(recorded2, recorded1);
    for (const char* name : {"rec.00001.lmf", "rec.00002.lmf", "rec.00003.lmf"})
        EXPECT_EQ(r.RecordedEvents(name), 3000u) << name;

    // Reading back 1 to 3 with number 2 missing, a command file before 3,
    // auto-save on and auto-clear off.
    r.Run("CLEARSPECTRUM ALL");
    fs::remove(r.folder.File("rec.00002.lmf"));
    for (const char* name : {"rec.00001.qdf", "rec.00002.qdf", "rec.00003.qdf"}) fs::remove(r.folder.File(name));
    r.WriteText("cmd.00003.qcm", "DEFINE1DIMENSIONALSPECTRUM 0,65536,16,c0,,none,always,Before3\n");
    r.Run("NEWACQUISITION FILEREAD,rec,ANALYSIS,0,0,1,3,cmd,YES,NO");
    ASSERT_NE(r.Series(), nullptr);
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(r.WaitForSeriesEnd());
    EXPECT_TRUE(r.Exists("rec.00001.qdf"));
    EXPECT_FALSE(r.Exists("rec.00002.qdf"));  // the missing number was skipped
    EXPECT_TRUE(r.Exists("rec.00003.qdf"));
    const std::vector<double> replayB = r.Counts("B");
    const std::vector<double> before3 = r.Counts("Before3");
    EXPECT_EQ(before3, Minus(replayB, recorded1));  // file 3 exactly: the command file ran just before it
    r.OpenSaved("rec.00001.qdf");
    EXPECT_EQ(r.Counts("B"), recorded1);  // the replay of file 1 gives the recorded spectra
    EXPECT_TRUE(r.Counts("Before3").empty());
    EXPECT_EQ(r.prompter.Count(), 0u) << (r.prompter.Count() ? r.prompter.Texts().front() : "");
}

// A relative base lies in the default list-mode folder, for the recording,
// for the check of the replay and for the replay's runs alike, whatever the
// working folder is meanwhile; nothing changes the working folder.
TEST(MultiFileRun, ASeriesWithARelativeBaseIsReplayedWhileTheWorkingFolderDiffers) {
    SeriesRig r;
    ASSERT_TRUE(r.modulesLoaded);
    fs::create_directories(r.folder.File("lmf"));
    fs::create_directories(r.folder.File("elsewhere"));
    r.app.LMFPath = r.folder.File("lmf");
    r.Run("NEWACQUISITION HARDWARE,rel,ANALYSIS,500,c,1,2");
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(r.WaitForSeriesEnd());
    ASSERT_TRUE(r.Exists("lmf/rel.00001.lmf"));
    ASSERT_TRUE(r.Exists("lmf/rel.00002.lmf"));
    const std::vector<double> recorded = r.Counts("B");
    ASSERT_GT(Sum(recorded), 0);

    fs::current_path(r.folder.File("elsewhere"));
    r.Run("CLEARSPECTRUM ALL");
    r.Run("NEWACQUISITION FILEREAD,rel,ANALYSIS,0,0,1,2");
    ASSERT_NE(r.Series(), nullptr);
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(r.WaitForSeriesEnd());
    EXPECT_EQ(r.prompter.Count(), 0u) << (r.prompter.Count() ? r.prompter.Texts().front() : "");
    EXPECT_EQ(r.Counts("B"), recorded);  // both files, as recorded
    ASSERT_EQ(r.doc->LMFHistoryList.size(), 2u);  // the files read
    EXPECT_EQ(r.doc->LMFHistoryList.back()->FileName, r.folder.File("lmf/rel.00002.lmf"));
    EXPECT_EQ(r.doc->LMFHistoryList.back()->Events, 500);
    EXPECT_EQ(fs::current_path(), fs::path(r.folder.File("elsewhere")));
}

TEST(MultiFileRun, PlainStopEndsOnlyTheFileAndMultiFileModeStopEndsTheSeries) {
    SeriesRig r;
    ASSERT_TRUE(r.modulesLoaded);
    // Unlimited files: each runs until it is stopped.
    r.Run("NEWACQUISITION HARDWARE,long,ANALYSIS,0,series,1,5");
    r.Run("STARTACQUISITION");
    auto fileRuns = [&](int number) {
        return RunFixture::WaitFor([&] {
            auto m = r.Series();
            return m && m->GetCurrentFileNumber() == number && r.Status() == LM_STATUS_RUNNING &&
                   r.doc->EventCounter.load() > 1000;
        });
    };
    ASSERT_TRUE(fileRuns(1));
    r.Run("STOPACQUISITION");  // this file only
    ASSERT_TRUE(fileRuns(2));
    r.Run("STOPACQUISITION MULTI");
    EXPECT_EQ(r.Status(), LM_STATUS_IDLE);
    ASSERT_TRUE(r.WaitForSeriesEnd());
    EXPECT_TRUE(r.Exists("long.00001.lmf"));
    EXPECT_TRUE(r.Exists("long.00002.lmf"));
    EXPECT_FALSE(r.Exists("long.00003.lmf"));
    // The counter pane showed each file's number and went off with the series.
    const std::vector<std::string> e = r.Messages();
    const auto counter2 = std::find(e.begin(), e.end(), "Message 5122 1 2");
    ASSERT_NE(counter2, e.end());
    EXPECT_NE(std::find(counter2, e.end(), "Message 5121 0 0"), e.end());
    EXPECT_EQ(std::find(counter2, e.end(), "Message 5122 1 3"), e.end());
}

TEST(MultiFileRun, StopDuringTheAutoSaveEndsTheSeriesAfterThatFile) {
    SeriesRig r;
    ASSERT_TRUE(r.modulesLoaded);
    // The stop arrives while the document is being saved after file 1.
    r.view->interpreter->ReplaceHandler("SAVE", [](CommandCall& call) {
        const int result = HandleSave(call);
        std::string stop = "STOPACQUISITION MULTIFILEMODE";
        call.Interpreter.Execute(stop);
        return result;
    });
    r.Run("NEWACQUISITION HARDWARE,saved,ANALYSIS,2000,series,1,3,,YES,YES");
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(r.WaitForSeriesEnd());
    EXPECT_TRUE(r.Exists("saved.00001.lmf"));
    EXPECT_TRUE(r.Exists("saved.00001.qdf"));
    EXPECT_FALSE(r.Exists("saved.00002.lmf"));
    EXPECT_GT(Sum(r.Counts("B")), 0);  // not cleared after the stop
}

TEST(MultiFileRun, ClosingTheDocumentDuringASeriesEndsItWithTheFileWhole) {
    SeriesRig r;
    ASSERT_TRUE(r.modulesLoaded);
    r.Run("NEWACQUISITION HARDWARE,closing,ANALYSIS,0,series,1,3");
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(RunFixture::WaitFor([&] { return r.Status() == LM_STATUS_RUNNING && r.doc->EventCounter > 5000; }));
    r.frame.reset();
    r.view.reset();
    r.doc.reset();  // terminates the series and stops its file's run
    EXPECT_TRUE(pMultiFile.IsEmpty());
    EXPECT_FALSE(r.Exists("closing.00002.lmf"));

    r.doc = std::make_unique<CVarnexDoc>();
    r.view = std::make_unique<FakeVarnexView>(r.doc.get());
    r.frame = std::make_unique<FakeMainFrame>(r.view.get());
    r.Run("PARAMETER 0,3");
    r.Run("PARAMETER 1,7");
    r.Run("COORDINATE c0,c1,c2");
    r.Run("NEWACQUISITION FILEREAD,closing.00001.lmf");
    const std::uint64_t stated = r.doc->ListMode.EventCount;
    EXPECT_GT(stated, 5000u);
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(r.WaitForIdle());
    EXPECT_EQ(r.doc->SpectrumEventCount.load(), static_cast<std::int64_t>(stated));
}

TEST(MultiFileRun, CommandFileThatOpensADocumentEndsTheSeriesWithoutWaitingForItself) {
    SeriesRig r;
    ASSERT_TRUE(r.modulesLoaded);
    r.Run("SAVE " + r.folder.File("other.qdf"));
    // Opening a document stops every run, the series included, from inside
    // the command file that the LMF thread is waiting for.
    r.WriteText("cmd.00002.qcm", "OPEN " + r.folder.File("other.qdf") + "\n");
    r.Run("NEWACQUISITION HARDWARE,opened,ANALYSIS,1000,series,1,3,cmd");
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(r.WaitForSeriesEnd());
    EXPECT_TRUE(r.Exists("opened.00001.lmf"));
    EXPECT_FALSE(r.Exists("opened.00002.lmf"));
    // The counter pane went off although the LMF thread did not end the series.
    EXPECT_TRUE(RunFixture::WaitFor([&] { return r.Messages().back() == "Message 5121 0 0"; }, 30));
}

// A comment with commas and semicolons, as the wizard gives it.
class SeriesWizard : public IRunDialogs {
public:
    bool RunNewAcquisitionWizard(NewRunRequest& request) override {
        request.Hardware = true;
        request.FileName = "commented";
        request.Analysis = true;
        request.EventCount = 500;
        request.Comment = "beam on, target B; run 7";
        request.MultiFile = true;
        request.FirstNumber = 4;
        request.LastNumber = 5;
        request.LMFBase = "commented";
        return true;
    }
};

TEST(MultiFileRun, CommentWithCommasAndSemicolonsReachesEveryFileWhole) {
    SeriesRig r;
    ASSERT_TRUE(r.modulesLoaded);
    SeriesWizard wizard;
    IRunDialogs* previous = SetRunDialogs(&wizard);
    r.Run("NEWACQUISITION");
    SetRunDialogs(previous);
    r.Run("STARTACQUISITION");
    ASSERT_TRUE(r.WaitForSeriesEnd());
    EXPECT_FALSE(r.Exists("commented.00003.lmf"));
    for (const char* name : {"commented.00004.lmf", "commented.00005.lmf"}) {
        ASSERT_TRUE(r.Exists(name)) << name;
        r.Run(std::string("NEWACQUISITION FILEREAD,") + name);
        EXPECT_EQ(r.doc->ListMode.Comment, "beam on, target B; run 7") << name;
        EXPECT_EQ(r.doc->ListMode.EventCount, 500u) << name;
        r.Run("STOPACQUISITION");
    }
    EXPECT_EQ(r.prompter.Count(), 0u) << (r.prompter.Count() ? r.prompter.Texts().front() : "");
}

TEST(MultiFileRun, SeriesRefusesWhatCannotRun) {
    SeriesRig r;
    ASSERT_TRUE(r.modulesLoaded);
    const struct {
        const char* line;
        const char* text;  // beginning of the message
    } cases[] = {
        {"NEWACQUISITION FILEREAD,nothing,ANALYSIS,0,0,1,3",
         "LMF-Files\n   nothing\nnot found in the region of\n   00001 to 00003"},
        {"NEWACQUISITION HARDWARE,back,ANALYSIS,0,x,5,2", "Multi File option is selected and\nthe end base number 2"},
    };
    for (const auto& c : cases) {
        r.prompter.Clear();
        r.doc->CommandError = false;
        r.Run(c.line);
        EXPECT_EQ(r.Series(), nullptr) << c.line;
        EXPECT_TRUE(r.doc->CommandError.load()) << c.line;
        ASSERT_EQ(r.prompter.Count(), 1u) << c.line;
        EXPECT_EQ(r.prompter.Texts().front().rfind(c.text, 0), 0u) << r.prompter.Texts().front();
    }
    // While a series waits for its start, NEWACQUISITION is refused.
    r.Run("NEWACQUISITION HARDWARE,wait,ANALYSIS,100,x,1,2");
    ASSERT_NE(r.Series(), nullptr);
    r.prompter.Clear();
    r.Run("NEWACQUISITION HARDWARE");
    ASSERT_EQ(r.prompter.Count(), 1u);
    EXPECT_EQ(r.prompter.Texts().front(), "LMF Multi is running\nStop before using new command!");
    EXPECT_EQ(r.Status(), LM_STATUS_IDLE);
    // Closing the document ends a series that never started.
    r.frame.reset();
    r.view.reset();
    r.doc.reset();
    EXPECT_TRUE(pMultiFile.IsEmpty());
}

}  // namespace
