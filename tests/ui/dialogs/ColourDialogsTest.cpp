// The colour-table dialog writes each pick straight into the table and the
// Colors command puts the table back on Cancel; the colour-bar dialog shows
// the painter's ramp, refuses too few colours and stores the seven colours
// only after OK; the colour-bar question resets them.
#include "support/QtDialogDriver.h"
#include "support/QtTestApplication.h"

#include "app/application/VarnexApp.h"
#include "engine/painting/DataPlot.h"
#include "platform/Prompt.h"
#include "ui/dialogs/colours/ColorBarDialogs.h"
#include "ui/dialogs/colours/ColorsDialog.h"
#include "ui/dialogs/colours/ColourButton.h"
#include "utilities/ColorTable.h"

#include <QColorDialog>

#include <gtest/gtest.h>

#include <array>

namespace {

// Each test registers its answer with WhenModal before it opens the modal dialog, because the
// opening call returns only once the dialog has ended. The handler then works the dialog's child
// widgets by object name. Pickers nest in the same way: PickInPicker or CancelPicker is called
// inside the outer handler, just before the click that opens the picker. Results are read from the
// colour table and the application's bar colours, which outlive a test, so the fixture sets both
// to their defaults before and after each one.
class ColourDialogsTest : public ::testing::Test {
protected:
    ColourDialogsTest() {
        GetQelDefaultColors();
        // BarColors must have room for every default, as the copy takes its length from the source
        // alone.
        std::copy(std::begin(kDefaultBarColors), std::end(kDefaultBarColors), VarnexApp().BarColors);
    }
    ~ColourDialogsTest() override {
        GetQelDefaultColors();
        std::copy(std::begin(kDefaultBarColors), std::end(kDefaultBarColors), VarnexApp().BarColors);
    }

    // Answers the colour picker with colour.
    static void PickInPicker(COLORREF colour) {
        // Only registers the answer and returns. The colour is captured by value because the
        // handler runs later, when this function's parameter is gone.
        WhenModal(QStringLiteral("ColourPicker"), [colour](QDialog& d) {
            // The cast is unchecked, so the object name "ColourPicker" must belong to a
            // QColorDialog.
            auto& picker = static_cast<QColorDialog&>(d);
            picker.setCurrentColor(ToQColor(colour));
            picker.accept();
        });
    }
    static void CancelPicker() {
        WhenModal(QStringLiteral("ColourPicker"), [](QDialog& d) { d.reject(); });
    }
    // Returns a copy, so a snapshot taken before a command stays as it was while the command
    // changes the application's colours.
    static std::array<COLORREF, 7> AppBar() {
        std::array<COLORREF, 7> bar{};
        std::copy(std::begin(VarnexApp().BarColors), std::end(VarnexApp().BarColors), bar.begin());
        return bar;
    }

    // Comes first because Qt needs its application object before any widget is made.
    QApplication& qt = TestApplication();
    ScriptedPrompter prompts;
};

TEST_F(ColourDialogsTest, ObjectListIsSortedInTableOrderAndHeaderHasNoScreenSwatch) {
    CDColors dialog;
    auto* objects = dialog.findChild<QComboBox*>("ColorObject");
    ASSERT_EQ(objects->count(), COLOR_TABLE_SIZE);
    // The comparison is strict, so two names that differ only in case fail as well. Alphabetical
    // order must agree with table order, since the list index is used below as the table index.
    for (int i = 1; i < objects->count(); ++i)
        EXPECT_LT(objects->itemText(i - 1).compare(objects->itemText(i), Qt::CaseInsensitive), 0);
    EXPECT_EQ(objects->itemText(HEADER), QStringLiteral("Header"));
    auto* screen = dialog.findChild<CUDButton*>("Screen");
    auto* print = dialog.findChild<CUDButton*>("Print");
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) {
        objects->setCurrentIndex(i);
        // isHidden is asked rather than isVisible: the dialog is never shown, so no child would
        // count as visible, while isHidden tells whether the button itself was hidden.
        EXPECT_EQ(screen->isHidden(), i == HEADER) << i;
        EXPECT_EQ(screen->GetColor(), GetQelScreenColor(i));
        EXPECT_EQ(print->GetColor(), GetQelPrintColor(i));
    }
}

