// The spectrum definition commands run through the interpreter on a real
// document: parameter references, log flags, the dialog paths, the refusals
// with and without try mode, and the modified flag after a failed definition.
#include "app/interpreter/CommandHandlers.h"
#include "app/document/DocumentSpectrumHost.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "engine/records/WeighParameterSet.h"
#include "platform/Prompt.h"
#include "support/FakeMainFrame.h"
#include "support/FakeSpectrumDefinitionDialogs.h"
#include "support/FakeVarnexView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

class SpectrumCommands : public ::testing::Test {
protected:
    SpectrumCommands() {
        doc = std::make_unique<CVarnexDoc>();
        doc->CreateCoordinate()->Name = "X";
        doc->CreateCoordinate()->Name = "Y";
        doc->CreateCondition()->Name = "gate";
        doc->Parameters.SetParameter(0, 5.0, "");
        doc->Parameters.SetParameter(1, 1.23456789, "");
        doc->Parameters.SetParameter(2, 50.0, "");
        doc->WeighParameters.Values.SetSize(3);
        doc->SetModifiedFlag(false);
        doc->CommandError = false;
        prompts.Clear();
        interpreter = CVarnexCommand::Create();
    }

    // Runs one line as typed at the top level.
    void Run(const std::string& line) {
        interpreter->CommandLine = line;
        interpreter->RunCommand(doc.get(), true, false);
    }

    CVarnexDocSpectrum& Spectrum(int i) { return *doc->Spectra.at(static_cast<std::size_t>(i)); }
    // The coordinate set "xs" of two members, the weigh-parameter sets "ws"
    // of two and "ws3" of three; the document left unmodified.
    void AddSets() {
        auto* xs = doc->CreateCoordinateSet();
        xs->Name = "xs";
        xs->Members = {0, 1};
        auto* ws = doc->CreateWeighParameterSet();
        ws->Name = "ws";
        ws->Members = {0, 1};
        auto* ws3 = doc->CreateWeighParameterSet();
        ws3->Name = "ws3";
        ws3->Members = {0, 1, 2};
        doc->SetModifiedFlag(false);
    }
    std::size_t Count() const { return doc->Spectra.size(); }

    // Every refused line: no new spectrum, CommandError, the modified flag as
    // before, and the message shown only outside try mode.
    void ExpectRefused(const std::string& line, const std::string& message) {
        for (bool modifiedBefore : {false, true}) {
            for (bool tryMode : {false, true}) {
                const std::size_t before = Count();
                doc->SetModifiedFlag(modifiedBefore);
                prompts.Clear();
                Run((tryMode ? "try " : "") + line);
                EXPECT_EQ(Count(), before) << line;
                EXPECT_TRUE(doc->CommandError) << line;
                EXPECT_EQ(doc->IsModified(), modifiedBefore) << line;
                if (tryMode)
                    EXPECT_EQ(prompts.Count(), 0u) << line;
                else
                    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{message}) << line;
            }
        }
    }

    ScriptedPrompter prompts;  // before the document: it may report a missing module
    std::unique_ptr<CVarnexDoc> doc;
    std::shared_ptr<CVarnexCommand> interpreter;
    FakeSpectrumDefinitionDialogs dialogs;
};

const std::string kParameterMessage = "One of the specified parameters is not defined. Please adjust parameters.";

TEST_F(SpectrumCommands, OneDimensionalLineAppendsASpectrum) {
    Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,X,,none,always,Test");
    ASSERT_EQ(Count(), 1u);
    CVarnexDocSpectrum& s = Spectrum(0);
    EXPECT_EQ(s.Type, 1);
    EXPECT_EQ(s.ChannelsX, 101);
    EXPECT_EQ(s.CoordinateX, 0);
    EXPECT_EQ(s.WeighIndex, -1);
    EXPECT_EQ(s.ConditionIndex, 0x7FFFFFFF);
    EXPECT_EQ(s.Title, "Test");
    EXPECT_EQ(s.SpectrumNumber, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->CommandError);
    EXPECT_EQ(doc->CurrentSpectrum, nullptr) << "a new spectrum does not become current";
    EXPECT_EQ(prompts.Count(), 0u);

    // The number is the old count; the abbreviation "D" is this command.
    Run("d -1,1,0.5,Y,y axis,1,gate,Second,true,T");
    ASSERT_EQ(Count(), 2u);
    EXPECT_EQ(Spectrum(1).SpectrumNumber, 1);
    EXPECT_EQ(Spectrum(1).ChannelsX, 5);
    EXPECT_EQ(Spectrum(1).CoordinateX, 1);
    EXPECT_EQ(Spectrum(1).ConditionIndex, 0);
    EXPECT_EQ(Spectrum(1).WeighIndex, 1);
    EXPECT_EQ(Spectrum(1).XAxisText, "y axis");
    EXPECT_EQ(Spectrum(1).LogFlags, 3);
}

