// The new-acquisition wizard: its name rules, its pages and their rules, its
// Browse buttons with the numbered-file check, and NEWACQUISITION through
// the wizard ending in the same prepared run as the equivalent line.
#include "support/DocumentFixture.h"
#include "support/FakeListModeModules.h"
#include "support/LMFFixtureWriter.h"
#include "support/QtDialogDriver.h"
#include "support/QtTestApplication.h"

#include "app/interpreter/VarnexCommand.h"
#include "app/ports/RunDialogs.h"
#include "engine/multifile/LMFMultiFile.h"
#include "engine/runs/ListModeStatus.h"
#include "ui/runs/NewSheet.h"
#include "ui/runs/NewSheetNames.h"
#include "ui/runs/QtRunDialogs.h"
#include "utilities/XMLProfile.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for acquisition and analysis modules that are both present, so a HARD line or the
// wizard's hardware page can prepare a run in a test. Its answers are constants, so two rigs that
// get the same input can be compared field by field.
class RunModules : public FakeListModeModules {
public:
    bool HasDAqModule() const override { return true; }
    bool HasDAnModule() const override { return true; }
    bool HasDAqLMFWriteUserHeader() const override { return true; }
    int DAqInitialize(CDoubleArray*, std::int32_t* format, std::uint64_t) override {
        *format = 2;
        return 2;
    }
    bool DAqGetParameters(CArchive*, CDoubleArray*, std::uint32_t, std::uint64_t, bool& found) override {
        found = true;
        return false;
    }
};

// A profile of its own for the stored page choice.
struct ProfileScope {
    // The member order matters: the new profile exists before the constructor body puts it in the
    // global, and previous reads the global before that. The destructor body puts the old pointer
    // back while profile is still alive, so pxmlProfile is not left pointing at a destroyed
    // object.
    std::unique_ptr<CXMLProfile> profile = std::make_unique<CXMLProfile>();
    CXMLProfile* previous = pxmlProfile;
    ProfileScope() { pxmlProfile = profile.get(); }
    ~ProfileScope() { pxmlProfile = previous; }
    // The default -1 marks a missing entry, which lets a test tell "nothing stored" from a stored
    // choice.
    std::int32_t Stored() { return profile->GetXMLProfileInt("Settings\\Sheets", "NewSheet0", -1); }
    void Store(std::int32_t value) { profile->SetXMLProfileInt("Settings\\Sheets", "NewSheet0", value); }
};

// A document with two coordinates, fake modules, its own profile and the real Qt wizard installed
// as the run dialogs. Several of these are reached through globals, so two rigs should follow one
// another and not overlap; the destructor hands the globals back.
struct WizardRig : DocumentFixture {
    ProfileScope profile;
    CQtRunDialogs wizard{true};
    // Declared after wizard so that the address handed over is that of a constructed object. The
    // returned pointer is kept for the destructor.
    IRunDialogs* previousDialogs = SetRunDialogs(&wizard);
    WizardRig() {
        TestApplication();
        auto owned = std::make_unique<RunModules>();
        // The entries are set from the raw pointer before the move, because owned is null
        // afterwards. Moving a unique_ptr does not move the object, so the address stays right for
        // as long as the document owns the modules.
        doc.ListMode.SetModuleEntries(owned.get());
        doc.ListModeModules = std::move(owned);
        Run("PARAMETER 0,1");
        Run("COORDINATE a,b");
        app.SetLMFPath(folder.File(""));
        // Drops whatever the setup commands may have prompted: the tests compare the whole list of
        // texts, not just the last one.
        prompter.Clear();
    }
    ~WizardRig() {
        // A run still prepared at the end of a test is ended first, and only then is the status
        // set to idle.
        if (doc.ListMode.RunPrepared) doc.ListMode.EndListModeRun();
        doc.ListModeStatus = LM_STATUS_IDLE;
        // The series lives in a global and would outlast the rig. Left there, the next rig's
        // Prepared() would report a series that its own command never made.
        pMultiFile.Take();
        SetRunDialogs(previousDialogs);
    }
    void Run(const std::string& line) {
        std::string l = line;
        RunCommandMessage(view, l);
    }
    // Writes a small readable list-mode file into the rig's folder. The two U16 calls per event
    // must match valuesPerEvent, and the loop must match eventCount: 3 events give 6 values, or 12
    // bytes after the header.
    void WriteFile(const std::string& name, std::uint64_t events) {
        LMFFixtureHeader h;
        h.valuesPerEvent = 2;
        h.eventCount = events;
        LMFBytes b = BuildMagic64Header(h);
        for (std::uint64_t i = 0; i < events; ++i) b.U16(1).U16(2);
        WriteFileBytes(folder.File(name), b.bytes);
    }
};

