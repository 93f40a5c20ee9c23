// COORDINATE, COORDINATESET, CONDITION, PARAMETER, WEIGHPARAMETER and
// WEIGHPARAMETERSET run through the interpreter on a real document; the
// document's lookups by name; and the document lock around the changes.
#include "app/interpreter/CommandHandlers.h"
#include "app/commands/ConditionCommand.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/records/WeighParameterSet.h"
#include "platform/Prompt.h"
#include "support/FakeObjectDialogs.h"
#include "utilities/SourceCodeInformation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace {

// Position that the names none (coordinates) and always (conditions) resolve to. It is the largest
// std::int32_t and differs from -1, the result for an unknown name.
constexpr std::int32_t NONE = 0x7FFFFFFF;

// Drives a real document through one interpreter, with message boxes caught by prompts and dialogs
// answered from scripted lists. Definitions add up over the Run calls of a test, so later lines
// can use earlier names, and the expected indices follow from the order in which the lines were
// run.
class ObjectCommands : public ::testing::Test {
protected:
    // The flags and the recorded boxes are reset after the document is built, so nothing that its
    // construction sets or reports is counted against a test.
    ObjectCommands() {
        doc = std::make_unique<CVarnexDoc>();
        doc->SetModifiedFlag(false);
        doc->CommandError = false;
        prompts.Clear();
        interpreter = CVarnexCommand::Create();
    }

    // The interpreter object is shared by all lines of a test, so its CommandLine is overwritten
    // before every run. Nothing else is reset here; a test that needs clean flags or an empty box
    // list sees to that itself.
    void Run(const std::string& line) {
        interpreter->CommandLine = line;
        interpreter->RunCommand(doc.get(), true, false);
    }
    // Runs a line and expects it to have shown exactly these texts.
    void RunShowing(const std::string& line, const std::vector<std::string>& texts) {
        // Boxes of earlier lines are dropped first, so the texts must match in number and order;
        // an empty list means that no box may appear.
        prompts.Clear();
        Run(line);
        EXPECT_EQ(prompts.Texts(), texts) << line;
    }

    // at() throws for a position past the end, so a missing definition ends the test with an
    // exception instead of a read outside the vector.
    CVarnexDocCoordinate& Coordinate(int i) { return *doc->Coordinates.at(static_cast<std::size_t>(i)); }
    CVarnexDocCondition& Condition(int i) { return *doc->Conditions.at(static_cast<std::size_t>(i)); }
    std::size_t ConditionCount() const { return doc->Conditions.size(); }
    // Plays one list-mode event: the values are stored by coordinate index, then all conditions
    // are evaluated once. The array takes the size of the list, so give one value per defined
    // coordinate; {0, x} sets coordinate 0 to 0 and coordinate 1 to x.
    void Event(std::vector<double> values) {
        auto& data = doc->ListMode.EventData;
        data.SetSize(static_cast<int>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) data[static_cast<int>(i)] = values[i];
        doc->EvaluateConditions();
    }

    ScriptedPrompter prompts;  // before the document: it may report a missing module
    FakeObjectDialogs dialogs;
    // Members are destroyed in reverse order, so the interpreter reference and the document go
    // while both fakes above still exist.
    std::unique_ptr<CVarnexDoc> doc;
    std::shared_ptr<CVarnexCommand> interpreter;
};

// ----- coordinates -----

TEST_F(ObjectCommands, CoordinateAppendsEachNameWithTheLineComment) {
    const int before = doc->ListMode.EventData.GetSize();
    // One comment serves all three names and loses the blanks at both its ends.
    RunShowing("COORDINATE x,y, z ; detector positions ", {});
    ASSERT_EQ(doc->Coordinates.size(), 3u);
    const char* names[] = {"x", "y", " z"};  // the last parameter keeps its leading blank
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Coordinate(i).Index, i);
        EXPECT_EQ(Coordinate(i).Comment, "detector positions");
    }
    EXPECT_EQ(Coordinate(0).Name, names[0]);
    EXPECT_EQ(Coordinate(1).Name, names[1]);
    EXPECT_EQ(Coordinate(2).Name, names[2]);
    // The event data grows by one slot per coordinate, which is what lets a coordinate's Index
    // serve as its position in an event.
    EXPECT_EQ(doc->ListMode.EventData.GetSize(), before + 3);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->CommandError);
}

TEST_F(ObjectCommands, CoordinateWithoutParametersUsesTheDialog) {
    // Only one answer is planned. The second COORDINATE still opens the dialog, finds no answer
    // left and is treated as cancelled, so the dialog count rises to 2 while the list stays at one
    // entry.
    dialogs.CoordinateAnswers.push_back({"tof", "time of flight"});
    Run("COORDINATE");
    ASSERT_EQ(doc->Coordinates.size(), 1u);
    EXPECT_EQ(Coordinate(0).Name, "tof");
    EXPECT_EQ(Coordinate(0).Comment, "time of flight");
    EXPECT_EQ(doc->ListMode.EventData.GetSize(), 1);
    Run("COORDINATE");  // Cancel
    EXPECT_EQ(doc->Coordinates.size(), 1u);
    EXPECT_EQ(dialogs.CoordinateDialogs, 2);
}

