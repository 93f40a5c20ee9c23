// Commands typed without their parameters open their Qt dialogs; filled and
// confirmed as a user would, each gives the same document as the full
// command line, and Cancel leaves the document as it was.
#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeWorkerThreads.h"
#include "support/QtDialogDriver.h"
#include "support/QtTestApplication.h"
#include "support/ScratchFolder.h"

#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/ports/CommandDialogs.h"
#include "app/ports/ObjectDialogs.h"
#include "app/ports/ServiceRegistry.h"
#include "app/ports/SpectrumDefinitionDialogs.h"
#include "platform/Archive.h"
#include "platform/Prompt.h"
#include "ui/ports/QtDialogPorts.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tests keep two documents side by side: one gets commands without parameters, whose dialogs a
// handler fills in, and the other gets the full command lines. Prepare brings both to the same
// state, and they are then compared by their serialized bytes, so a difference in any stored field
// shows without the fields being listed. The table from Cases serves both the OK and the Cancel
// test. A handler must be registered with WhenModal before Run, which returns only after the
// dialog has ended. The dialog ports are installed for the whole process, so the fixture puts the
// earlier ones back at its end.
std::vector<std::uint8_t> DocumentBytes(CVarnexDoc& doc) {
    CMemoryStream stream;
    CArchive archive(stream, CArchive::store);
    doc.Serialize(archive);
    return stream.TakeBytes();
}

// Where two document files part, for the failure message.
::testing::AssertionResult SameDocument(CVarnexDoc& a, CVarnexDoc& b) {
    // Only what Serialize writes is compared; state such as the modified flag or CommandError
    // needs its own check.
    const std::vector<std::uint8_t> x = DocumentBytes(a), y = DocumentBytes(b);
    if (x == y) return ::testing::AssertionSuccess();
    // Ends at the first differing byte, or at the shorter length if one document is the beginning
    // of the other.
    std::size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
    std::string near;
    // Shows up to 24 bytes on either side, taken from the first document. For a difference at 100
    // these are bytes 76 to 123; at 10 they are 0 to 33, as the test against 24 keeps the unsigned
    // subtraction from wrapping. Unprintable bytes appear as dots.
    for (std::size_t i = at > 24 ? at - 24 : 0; i < at + 24 && i < x.size(); ++i)
        near += (x[i] >= 32 && x[i] < 127) ? static_cast<char>(x[i]) : '.';
    return ::testing::AssertionFailure() << "sizes " << x.size() << " and " << y.size() << ", first difference at "
                                         << at << " near \"" << near << "\"";
}

using Fill = std::function<void(QDialog&)>;

// The tests press OK or Cancel after fill has run, so fill must leave the dialog open. Both
// command forms must have the same effect on a freshly prepared document.
struct DialogCase {
    const char* line;        // the command without parameters
    const char* dialog;      // the object name of its dialog
    Fill fill;               // what the user types and chooses
    const char* equivalent;  // the same as a full command line
};

class DialogCommandsTest : public ::testing::Test {
protected:
    // Runs after all members are built, so the ports exist when their addresses are handed out.
    // The returned services are kept for the destructor.
    DialogCommandsTest() { installed = InstallCoreServices(Services()); }

    // Both documents anew: two coordinates, three one-dimensional spectra and
    // a map with counts, two conditions; unmodified.
    void Prepare() {
        for (CVarnexDoc* doc : {&byDialog, &byLine}) {
            // Drops what the previous case left behind, so the cases do not depend on their order.
            doc->OnNewDocument();
            // The order matters, because the cases name spectra by number: One, Two and Three are
            // 0, 1 and 2, and Map is 3. The added constants give 0, 1 and 3 contents, without
            // which a multiplication, for example, would leave zeros whether it worked or not.
            for (const char* line :
                 {"COORDINATE X", "COORDINATE Y", "DEFINE1DIMENSIONALSPECTRUM 0,100,1,X,,none,always,One",
                  "DEFINE1DIMENSIONALSPECTRUM 0,100,1,X,,none,always,Two",
                  "DEFINE1DIMENSIONALSPECTRUM 0,100,1,Y,,none,always,Three",
                  "DEFINE2DIMENSIONALSPECTRUM 0,10,1,X,,0,10,1,Y,,none,always,Map", "ADDCONSTANT 0,5",
                  "ADDCONSTANT 1,2", "ADDCONSTANT 3,1", "CONDITION X,1,2,c1", "CONDITION Y,1,2,c2"})
                Run(*doc, line);
            // The setup commands change the document, so the flag is cleared to let it report only
            // the command under test.
            doc->SetModifiedFlag(false);
            doc->CommandError = false;
        }
        // Messages from the setup must not count against the case that follows.
        prompts.Clear();
    }
    // The body runs before the members are destroyed, so the ports are taken out of use while they
    // still exist.
    ~DialogCommandsTest() override { RestoreCoreServices(installed); }

