// The measurement's countdowns on a test clock, its refusals (no module, a
// setting that does not fit, the automatic definition during a run or when
// the user cancels), each leaving the spectra and the module as they were.
#include "tests/pm7/PM7Fixture.h"

#include "pm7/PM7App.h"
#include "pm7/PM7Measurement.h"
#include "platform/Prompt.h"

namespace {

// Stands in for the document, with plain public fields that a test sets beforehand and reads
// afterwards. Deleting sets the count to 0 as well as counting the call, so a second start in the
// same test finds no spectra.
class CFakePM7Document : public IPM7Document {
public:
    int SpectrumCount() override { return Spectra; }
    bool IsRunActive() override { return RunActive; }
    void DeleteAllSpectra() override {
        Spectra = 0;
        ++Deletions;
    }
    void SetCommandError() override { CommandError = true; }
    int Spectra = 0;
    bool RunActive = false;
    bool CommandError = false;
    int Deletions = 0;
};

class CSilentNotice : public IPM7Notice {
public:
    void ShowNotice(bool) override {}
    void SetNoticeText(const std::string&) override {}
    // Adds up the requested time instead of sleeping, so the ten seconds of a full memory
    // initialisation cost the test nothing and can still be checked as a sum.
    void Pause(int milliseconds) override { Waited += milliseconds; }
    int Waited = 0;
};

// Runs the measurement on a clock that moves only when a test says so. The document and the notice
// are members because a measurement works on the caller's objects and they must outlive it.
class PM7MeasurementTest : public PM7Fixture {
protected:
    void SetUp() override {
        PM7Fixture::SetUp();
        m_savedClock = PM7MeasureClock();
        // The clock is shared by the whole process and this function captures the fixture, so
        // TearDown has to put the saved one back before the fixture is gone.
        PM7MeasureClock() = [this] { return m_now; };
    }
    void TearDown() override {
        PM7MeasureClock() = m_savedClock;
        PM7Fixture::TearDown();
    }
    // Moves the clock and then fires the timer once, however many seconds are passed: Advance(5,
    // ...) is a single late tick, not five.
    void Advance(std::int64_t seconds, CPM7Measurement& measurement) {
        m_now += seconds;
        measurement.OnTimer();
    }
    std::int64_t m_now = 1000;
    PM7Clock m_savedClock;
    ScriptedPrompter m_prompter;
    CFakePM7Document m_document;
    CSilentNotice m_notice;
};

TEST_F(PM7MeasurementTest, UpdatePeriodRestartsAndMeasurementStopsByItself) {
    CPM7SettingsBlock block;
    // An update period of 3 does not divide 10, so the end of the measurement falls inside a
    // period. Memory initialisation is off because it plays no part here.
    block.MeasureTime = 10, block.UpdateTime = 3, block.InitializeMemory = 0;
    CPM7Measurement measurement(block, &m_document, m_notice);
    ASSERT_TRUE(measurement.Start());
    EXPECT_TRUE(measurement.Running());
    EXPECT_EQ(measurement.UpdateRange, 3);
    EXPECT_EQ(measurement.MeasureRange, 10);

    struct Tick {
        std::int64_t updateBar;
        const char* updateText;
        std::int64_t measureBar;
        const char* measureText;
    };
    // Seconds 1 to 9: the update bar fills to 2 of 3 and restarts at 0 every
    // third second; the measure bar fills steadily.
    const Tick ticks[] = {{1, "2 s", 1, "9 s"}, {2, "1 s", 2, "8 s"}, {0, "1 s", 3, "7 s"},
                          {1, "2 s", 4, "6 s"}, {2, "1 s", 5, "5 s"}, {0, "1 s", 6, "4 s"},
                          {1, "2 s", 7, "3 s"}, {2, "1 s", 8, "2 s"}, {0, "1 s", 9, "1 s"}};
    for (const Tick& t : ticks) {
        Advance(1, measurement);
        // Names the clock value in a failure, 1001 for the first row up to 1009 for the last.
        SCOPED_TRACE(m_now);
        EXPECT_EQ(measurement.UpdateBar, t.updateBar);
        EXPECT_EQ(measurement.UpdateText, t.updateText);
        EXPECT_EQ(measurement.MeasureBar, t.measureBar);
        EXPECT_EQ(measurement.MeasureText, t.measureText);
        EXPECT_TRUE(measurement.Running());
    }
    // The tenth second ends the run from within OnTimer, without a call to Stop. Both bars are
    // filled to their ranges, so the update bar goes from 0 to 3 although its last period is just
    // one second old.
    Advance(1, measurement);
    EXPECT_FALSE(measurement.Running());
    EXPECT_TRUE(measurement.Done());
    EXPECT_EQ(measurement.UpdateText, "0 s");
    EXPECT_EQ(measurement.MeasureText, "0 s");
    EXPECT_EQ(measurement.UpdateBar, 3);
    EXPECT_EQ(measurement.MeasureBar, 10);
    EXPECT_EQ(m_prompter.Count(), 0u);
}

TEST_F(PM7MeasurementTest, StopEndsAtOnceAndStartRunsAgainWithTheNewInputs) {
    CPM7SettingsBlock block;
    block.InitializeMemory = 0;
    CPM7Measurement measurement(block, &m_document, m_notice);
    ASSERT_TRUE(measurement.Start());
    Advance(5, measurement);
    measurement.Stop();
    EXPECT_FALSE(measurement.Running());
    // Stopping fills the bar to its whole range of 300, though just 5 seconds have passed; it does
    // not stay at 5.
    EXPECT_EQ(measurement.MeasureBar, 300);
    Advance(1, measurement);  // a late timer changes nothing
    EXPECT_EQ(measurement.MeasureText, "0 s");
    // The block is changed after the measurement was built, and the next Start uses the new
    // values. The measurement therefore works on the caller's block, which has to live as long as
    // it does.
    block.MeasureTime = 20;
    block.OffsetX = -5;
    SimulatedPortSpace().ClearWrites();
    ASSERT_TRUE(measurement.Start());
    EXPECT_EQ(measurement.MeasureRange, 20);
    // The low byte of the X offset: -5 is 0xFFFB in 16 bits, so 0xFB goes into register 8.
    EXPECT_EQ(SimulatedPM7()->BankA[8], 0xFB);
}

// No base is handed to the measurement; Start finds the module itself. The default block also
// initialises the memory, which gives 2 banks of 10 pauses of 500 ms, 10000 in all, and mode
// register 0x40 for two channels.
TEST_F(PM7MeasurementTest, StartProgramsTheModuleFoundBySearch) {
    CPM7SettingsBlock block;
    CPM7Measurement measurement(block, &m_document, m_notice);
    ASSERT_TRUE(measurement.Start());
    EXPECT_EQ(SimulatedPM7()->InitializedBanks, (std::vector<std::uint16_t>{1, 5}));
    EXPECT_EQ(m_notice.Waited, 10000);
    EXPECT_EQ(SimulatedPM7()->BankA[14], 0x40);
}

TEST_F(PM7MeasurementTest, RefusalsLeaveSpectraAndModuleAlone) {
    // One refusal: how the block and document are prepared, what the user answers, and the text
    // and error flag expected. The lambdas capture nothing, so they convert to the plain function
    // pointer.
    struct Case {
        const char* name;
        void (*arrange)(CPM7SettingsBlock&, CFakePM7Document&);
        bool noModule;
        int plannedAnswer;  // 0: none planned
        const char* message;
        bool commandError;
    };
    // In the first row the user agrees to the deletion and yet the spectra stay, because no module
    // answers. This pins the order: deleting has to wait until the module has been found.
    // Cancelling is the one row without a command error, since it is the user's choice and not a
    // failure.
    const Case cases[] = {
        {"no module anywhere", [](CPM7SettingsBlock& b, CFakePM7Document&) { b.AutoDefineSpectra = 1; }, true, IDOK,
         "No PM7 module answers", true},
        {"offset does not fit", [](CPM7SettingsBlock& b, CFakePM7Document&) { b.OffsetX = 65535; }, false, 0,
         "Offset for X", true},
        {"automatic definition during a run",
         [](CPM7SettingsBlock& b, CFakePM7Document& d) {
             b.AutoDefineSpectra = 1;
             d.RunActive = true;
         },
         false, 0, "A run is active", true},
        {"automatic definition cancelled",
         [](CPM7SettingsBlock& b, CFakePM7Document&) {
             b.AutoDefineSpectra = 1;
             b.PM7Mode = PM7_MODE_9_9_4;
         },
         false, IDCANCEL, "There are spectra defined", false},
        {"automatic definition of an undefined mode",
         [](CPM7SettingsBlock& b, CFakePM7Document&) {
             b.AutoDefineSpectra = 1;
             b.PM7Mode = 999;
         },
         false, 0, "PM7 histograming mode undefined.\n\nQuiting PM7 Histograming Mode!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a base found in an earlier row could be used again and the search skipped.
        ForgetPM7Base();
        if (c.noModule) PlaceModules({});
        const CPM7SettingsBlock before;
        CPM7SettingsBlock block;
        CFakePM7Document document;
        document.Spectra = 4;
        c.arrange(block, document);
        m_prompter.Clear();
        if (c.plannedAnswer) m_prompter.PlanAnswer(c.plannedAnswer);
        // Comes after the modules are placed and before Start, so the writes checked below are
        // those of this attempt.
        SimulatedPortSpace().ClearWrites();
        CPM7Measurement measurement(block, &document, m_notice);
        EXPECT_FALSE(measurement.Start());
        EXPECT_FALSE(measurement.Running());
        EXPECT_EQ(document.Spectra, 4);
        EXPECT_EQ(document.CommandError, c.commandError);
        ASSERT_GE(m_prompter.Count(), 1u);
        // Looks at the last prompt, since a row can show more than one: without a module, the
        // question about the spectra comes before the error.
        EXPECT_NE(m_prompter.Texts().back().find(c.message), std::string::npos) << m_prompter.Texts().back();
        // Nothing programmed: at most the probes' resets reached the module.
        for (const PortWrite& w : Writes()) EXPECT_EQ(w.Port, 0x30C) << std::hex << w.Port;
        // The simulated module exists just in these rows. Its mode register would hold 0x40 or
        // 0x44 after programming, so 0 shows that Start gave up earlier.
        if (!c.noModule) {
            EXPECT_EQ(SimulatedPM7()->BankA[14], 0);
        }
        // Applying the default settings after detaching gives the next row its module at 0x300
        // again, also after the row that ran without one.
        PlaceModules({});
        ApplyPM7BoardSettings(CPM7BoardSettings{});
    }
}

TEST_F(PM7MeasurementTest, ConfirmedAutomaticDefinitionDeletesTheSpectraOnceTheModuleAnswers) {
    CPM7SettingsBlock block;
    block.AutoDefineSpectra = 1;
    block.PM7Mode = PM7_MODE_9_9_4;
    block.InitializeMemory = 0;
    m_document.Spectra = 3;
    m_prompter.PlanAnswer(IDOK);
    CPM7Measurement measurement(block, &m_document, m_notice);
    ASSERT_TRUE(measurement.Start());
    EXPECT_EQ(m_document.Spectra, 0);
    EXPECT_EQ(m_document.Deletions, 1);
    // 0x40 for two channels plus 0x04 for mode 9/9/4.
    EXPECT_EQ(SimulatedPM7()->BankA[14], 0x44);
    // Without spectra nothing is asked.
    measurement.Stop();
    m_prompter.Clear();
    // The first start left the document without spectra, so this one runs with no answer planned
    // and the deletion count stays at 1.
    ASSERT_TRUE(measurement.Start());
    EXPECT_EQ(m_prompter.Count(), 0u);
    EXPECT_EQ(m_document.Deletions, 1);
}

TEST(PM7LayoutTest, ModesGiveTheirSpectraAndChannels) {
    const struct {
        // Spectra times channels squared is 4194304 in the last three rows, for example 16 * 512 *
        // 512. The first mode has 2047 channels, one less than the 2048 that would fit this
        // pattern.
        int mode, spectra, channels;
    } cases[] = {{1000, 1, 2047}, {1001, 16, 512}, {1002, 64, 256}, {1003, 256, 128}};
    for (const auto& c : cases) {
        const auto layout = PM7LayoutOfMode(c.mode);
        // Has to stop the test here, as the layout is dereferenced next and an unknown mode such
        // as 1004 yields none.
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->Spectra, c.spectra);
        EXPECT_EQ(layout->Channels, c.channels);
    }
    EXPECT_FALSE(PM7LayoutOfMode(1004));
}

// An app without dialogs reports a cancel for each of the three commands and leaves its settings
// as they were. The measure command accepts a null document in this state.
TEST(PM7AppTest, WithoutDialogsEveryDialogEndsCancelled) {
    CPM7App app;
    app.Settings.OffsetX = 7;
    EXPECT_EQ(app.OnDPM7Info(), PM7_DIALOG_CANCEL);
    EXPECT_EQ(app.OnDPM7Config(), PM7_DIALOG_CANCEL);
    EXPECT_EQ(app.OnDPM7Measure(nullptr), PM7_DIALOG_CANCEL);
    EXPECT_EQ(app.Settings.OffsetX, 7);
}

TEST(PM7AppTest, FindMenuItemComparesTextsExactly) {
    const std::vector<std::string> items = {"PM7 Info", "PM7 Config", "PM7 Measure", "PM7 Config"};
    // The text occurs at positions 1 and 3, and the first one is returned. A different case, a
    // mere beginning of an item or an empty list gives -1.
    EXPECT_EQ(FindMenuItem(items, "PM7 Config"), 1);
    EXPECT_EQ(FindMenuItem(items, "pm7 config"), -1);
    EXPECT_EQ(FindMenuItem(items, "PM7"), -1);
    EXPECT_EQ(FindMenuItem({}, "PM7 Info"), -1);
}

}  // namespace
