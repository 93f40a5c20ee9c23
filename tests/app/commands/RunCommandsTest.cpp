// The run commands on a document without worker threads: NEWACQUISITION's
// refusals and its parameters, GETDAQPARAMETERS in both forms, and
// UPDATESPECTRUM's settings of the automatic update.
#include <gtest/gtest.h>

#include "support/DocumentFixture.h"
#include "support/FakeListModeModules.h"
#include "support/LMFFixtureWriter.h"

#include "app/ports/RunDialogs.h"
#include "engine/multifile/LMFMultiFile.h"
#include "engine/runs/ProgramInstances.h"
#include "engine/runs/RunPreparation.h"
#include "platform/Compat.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <climits>
#include <filesystem>

namespace {

class CommandModules : public FakeListModeModules {
public:
    bool daq = true, dan = true, writeHeader = true, getParameters = true;
    bool getParametersResult = false;  // false is success
    std::vector<std::uint32_t> parameterHeaderWords;
    bool HasDAqModule() const override { return daq; }
    bool HasDAnModule() const override { return dan; }
    bool HasDAqLMFWriteUserHeader() const override { return writeHeader; }
    int DAqInitialize(CDoubleArray*, std::int32_t* format, std::uint64_t) override {
        *format = 2;
        return 2;
    }
    bool DAqGetParameters(CArchive*, CDoubleArray*, std::uint32_t word, std::uint64_t, bool& found) override {
        found = getParameters;
        parameterHeaderWords.push_back(word);
        return getParametersResult;
    }
};

struct CommandRig : DocumentFixture {
    CommandModules* modules = nullptr;
    CommandRig() {
        auto owned = std::make_unique<CommandModules>();
        modules = owned.get();
        doc.ListModeModules = std::move(owned);
        doc.ListMode.SetModuleEntries(modules);
        Run("PARAMETER 0,1");
        Run("COORDINATE a,b");
        prompter.Clear();  // what the document said when it was made (a missing Histext)
    }
    ~CommandRig() {
        if (doc.ListMode.RunPrepared) doc.ListMode.EndListModeRun();
        doc.ListModeStatus = LM_STATUS_IDLE;
    }
    void Run(const std::string& line) {
        std::string l = line;
        RunCommandMessage(view, l);
    }
    void WriteFile(const std::string& name, std::uint64_t events) {
        LMFFixtureHeader h;
        h.valuesPerEvent = 2;
        h.eventCount = events;
        LMFBytes b = BuildMagic64Header(h);
        for (std::uint64_t i = 0; i < events; ++i) b.U16(1).U16(2);
        WriteFileBytes(folder.File(name), b.bytes);
    }
};

TEST(NewAcquisition, RefusalsShowTheirMessageAndPrepareNothing) {
    struct Case {
        const char* name;
        void (*setUp)(CommandRig&);
        const char* line;
        std::string message;
        bool commandError;
    };
    const Case cases[] = {
        {"no DAq module", [](CommandRig& r) { r.modules->daq = false; }, "NEWACQUISITION FILEREAD,x.lmf",
         "No DAq module name given. Please select one!\n   Menu->File->Load DAq dll Module...", true},
        {"no DAn module", [](CommandRig& r) { r.modules->dan = false; }, "NEWACQUISITION FILEREAD,x.lmf",
         "No DAn module name given. Please select one!\n   Menu->File->Load DAn dll Module...", true},
        // Refusals fail the line, so that a command file does not go on as
        // if the run had been prepared.
        {"no parameters", [](CommandRig& r) { r.doc.Parameters.Values.RemoveAll(); }, "NEWACQUISITION FILEREAD,x.lmf",
         "New Command failed!\n\nNo Parameters defined.", true},
        {"no user-header writer", [](CommandRig& r) { r.modules->writeHeader = false; }, "NEWACQUISITION HARD",
         "New Command failed!\n\nPlease contact Tesmarin for further help.", true},
        {"another instance of the same user", [](CommandRig&) { SetProgramInstanceCounter([] { return 2; }); },
         "NEWACQUISITION HARD", FormatString(kRunOneInstanceOnly, 2L), true},
        {"a series of files none of which exists", [](CommandRig&) {}, "NEWACQUISITION FILEREAD,x.lmf,ANALYSIS,0,0,1,3",
         "LMF-Files\n   x\nnot found in the region of\n   00001 to 00003", true},
        {"a file that does not exist", [](CommandRig&) {}, "NEWACQUISITION FILEREAD,nosuch.lmf",
         "File\n   nosuch.lmf\nnot found", true},
        {"a prepared run", [](CommandRig& r) { r.Run("NEWACQUISITION FILEREAD,x.lmf"); r.prompter.Clear(); },
         "NEWACQUISITION FILEREAD,x.lmf", "An event-file is already\nopen.\nType 'stop' to close file", true},
    };
    for (const Case& c : cases) {
        CommandRig r;
        r.WriteFile("x.lmf", 3);
        c.setUp(r);
        const bool preparedBefore = r.doc.IsRunPrepared();
        r.Run(c.line);
        EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(r.doc.CommandError.load(), c.commandError) << c.name;
        EXPECT_EQ(r.doc.IsRunPrepared(), preparedBefore) << c.name;
        SetProgramInstanceCounter({});
    }
}

// Only the instances of the program that the rule counts refuse a recording:
// the count is the injected one here, the system's in the program.
TEST(NewAcquisition, OneInstanceOfTheProgramMayRecord) {
    for (int instances : {0, 1, 2, 3}) {
        const ProgramInstanceCountScope count(instances);
        CommandRig r;
        r.Run("NEWACQUISITION HARD,run,ANALYSIS,10");
        EXPECT_EQ(r.doc.IsRunPrepared(), instances <= 1) << instances;
        EXPECT_EQ(r.doc.CommandError.load(), instances > 1) << instances;
    }
}

TEST(NewAcquisition, ParametersChooseTheRun) {
    {
        CommandRig r;
        r.WriteFile("data.lmf", 20000);
        r.Run("NEWACQUISITION FILEREAD,data.lmf,NOANALYSIS,100,5000");
        EXPECT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_PAUSE);
        EXPECT_EQ(r.doc.ListMode.ListModeFlags.load(), LM_FILEREAD | LM_NOANALYSIS);
        EXPECT_EQ(r.doc.ListMode.StartEvent, 100u);
        EXPECT_EQ(r.doc.ListMode.EventCount, 5000u);
    }
    {
        // One parameter: a file to read; more events asked than it holds.
        CommandRig r;
        r.WriteFile("data.lmf", 7);
        r.Run("NEWACQUISITION data");
        EXPECT_EQ(r.doc.ListMode.ListModeFlags.load(), LM_FILEREAD);
        EXPECT_EQ(r.doc.ListMode.EventCount, 7u);
        EXPECT_EQ(r.doc.ListMode.LMFPathName, r.folder.File("data.lmf"));
    }
    {
        // A hardware run that records, the folder written with '\'.
        CommandRig r;
        std::filesystem::create_directories(r.folder.File("sub"));
        r.Run("NEWACQUISITION HARD,sub\\run1,ANALYSIS,250,first\\nsecond");
        EXPECT_EQ(r.doc.ListModeStatus.load(), LM_STATUS_PAUSE);
        EXPECT_EQ(r.doc.ListMode.ListModeFlags.load(), LM_HARDWARE | LM_WRITEFILE);
        EXPECT_EQ(r.doc.ListMode.EventCount, 250u);
        EXPECT_EQ(r.doc.ListMode.Comment, "first\r\nsecond");
        EXPECT_TRUE(std::filesystem::exists(r.folder.File("sub/run1.lmf")));
    }
    {
        // "HARDWARE" alone: no recording, unlimited.
        CommandRig r;
        r.Run("_NEW hardware");
        EXPECT_EQ(r.doc.ListMode.ListModeFlags.load(), LM_HARDWARE);
        EXPECT_EQ(r.doc.ListMode.EventCount, 0x7FFFFFFFFFFFFFFFu);
    }
}

