// PRINT and the two graphic-copy commands through the interpreter: they ask
// the active view, and a view that cannot print or copy makes the line a
// failed one (a command file then asks whether to go on); the copies need a
// current spectrum, and the headless view says why it cannot do either.
#include "app/ports/HeadlessMainFrame.h"
#include "app/ports/UserInterface.h"
#include "support/KernelSpectra.h"
#include "support/SpectrumCommandBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PrintCommands : public ::testing::Test, public SpectrumCommandBench {
protected:
    using SpectrumCommandBench::Run;
    PrintCommands() {
        Add(Spectrum1D(0, 9, 1));
        f.doc.CurrentSpectrum = &S(0);
    }
};

TEST_F(PrintCommands, FailuresOfTheViewFailTheLine) {
    struct Case {
        std::string line;
        bool current;
        bool viewSucceeds;
        bool error;
        std::vector<std::string> exchanges;
        int prints;
    };
    const std::vector<Case> cases = {
        {"PRINT", true, true, false, {}, 1},
        {"PRINT", true, false, true, {}, 1},
        {"PRINT", false, true, false, {}, 1},
        {"COPYGRAPHICSPRINT", true, true, false, {"CopyGraphic"}, 0},
        {"COPYGRAPHICSPRINT", true, false, true, {"CopyGraphic"}, 0},
        {"COPYGRAPHICSSCREEN", true, false, true, {"CopyGraphicScreenColors"}, 0},
        {"COPYGRAPHICSSCREEN", false, true, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + (c.current ? "" : " without a spectrum") + (c.viewSucceeds ? "" : " failing"));
        f.doc.CurrentSpectrum = c.current ? &S(0) : nullptr;
        f.doc.CommandError = false;
        f.view.exchanges.clear();
        f.view.printCount = 0;
        f.view.printResult = c.viewSucceeds;
        f.view.exchangeResult = c.viewSucceeds;
        Run(c.line);
        EXPECT_EQ(f.doc.CommandError.load(), c.error);
        EXPECT_EQ(f.view.exchanges, c.exchanges);
        EXPECT_EQ(f.view.printCount, c.prints);
    }
}

TEST(HeadlessView, PrintAndGraphicCopiesSayWhyTheyCannotBeDone) {
    ScriptedPrompter prompter;
    CHeadlessVarnexView view(nullptr);
    EXPECT_FALSE(view.PrintDirect());
    EXPECT_FALSE(view.CopyGraphic());
    EXPECT_FALSE(view.CopyGraphicScreenColors());
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kNoPrinterMessage, kGraphicBitmapMessage,
                                                          kGraphicBitmapMessage}));
}

}  // namespace
