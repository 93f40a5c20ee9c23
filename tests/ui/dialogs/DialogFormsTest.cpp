// The behaviour of the dialog forms themselves: range checks that refuse a
// value and keep the dialog open, the axis-text defaults of the definition
// dialogs, the projection and summation choices, the two layouts of the
// condition dialog and the lists of the multi-view dialog.
#include "support/QtDialogDriver.h"
#include "support/QtTestApplication.h"

#include "app/application/VarnexApp.h"
#include "platform/Prompt.h"
#include "ui/dialogs/arithmetic/ArithmeticDialogs.h"
#include "ui/dialogs/definitions/ConditionDialog.h"
#include "ui/dialogs/definitions/MultiViewDialog.h"
#include "ui/dialogs/definitions/ObjectDialogs.h"
#include "ui/dialogs/definitions/SpectrumChoiceDialogs.h"
#include "ui/dialogs/definitions/SpectrumDefinitionDialogs.h"
#include "ui/dialogs/definitions/SpectrumTextDialogs.h"

#include <QValidator>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Shared ground for the form tests: a test builds a dialog on its own value struct, passes it to
// RunOnce with a script of edits, then compares the struct and the collected messages. Qt needs an
// application object before the first widget exists, so TestApplication is called while the
// fixture is constructed, ahead of the test body.
class DialogFormsTest : public ::testing::Test {
protected:
    QApplication& qt = TestApplication();
    ScriptedPrompter prompts;

    // Opens dialog, lets act fill it and press OK once; the result of the
    // run and whether the dialog refused (stayed open) with a message.
    struct Outcome {
        // IDOK after an accepted OK; IDCANCEL when OK was refused and the run had to be cancelled.
        // An accepted run is expected to leave the messages empty.
        int result = 0;
        std::vector<std::string> messages;
    };
    // Runs the dialog through one press of OK. The script is registered before DoModal because
    // DoModal returns only once the dialog has closed, so the edits have to happen from inside it.
    // Checks that need the open dialog belong in act; checks on the handed-over values belong
    // after the call.
    Outcome RunOnce(CFieldDialog& dialog, const std::function<void(QDialog&)>& act) {
        // Drops messages of an earlier run, so that a test calling this several times sees only
        // the texts of the current one.
        prompts.Clear();
        // The dialog is found by its object name. act is captured by value, so the callback holds
        // its own copy of the script.
        WhenModal(dialog.objectName(), [act](QDialog& d) {
            act(d);
            PressOK(d);
            // A refusal keeps it open: close it so that the run ends.
            if (d.isVisible()) PressCancel(d);
        });
        Outcome outcome;
        outcome.result = dialog.DoModal();
        outcome.messages = prompts.Texts();
        return outcome;
    }
};

// One row of the range table: the object name of the dialog, the edit to fill, the text typed into
// it and whether OK should then close the dialog.
struct RangeCase {
    const char* dialog;
    const char* control;
    const char* text;
    bool accepted;
};