// A recording never replaces a file unasked: a single run or a series whose
// files are there asks, and only a Yes goes on. Nobody to answer (no planned
// answer) is a No. A series that got its Yes may replace its files without
// asking again; one that found nothing to replace still asks per file.
TEST(NewAcquisition, ARecordingAsksBeforeItReplacesAFile) {
    const std::string kOld = "old bytes the user keeps";
    struct Case {
        const char* name;
        const char* line;
        std::vector<std::string> present;  // files there before, holding kOld
        int answer;                        // 0: none planned
        std::string question;              // "" = none asked
        bool goesOn;
    };
    const std::string single = "File\n   run.lmf\nfound!\n\nOverwrite file?";
    const std::string series = "LMF-Files\n   run\nfound in the region of\n   00001 to 00003\n\nOverwrite files?";
    const Case cases[] = {
        {"single, absent", "NEWACQUISITION HARD,run,ANALYSIS,10,c", {}, 0, "", true},
        {"single, there, Yes", "NEWACQUISITION HARD,run,ANALYSIS,10,c", {"run.lmf"}, IDYES, single, true},
        {"single, there, No", "NEWACQUISITION HARD,run,ANALYSIS,10,c", {"run.lmf"}, IDNO, single, false},
        {"single, there, nobody answers", "NEWACQUISITION HARD,run.lmf,ANALYSIS,10,c", {"run.lmf"}, 0, single, false},
        {"series, absent", "NEWACQUISITION HARD,run,ANALYSIS,10,c,1,3", {"run.00004.lmf"}, 0, "", true},
        {"series, there, Yes", "NEWACQUISITION HARD,run,ANALYSIS,10,c,1,3", {"run.00002.lmf"}, IDYES, series, true},
        {"series, there, No", "NEWACQUISITION HARD,run.lmf,ANALYSIS,10,c,1,3", {"run.00003.lmf"}, IDNO, series, false},
        {"series, there, nobody answers", "NEWACQUISITION HARD,run,ANALYSIS,10,c,1,3", {"run.00001.lmf"}, 0, series,
         false},
        // The name the series writes, its dotted base whole.
        {"series, dotted base", "NEWACQUISITION HARD,run.v2,ANALYSIS,10,c,1,3", {"run.v2.00002.lmf"}, IDNO,
         "LMF-Files\n   run.v2\nfound in the region of\n   00001 to 00003\n\nOverwrite files?", false},
        {"series, other dotted base", "NEWACQUISITION HARD,run.v2,ANALYSIS,10,c,1,3", {"run.00002.lmf"}, 0, "", true},
        // Up to the largest number: only the files there are looked at.
        {"series to INT_MAX", "NEWACQUISITION HARD,run,ANALYSIS,10,c,7,2147483647", {"run.2147483647.lmf"}, IDNO,
         "LMF-Files\n   run\nfound in the region of\n   00007 to 2147483647\n\nOverwrite files?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig r;
        for (const std::string& name : c.present) WriteFileBytes(r.folder.File(name), {kOld.begin(), kOld.end()});
        if (c.answer) r.prompter.PlanAnswer(c.answer);
        r.Run(c.line);
        const std::vector<PromptRequest> asked = r.prompter.Requests();
        if (c.question.empty()) {
            EXPECT_TRUE(asked.empty());
        } else {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].text, c.question);
            EXPECT_EQ(asked[0].type, MB_YESNO | MB_ICONQUESTION);
            EXPECT_EQ(asked[0].unattendedAnswer, IDNO);
        }
        EXPECT_EQ(r.doc.CommandError.load(), !c.goesOn);
        const bool seriesRun = std::string(c.line).find(",1,3") != std::string::npos ||
                               std::string(c.line).find(",7,") != std::string::npos;
        const std::shared_ptr<CLMFMultiFile> multiFile = pMultiFile.Take();
        if (seriesRun) {
            EXPECT_EQ(multiFile != nullptr, c.goesOn);
            // Only a Yes spares the LMF thread its question per file.
            if (multiFile) {
                EXPECT_EQ(multiFile->IsOverwriteConfirmed(), c.answer == IDYES);
            }
        } else {
            EXPECT_EQ(r.doc.IsRunPrepared(), c.goesOn);
        }
        for (const std::string& name : c.present) {
            const std::vector<std::uint8_t> bytes = ReadFileBytes(r.folder.File(name));
            // A series writes its files later, in its run; a single run that
            // goes on has replaced its file with a new header.
            const bool replaced = c.goesOn && !seriesRun;
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()) == kOld, !replaced) << name;
        }
    }
}