TEST_F(ObjectCommands, FindCoordinateNewestWinsAndNone) {
    // A repeated coordinate name is accepted rather than replaced: x stands at positions 0 and 2,
    // and the lookup returns the later one.
    Run("COORDINATE x,y,x");
    EXPECT_EQ(doc->FindCoordinate("x"), 2);
    EXPECT_EQ(doc->FindCoordinate("y"), 1);
    EXPECT_EQ(doc->FindCoordinate("X"), -1);  // case-sensitive
    EXPECT_EQ(doc->FindCoordinate("q"), -1);
    for (const char* none : {"none", "None", "NONE"}) EXPECT_EQ(doc->FindCoordinate(none), NONE) << none;
    EXPECT_EQ(doc->GetCoordinateName(NONE), "");
    EXPECT_EQ(doc->GetCoordinateName(1), "y");
    // With three coordinates the valid positions are 0 to 2. Since -1 throws as well, the result
    // of a failed FindCoordinate must be checked before it is passed on to GetCoordinateName.
    EXPECT_THROW(doc->GetCoordinateName(3), CInvalidArgException);
    EXPECT_THROW(doc->GetCoordinateName(-1), CInvalidArgException);
    EXPECT_THROW(doc->GetCoordinateSetName(0), CInvalidArgException);
    EXPECT_EQ(doc->GetCoordinateSetName(NONE), "");
}

TEST_F(ObjectCommands, CoordinateSetCollectsMembersAndReportsUnknownOnes) {
    Run("COORDINATE x,y");
    // Members are stored as coordinate positions in the order typed: x is 0, none is 0x7FFFFFFF
    // and y is 1. The unknown q is reported and skipped, but the set is still created and the
    // names after q are still collected.
    RunShowing("COORDINATESET xy,x,none,q,y", {"Coordinate \"q\" for set \"xy\" not found"});
    ASSERT_EQ(doc->CoordinateSets.size(), 1u);
    const auto& set = *doc->CoordinateSets[0];
    EXPECT_EQ(set.Name, "xy");
    EXPECT_EQ(set.Index, 0);
    EXPECT_EQ(set.Members, (std::vector<std::uint32_t>{0, 0x7FFFFFFF, 1}));
    EXPECT_TRUE(doc->CommandError);
    EXPECT_EQ(doc->FindCoordinateSet("xy"), 0);
    EXPECT_EQ(doc->GetCoordinateSetName(0), "xy");

    // The set ab is kept although its only member is unknown, so an error does not mean that
    // nothing was defined.
    RunShowing("try COORDINATESET ab,q", {});  // try mode: no box, but the error
    EXPECT_TRUE(doc->CommandError);
    ASSERT_EQ(doc->CoordinateSets.size(), 2u);
    EXPECT_TRUE(doc->CoordinateSets[1]->Members.empty());
    EXPECT_EQ(doc->CoordinateSets[1]->Index, 1);
}

