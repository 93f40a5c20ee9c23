// The run windows driven as a user meets them during a real file replay:
// the status thread opens the list-mode file status window and the rate
// thread the rate meter over the paused run; their timers refresh them from
// the document; End Status and a click on the rate meter end them, and the
// end of the run closes them; SHOW STATUS and SHOW RATEMETER ask for them. A
// request that finds no run tells the user so. A
// termination window shows after its delay with the stopper's text and its
// FORCE button ends the wait; a 2D smoothing shows the progress window over
// a disabled main window, and Cancel leaves the target as it was.
#include "support/LMFFixtureWriter.h"
#include "support/QtTestApplication.h"
#include "support/RunFixture.h"

#include "engine/runs/RunThreads.h"
#include "engine/runs/StatusRequests.h"
#include "platform/qt/QtPump.h"
#include "ui/runs/ProgressDlg.h"
#include "ui/runs/QtRunWindows.h"
#include "ui/runs/QtWindowFactory.h"
#include "ui/runs/StatusWindows.h"
#include "ui/runs/TerminationWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kChannels = 3;

void WriteReplayFile(const std::string& path, int count) {
    LMFFixtureHeader h;
    h.dataFormat = 2;  // 16-bit values
    h.valuesPerEvent = kChannels;
    h.userHeaderSize = 20;
    h.eventCount = static_cast<std::uint64_t>(count);
    LMFBytes bytes = BuildMagic64Header(h);
    bytes.U32(0x4D495356).U32(1).I32(kChannels).U64(7);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < kChannels; ++c) bytes.U16(static_cast<std::uint16_t>((i * 7 + c * 13) % 4096));
    WriteFileBytes(path, bytes.bytes);
}

template <class W>
W* FindWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            if (auto* typed = qobject_cast<W*>(w)) return typed;
    return nullptr;
}

QString Text(QWidget* window, const char* control) {
    if (auto* box = window->findChild<QLineEdit*>(QLatin1String(control))) return box->text();
    if (auto* label = window->findChild<QLabel*>(QLatin1String(control))) return label->text();
    return QStringLiteral("<no control %1>").arg(QLatin1String(control));
}

class RunWindowsTest : public ::testing::Test {
protected:
    RunWindowsTest() {
        TestApplication();
        pShowStatus = &statusMailbox;
        pShowRate = &rateMailbox;
    }
    ~RunWindowsTest() override {
        pShowStatus = nullptr;
        pShowRate = nullptr;
    }
    IRunHost& Host() { return f.threads.ThreadsOf(*f.doc)->Host(); }
    void PrepareReplay(int events = 5000) {
        ASSERT_TRUE(f.modulesLoaded);
        f.Run("PARAMETER 0,3");
        f.Run("COORDINATE c0,c1,c2");
        f.Run("DEFINE1DIMENSIONALSPECTRUM 0,4095,16,c0,,none,always,A");
        WriteReplayFile(f.folder.File("replay.lmf"), events);
        f.Run("NEWACQUISITION FILEREAD,replay.lmf");
        ASSERT_EQ(f.Status(), LM_STATUS_PAUSE);
    }
    void RequestStatus(int code, bool batch = false, bool multiFile = false) {
        PostStatusRequest(&Host(), batch, multiFile);
        SetStatusRequestKind(code);
        SetStatusRequestPending();
    }
    void RequestRate() {
        PostRateRequest(&Host(), false, false);
        SetRateRequestPending();
    }
    // Pumps until done() holds (or a generous limit).
    static bool PumpUntil(const std::function<bool()>& done) { return RunFixture::WaitFor(done, 60.0); }
    // Pumps for a while, letting timers fire.
    static void PumpFor(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            PumpMessages(false);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            Sleep(1);
        }
    }

    RunFixture f{"varnex-run-windows"};
    QtPump pump;
    CQtRunWindows windows;
    CShowStatus statusMailbox;
    CShowRate rateMailbox;
};

