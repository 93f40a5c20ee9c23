// MODE, MODE2D, XMIN ... ZMAX, GRID and DISTORTIONFLAG through the
// interpreter: which words change what, the VIEWSPECTRUM lines the limit
// commands run and record, the grid dialog, the odd distortion divisor, and
// that the display fields are kept by the document file.
#include "support/DocumentFixture.h"
#include "support/FakeCommandDialogs.h"

#include "app/interpreter/VarnexCommand.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Runs the display commands through a real interpreter and checks the fields a line sets, whether
// the document counts as modified, and what was redrawn or recorded. The constructor builds the
// shared document from commands: spectrum 0 (One) has one dimension, 1 (Two) has two, and 2 is a
// page. A test picks its current spectrum with Show, which also wipes the recorded traces, and
// then calls Run, so what it reads belongs to that line. Spectrum fields survive Reset, which is
// why the tables write a starting value first.
class DisplayCommands : public ::testing::Test, public DocumentFixture {
protected:
    DisplayCommands() : DocumentFixture("varnex-display-commands") {
        Run("COORDINATE a,b");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,One");
        Run("DEFINE2DIMENSIONALSPECTRUM 0,10,1,a,,0,10,1,b,,none,always,Two");
        Run("DEFINEMULTIVIEWSPECTRUM Page,,1");
        EXPECT_EQ(doc.Spectra.size(), 3u);
        // The fatal ASSERT macros cannot be used in a constructor, so a plain return keeps the
        // indexing below from reaching past a short list.
        if (doc.Spectra.size() < 3) return;
        // Two lone peaks, 40 in channel 5 and 90 in channel 60, so that cutting the x range at 50
        // changes the largest count in view.
        doc.Spectra[0]->Counts[5] = 40;
        doc.Spectra[0]->Counts[60] = 90;
        Reset();
    }
    // Execute gets the member instead of the argument, so a test can see afterwards what the
    // interpreter made of the line; it is empty after a limit command, for instance.
    int Run(const std::string& line) {
        last = line;
        const std::shared_ptr<CVarnexCommand> interpreter = view.GetInterpreter();
        interpreter->TargetDocument = &doc;
        return interpreter->Execute(last);
    }
    // Sets the current spectrum directly instead of running VIEWSPECTRUM, so the step leaves no
    // history line and no window change of its own.
    void Show(int index) {
        doc.CurrentSpectrum = doc.Spectra[static_cast<std::size_t>(index)].get();
        Reset();
    }
    // The prompter is not cleared here: tests of messages compare with a count taken beforehand or
    // look at the last text.
    void Reset() {
        doc.SetModifiedFlag(false);
        doc.CommandError = false;
        view.updateHints.clear();
        view.fastBitmapDeletes = 0;
        frame.history.lines.clear();
    }
    CVarnexDocSpectrum& S(int i) { return *doc.Spectra[static_cast<std::size_t>(i)]; }

    std::string last;  // the final form of the last line run
};

