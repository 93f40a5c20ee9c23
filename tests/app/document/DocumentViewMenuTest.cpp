// The document's view menu: each item runs its command line through the
// active view's interpreter (into the command history or not, as the item
// says) and so acts exactly as the typed command; UpdateAll acts directly;
// the enabled and checked states; the shifts of the displayed range; the
// update rule of File Save.
#include "support/DocumentFixture.h"

#include "app/document/DocumentViewMenu.h"
#include "app/interpreter/VarnexCommand.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Test fixture around a document with three spectra: the 1D "One", the 2D "Two" and a page, at
// indexes 0, 1 and 2. Four command handlers are wrapped so that a line they receive is noted in
// lines before the real command runs. A test picks the current spectrum with Show, calls an item
// of doc, then reads lines, the frame's history and the view's update hints. Show empties these
// three records, so it has to come before the item under test.
class DocumentViewMenu : public ::testing::Test, public DocumentFixture {
protected:
    DocumentViewMenu() : DocumentFixture("varnex-view-menu") {
        Run("COORDINATE a,b");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,One");
        Run("DEFINE2DIMENSIONALSPECTRUM 0,10,1,a,,0,10,1,b,,none,always,Two");
        Run("DEFINEMULTIVIEWSPECTRUM Page,,1");
        // GoogleTest's fatal assertions cannot be used in a constructor, so the size is merely
        // expected and the return below keeps the indexing from running past the list.
        EXPECT_EQ(doc.Spectra.size(), 3u);
        if (doc.Spectra.size() < 3) return;
        // These counts are the known maxima for the automatic ranges: UpdateAll must later end
        // One's y at 40 * 1.01 = 40.4 and Two's z at 7.
        doc.Spectra[0]->Counts[5] = 40;
        doc.Spectra[1]->Counts[12] = 7;
        // Every line the interpreter runs, in order: the menu must reach the
        // commands through it.
        for (const char* keyword : {"VIEWSPECTRUM", "MODE", "NEXTSPECTRUM", "PREVIOUSSPECTRUM"}) {
            const int index = CVarnexCommand::FindKeyword(keyword);
            // The real handler is fetched before the replacement and captured by value, so the
            // wrapper ends in the command and not in itself. The index is used unchecked: a
            // keyword added to the list above must exist in the table.
            const CommandHandler handler = CVarnexCommand::KeywordTable()[static_cast<std::size_t>(index)].Handler;
            view.interpreter->ReplaceHandler(keyword, [this, handler](CommandCall& call) {
                // Noted before the call, so a line counts as run even if the command then fails.
                lines.push_back(call.LastLine);
                return handler(call);
            });
        }
        Reset();
    }
    // Runs a typed command for comparison or setup. Lines with a wrapped keyword are noted in
    // lines as well, so call Reset before checking that an item ran none.
    void Run(const std::string& line) {
        view.interpreter->TargetDocument = &doc;
        std::string text = line;
        view.interpreter->Execute(text);
    }
    // Sets the pointer directly instead of running VIEWSPECTRUM, so the choice itself leaves no
    // line or hint. A negative index means no current spectrum; an index past the list is not
    // caught.
    void Show(int index) {
        doc.CurrentSpectrum = index < 0 ? nullptr : doc.Spectra[static_cast<std::size_t>(index)].get();
        Reset();
    }
    void Reset() {
        lines.clear();
        frame.history.lines.clear();
        view.updateHints.clear();
    }
    // Gives -1 when nothing is current, the same value that Show takes for that state.
    int Current() const { return doc.CurrentSpectrum ? doc.CurrentSpectrum->SpectrumNumber : -1; }
    CVarnexDocSpectrum& S(int i) { return *doc.Spectra[static_cast<std::size_t>(i)]; }

    // Filled by the four wrapped keywords alone; another command run by an item would not show up
    // here.
    std::vector<std::string> lines;
};