// A relative name lies in the default list-mode folder, whatever the
// working folder: the check and the run look at the same file.
TEST(NewAcquisition, ARelativeNameIsCheckedWhereTheRunWritesIt) {
    CommandRig r;
    std::filesystem::create_directories(r.folder.File("lmf"));
    r.app.LMFPath = r.folder.File("lmf");
    r.WriteFile("run.lmf", 1);  // in the working folder: not the run's file
    r.Run("NEWACQUISITION HARD,run,ANALYSIS,10,c");
    EXPECT_TRUE(r.prompter.Texts().empty());
    EXPECT_TRUE(r.doc.IsRunPrepared());
    EXPECT_EQ(r.doc.ListMode.LMFPathName, r.folder.File("lmf/run.lmf"));
    r.doc.ListMode.EndListModeRun();
    r.doc.ListModeStatus = LM_STATUS_IDLE;
    r.prompter.PlanAnswer(IDNO);
    r.Run("NEWACQUISITION HARD,run,ANALYSIS,10,c");
    EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{"File\n   run.lmf\nfound!\n\nOverwrite file?"});
    EXPECT_FALSE(r.doc.IsRunPrepared());
}

TEST(NewAcquisition, TheWizardsRequestIsPreparedAndItsCancelPreparesNothing) {
    struct Wizard : IRunDialogs {
        bool answer = false;
        NewRunRequest request;
        bool RunNewAcquisitionWizard(NewRunRequest& r) override {
            r = request;
            return answer;
        }
    } wizard;
    IRunDialogs* previous = SetRunDialogs(&wizard);
    {
        CommandRig r;
        r.Run("NEWACQUISITION");
        EXPECT_FALSE(r.doc.IsRunPrepared());
        EXPECT_TRUE(r.prompter.Texts().empty());
    }
    {
        CommandRig r;
        r.WriteFile("w.lmf", 4);
        wizard.answer = true;
        wizard.request.FileName = "w.lmf";
        wizard.request.EventCount = 2;
        r.Run("NEWACQUISITION");
        EXPECT_TRUE(r.doc.IsRunPrepared());
        EXPECT_EQ(r.doc.ListMode.EventCount, 2u);
    }
    SetRunDialogs(previous);
}