TEST_F(DialogFormsTest, NumberFieldsRefuseValuesOutsideTheirRanges) {
    // Where a limit matters the rows sit on both sides of it: 2 and 3 bins, 360 and 360.5 degrees,
    // 32767 and 32768, orders 1, 2, 9 and 10. 2147483648 is one more than a 32-bit int holds, and
    // 1e309 is beyond the largest double (about 1.8e308), while -1e300 still fits. Words and an
    // empty text cover input that is no number.
    const std::vector<RangeCase> cases = {
        {"CDMeanSmooth", "NumberOfBinsForSmooth", "2", false},
        {"CDMeanSmooth", "NumberOfBinsForSmooth", "3", true},
        {"CDContourSmooth", "NumberOfItterations", "0", false},
        {"CDContourSmooth", "NumberOfItterations", "1", true},
        {"CDRotateSpectrum", "AngleOfRotation", "-360", true},
        {"CDRotateSpectrum", "AngleOfRotation", "360", true},
        {"CDRotateSpectrum", "AngleOfRotation", "360.5", false},
        {"CDRotateSpectrum", "XOriginOfRotation", "-1e300", true},
        {"CDRotateSpectrum", "XOriginOfRotation", "left", false},
        {"CDGaussSmooth", "SigmaParameter", "0", true},
        {"CDGaussSmooth", "SigmaParameter", "-0.1", false},
        {"CDGaussSmooth", "SigmaParameter", "1e309", false},
        {"CDAddConstant", "ConstantValue", "-1.5e10", true},
        {"CDAddConstant", "ConstantValue", "", false},
        {"CDAddConstant", "FromSpectrum", "2147483648", false},
        {"CDParameter", "Parameter", "32767", true},
        {"CDParameter", "Parameter", "32768", false},
        {"CDFitPolynom", "Order", "1", false},
        {"CDFitPolynom", "Order", "2", true},
        {"CDFitPolynom", "Order", "9", true},
        {"CDFitPolynom", "Order", "10", false},
        {"CDFitPolynom", "Order", "two", false},
    };
    for (const RangeCase& c : cases) {
        // Names the row in a failure report, since all rows share the same two expectations.
        SCOPED_TRACE(std::string(c.dialog) + " " + c.control + " = " + c.text);
        // The value structs are declared before the dialog pointer and therefore destroyed after
        // it. That order matters because a dialog hands its results over to the caller's struct at
        // the end of a run. All of them are created anew for each row, so no row inherits
        // another's values.
        BinSmoothValues bins;
        ContourSmoothValues contour{0, 0, 1};
        RotateSpectrumValues rotate;
        GaussSmoothValues gauss;
        ConstantDialogValues constant;
        ParameterDialogInput parameter;
        // Starts at the lowest order the table accepts.
        int order = 2;
        std::unique_ptr<CFieldDialog> dialog;
        // Copied into a std::string so that the comparisons below look at the text and not at
        // pointer values.
        const std::string name = c.dialog;
        // At most one of these tests matches a row. A new dialog name in the table needs a line
        // here as well; without it the pointer stays null and the assertion below ends the whole
        // test, including the remaining rows.
        if (name == "CDMeanSmooth") dialog = std::make_unique<CDBinSmooth>(false, bins);
        if (name == "CDContourSmooth") dialog = std::make_unique<CDContourSmooth>(contour);
        if (name == "CDRotateSpectrum") dialog = std::make_unique<CDRotateSpectrum>(rotate);
        if (name == "CDGaussSmooth") dialog = std::make_unique<CDGaussSmooth>(gauss);
        if (name == "CDAddConstant") dialog = std::make_unique<CDConstant>(ArithmeticKind::Add, constant);
        if (name == "CDParameter") dialog = std::make_unique<CDParameter>("Set Parameter", parameter);
        if (name == "CDFitPolynom") dialog = std::make_unique<CDFitPolynom>(order);
        ASSERT_TRUE(dialog);
        if (name == "CDMeanSmooth") bins.Bins = 3;
        // Only the edit under test is changed; the other fields keep what the dialog opened with,
        // so the verdict on the row comes from this text.
        const Outcome outcome = RunOnce(*dialog, [&c](QDialog& d) { SetText(d, c.control, QString::fromLatin1(c.text)); });
        EXPECT_EQ(outcome.result, c.accepted ? IDOK : IDCANCEL);
        // A refusal must report exactly once, and an accepted value must not report at all.
        EXPECT_EQ(outcome.messages.size(), c.accepted ? 0u : 1u);
    }
}

TEST_F(DialogFormsTest, RefusalNamesTheRangeAndKeepsTheCallersValues) {
    // From the checks at the end, 4 is the source spectrum and 7 the number of bins before the
    // run.
    BinSmoothValues bins{4, 7, 5};
    CDBinSmooth dialog(true, bins);
    const Outcome outcome = RunOnce(dialog, [](QDialog& d) {
        // A valid change next to an invalid one: the 9 would pass on its own, so finding 4
        // afterwards shows that the fields are handed over together or not at all.
        SetText(d, "FromSpectrum", "9");
        SetText(d, "NumberOfBinsForSmooth", "2");
    });
    // Fatal on purpose: the next line indexes the first message, which must exist.
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0], "Please enter an integer between 3 and 2147483647.");
    EXPECT_EQ(bins.FromSpectrum, 4);  // nothing is handed over after a refusal
    EXPECT_EQ(bins.Bins, 7);
}