TEST_F(SpectrumCommands, ACommitUnderAHeldLockCountsAsAChangeOfTheArrays) {
    // Only an outermost lock counts by itself: a definition committed by a
    // caller that holds the lock already must still tell the list-mode step
    // to lay out its fill plan again.
    DocumentSpectrumHost host(*doc, false);
    auto guard = doc->Lock();
    const std::uint64_t before = doc->DocumentLock().Generation();
    bool ran = false;
    host.CommitLocked([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_GT(doc->DocumentLock().Generation(), before);
}

TEST_F(SpectrumCommands, LogFlagsTakeTheFirstLetter) {
    const std::pair<const char*, int> cases[] = {
        {"t,f", 1}, {"TRUE,true", 3}, {"false,Tx", 2}, {",", 0}, {"yes,no", 0}, {"f, t", 0},
    };
    for (const auto& [flags, bits] : cases) {
        Run(std::string("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,L,") + flags);
        ASSERT_FALSE(doc->CommandError) << flags;
        EXPECT_EQ(doc->Spectra.back()->LogFlags, bits) << flags;
    }
}

TEST_F(SpectrumCommands, ParameterReferencesInTheLimits) {
    // p2 is 50; "P" counts as well, and every p is dropped before the number.
    Run("DEFINE1DIMENSIONALSPECTRUM 0,p2,1,X,,none,always,Ref");
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(Spectrum(0).XMax, 50.0);
    EXPECT_EQ(Spectrum(0).ChannelsX, 51);

    Run("DEFINE1DIMENSIONALSPECTRUM P0,pp2,0.5,X,,none,always,Ref2");
    ASSERT_EQ(Count(), 2u);
    EXPECT_EQ(Spectrum(1).XMin, 5.0);
    EXPECT_EQ(Spectrum(1).XMax, 50.0);

    // The value passes through "%le": seven significant digits.
    Run("DEFINE1DIMENSIONALSPECTRUM 0,p1,0.1,X,,none,always,Ref3");
    ASSERT_EQ(Count(), 3u);
    EXPECT_EQ(Spectrum(2).XMax, 1.234568);

    // Two-dimensional limits, x and y.
    Run("DEFINE2DIMENSIONALSPECTRUM 0,p2,1,X,,p0,10,p0,Y,,none,always,Map");
    ASSERT_EQ(Count(), 4u);
    EXPECT_EQ(Spectrum(3).XMax, 50.0);
    EXPECT_EQ(Spectrum(3).YMin, 5.0);
    EXPECT_EQ(Spectrum(3).YBin, 5.0);
    EXPECT_EQ(Spectrum(3).ChannelsY, 2);
}

TEST_F(SpectrumCommands, UnknownParameterIsRefused) {
    ExpectRefused("DEFINE1DIMENSIONALSPECTRUM 0,p99,1,X,,none,always,Test", kParameterMessage);
    ExpectRefused("DEFINE1DIMENSIONALSPECTRUM p-1,10,1,X,,none,always,Test", kParameterMessage);
    ExpectRefused("DEFINE2DIMENSIONALSPECTRUM 0,10,1,X,,0,10,p3,Y,,none,always,Map", kParameterMessage);
}

TEST_F(SpectrumCommands, FailedDefinitionsLeaveTheListAndTheModifiedFlag) {
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,Kept");
    ASSERT_EQ(Count(), 1u);
    ExpectRefused("DEFINE1DIMENSIONALSPECTRUM 0,100,1,Q,,none,always,Test", "Coordinate \"Q\" not found");
    ExpectRefused("DEFINE1DIMENSIONALSPECTRUM 0,100,1,X,,none,nogate,Test", "Condition \"nogate\" not found");
    // Six parameters carry no condition: the empty name is not found.
    ExpectRefused("DEFINE1DIMENSIONALSPECTRUM 0,100,1,X,,none", "Condition \"\" not found");
    ExpectRefused("DEFINE1DIMENSIONALSPECTRUM 0,100,1,X,,3,always,W",
                  "WeighParameter \"3\" not found\nin Spectrum\n\"W\".\nDefinition will be skipped!\n\nWeigh "
                  "Parameters range is [1..3]");
    ExpectRefused("DEFINE1DIMENSIONALSPECTRUM 0,100,1,X,,wset,always,W",
                  "WeighParameterSet \"wset\" not found\nin Spectrum\n\"W\".\nDefinition will be skipped!");
    ExpectRefused("DEFINE2DIMENSIONALSPECTRUM 0,10,1,X,,0,10,1,Nope,,none,always,Map", "Coordinate \"Nope\" not found");
    ExpectRefused("DEFINE2DIMENSIONALSPECTRUM 0,10,1,X,,5,5,1,Y,,none,always,Map", "YMinimum >= YMaximum");
    ExpectRefused("DEFINE2DIMENSIONALSPECTRUM 0,10,0,X,,0,10,1,Y,,none,always,Map", "XBinsize should be > 0");
    // The spectrum defined first is untouched.
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(Spectrum(0).Title, "Kept");
    EXPECT_EQ(Spectrum(0).ChannelsX, 11);
    EXPECT_EQ(Spectrum(0).Counts.GetSize(), 11);
}

TEST_F(SpectrumCommands, OneDimensionalLimitMessagesShowEvenInTryMode) {
    for (const char* line : {"try DEFINE1DIMENSIONALSPECTRUM 10,0,1,X,,none,always,Bad",
                             "try DEFINE1DIMENSIONALSPECTRUM 0,10,-1,X,,none,always,Bad"}) {
        prompts.Clear();
        doc->SetModifiedFlag(false);
        Run(line);
        EXPECT_EQ(Count(), 0u);
        EXPECT_TRUE(doc->CommandError);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(prompts.Count(), 1u) << line;
    }
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"XBinsize should be > 0"});
}