TEST_F(DocumentViewMenu, ItemsRunTheirLinesThroughTheInterpreter) {
    struct Case {
        int current;
        std::int32_t logFlags;
        void (CVarnexDoc::*item)();
        const char* line;
        bool recorded;  // enters the command history
    };
    // A Mode line for the 1D spectrum names x first and then y, and an item flips its own axis
    // while repeating the other: with y already logarithmic, OnXLog must send LogLog, not LogLin.
    // The 2D spectrum takes the single word Log or Lin for z. The update letter follows the type:
    // y for 1D, z for 2D, l for the page.
    const Case cases[] = {
        {0, 0, &CVarnexDoc::OnNextSpectrum, "NextSpectrum", false},
        {1, 0, &CVarnexDoc::OnPreviousSpectrum, "PreviousSpectrum", false},
        {0, 0, &CVarnexDoc::OnRescale, "View 0,r", true},
        {0, 0, &CVarnexDoc::OnXLog, "Mode LogLin", true},
        {0, LOGFLAG_X, &CVarnexDoc::OnXLog, "Mode LinLin", true},
        {0, LOGFLAG_Y, &CVarnexDoc::OnXLog, "Mode LogLog", true},
        {0, 0, &CVarnexDoc::OnYLog, "Mode LinLog", true},
        {0, LOGFLAG_X | LOGFLAG_Y, &CVarnexDoc::OnYLog, "Mode LogLin", true},
        {1, 0, &CVarnexDoc::OnZLog, "Mode Log", true},
        {1, LOGFLAG_Z, &CVarnexDoc::OnZLog, "Mode Lin", true},
        {0, 0, &CVarnexDoc::OnUpdateAndRescale, "View 0,y", true},
        {1, 0, &CVarnexDoc::OnUpdateAndRescale, "View 1,z", true},
        {2, 0, &CVarnexDoc::OnUpdateAndRescale, "View 2,l", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Show(c.current);
        // All cases share one document, so the flags an earlier item toggled have to be
        // overwritten here.
        S(c.current).LogFlags = c.logFlags;
        (doc.*c.item)();
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front(), c.line);
        if (c.recorded) {
            ASSERT_EQ(frame.history.lines.size(), 1u);
            EXPECT_EQ(frame.history.lines.front(), c.line);
        } else {
            EXPECT_TRUE(frame.history.lines.empty());
        }
        EXPECT_FALSE(view.updateHints.empty());  // the page is drawn anew
    }
}

TEST_F(DocumentViewMenu, ItemsAndTypedCommandsLeaveTheSameState) {
    // The log toggles: the item's effect equals the typed MODE line's.
    Show(0);
    doc.OnXLog();
    EXPECT_EQ(S(0).LogFlags, LOGFLAG_X);
    // The second call sees the flag set by the first and takes it off again.
    doc.OnXLog();
    EXPECT_EQ(S(0).LogFlags, 0);
    doc.OnYLog();
    EXPECT_EQ(S(0).LogFlags, LOGFLAG_Y);
    Show(1);
    doc.OnZLog();
    EXPECT_EQ(S(1).LogFlags, LOGFLAG_Z);

    // Rescale resets every axis; Update only the last one, which takes its
    // range from the counts in the window.
    S(0).LogFlags = 0;
    // The window below runs from 10 to 20, so the 40 in channel 5 lies outside it and this 8 is
    // the maximum: y must end at 8.08, not at 40.4.
    S(0).Counts[15] = 8;
    // Also brings One back as the current spectrum in place of Two; the two items below act on the
    // current one.
    Run("VIEWSPECTRUM One,10,20,0,100");
    doc.OnUpdateAndRescale();
    SpectrumWindow w = GetDisplayWindow(S(0));
    EXPECT_DOUBLE_EQ(w.XFrom, 10);
    EXPECT_DOUBLE_EQ(w.XTo, 20);
    EXPECT_NEAR(w.YTo, 8 * 1.01, 1e-9);
    doc.OnRescale();
    w = GetDisplayWindow(S(0));
    // A reset axis reads as 0 to 0, not as the spectrum's own 0 to 100.
    EXPECT_DOUBLE_EQ(w.XFrom, 0);
    EXPECT_DOUBLE_EQ(w.XTo, 0);

    // Next and previous with no current spectrum show the first.
    for (auto item : {&CVarnexDoc::OnNextSpectrum, &CVarnexDoc::OnPreviousSpectrum}) {
        // Needed in each round, since the item before has made a spectrum current.
        Show(-1);
        (doc.*item)();
        EXPECT_EQ(Current(), 0);
    }
}