TEST_F(DialogFormsTest, SpectrumNumbersAcceptDigitsOnlyWhereTheFormSaysSo) {
    BinSmoothValues bins;
    CDBinSmooth smooth(false, bins);
    SummDiffValues summ;
    CDSummDiffSpectrum summDiff(summ);
    // QValidator::validate takes its text and cursor position as non-const references, so both
    // need named variables.
    QString minus = QStringLiteral("-1");
    int position = 0;
    // The dialog is never run here; its edits and validators already exist after construction.
    const QValidator* digits = smooth.findChild<QLineEdit*>("FromSpectrum")->validator();
    ASSERT_NE(digits, nullptr);
    // Invalid makes a line edit reject the keystroke itself. Intermediate would not do, because it
    // lets the minus sign in while typing.
    EXPECT_EQ(digits->validate(minus, position), QValidator::Invalid);
    // With no validator a minus sign can be typed, so a bad number in this form can only be caught
    // when OK is pressed.
    EXPECT_EQ(summDiff.findChild<QLineEdit*>("FromSpectrum")->validator(), nullptr);
}

TEST_F(DialogFormsTest, ParameterDialogOpensWithZeroValueEmptyCommentAndItsCaption) {
    // Of these three only the number 3 reaches the form. Value and comment are preset to something
    // else so that the test can tell an ignored preset from a default.
    ParameterDialogInput input{3, 9.5, "preset"};
    CDParameter dialog("Set Weigh Parameter", input);
    const Outcome outcome = RunOnce(dialog, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Set Weigh Parameter"));
        EXPECT_EQ(Find<QLineEdit>(d, "Value")->text(), QStringLiteral("0.0"));
        EXPECT_EQ(Find<QLineEdit>(d, "Comment")->text(), QString());
        EXPECT_EQ(Find<QLineEdit>(d, "Parameter")->text(), QStringLiteral("3"));
        // The buttons step the number by one: 3, 4, 5 and back to 4, which is the number handed
        // over below.
        Click(d, "ParameterUp");
        Click(d, "ParameterUp");
        Click(d, "ParameterDown");
    });
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_EQ(input.Number, 4);
    // OK writes back what the form showed, so the untouched edits replace 9.5 and the preset
    // comment.
    EXPECT_EQ(input.Value, 0.0);
    EXPECT_EQ(input.Comment, "");
}

TEST_F(DialogFormsTest, DefinitionDialogsShowDefaultsAndHandOverOnlyUnhiddenAxisTexts) {
    Define1DDialogValues v1;
    // Both presets differ from what the form is expected to show, which proves that it opens with
    // its defaults and not with the caller's texts.
    v1.Condition = "gate";
    v1.Weigh = "w";
    CDDef1 def1(v1);
    const Outcome first = RunOnce(def1, [](QDialog& d) {
        EXPECT_EQ(Find<QLineEdit>(d, "Condition")->text(), QStringLiteral("ALWAYS"));
        EXPECT_EQ(Find<QLineEdit>(d, "WeighParameterSet")->text(), QStringLiteral("NONE"));
        EXPECT_TRUE(Find<QCheckBox>(d, "XAxsisTextDefault")->isChecked());
        EXPECT_TRUE(Find<QLineEdit>(d, "XAxisText")->isHidden());
        // The lookup goes by object name, so the spelling here has to match the control's name
        // exactly. The first click unticks the box and reveals the edit.
        Click(d, "XAxsisTextDefault");
        EXPECT_FALSE(Find<QLineEdit>(d, "XAxisText")->isHidden());
        SetText(d, "XAxisText", "typed, then hidden again");
        // Ticking the default again hides an edit that still holds text. The empty XAxisText below
        // shows that such text is dropped on OK.
        Click(d, "XAxsisTextDefault");
        EXPECT_TRUE(Find<QLineEdit>(d, "XAxisText")->isHidden());
    });
    EXPECT_EQ(first.result, IDOK);
    EXPECT_EQ(v1.XAxisText, "");
    EXPECT_TRUE(v1.XAxisTextDefault);
    EXPECT_EQ(v1.Condition, "ALWAYS");

    Define2DDialogValues v2;
    CDDef2 def2(v2);
    // The two axes are independent: Y is released from its default and hands over its text, while
    // X stays on the default although its edit was filled.
    RunOnce(def2, [](QDialog& d) {
        Click(d, "YAxsisTextDefault");
        SetText(d, "YAxisText", "ns");
        SetText(d, "XAxisText", "hidden");
    });
    EXPECT_EQ(v2.XAxisText, "");
    EXPECT_TRUE(v2.XAxisTextDefault);
    EXPECT_EQ(v2.YAxisText, "ns");
    EXPECT_FALSE(v2.YAxisTextDefault);
}