TEST_F(RunWindowsTest, FileStatusWindowFollowsTheReplayAndClosesWithTheRun) {
    PrepareReplay();
    RequestStatus(SHOWREQUEST_FILESTATUS);
    CDLMFileStatus* window = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (window = FindWindow<CDLMFileStatus>("CDLMFileStatus")) != nullptr; }));
    EXPECT_EQ(window->windowTitle(), "LM-File Read Status");
    EXPECT_TRUE(Text(window, "1091").endsWith("replay.lmf")) << Text(window, "1091").toStdString();
    EXPECT_EQ(Text(window, "1083"), "Pausing ListMode File");
    EXPECT_EQ(Text(window, "1134"), "16 bit integer");
    EXPECT_EQ(Text(window, "1089"), "3");
    EXPECT_EQ(Text(window, "1090"), "5000");
    EXPECT_EQ(Text(window, "1081"), "1");
    EXPECT_EQ(Text(window, "1082"), "0");
    EXPECT_EQ(Text(window, "1096"), "0 Events");
    EXPECT_EQ(Text(window, "1098"), "0 %");
    EXPECT_EQ(Text(window, "1100"), "EST 0 00:00:00");
    EXPECT_FALSE(window->findChild<QCheckBox*>("1125")->isVisible());  // neither a command file nor a series

    // Its timer picks up what changes in the document.
    f.Run("CONDITION c0,100,2000,inner");
    ASSERT_TRUE(PumpUntil([&] { return Text(window, "1082") == "1"; }));

    // The run goes on to its end: the window closes by itself.
    f.Run("STARTACQUISITION");
    ASSERT_TRUE(f.WaitForIdle());
    EXPECT_TRUE(PumpUntil([] { return FindWindow<CDLMFileStatus>("CDLMFileStatus") == nullptr; }));
    EXPECT_EQ(f.doc->SpectrumEventCount.load(), 5000);
    EXPECT_EQ(f.prompter.Count(), 0u) << (f.prompter.Count() ? f.prompter.Texts().front() : "");
}

TEST_F(RunWindowsTest, EndStatusEndsTheWindowAndLeavesTheRunAsItWas) {
    PrepareReplay();
    RequestStatus(SHOWREQUEST_HARDWARE, /*batch*/ true, false);
    CDHWStatus* window = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (window = FindWindow<CDHWStatus>("CDHWStatus")) != nullptr; }));
    EXPECT_EQ(window->windowTitle(), "Hardware Read Status");
    auto* check = window->findChild<QCheckBox*>("1126");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isVisible());
    EXPECT_EQ(check->text(), "End Auto File");
    window->findChild<QPushButton*>("2")->click();
    EXPECT_TRUE(PumpUntil([] { return FindWindow<CDHWStatus>("CDHWStatus") == nullptr; }));
    EXPECT_EQ(f.Status(), LM_STATUS_PAUSE);
    f.Run("STOPACQUISITION");
    EXPECT_TRUE(f.WaitForIdle());
}

TEST_F(RunWindowsTest, RateMeterShowsTheRateAndEndsOnAClick) {
    PrepareReplay();
    RequestRate();
    CDRateMeter* meter = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (meter = FindWindow<CDRateMeter>("CDRateMeter")) != nullptr; }));
    EXPECT_EQ(meter->windowTitle(), "Rate Meter");
    PumpFor(300);  // a tick of its timer
    EXPECT_EQ(meter->RateText(), "       0 Events/s");
    meter->findChild<QPushButton*>("1203")->click();
    EXPECT_TRUE(PumpUntil([] { return FindWindow<CDRateMeter>("CDRateMeter") == nullptr; }));
    EXPECT_EQ(f.Status(), LM_STATUS_PAUSE);
    f.Run("STOPACQUISITION");
    EXPECT_TRUE(f.WaitForIdle());
}

// The commands themselves over the paused replay: SHOW STATUS opens the
// file's status window and SHOW RATEMETER the rate meter, each on its
// thread, and the end of the run closes both.
TEST_F(RunWindowsTest, ShowStatusAndShowRateMeterOpenTheWindowsOfTheRun) {
    PrepareReplay();
    f.doc->CommandError = false;
    f.Run("SHOW STATUS");
    EXPECT_TRUE(PumpUntil([] { return FindWindow<CDLMFileStatus>("CDLMFileStatus") != nullptr; }));
    f.Run("SHOW R");
    EXPECT_TRUE(PumpUntil([] { return FindWindow<CDRateMeter>("CDRateMeter") != nullptr; }));
    EXPECT_FALSE(f.doc->CommandError.load());
    f.Run("STOPACQUISITION");
    ASSERT_TRUE(f.WaitForIdle());
    EXPECT_TRUE(PumpUntil([] {
        return FindWindow<CDLMFileStatus>("CDLMFileStatus") == nullptr && FindWindow<CDRateMeter>("CDRateMeter") == nullptr;
    }));
    EXPECT_EQ(f.prompter.Count(), 0u) << (f.prompter.Count() ? f.prompter.Texts().front() : "");
}

// A request that reaches the thread after its run has ended: the user is
// told, but the line that asked has long returned, so the command error that
// a later line would take as its own stays as it was.
TEST_F(RunWindowsTest, AStatusRequestThatFindsNoRunTellsTheUserOnly) {
    ASSERT_EQ(f.Status(), LM_STATUS_IDLE);
    f.doc->CommandError = false;
    RequestStatus(SHOWREQUEST_FILESTATUS);
    ASSERT_TRUE(PumpUntil([&] { return f.prompter.Count() > 0; }));
    EXPECT_EQ(f.prompter.Texts().front(),
              "The show status command works only\nif VarnexPC is in pausing or running\non- or off-line dataanalysis.");
    PumpFor(100);
    EXPECT_FALSE(f.doc->CommandError.load());
    EXPECT_EQ(FindWindow<CDLMFileStatus>("CDLMFileStatus"), nullptr);
}

