// A document with real worker threads and the shipped modules: the program's
// application object (this thread becomes the user-interface thread), the
// DAn_Standard and DAq_Simulator modules and the parser library from the
// program folder, the threads of CDocumentRunThreads, a document, a view and
// a main frame. Runs are started with the command language, as a user would.
#pragma once

#include "support/FakeFileDialogs.h"
#include "support/FakeMainFrame.h"
#include "support/FakeVarnexView.h"
#include "support/ScratchFolder.h"

#include "app/application/VarnexApp.h"
#include "app/document/DocumentRunThreads.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "utilities/Bridge.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

struct RunFixture {
    explicit RunFixture(const std::string& tag = "varnex-run") : folder(tag) {
        SetProgramFolder(VARNEX_BIN_DIR);
        app.Install();
        previousThreads = SetWorkerThreads(&threads);
        const std::string suffix = sizeof(void*) == 8 ? "_x64.dll" : ".dll";
        const std::string bin = std::string(VARNEX_BIN_DIR) + "/";
        modulesLoaded = app.Modules.LoadDAnModule(bin + "DAn_Standard" + suffix) &&
                        app.Modules.LoadDAqModule(bin + "DAq_Simulator" + suffix);
        app.Modules.LoadParserModule();
        doc = std::make_unique<CVarnexDoc>();
        view = std::make_unique<FakeVarnexView>(doc.get());
        frame = std::make_unique<FakeMainFrame>(view.get());
    }
    ~RunFixture() {
        Close();
        SetWorkerThreads(previousThreads);
        app.UnloadAllModules();
        app.Uninstall();
        SetProgramFolder("");
    }
    // The document goes first: its threads may still talk to the frame while
    // they stop.
    void Close() {
        doc.reset();
        frame.reset();
        view.reset();
    }
    void Reopen() {
        Close();
        doc = std::make_unique<CVarnexDoc>();
        view = std::make_unique<FakeVarnexView>(doc.get());
        frame = std::make_unique<FakeMainFrame>(view.get());
    }
    RunFixture(const RunFixture&) = delete;
    RunFixture& operator=(const RunFixture&) = delete;

    // Runs a line as the command line does.
    int Run(const std::string& line) {
        std::string text = line;
        return RunCommandMessage(*view, text);
    }

    // Pumps until done() holds; false after the limit (generous: the tests
    // run under the sanitizers too).
    static bool WaitFor(const std::function<bool()>& done, double seconds = 60.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            PumpMessages(false);
            Sleep(1);
        }
        return true;
    }
    bool WaitForIdle() {
        return WaitFor([this] { return doc->ListModeStatus == LM_STATUS_IDLE && !doc->IsRunPrepared(); });
    }
    std::int32_t Status() const { return doc->ListModeStatus.load(); }
    std::int32_t RunState() const { return doc->RunState.load(); }
    CVarnexDocSpectrum& Spectrum(int i) { return *doc->Spectra.at(static_cast<std::size_t>(i)); }
    // The total of a spectrum's counts, read under the lock.
    double Total(int i) {
        auto guard = doc->Lock();
        const CDoubleArray& c = Spectrum(i).Counts;
        double sum = 0;
        for (int k = 0; k < c.GetSize(); ++k) sum += c.GetAt(k);
        return sum;
    }

    ScratchFolder folder;
    ScriptedPrompter prompter;
    CVarnexApp app;
    CDocumentRunThreads threads;
    IWorkerThreads* previousThreads = nullptr;
    FakeFileDialogs dialogs;
    bool modulesLoaded = false;
    std::unique_ptr<CVarnexDoc> doc;
    std::unique_ptr<FakeVarnexView> view;
    std::unique_ptr<FakeMainFrame> frame;
};