// What a prepared run holds, field by field.
struct PreparedRun {
    bool prepared = false;
    int status = 0;
    std::int32_t flags = 0;
    std::string path;
    std::uint64_t events = 0, startEvent = 0;
    std::string comment;
    bool series = false;
    NewRunRequest first;  // the series' first file
};

// Each rig has its own folder: names are compared within it.
std::string InRig(WizardRig& r, std::string path) {
    const std::string folder = r.folder.File("");
    // rfind with position 0 can match only at the start, so this is a prefix test. A path outside
    // the rig's folder comes back unchanged and would show up as a difference.
    if (path.rfind(folder, 0) == 0) path = "<rig>/" + path.substr(folder.size());
    return path;
}

// Copies the run's state out of the document by value, so the result can be compared after the rig
// and its folder are gone. Without a series, first keeps its defaults.
PreparedRun Prepared(WizardRig& r) {
    PreparedRun p;
    p.prepared = r.doc.IsRunPrepared();
    p.status = r.doc.ListModeStatus.load();
    p.flags = r.doc.ListMode.ListModeFlags.load();
    p.path = InRig(r, r.doc.ListMode.LMFPathName);
    p.events = r.doc.ListMode.EventCount;
    p.startEvent = r.doc.ListMode.StartEvent;
    p.comment = r.doc.ListMode.Comment;
    // The shared pointer keeps the series alive while its first file's request is read.
    if (const std::shared_ptr<CLMFMultiFile> m = pMultiFile.Get()) {
        p.series = true;
        p.first = m->FileRunRequest(m->GetFirstFileNumber());
        // The pointers refer to the members of p.first, so the names are rewritten in place and
        // need no copying back.
        for (std::string* name : {&p.first.FileName, &p.first.CommandFileBase, &p.first.LMFBase})
            *name = InRig(r, *name);
    }
    return p;
}

// Compares two runs field by field, with the case's name in each message. The checks go on after a
// mismatch, so one failure shows all differing fields up to the series flag.
void ExpectSameRun(const PreparedRun& a, const PreparedRun& b, const std::string& name) {
    EXPECT_EQ(a.prepared, b.prepared) << name;
    EXPECT_EQ(a.status, b.status) << name;
    EXPECT_EQ(a.flags, b.flags) << name;
    EXPECT_EQ(a.path, b.path) << name;
    EXPECT_EQ(a.events, b.events) << name;
    EXPECT_EQ(a.startEvent, b.startEvent) << name;
    EXPECT_EQ(a.comment, b.comment) << name;
    // If only one side is a series, comparing the first files says nothing more. The ASSERT leaves
    // this helper only; the calling test goes on with its next case.
    ASSERT_EQ(a.series, b.series) << name;
    const NewRunRequest &x = a.first, &y = b.first;
    EXPECT_EQ(x.Hardware, y.Hardware) << name;
    EXPECT_EQ(x.FileName, y.FileName) << name;
    EXPECT_EQ(x.CommandFileBase, y.CommandFileBase) << name;
    EXPECT_EQ(x.Analysis, y.Analysis) << name;
    EXPECT_EQ(x.StartEvent, y.StartEvent) << name;
    EXPECT_EQ(x.EventCount, y.EventCount) << name;
    EXPECT_EQ(x.Comment, y.Comment) << name;
    EXPECT_EQ(x.FirstNumber, y.FirstNumber) << name;
    EXPECT_EQ(x.LastNumber, y.LastNumber) << name;
    EXPECT_EQ(x.FlagA, y.FlagA) << name;
    EXPECT_EQ(x.FlagB, y.FlagB) << name;
    EXPECT_EQ(x.LMFBase, y.LMFBase) << name;
    EXPECT_EQ(x.MultiFile, y.MultiFile) << name;
}

