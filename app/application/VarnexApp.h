// The application object as far as the modules need it: it owns the module
// loader (handles and entry-point table), and it is the object that the
// utilities library's bridge talks to. It also serves as the application
// services of the document and the interpreter.
//
// The program creates one and calls Install(); without one, VarnexApp()
// hands out a default instance that is not registered with the bridge, so
// the module commands work in tests too.
#pragma once

#include <string>

#include "app/application/ApplicationServices.h"
#include "app/loader/ModuleLoader.h"
#include "utilities/Bridge.h"

class CVarnexApp : public CApplicationServices, public CVarnexBridgeApp, public IModuleLoaderHost {
public:
    CVarnexApp();
    ~CVarnexApp() override;
    CVarnexApp(const CVarnexApp&) = delete;
    CVarnexApp& operator=(const CVarnexApp&) = delete;

    // Becomes the application services, the bridge's application object and
    // the object VarnexApp() returns; the calling thread becomes the
    // user-interface thread. Uninstall undoes it (the destructor too).
    void Install();
    void Uninstall();

    // The start-up loads, in this order: the parser library, Tarvo, the DAn
    // module, the DAq module. Empty names load the shipped defaults of the
    // process bitness from the program folder ("DAn_Standard",
    // "DAq_Simulator"). Failures show their messages and the start goes on.
    void LoadStartupModules(const std::string& danModule = {}, const std::string& daqModule = {});
    // Unloads Bremid, the DAn module, the DAq module, Tarvo and the parser
    // library, in this order (the exit sequence).
    void UnloadAllModules();

    CModuleLoader Modules;
    // The program folder (changeable by SETPATH APPLICATIONPATH) and the
    // settings the bridge hands out.
    std::string ApplicationPath;
    bool ClearEventDataArray = true;
    // Set by a command handler while it loads a module for a line in try
    // mode, so that the loader shows no boxes.
    bool CommandInTryMode = false;

    // ---- CApplicationServices ----
    std::string GetProgramFolder() override;
    // The utilities library's self-test of the compression objects.
    bool AreCompressCOMsAvailable(bool report) override;
    // Also binds the document's list-mode object to this loader's entries.
    void SetAppDocument(CVarnexDoc* document) override;

    // ---- CVarnexBridgeApp ----
    void* GetAppMainWnd() override;
    void* GetAppActiveView() override;
    CVarnexDoc* GetAppActiveDocument() override;
    CVarnexDoc* GetAppDocument() override;
    int SendExecuteCommand(void* view, std::string& line) override;
    std::string* GetApplicationPathString() override { return &ApplicationPath; }
    bool GetClearEventDataArray() override { return ClearEventDataArray; }
    void SetClearEventDataArray(bool flag) override { ClearEventDataArray = flag; }
    CDoubleArray* GetDocumentParameters(CVarnexDoc* document) override;
    CDoubleArray* GetDocumentWeighParameters(CVarnexDoc* document) override;
    CDoubleArray* GetDocumentEventData(CVarnexDoc* document) override;
    int GetDocumentListModeStatus(CVarnexDoc* document) override;
    bool CallerHoldsDocumentLock(CVarnexDoc* document) override;
    int FindDocumentCoordinate(CVarnexDoc* document, const char* name) override;
    int FindDocumentSpectrum(CVarnexDoc* document, const char* title) override;
    void AddDocumentSpectrumValue(CVarnexDoc* document, int spectrum, double x,
                                  double weight) override;
    void AddDocumentSpectrumValue2D(CVarnexDoc* document, int spectrum, double x, double y,
                                    double weight) override;

    // ---- IModuleLoaderHost ----
    int RunState() override;
    bool IsTryMode() override;
    std::string ProgramFolder() override;
    std::string ChooseModuleFile(const std::string& title, const std::string& filter,
                                 const std::string& startFolder) override;

private:
    bool m_installed = false;
    CApplicationServices* m_previousServices = nullptr;
};

// The installed application object, or a default one when none is installed.
CVarnexApp& VarnexApp();