TEST_F(SpectrumCommands, TwoDimensionalLine) {
    Run("DEFINE2DIMENSIONALSPECTRUM 0,10,1,X,x text,-5,5,0.5,Y,y text,2,gate,Map,t,gr");
    ASSERT_EQ(Count(), 1u);
    CVarnexDocSpectrum& s = Spectrum(0);
    EXPECT_EQ(s.Type, 2);
    EXPECT_EQ(s.ChannelsX, 11);
    EXPECT_EQ(s.ChannelsY, 21);
    EXPECT_EQ(s.CoordinateX, 0);
    EXPECT_EQ(s.CoordinateY, 1);
    EXPECT_EQ(s.WeighIndex, 2);
    EXPECT_EQ(s.ConditionIndex, 0);
    EXPECT_EQ(s.Title, "Map");
    EXPECT_EQ(s.LogFlags, 4);
    EXPECT_EQ(s.DisplayMode2D, 2);
    EXPECT_EQ(s.XAxisText, "x text");
    EXPECT_EQ(s.YAxisText, "y text");

    // Without the mode keyword: COLOR.
    Run("DEFINE2DIMENSIONALSPECTRUM 0,10,1,X,,0,10,1,Y,,none,always,Map2");
    ASSERT_EQ(Count(), 2u);
    EXPECT_EQ(Spectrum(1).DisplayMode2D, 3);
    EXPECT_EQ(Spectrum(1).LogFlags, 0);
}

TEST_F(SpectrumCommands, CoordinateAndWeighSets) {
    AddSets();

    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,xs,,ws,always,Sets");
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(Spectrum(0).CoordinateSetX, 0);
    EXPECT_EQ(Spectrum(0).WeighIndex, -2);
    EXPECT_EQ(Spectrum(0).WeighSetIndex, 0);

    ExpectRefused("DEFINE1DIMENSIONALSPECTRUM 0,10,1,xs,,ws3,always,Odd",
                  "Different lengths of \"Set\" definitions for\ncoordinateset(s) and/or weighparameterset\n   "
                  "spectrum #1 \"Odd\"\nSpectrum will not be defined!");
}

