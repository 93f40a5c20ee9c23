// VIEWSPECTRUM, NEXTSPECTRUM and PREVIOUSSPECTRUM: which spectrum the page
// shows, by number, title or LAST, the display window from the line, and the
// refusal of a spectrum that is not defined.
#include "support/DocumentFixture.h"

#include "app/commands/ViewSpectrumCommands.h"
#include "app/interpreter/VarnexCommand.h"
#include "engine/spectra/VarnexDocSpectrum.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The definitions run through the interpreter and number the spectra in their order: 0 is One, 1
// is Two and 2 is Page. None of them is made current.
class ViewSpectrumCommands : public ::testing::Test, public DocumentFixture {
protected:
    ViewSpectrumCommands() : DocumentFixture("varnex-view-spectrum") {
        Run("COORDINATE a,b");
        Run("DEFINE1DIMENSIONALSPECTRUM 0,100,1,a,,none,always,One");
        Run("DEFINE2DIMENSIONALSPECTRUM 0,10,1,a,,0,10,1,b,,none,always,Two");
        Run("DEFINEMULTIVIEWSPECTRUM Page,,1");
        EXPECT_EQ(doc.Spectra.size(), 3u);
        // ASSERT cannot be used in a constructor, so the failed EXPECT above is followed by a
        // return before the first spectrum is touched.
        if (doc.Spectra.empty()) return;
        doc.Spectra[0]->Counts[5] = 40;
        // Forgets the repaints of the definitions, so that the tests count only their own.
        view.updateHints.clear();
        doc.CommandError = false;
    }
    int Run(const std::string& line) {
        const std::shared_ptr<CVarnexCommand> interpreter = view.GetInterpreter();
        interpreter->TargetDocument = &doc;
        std::string text = line;
        return interpreter->Execute(text);
    }
    // Gives -1 when no spectrum is current, which no spectrum has as its number.
    int Current() const { return doc.CurrentSpectrum ? doc.CurrentSpectrum->SpectrumNumber : -1; }
};

// LAST may be shortened to l and the command word may be in small letters. Three lines in a row
// name spectrum 2, and each counts as a repaint although the spectrum is already shown.
TEST_F(ViewSpectrumCommands, TheSpectrumIsNamedByTitleNumberOrLast) {
    struct Case {
        const char* line;
        int current;
    };
    const Case cases[] = {{"VIEWSPECTRUM Two", 1}, {"VIEWSPECTRUM 0", 0}, {"VIEWSPECTRUM LAST", 2},
                          {"VIEWSPECTRUM l", 2},   {"VIEWSPECTRUM Page", 2}, {"viewspectrum 1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Run(c.line);
        EXPECT_EQ(Current(), c.current);
        EXPECT_FALSE(doc.CommandError);
    }
    // Each switch repainted the page.
    EXPECT_EQ(view.updateHints.size(), std::size(cases));
}

TEST_F(ViewSpectrumCommands, ASpectrumThatIsNotDefinedIsRefusedAndChangesNothing) {
    Run("VIEWSPECTRUM One");
    // Only the difference is checked, so texts shown earlier do not matter.
    const std::size_t boxes = prompter.Count();
    Run("try VIEWSPECTRUM 7");
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(doc.CommandError);
    // The box shows in try mode too.
    ASSERT_EQ(prompter.Count(), boxes + 1);
    EXPECT_EQ(prompter.Texts().back(), "Spectrum 7 is not defined.");
}

// With spectra 0 to 2, the steps forward give 0, 1, 2 and again 2, and the steps back give 1, 0
// and again 0: there is no wrap at either end.
TEST_F(ViewSpectrumCommands, NextAndPreviousStepThroughTheListAndStopAtItsEnds) {
    EXPECT_EQ(Run("NEXTSPECTRUM"), CMDRESULT_VIEW_UPDATED);
    EXPECT_EQ(Current(), 0);  // none current: the first
    Run("NEXTSPECTRUM");
    Run("NEXTSPECTRUM");
    EXPECT_EQ(Current(), 2);
    Run("NEXTSPECTRUM");
    EXPECT_EQ(Current(), 2);
    Run("PREVIOUSSPECTRUM");
    Run("PREVIOUSSPECTRUM");
    Run("PREVIOUSSPECTRUM");
    EXPECT_EQ(Current(), 0);
}

TEST_F(ViewSpectrumCommands, TheLineSetsTheDisplayWindowOrResetsItsAxes) {
    // The numbers after the title are the x limits and then the y limits. The window belongs to
    // the document, so setting it marks the document as modified.
    Run("VIEWSPECTRUM One,10,20,0,100");
    const SpectrumWindow w = GetDisplayWindow(*doc.Spectra[0]);
    EXPECT_DOUBLE_EQ(w.XFrom, 10);
    EXPECT_DOUBLE_EQ(w.XTo, 20);
    EXPECT_DOUBLE_EQ(w.YTo, 100);
    EXPECT_TRUE(doc.IsModified());
    Run("VIEWSPECTRUM One,r");
    const SpectrumWindow reset = GetDisplayWindow(*doc.Spectra[0]);
    // A reset window (0 to 0) shows the whole range.
    EXPECT_DOUBLE_EQ(reset.XFrom, 0);
    EXPECT_DOUBLE_EQ(reset.XTo, 0);
    // CONDITION shows the current spectrum's condition limits.
    Run("VIEWSPECTRUM CONDITION");
    EXPECT_EQ(doc.Spectra[0]->ShowConditions, 1);
    EXPECT_EQ(Current(), 0);
}

// The numbers -1 and 3 lie just outside the list of three. A refused call does not repaint even
// when asked to, and the last argument false changes the current spectrum without a repaint.
TEST_F(ViewSpectrumCommands, SetCurrentSpectrumAcceptsOnlyNumbersOfTheList) {
    EXPECT_FALSE(SetCurrentSpectrum(doc, -1, true));
    EXPECT_FALSE(SetCurrentSpectrum(doc, 3, true));
    EXPECT_TRUE(view.updateHints.empty());
    EXPECT_TRUE(SetCurrentSpectrum(doc, 1, false));
    EXPECT_EQ(Current(), 1);
    EXPECT_TRUE(view.updateHints.empty());
}

}  // namespace