TEST_F(DialogFormsTest, ProjectDialogFollowsItsAutodefineChoice) {
    ProjectDialogValues v;
    // The opposite of what the test chooses later, so that each value checked after the run must
    // have come from a click.
    v.AutoDefine = true;
    v.Axis = kProjectOntoY;
    CDProject dialog(v);
    RunOnce(dialog, [](QDialog& d) {
        EXPECT_TRUE(Find<QRadioButton>(d, "AutodefineSpectrum")->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(d, "YAxis")->isChecked());
        EXPECT_TRUE(Find<QLineEdit>(d, "ToSpectrumNumber")->isHidden());
        // A radio button does not untick when clicked a second time, so the target number must
        // stay hidden; a handler that merely toggled the edit would show it here.
        Click(d, "AutodefineSpectrum");  // again: stays set
        EXPECT_TRUE(Find<QLineEdit>(d, "ToSpectrumNumber")->isHidden());
        Click(d, "ToSpectrum");
        EXPECT_FALSE(Find<QLineEdit>(d, "ToSpectrumNumber")->isHidden());
        SetText(d, "ToSpectrumNumber", "6");
        Click(d, "XAxis");
    });
    EXPECT_FALSE(v.AutoDefine);
    EXPECT_EQ(v.ToSpectrum, 6);
    EXPECT_EQ(v.Axis, kProjectOntoX);

    // Without the caller's choice the remembered one applies.
    CVarnexApp& app = VarnexApp();
    // The setting belongs to the program-wide application object that other tests share, so it is
    // saved here and put back at the end.
    const bool remembered = app.UseProjectAutoMode;
    app.UseProjectAutoMode = true;
    ProjectDialogValues fresh;
    // Construction alone fills in the remembered choice; the value is checked without running the
    // dialog.
    CDProject remembering(fresh);
    EXPECT_TRUE(fresh.AutoDefine);
    // Reached even if the check above fails, because EXPECT does not leave the test.
    app.UseProjectAutoMode = remembered;
}

TEST_F(DialogFormsTest, SummDiffOpensEmptyAndKeepsTheTargetAsideWhileAutodefining) {
    SummDiffValues v;
    v.Title = "Differentiate Spectrum";
    // Preset to 4 so that the empty edit seen below proves the form does not show the caller's
    // numbers.
    v.FromSpectrum = v.ToSpectrum = 4;
    CDSummDiffSpectrum empty(v);
    // Nothing is typed, so OK meets an empty source number. The message is the one without a
    // range, unlike the refusal of a number that is merely too small.
    const Outcome refused = RunOnce(empty, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Differentiate Spectrum"));
        EXPECT_EQ(Find<QLineEdit>(d, "FromSpectrum")->text(), QString());
        EXPECT_FALSE(Find<QCheckBox>(d, "AutodefineSpectrum")->isChecked());
    });
    EXPECT_EQ(refused.result, IDCANCEL);
    EXPECT_EQ(refused.messages, std::vector<std::string>{"Please enter an integer."});

    CDSummDiffSpectrum dialog(v);
    RunOnce(dialog, [](QDialog& d) {
        SetText(d, "FromSpectrum", "2");
        SetText(d, "ToSpectrum", "5");
        // Ticking hides the target but leaves its text alone; after the second click the 5 is back
        // and is handed over.
        Click(d, "AutodefineSpectrum");
        EXPECT_TRUE(Find<QLineEdit>(d, "ToSpectrum")->isHidden());
        Click(d, "AutodefineSpectrum");
        EXPECT_EQ(Find<QLineEdit>(d, "ToSpectrum")->text(), QStringLiteral("5"));
    });
    EXPECT_FALSE(v.AutoDefine);
    EXPECT_EQ(v.FromSpectrum, 2);
    EXPECT_EQ(v.ToSpectrum, 5);
}