    // Hands out pointers into the ports member, which must therefore outlive the installation.
    // Also used to put these ports back after a test has replaced them.
    CoreServices Services() {
        CoreServices services;
        services.commandDialogs = &ports.commandDialogs;
        services.objectDialogs = &ports.objectDialogs;
        services.spectrumDefinitionDialogs = &ports.spectrumDefinitionDialogs;
        return services;
    }

    // The interpreter takes its text from the CommandLine member, so that must be set before
    // RunCommand. One interpreter serves both documents.
    void Run(CVarnexDoc& doc, const std::string& line) {
        interpreter->CommandLine = line;
        interpreter->RunCommand(&doc, true, false);
    }

    // Members are built in the order of declaration, so the Qt application exists before the
    // ports.
    QApplication& qt = TestApplication();
    ScratchFolder folder{"varnex-dialog-commands"};
    ScriptedPrompter prompts;
    FakeApplicationServices app;
    FakeWorkerThreads threads;
    FakeFileDialogs files;
    CQtDialogPorts ports{true};  // the tests answer the dialogs themselves
    CoreServices installed;
    // Receives the commands without parameters, so its contents come from what the dialogs return.
    CVarnexDoc byDialog;
    // The reference, changed only by full command lines.
    CVarnexDoc byLine;
    std::shared_ptr<CVarnexCommand> interpreter = CVarnexCommand::Create();
};

// Builds a fill step that sets all texts first and then clicks the buttons in the order given. The
// lists are captured by value because the step is kept in the case table long after this call; the
// names and texts themselves are string literals and stay valid.
Fill Texts(std::vector<std::pair<const char*, const char*>> texts, std::vector<const char*> clicks = {}) {
    return [texts, clicks](QDialog& d) {
        for (const auto& [name, text] : texts) SetText(d, name, QString::fromUtf8(text));
        for (const char* name : clicks) Click(d, name);
    };
}

