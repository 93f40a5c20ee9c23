// The application object as far as the hand-over to the user-interface thread
// needs it: while it is registered, calls sent to that thread are taken, and
// the thread that made it is that thread.
#pragma once

#include <string>

#include "utilities/Bridge.h"

class GuiThreadApp : public CVarnexBridgeApp {
public:
    GuiThreadApp() { SetVarnexApp(this); }
    ~GuiThreadApp() override { SetVarnexApp(nullptr); }
    GuiThreadApp(const GuiThreadApp&) = delete;
    GuiThreadApp& operator=(const GuiThreadApp&) = delete;
    void* GetAppMainWnd() override { return nullptr; }
    void* GetAppActiveView() override { return nullptr; }
    CVarnexDoc* GetAppActiveDocument() override { return nullptr; }
    CVarnexDoc* GetAppDocument() override { return nullptr; }
    int SendExecuteCommand(void*, std::string&) override { return 0; }
    std::string* GetApplicationPathString() override { return &path; }
    bool GetClearEventDataArray() override { return false; }
    void SetClearEventDataArray(bool) override {}
    CDoubleArray* GetDocumentParameters(CVarnexDoc*) override { return nullptr; }
    CDoubleArray* GetDocumentWeighParameters(CVarnexDoc*) override { return nullptr; }
    CDoubleArray* GetDocumentEventData(CVarnexDoc*) override { return nullptr; }
    int GetDocumentListModeStatus(CVarnexDoc*) override { return -1; }
    std::string path;
};