// Returns the second tab, the page of the chosen type. Switching the type puts another page there,
// so call this again after clicking a type button instead of keeping the old reference.
QWidget& Page(QDialog& sheet) {
    auto* tabs = sheet.findChild<QTabWidget*>(QStringLiteral("Pages"));
    EXPECT_EQ(tabs->count(), 2);
    return *tabs->widget(1);
}

void SetComment(QWidget& page, const QString& text) {
    if (auto* edit = Find<QPlainTextEdit>(page, "Comment")) edit->setPlainText(text);
}

// Asks isHidden and not isVisible, because children of a sheet that has not been shown are never
// visible. This way the tests can check which controls a page hides without opening the sheet.
bool Shown(QWidget& page, const char* name) {
    QWidget* w = page.findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w && !w->isHidden();
}

// Checks both name helpers on the same paths. The single name gains the extension unless the file
// name already ends in it, in either case; the series base loses the extension and then a trailing
// number.
TEST(NewSheetNames, OnlyTheFileNamesOwnExtensionCounts) {
    struct Case {
        const char* path;
        const char* single;
        const char* series;
    };
    // For "/runs/beam.00012.lmf" the single name stays as it is, while the base drops ".lmf" and
    // then ".00012" to leave "/runs/beam". A name made of digits only leaves just the folder, and
    // "beam." keeps its dot in the single name but loses it in the base.
    const Case cases[] = {
        {"/runs/beam", "/runs/beam.lmf", "/runs/beam"},
        {"/runs/BEAM.LMF", "/runs/BEAM.LMF", "/runs/BEAM"},
        {"/runs/beam.00012.lmf", "/runs/beam.00012.lmf", "/runs/beam"},
        {"/runs/beam.lmf", "/runs/beam.lmf", "/runs/beam"},
        {"/runs/beam.", "/runs/beam..lmf", "/runs/beam"},
        {"/runs/12345.lmf", "/runs/12345.lmf", "/runs/"},
        // A folder with ".lmf" or digits in its name is not the file's extension or number.
        {"/data/old.lmf.d/beam", "/data/old.lmf.d/beam.lmf", "/data/old.lmf.d/beam"},
        {"/data/run.lmfx/beam.txt", "/data/run.lmfx/beam.txt.lmf", "/data/run.lmfx/beam.txt"},
        {"/data/00042/b", "/data/00042/b.lmf", "/data/00042/b"},
        {"/runs/beam.lmf.bak", "/runs/beam.lmf.bak.lmf", "/runs/beam.lmf.bak"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SingleFileName(c.path, "lmf"), c.single) << c.path;
        EXPECT_EQ(SeriesBaseName(c.path, "lmf"), c.series) << c.path;
    }
    EXPECT_EQ(SeriesBaseName("/q/cmd.00003.qcm", "qcm"), "/q/cmd");
    EXPECT_EQ(SingleFileName("/q/cmd", "qcm"), "/q/cmd.qcm");
}

TEST(NewSheet, TheStoredChoiceOpensItsPageAndOnlyOKStoresANewOne) {
    TestApplication();
    struct Case {
        std::int32_t stored;  // -1: no entry
        const char* page;
        bool fileChecked, hardwareChecked;
    };
    // A missing entry opens the file page with its button checked. The unknown value 7 lands on
    // the hardware page with neither button checked.
    const Case cases[] = {
        {-1, "CDNewSheetFileread", true, false},
        {IDC_NEW_READ_LMF, "CDNewSheetFileread", true, false},
        {IDC_NEW_READ_HARDWARE, "CDNewSheetHardware", false, true},
        {7, "CDNewSheetHardware", false, false},
    };
    for (const Case& c : cases) {
        ProfileScope profile;
        if (c.stored >= 0) profile.Store(c.stored);
        CDNewSheet sheet;
        // The sheet is not run modally here, so the test starts the page's initialisation itself.
        sheet.TypePage.OnInitPage();
        EXPECT_EQ(Page(sheet).objectName().toStdString(), c.page) << c.stored;
        EXPECT_EQ(Find<QRadioButton>(sheet, "Control1063")->isChecked(), c.fileChecked) << c.stored;
        EXPECT_EQ(Find<QRadioButton>(sheet, "Control1064")->isChecked(), c.hardwareChecked) << c.stored;
    }
    {
        ProfileScope profile;
        // The script has to be registered before DoModal, which does not return until the dialog
        // is closed. Hardware is chosen and then cancelled, so an entry in the profile would mean
        // the click alone had stored it.
        WhenModal("CDNewSheet", [](QDialog& d) {
            Click(d, "Control1064");
            Click(d, "Cancel");
        });
        CDNewSheet sheet;
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(profile.Stored(), -1);
        // Runs on the same, still empty profile: the only difference from the first round is OK in
        // place of Cancel.
        WhenModal("CDNewSheet", [](QDialog& d) {
            Click(d, "Control1064");
            Click(d, "OK");
        });
        CDNewSheet again;
        EXPECT_EQ(again.DoModal(), IDOK);
        EXPECT_EQ(profile.Stored(), IDC_NEW_READ_HARDWARE);
    }
}

