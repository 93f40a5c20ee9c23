// The PM7 commands of the main window against the simulated module: each
// dialog driven as a user would, the settings block loaded from the
// configuration before it and saved after OK (Quit for the measurement),
// never after Cancel; the measurement started and stopped from its dialog,
// with the module's register writes compared with the expected sequence.
#include "support/QtDialogDriver.h"
#include "support/QtFrameFixture.h"

#include "app/application/VarnexApp.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "pm7/PM7App.h"
#include "pm7/PM7Board.h"
#include "pm7/PM7Measurement.h"
#include "pm7/SimulatedPM7.h"
#include "portway/SimulatedPortSpace.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/FrameCommandIds.h"
#include "ui/pm7/PM7Commands.h"
#include "ui/pm7/PM7MeasureDialog.h"
#include "ui/pm7/QtPM7Dialogs.h"
#include "utilities/XMLProfile.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs the main window's three PM7 commands and checks what they leave in the configuration, on
// the simulated ports and in the document. A test that opens a dialog queues its script with
// WhenModal before sending the command, because the command returns only after the script has
// closed the dialog; the profile is read afterwards. The fixture swaps process-wide hooks for its
// own: profile pointer, dialog provider, clock and notice pause. Its destructor undoes this, so
// one test's settings do not reach the next.
constexpr const char* kInfo = "Settings\\PM7\\Info";
constexpr const char* kConfig = "Settings\\PM7\\Config";
constexpr const char* kMeasure = "Settings\\PM7\\Measure";

// Types text into an edit key by key, as the keyboard does.
void TypeInto(QWidget& dialog, const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(dialog, name);
    if (!edit) return;
    edit->setFocus();
    // With the old text selected the first key replaces it; otherwise "5" typed into a field
    // holding "1024" would be inserted into the old number.
    edit->selectAll();
    for (const QChar ch : text) {
        // QLineEdit inserts the event's text, so key code 0 is enough. sendEvent delivers at once,
        // so a message raised by a key is already recorded when TypeInto returns.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(edit, &press);
    }
}

QString LabelText(QWidget& dialog, const char* name) {
    auto* label = Find<QLabel>(dialog, name);
    return label ? label->text() : QString();
}

// A missing button reads as unchecked, so only a true result also shows that the button exists.
bool Checked(QWidget& dialog, const char* name) {
    auto* button = Find<QAbstractButton>(dialog, name);
    return button && button->isChecked();
}

class PM7DialogsTest : public ::testing::Test, public QtFrameFixture {
protected:
    PM7DialogsTest() : QtFrameFixture("varnex-pm7-dialogs") {
        profile->LoadFile(folder.File("profile.xml"));
        previousProfile = pxmlProfile;
        // The global pointer only borrows the profile; the fixture owns it and takes the pointer
        // back before the member is destroyed.
        pxmlProfile = profile.get();
        SetPM7Dialogs(&dialogs);
        ApplyPM7BoardSettings(CPM7BoardSettings{});
        SimulatedPortSpace().ClearWrites();
        savedClock = PM7MeasureClock();
        // Time stands still until a test changes now. The lambda holds this, so it must not
        // outlive the fixture.
        PM7MeasureClock() = [this] { return now; };
        CachedPM7ID(true);
        savedPause = PM7NoticePause();
        // Adds up the requested pauses instead of waiting, so a start with long notices takes no
        // real time; events still run as they would during a wait.
        PM7NoticePause() = [this](int milliseconds) {
            pausedMilliseconds += milliseconds;
            QCoreApplication::processEvents();
        };
    }
    // The body runs before the members are destroyed, so the hooks that point to dialogs, profile
    // and this are gone while those still exist.
    ~PM7DialogsTest() override {
        PM7NoticePause() = savedPause;
        PM7MeasureClock() = savedClock;
        SetPM7Dialogs(nullptr);
        ApplyPM7BoardSettings(CPM7BoardSettings{});
        pxmlProfile = previousProfile;
    }
    // -12345 comes back for a key that was never written, which tells "not saved" apart from a
    // saved 0.
    int Int(const char* section, const char* key) { return profile->GetXMLProfileInt(section, key, -12345); }
    std::string String(const char* section, const char* key) {
        return profile->GetXMLProfileString(section, key, "<none>");
    }