TEST_F(SpectrumCommands, DialogPathsOneDimensional) {
    // Five parameters open the dialog; Cancel changes nothing and is no error.
    Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,X,xt");
    EXPECT_EQ(dialogs.opened1D, 1);
    EXPECT_EQ(dialogs.shown1D.Condition, "ALWAYS");
    EXPECT_EQ(dialogs.shown1D.Weigh, "NONE");
    EXPECT_EQ(Count(), 0u);
    EXPECT_FALSE(doc->CommandError);
    EXPECT_FALSE(doc->IsModified());

    Define1DDialogValues v;
    v.ChannelFrom = "0";
    v.ChannelTo = "P2";  // lower-cased, then resolved
    v.ChannelBin = "1";
    v.Coordinate = "X";
    v.Title = "From dialog";
    v.Weigh = "NONE";
    v.XAxisText = "hidden";
    v.XAxisTextDefault = true;
    v.YLog = true;
    dialogs.answer1D = v;
    Run("DEFINE1DIMENSIONALSPECTRUM");
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(Spectrum(0).XMax, 50.0);
    EXPECT_EQ(Spectrum(0).Title, "From dialog");
    EXPECT_EQ(Spectrum(0).XAxisText, "");
    EXPECT_EQ(Spectrum(0).LogFlags, 2);

    // Eleven parameters open the dialog too; a refused reference from it.
    v.ChannelTo = "p42";
    dialogs.answer1D = v;
    doc->SetModifiedFlag(false);
    Run("DEFINE1DIMENSIONALSPECTRUM 0,1,1,X,,none,always,T,f,f,extra");
    EXPECT_EQ(dialogs.opened1D, 3);
    EXPECT_EQ(Count(), 1u);
    EXPECT_TRUE(doc->CommandError);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{kParameterMessage});
}

TEST_F(SpectrumCommands, DialogPathTwoDimensional) {
    Define2DDialogValues v;
    v.XFrom = "0", v.XTo = "3", v.XBin = "1", v.XCoordinate = "X";
    v.YFrom = "0", v.YTo = "p0", v.YBin = "1", v.YCoordinate = "Y";
    v.Title = "Dialog map";
    v.DisplayMode = "SCATTER";
    v.XAxisTextDefault = false;
    v.XAxisText = "shown";
    v.ZLog = true;
    dialogs.answer2D = v;
    Run("DEFINE2DIMENSIONALSPECTRUM 1,2,3");
    EXPECT_EQ(dialogs.opened2D, 1);
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(Spectrum(0).ChannelsX, 4);
    EXPECT_EQ(Spectrum(0).ChannelsY, 6);
    EXPECT_EQ(Spectrum(0).DisplayMode2D, 4);
    EXPECT_EQ(Spectrum(0).XAxisText, "shown");
    EXPECT_EQ(Spectrum(0).LogFlags, 4);
}

// The parameter count chooses between the line and the dialog: 6 to 10 for
// one dimension, 10 to 15 for two; any other count opens the dialog (which
// answers Cancel here).
TEST_F(SpectrumCommands, ParameterCountChoosesLineOrDialog) {
    struct Case {
        const char* command;
        int parameters;
        bool dialog;
    };
    const Case cases[] = {
        {"DEFINE1DIMENSIONALSPECTRUM", 0, true},   {"DEFINE1DIMENSIONALSPECTRUM", 5, true},
        {"DEFINE1DIMENSIONALSPECTRUM", 6, false},  {"DEFINE1DIMENSIONALSPECTRUM", 10, false},
        {"DEFINE1DIMENSIONALSPECTRUM", 11, true},  {"DEFINE2DIMENSIONALSPECTRUM", 9, true},
        {"DEFINE2DIMENSIONALSPECTRUM", 10, false}, {"DEFINE2DIMENSIONALSPECTRUM", 15, false},
        {"DEFINE2DIMENSIONALSPECTRUM", 16, true},
    };
    for (const Case& c : cases) {
        std::string line = c.command;
        for (int i = 0; i < c.parameters; ++i) line += (i == 0 ? " " : ",") + std::string("1");
        const int before1D = dialogs.opened1D, before2D = dialogs.opened2D;
        Run("try " + line);
        const int opened = dialogs.opened1D - before1D + dialogs.opened2D - before2D;
        EXPECT_EQ(opened, c.dialog ? 1 : 0) << line;
    }
    EXPECT_EQ(Count(), 0u);
}