TEST_F(ColourDialogsTest, PicksGoIntoTheTableAtOnceAndCancelOfTheCommandPutsThemBack) {
    const COLORREF screenBefore = GetQelScreenColor(BACKGROUND);
    const COLORREF printBefore = GetQelPrintColor(AXISTEXT);
    const COLORREF green = RGB(10, 200, 30);
    const COLORREF red = RGB(220, 5, 5);
    WhenModal(QStringLiteral("CDColors"), [=](QDialog& d) {
        Choose(d, "ColorObject", BACKGROUND);
        // The answer has to be registered before the click, which opens the picker and waits for
        // it to close.
        PickInPicker(green);
        Click(d, "Screen");
        EXPECT_EQ(GetQelScreenColor(BACKGROUND), green);
        EXPECT_EQ(Find<CUDButton>(d, "Screen")->GetColor(), green);  // the swatch follows at once
        Choose(d, "ColorObject", AXISTEXT);
        PickInPicker(red);
        Click(d, "Print");
        EXPECT_EQ(GetQelPrintColor(AXISTEXT), red);
        CancelPicker();
        Click(d, "Screen");  // a cancelled pick changes nothing
        // The screen colour of this entry was not picked before, so it must still be the built-in
        // one.
        EXPECT_EQ(GetQelScreenColor(AXISTEXT), GetBuiltInColor(AXISTEXT).Screen);
        Click(d, "Default");
        EXPECT_EQ(GetQelPrintColor(AXISTEXT), GetBuiltInColor(AXISTEXT).Print);
        // Default has just put the print colour back to its starting value. Without this second
        // pick the check after Cancel would pass even if Cancel restored nothing for this entry.
        PickInPicker(red);
        Click(d, "Print");
        PressCancel(d);
    });
    EXPECT_FALSE(RunColorsCommand(nullptr));
    // This entry was changed before another one was selected, so Cancel must undo more than the
    // current selection.
    EXPECT_EQ(GetQelScreenColor(BACKGROUND), screenBefore);
    EXPECT_EQ(GetQelPrintColor(AXISTEXT), printBefore);

    WhenModal(QStringLiteral("CDColors"), [=](QDialog& d) {
        Choose(d, "ColorObject", BACKGROUND);
        PickInPicker(green);
        Click(d, "Screen");
        PressOK(d);
    });
    EXPECT_TRUE(RunColorsCommand(nullptr));
    EXPECT_EQ(GetQelScreenColor(BACKGROUND), green);
}

TEST_F(ColourDialogsTest, PreviewBandsFollowTheRampFromTheBottom) {
    ColorBarColors colors{};
    std::copy(std::begin(kDefaultBarColors), std::end(kDefaultBarColors), colors.begin());
    const std::vector<COLORREF> ramp = BuildColorRamp(colors);
    const std::vector<ColorBarBand> bands = ColorBarPreviewBands(colors, 10, 410);
    // The last two ramp entries get no band: a ramp of 10 colours gives 8 bands, and the topmost
    // has ramp[7].
    ASSERT_EQ(bands.size(), ramp.size() - 2);
    EXPECT_EQ(bands.front().Colour, RGB(0, 0, 64));  // dark blue at the bottom
    EXPECT_EQ(bands.front().Bottom, 410);
    const int m = static_cast<int>(bands.size());
    // Band height is a whole-number division plus one. With 60 bands over 400 pixels it is 6 + 1 =
    // 7, so the first band would reach from 410 up to 403.
    EXPECT_EQ(bands.front().Top, 410 - (400 / m + 1));
    EXPECT_GE(bands.back().Top, 10 - (400 / m + 1));
    EXPECT_EQ(bands.back().Colour, ramp[ramp.size() - 3]);
    // Y grows downwards, so later bands lie higher. Equal bottoms are allowed, because
    // neighbouring bands may round to the same pixel.
    for (std::size_t i = 1; i < bands.size(); ++i) EXPECT_LE(bands[i].Bottom, bands[i - 1].Bottom);

    ColorBarColors flat{};
    flat.fill(RGB(40, 40, 40));
    EXPECT_TRUE(ColorBarPreviewBands(flat, 0, 400).empty());
}