    std::unique_ptr<CXMLProfile> profile = std::make_unique<CXMLProfile>();
    CXMLProfile* previousProfile = nullptr;
    CQtPM7Dialogs dialogs;
    PM7Clock savedClock;
    std::function<void(int)> savedPause;
    int pausedMilliseconds = 0;
    // Seconds on the test's clock. The expected times depend on differences only, not on this
    // start value.
    std::int64_t now = 5000;
};

TEST_F(PM7DialogsTest, InfoShowsTheModuleAndSavesItsSwitchesOnOkOnly) {
    WhenModal(QStringLiteral("CDPM7Info"), [](QDialog& d) {
        EXPECT_EQ(LabelText(d, "3000"), QStringLiteral("0x0002a7"));
        // A configuration without PM7 sections gives the defaults.
        EXPECT_TRUE(Checked(d, "3001"));
        EXPECT_TRUE(Checked(d, "3002"));
        EXPECT_TRUE(Checked(d, "3003"));
        EXPECT_TRUE(Checked(d, "3005"));
        // Changes two settings first, so that Cancel has something to discard.
        Click(d, "3006");
        Click(d, "3002");
        PressCancel(d);
    });
    EXPECT_TRUE(frame->SendCommand(ID_PM7_INFO));
    // Cancel leaves the configuration as it was: nothing written.
    EXPECT_EQ(Int(kInfo, "OZTriggerMode"), -12345);
    EXPECT_EQ(Int(kConfig, "OffsetX"), -12345);

    WhenModal(QStringLiteral("CDPM7Info"), [](QDialog& d) {
        Click(d, "3006");
        // Unchecks the switch, which is on again after the Cancel. Had the first click been kept,
        // this one would turn it back on and ClearAfterRead would be saved as 1.
        Click(d, "3002");
        PressOK(d);
    });
    EXPECT_TRUE(frame->SendCommand(ID_PM7_INFO));
    // The trigger mode is stored as the number of the chosen button, the switches as 0 or 1.
    EXPECT_EQ(Int(kInfo, "OZTriggerMode"), 3006);
    EXPECT_EQ(Int(kInfo, "ClearAfterRead"), 0);
    EXPECT_EQ(Int(kInfo, "InitializeMemory"), 1);
    // The whole block is saved, with the other sections' defaults.
    EXPECT_EQ(Int(kConfig, "OffsetX"), 1024);
    EXPECT_EQ(Int(kMeasure, "Measure Time in s"), 300);

    // The next dialog starts from what was saved.
    WhenModal(QStringLiteral("CDPM7Info"), [](QDialog& d) {
        EXPECT_TRUE(Checked(d, "3006"));
        EXPECT_FALSE(Checked(d, "3002"));
        PressCancel(d);
    });
    EXPECT_TRUE(frame->SendCommand(ID_PM7_INFO));
}