TEST_F(DialogFormsTest, ConditionDialogSwitchesBetweenWindowAndLogic) {
    struct OperatorCase {
        const char* button;
        int code;
    };
    // The codes do not follow the order of the buttons: NAnd is 5 although it stands second here.
    // A fresh input and dialog per operator make each run start from the window layout with And
    // chosen.
    for (const OperatorCase& c : {OperatorCase{"And", 1}, OperatorCase{"NAnd", 5}, OperatorCase{"Or", 2},
                                  OperatorCase{"XOr", 3}, OperatorCase{"Not", 4}}) {
        SCOPED_TRACE(c.button);
        ConditionDialogInput input;
        CDCondition dialog(input);
        RunOnce(dialog, [&c](QDialog& d) {
            EXPECT_TRUE(Find<QRadioButton>(d, "ByChannel")->isChecked());
            EXPECT_TRUE(Find<QRadioButton>(d, "And")->isChecked());
            EXPECT_FALSE(Find<QLineEdit>(d, "FromChannel")->isHidden());
            EXPECT_TRUE(Find<QLineEdit>(d, "FirstCondition")->isHidden());
            Click(d, "ByLogic");
            EXPECT_TRUE(Find<QLineEdit>(d, "FromChannel")->isHidden());
            EXPECT_FALSE(Find<QLineEdit>(d, "FirstCondition")->isHidden());
            EXPECT_FALSE(Find<QLineEdit>(d, "SecondCondition")->isHidden());
            Click(d, c.button);
            // The second operand is the one filled because it is used by all five operators, Not
            // included.
            SetText(d, "SecondCondition", "b");
        });
        EXPECT_EQ(input.Kind, ConditionDialogInput::kByLogic);
        EXPECT_EQ(input.Operator, c.code);
        EXPECT_EQ(input.ConditionB, "b");
    }
    // "Not" hides the first operand, also across a switch of the layout.
    ConditionDialogInput input;
    CDCondition dialog(input);
    RunOnce(dialog, [](QDialog& d) {
        Click(d, "ByLogic");
        Click(d, "Not");
        EXPECT_TRUE(Find<QLineEdit>(d, "FirstCondition")->isHidden());
        // Switching layouts shows and hides whole groups of edits. The logic layout must look at
        // the operator again when it returns, or the first operand would reappear under Not.
        Click(d, "ByChannel");
        Click(d, "ByLogic");
        EXPECT_TRUE(Find<QLineEdit>(d, "FirstCondition")->isHidden());
        Click(d, "Or");
        EXPECT_FALSE(Find<QLineEdit>(d, "FirstCondition")->isHidden());
        // The run ends in the window layout, so OK checks the channel edits, and the text "lots"
        // is refused as not being a number.
        Click(d, "ByChannel");
        SetText(d, "FromChannel", "lots");
    });
    // Read from the prompter directly, as the outcome of the run was not kept; RunOnce cleared it
    // at the start, so this is the only message of that run.
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Please enter a number."});
}

