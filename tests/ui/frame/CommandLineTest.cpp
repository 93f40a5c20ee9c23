// The command line of the main window: Enter hands the line to the active
// view, whose interpreter runs it on the document; lines that succeeded go to
// the top of the history, the placeholder comes and goes, the list keeps at
// most 256 lines, and Enter does nothing while a WAIT is pending or the key
// repeats.
#include "support/QtFrameFixture.h"

#include "app/application/VarnexApp.h"
#include "platform/qt/QtPump.h"
#include "utilities/Bridge.h"

#include <QElapsedTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
constexpr const char* kPlaceholder = "*** empty list ***";

class CommandLineTest : public ::testing::Test, public QtFrameFixture {
protected:
    CommandLineTest() : QtFrameFixture("varnex-command-line") {
        // SHOW passes its handler's result on, so its success is the test's
        // to choose: "show ok" succeeds, "show no" fails.
        Interpreter().ReplaceHandler("SHOW", [this](CommandCall& call) {
            runs.push_back(call.CommandLine);
            documents.push_back(call.Document);
            if (call.Token(1) == "echo") call.CommandLine = "Show Echo,final form";
            return call.Token(1) == "no" ? 0 : 1;
        });
    }

    Lines runs;
    std::vector<CVarnexDoc*> documents;
};

TEST_F(CommandLineTest, EnterRunsTheLineThroughTheViewAndASuccessfulLineGoesToTheTop) {
    EXPECT_EQ(Box().Lines(), Lines{kPlaceholder});
    Type("show ok");
    EXPECT_EQ(runs, Lines{"show ok"});
    EXPECT_EQ(documents, std::vector<CVarnexDoc*>{&doc});
    EXPECT_EQ(Box().Lines(), Lines{"show ok"});
    EXPECT_EQ(Box().EditText(), "");
    Type("show ok,2");
    EXPECT_EQ(Box().Lines(), (Lines{"show ok,2", "show ok"}));
    // The box's list shows the same lines.
    ASSERT_EQ(Box().count(), 2);
    EXPECT_EQ(Box().itemText(0).toStdString(), "show ok,2");
    // The line the history keeps is the interpreter's final form.
    Type("show echo");
    EXPECT_EQ(Box().Entry(0), "Show Echo,final form");
}

TEST_F(CommandLineTest, WhatEntersTheHistoryAndWhenThePlaceholderComesBack) {
    struct Case {
        std::string line;
        Lines before;
        Lines after;
    };
    for (const Case& c : {
             Case{"show ok", {kPlaceholder}, {"show ok"}},
             Case{"show no", {kPlaceholder}, {kPlaceholder}},          // failed: placeholder back
             Case{"", {kPlaceholder}, {kPlaceholder}},                 // empty line
             Case{"show no", {"a", "b"}, {"a", "b"}},
             Case{"show ok", {"a", kPlaceholder}, {"show ok", "a"}},  // placeholder removed
             Case{"   ", {"a"}, {"a"}},
         }) {
        Box().ReplaceAll(c.before);
        Type(c.line);
        EXPECT_EQ(Box().Lines(), c.after) << "'" << c.line << "'";
        EXPECT_EQ(Box().EditText(), "") << "'" << c.line << "'";
    }
}

TEST_F(CommandLineTest, TheHistoryKeepsAtMost256Lines) {
    Lines full;
    for (int i = 0; i < 256; ++i) full.push_back("line " + std::to_string(255 - i));
    Box().ReplaceAll(full);
    Type("show ok");
    ASSERT_EQ(Box().Count(), 256);
    EXPECT_EQ(Box().Entry(0), "show ok");
    EXPECT_EQ(Box().Entry(255), "line 1");  // "line 0" (the oldest) dropped
    EXPECT_EQ(Box().count(), 256);

    // Lines that a command file entered beyond the limit are trimmed by the
    // next Enter as well.
    for (int i = 0; i < 10; ++i) Box().InsertAtTop("file line");
    Type("show no");
    EXPECT_EQ(Box().Count(), 256);
}

TEST_F(CommandLineTest, EnterDoesNothingWhileAWaitIsPendingOrTheKeyRepeats) {
    Box().ReplaceAll({"a"});
    WaitMode = 1;
    Type("show ok");
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(Box().EditText(), "show ok");
    EXPECT_EQ(Box().Lines(), Lines{"a"});
    WaitMode = 0;

    Type("show ok", /*autoRepeat=*/true);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(Box().EditText(), "show ok");
    PressKey(Box().lineEdit(), Qt::Key_Return, false, Qt::AltModifier);  // full screen, not a line
    EXPECT_TRUE(runs.empty());
    PressKey(Box().lineEdit(), Qt::Key_Enter, false, Qt::KeypadModifier);  // the keypad's Enter runs it
    EXPECT_EQ(runs, Lines{"show ok"});
}

TEST_F(CommandLineTest, WithoutAViewEnterSendsNothing) {
    frame->SetView(nullptr, nullptr);
    Type("show ok");
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(Box().EditText(), "show ok");
    EXPECT_EQ(Box().Lines(), Lines{kPlaceholder});
}

TEST_F(CommandLineTest, WhenTheProgramIsClosingTheBoxIsLeftAlone) {
    Interpreter().ReplaceHandler("EXIT", [](CommandCall&) { return static_cast<int>(CMDRESULT_EXIT); });
    Box().ReplaceAll({"a"});
    Type("exit");
    EXPECT_EQ(Box().EditText(), "exit");
    EXPECT_EQ(Box().Lines(), Lines{"a"});
}