TEST_F(PM7DialogsTest, SetupOpensWithTheDefaultsRefusesOffsetsThatDoNotFitAndSavesOnOk) {
    WhenModal(QStringLiteral("CDPM7Config"), [this](QDialog& d) {
        EXPECT_TRUE(Checked(d, "1000"));
        const std::pair<const char*, const char*> edits[] = {
            {"1021", "1024"}, {"1022", "1024"}, {"1023", "0"},    {"1017", "0"},    {"1018", "4095"},
            {"1019", "0"},    {"1020", "4095"}, {"1026", "0"},    {"1027", "2047"}, {"1028", "0"},
            {"1029", "2047"}};
        for (const auto& [name, text] : edits) {
            auto* edit = Find<QLineEdit>(d, name);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QString::fromLatin1(text)) << name;
        }
        const std::pair<const char*, const char*> lists[] = {
            {"1037", "1"}, {"1038", "1"}, {"1039", "1"}, {"1036", "8"}, {"1040", "550"}};
        for (const auto& [name, text] : lists) {
            auto* box = Find<QComboBox>(d, name);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->currentText(), QString::fromLatin1(text)) << name;
        }
        // 70000 does not fit the 16-bit register: reported as it is typed.
        prompter.Clear();
        // The keys build 7, 70, 700, 7000 and 70000; only the last exceeds 32767, so the report
        // comes with the fifth key.
        TypeInto(d, "1021", QStringLiteral("70000"));
        ASSERT_GE(prompter.Count(), 1u);
        EXPECT_EQ(prompter.Texts().back(), "Please enter an integer between -32768 and 32767.");
        // OK refuses it and keeps the dialog open.
        prompter.Clear();
        PressOK(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(prompter.Count(), 1u);
        TypeInto(d, "1021", QStringLiteral("-200"));
        TypeInto(d, "1029", QStringLiteral("1023"));
        Click(d, "1002");
        Choose(d, "1039", 5);
        Choose(d, "1040", 0);
        // Typing "-200" passes through a lone minus sign, which may be reported as well. Clearing
        // here makes the count after OK speak for OK alone.
        prompter.Clear();
        PressOK(d);
        EXPECT_EQ(prompter.Count(), 0u);
    });
    EXPECT_TRUE(frame->SendCommand(ID_PM7_CONFIG));
    EXPECT_EQ(Int(kConfig, "OffsetX"), -200);
    EXPECT_EQ(Int(kConfig, "RegionYMax"), 1023);
    EXPECT_EQ(Int(kConfig, "PM7 Mode"), 1002);
    EXPECT_EQ(Int(kConfig, "Reduce for Z"), 5);
    EXPECT_EQ(Int(kConfig, "Open Time in ns"), 0);
    // The script left this setting alone, and no list opened showing 3, so the stored number is
    // not the text on display.
    EXPECT_EQ(Int(kConfig, "Reduce for Oszi"), 3);

    WhenModal(QStringLiteral("CDPM7Config"), [](QDialog& d) {
        TypeInto(d, "1022", QStringLiteral("5"));
        Click(d, "1003");
        PressCancel(d);
    });
    EXPECT_TRUE(frame->SendCommand(ID_PM7_CONFIG));
    // The earlier OK saved the whole block, so the untouched OffsetY stands at 1024, and that is
    // what Cancel must leave instead of the typed 5.
    EXPECT_EQ(Int(kConfig, "OffsetY"), 1024);
    EXPECT_EQ(Int(kConfig, "PM7 Mode"), 1002);
}