TEST_F(ObjectCommands, CoordinateSetReplaceAndCancel) {
    Run("COORDINATE x,y,z");
    // This set takes position 0 so that s lies at 1; a replacement that went to the wrong place or
    // got a new index would then show.
    Run("COORDINATESET first,z");
    Run("COORDINATESET s,x,y");
    dialogs.ReplaceAnswers = {IDCANCEL};
    Run("COORDINATESET s,z");
    EXPECT_EQ(doc->CoordinateSets[1]->Members, (std::vector<std::uint32_t>{0, 1}));
    dialogs.ReplaceAnswers = {IDOK};
    // Replacing swaps the whole member list, it does not merge: z and x give {2, 0} in the order
    // typed, while the set keeps its position and its Index of 1.
    Run("COORDINATESET s,z,x");
    ASSERT_EQ(doc->CoordinateSets.size(), 2u);
    EXPECT_EQ(doc->CoordinateSets[1]->Name, "s");
    EXPECT_EQ(doc->CoordinateSets[1]->Index, 1);
    EXPECT_EQ(doc->CoordinateSets[1]->Members, (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(dialogs.ReplaceQuestions,
              (std::vector<std::pair<std::string, std::string>>{{"CoordinateSet", "s"}, {"CoordinateSet", "s"}}));
}

TEST_F(ObjectCommands, CoordinateSetNeedsTwoParameters) {
    RunShowing("COORDINATESET xy", {"Not Implemented yes!"});
    EXPECT_TRUE(doc->CoordinateSets.empty());
    EXPECT_FALSE(doc->CommandError);
    EXPECT_EQ(prompts.Requests()[0].type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
}

// Runs without the fixture, so no fake dialogs are installed and GetObjectDialogs() gives the
// default ones. The first question takes the planned IDCANCEL; the second has no plan and falls
// back to its unattended answer, IDOK.
TEST(ObjectDialogsDefault, ReplaceQuestionGoesThroughTheMessageBox) {
    ScriptedPrompter prompts;
    prompts.PlanAnswer(IDCANCEL);
    EXPECT_EQ(GetObjectDialogs().AskReplaceSet("CoordinateSet", "xy"), IDCANCEL);
    EXPECT_EQ(GetObjectDialogs().AskReplaceSet("WeighParameterSet", "w"), IDOK);  // default button: Replace
    ASSERT_EQ(prompts.Count(), 2u);
    EXPECT_EQ(prompts.Requests()[0].caption, "Double definition of CoordinateSet");
    EXPECT_EQ(prompts.Requests()[0].text, "CoordinateSet\nxy\nalready defined!");
    EXPECT_EQ(prompts.Requests()[1].caption, "Double definition of WeighParameterSet");
    std::string name, comment;
    EXPECT_FALSE(GetObjectDialogs().DefineCoordinate(name, comment));  // no dialog: Cancel
}

// ----- conditions -----

TEST_F(ObjectCommands, WindowConditionWithEitherBoundOrder) {
    // The coordinate q comes first so that x has index 1. A condition left on coordinate 0 would
    // be caught, as the events below put 0 there, outside the window.
    Run("COORDINATE q,x");
    Run("CONDITION x, 10, 20,w");
    // The bounds are typed in falling order here and must be stored sorted, since evaluation
    // expects Low not to exceed High.
    Run("CONDITION x, 20, 10,w2");
    ASSERT_EQ(ConditionCount(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Condition(i).Type, 1);
        EXPECT_EQ(Condition(i).Low, 10.0);
        EXPECT_EQ(Condition(i).High, 20.0);
        EXPECT_EQ(Condition(i).Coordinate, 1);
        EXPECT_EQ(Condition(i).Index, i);
    }
    EXPECT_EQ(Condition(1).Name, "w2");
    // Both bounds belong to the window, so 10 and 20 count as inside just like 15. These three
    // events are the ones that make up the Hits checked at the end.
    for (double x : {10.0, 15.0, 20.0}) {
        Event({0, x});
        EXPECT_EQ(Condition(0).Value, 1) << x;
        EXPECT_EQ(Condition(1).Value, 1) << x;
    }
    // NAN compares false with every bound and must still come out as outside, not as inside for
    // want of a failed comparison.
    for (double x : {9.999, 20.001, double(NAN)}) {
        Event({0, x});
        EXPECT_EQ(Condition(0).Value, 0) << x;
    }
    EXPECT_EQ(Condition(0).Hits, 3u);
}

TEST_F(ObjectCommands, OperatorWordsThroughTheCommand) {
    Run("COORDINATE w,v");
    // wc takes position 0 and vc position 1, which is where the operand numbers expected below
    // come from.
    Run("CONDITION w, 1, 1,wc");  // 0
    Run("CONDITION v, 1, 1,vc");  // 1
    // Between two condition names, a shortened operator word is enough and an empty one counts as
    // and. The word n gives code 5 here, the same as nand, whereas as the first of three
    // parameters it gives the not code 4.
    struct Case {
        const char* line;
        std::int32_t type, op;
    } cases[] = {
        {"CONDITION wc, a, vc,c", 2, 1},    {"CONDITION wc, and, vc,c", 2, 1}, {"CONDITION wc, , vc,c", 2, 1},
        {"CONDITION wc, o, vc,c", 2, 2},    {"CONDITION wc, xo, vc,c", 2, 3},  {"CONDITION wc, n, vc,c", 2, 5},
        {"CONDITION wc, nand, vc,c", 2, 5},
    };
    // The condition c of the previous pass is removed first; otherwise the line would redefine a
    // logical condition, which is refused.
    for (const auto& c : cases) {
        while (ConditionCount() > 2) doc->Conditions.pop_back();
        Run(c.line);
        ASSERT_EQ(ConditionCount(), 3u) << c.line;
        EXPECT_EQ(Condition(2).Type, c.type) << c.line;
        EXPECT_EQ(Condition(2).Operator, c.op) << c.line;
        EXPECT_EQ(Condition(2).OperandA, 0) << c.line;
        EXPECT_EQ(Condition(2).OperandB, 1) << c.line;
    }
}

TEST_F(ObjectCommands, UpperCaseOperatorWordIsAWindowOnTheFirstName) {
    Run("COORDINATE w,v");
    // Operator words are case-sensitive, so AND turns the line into a window definition on
    // coordinate w. AND and v are then read as bounds, and as neither is a number both become 0.
    Run("CONDITION w, AND, v,c");
    ASSERT_EQ(ConditionCount(), 1u);
    EXPECT_EQ(Condition(0).Type, 1);
    EXPECT_EQ(Condition(0).Coordinate, 0);
    EXPECT_EQ(Condition(0).Low, 0.0);
    EXPECT_EQ(Condition(0).High, 0.0);
    // without a coordinate named like the first parameter: message 5007
    RunShowing("CONDITION wc, AND, v,c2", {"Coordinate \"wc\" not found"});
    EXPECT_EQ(ConditionCount(), 1u);
}

TEST_F(ObjectCommands, NotForms) {
    Run("COORDINATE x");
    Run("CONDITION x, 1, 1,w");
    // With three parameters the first one selects the negation; not and n both do so and store the
    // negated condition as OperandB.
    Run("CONDITION not, w,c");
    Run("CONDITION n, w,c2");
    // Neither 5 nor NOT is taken as a negation. Both lines define nothing, yet show no box and
    // raise no command error, so the count below stays at 3.
    RunShowing("CONDITION 5, w,c3", {});
    RunShowing("CONDITION NOT, w,c4", {});
    ASSERT_EQ(ConditionCount(), 3u);
    EXPECT_FALSE(doc->CommandError);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(Condition(i).Type, 2);
        EXPECT_EQ(Condition(i).Operator, 4);
        EXPECT_EQ(Condition(i).OperandB, 0);
    }
    // The window w covers only the value 1. The event 1 makes w true and its negations 0, and the
    // event 0 turns that round; w comes first in the list, so the negations already see its value
    // for the same event.
    Event({1});
    EXPECT_EQ(Condition(1).Value, 0);
    Event({0});
    EXPECT_EQ(Condition(1).Value, 1);
    EXPECT_EQ(Condition(2).Value, 1);
}

TEST_F(ObjectCommands, UnknownNamesAreReportedAlsoInTryMode) {
    Run("COORDINATE x");
    Run("CONDITION x, 0, 1,w");
    // Try mode suppresses the box for an unknown member of a COORDINATESET, but not the one for an
    // unknown name in a CONDITION.
    RunShowing("try CONDITION q, 0, 1,c", {"Coordinate \"q\" not found"});
    EXPECT_TRUE(doc->CommandError);
    RunShowing("CONDITION q, and, w,c", {"Condition \"q\" not found"});
    EXPECT_TRUE(doc->CommandError);
    // The first operand is known here, so the box must name the second one. Like the other failed
    // lines, this one adds no condition.
    RunShowing("CONDITION w, or, q,c", {"Condition \"q\" not found"});
    RunShowing("CONDITION not, q,c", {"Condition \"q\" not found"});
    EXPECT_EQ(ConditionCount(), 1u);
}

TEST_F(ObjectCommands, RedefiningAWindowKeepsPlaceIndexAndHits) {
    Run("COORDINATE x,y");
    Run("CONDITION x, 0, 1,w");
    Run("CONDITION x, 5, 6,other");
    Event({0.5, 0});
    Event({0.5, 0});
    ASSERT_EQ(Condition(0).Hits, 2u);
    // Redefinition goes through the same sorting of bounds, 30 and 20 becoming 20 to 30, and moves
    // the window from coordinate 0 to 1. The two hits counted under the old bounds are carried
    // over, not reset.
    RunShowing("CONDITION y, 30, 20,w", {});
    ASSERT_EQ(ConditionCount(), 2u);
    EXPECT_EQ(Condition(0).Name, "w");
    EXPECT_EQ(Condition(0).Index, 0);
    EXPECT_EQ(Condition(0).Hits, 2u);
    EXPECT_EQ(Condition(0).Low, 20.0);
    EXPECT_EQ(Condition(0).High, 30.0);
    EXPECT_EQ(Condition(0).Coordinate, 1);
    EXPECT_FALSE(doc->CommandError);
}

TEST_F(ObjectCommands, RedefiningByOrOfALogicalConditionIsRefused) {
    const std::string refusal = "Redifining condition is not allowed for\nlogical conditions!";
    Run("COORDINATE x");
    Run("CONDITION x, 0, 1,w");
    Run("CONDITION not, w,c");
    RunShowing("CONDITION not, w,w", {refusal});  // a window redefined by a logical definition
    EXPECT_EQ(prompts.Requests()[0].type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
    RunShowing("CONDITION x, 3, 4,c", {refusal});  // a logical condition redefined as a window
    // A refusal leaves both conditions as they were and is not a command error, so only the box
    // tells that the line had no effect.
    ASSERT_EQ(ConditionCount(), 2u);
    EXPECT_EQ(Condition(0).Type, 1);
    EXPECT_EQ(Condition(0).High, 1.0);
    EXPECT_EQ(Condition(1).Type, 2);
    EXPECT_FALSE(doc->CommandError);
}

TEST_F(ObjectCommands, SeveralOlderConditionsOfTheSameNameAreEachTreated) {
    Run("COORDINATE x");
    Run("CONDITION x, 0, 1,w");
    // A second "w" can only come from a file; make one by hand.
    auto* second = doc->CreateCondition();
    second->Name = "w";
    second->Type = 1;
    second->Index = 1;
    // The search for an existing name runs through the whole list instead of stopping at the first
    // match: both conditions named w receive the new bounds, and no third one is appended.
    Run("CONDITION x, 7, 8,w");
    ASSERT_EQ(ConditionCount(), 2u);
    EXPECT_EQ(Condition(0).Low, 7.0);
    EXPECT_EQ(Condition(1).Low, 7.0);
}

// A message box that, while it is open, lets another line change the
// conditions (as a line sent by another program would be handled during the
// box): here it empties the list, deleting the condition being defined.
class ListChangingPrompter : public Prompter {
public:
    // SetPrompter hands back the prompter installed before, which the destructor restores. Objects
    // of this class must therefore be destroyed in the reverse order of their creation.
    explicit ListChangingPrompter(CVarnexDoc& doc) : m_doc(doc), m_previous(SetPrompter(this)) {}
    ~ListChangingPrompter() override { SetPrompter(m_previous); }
    int Show(const PromptRequest& request) override {
        texts.push_back(request.text);
        // The list is changed under the document lock, as any other change to it would be. After
        // clear() a pointer, reference or position that the command took before the box is no
        // longer valid when Show returns.
        auto guard = m_doc.Lock();
        m_doc.Conditions.clear();
        return IDOK;
    }
    std::vector<std::string> texts;

private:
    CVarnexDoc& m_doc;
    Prompter* m_previous;
};

TEST_F(ObjectCommands, ConditionsChangedDuringItsMessageBox) {
    // The command must not touch the deleted condition nor walk past the end
    // of the shortened list (the sanitizer build checks both).
    Run("COORDINATE x");
    // The lines reach a box in three ways: a refused redefinition, an unknown coordinate and an
    // unknown first operand. Each must notice afterwards that the list has changed.
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"CONDITION x, 3, 4,c", "Redifining condition is not allowed for\nlogical conditions!"},
        {"CONDITION q, 0, 1,z", "Coordinate \"q\" not found"},
        {"CONDITION q, and, w0,z", "Condition \"q\" not found"},
    };
    for (const auto& c : cases) {
        // The box of the previous pass has emptied the list, so every pass builds the same five
        // conditions from nothing.
        Run("CONDITION x, 0, 1,w0");
        Run("CONDITION not, w0,c");  // the logical "c" comes first...
        for (int i = 1; i <= 3; ++i) Run("CONDITION x, 0, 1,w" + std::to_string(i));  // ...others after it
        ASSERT_EQ(ConditionCount(), 5u);
        // Installed only after the five definitions, and destroyed at the end of the pass, so the
        // next pass builds its list under the fixture's own prompter.
        ListChangingPrompter changing(*doc);
        Run(c.line);
        EXPECT_EQ(changing.texts, std::vector<std::string>{c.text}) << c.line;
        EXPECT_EQ(ConditionCount(), 0u) << c.line;
    }
}

TEST_F(ObjectCommands, ConditionLeavesTheModifiedFlagAsItWas) {
    Run("COORDINATE x");
    // Starting from both values catches a line that sets the flag as well as one that clears it.
    // The lines cover a new window, an unknown coordinate, an ignored definition and a
    // redefinition.
    for (bool before : {false, true}) {
        for (const char* line : {"CONDITION x, 0, 1,w", "CONDITION q, 0, 1, z", "CONDITION 5, w, c",
                                 "CONDITION x, 2, 3, w"}) {
            doc->SetModifiedFlag(before);
            Run(line);
            EXPECT_EQ(doc->IsModified(), before) << line;
        }
    }
}

TEST_F(ObjectCommands, ConditionDialog) {
    Run("COORDINATE x");
    ConditionDialogInput window;
    window.Kind = ConditionDialogInput::kByChannel;
    // The dialog gives its bounds in falling order, 9 to 3; they are sorted like typed ones, so
    // the condition runs from 3 to 9.
    window.FromChannel = 9;
    window.ToChannel = 3;
    window.OnCoordinate = "x";
    window.Name = "w";
    ConditionDialogInput logic;
    logic.Kind = ConditionDialogInput::kByLogic;
    logic.Operator = 3;
    logic.ConditionA = "w";
    logic.ConditionB = "w";
    logic.Name = "c";
    dialogs.ConditionAnswers = {window, logic};
    // Lines with none, two or five parameters all open the dialog, in contrast to the three and
    // four of the typed forms. The planned answers are used up in order, so the third dialog finds
    // none and counts as Cancel.
    Run("CONDITION");
    Run("CONDITION a,b");
    Run("CONDITION a,b,c,d,e");  // Cancel
    EXPECT_EQ(dialogs.ConditionDialogs, 3);
    ASSERT_EQ(ConditionCount(), 2u);
    EXPECT_EQ(Condition(0).Low, 3.0);
    EXPECT_EQ(Condition(0).High, 9.0);
    EXPECT_EQ(Condition(1).Operator, 3);
    EXPECT_EQ(Condition(1).Type, 2);
}

TEST_F(ObjectCommands, LaterConditionReadsThePreviousEvent) {
    Run("COORDINATE w,v");
    Run("CONDITION w, 1, 1,wc");
    // A condition may share its name with a coordinate: the first v of this line is looked up
    // among the coordinates, and the v in the next line among the conditions.
    Run("CONDITION v, 1, 1,v");  // the first v; c below uses it...
    Run("CONDITION wc, and, v,c");
    // ...until a file loads an order where the operand comes later: swap them.
    std::swap(doc->Conditions[1], doc->Conditions[2]);
    // Operands are stored as list positions, not names. After the swap c is at 1 and its operand v
    // at 2, so the reference has to follow by hand, or c would refer to itself.
    Condition(1).OperandB = 2;
    // Conditions are evaluated in list order, so c reads v before v is updated. For the events
    // (1,1), (1,0), (1,1) the value of v becomes 1, 0, 1, while c sees 0, 1, 0.
    Event({1, 1});
    EXPECT_EQ(Condition(1).Value, 0);  // v was 0 before this event
    Event({1, 0});
    EXPECT_EQ(Condition(1).Value, 1);  // v of the previous event
    Event({1, 1});
    EXPECT_EQ(Condition(1).Value, 0);
}

TEST_F(ObjectCommands, NoneAndAlwaysReferencesEvaluateToDefinedValues) {
    Run("COORDINATE x");
    // The bounds are wide enough for ordinary values, so the 0 expected below can only come from
    // the missing coordinate.
    Run("CONDITION none, -1e300, 1e300,n");  // accepted; a window on no coordinate
    Run("CONDITION x, 1, 1,w");
    // As an operand, always counts as 1: the condition a therefore follows w, and the negation of
    // always stays 0 for every event.
    Run("CONDITION always, and, w,a");
    Run("CONDITION not, always,never");
    ASSERT_EQ(ConditionCount(), 4u);
    EXPECT_EQ(Condition(0).Coordinate, NONE);
    EXPECT_EQ(Condition(2).OperandA, NONE);
    Event({1});
    EXPECT_EQ(Condition(0).Value, 0);
    EXPECT_EQ(Condition(2).Value, 1);
    EXPECT_EQ(Condition(3).Value, 0);
    Event({0});
    EXPECT_EQ(Condition(2).Value, 0);
    // a coordinate removed after the definition: no slot in the event data
    doc->ListMode.EventData.SetSize(0);
    // The window still refers to coordinate 0 although the event data now has no slots. Evaluation
    // has to compare the index with the array size and give 0 instead of reading past the end.
    doc->EvaluateConditions();
    EXPECT_EQ(Condition(1).Value, 0);
}

TEST_F(ObjectCommands, ConditionCommandOnAShortTokenArray) {
    // The older document import builds exactly count + 1 tokens.
    Run("COORDINATE x");
    const std::string window[] = {"CONDITION", "x", "3", "1", "w"};
    // The handler is called directly, without the interpreter. The count leaves out the command
    // word, so 4 goes with five tokens and the last readable one is window[4]; code that looks at
    // a further token would read outside the array.
    ConditionCommand(window, 4, doc.get());
    const std::string notForm[] = {"CONDITION", "not", "w", "c"};
    ConditionCommand(notForm, 3, doc.get());
    ASSERT_EQ(ConditionCount(), 2u);
    EXPECT_EQ(Condition(0).Low, 1.0);
    EXPECT_EQ(Condition(0).High, 3.0);
    EXPECT_EQ(Condition(1).Operator, 4);
    EXPECT_EQ(Condition(1).Name, "c");
}

TEST_F(ObjectCommands, FindConditionNewestWinsAndAlways) {
    Run("COORDINATE x");
    Run("CONDITION x, 0, 1,a");
    Run("CONDITION x, 0, 1,b");
    // CreateCondition appends without looking for the name, which is how a second a can exist; the
    // CONDITION command would have changed the first one instead.
    doc->CreateCondition()->Name = "a";
    EXPECT_EQ(doc->FindCondition("a"), 2);
    EXPECT_EQ(doc->FindCondition("b"), 1);
    EXPECT_EQ(doc->FindCondition("B"), -1);
    for (const char* always : {"always", "Always", "ALWAYS"}) EXPECT_EQ(doc->FindCondition(always), NONE);
}

// ----- parameters -----

TEST_F(ObjectCommands, ParameterSetsValueAndCommentText) {
    // Setting number 10 in an empty table extends values and texts together to 11 entries, and the
    // skipped numbers 0 to 9 are filled with 0 and empty text. The value 0x1F is read as 31.
    Run("PARAMETER 10,0x1F ; gain ");
    ASSERT_EQ(doc->Parameters.Values.GetSize(), 11);
    ASSERT_EQ(doc->Parameters.Texts.size(), 11u);
    EXPECT_EQ(doc->Parameters.Values[10], 31.0);
    EXPECT_EQ(doc->Parameters.Texts[10], "gain");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(doc->Parameters.Values[i], 0.0);
        EXPECT_EQ(doc->Parameters.Texts[i], "");
    }
    EXPECT_TRUE(doc->IsModified());
    // The two tables are separate: neither command may touch the other's values.
    EXPECT_EQ(doc->WeighParameters.Values.GetSize(), 0);
}