// A stopper made on another thread: the window shows after its delay (here
// the real 5 s) and FORCE reaches the waiting thread.
TEST_F(RunWindowsTest, TerminationWindowShowsAfterItsDelayAndForceEndsTheWait) {
    std::atomic<bool> waiting{true}, forced{false};
    std::thread stopper([&] {
        auto window = GetRunWindows().CreateTerminationWindow("Pending termination of RATE thread");
        while (!window->ForcePressed()) Sleep(1);
        forced = true;
        waiting = false;
    });
    PumpFor(1000);
    EXPECT_EQ(FindWindow<CDTermination>("CDTermination"), nullptr);  // hidden while the wait is short
    CDTermination* window = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (window = FindWindow<CDTermination>("CDTermination")) != nullptr; }));
    EXPECT_EQ(window->windowTitle(), "VarnexPC 2011 (Info)");
    EXPECT_EQ(Text(window, "1240"), "Pending termination of RATE thread");
    window->findChild<QPushButton*>("1239")->click();
    EXPECT_TRUE(PumpUntil([&] { return !waiting.load(); }));
    stopper.join();
    EXPECT_TRUE(forced.load());
    // The handle's end takes the window away on this thread.
    EXPECT_TRUE(PumpUntil([] { return FindWindow<CDTermination>("CDTermination") == nullptr; }));
}

TEST(ProgressWindow, CancelConfirmedLeavesTheTargetAsItWas) {
    TestApplication();
    RunFixture f("varnex-progress");
    QtPump pump;
    CQtWindowFactory factory;
    QWidget mainWindow;
    mainWindow.show();
    factory.SetOwnerWindow(&mainWindow);
    IProgressWindowFactory* previous = SetProgressWindowFactory(factory.ProgressFactory());

    f.Run("PARAMETER 0,3");
    f.Run("COORDINATE c0,c1");
    f.Run("DEFINE2DIMENSIONALSPECTRUM 0,511,1,c0,,0,511,1,c1,,none,always,Source");
    f.Run("DEFINE2DIMENSIONALSPECTRUM 0,511,1,c0,,0,511,1,c1,,none,always,Target");
    ASSERT_EQ(f.doc->Spectra.size(), 2u);
    {
        auto guard = f.doc->Lock();
        CDoubleArray& source = f.Spectrum(0).Counts;
        for (int k = 0; k < source.GetSize(); ++k) source.SetAt(k, k % 17);
        CDoubleArray& target = f.Spectrum(1).Counts;
        for (int k = 0; k < target.GetSize(); ++k) target.SetAt(k, 5.0);
    }
    // A user who watches the bar move and then presses Cancel, and answers
    // Yes to the question.
    bool ownerWasDisabled = false;
    QString caption;
    int positionAtCancel = -1;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        CProgressDlg* dialog = FindWindow<CProgressDlg>("CProgressDlg");
        if (!dialog || dialog->Position() < 3) return;
        ownerWasDisabled = !mainWindow.isEnabled();
        caption = dialog->windowTitle();
        positionAtCancel = dialog->Position();
        dialog->findChild<QPushButton*>("2")->click();
        user.stop();
    });
    user.start(0);
    f.prompter.PlanAnswer(IDYES);
    f.Run("MEANSMOOTH 0,3,1");
    user.stop();

    EXPECT_TRUE(ownerWasDisabled);
    EXPECT_EQ(caption, "2 dimensional mean smooth");
    EXPECT_GE(positionAtCancel, 3);
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(FindWindow<CProgressDlg>("CProgressDlg"), nullptr);
    {
        auto guard = f.doc->Lock();
        const CDoubleArray& target = f.Spectrum(1).Counts;
        int changed = 0;
        for (int k = 0; k < target.GetSize(); ++k) changed += target.GetAt(k) != 5.0;
        EXPECT_EQ(changed, 0);
    }
    const std::vector<std::string> texts = f.prompter.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front(), "Are you sure you want to Cancel?");
    SetProgressWindowFactory(previous);
}

TEST(ProgressWindow, HundredStepsOfOneEndAtAHundredPercent) {
    TestApplication();
    QWidget owner;
    owner.show();
    {
        CProgressDlg dialog(5016, &owner);
        ASSERT_TRUE(dialog.Create());
        EXPECT_FALSE(owner.isEnabled());
        dialog.SetStep();
        for (int i = 0; i < 100; ++i) dialog.StepIt();
        EXPECT_EQ(dialog.PercentText(), "100%");
        dialog.StepIt();  // one too many stays full
        EXPECT_EQ(dialog.PercentText(), "100%");
        dialog.findChild<QPushButton*>("2")->click();
        EXPECT_TRUE(dialog.CheckCancelButton());
        EXPECT_FALSE(dialog.CheckCancelButton());
    }
    EXPECT_TRUE(owner.isEnabled());
}

}  // namespace