TEST_F(PM7DialogsTest, MeasurementStartedAndStoppedFromItsDialogProgramsTheModule) {
    // Filled inside the script right after Start, because stopping and later steps may add writes
    // that do not belong to the start.
    std::vector<PortWrite> startWrites;
    WhenModal(QStringLiteral("CDPM7Measure"), [&](QDialog& d) {
        auto& dialog = static_cast<CDPM7Measure&>(d);
        // "Save after Measurement" is set by default: its companions show.
        EXPECT_TRUE(Find<QWidget>(d, "3022")->isVisibleTo(&d));
        Click(d, "3021");
        EXPECT_FALSE(Find<QWidget>(d, "3022")->isVisibleTo(&d));
        EXPECT_FALSE(Find<QWidget>(d, "3023")->isVisibleTo(&d));
        TypeInto(d, "3009", QStringLiteral("3"));
        TypeInto(d, "3010", QStringLiteral("10"));
        // Cleared directly before Start, so the first recorded write is the first one of the
        // start; the comparison with reset below counts on that.
        SimulatedPortSpace().ClearWrites();
        Click(d, "3013");
        ASSERT_TRUE(dialog.IsRunning());
        startWrites = SimulatedPortSpace().Writes();
        EXPECT_EQ(Find<QPushButton>(d, "3013")->text(), QStringLiteral("Stop"));
        for (const char* name : {"3018", "Cancel", "3009", "3010", "3014", "3015"})
            EXPECT_FALSE(Find<QWidget>(d, name)->isEnabled()) << name;
        // While it runs, Escape and the close box do nothing.
        d.reject();
        EXPECT_TRUE(d.isVisible());
        // Two seconds pass on the test's clock and the timer handler is called by hand. Of the 3 s
        // update time 1 s is left, of the 10 s measuring time 8 s.
        now += 2;
        dialog.OnTimer();
        EXPECT_EQ(LabelText(d, "3016"), QStringLiteral("1 s"));
        EXPECT_EQ(LabelText(d, "3017"), QStringLiteral("8 s"));
        EXPECT_EQ(Find<QProgressBar>(d, "3012")->value(), 2);
        EXPECT_EQ(Find<QProgressBar>(d, "3012")->maximum(), 10);
        Click(d, "3013");  // Stop
        EXPECT_FALSE(dialog.IsRunning());
        EXPECT_EQ(LabelText(d, "3017"), QStringLiteral("0 s"));
        // Stopping fills the update bar to its full 3 although only 2 s had passed, and the
        // remaining time above drops from 8 s to 0 s.
        EXPECT_EQ(Find<QProgressBar>(d, "3011")->value(), 3);
        EXPECT_EQ(Find<QPushButton>(d, "3013")->text(), QStringLiteral("Start"));
        // Quit has to be enabled again before it is clicked, since the dialog closes only when no
        // measurement runs.
        EXPECT_TRUE(Find<QWidget>(d, "3018")->isEnabled());
        Click(d, "3018");  // Quit
    });
    EXPECT_TRUE(frame->SendCommand(ID_PM7_MEASURE));

    // The start: the search's probes, the probe of the found base, then the
    // programming with both memory banks initialised.
    ASSERT_FALSE(startWrites.empty());
    const CSimulatedPM7& module = *SimulatedPM7();
    EXPECT_EQ(module.InitializedBanks, (std::vector<std::uint16_t>{1, 5}));
    EXPECT_EQ(pausedMilliseconds, 10000);
    EXPECT_EQ(module.BankA[14], 0x40);
    // Each entry reads port, width, value, in the order of the arguments of Out.
    const std::vector<PortWrite> tail = {{0x302, 2, 5}, {0x30C, 2, 0x202}, {0x30C, 2, 0}};
    // Guards the iterator arithmetic below: end() - 3 needs at least three writes. The 3 must
    // change together with the length of tail, and the guard also covers the three entries of
    // reset.
    ASSERT_GE(startWrites.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), startWrites.end() - 3));
    const std::vector<PortWrite> reset = {{0x30C, 2, 0}, {0x30C, 2, 0x101}, {0x30C, 2, 0}};
    EXPECT_TRUE(std::equal(reset.begin(), reset.end(), startWrites.begin()));
    // Quit saved the inputs.
    EXPECT_EQ(Int(kMeasure, "Update Time in s"), 3);
    EXPECT_EQ(Int(kMeasure, "Measure Time in s"), 10);
    EXPECT_EQ(Int(kMeasure, "Auto Save Spectra"), 0);
}