TEST_F(ObjectCommands, WeighParameterSetsValueAndCommentText) {
    // The trailing h marks a hexadecimal number, so 12h is 1*16 + 2 = 18. The comment is trimmed
    // of blanks and of the tab at its end.
    Run("WEIGHPARAMETER 2,12h ;  weight of b\t");
    ASSERT_EQ(doc->WeighParameters.Values.GetSize(), 3);
    ASSERT_EQ(doc->WeighParameters.Texts.size(), 3u);
    EXPECT_EQ(doc->WeighParameters.Values[2], 18.0);
    EXPECT_EQ(doc->WeighParameters.Texts[2], "weight of b");
    EXPECT_EQ(doc->WeighParameters.Texts[0], "");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Parameters.Values.GetSize(), 0);
    Run("WEIGHPARAMETER 2,1");  // a line without a comment clears the text
    EXPECT_EQ(doc->WeighParameters.Texts[2], "");
}

// One typed parameter number and what becomes of it; at is the expected position and is looked at
// only when the number is accepted.
struct NumberCase {
    const char* number;
    bool accepted;
    int at;
};

class ParameterNumbers : public ObjectCommands, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ParameterNumbers, RangeThroughTheClampingAtoi) {
    const auto& p = GetParam();
    for (const char* word : {"PARAMETER", "WEIGHPARAMETER"}) {
        // Both commands must follow the same rules, each on its own table. The flags and boxes are
        // reset for each word, since both passes share one document.
        CParameter& table = std::string(word) == "PARAMETER" ? doc->Parameters : doc->WeighParameters;
        doc->CommandError = false;
        doc->SetModifiedFlag(false);
        prompts.Clear();
        Run(std::string(word) + " " + p.number + ", 7");
        if (p.accepted) {
            EXPECT_EQ(prompts.Count(), 0u) << word << ' ' << p.number;
            // The table grows just far enough to hold the number, so the largest one, 32767, gives
            // 32768 entries.
            ASSERT_EQ(table.Values.GetSize(), p.at + 1) << word << ' ' << p.number;
            EXPECT_EQ(table.Values[p.at], 7.0);
            EXPECT_FALSE(doc->CommandError);
        } else {
            EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Parameter number must be\nin the range of\n0 - 32767."})
                << word << ' ' << p.number;
            EXPECT_EQ(prompts.Requests()[0].type & MB_ICONMASK, unsigned(MB_ICONERROR));
            EXPECT_EQ(table.Values.GetSize(), 0);
            EXPECT_TRUE(doc->CommandError);
            EXPECT_FALSE(doc->IsModified());
        }
        table.ResetParameters();
    }
}

