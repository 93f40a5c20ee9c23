// SHOW: the list words open the list window with the kind, caption and
// settings name of the list; STATUS and RATEMETER are tried first; MESSAGE
// shows its text; a wrong parameter count is refused.
#include "app/interpreter/VarnexCommand.h"
#include "app/lists/ListKinds.h"
#include "app/ports/ListWindow.h"

#include "support/DocumentFixture.h"
#include "support/ListDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordingListWindow : IListWindow {
    struct Call {
        CVarnexDoc* doc;
        int kind;
        std::string caption, name;
    };
    std::vector<Call> calls;
    void ShowList(CVarnexDoc& doc, int kind, const std::string& caption, const std::string& name) override {
        calls.push_back({&doc, kind, caption, name});
    }
};

class ShowCommand : public ::testing::Test {
protected:
    ShowCommand() {
        previous = SetListWindow(&window);
        listdoc::Fill(fx.doc);
        fx.prompter.Clear();
    }
    ~ShowCommand() override { SetListWindow(previous); }
    int Run(const std::string& line) {
        fx.doc.CommandError = false;
        fx.view.interpreter->CommandLine = line;
        return fx.view.interpreter->RunCommand(&fx.doc, true, false);
    }
    DocumentFixture fx{"varnex-show"};
    RecordingListWindow window;
    IListWindow* previous = nullptr;
};

TEST_F(ShowCommand, ListWordsOpenTheirKindByPrefix) {
    struct Case {
        const char* line;
        int kind;
        const char* caption;
        const char* name;
    };
    const Case cases[] = {
        {"show sp", LIST_SPECTRA, "Spectra List", "Spectra List"},
        {"show c", LIST_CONDITIONS, "Conditions List", "Conditions List"},
        {"show coord", LIST_COORDINATES, "Coordinates List", "Coordinates List"},
        {"show p", LIST_PARAMETERS, "Parameters List", "Parameters List"},
        {"show weighparameters", LIST_WEIGHPARAMETERS, "Weigh Parameters List", "Weigh Parameters List"},
        {"show i", LIST_INTEGRATIONDATA, "Integration Data List", "Integration Data List"},
        {"show listmode", LIST_LMFHISTORY, "ListModeFile History List", "ListModeFile History List"},
        {"show o", LIST_OVERLAYS, "Overlay Spectrum List of Spectrum 1", "Overlay Spectrum List of Spectrum"},
        {"show m", LIST_MARKERS, "Marker List of Spectrum 1", "Marker List of Spectrum"},
    };
    for (const Case& c : cases) {
        window.calls.clear();
        EXPECT_EQ(Run(c.line), CMDRESULT_DONE) << c.line;
        ASSERT_EQ(window.calls.size(), 1u) << c.line;
        EXPECT_EQ(window.calls[0].doc, &fx.doc);
        EXPECT_EQ(window.calls[0].kind, c.kind) << c.line;
        EXPECT_EQ(window.calls[0].caption, c.caption) << c.line;
        EXPECT_EQ(window.calls[0].name, c.name) << c.line;
        EXPECT_FALSE(fx.doc.CommandError) << c.line;
    }
    EXPECT_TRUE(fx.prompter.Texts().empty());
}

TEST_F(ShowCommand, NothingOpensForAnUnknownWordOrWithoutACurrentSpectrum) {
    EXPECT_EQ(Run("show x"), CMDRESULT_NONE);
    EXPECT_EQ(Run("show markers"), CMDRESULT_NONE);
    fx.doc.CurrentSpectrum = nullptr;
    EXPECT_EQ(Run("show overlay"), CMDRESULT_NONE);
    EXPECT_EQ(Run("show marker"), CMDRESULT_NONE);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(fx.prompter.Texts().empty());
    EXPECT_FALSE(fx.doc.CommandError);
}

TEST_F(ShowCommand, StatusAndRateMeterComeBeforeTheLists) {
    // "s" names STATUS, not SPECTRA; the status windows are not there yet.
    EXPECT_EQ(Run("show s"), CMDRESULT_NONE);
    EXPECT_EQ(Run("show r"), CMDRESULT_NONE);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(fx.doc.CommandError);
}

TEST_F(ShowCommand, MessageAndWrongParameterCounts) {
    EXPECT_EQ(Run("show message,first\\nsecond"), CMDRESULT_DONE);
    EXPECT_EQ(fx.prompter.Texts(), (std::vector<std::string>{"first\nsecond"}));
    EXPECT_FALSE(fx.doc.CommandError);
    // "M" with one parameter is the marker list.
    window.calls.clear();
    Run("show m");
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0].kind, LIST_MARKERS);

    for (const char* line : {"show", "show spectra,conditions", "show message,a,b"}) {
        fx.prompter.Clear();
        EXPECT_EQ(Run(line), CMDRESULT_NONE) << line;
        EXPECT_EQ(fx.prompter.Texts(), (std::vector<std::string>{"Please specify all\nrequired parameters!"})) << line;
        EXPECT_TRUE(fx.doc.CommandError) << line;
    }
}

TEST_F(ShowCommand, WithoutAWindowInstalledTheStandInOpensNothing) {
    SetListWindow(nullptr);
    EXPECT_EQ(Run("show spectra"), CMDRESULT_DONE);
    EXPECT_FALSE(fx.doc.CommandError);
}

}  // namespace