TEST_F(DocumentViewMenu, WithoutACurrentSpectrumTheItemsThatNeedOneDoNothing) {
    Show(-1);
    // Next, previous and UpdateAll are left out because they have work to do without a current
    // spectrum.
    for (auto item : {&CVarnexDoc::OnRescale, &CVarnexDoc::OnXLog, &CVarnexDoc::OnYLog, &CVarnexDoc::OnZLog,
                      &CVarnexDoc::OnUpdateAndRescale, &CVarnexDoc::OnShiftLeft, &CVarnexDoc::OnShiftUpFine}) {
        (doc.*item)();
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(frame.history.lines.empty());
    }
}

TEST_F(DocumentViewMenu, EnabledAndCheckedStatesFollowTheCurrentSpectrum) {
    using Update = CVarnexDoc::CommandUiState (CVarnexDoc::*)() const;
    struct Case {
        const char* what;
        int current;
        std::int32_t logFlags;
        Update update;
        bool enabled, checked;
    };
    // Next is disabled at the last spectrum and previous at the first, but with none current both
    // stay enabled, since they then show the first. Index 2, the page, is the last in the list.
    const Case cases[] = {
        {"next, last current", 2, 0, &CVarnexDoc::OnUpdateNextSpectrum, false, false},
        {"next, first current", 0, 0, &CVarnexDoc::OnUpdateNextSpectrum, true, false},
        {"next, none current", -1, 0, &CVarnexDoc::OnUpdateNextSpectrum, true, false},
        {"previous, first current", 0, 0, &CVarnexDoc::OnUpdatePreviousSpectrum, false, false},
        {"previous, none current", -1, 0, &CVarnexDoc::OnUpdatePreviousSpectrum, true, false},
        {"rescale", -1, 0, &CVarnexDoc::OnUpdateRescale, false, false},
        {"rescale", 2, 0, &CVarnexDoc::OnUpdateRescale, true, false},
        {"x-log on 1D", 0, LOGFLAG_X, &CVarnexDoc::OnUpdateXLog, true, true},
        {"y-log on 1D", 0, LOGFLAG_X, &CVarnexDoc::OnUpdateYLog, true, false},
        // The marks follow the flags whatever the type; only the type enables.
        {"x-log on 2D", 1, LOGFLAG_X, &CVarnexDoc::OnUpdateXLog, false, true},
        {"z-log on 2D", 1, LOGFLAG_Z, &CVarnexDoc::OnUpdateZLog, true, true},
        {"z-log on 1D", 0, 0, &CVarnexDoc::OnUpdateZLog, false, false},
        {"z-log, none", -1, 0, &CVarnexDoc::OnUpdateZLog, false, false},
        {"update", 1, 0, &CVarnexDoc::OnUpdateUpdateAndRescale, true, false},
        {"update", -1, 0, &CVarnexDoc::OnUpdateUpdateAndRescale, false, false},
        {"update all", -1, 0, &CVarnexDoc::OnUpdateUpdateAndRescaleAll, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.current);
        // With -1 there is no spectrum to set flags on, and S(-1) would index outside the list.
        if (c.current >= 0) S(c.current).LogFlags = c.logFlags;
        const CVarnexDoc::CommandUiState state = (doc.*c.update)();
        EXPECT_EQ(state.Enabled, c.enabled);
        EXPECT_EQ(state.Checked, c.checked);
    }
    // A document without spectra: neither next, previous nor UpdateAll.
    doc.DeleteSpectrumContents();
    // The last case left no current spectrum, a state in which all three were enabled while the
    // list held spectra; the empty list alone must turn them off.
    EXPECT_FALSE(doc.OnUpdateNextSpectrum().Enabled);
    EXPECT_FALSE(doc.OnUpdatePreviousSpectrum().Enabled);
    EXPECT_FALSE(doc.OnUpdateUpdateAndRescaleAll().Enabled);
}

