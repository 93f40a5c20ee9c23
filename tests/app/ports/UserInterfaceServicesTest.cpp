// Without a user interface every dialog is cancelled, every pick abandoned
// and every window headless, so a batch run never waits for a person; a fake
// installed for a test is removed with it.
#include "support/FakeCommandDialogs.h"
#include "support/FakeFileDialogs.h"
#include "support/FakePickers.h"
#include "support/FakeWindowFactory.h"
#include "app/ports/CommandDialogs.h"
#include "app/ports/FileDialogs.h"
#include "app/ports/Pickers.h"
#include "app/ports/ProgressWindows.h"
#include "app/ports/UserInterface.h"
#include "engine/kernels/MarkerKernels.h"
#include "support/KernelSpectra.h"
#include "utilities/ColorTable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(HeadlessUserInterface, DialogsCancelPicksEndAndWindowsNeverBlock) {
    EXPECT_EQ(GetMainFrame(), nullptr);
    FileDialogRequest file;
    // The request must come back untouched, since a caller may look at the path as well as at the
    // result.
    EXPECT_EQ(GetFileDialogs().DoModal(file), DIALOG_CANCEL);
    EXPECT_TRUE(file.PathName.empty());
    ConstantDialogValues constant;
    EXPECT_EQ(GetCommandDialogs().ConstantDialog(ArithmeticKind::Add, constant), DIALOG_CANCEL);
    int order = 0;
    EXPECT_EQ(GetCommandDialogs().FitPolynomDialog(order), DIALOG_CANCEL);
    double x = 1, y = 2;
    EXPECT_FALSE(GetPickers().PickPoint(nullptr, x, y, false));
    // A result of 0 means that no range was picked; the optional outputs may be null.
    EXPECT_EQ(GetPickers().PickRange(nullptr, &x, &y, nullptr, nullptr, 11), 0);
    EXPECT_EQ(x, 1);  // nothing written
    // A null page tells the caller that there is nothing to draw on.
    EXPECT_EQ(GetPickers().BeginPageDrawing(nullptr), nullptr);
    COLORREF colour = 7;
    EXPECT_FALSE(GetCommandDialogs().ChooseColour(colour));
    EXPECT_EQ(colour, 7u);
    auto progress = GetWindowFactory().CreateProgressWindow(5016);
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->Create());
    // A long calculation polls this repeatedly, so the answer must stay false however often it is
    // asked.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(progress->CheckCancelButton());
    auto termination = GetWindowFactory().CreateTerminationWindow();
    EXPECT_FALSE(termination->ForcePressed());
    EXPECT_EQ(GetWindowFactory().CreateStatusWindow(nullptr, 0, 0)->ShowStatusWindow(SHOWREQUEST_RATEMETER), 0);
}

TEST(HeadlessUserInterface, FakesAnswerFromTheirPlansAndUninstallThemselves) {
    {
        // The fakes install themselves when constructed and leave when this block ends; the checks
        // after the block depend on that.
        FakeCommandDialogs dialogs;
        // One planned result serves one dialog. The first call takes DIALOG_OK and the handler
        // sets Constant to 2.5; the second finds the plan used up and is cancelled, though it is
        // still listed in opened.
        dialogs.results = {DIALOG_OK};
        dialogs.OnOpen<ConstantDialogValues>([](ConstantDialogValues& v) { v.Constant = 2.5; });
        ConstantDialogValues constant;
        EXPECT_EQ(GetCommandDialogs().ConstantDialog(ArithmeticKind::Divide, constant), DIALOG_OK);
        EXPECT_EQ(constant.Constant, 2.5);
        EXPECT_EQ(GetCommandDialogs().ConstantDialog(ArithmeticKind::Divide, constant), DIALOG_CANCEL);
        EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"Constant", "Constant"}));

        FakePickers pickers;
        // One planned pick fills the four outputs in order, so d receives 4, and the call returns
        // 1.
        pickers.ranges.push_back({1, 2, 3, 4});
        double a = 0, b = 0, c = 0, d = 0;
        EXPECT_EQ(GetPickers().PickRange(nullptr, &a, &b, &c, &d, 11), 1);
        EXPECT_EQ(d, 4);

        FakeWindowFactory windows;
        // Checks are counted from 1: the first returns false and the second reports the cancel.
        windows.cancelAtCheck = 2;
        auto progress = GetWindowFactory().CreateProgressWindow(5019);
        EXPECT_FALSE(progress->CheckCancelButton());
        EXPECT_TRUE(progress->CheckCancelButton());
        EXPECT_EQ(windows.captionIds, std::vector<int>{5019});
    }
    // With the fakes gone, the same calls must cancel again; otherwise a plan could leak into
    // later tests.
    ConstantDialogValues constant;
    EXPECT_EQ(GetCommandDialogs().ConstantDialog(ArithmeticKind::Add, constant), DIALOG_CANCEL);
    double a = 0, b = 0;
    EXPECT_EQ(GetPickers().PickRange(nullptr, &a, &b, nullptr, nullptr, 11), 0);
}

// MARKER's markers go to the active view's page through the pickers, each
// drawn as soon as it is complete in the marker colour of that device.
TEST(ActiveViewMarkerDrawing, DrawsNewMarkersOnThePage) {
    for (bool printing : {false, true}) {
        // A new fake for each device, so the recorded calls and colours start empty.
        FakePickers pickers;
        pickers.page.SetPrinting(printing);
        auto s = Spectrum1D(0, 10, 1);
        ActiveViewMarkerDrawing drawing(nullptr);
        // Markers 1 and 2 are accepted and 99 is not, so the command as a whole reports failure.
        const std::vector<std::string> tokens = {"MARKER", "o", "1", "2", "99"};
        EXPECT_FALSE(AddMarkers(*s, 4, tokens, &drawing));
        // The two good markers were painted before 99 failed, and the page is still closed. Each
        // BeginPageDrawing needs its EndPageDrawing, on the failing path too.
        EXPECT_EQ(pickers.calls,
                  (std::vector<std::string>{"BeginPageDrawing", "PaintCursor 1", "PaintCursor 2", "EndPageDrawing"}));
        // Screen and printer have separate colour tables, and the choice follows the page's
        // printing flag.
        const COLORREF marker = printing ? GetQelPrintColor(MARKER) : GetQelScreenColor(MARKER);
        EXPECT_EQ(pickers.colours, (std::vector<COLORREF>{marker, marker}));
        // Drawing markers must not send a page out, not even when the page is a printed one.
        EXPECT_EQ(pickers.pagesOut, 0);
    }
}

}  // namespace
