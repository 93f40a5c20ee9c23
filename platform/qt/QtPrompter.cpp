/*
 * Turns a prompt request into a modal QMessageBox and maps the pressed button back to the answer
 * code of the request's type. Show picks the route: the headless prompter when nobody can press a
 * button, the box itself on the user-interface thread, or a blocking hand-over to that thread from
 * another one. The list from ButtonsOf drives the added buttons, the default, the escape button
 * and the final answer, so these stay in step.
 */
#include "platform/qt/QtPrompter.h"

#include "platform/qt/QtText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <vector>

namespace {

// A QPointer clears itself when the window is destroyed, so a later box gets no parent instead of
// a dangling one.
QPointer<QWidget> g_owner;

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int answer;
};

// The buttons of a type word in the order the default-button bits count them.
std::vector<ButtonChoice> ButtonsOf(unsigned type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

bool OnGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

}  // namespace

// SetPrompter hands back the prompter it replaces, so nested instances must be destroyed in
// reverse order for the restore to be right.
QtPrompter::QtPrompter(bool askOffscreen) : m_askOffscreen(askOffscreen), m_previous(SetPrompter(this)) {}

QtPrompter::~QtPrompter() { SetPrompter(m_previous); }

bool QtPrompter::NobodyToAsk() const {
    // The cast fails without an application and also with a plain QCoreApplication, which cannot
    // show widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    return !m_askOffscreen && QGuiApplication::platformName() == QLatin1String("offscreen");
}

void QtPrompter::SetOwnerWindow(QWidget* owner) { g_owner = owner; }

int QtPrompter::Show(const PromptRequest& request) {
    if (NobodyToAsk()) return m_headless.Show(request);
    if (OnGuiThread()) return ShowOnThisThread(request);
    // Widgets live on the user-interface thread: the box is shown there and
    // this thread waits for the answer.
    int answer = DefaultAnswer(request.type);
    // A blocking queued call would deadlock on the thread that owns qApp, hence the test above.
    // Because this thread waits, the captured references stay valid.
    QMetaObject::invokeMethod(
        qApp, [this, &request, &answer] { answer = ShowOnThisThread(request); }, Qt::BlockingQueuedConnection);
    return answer;
}

int QtPrompter::ShowOnThisThread(const PromptRequest& request) {
    QMessageBox box(IconOf(request.type), ToDisplayText(request.caption), ToDisplayText(request.text),
                    QMessageBox::NoButton, g_owner.data());
    const std::vector<ButtonChoice> buttons = ButtonsOf(request.type);
    for (const ButtonChoice& choice : buttons) box.addButton(choice.button);
    // The default-button bits become an index: 0x100 gives 1, which is No in a Yes/No box. An
    // index past the list falls back to the first button.
    unsigned def = (request.type & MB_DEFMASK) >> 8;
    if (def >= buttons.size()) def = 0;
    box.setDefaultButton(buttons[def].button);
    // Escape answers as the window's close box would: Cancel where there is
    // one, else the only button of an OK box; boxes without either keep
    // waiting for a button.
    for (const ButtonChoice& choice : buttons)
        if (choice.answer == IDCANCEL || buttons.size() == 1) box.setEscapeButton(choice.button);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonChoice& choice : buttons)
        if (choice.button == pressed) return choice.answer;
    return DefaultAnswer(request.type);
}
