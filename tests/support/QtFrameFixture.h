// The main window over a document with every service faked but the window
// itself: the Qt application, a scratch working folder, the scripted
// prompter, application services, worker threads and file dialogs, the
// document, then the frame with its view (destroyed first).
#pragma once

#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeWorkerThreads.h"
#include "support/QtTestApplication.h"
#include "support/ScratchFolder.h"

#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "platform/Prompt.h"
#include "ui/frame/InputBox.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"

#include <memory>
#include <string>

struct QtFrameFixture {
    explicit QtFrameFixture(const std::string& folderTag = "varnex-frame") : folder(folderTag) {
        doc.OnNewDocument();
        doc.SetModifiedFlag(false);
        frame = OpenMainWindow(doc);
        ProcessPendingEvents();
        threads.calls.clear();
    }
    ~QtFrameFixture() {
        WaitMode = 0;
        frame.reset();
    }

    CInputBox& Box() const { return *frame->InputBox(); }
    IVarnexView& View() const { return *frame->GetActiveView(); }
    CVarnexCommand& Interpreter() const { return *frame->GetActiveView()->GetInterpreter(); }
    // Types text into the command line and presses Enter.
    void Type(const std::string& text, bool autoRepeat = false) {
        Box().SetEditText(text);
        PressKey(Box().lineEdit(), Qt::Key_Return, autoRepeat);
    }

    QApplication& qt = TestApplication();
    ScratchFolder folder;
    ScriptedPrompter prompter;
    FakeApplicationServices app;
    FakeWorkerThreads threads;
    FakeFileDialogs dialogs;
    CVarnexDoc doc;
    std::unique_ptr<CMainFrame> frame;
};