TEST(NewSheet, SwitchingTheTypeKeepsWhatWasTypedAndResetsAnalysisAndMultiFile) {
    TestApplication();
    ProfileScope profile;
    CDNewSheet sheet;
    sheet.TypePage.OnInitPage();
    QWidget& file = Page(sheet);
    SetText(file, "FileName", "kept");
    SetText(file, "EventCount", "77");
    // Both controls are moved away from the state expected at the end; otherwise the reset after
    // switching could not be seen.
    Click(file, "NotUsingTheAnalysis");
    Click(file, "MultiFile");
    EXPECT_TRUE(Shown(file, "StartNumber"));
    EXPECT_TRUE(Shown(file, "LabelLMFBasename"));
    EXPECT_FALSE(Shown(file, "LabelLMFilename"));
    EXPECT_TRUE(Shown(file, "CommandFileBase"));
    Click(sheet, "Control1064");
    EXPECT_EQ(Page(sheet).objectName(), QStringLiteral("CDNewSheetHardware"));
    Click(sheet, "Control1063");
    // Fetched anew, since the tab was replaced twice. The typed texts must have survived, while
    // analysis is on again and the series controls are hidden.
    QWidget& back = Page(sheet);
    EXPECT_EQ(back.objectName(), QStringLiteral("CDNewSheetFileread"));
    EXPECT_EQ(Find<QLineEdit>(back, "FileName")->text(), QStringLiteral("kept"));
    EXPECT_EQ(Find<QLineEdit>(back, "EventCount")->text(), QStringLiteral("77"));
    EXPECT_TRUE(Find<QRadioButton>(back, "UsingTheAnalysis")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(back, "MultiFile")->isChecked());
    EXPECT_FALSE(Shown(back, "StartNumber"));
    EXPECT_FALSE(Shown(back, "AutoSave"));
    EXPECT_TRUE(Shown(back, "LabelLMFilename"));
    // The value behind the check box must be reset too, not only what the box shows.
    EXPECT_EQ(sheet.FilereadPage.Fields.MultiFile, 0);
}