TEST_F(DisplayCommands, ModeSetsTheLogFlagsThatTheSpectrumsKindHas) {
    struct Case {
        int spectrum;
        std::int32_t before;
        const char* line;
        std::int32_t after;
    };
    // Spectrum 0 takes the two-axis words and spectrum 1 takes LOG and LIN; a word of the other
    // kind leaves the flags alone without being an error. Starting from 3, LINLIN on spectrum 0
    // gives 0, while LOG on spectrum 1 leaves just the z flag.
    const Case cases[] = {
        {0, 0, "MODE loglin", LOGFLAG_X},
        {0, 0, "MODE LINLOG", LOGFLAG_Y},
        {0, 0, "mode LogLog", LOGFLAG_X | LOGFLAG_Y},
        {0, 3, "MODE LINLIN", 0},
        {0, 0, "MODE log", 0},          // a word of the maps: no change
        {0, 1, "MODE LOGL", 1},         // compared whole, not as a beginning
        {1, 3, "MODE LOG", LOGFLAG_Z},  // x and y bits go, z is set
        {1, 4, "MODE lin", 0},
        {1, 0, "MODE LOGLIN", 0},
        {2, 0, "MODE LOG", 0},          // a page has no axes of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Show(c.spectrum);
        S(c.spectrum).LogFlags = c.before;
        Run(c.line);
        EXPECT_EQ(S(c.spectrum).LogFlags, c.after);
        EXPECT_FALSE(doc.CommandError);
        // Redrawn anew and stored, also when nothing changed.
        EXPECT_EQ(view.fastBitmapDeletes, 1);
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(DisplayCommands, ModeAndMode2DWithoutASpectrumOnScreenFail) {
    for (const char* line : {"MODE LOGLIN", "try MODE2D GRAY"}) {
        SCOPED_TRACE(line);
        doc.CurrentSpectrum = nullptr;
        // Boxes pile up over the two lines, so the count is taken before each one.
        const std::size_t boxes = prompter.Count();
        Run(line);
        EXPECT_TRUE(doc.CommandError);
        ASSERT_EQ(prompter.Count(), boxes + 1);  // in try mode too
        EXPECT_EQ(prompter.Texts().back(), "Nothing on Screen");
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(DisplayCommands, Mode2DChoosesTheDrawingModeAndTheContourSettings) {
    struct Case {
        const char* line;
        std::int32_t mode, levels, passes;
    };
    // A beginning of a mode name is enough, in either case and either spelling. Levels and passes
    // change with the contour modes alone, and one that is left out becomes 10: "contourgray,5"
    // gives 5 and 10, "contourgray,,3" gives 10 and 3.
    const Case cases[] = {
        {"MODE2D gray", DISPLAY2D_GRAY, 1, 1},
        {"MODE2D GREY", DISPLAY2D_GRAY, 1, 1},
        {"MODE2D sc", DISPLAY2D_SCATTER, 1, 1},
        {"MODE2D d", DISPLAY2D_DENSITY, 1, 1},
        {"MODE2D", DISPLAY2D_COLOR, 1, 1},  // an empty word is a beginning of COLOR
        {"MODE2D nonsense", DISPLAY2D_SCATTER, 1, 1},  // no match: the mode stays
        {"MODE2D contourgray,5", DISPLAY2D_CONTOURGRAY, 5, 10},
        {"MODE2D contourgray,,3", DISPLAY2D_CONTOURGRAY, 10, 3},
        {"MODE2D CONTOURCOLOUR,7,2", DISPLAY2D_CONTOURCOLOR, 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Show(1);
        S(1).DisplayMode2D = DISPLAY2D_SCATTER;
        // 1 differs from the contour default of 10, so a contour line must have written both
        // fields and any other line must have left both alone.
        S(1).ContourLevels = S(1).ContourSmoothPasses = 1;
        Run(c.line);
        EXPECT_EQ(S(1).DisplayMode2D, c.mode);
        EXPECT_EQ(S(1).ContourLevels, c.levels);
        EXPECT_EQ(S(1).ContourSmoothPasses, c.passes);
        EXPECT_TRUE(doc.IsModified());
    }
    // A one-dimensional spectrum keeps its fields but is redrawn.
    Show(0);
    const std::int32_t mode = S(0).DisplayMode2D;
    Run("MODE2D gray");
    EXPECT_EQ(S(0).DisplayMode2D, mode);
    EXPECT_EQ(view.fastBitmapDeletes, 1);
    EXPECT_FALSE(doc.CommandError);
}

TEST_F(DisplayCommands, OneLimitRunsAndRecordsTheViewSpectrumLine) {
    Show(0);
    // The limit's place in the line is fixed by commas: after the spectrum come the x, y and z
    // limits, lower before upper. XMAX is therefore the second limit, and the empty place before
    // it leaves XMIN unstated.
    Run("XMAX 50");
    ASSERT_FALSE(frame.history.lines.empty());
    EXPECT_EQ(frame.history.lines.front(), "ViewSpectrum 0,,50");
    EXPECT_EQ(frame.history.lines.size(), 1u);
    // The line itself leaves no second entry behind.
    EXPECT_TRUE(last.empty());
    const SpectrumWindow w = GetDisplayWindow(S(0));
    EXPECT_DOUBLE_EQ(w.XTo, 50);
    // The y range comes from the counts up to 50: the 90 at 60 is outside.
    EXPECT_NEAR(w.YTo, 40 * 1.01, 1e-9);
    EXPECT_FALSE(view.updateHints.empty());

    struct Case {
        int current;
        const char* line;
        const char* recorded;  // nullptr: nothing runs
    };
    // One word is a limit for the current spectrum; with two, the first names the spectrum by
    // number or title, so "ZMIN 1,4" works while spectrum 0 is current. No word, or three, runs
    // nothing and is no error.
    const Case cases[] = {
        {0, "XMIN 3", "ViewSpectrum 0,3"},
        {0, "YMIN 2", "ViewSpectrum 0,,,2"},
        {0, "YMAX 9", "ViewSpectrum 0,,,,9"},
        {1, "ZMIN 1", "ViewSpectrum 1,,,,,1"},
        {1, "ZMAX 8", "ViewSpectrum 1,,,,,,8"},
        {0, "ZMAX 8", nullptr},  // a one-dimensional spectrum has no z
        {2, "XMIN 3", nullptr},  // nor has a page an x axis
        {2, "XMIN One,7", "ViewSpectrum One,7"},
        {0, "ZMIN 1,4", "ViewSpectrum 1,,,,,4"},
        {0, "XMIN 0,1,2", nullptr},
        {0, "XMAX", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Limits set by earlier cases stay in the windows; the loop compares the recorded text and
        // not the windows, so the order of the cases does not matter.
        Show(c.current);
        Run(c.line);
        if (c.recorded) {
            ASSERT_EQ(frame.history.lines.size(), 1u);
            EXPECT_EQ(frame.history.lines.front(), c.recorded);
        } else {
            EXPECT_TRUE(frame.history.lines.empty());
            EXPECT_FALSE(doc.IsModified());
        }
        EXPECT_FALSE(doc.CommandError);
    }
    Show(1);
    Run("ZMAX 8");
    EXPECT_DOUBLE_EQ(GetDisplayWindow(S(1)).ZTo, 8);
}

TEST_F(DisplayCommands, ALimitOfASpectrumThatDoesNotExistFailsAsViewSpectrumDoes) {
    Show(0);
    // Becomes a ViewSpectrum line for spectrum 9. The refusal comes from there, and the current
    // spectrum stays as it was.
    Run("XMAX 9,50");
    EXPECT_TRUE(doc.CommandError);
    EXPECT_EQ(prompter.Texts().back(), "Spectrum 9 is not defined.");
    EXPECT_EQ(doc.CurrentSpectrum, &S(0));
}

TEST_F(DisplayCommands, GridTakesOnOrOffOrAsksTheDialog) {
    FakeCommandDialogs dialogs;
    struct Case {
        const char* line;
        std::int32_t before;
        int answer;  // the dialog's result, -1 when it must not open
        std::int32_t dialogChoice;
        std::int32_t after;
    };
    // An unknown single word changes nothing and opens nothing, while no word or two words open
    // the dialog. The last case cancels after the choice was altered, so the altered choice must
    // be dropped.
    const Case cases[] = {
        {"GRID off", SPECTRUM_GRID_ON, -1, 0, SPECTRUM_GRID_OFF},
        {"GRID ON", SPECTRUM_GRID_OFF, -1, 0, SPECTRUM_GRID_ON},
        {"GRID on", SPECTRUM_GRID_ON, -1, 0, SPECTRUM_GRID_ON},
        {"GRID dotted", SPECTRUM_GRID_ON, -1, 0, SPECTRUM_GRID_ON},
        {"GRID", SPECTRUM_GRID_ON, DIALOG_OK, SPECTRUM_GRID_OFF, SPECTRUM_GRID_OFF},
        {"GRID on,off", SPECTRUM_GRID_OFF, DIALOG_OK, SPECTRUM_GRID_ON, SPECTRUM_GRID_ON},
        {"GRID", SPECTRUM_GRID_ON, DIALOG_CANCEL, SPECTRUM_GRID_OFF, SPECTRUM_GRID_ON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Show(0);
        S(0).GridMode = c.before;
        dialogs.opened.clear();
        std::int32_t offered = 0;
        if (c.answer >= 0) {
            dialogs.results.push_back(c.answer);
            // The handler refers to locals of this round, so it has to be registered again for
            // each case that opens the dialog.
            dialogs.OnOpen<GridDialogValues>([&](GridDialogValues& v) {
                offered = v.Choice;
                v.Choice = c.dialogChoice;
            });
        }
        Run(c.line);
        EXPECT_EQ(S(0).GridMode, c.after);
        EXPECT_EQ(dialogs.opened.size(), c.answer >= 0 ? 1u : 0u);
        if (c.answer >= 0) {
            EXPECT_EQ(offered, c.before);  // it opens with the current value
        }
        // Unlike MODE, which marks the document modified even without a change, GRID does so just
        // when the value differs.
        EXPECT_EQ(doc.IsModified(), c.after != c.before);
        EXPECT_EQ(view.updateHints.size(), 1u);  // redrawn in every case
    }
    // Without a current spectrum nothing happens.
    doc.CurrentSpectrum = nullptr;
    Reset();
    dialogs.opened.clear();
    Run("GRID");
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_TRUE(view.updateHints.empty());
}

TEST_F(DisplayCommands, DistortionFlagStoresAnOddDivisorAndItsHalf) {
    struct Case {
        const char* line;
        std::int32_t divisor, half;
    };
    // An even number is lowered by one, an odd one is kept and 0 stays 0. The half is cut toward
    // zero: 10 gives 9 and 4, -4 gives -5 and -2.
    const Case cases[] = {
        {"DISTORTIONFLAG 10", 9, 4},   {"DISTORTIONFLAG 4", 3, 1},     {"DISTORTIONFLAG 7", 7, 3},
        {"DISTORTIONFLAG -4", -5, -2}, {"DISTORTIONFLAG -7", -7, -3},  {"DISTORTIONFLAG 0", 0, 0},
        {"DISTORTIONFLAG", 0, 0},      {"DISTORTIONFLAG 1", 1, 0},     {"DISTORTIONFLAG 2", 1, 0},
        // The most negative number cannot be lowered: the odd one next to it.
        {"DISTORTIONFLAG -2147483648", INT_MIN + 1, (INT_MIN + 1) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // 123 is no expected result, so the cases that end in 0 prove that 0 was really stored.
        doc.DistortionDivisor = 123;
        doc.DistortionHalf = 123;
        Reset();
        Run(c.line);
        EXPECT_EQ(doc.DistortionDivisor.load(), c.divisor);
        EXPECT_EQ(doc.DistortionHalf.load(), c.half);
        // The divisor neither marks the document modified nor redraws the view, although the
        // document file does keep it, as the next test shows.
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(view.updateHints.empty());
    }
}

TEST_F(DisplayCommands, TheDisplayFieldsAreKeptByTheDocumentFile) {
    // Order matters here: VIEWSPECTRUM makes its spectrum current, and the MODE, GRID and MODE2D
    // lines that follow act on that one. Hence One ends with the x flag and Two with the z flag.
    Run("VIEWSPECTRUM One,10,20,0,100");
    Run("MODE LOGLIN");
    Run("GRID off");
    Run("VIEWSPECTRUM CONDITION");
    Run("VIEWSPECTRUM Two,1,9,2,8,0,50");
    Run("MODE LOG");
    Run("MODE2D contourgray,6,4");
    Run("DISTORTIONFLAG 6");
    const std::string path = folder.File("display.qdf");
    ASSERT_TRUE(doc.OnSaveDocument(path));

    // Everything set back, then the file read into the same document.
    Run("VIEWSPECTRUM One,r");
    // One is still current, so these lines undo its flags and grid. Without them the checks after
    // the load could pass on values that were never read.
    Run("MODE LINLIN");
    Run("GRID on");
    Run("DISTORTIONFLAG 0");
    CVarnexDoc& loaded = doc;
    ASSERT_TRUE(loaded.OnOpenDocument(path));
    ASSERT_EQ(loaded.Spectra.size(), 3u);
    const CVarnexDocSpectrum& one = *loaded.Spectra[0];
    EXPECT_EQ(one.LogFlags, LOGFLAG_X);
    EXPECT_EQ(one.GridMode, SPECTRUM_GRID_OFF);
    EXPECT_EQ(one.ShowConditions, 1);
    EXPECT_DOUBLE_EQ(GetDisplayWindow(one).XFrom, 10);
    EXPECT_DOUBLE_EQ(GetDisplayWindow(one).XTo, 20);
    const CVarnexDocSpectrum& two = *loaded.Spectra[1];
    EXPECT_EQ(two.LogFlags, LOGFLAG_Z);
    EXPECT_EQ(two.DisplayMode2D, DISPLAY2D_CONTOURGRAY);
    EXPECT_EQ(two.ContourLevels, 6);
    EXPECT_EQ(two.ContourSmoothPasses, 4);
    EXPECT_DOUBLE_EQ(GetDisplayWindow(two).ZTo, 50);
    // The 6 given above was stored as 5 with half 2, and it is this adjusted pair that comes back
    // from the file.
    EXPECT_EQ(loaded.DistortionDivisor.load(), 5);
    EXPECT_EQ(loaded.DistortionHalf.load(), 2);
}

}  // namespace
