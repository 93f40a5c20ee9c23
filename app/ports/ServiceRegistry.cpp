/*
 * Swaps the whole set of core services in one pass and swaps it back later. What each setter
 * returns is collected in a CoreServices, and that struct is all the restoring call needs. Only
 * pointers are kept, so an implementation must outlive the time it is installed.
 */
#include "app/ports/ServiceRegistry.h"

#include "app/application/ApplicationServices.h"
#include "app/ports/CommandDialogs.h"
#include "app/ports/ExchangeClipboard.h"
#include "app/ports/FileDialogs.h"
#include "app/ports/ListWindow.h"
#include "app/ports/ObjectDialogs.h"
#include "app/ports/PagePrinter.h"
#include "app/ports/Pickers.h"
#include "app/ports/ProgressWindows.h"
#include "app/ports/RunDialogs.h"
#include "app/ports/SpectrumDefinitionDialogs.h"
#include "app/ports/WorkerThreads.h"
#include "platform/Prompt.h"

CoreServices InstallCoreServices(const CoreServices& services) {
    CoreServices previous;
    previous.prompter = SetPrompter(services.prompter);
    previous.application = SetApplicationServices(services.application);
    previous.workerThreads = SetWorkerThreads(services.workerThreads);
    previous.fileDialogs = SetFileDialogs(services.fileDialogs);
    previous.commandDialogs = SetCommandDialogs(services.commandDialogs);
    previous.objectDialogs = SetObjectDialogs(services.objectDialogs);
    previous.spectrumDefinitionDialogs = SetSpectrumDefinitionDialogs(services.spectrumDefinitionDialogs);
    previous.pickers = SetPickers(services.pickers);
    previous.windowFactory = SetWindowFactory(services.windowFactory);
    previous.exchangeClipboard = SetExchangeClipboard(services.exchangeClipboard);
    previous.delimiterDialog = SetDelimiterDialog(services.delimiterDialog);
    previous.listWindow = SetListWindow(services.listWindow);
    previous.runDialogs = SetRunDialogs(services.runDialogs);
    previous.pagePrinter = SetPagePrinter(services.pagePrinter);
    return previous;
}

void RestoreCoreServices(const CoreServices& previous) {
    SetPagePrinter(previous.pagePrinter);
    SetRunDialogs(previous.runDialogs);
    SetDelimiterDialog(previous.delimiterDialog);
    SetExchangeClipboard(previous.exchangeClipboard);
    SetListWindow(previous.listWindow);
    // Also hands the engine's progress-window slot back to this factory.
    SetWindowFactory(previous.windowFactory);
    SetPickers(previous.pickers);
    SetSpectrumDefinitionDialogs(previous.spectrumDefinitionDialogs);
    SetObjectDialogs(previous.objectDialogs);
    SetCommandDialogs(previous.commandDialogs);
    SetFileDialogs(previous.fileDialogs);
    SetWorkerThreads(previous.workerThreads);
    SetApplicationServices(previous.application);
    SetPrompter(previous.prompter);
}