// Reading stops at the first character that is not a digit: 7x is 7, and abc is 0 and so sets
// parameter 0. 4294967297 is 2^32 + 1 and would pass as 1 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(Table, ParameterNumbers,
                         ::testing::Values(NumberCase{"0", true, 0}, NumberCase{"32767", true, 32767},
                                           NumberCase{"32768", false, 0}, NumberCase{"-1", false, 0},
                                           // wraps to 0 without clamping; clamped it is out of range
                                           NumberCase{"4294967296", false, 0},
                                           NumberCase{"-4294967296", false, 0},
                                           NumberCase{"4294967297", false, 0}, NumberCase{"7x", true, 7},
                                           NumberCase{"abc", true, 0}, NumberCase{"+12", true, 12}));

struct ValueCase {
    const char* text;
    double value;
};

class ParameterValues : public ObjectCommands, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ParameterValues, DecimalAndHexadecimal) {
    // The blank after the comma stays with the last parameter, so number reading has to skip
    // leading blanks in decimal and hexadecimal values alike.
    Run(std::string("PARAMETER 3, ") + GetParam().text);
    Run(std::string("WEIGHPARAMETER 1, ") + GetParam().text);
    ASSERT_EQ(doc->Parameters.Values.GetSize(), 4);
    EXPECT_EQ(doc->Parameters.Values[3], GetParam().value) << GetParam().text;
    ASSERT_EQ(doc->WeighParameters.Values.GetSize(), 2);
    EXPECT_EQ(doc->WeighParameters.Values[1], GetParam().value) << GetParam().text;
}