TEST(GetDAqParameters, BothFormsAndTheirMessages) {
    const char* const noEntry =
        "GetDAqParameters:\nDAqGetParameters function not found in DAq Module or \nfunction return an error like "
        "Hardware not found!";
    {
        CommandRig r;
        r.modules->getParameters = false;
        r.Run("GETDAQPARAMETERS");
        EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{noEntry});
        EXPECT_TRUE(r.doc.CommandError.load());
        r.prompter.Clear();
        r.Run("try GETDAQPARAMETERS");
        EXPECT_TRUE(r.prompter.Texts().empty());
        EXPECT_TRUE(r.doc.CommandError.load());
    }
    {
        CommandRig r;
        r.Run("GETDAQPARAMETERS");
        EXPECT_FALSE(r.doc.CommandError.load());  // the module answered 0: success
        EXPECT_EQ(r.modules->parameterHeaderWords, std::vector<std::uint32_t>{0});
    }
    {
        // File form: ".lmf" added, the header word handed on. A missing file
        // fails the line with a message naming it (silent under "try"): the
        // replay after it would find no parameters.
        CommandRig r;
        r.WriteFile("p.lmf", 1);
        r.Run("GETDAQPARAMETERS p");
        EXPECT_FALSE(r.doc.CommandError.load());
        EXPECT_EQ(r.modules->parameterHeaderWords, std::vector<std::uint32_t>{0x74657});
        r.Run("GETDAQPARAMETERS nosuch");
        EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{"The list-mode file\n" + r.folder.File("nosuch.lmf") +
                                                               "\ncannot be opened:\nNo such file or directory"});
        EXPECT_TRUE(r.doc.CommandError.load());
        r.prompter.Clear();
        r.Run("try GETDAQPARAMETERS nosuch");
        EXPECT_TRUE(r.prompter.Texts().empty());
        EXPECT_TRUE(r.doc.CommandError.load());
        EXPECT_EQ(r.modules->parameterHeaderWords.size(), 1u);
    }
}