const std::vector<DialogCase>& Cases() {
    // Built once, at the first call, and kept to the end of the program, so references to single
    // cases stay valid inside the handlers.
    static const std::vector<DialogCase> cases = {
        {"DEFINE1DIMENSIONALSPECTRUM", "CDDef1",
         Texts({{"ChannelFrom", "0"}, {"ChannelTo", "50"}, {"ChannelBinsize", "2"}, {"CoordinateSet", "Y"},
                {"Title", "Four"}},
               {"LogScaleForY"}),
         "DEFINE1DIMENSIONALSPECTRUM 0,50,2,Y,,none,always,Four,,true"},
        {"DEFINE2DIMENSIONALSPECTRUM", "CDDef2",
         Texts({{"XChannelFrom", "0"}, {"XChannelTo", "20"}, {"XChannelBinsize", "2"}, {"XCoordinateSet", "X"},
                {"YChannelFrom", "0"}, {"YChannelTo", "10"}, {"YChannelBinsize", "1"}, {"YCoordinateSet", "Y"},
                {"Condition", "c1"}, {"Title", "Map2"}}),
         "DEFINE2DIMENSIONALSPECTRUM 0,20,2,X,,0,10,1,Y,,none,c1,Map2"},
        {"COORDINATE", "CDCoordinate", Texts({{"Name", "Z"}, {"Comment", "third axis"}}), "COORDINATE Z ;third axis"},
        {"CONDITION", "CDCondition", Texts({{"FromChannel", "10"}, {"ToChannel", "20"}, {"OnCoordinate", "X"},
                                            {"ConditionName", "w"}}),
         "CONDITION X, 10, 20,w"},
        {"CONDITION", "CDCondition",
         [](QDialog& d) {
             // Switches the dialog from a channel window on a coordinate to a combination of two
             // conditions, the form of the equivalent line.
             Click(d, "ByLogic");
             SetText(d, "FirstCondition", "c1");
             Click(d, "NAnd");
             SetText(d, "SecondCondition", "c2");
             SetText(d, "ConditionName", "both");
         },
         "CONDITION c1,nand,c2,both"},
        {"CONDITION", "CDCondition",
         [](QDialog& d) {
             Click(d, "ByLogic");
             // Not takes a single condition, so this text must be left out of the result: the
             // equivalent line reads not,c2,notc2 without it.
             SetText(d, "FirstCondition", "left over");
             Click(d, "Not");
             SetText(d, "SecondCondition", "c2");
             SetText(d, "ConditionName", "notc2");
         },
         "CONDITION not,c2,notc2"},
        {"PARAMETER", "CDParameter", Texts({{"Parameter", "7"}, {"Value", "2.5"}, {"Comment", "gain"}}),
         "PARAMETER 7,2.5 ;gain"},
        {"WEIGHPARAMETER", "CDParameter", Texts({{"Parameter", "2"}, {"Value", "1.5"}}), "WEIGHPARAMETER 2,1.5"},
        {"SETSPECTRUMTITLE", "CDSpectrumTitle", Texts({{"Spectrum", "1"}, {"NewSpectrumTitle", "Renamed"}}),
         "SETSPECTRUMTITLE 1,Renamed"},
        {"SETAXISTEXT", "CDAxisText", Texts({{"Spectrum", "1"}, {"XAxisText", "ns"}}), "SETAXISTEXT 1,ns"},
        {"COPYSPECTRUM", "CDCopySpectrum", Texts({{"FromSpectrum", "0"}, {"ToSpectrum", "2"}}), "COPYSPECTRUM 0,2"},
        {"PROJECTSPECTRUM", "CDProject", Texts({{"FromSpectrum", "3"}, {"ToSpectrumNumber", "1"}}, {"ToSpectrum", "YAxis"}),
         "PROJECTSPECTRUM 3,1,Y"},
        {"PROJECTSPECTRUM", "CDProject", Texts({{"FromSpectrum", "3"}}, {"AutodefineSpectrum"}),
         "PROJECTSPECTRUM 3,A,X"},
        {"SUMMATESPECTRUM", "CDSummDiffSpectrum", Texts({{"FromSpectrum", "0"}, {"ToSpectrum", "2"}}),
         "SUMMATESPECTRUM 0,2"},
        {"DIFFERENTIATESPECTRUM", "CDSummDiffSpectrum", Texts({{"FromSpectrum", "0"}}, {"AutodefineSpectrum"}),
         "DIFFERENTIATESPECTRUM 0,auto"},
        {"GRID", "CDGrid", Texts({}, {"GridOn"}), "GRID ON"},
        {"MEANSMOOTH", "CDMeanSmooth",
         Texts({{"FromSpectrum", "0"}, {"ToSpectrum", "2"}, {"NumberOfBinsForSmooth", "3"}}), "MEANSMOOTH 0,3,2"},
        {"BINOMIALSMOOTH", "CDBinomialSmooth",
         Texts({{"FromSpectrum", "0"}, {"ToSpectrum", "2"}, {"NumberOfBinsForSmooth", "5"}}),
         "BINOMIALSMOOTH 0,5,2"},
        {"GAUSSSMOOTH", "CDGaussSmooth",
         Texts({{"FromSpectrum", "0"}, {"ToSpectrum", "2"}, {"SigmaParameter", "1.5"}}), "GAUSSSMOOTH 0,1.5,2"},
        {"CONTOURSMOOTH", "CDContourSmooth",
         Texts({{"FromSpectrum", "3"}, {"ToSpectrum", "3"}, {"NumberOfItterations", "2"}}), "CONTOURSMOOTH 3,2,3"},
        {"ADDCONSTANT", "CDAddConstant",
         Texts({{"FromSpectrum", "0"}, {"ToSpectrum", "1"}, {"ConstantValue", "2.5"}}), "ADDCONSTANT 0,2.5,1"},
        {"SUBTRACTCONSTANT", "CDSubConstant",
         Texts({{"FromSpectrum", "0"}, {"ToSpectrum", "1"}, {"ConstantValue", "1"}}), "SUBTRACTCONSTANT 0,1,1"},
        {"MULTIPLYCONSTANT", "CDMulConstant",
         Texts({{"FromSpectrum", "0"}, {"ToSpectrum", "0"}, {"ConstantValue", "3"}}), "MULTIPLYCONSTANT 0,3,0"},
        {"DIVIDECONSTANT", "CDDivConstant",
         Texts({{"FromSpectrum", "1"}, {"ToSpectrum", "2"}, {"ConstantValue", "4"}}), "DIVIDECONSTANT 1,4,2"},
        {"ADDSPECTRUM", "CDAddSpectrum", Texts({{"S1", "0"}, {"S2", "1"}, {"S3", "2"}}), "ADDSPECTRUM 0,1,2"},
        {"SUBTRACTSPECTRUM", "CDSubSpectrum", Texts({{"S1", "0"}, {"S2", "1"}, {"S3", "2"}}),
         "SUBTRACTSPECTRUM 0,1,2"},
        {"MULTIPLYSPECTRUM", "CDMulSpectrum", Texts({{"S1", "0"}, {"S2", "1"}, {"S3", "2"}}),
         "MULTIPLYSPECTRUM 0,1,2"},
        {"DIVIDESPECTRUM", "CDDivSpectrum", Texts({{"S1", "0"}, {"S2", "1"}, {"S3", "2"}}), "DIVIDESPECTRUM 0,1,2"},
        {"ZEROSPECTRUM", "CDNullSpectrum", Texts({{"Spectrum", "0"}, {"XFrom", "10"}, {"XTo", "20"}}),
         "ZEROSPECTRUM 0,10,20"},
        {"SHIFTSPECTRUM", "CDShiftSpectrum", Texts({{"Spectrum", "0"}, {"XOffset", "3"}}), "SHIFTSPECTRUM 0,3"},
        {"MULTIPLYFUNCTIONQ", "CDMultiplyFunctionQ", Texts({{"Spectrum", "0"}, {"QValue", "2"}}),
         "MULTIPLYFUNCTIONQ 0,2"},
        {"DIVIDEFUNCTIONQ", "CDDivideFunctionQ", Texts({{"Spectrum", "0"}, {"QValue", "2"}}), "DIVIDEFUNCTIONQ 0,2"},
        {"ROTATESPECTRUM", "CDRotateSpectrum",
         Texts({{"FromSpectrum", "3"}, {"ToSpectrum", "3"}, {"AngleOfRotation", "90"}, {"XOriginOfRotation", "5"},
                {"YOriginOfRotation", "5"}}),
         "ROTATESPECTRUM 3,90,5,5,3"},
        {"DEFINEMULTIVIEWSPECTRUM", "CDDefMultiSpectrum",
         [](QDialog& d) {
             SetText(d, "MultiSpectrumTitle", "Page");
             // The list index is one more than the spectrum number: index 1 stands for spectrum 0
             // and index 3 for spectrum 2. The two positions left alone become the empty fields in
             // Page,0,,,2.
             Choose(d, "UpperLeftSpectrum", 1);
             Choose(d, "LowerRightSpectrum", 3);
         },
         "DEFINEMULTIVIEWSPECTRUM Page,0,,,2"},
    };
    return cases;
}