// Either a 0x prefix or a trailing h selects hexadecimal, so ffh is 15*16 + 15 = 255; text that is
// no number gives 0. Sixteen F digits fill all 64 bits and come out as -1, which shows that
// hexadecimal values are read as signed.
INSTANTIATE_TEST_SUITE_P(Table, ParameterValues,
                         ::testing::Values(ValueCase{"12h", 18}, ValueCase{"0x1F", 31}, ValueCase{"0X1f", 31},
                                           ValueCase{"ffh", 255}, ValueCase{"12.5", 12.5}, ValueCase{"-3", -3},
                                           ValueCase{"1e3", 1000}, ValueCase{"abc", 0},
                                           ValueCase{"0xFFFFFFFFFFFFFFFF", -1}));

TEST_F(ObjectCommands, ParameterDialogWhenNotTwoParameters) {
    ParameterDialogInput ok;
    ok.Number = 4;
    ok.Value = 2.5;
    ok.Comment = "offset";
    ParameterDialogInput bad;
    bad.Number = 40000;
    dialogs.ParameterAnswers = {ok, bad};
    // Both commands draw on the same list of answers: PARAMETER takes ok, WEIGHPARAMETER takes
    // bad, and the third line finds none left. The number 40000 exceeds 32767, so dialog input
    // passes the same range check as typed input.
    Run("PARAMETER");
    Run("WEIGHPARAMETER 1,2,3");
    Run("PARAMETER 1");  // Cancel
    EXPECT_EQ(dialogs.ParameterCaptions,
              (std::vector<std::string>{"Set Parameter", "Set Weigh Parameter", "Set Parameter"}));
    ASSERT_EQ(doc->Parameters.Values.GetSize(), 5);
    EXPECT_EQ(doc->Parameters.Values[4], 2.5);
    EXPECT_EQ(doc->Parameters.Texts[4], "offset");
    EXPECT_EQ(doc->WeighParameters.Values.GetSize(), 0);  // number out of range: refused
}