// From the 2D dialog the weigh text is lower-cased before it is looked up (the
// line takes it as it stands, and set names are case-sensitive).
TEST_F(SpectrumCommands, DialogWeighTextIsLowerCased) {
    AddSets();

    Define2DDialogValues v;
    v.XFrom = "0", v.XTo = "3", v.XBin = "1", v.XCoordinate = "xs";
    v.YFrom = "0", v.YTo = "3", v.YBin = "1", v.YCoordinate = "Y";
    v.Title = "Weighed";
    v.Weigh = "WS";
    dialogs.answer2D = v;
    Run("DEFINE2DIMENSIONALSPECTRUM");
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(Spectrum(0).WeighIndex, -2);
    EXPECT_EQ(Spectrum(0).WeighSetIndex, 0);

    ExpectRefused("DEFINE2DIMENSIONALSPECTRUM 0,3,1,xs,,0,3,1,Y,,WS,always,Line",
                  "WeighParameterSet \"WS\" not found\nin Spectrum\n\"Line\".\nDefinition will be skipped!");
}

TEST_F(SpectrumCommands, MultiViewFromTheLine) {
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,A");
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,B");
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,C");
    Run("DEFINEMULTIVIEWSPECTRUM Page,0,,2");
    ASSERT_EQ(Count(), 4u);
    EXPECT_EQ(Spectrum(3).Type, 4);
    EXPECT_EQ(Spectrum(3).Title, "Page");
    EXPECT_EQ(Spectrum(3).SpectrumNumber, 3);
    EXPECT_EQ(Spectrum(3).Pictures, (std::vector<std::uint32_t>{0, 0xFFFFFFFF, 2}));

    // A title names the first spectrum with exactly that title.
    Run("DEFINEMULTIVIEWSPECTRUM ByTitle,C,B,A,1");
    ASSERT_EQ(Count(), 5u);
    EXPECT_EQ(Spectrum(4).Pictures, (std::vector<std::uint32_t>{2, 1, 0, 1}));

    // More than five parameters: nothing, no message.
    doc->SetModifiedFlag(false);
    Run("DEFINEMULTIVIEWSPECTRUM Big,0,1,2,0,1");
    EXPECT_EQ(Count(), 5u);
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_FALSE(doc->CommandError);
}

// A title names the first spectrum with exactly that title (from index 0,
// case-sensitive); a text that is no title is read as a number.
TEST_F(SpectrumCommands, MultiViewPictureByTitleTakesTheFirstExactMatch) {
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,A");
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,Zed");
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,A");
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,2");
    ASSERT_EQ(Count(), 4u);
    Run("DEFINEMULTIVIEWSPECTRUM Page,A,zed,Zed,2");
    ASSERT_EQ(Count(), 5u);
    // "zed" is no title: atoi gives 0; "2" is the title of spectrum 3.
    EXPECT_EQ(Spectrum(4).Pictures, (std::vector<std::uint32_t>{0, 0, 1, 3}));
}

TEST_F(SpectrumCommands, MultiViewRefusesMissingSpectraPagesAndItself) {
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,A");
    Run("DEFINEMULTIVIEWSPECTRUM Page,0");
    ASSERT_EQ(Count(), 2u);
    ExpectRefused("DEFINEMULTIVIEWSPECTRUM P2,0,7",
                  "Picture 2 of the multi view spectrum \"P2\":\nspectrum #7 is not defined.\nSpectrum will not be "
                  "defined!");
    ExpectRefused("DEFINEMULTIVIEWSPECTRUM P2,-3",
                  "Picture 1 of the multi view spectrum \"P2\":\nspectrum #-3 is not defined.\nSpectrum will not be "
                  "defined!");
    ExpectRefused("DEFINEMULTIVIEWSPECTRUM P2,Page",
                  "Picture 1 of the multi view spectrum \"P2\":\nspectrum #1 is a multi view spectrum itself.\n"
                  "Spectrum will not be defined!");
    ExpectRefused("DEFINEMULTIVIEWSPECTRUM P2,0,,2",
                  "Picture 3 of the multi view spectrum \"P2\":\nit cannot show itself.\nSpectrum will not be "
                  "defined!");
}

