// The replaceable services of the core, installed in one place and in one
// order. The order follows what each service needs when it is first used:
//
//   1. the prompter (message boxes): anything below may show a box;
//   2. the application services: the document registers itself with them and
//      asks them for its folders when it is constructed;
//   3. the worker threads: constructing the document starts them;
//   4. the dialogs, pickers, progress windows and the list window that
//      command handlers open, the clipboard of the exchange commands and the
//      page printer of a program without a display;
//   -- the document is created here --
//   5. the main frame, whose view shows the document (SetMainFrame, after the
//      document, and removed before it).
//
// The program installs its services through InstallCoreServices at start-up
// and puts the previous ones back when it ends; the tests' fixtures are laid
// out in the same order (tests/support/DocumentFixture.h).
#pragma once

class Prompter;
class CApplicationServices;
class IWorkerThreads;
class IFileDialogs;
class ICommandDialogs;
class IObjectDialogs;
class ISpectrumDefinitionDialogs;
class IPickers;
class IWindowFactory;
class IExchangeClipboard;
class IDelimiterDialog;
class IListWindow;
class IRunDialogs;
class IPagePrinter;

struct CoreServices {
    Prompter* prompter = nullptr;
    CApplicationServices* application = nullptr;
    IWorkerThreads* workerThreads = nullptr;
    IFileDialogs* fileDialogs = nullptr;
    ICommandDialogs* commandDialogs = nullptr;
    IObjectDialogs* objectDialogs = nullptr;
    ISpectrumDefinitionDialogs* spectrumDefinitionDialogs = nullptr;
    IPickers* pickers = nullptr;
    IWindowFactory* windowFactory = nullptr;
    IExchangeClipboard* exchangeClipboard = nullptr;
    IDelimiterDialog* delimiterDialog = nullptr;
    IListWindow* listWindow = nullptr;
    IRunDialogs* runDialogs = nullptr;
    IPagePrinter* pagePrinter = nullptr;
};

// Installs every service of services in the order above (nullptr: the
// built-in stand-in) and returns the ones that were installed before.
CoreServices InstallCoreServices(const CoreServices& services);

// Puts back services returned by InstallCoreServices, in the reverse order.
void RestoreCoreServices(const CoreServices& previous);