TEST_F(ObjectCommands, WeighParameterSetMembersAreChecked) {
    Run("WEIGHPARAMETER 0,1.5");
    // Only weigh parameter 0 exists. 4294967296 would turn into 0 if it wrapped at 32 bits and
    // would then be accepted as a member, so it must be reported along with 1 and -1.
    RunShowing("WEIGHPARAMETERSET w, 0, 1, 4294967296,-1", {"WeighParameter \"1\" for set \"w\" not found",
                                                              "WeighParameter \"4294967296\" for set \"w\" not found",
                                                              "WeighParameter \"-1\" for set \"w\" not found"});
    ASSERT_EQ(doc->WeighParameterSets.size(), 1u);
    EXPECT_EQ(doc->WeighParameterSets[0]->Members, std::vector<std::uint32_t>{0});
    EXPECT_EQ(doc->WeighParameterSets[0]->Index, 1);  // the number of sets, the new one counted
    EXPECT_TRUE(doc->CommandError);
    // also shown in try mode
    RunShowing("try WEIGHPARAMETERSET v,3", {"WeighParameter \"3\" for set \"v\" not found"});
    ASSERT_EQ(doc->WeighParameterSets.size(), 2u);
    EXPECT_EQ(doc->WeighParameterSets[1]->Index, 2);
    // The lookup returns the list position, not the Index: v is at position 1 while its Index is
    // 2. Coordinate sets differ here, as their Index equals the position.
    EXPECT_EQ(doc->FindWeighParameterSet("v"), 1);
    EXPECT_EQ(doc->FindWeighParameterSet("none"), -1);
}