TEST_F(DialogFormsTest, MultiViewListsHoldNaThenEveryTitle) {
    // An empty list is the edge case: each box then holds only its "n/a" entry.
    for (const std::vector<std::string>& names : {std::vector<std::string>{}, std::vector<std::string>{"a", "b", "c"}}) {
        MultiViewDialogValues v;
        CDDefMultiSpectrum dialog(names, v);
        RunOnce(dialog, [&names](QDialog& d) {
            for (const char* list : {"UpperLeftSpectrum", "UpperRightSpectrum", "LowerLeftSpectrum", "LowerRightSpectrum"}) {
                QComboBox* box = Find<QComboBox>(d, list);
                // Inside a lambda a fatal assertion leaves only the lambda. RunOnce still presses
                // OK afterwards, so the dialog closes and the test goes on.
                ASSERT_EQ(box->count(), static_cast<int>(names.size()) + 1);
                EXPECT_EQ(box->itemText(0), QStringLiteral("n/a"));
                EXPECT_EQ(box->currentIndex(), 0);
            }
            // "n/a" takes index 0 and pushes the titles up by one, so index 2 is "b". Only one box
            // is changed, which lets the checks below catch a box wired to the wrong value.
            if (!names.empty()) Choose(d, "LowerRightSpectrum", 2);
        });
        EXPECT_EQ(v.UpperLeft, 0);
        EXPECT_EQ(v.LowerLeft, 0);
        EXPECT_EQ(v.UpperRight, 0);
        EXPECT_EQ(v.LowerRight, names.empty() ? 0 : 2);
    }
}

TEST_F(DialogFormsTest, OpeningStatesFollowTheCaller) {
    for (const bool twoD : {false, true}) {
        SCOPED_TRACE(twoD ? "2D" : "1D");
        // The flag decides whether the Y text can be edited; the spectrum number 3 is shown as
        // given.
        AxisTextValues axis{3, twoD, "x", "y"};
        CDAxisText axisDialog(axis);
        RunOnce(axisDialog, [twoD](QDialog& d) {
            EXPECT_EQ(Find<QLineEdit>(d, "YAxisText")->isEnabled(), twoD);
            EXPECT_EQ(Find<QLineEdit>(d, "Spectrum")->text(), QStringLiteral("3"));
        });
        // 1.5 and 2.5 appear twice because the new and the old values start out equal. After X is
        // edited to 7.25, OldX must still be 1.5.
        ValueDialogValues value{"Enter value for 2nd point", 1.5, twoD, 2.5, 1.5, 2.5};
        CDValue valueDialog(value);
        RunOnce(valueDialog, [twoD](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Enter value for 2nd point"));
            EXPECT_FALSE(Find<QLineEdit>(d, "XAxisValueOld")->isEnabled());
            EXPECT_FALSE(Find<QLineEdit>(d, "YAxisValueOld")->isEnabled());
            EXPECT_EQ(Find<QLineEdit>(d, "YAxisValueNew")->isEnabled(), twoD);
            SetText(d, "XAxisValueNew", "7.25");
        });
        EXPECT_EQ(value.X, 7.25);
        EXPECT_EQ(value.OldX, 1.5);
    }
    // 1132 is the choice with the grid on and 1131 the one with it off. Each run opens on one and
    // clicks the other, so both directions are covered.
    for (const int choice : {1131, 1132}) {
        GridDialogValues grid{choice};
        CDGrid gridDialog(grid);
        RunOnce(gridDialog, [choice](QDialog& d) {
            EXPECT_EQ(Find<QRadioButton>(d, "GridOn")->isChecked(), choice == 1132);
            Click(d, choice == 1132 ? "GridOff" : "GridOn");
        });
        EXPECT_EQ(grid.Choice, choice == 1132 ? 1131 : 1132);
    }
    // The coordinate's edits open empty whatever the caller holds.
    std::string name = "old", comment = "old comment";
    // Both strings are overwritten on OK. The comment edit is left alone and was empty, so the old
    // comment ends up empty too.
    CDCoordinate coordinate(name, comment);
    RunOnce(coordinate, [](QDialog& d) {
        EXPECT_EQ(Find<QLineEdit>(d, "Name")->text(), QString());
        SetText(d, "Name", "TDC2");
    });
    EXPECT_EQ(name, "TDC2");
    EXPECT_EQ(comment, "");
}

}  // namespace