TEST(NewSheet, OutOfRangeValuesAreRefusedAndTheSheetStaysOpen) {
    TestApplication();
    struct Case {
        bool hardware;
        const char* edit;
        const char* text;
        const char* message;  // nullptr: accepted
    };
    // The cases sit at the edges: a count of 0 is refused for hardware but accepted for a file,
    // 9223372036854775808 is one above the 64-bit signed maximum and 2147483648 one above the
    // 32-bit one. The row of nines fits no 64-bit integer, so it must be refused and not wrapped.
    // The file numbers are refused although MultiFile is not clicked.
    const Case cases[] = {
        {true, "EventCount", "0", "Please enter an integer between 1 and 9223372036854775807."},
        {false, "EventCount", "0", nullptr},
        {false, "EventCount", "9223372036854775808", "Please enter an integer between 0 and 9223372036854775807."},
        {false, "FirstEvent", "-3", "Please enter an integer."},
        {false, "FirstEvent", "", "Please enter an integer."},
        {true, "EndNumber", "2147483648", "Please enter an integer between 0 and 2147483647."},
        {false, "StartNumber", "99999999999999999999999", "Please enter an integer between 0 and 2147483647."},
    };
    for (const Case& c : cases) {
        ProfileScope profile;
        profile.Store(c.hardware ? IDC_NEW_READ_HARDWARE : IDC_NEW_READ_LMF);
        ScriptedPrompter prompter;
        Prompter* previous = SetPrompter(&prompter);
        CDNewSheet sheet;
        sheet.TypePage.OnInitPage();
        // Shown so that isVisible afterwards tells a sheet that stayed open from one that closed.
        sheet.show();
        // Digits-only edits take text as typed would not; the check stands behind it.
        if (auto* edit = Find<QLineEdit>(Page(sheet), c.edit)) {
            edit->setValidator(nullptr);
            edit->setText(QString::fromLatin1(c.text));
        }
        sheet.accept();
        // Put back before the checks, as the scripted prompter is local to this pass of the loop.
        SetPrompter(previous);
        if (c.message) {
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message}) << c.edit << " " << c.text;
            EXPECT_TRUE(sheet.isVisible()) << c.edit << " " << c.text;
            EXPECT_EQ(profile.Stored(), c.hardware ? IDC_NEW_READ_HARDWARE : IDC_NEW_READ_LMF);
        } else {
            EXPECT_TRUE(prompter.Texts().empty()) << c.edit;
            EXPECT_EQ(sheet.result(), QDialog::Accepted) << c.edit;
        }
    }
}

using Fill = std::function<void(QDialog&)>;

// The wizard filled as a user would, then OK; the run it prepares.
PreparedRun ThroughTheWizard(WizardRig& r, std::int32_t page, Fill fill) {
    // The stored choice makes the wizard open on the wanted page, so fill can go straight to its
    // fields.
    r.profile.Store(page);
    // Registered before the command, because NEWACQUISITION stays inside the modal dialog until OK
    // is clicked. The lambda holds its own copy of fill.
    WhenModal("CDNewSheet", [fill](QDialog& d) {
        fill(d);
        Click(d, "OK");
    });
    r.Run("NEWACQUISITION");
    return Prepared(r);
}

TEST(NewSheet, TheWizardPreparesTheSameRunAsTheEquivalentLine) {
    struct Case {
        const char* name;
        std::int32_t page;
        Fill fill;
        const char* line;
    };
    // Each line lists the values in a fixed order. FILEREAD takes the first event before the
    // count, as in 100,5000; HARD takes the count and then the comment. Both go on with first
    // number, last number, command file base, auto-save and auto-clear, so "0,0,1,2,,NO,YES"
    // leaves the command file base empty.
    const Case cases[] = {
        {"file, no analysis, first event and count", IDC_NEW_READ_LMF,
         [](QDialog& d) {
             QWidget& p = Page(d);
             Click(p, "NotUsingTheAnalysis");
             SetText(p, "FileName", "data.lmf");
             SetText(p, "FirstEvent", "100");
             SetText(p, "EventCount", "5000");
         },
         "NEWACQUISITION FILEREAD,data.lmf,NOANALYSIS,100,5000"},
        {"file without extension, all events", IDC_NEW_READ_LMF,
         [](QDialog& d) { SetText(Page(d), "FileName", "data"); }, "NEWACQUISITION FILEREAD,data"},
        {"hardware recording with a comment", IDC_NEW_READ_HARDWARE,
         [](QDialog& d) {
             QWidget& p = Page(d);
             SetText(p, "FileName", "rec");
             SetText(p, "EventCount", "1000");
             SetComment(p, "beam on");
         },
         "NEWACQUISITION HARD,rec,ANALYSIS,1000,beam on"},
        {"hardware series with command files and auto-save", IDC_NEW_READ_HARDWARE,
         [](QDialog& d) {
             QWidget& p = Page(d);
             Click(p, "MultiFile");
             SetText(p, "FileName", "ser");
             SetText(p, "EventCount", "500");
             SetComment(p, "c");
             SetText(p, "StartNumber", "2");
             SetText(p, "EndNumber", "4");
             SetText(p, "CommandFileBase", "cmd");
             Click(p, "AutoSave");
         },
         "NEWACQUISITION HARD,ser,ANALYSIS,500,c,2,4,cmd,YES,NO"},
        {"file series with auto-clear", IDC_NEW_READ_LMF,
         [](QDialog& d) {
             QWidget& p = Page(d);
             Click(p, "MultiFile");
             SetText(p, "FileName", "in");
             SetText(p, "EventCount", "0");
             SetText(p, "StartNumber", "1");
             SetText(p, "EndNumber", "2");
             Click(p, "AutoClear");
         },
         "NEWACQUISITION FILEREAD,in,ANALYSIS,0,0,1,2,,NO,YES"},
    };
    for (const Case& c : cases) {
        PreparedRun wizard, line;
        {
            // Each side gets its own rig in its own block: the first must have restored the
            // globals before the second installs its own.
            WizardRig r;
            // Large enough for the case that starts at event 100 and reads 5000. Of the series 1
            // to 2 only the first file is written.
            r.WriteFile("data.lmf", 20000);
            r.WriteFile("in.00001.lmf", 10);
            wizard = ThroughTheWizard(r, c.page, c.fill);
            EXPECT_TRUE(r.prompter.Texts().empty()) << c.name << ": " << testing::PrintToString(r.prompter.Texts());
        }
        {
            WizardRig r;
            r.WriteFile("data.lmf", 20000);
            r.WriteFile("in.00001.lmf", 10);
            r.Run(c.line);
            line = Prepared(r);
        }
        // Two runs that both failed would also compare equal, so the wizard's must have prepared
        // something. A series counts even if no single run is prepared yet.
        EXPECT_TRUE(wizard.prepared || wizard.series) << c.name;
        ExpectSameRun(wizard, line, c.name);
    }
}