TEST_F(ObjectCommands, WeighParameterSetReplaceAndCancel) {
    // Setting number 2 extends the table to three entries, so 0 and 1 exist as well and the set in
    // the next line finds its members.
    Run("WEIGHPARAMETER 2,1");
    Run("WEIGHPARAMETERSET w, 0,1");
    dialogs.ReplaceAnswers = {IDCANCEL, IDOK};
    Run("WEIGHPARAMETERSET w,2");
    EXPECT_EQ(doc->WeighParameterSets[0]->Members, (std::vector<std::uint32_t>{0, 1}));
    Run("WEIGHPARAMETERSET w,2");
    ASSERT_EQ(doc->WeighParameterSets.size(), 1u);
    EXPECT_EQ(doc->WeighParameterSets[0]->Members, std::vector<std::uint32_t>{2});
    // Index is not counted anew on replacement; the set keeps the 1 it got when it was created.
    EXPECT_EQ(doc->WeighParameterSets[0]->Index, 1);
    EXPECT_EQ(dialogs.ReplaceQuestions.size(), 2u);
    EXPECT_EQ(dialogs.ReplaceQuestions[0].first, "WeighParameterSet");
    RunShowing("WEIGHPARAMETERSET w", {"Not Implemented yes!"});
}

TEST_F(ObjectCommands, SetLookupsNewestWinsWithoutTheNoneRule) {
    // Sets of equal names come only from files: made by hand here.
    for (const char* name : {"s", "t", "s", "NONE"}) {
        // The Create calls do not check for an existing name. Filling both lists in the same order
        // lets one table of expected positions serve both lookups.
        doc->CreateCoordinateSet()->Name = name;
        doc->CreateWeighParameterSet()->Name = name;
    }
    // A set called NONE is found like any other, at position 3, and none finds nothing; for sets
    // neither spelling leads to the reserved position that coordinates use.
    struct Case {
        const char* name;
        std::int32_t expected;
    } cases[] = {{"s", 2}, {"t", 1}, {"S", -1}, {"NONE", 3}, {"none", -1}, {"q", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(doc->FindCoordinateSet(c.name), c.expected) << c.name;
        EXPECT_EQ(doc->FindWeighParameterSet(c.name), c.expected) << c.name;
    }
    EXPECT_EQ(doc->GetCoordinateSetName(3), "NONE");
}

// ----- the document lock -----

TEST_F(ObjectCommands, DefinitionsTakeTheLockWhileARunEvaluates) {
    // A reader that does what the acquisition thread does for each batch:
    // holds the lock, evaluates the conditions and reads the event data and
    // the parameter values. Without the lock the appends below reallocate
    // these arrays under it, which the sanitizer build reports.
    Run("COORDINATE x");
    Run("CONDITION x, 0, 1,w0");
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        // The sum gives the reads a use, so that they really take place and the sanitizer can
        // watch them.
        double sink = 0;
        while (!stop.load()) {
            auto guard = doc->Lock();
            doc->EvaluateConditions();
            const auto& data = doc->ListMode.EventData;
            for (int i = 0; i < data.GetSize(); ++i) sink += data[i];
            for (int i = 0; i < doc->Parameters.Values.GetSize(); ++i) sink += doc->Parameters.Values[i];
            for (int i = 0; i < doc->WeighParameters.Values.GetSize(); ++i) sink += doc->WeighParameters.Values[i];
            for (const auto& set : doc->WeighParameterSets) sink += static_cast<double>(set->Members.size());
            sink += static_cast<double>(doc->Coordinates.size() + doc->CoordinateSets.size());
            // Released before yielding; a lock held through the yield would keep the defining
            // thread waiting without need.
            guard.Unlock();
            std::this_thread::yield();  // let the definitions in
        }
        (void)sink;
    });
    constexpr int kRounds = 100;
    // Each round appends to or extends the arrays that the reader walks through. The later lines
    // use names defined just before, so each line must be finished, and its lock released, before
    // the next one runs.
    for (int i = 0; i < kRounds; ++i) {
        const std::string n = std::to_string(i);
        Run("COORDINATE c" + n);
        Run("CONDITION c" + n + ", 0, 1,w" + n);
        Run("CONDITION w" + n + ", or, w0,l" + n);
        // Steps of ten make both parameter tables grow in every round, so their memory is likely
        // to move many times while the reader is at work.
        Run("PARAMETER " + std::to_string(i * 10) + ",1");
        Run("COORDINATESET s" + n + ", x,c" + n);
        Run("WEIGHPARAMETER " + std::to_string(i * 10) + ",2");
        Run("WEIGHPARAMETERSET v" + n + ", 0," + std::to_string(i * 10));
    }
    // Must come before join(), as the reader leaves its loop only when it sees this flag.
    stop = true;
    // After the join no other thread uses the document, so the checks below need no lock. A
    // std::thread that is destroyed while still joinable would end the program.
    reader.join();
    EXPECT_EQ(doc->Coordinates.size(), 1u + kRounds);
    // Round 0 only redefines w0 and adds l0, which makes 2 conditions; the other 99 rounds add two
    // each, so 2 + 198 = 200.
    EXPECT_EQ(ConditionCount(), 2u * kRounds);  // "w0" of the loop redefines the first window
    EXPECT_EQ(doc->CoordinateSets.size(), std::size_t(kRounds));
    // The highest number set is 99 * 10 = 990, which needs 991 entries.
    EXPECT_EQ(doc->Parameters.Values.GetSize(), (kRounds - 1) * 10 + 1);
    EXPECT_EQ(doc->WeighParameters.Values.GetSize(), (kRounds - 1) * 10 + 1);
    EXPECT_EQ(doc->WeighParameterSets.size(), std::size_t(kRounds));
    // A box here would mean that a line did not find a name or number defined earlier, for
    // instance because a definition was lost.
    EXPECT_EQ(prompts.Count(), 0u);
}

}  // namespace