TEST_F(SpectrumCommands, MultiViewFromTheDialog) {
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,A");
    Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,B");
    doc->SetModifiedFlag(false);

    // Cancel, and OK with "n/a" everywhere, do nothing.
    Run("DEFINEMULTIVIEWSPECTRUM");
    dialogs.answerMultiView = MultiViewDialogValues{"Empty", 0, 0, 0, 0};
    Run("DEFINEMULTIVIEWSPECTRUM Only title");
    EXPECT_EQ(dialogs.openedMultiView, 2);
    EXPECT_EQ(dialogs.shownTitles, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Count(), 2u);
    EXPECT_FALSE(doc->IsModified());

    // Upper left, then lower left, upper right, lower right.
    dialogs.answerMultiView = MultiViewDialogValues{"Quad", /*UL*/ 1, /*UR*/ 2, /*LL*/ 0, /*LR*/ 1};
    Run("DEFINEMULTIVIEWSPECTRUM");
    ASSERT_EQ(Count(), 3u);
    EXPECT_EQ(Spectrum(2).Title, "Quad");
    EXPECT_EQ(Spectrum(2).Pictures, (std::vector<std::uint32_t>{0, 0xFFFFFFFF, 1, 0}));

    // A page chosen in the dialog is refused like a page named on the line.
    dialogs.answerMultiView = MultiViewDialogValues{"Nested", 3, 0, 0, 0};
    prompts.Clear();
    Run("DEFINEMULTIVIEWSPECTRUM");
    EXPECT_EQ(Count(), 3u);
    EXPECT_TRUE(doc->CommandError);
    EXPECT_EQ(prompts.Count(), 1u);
}

TEST_F(SpectrumCommands, DefineExperiment) {
    doc->ExperimentTitle = "old title";
    doc->ExperimentCaption = "old caption";
    Run("DEFINEEXPERIMENT");
    EXPECT_EQ(dialogs.shownExperiment, (std::pair<std::string, std::string>{"old title", "old caption"}));
    EXPECT_EQ(doc->ExperimentTitle, "old title");
    EXPECT_FALSE(doc->IsModified());

    dialogs.answerExperiment = std::pair<std::string, std::string>{"Beam time", "Run 7"};
    Run("DEFINEEXPERIMENT");
    EXPECT_EQ(doc->ExperimentTitle, "Beam time");
    EXPECT_EQ(doc->ExperimentCaption, "Run 7");
    EXPECT_TRUE(doc->IsModified());
}

class ClearSpectrumCommand : public SpectrumCommands {
protected:
    void SetUp() override {
        for (int i = 0; i < 8; ++i) Run("DEFINE1DIMENSIONALSPECTRUM 0,10,1,X,,none,always,S" + std::to_string(i));
        ASSERT_EQ(Count(), 8u);
        Refill();
    }
    // One count in channel 3 of every spectrum, the counters set, unmodified.
    void Refill() {
        for (auto& s : doc->Spectra) {
            s->ClearCounts();
            s->Fill1D(3.0);
        }
        doc->SpectrumEventCount = 100;
        doc->EventCounter = 40;
        doc->SetModifiedFlag(false);
    }
    double CountAt3(int i) {
        double v = 0;
        Spectrum(i).GetValue1D(3.0, v);
        return v;
    }
};

TEST_F(ClearSpectrumCommand, AllClearsEveryCountAndBothCounters) {
    for (const char* word : {"a", "AL", "all"}) {
        Refill();
        Run(std::string("CLEARSPECTRUM ") + word);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(CountAt3(i), 0.0) << word;
        EXPECT_EQ(doc->SpectrumEventCount.load(), 0);
        EXPECT_EQ(doc->EventCounter.load(), 0);
        EXPECT_TRUE(doc->IsModified());
    }
    // With a run going the event counter of the run stays.
    Refill();
    doc->ListModeStatus = LM_STATUS_RUNNING;
    Run("CLEARSPECTRUM all");
    EXPECT_EQ(doc->SpectrumEventCount.load(), 0);
    EXPECT_EQ(doc->EventCounter.load(), 40);
    doc->ListModeStatus = LM_STATUS_IDLE;
}