TEST(NewSheet, CancelPreparesNothingAndStoresNothing) {
    WizardRig r;
    r.WriteFile("data.lmf", 10);
    WhenModal("CDNewSheet", [](QDialog& d) {
        // Changes the type as well, so that Cancel has a choice it could wrongly store.
        Click(d, "Control1064");
        SetText(Page(d), "FileName", "data.lmf");
        Click(d, "Cancel");
    });
    r.Run("NEWACQUISITION");
    EXPECT_FALSE(r.doc.IsRunPrepared());
    // Cancelling is the user's decision and must not count as a failed command.
    EXPECT_FALSE(r.doc.CommandError.load());
    EXPECT_EQ(r.profile.Stored(), -1);
    EXPECT_TRUE(r.prompter.Texts().empty());
}

// A name typed into the wizard is checked as the line's is: no recording
// replaces an existing file without the question.
TEST(NewSheet, ATypedNameOfAnExistingFileIsAskedAboutBeforeItIsOverwritten) {
    const char* const question = "File\n   taken.lmf\nfound!\n\nOverwrite file?";
    // A fresh rig for each answer: No must leave no run prepared, Yes must prepare it. The name is
    // typed as "taken" but asked about as "taken.lmf", so the extension is added before the file
    // is looked for.
    for (const int answer : {IDNO, IDYES}) {
        WizardRig r;
        r.WriteFile("taken.lmf", 3);
        r.prompter.PlanAnswer(answer);
        ThroughTheWizard(r, IDC_NEW_READ_HARDWARE, [](QDialog& d) { SetText(Page(d), "FileName", "taken"); });
        EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{question}) << answer;
        EXPECT_EQ(r.doc.IsRunPrepared(), answer == IDYES) << answer;
    }
    {
        // A series with one file of its range present.
        WizardRig r;
        // Number 3 lies inside the range 1 to 5, and one such file is enough to raise the question
        // for the whole series.
        r.WriteFile("s.00003.lmf", 3);
        r.prompter.PlanAnswer(IDNO);
        ThroughTheWizard(r, IDC_NEW_READ_HARDWARE, [](QDialog& d) {
            QWidget& p = Page(d);
            Click(p, "MultiFile");
            SetText(p, "FileName", "s");
            SetText(p, "StartNumber", "1");
            SetText(p, "EndNumber", "5");
        });
        EXPECT_EQ(r.prompter.Texts(),
                  std::vector<std::string>{"LMF-Files\n   s\nfound in the region of\n   00001 to 00005\n\nOverwrite files?"});
        EXPECT_TRUE(pMultiFile.IsEmpty());
    }
}