TEST_F(CommandLineTest, DeleteCommandHistoryLeavesThePlaceholderAlone) {
    Box().ReplaceAll({"a", "b", "c"});
    ASSERT_TRUE(frame->SendCommand(32788));
    EXPECT_EQ(Box().Lines(), Lines{kPlaceholder});
    EXPECT_EQ(Box().count(), 1);
}

TEST_F(CommandLineTest, LinesFromAnotherThreadReachTheListOnTheInterfaceThread) {
    Box().ReplaceAll({"a"});
    Box().SetEditText("typing");
    std::thread worker([this] {
        Box().InsertAtTop("from worker");
        EXPECT_EQ(Box().Count(), 2);  // the lines are there at once
    });
    worker.join();
    ProcessPendingEvents();
    ASSERT_EQ(Box().count(), 2);
    EXPECT_EQ(Box().itemText(0).toStdString(), "from worker");
    EXPECT_EQ(Box().EditText(), "typing");
}

TEST_F(CommandLineTest, ALineThatAModuleSendsFromAWorkerRunsOnTheInterfaceThreadOutsideTheHistory) {
    CVarnexApp application;
    application.Install();
    {
        QtPump pump;
        std::thread::id ranOn;
        Interpreter().ReplaceHandler("SHOW", [&ranOn](CommandCall&) {
            ranOn = std::this_thread::get_id();
            return 1;
        });
        std::atomic<int> result{-1};
        std::thread module([&result] { result = ExecuteCommand("show ok"); });
        // The interface thread's event loop serves the sent line.
        QElapsedTimer waited;
        waited.start();
        while (result.load() == -1 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        module.join();
        EXPECT_EQ(result.load(), 1);
        EXPECT_EQ(ranOn, std::this_thread::get_id());
        EXPECT_EQ(Box().Lines(), Lines{kPlaceholder});
    }
    application.Uninstall();
}

TEST_F(CommandLineTest, ExecuteViewCommandRunsWithEchoAndNeedsAView) {
    EXPECT_TRUE(frame->ExecuteViewCommand("show ok,echoed"));
    EXPECT_EQ(runs, Lines{"show ok,echoed"});
    EXPECT_EQ(Box().Entry(0), "show ok,echoed");
    frame->SetView(nullptr, nullptr);
    EXPECT_FALSE(frame->ExecuteViewCommand("show ok"));
}

}  // namespace

namespace {

// Types text into the command line one key at a time, as a keyboard does,
// with the frame's focus rule (which deselects the edit field) between keys.
void TypeKeyByKey(CMainFrame& frame, QLineEdit& edit, const std::string& text) {
    for (const char c : text) {
        const QString character(QChar::fromLatin1(c));
        const int key = QChar::fromLatin1(c).toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, character);
        QCoreApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, character);
        QCoreApplication::sendEvent(&edit, &release);
        ProcessPendingEvents();
        frame.ApplyFocusRule();
        edit.deselect();
    }
}

}  // namespace

TEST_F(CommandLineTest, TypedKeysRunExactlyWhatWasTypedWhateverTheHistoryHolds) {
    frame->show();
    frame->activateWindow();
    ProcessPendingEvents();
    struct Case {
        Lines history;
        std::string typed;
    };
    // A history line that begins with the typed text, one that the typed text
    // leaves by its last key, and one that the typed text passes.
    for (const Case& c : {
             Case{{"show ok,VIEWSPECTRUM 2"}, "show ok,VIEWSPECTRUM 3"},
             Case{{"show ok,MODE LINLIN"}, "show ok,MODE LIN"},
             Case{{"show ok,long tail of a line", "show ok,l"}, "show ok"},
             Case{{"show ok,abc", "show ok,abd"}, "show ok,ab"},
         }) {
        runs.clear();
        Box().ReplaceAll(c.history);
        ProcessPendingEvents();
        Box().lineEdit()->setFocus();
        TypeKeyByKey(*frame, *Box().lineEdit(), c.typed);
        EXPECT_EQ(Box().EditText(), c.typed);
        PressKey(Box().lineEdit(), Qt::Key_Return);
        EXPECT_EQ(runs, Lines{c.typed}) << c.typed;
        EXPECT_EQ(Box().Entry(0), c.typed);
    }
}

TEST_F(CommandLineTest, LinesFromACommandFileEnterTheListOneByOneAndKeepTheTypedText) {
    Box().ReplaceAll({"older"});
    ProcessPendingEvents();
    Box().SetEditText("half typed");
    for (int i = 0; i < 5; ++i) Box().InsertAtTop("line " + std::to_string(i));
    ProcessPendingEvents();
    EXPECT_EQ(Box().EditText(), "half typed");
    ASSERT_EQ(Box().count(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Box().itemText(i).toStdString(), "line " + std::to_string(4 - i));
    EXPECT_EQ(Box().itemText(5).toStdString(), "older");
    // A whole change after single insertions leaves the list equal to the lines.
    Box().InsertAtTop("line 5");
    Box().ReplaceAll({"a", "b"});
    Box().InsertAtTop("c");
    ProcessPendingEvents();
    ASSERT_EQ(Box().count(), 3);
    EXPECT_EQ(Box().itemText(0).toStdString(), "c");
    EXPECT_EQ(Box().itemText(2).toStdString(), "b");
}
