// The core's services are installed together and put back together.
#include "app/application/ApplicationServices.h"
#include "app/ports/ExchangeClipboard.h"
#include "app/ports/FileDialogs.h"
#include "app/ports/Pickers.h"
#include "app/ports/ServiceRegistry.h"
#include "app/ports/WorkerThreads.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

namespace {

// Answers each request with IDOK at once, so nothing waits for a person.
class SilentPrompter : public Prompter {
public:
    int Show(const PromptRequest&) override { return IDOK; }
};

// Overrides nothing; the test needs it just as an object whose address differs from the installed
// pickers.
class NoPickers : public IPickers {};

}  // namespace

TEST(ServiceRegistry, InstallsTheGivenServicesAndRestoresThePreviousOnes) {
    // The services are compared by address throughout: the same object has to come back, not an
    // equal one.
    Prompter* const prompterBefore = GetPrompter();
    CApplicationServices* const appBefore = &GetApplicationServices();
    IWorkerThreads* const threadsBefore = &GetWorkerThreads();
    IFileDialogs* const dialogsBefore = &GetFileDialogs();
    IPickers* const pickersBefore = &GetPickers();
    IExchangeClipboard* const clipboardBefore = &GetExchangeClipboard();
    IDelimiterDialog* const delimiterBefore = &GetDelimiterDialog();

    SilentPrompter prompter;
    CApplicationServices app;
    NoPickers pickers;
    CPrivateClipboard clipboard;
    // Holds plain pointers to the locals above, so the previous services must be restored before
    // these go out of scope. The worker threads, file dialogs and delimiter dialog are left unset
    // on purpose.
    CoreServices services;
    services.prompter = &prompter;
    services.application = &app;
    services.pickers = &pickers;
    services.exchangeClipboard = &clipboard;

    // The returned set is the sole record of what was installed before. The checks that follow use
    // EXPECT rather than ASSERT, so a failure still reaches the restore.
    const CoreServices previous = InstallCoreServices(services);
    EXPECT_EQ(GetPrompter(), &prompter);
    EXPECT_EQ(&GetApplicationServices(), &app);
    EXPECT_EQ(&GetPickers(), &pickers);
    EXPECT_EQ(&GetExchangeClipboard(), &clipboard);
    // Services left empty are the built-in stand-ins.
    EXPECT_EQ(&GetWorkerThreads(), threadsBefore);
    // Comparing with the earlier address works because the built-in service was also the one in
    // place before the install.
    EXPECT_EQ(&GetFileDialogs(), dialogsBefore);
    EXPECT_EQ(&GetDelimiterDialog(), delimiterBefore);

    RestoreCoreServices(previous);
    EXPECT_EQ(GetPrompter(), prompterBefore);
    EXPECT_EQ(&GetApplicationServices(), appBefore);
    EXPECT_EQ(&GetPickers(), pickersBefore);
    EXPECT_EQ(&GetExchangeClipboard(), clipboardBefore);
}