TEST(UpdateSpectrum, ParametersSetTheAutomaticUpdate) {
    struct Case {
        const char* line;
        std::int32_t mode;
        int timer;  // -1: none started
        std::int64_t step;
        std::int32_t clearPeriod;
    };
    const Case cases[] = {
        {"UPDATESPECTRUM 10s", 1, 10000, 0, 0},   {"UPDATESPECTRUM 5000c", 2, 1000, 5000, 0},
        {"UPDATESPECTRUM xyz", 1, 30000, 0, 0},   {"UPDATESPECTRUM 2s,5d", 1, 2000, 0, 5},
        {"UPDATESPECTRUM", 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        CommandRig r;
        r.Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,A");
        r.doc.CurrentSpectrum = r.doc.Spectra.at(0).get();
        r.doc.EventCounter = 77;
        r.Run(c.line);
        EXPECT_EQ(r.doc.AutoUpdateMode.load(), c.mode) << c.line;
        EXPECT_EQ(r.view.timerStarts, c.timer < 0 ? std::vector<int>{} : std::vector<int>{c.timer}) << c.line;
        EXPECT_EQ(r.doc.AutoUpdateActive.load(), c.timer >= 0) << c.line;
        if (c.mode == 2) {
            EXPECT_EQ(r.doc.AutoUpdateEventStep.load(), c.step);
            EXPECT_EQ(r.doc.AutoUpdateEventTarget.load(), 77 + c.step);
        }
        EXPECT_EQ(r.doc.AutoUpdateClearPeriod.load(), c.clearPeriod) << c.line;
        // A second one while the update is active does nothing (without an
        // active update it starts one).
        r.Run("UPDATESPECTRUM 3s");
        EXPECT_EQ(r.view.timerStarts.size(), 1u) << c.line;
    }
}

TEST(UpdateSpectrum, TimesThatDoNotFitOrAreNegativeAreRefusedAndChangeNothing) {
    struct Case {
        const char* line;
        int timer;  // -1: refused
    };
    const Case cases[] = {
        {"UPDATESPECTRUM 2147483s", 2147483000},  // the longest interval the timer takes
        {"UPDATESPECTRUM 2147484s", -1},          // its milliseconds pass the 32-bit timer
        {"UPDATESPECTRUM 3000000s", -1},          // wrapped to a negative interval before
        {"UPDATESPECTRUM 99999999999999999999s", -1},
        {"UPDATESPECTRUM 0s", 0},                 // as often as the view can
        {"UPDATESPECTRUM -5s", -1},
        {"UPDATESPECTRUM -5c", -1},
        {"UPDATESPECTRUM 0c", 1000},
        {"UPDATESPECTRUM 10s,-1d", -1},           // cleared the counts on every tick before
        {"UPDATESPECTRUM 10s,3000000000d", -1},
        {"UPDATESPECTRUM 10s,0d", 10000},
    };
    for (const Case& c : cases) {
        CommandRig r;
        r.Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,A");
        r.doc.CurrentSpectrum = r.doc.Spectra.at(0).get();
        r.prompter.Clear();
        r.Run(c.line);
        if (c.timer >= 0) {
            EXPECT_EQ(r.view.timerStarts, std::vector<int>{c.timer}) << c.line;
            EXPECT_TRUE(r.doc.AutoUpdateActive.load()) << c.line;
            EXPECT_FALSE(r.doc.CommandError.load()) << c.line;
            continue;
        }
        EXPECT_TRUE(r.view.timerStarts.empty()) << c.line;
        EXPECT_FALSE(r.doc.AutoUpdateActive.load()) << c.line;
        EXPECT_EQ(r.doc.AutoUpdateMode.load(), 0) << c.line;
        EXPECT_EQ(r.doc.AutoUpdateClearPeriod.load(), 0) << c.line;
        EXPECT_TRUE(r.doc.CommandError.load()) << c.line;
        ASSERT_EQ(r.prompter.Texts().size(), 1u) << c.line;
        EXPECT_EQ(r.prompter.Texts()[0].rfind("UpdateSpectrum: ", 0), 0u) << r.prompter.Texts()[0];
    }
}

TEST(UpdateSpectrum, MenuCommandsRemoveTheUpdateAndClearAllSpectra) {
    CommandRig r;
    EXPECT_FALSE(r.doc.CanClearAllSpectra());
    r.Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,A");
    r.doc.CurrentSpectrum = r.doc.Spectra.at(0).get();
    r.doc.Spectra[0]->Counts[3] = 5;
    r.Run("UPDATESPECTRUM 10s");
    EXPECT_TRUE(r.doc.CanRemoveUpdate());
    r.doc.OnRemoveUpdate();
    EXPECT_FALSE(r.doc.AutoUpdateActive.load());
    EXPECT_FALSE(r.doc.CanRemoveUpdate());
    EXPECT_TRUE(r.doc.CanClearAllSpectra());
    r.doc.OnClearAllSpectra();
    EXPECT_EQ(r.doc.Spectra[0]->Counts[3], 0);
    EXPECT_EQ(r.frame.history.Entry(0), "ClearSpectrum All");
}

}  // namespace