TEST_F(DialogCommandsTest, EachDialogGivesTheDocumentOfItsFullCommandLine) {
    for (const DialogCase& c : Cases()) {
        // The full line names the case in a failure message, since several cases share the same
        // short command, such as CONDITION.
        SCOPED_TRACE(c.equivalent);
        Prepare();
        // Capturing the case by reference is sound because it lives in the static table.
        WhenModal(QString::fromLatin1(c.dialog), [&c](QDialog& d) {
            c.fill(d);
            PressOK(d);
        });
        Run(byDialog, c.line);
        // Events still waiting after the dialog has closed are handled before the documents are
        // compared.
        ProcessPendingEvents();
        Run(byLine, c.equivalent);
        // Checked on its own first, as the comparison below would also hold if both commands had
        // failed.
        EXPECT_FALSE(byDialog.CommandError);
        EXPECT_EQ(byDialog.CommandError, byLine.CommandError);
        EXPECT_EQ(byDialog.IsModified(), byLine.IsModified());
        EXPECT_TRUE(SameDocument(byDialog, byLine));
        // Covers both runs: neither the dialog nor the full line may have asked or reported
        // anything. Comparing texts rather than a count puts an unexpected message into the
        // failure output.
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{});
    }
}

TEST_F(DialogCommandsTest, CancelLeavesTheDocumentAsItWas) {
    // Once is enough here, because each cancelled command must leave the document fit for the next
    // case.
    Prepare();
    for (const DialogCase& c : Cases()) {
        SCOPED_TRACE(c.line);
        // Taken anew for each case, so a change is blamed on the command that made it.
        const std::vector<std::uint8_t> before = DocumentBytes(byDialog);
        WhenModal(QString::fromLatin1(c.dialog), [&c](QDialog& d) {
            c.fill(d);  // typed, then thought better of
            PressCancel(d);
        });
        Run(byDialog, c.line);
        ProcessPendingEvents();
        EXPECT_TRUE(DocumentBytes(byDialog) == before);
        // The flag is not reset between cases, so one command that sets it makes the later cases
        // fail too.
        EXPECT_FALSE(byDialog.IsModified());
        EXPECT_EQ(prompts.Count(), 0u);
    }
}