TEST_F(PM7DialogsTest, CancelledMeasurementSavesNothingAndAutodefineKeepsSpectraDuringARun) {
    doc.CreateSpectrum();
    doc.CreateSpectrum();
    // A paused run still counts as active, so Start with 3014 chosen must be refused before any
    // port is written.
    doc.ListModeStatus = LM_STATUS_PAUSE;
    WhenModal(QStringLiteral("CDPM7Measure"), [this](QDialog& d) {
        Click(d, "3014");
        SimulatedPortSpace().ClearWrites();
        prompter.Clear();
        Click(d, "3013");
        EXPECT_FALSE(static_cast<CDPM7Measure&>(d).IsRunning());
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_NE(prompter.Texts()[0].find("A run is active"), std::string::npos);
        EXPECT_TRUE(SimulatedPortSpace().Writes().empty());
        EXPECT_TRUE(Find<QWidget>(d, "Cancel")->isEnabled());
        TypeInto(d, "3010", QStringLiteral("77"));
        PressCancel(d);
    });
    EXPECT_TRUE(frame->SendCommand(ID_PM7_MEASURE));
    // Back to idle, or the second part would meet the same refusal instead of the question.
    doc.ListModeStatus = LM_STATUS_IDLE;
    EXPECT_EQ(doc.Spectra.size(), 2u);
    EXPECT_TRUE(doc.CommandError.load());
    EXPECT_EQ(Int(kMeasure, "Measure Time in s"), -12345);

    // Outside a run the question is asked; OK deletes the spectra.
    doc.CommandError = false;
    WhenModal(QStringLiteral("CDPM7Measure"), [this](QDialog& d) {
        auto& dialog = static_cast<CDPM7Measure&>(d);
        Click(d, "3014");
        prompter.Clear();
        // The answer is planned before the click, because the question is asked while the click is
        // being handled.
        prompter.PlanAnswer(IDOK);
        Click(d, "3013");
        EXPECT_TRUE(dialog.IsRunning());
        EXPECT_NE(prompter.Texts().at(0).find("There are spectra defined"), std::string::npos);
        // The same button now stops the measurement; while it ran, Cancel would be disabled and
        // the dialog would stay open.
        Click(d, "3013");
        PressCancel(d);
    });
    EXPECT_TRUE(frame->SendCommand(ID_PM7_MEASURE));
    // Cancel discards the dialog's inputs but does not bring the spectra back. The current
    // spectrum must be null too, as the object it pointed to is deleted.
    EXPECT_TRUE(doc.Spectra.empty());
    EXPECT_EQ(doc.CurrentSpectrum, nullptr);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PM7DialogsTest, CommandsAreDisabledWhenNoModuleAnswers) {
    SimulatedPortSpace().DetachAll();
    ForgetPM7Base();
    // The order counts: modules detached, known base forgotten, ID read again, and only then the
    // actions updated, so that they do not reflect the module found in the constructor.
    CachedPM7ID(true);
    frame->Commands().UpdateAll();
    for (const int command : {ID_PM7_INFO, ID_PM7_CONFIG, ID_PM7_MEASURE}) {
        EXPECT_FALSE(frame->Commands().Action(command)->isEnabled()) << command;
        EXPECT_FALSE(frame->SendCommand(command));
    }
    EXPECT_EQ(Int(kInfo, "OZTriggerMode"), -12345);
}

// A port space that refuses every permission, as the machine's ports do for
// a process without CAP_SYS_RAWIO.
class CRefusingPortSpace : public IPortSpace {
public:
    // As the machine's space does: every access asks first.
    std::uint32_t In(std::uint16_t port, int width) override {
        std::string error;
        RequestAccess(port, static_cast<std::uint16_t>(width), error);
        // The read yields a value even though access was refused; the search must still end with
        // ID 0.
        return 0xFFFF;
    }
    // Records the port instead of writing, so a probe that ignores the refusal shows up in
    // touched.
    void Out(std::uint16_t port, int, std::uint32_t) override { touched.push_back(port); }
    bool RequestAccess(std::uint16_t first, std::uint16_t, std::string& error) override {
        error = "No permission for the I/O ports starting at " + std::to_string(first) + ".";
        NotePortAccessRefusal(error);
        return false;
    }
    std::vector<std::uint16_t> touched;
};

TEST_F(PM7DialogsTest, RefusedPortPermissionIsReportedOnceAndNoPortIsWritten) {
    CRefusingPortSpace refusing;
    SetPortSpace(&refusing);
    // Drops the base found by the constructor, so that the search runs again through the refusing
    // space.
    ForgetPM7Base();
    prompter.Clear();
    EXPECT_EQ(CachedPM7ID(true), 0);
    ProcessPendingEvents();
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_NE(prompter.Texts()[0].find("The PM7 module cannot be reached."), std::string::npos);
    EXPECT_NE(prompter.Texts()[0].find("No permission for the I/O ports"), std::string::npos);
    // The probes asked first and wrote nothing.
    EXPECT_TRUE(refusing.touched.empty());
    // The same refusal again is not told twice.
    EXPECT_EQ(CachedPM7ID(true), 0);
    // Lets a queued second message appear before the count; without this step it could go
    // unnoticed.
    ProcessPendingEvents();
    EXPECT_EQ(prompter.Count(), 1u);
    frame->Commands().UpdateAll();
    EXPECT_FALSE(frame->Commands().Action(ID_PM7_MEASURE)->isEnabled());
    // The port space is a local object and dies before the fixture's destructor runs, so it is
    // unhooked here.
    SetPortSpace(nullptr);
    NotePortAccessRefusal("");
}

}  // namespace