TEST_F(ColourDialogsTest, ColorBarDialogStoresOnlyUsableColoursAfterOK) {
    const std::array<COLORREF, 7> before = AppBar();
    // Seven equal colours with some red give no ramp: OK is refused.
    WhenModal(QStringLiteral("CDColorBar"), [](QDialog& d) {
        for (int k = 0; k < 7; ++k) {
            PickInPicker(RGB(90, 90, 90));
            // The temporary byte array lives until Click returns, so the name stays valid while
            // the picker is open.
            Click(d, QStringLiteral("BarColor%1").arg(k).toLatin1().constData());
        }
        auto& bar = static_cast<CDColorBar&>(d);
        EXPECT_TRUE(bar.TooFewColors());
        PressOK(d);
        EXPECT_TRUE(d.isVisible());
        // A refused OK leaves the dialog open, so the handler must cancel it or the command would
        // not return.
        PressCancel(d);
    });
    EXPECT_FALSE(RunColorBarCommand(nullptr));
    // Comparing the whole list also proves that the refusal asked exactly once.
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Not enough color information!\nTry again or press "
                                                        "Cancel-Button\nin Color-Bar definition box."});
    EXPECT_EQ(AppBar(), before);

    // "Default" then Cancel: nothing stored.
    VarnexApp().BarColors[3] = RGB(1, 2, 3);
    WhenModal(QStringLiteral("CDColorBar"), [](QDialog& d) {
        EXPECT_EQ(Find<CUDButton>(d, "BarColor3")->GetColor(), RGB(1, 2, 3));
        Click(d, "Default");
        // Default changes the buttons only; the application's colour is checked after Cancel.
        EXPECT_EQ(Find<CUDButton>(d, "BarColor3")->GetColor(), kDefaultBarColors[3]);
        PressCancel(d);
    });
    EXPECT_FALSE(RunColorBarCommand(nullptr));
    EXPECT_EQ(VarnexApp().BarColors[3], RGB(1, 2, 3));

    WhenModal(QStringLiteral("CDColorBar"), [](QDialog& d) {
        PickInPicker(RGB(255, 255, 255));
        Click(d, "BarColor6");
        PressOK(d);
    });
    EXPECT_TRUE(RunColorBarCommand(nullptr));
    EXPECT_EQ(VarnexApp().BarColors[6], RGB(255, 255, 255));
    // Only the picked colour changes. The others are stored as the dialog loaded them, with no
    // trace of the Default that was cancelled.
    EXPECT_EQ(VarnexApp().BarColors[3], RGB(1, 2, 3));
}

TEST_F(ColourDialogsTest, ColorBarQuestionResetsTheColoursOrCancels) {
    VarnexApp().BarColors[0] = RGB(7, 7, 7);
    // Cancel goes first, because a reset would overwrite the marker colour that the Cancel check
    // looks for.
    for (const bool reset : {false, true}) {
        WhenModal(QStringLiteral("CDColorBarSize"), [reset](QDialog& d) {
            Click(d, reset ? "ResetToDefault" : "CancelOperation");
        });
        CDColorBarSize question;
        EXPECT_EQ(question.DoModal(), reset ? IDOK : IDCANCEL);
        EXPECT_EQ(VarnexApp().BarColors[0], reset ? kDefaultBarColors[0] : RGB(7, 7, 7));
    }
}

}  // namespace
