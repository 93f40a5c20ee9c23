// The program VarnexPC. It only chooses its user interface: the main window
// when a display is there, else the headless form; everything else happens
// in RunVarnexProgram.
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/application/ProgramStartup.h"
#include "app/ports/ProgramUserInterface.h"

#ifdef VARNEX_HAVE_MAIN_WINDOW
#include <QApplication>

#include "platform/qt/QtPrompter.h"
#include "platform/qt/QtPump.h"
#include "ui/files/QtFileDialogs.h"
#include "ui/exchange/DelimiterDialog.h"
#include "ui/exchange/QtExchangeClipboard.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/lists/QtListWindow.h"
#include "ui/ports/QtDialogPorts.h"
#include "ui/runs/QtRunDialogs.h"
#include "ui/runs/QtRunWindows.h"
#include "ui/runs/QtWindowFactory.h"
#include "ui/tracking/QtPickers.h"
#include "ui/splash/SplashWindow.h"
#include "ui/pm7/QtPM7Dialogs.h"
#include "ui/print/PdfPagePrinter.h"
#endif

namespace {

#ifdef VARNEX_HAVE_MAIN_WINDOW
// The program with its main window: Qt's message boxes, file dialogs and
// pumps, the list window, and the main frame over the document; the event
// loop runs until the frame closes.
class CWindowProgramUserInterface : public IProgramUserInterface {
public:
    explicit CWindowProgramUserInterface(QApplication& application) : m_application(application) {}

    CoreServices Services() override {
        CoreServices services;
        services.prompter = &m_prompter;
        services.listWindow = &m_listWindow;
        services.fileDialogs = &m_fileDialogs;
        services.commandDialogs = &m_dialogs.commandDialogs;
        services.objectDialogs = &m_dialogs.objectDialogs;
        services.spectrumDefinitionDialogs = &m_dialogs.spectrumDefinitionDialogs;
        services.exchangeClipboard = &m_clipboard;
        services.delimiterDialog = &m_delimiterDialog;
        services.runDialogs = &m_runDialogs;
        services.windowFactory = m_windowFactory.Factory();
        services.pickers = &m_pickers;
        return services;
    }
    bool CreateMainWindow(CVarnexDoc& document) override {
        m_frame = OpenMainWindow(document);
        if (m_frame) QtPrompter::SetOwnerWindow(m_frame.get());
        m_fileDialogs.SetOwnerWindow(m_frame.get());
        m_windowFactory.SetOwnerWindow(m_frame.get());
        // The PM7 library's dialogs are not core services: they are handed
        // to the library itself.
        m_pm7Dialogs.SetOwnerWindow(m_frame.get());
        SetPM7Dialogs(&m_pm7Dialogs);
        return m_frame != nullptr;
    }
    void ShowSplash(const SplashTexts& texts, bool enabled) override {
        CSplashWindow::EnableSplashScreen(enabled);
        CSplashWindow::ShowSplashScreen(m_frame.get(), texts);
    }
    void RunEventLoop() override {
        // A window that closed during the start-up leaves no loop to run.
        if (m_frame && m_frame->isVisible()) m_application.exec();
    }
    void DestroyMainWindow() override {
        QtPrompter::SetOwnerWindow(nullptr);
        m_fileDialogs.SetOwnerWindow(nullptr);
        m_windowFactory.SetOwnerWindow(nullptr);
        SetPM7Dialogs(nullptr);
        m_pm7Dialogs.SetOwnerWindow(nullptr);
        m_frame.reset();
    }
    bool IsHeadless() const override { return false; }

private:
    QApplication& m_application;
    QtPrompter m_prompter;
    QtPump m_pump;
    CQtListWindow m_listWindow;
    CQtFileDialogs m_fileDialogs;
    CQtDialogPorts m_dialogs;
    CQtExchangeClipboard m_clipboard;
    CQtDelimiterDialog m_delimiterDialog;
    CQtRunDialogs m_runDialogs;
    // The run windows are in place before the document starts its threads.
    CQtRunWindows m_runWindows;
    CQtWindowFactory m_windowFactory;
    CQtPickers m_pickers;
    CQtPM7Dialogs m_pm7Dialogs;
    std::unique_ptr<CMainFrame> m_frame;
};
#endif

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

#ifdef VARNEX_HAVE_MAIN_WINDOW
// Without a display PRINT puts the page into a PDF file; no window opens.
class CHeadlessPrintingUserInterface : public CHeadlessProgramUserInterface {
public:
    CoreServices Services() override {
        CoreServices services = CHeadlessProgramUserInterface::Services();
        services.pagePrinter = &m_printer;
        return services;
    }

private:
    CPdfPagePrinter m_printer;
};
using HeadlessUserInterface = CHeadlessPrintingUserInterface;
#else
using HeadlessUserInterface = CHeadlessProgramUserInterface;
#endif

int RunHeadless(const std::vector<std::string>& arguments) {
    HeadlessUserInterface ui;
    return RunVarnexProgram(arguments, ui);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = Arguments(argc, argv);
    if (RunsWithoutDisplay(arguments)) return RunHeadless(arguments);
#ifdef VARNEX_HAVE_MAIN_WINDOW
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // command numbers always use '.'
    CWindowProgramUserInterface ui(application);
    return RunVarnexProgram(Arguments(argc, argv), ui);  // Qt has taken its own options out
#else
    std::fputs("VarnexPC: this build has no main window; it runs without one.\n", stderr);
    return RunHeadless(arguments);
#endif
}