TEST_F(ClearSpectrumCommand, NumbersClearOnlyThoseSpectra) {
    Run("CLEARSPECTRUM 1,7,99,-1");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(CountAt3(i), (i == 1 || i == 7) ? 0.0 : 1.0) << i;
    EXPECT_EQ(doc->SpectrumEventCount.load(), 100);
    EXPECT_EQ(doc->EventCounter.load(), 40);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->CommandError);

    // Numbers outside the list: nothing, not even the modified flag.
    doc->SetModifiedFlag(false);
    Run("CLEARSPECTRUM 8,1000");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(prompts.Count(), 0u);
}

// Only a spectrum that stands in the list under its own number is cleared.
TEST_F(ClearSpectrumCommand, SpectrumOutOfItsPlaceIsPassedOver) {
    Spectrum(2).SpectrumNumber = 5;
    Run("CLEARSPECTRUM all");
    EXPECT_EQ(CountAt3(2), 1.0);
    EXPECT_EQ(CountAt3(5), 0.0);
    Run("CLEARSPECTRUM 2");
    EXPECT_EQ(CountAt3(2), 1.0);
}

// The view is updated when the spectrum it shows is cleared, and only then.
TEST_F(ClearSpectrumCommand, ViewIsUpdatedWhenTheCurrentSpectrumIsCleared) {
    FakeVarnexView view{doc.get()};
    FakeMainFrame frame{&view};
    doc->CurrentSpectrum = &Spectrum(3);

    Run("CLEARSPECTRUM 1,2");
    EXPECT_TRUE(view.updateHints.empty());
    Run("CLEARSPECTRUM 3");
    EXPECT_EQ(view.updateHints.size(), 1u);
    EXPECT_EQ(CountAt3(3), 0.0);
    Run("CLEARSPECTRUM all");
    EXPECT_EQ(view.updateHints.size(), 2u);
    doc->CurrentSpectrum = nullptr;
}

// A spectrum redefined while the acquisition thread fills it: the thread
// fills in batches under the document lock, as the list-mode step does, and
// the redefinition changes binning and counts under the same lock, so no fill
// ever meets counts that do not match the channel count.
TEST_F(SpectrumCommands, RedefinitionWhileFillingStaysInStep) {
    Run("DEFINE1DIMENSIONALSPECTRUM 0,1000,1,X,,none,always,Busy");
    ASSERT_EQ(Count(), 1u);
    CVarnexDocSpectrum* s = &Spectrum(0);
    std::atomic<bool> stop{false};
    std::atomic<bool> outOfStep{false};
    std::atomic<long> batches{0};
    std::thread filler([&] {
        while (!stop && !outOfStep) {
            auto guard = doc->Lock();
            for (int i = 0; i < 1000; ++i) {
                s->Fill1D(static_cast<double>(i));
                if (s->Counts.GetSize() != s->ChannelsX) outOfStep = true;
            }
            ++batches;
        }
    });
    for (int round = 0; round < 200; ++round) {
        const double max = round % 2 ? 1000.0 : 9.0;
        ASSERT_TRUE(DefineSpectrum1D(*doc, s, 0, 0.0, max, 1.0, "X", "always", "Busy", false, false, "", "none"));
        // A refused redefinition in between changes nothing.
        EXPECT_FALSE(DefineSpectrum1D(*doc, s, 0, 0.0, max, 0.0, "X", "always", "Busy", false, false, "", "none"));
    }
    while (batches < 10 && !outOfStep) std::this_thread::yield();
    stop = true;
    filler.join();
    EXPECT_FALSE(outOfStep) << "a fill met counts that did not match the channel count";
    EXPECT_EQ(s->ChannelsX, 1001);
    EXPECT_EQ(s->Counts.GetSize(), 1001);
}

}  // namespace