TEST_F(DocumentViewMenu, UpdateAllRescalesTheLastAxisOfEverySpectrumWithoutALine) {
    // The upper limit 500 lies far above the counts, so a last axis that was not rescaled would be
    // noticed.
    Run("VIEWSPECTRUM One,0,50,0,500");
    Run("VIEWSPECTRUM Two,0,10,0,10,0,500");
    // The two VIEWSPECTRUM lines went through the wrapped handler and would spoil the check for no
    // lines.
    Reset();
    doc.OnUpdateAndRescaleAll();
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(frame.history.lines.empty());
    // One redraw for the whole run, not one per spectrum.
    EXPECT_EQ(view.updateHints.size(), 1u);
    const SpectrumWindow one = GetDisplayWindow(S(0));
    EXPECT_DOUBLE_EQ(one.XTo, 50);             // x kept
    EXPECT_NEAR(one.YTo, 40 * 1.01, 1e-9);     // y from the counts
    const SpectrumWindow two = GetDisplayWindow(S(1));
    EXPECT_DOUBLE_EQ(two.YTo, 10);             // y kept
    // The z range ends exactly at the maximum, without the one percent that y gets on top.
    EXPECT_DOUBLE_EQ(two.ZTo, 7);              // z from the counts
}

TEST_F(DocumentViewMenu, ShiftsMoveTheWindowByAFractionOfItsWidth) {
    struct Case {
        const char* what;
        std::int32_t logFlags;
        SpectrumWindow before;
        void (CVarnexDoc::*item)();
        double from, to;  // of the moved axis afterwards
        bool xAxis;
    };
    // A plain shift moves by 80 percent of the width, a fine one by 10 percent. Linear 0 to 100
    // shifted left gives -80 to 20. A log axis is moved in decades: 10 to 1000 is 1 to 3, a width
    // of 2, so a fine step adds 0.2 and gives 1.2 to 3.2. For y from 0 to 70 the lower bound
    // counts as 0.7, again two decades, so both bounds grow by the factor 10^0.2.
    const Case cases[] = {
        {"Alt+Left, linear", 0, {0, 100, 0, 50, 0, 0}, &CVarnexDoc::OnShiftLeft, -80, 20, true},
        {"Alt+Right, linear", 0, {0, 100, 0, 50, 0, 0}, &CVarnexDoc::OnShiftRight, 80, 180, true},
        {"Ctrl+Alt+Left, linear", 0, {0, 100, 0, 50, 0, 0}, &CVarnexDoc::OnShiftLeftFine, -10, 90, true},
        {"Alt+Up, linear", 0, {0, 100, 0, 50, 0, 0}, &CVarnexDoc::OnShiftUp, 40, 90, false},
        {"Ctrl+Alt+Down, linear", 0, {0, 100, 0, 50, 0, 0}, &CVarnexDoc::OnShiftDownFine, -5, 45, false},
        {"Ctrl+Alt+Right, log x", LOGFLAG_X, {10, 1000, 0, 50, 0, 0}, &CVarnexDoc::OnShiftRightFine,
         std::pow(10.0, 1.2), std::pow(10.0, 3.2), true},
        {"Alt+Down, log y", LOGFLAG_Y, {0, 100, 1, 100, 0, 0}, &CVarnexDoc::OnShiftDown, std::pow(10.0, -1.6),
         std::pow(10.0, 0.4), false},
        // A bound of a log axis that is not positive moves from 0.7.
        {"Ctrl+Alt+Up, log y from 0", LOGFLAG_Y, {0, 100, 0, 70, 0, 0}, &CVarnexDoc::OnShiftUpFine,
         0.7 * std::pow(10.0, 0.2), 70 * std::pow(10.0, 0.2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(0);
        S(0).LogFlags = c.logFlags;
        // Written directly so that lines holds nothing but the item's own command.
        S(0).DisplayWindow = c.before;
        (doc.*c.item)();
        ASSERT_EQ(lines.size(), 1u);
        // Only the start of the line is fixed; how the bounds are written is left open and checked
        // through the resulting window.
        EXPECT_EQ(lines.front().rfind("view 0,", 0), 0u) << lines.front();
        EXPECT_TRUE(frame.history.lines.empty());
        const SpectrumWindow w = GetDisplayWindow(S(0));
        // The tolerance is relative, 1e-4 of the expected bound, but not smaller than 1e-4 for
        // bounds below 1 in size.
        EXPECT_NEAR(c.xAxis ? w.XFrom : w.YFrom, c.from, 1e-4 * std::max(1.0, std::fabs(c.from)));
        EXPECT_NEAR(c.xAxis ? w.XTo : w.YTo, c.to, 1e-4 * std::max(1.0, std::fabs(c.to)));
        // The other axis stays.
        EXPECT_DOUBLE_EQ(c.xAxis ? w.YTo : w.XTo, c.xAxis ? c.before.YTo : c.before.XTo);
    }
    // An axis never scaled has no range to move.
    Show(0);
    // From at plus infinity and to at minus infinity stand for an unscaled axis; no finite shift
    // follows from them, so no line may be sent.
    S(0).DisplayWindow = SpectrumWindow{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    doc.OnShiftLeft();
    EXPECT_TRUE(lines.empty());
}

TEST_F(DocumentViewMenu, FileSaveIsEnabledByTheModifiedFlagUnlessItIsIgnored) {
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(doc.OnUpdateFileSave().Enabled);
    doc.SetModifiedFlag(true);
    EXPECT_TRUE(doc.OnUpdateFileSave().Enabled);
    // The flag was set just above, yet with this switch the document must report itself as
    // unmodified.
    app.IgnoreDocumentModified = 1;
    EXPECT_FALSE(doc.OnUpdateFileSave().Enabled);
    EXPECT_FALSE(doc.IsModified());
    Show(0);
    // A command that changes the display mode is run with the switch on, to show that the document
    // still reads as unmodified afterwards.
    Run("MODE LOGLIN");
    EXPECT_FALSE(doc.OnUpdateFileSave().Enabled);
    EXPECT_FALSE(doc.IsModified());
}

// The stored record starts with the element 5.0 and the given values follow, so three values make
// four elements and values[0] lands in fit[1]. A redraw is requested just for the spectrum on
// screen.
TEST_F(DocumentViewMenu, AModuleSetsAGaussFitRecord) {
    Show(1);
    const std::size_t boxes = prompter.Count();
    const double values[] = {3.5, 2.0, 0.25};
    doc.SetSpectrumFitValues(0, values, 3);
    const CDoubleArray& fit = S(0).Fit;
    ASSERT_EQ(fit.GetSize(), 4);
    EXPECT_DOUBLE_EQ(fit[0], 5.0);
    EXPECT_DOUBLE_EQ(fit[1], 3.5);
    EXPECT_DOUBLE_EQ(fit[3], 0.25);
    EXPECT_EQ(S(0).FitPresent, 1);
    EXPECT_TRUE(view.updateHints.empty());  // not the one on screen
    // A count of 0 is accepted and leaves the leading element alone. Spectrum 1 is current, so
    // this call does update the view.
    doc.SetSpectrumFitValues(1, values, 0);
    EXPECT_EQ(S(1).Fit.GetSize(), 1);
    EXPECT_EQ(view.updateHints.size(), 1u);
    // A page, a number outside the list or a negative count change nothing.
    for (int index : {2, 3, -1}) doc.SetSpectrumFitValues(index, values, 3);
    // The four elements stored by the first call must survive this refused one.
    doc.SetSpectrumFitValues(0, values, -2);
    EXPECT_EQ(S(0).Fit.GetSize(), 4);
    EXPECT_EQ(S(2).FitPresent, 0);
    // Without a message: a module decides what to tell.
    EXPECT_EQ(prompter.Count(), boxes);
}

}  // namespace