TEST_F(DialogCommandsTest, ExperimentDialogStoresTheEditedTextsAndMarksTheDocument) {
    Prepare();
    byDialog.ExperimentTitle = "Old";
    // The document keeps its lines with CR LF, while the text field works with LF alone.
    byDialog.ExperimentCaption = "first\r\nsecond";
    WhenModal(QStringLiteral("CDExperiment"), [](QDialog& d) {
        SetText(d, "Title", "Beam time");
        Find<QPlainTextEdit>(d, "Caption")->setPlainText("run 1\nrun 2\n");
        PressOK(d);
    });
    Run(byDialog, "DEFINEEXPERIMENT");
    EXPECT_EQ(byDialog.ExperimentTitle, "Beam time");
    // Each LF from the field becomes CR LF, and the line end after the last line is kept.
    EXPECT_EQ(byDialog.ExperimentCaption, "run 1\r\nrun 2\r\n");
    EXPECT_TRUE(byDialog.IsModified());

    // Cleared so that the check after Cancel does not see the flag set by the OK above.
    byDialog.SetModifiedFlag(false);
    WhenModal(QStringLiteral("CDExperiment"), [](QDialog& d) {
        SetText(d, "Title", "Other");
        PressCancel(d);
    });
    Run(byDialog, "DEFINEEXPERIMENT");
    EXPECT_EQ(byDialog.ExperimentTitle, "Beam time");
    EXPECT_FALSE(byDialog.IsModified());
}

TEST_F(DialogCommandsTest, ReplaceQuestionOfASetDefinedTwice) {
    Prepare();
    // Both documents need the set beforehand, or the second definition would raise no question.
    for (CVarnexDoc* doc : {&byDialog, &byLine}) Run(*doc, "COORDINATESET pair,X,Y");
    // Cancel keeps the set as it was; Replace redefines it as the line says.
    const std::vector<std::uint8_t> before = DocumentBytes(byDialog);
    WhenModal(QStringLiteral("CDCoordinateSetReplace"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Double definition of CoordinateSet"));
        EXPECT_EQ(Find<QLabel>(d, "Name")->text(), QStringLiteral("pair"));
        PressCancel(d);
    });
    Run(byDialog, "COORDINATESET pair,Y");
    EXPECT_TRUE(DocumentBytes(byDialog) == before);
    WhenModal(QStringLiteral("CDCoordinateSetReplace"), [](QDialog& d) { Click(d, "Replace"); });
    Run(byDialog, "COORDINATESET pair,Y");
    // The answer must be planned before the command runs, because the question is put while it
    // runs.
    prompts.PlanAnswer(IDOK);
    // Without object dialogs the command asks through the prompter instead, which is how the
    // reference document gets its answer.
    SetObjectDialogs(nullptr);  // the headless question, answered Replace
    Run(byLine, "COORDINATESET pair,Y");
    // Put back at once, so that only the one command above runs without the dialogs.
    SetObjectDialogs(&ports.objectDialogs);
    // The reference document never saw the cancelled attempt, so equality also shows that it left
    // nothing behind.
    EXPECT_TRUE(SameDocument(byDialog, byLine));
}

}  // namespace

namespace {

// On the offscreen platform nobody can answer: the dialogs answer Cancel at
// once, as without a window, and the command does nothing.
TEST_F(DialogCommandsTest, NobodyToAskOffscreenMeansCancel) {
    Prepare();
    // Built without the argument that the fixture's ports get, so these do not expect a test to
    // answer. No handler is registered here.
    CQtDialogPorts unattended;
    // All three ports are replaced, as the commands below draw on more than one of them; one left
    // in place would still open its dialog and wait.
    SetCommandDialogs(&unattended.commandDialogs);
    SetObjectDialogs(&unattended.objectDialogs);
    SetSpectrumDefinitionDialogs(&unattended.spectrumDefinitionDialogs);
    const std::vector<std::uint8_t> before = DocumentBytes(byDialog);
    for (const char* line : {"GRID", "ADDSPECTRUM", "CONDITION", "DEFINE1DIMENSIONALSPECTRUM", "DEFINEEXPERIMENT"}) {
        Run(byDialog, line);
        // Checked after each command, so a dialog left open is reported with the line that opened
        // it.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << line;
    }
    EXPECT_TRUE(DocumentBytes(byDialog) == before);
    EXPECT_FALSE(byDialog.IsModified());
    // Must come before the local ports go out of scope, or the registered pointers would refer to
    // destroyed objects. The result is not stored, so installed still holds what the destructor
    // has to restore.
    InstallCoreServices(Services());
}

}  // namespace