TEST(NewSheet, BrowseOnTheHardwarePageAsksOnceAndANoEmptiesTheName) {
    WizardRig r;
    r.WriteFile("old.lmf", 3);
    const std::string old = r.folder.File("old.lmf");
    const char* const question = "File\n   old.lmf\nfound!\n\nOverwrite file?";
    // No: the name is emptied and the dialog comes again; Cancel there ends Browse.
    r.dialogs.PlanChoice(r.folder.File("old"));
    // Planned answers are used in order: the first dialog returns "old", the reopened one is
    // cancelled. That makes the two requests counted below.
    r.dialogs.PlanCancel();
    r.prompter.PlanAnswer(IDNO);
    r.profile.Store(IDC_NEW_READ_HARDWARE);
    {
        CDNewSheet sheet;
        sheet.TypePage.OnInitPage();
        Click(Page(sheet), "BrowseFile");
        EXPECT_EQ(Find<QLineEdit>(Page(sheet), "FileName")->text(), QString());
        // An ASSERT, because the next line indexes into the list.
        ASSERT_EQ(r.dialogs.requests.size(), 2u);
        const FileDialogRequest& q = r.dialogs.requests[0];
        EXPECT_FALSE(q.Open);
        EXPECT_EQ(q.Flags, unsigned(OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT));
        EXPECT_EQ(q.Title, "Select List-Mode File");
        EXPECT_EQ(q.DefaultExtension, "lmf");
        EXPECT_EQ(q.InitialFolder, r.app.LMFPath);
    }
    EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{question});
    // Yes through Browse, then OK: the run is prepared without a second question.
    r.prompter.Clear();
    r.dialogs.PlanChoice(r.folder.File("old"));
    r.prompter.PlanAnswer(IDYES);
    ThroughTheWizard(r, IDC_NEW_READ_HARDWARE, [](QDialog& d) { Click(Page(d), "BrowseFile"); });
    // One text in all: the Yes given in Browse also covers the check made after OK.
    EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{question});
    EXPECT_TRUE(r.doc.IsRunPrepared());
    EXPECT_EQ(r.doc.ListMode.LMFPathName, old);
}

TEST(NewSheet, BrowseOnTheFilePageReopensUntilTheFileExistsAndTakesItsComment) {
    WizardRig r;
    r.WriteFile("beam.00003.lmf", 3);
    const std::string folder = r.folder.File("sub.lmf.d");
    r.profile.Store(IDC_NEW_READ_LMF);
    CDNewSheet sheet;
    sheet.TypePage.OnInitPage();
    QWidget& page = Page(sheet);
    // A single file in a folder named like a list-mode file gets its extension.
    r.dialogs.PlanChoice(folder + "/nosuch");
    // The file does not exist, so the dialog opens again and this Cancel ends it. Unlike a No on
    // the hardware page, the name stays in the field.
    r.dialogs.PlanCancel();
    Click(page, "BrowseFile");
    EXPECT_EQ(Find<QLineEdit>(page, "FileName")->text().toStdString(), folder + "/nosuch.lmf");
    EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{"File\n   nosuch.lmf\nnot found"});
    ASSERT_EQ(r.dialogs.requests.size(), 2u);
    // Series: the base of the chosen numbered file; found, so Browse ends.
    r.prompter.Clear();
    Click(page, "MultiFile");
    SetText(page, "StartNumber", "1");
    SetText(page, "EndNumber", "3");
    // The series is already switched on, so the chosen "beam.00003.lmf" is reduced to "beam", and
    // number 3 lies within 1 to 3.
    r.dialogs.PlanChoice(r.folder.File("beam.00003.lmf"));
    Click(page, "BrowseFile");
    EXPECT_EQ(Find<QLineEdit>(page, "FileName")->text().toStdString(), r.folder.File("beam"));
    EXPECT_TRUE(r.prompter.Texts().empty());
    // The requests add up over the test: two from the first Browse and a single one here, as the
    // dialog did not come again.
    EXPECT_EQ(r.dialogs.requests.size(), 3u);
    EXPECT_EQ(r.dialogs.requests.back().Title, "Select any List-Mode File of the set");
}

}  // namespace
