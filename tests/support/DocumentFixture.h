// A document with every service it needs, the fakes declared in the order in
// which the program installs the real ones (app/ports/ServiceRegistry.h):
// prompter, application services, worker threads, dialogs, then the document,
// then the view and the main frame that show it. Members are destroyed in the
// reverse order, so the frame goes before the document and the services last.
// The scratch folder comes first and is the working folder meanwhile.
#pragma once

#include "support/FakeApplicationServices.h"
#include "support/FakeFileDialogs.h"
#include "support/FakeMainFrame.h"
#include "support/FakeVarnexView.h"
#include "support/FakeWorkerThreads.h"
#include "support/ScratchFolder.h"

#include "app/document/VarnexDoc.h"
#include "platform/Prompt.h"

#include <string>

struct DocumentFixture {
    explicit DocumentFixture(const std::string& folderTag = "varnex-doc") : folder(folderTag) {}

    ScratchFolder folder;
    ScriptedPrompter prompter;
    FakeApplicationServices app;
    FakeWorkerThreads threads;
    FakeFileDialogs dialogs;
    CVarnexDoc doc;
    FakeVarnexView view{&doc};
    FakeMainFrame frame{&view};
};
