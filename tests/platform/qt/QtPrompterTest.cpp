// Message boxes as Qt dialogs: each type word gives its buttons, icon and
// default button and the pressed button comes back as its answer; a box
// asked for on a worker thread is shown on the user-interface thread; on the
// offscreen platform nobody can press anything, so the box goes to standard
// error and takes its default button.
#include "support/QtTestApplication.h"

#include "platform/qt/QtPrompter.h"
#include "platform/qt/QtText.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// What a message box showed, copied out while it was open, because the box is gone by the time the
// test can check it.
struct SeenBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool onGuiThread = false;
};

// Presses button on the next modal message box, noting what it showed.
void PressWhenShown(QMessageBox::StandardButton button, SeenBox& seen) {
    // On the heap because the timer must outlive this call: the caller goes on to open a box that
    // blocks until a button is pressed. For the same reason seen must stay alive until then.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box is up yet, so the timer tries again at its next tick.
        if (!box) return;
        seen.text = box->text();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.defaultButton = box->standardButton(box->defaultButton());
        seen.onGuiThread = QThread::currentThread() == qApp->thread();
        // Comes after the notes above, since the click closes the box.
        box->button(button)->click();
        // Not deleted at once, because the timer's own signal is still being handled.
        poll->deleteLater();
    });
    poll->start(5);
}

class QtPrompterTest : public ::testing::Test {
protected:
    QApplication& qt = TestApplication();
};

TEST_F(QtPrompterTest, TheTypeWordGivesButtonsIconAndDefaultAndThePressedButtonIsTheAnswer) {
    using SB = QMessageBox;
    struct Case {
        unsigned type;
        SB::StandardButtons buttons;
        SB::StandardButton defaultButton;
        SB::Icon icon;
        SB::StandardButton press;
        int answer;
    };
    // In four of the six cases the pressed button is not the default, so an answer taken from the
    // default would be noticed. The last case asks for a third button where there are two, and the
    // default falls back to the first, Retry.
    const Case cases[] = {
        {MB_OK, SB::Ok, SB::Ok, SB::NoIcon, SB::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONINFORMATION, SB::Ok | SB::Cancel, SB::Ok, SB::Information, SB::Cancel, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, SB::Yes | SB::No, SB::No, SB::Question, SB::Yes, IDYES},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3, SB::Yes | SB::No | SB::Cancel, SB::Cancel,
         SB::Warning, SB::No, IDNO},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON2, SB::Abort | SB::Retry | SB::Ignore, SB::Retry,
         SB::Critical, SB::Ignore, IDIGNORE},
        {MB_RETRYCANCEL | MB_DEFBUTTON3, SB::Retry | SB::Cancel, SB::Retry, SB::NoIcon, SB::Retry, IDRETRY},
    };
    // Boxes are really opened here; otherwise the default button would answer and nothing would be
    // left to press.
    QtPrompter prompter(/*askOffscreen=*/true);
    for (const Case& c : cases) {
        SeenBox seen;
        // Has to be set up first, because MessageBox returns only after the press.
        PressWhenShown(c.press, seen);
        EXPECT_EQ(MessageBox("Line one\nline two", "Caption", c.type), c.answer) << c.type;
        EXPECT_EQ(seen.buttons, c.buttons) << c.type;
        EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.type;
        EXPECT_EQ(seen.icon, c.icon) << c.type;
        EXPECT_EQ(seen.text.toStdString(), "Line one\nline two");
        EXPECT_EQ(seen.caption.toStdString(), "Caption");
    }
}

TEST_F(QtPrompterTest, ABoxFromAWorkerThreadIsShownOnTheInterfaceThread) {
    QtPrompter prompter(/*askOffscreen=*/true);
    SeenBox seen;
    // Called on this thread, so the timer that presses the button runs here as well.
    PressWhenShown(QMessageBox::No, seen);
    // 0 stands for no answer yet; the button identifiers are not 0.
    std::atomic<int> answer{0};
    // The worker waits for a box that this thread has to show. Joining at once would leave both
    // waiting for each other, so the loop below keeps events running until the answer is in.
    std::thread worker([&answer] { answer = MessageBox("Overwrite?", "Worker", MB_YESNO); });
    while (answer.load() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer.load(), IDNO);
    EXPECT_TRUE(seen.onGuiThread);
    EXPECT_EQ(seen.text.toStdString(), "Overwrite?");
}

TEST_F(QtPrompterTest, OnTheOffscreenPlatformTheDefaultButtonAnswers) {
    QtPrompter prompter;
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("Leaves contents?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // With no default named the first button answers, here OK.
    EXPECT_EQ(MessageBox("Continue?", "Run", MB_OKCANCEL), IDOK);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Leaves contents?"), std::string::npos);
    // A box with a caption is written with the caption in brackets before its text.
    EXPECT_NE(err.find("[Run] Continue?"), std::string::npos);
}

TEST_F(QtPrompterTest, InstallingPutsBackThePreviousPrompter) {
    Prompter* before = GetPrompter();
    {
        QtPrompter prompter;
        // The constructor installs the prompter and the end of the block removes it again.
        EXPECT_EQ(GetPrompter(), &prompter);
    }
    EXPECT_EQ(GetPrompter(), before);
}

TEST(QtTextTest, BytesShowAsUtf8WhereValidElseAsWindows1252) {
    struct Case {
        std::string bytes;
        QString shown;
    };
    // C3 BC and the single byte FC both show as the same letter: the first is valid UTF-8, the
    // second is not and is read as Windows-1252. The last case breaks off a three-byte sequence
    // after two bytes, which also makes it invalid. The literals are split before the "e" because
    // it would otherwise count as a hex digit.
    for (const Case& c : {Case{"plain", QStringLiteral("plain")},
                          Case{"gr\xC3\xBC\xC3\x9F" "e", QString::fromUtf8("gr\u00FC\u00DFe")},
                          Case{"gr\xFC\xDF" "e", QString::fromUtf8("gr\u00FC\u00DFe")},
                          Case{"\x80 \x93quoted\x94", QString::fromUtf8("\u20AC \u201Cquoted\u201D")},
                          Case{"\xC0\x80", QString::fromUtf8("\u00C0\u20AC")},  // overlong: not UTF-8
                          Case{"cut \xE2\x82", QString::fromUtf8("cut \u00E2\u201A")}}) {
        EXPECT_EQ(ToDisplayText(c.bytes), c.shown) << c.bytes;
    }
    // The way back gives UTF-8, so text that came in as the byte FC goes out as two bytes.
    EXPECT_EQ(FromDisplayText(QString::fromUtf8("\u00FC")), "\xC3\xBC");
}

}  // namespace
