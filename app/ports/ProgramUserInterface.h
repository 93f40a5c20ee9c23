// What the start-up and the shut-down of the program need of the user
// interface: its services, the toolkit's initialisation, the main window with
// its view over the document, the splash window, the event loop. The Qt
// program implements it with its windows; without a display the headless
// form serves, whose message boxes go to standard error and take their
// default button, and whose event loop ends at once: there is no window to
// keep open, so the program ends after its start-up command file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/ports/HeadlessListWindow.h"
#include "app/ports/ServiceRegistry.h"

class CVarnexDoc;
class IMainFrame;
class IVarnexView;

struct SplashTexts {
    std::string Version;  // " Version <version> <revision>"
    std::string DAqInformation;
    std::string DAnInformation;
    std::string BetaInformation;
};

class IProgramUserInterface {
public:
    virtual ~IProgramUserInterface() = default;

    // The services the program installs for its run (nullptr entries: the
    // built-in stand-ins). The application services are the application
    // object's own and are not taken from here.
    virtual CoreServices Services() { return {}; }
    // The identifiers of a registered window message and of a clipboard
    // format: equal names give equal numbers, from 0xC000 up.
    virtual std::uint32_t RegisterWindowMessage(const std::string& name);
    virtual std::uint32_t RegisterClipboardFormat(const std::string& name);
    // The toolkit's own initialisation (standard profile settings, common
    // controls); false fails the start-up.
    virtual bool InitializeToolkit() { return true; }
    // The component system; false fails the start-up with its message.
    virtual bool InitializeComponents() { return true; }
    // Control containment, menus, keyboard and tooltip managers.
    virtual void InitializeManagers() {}
    // The document template (menu, frame and view kinds); false fails silently.
    virtual bool CreateDocumentTemplate() { return true; }
    // The main window with its view over the document; it is installed as
    // the main frame. False fails the start-up.
    virtual bool CreateMainWindow(CVarnexDoc& document) = 0;
    virtual void ShowSplash(const SplashTexts& texts, bool enabled) {}
    virtual void AcceptDroppedFiles() {}
    // The printer selection from the system's default printer, landscape.
    virtual void RefreshPrinterSelection() {}
    // Runs until the main window has closed; the window's closing closes the
    // document (OnCloseDocument).
    virtual void RunEventLoop() = 0;
    // Removes the main window and its view; the document stays.
    virtual void DestroyMainWindow() = 0;
    // The end of the component system (exit).
    virtual void EndComponents() {}
    // True when nobody sees a window: boxes go to standard error.
    virtual bool IsHeadless() const = 0;

private:
    std::map<std::string, std::uint32_t> m_registered;
};

// The program without a window.
class CHeadlessProgramUserInterface : public IProgramUserInterface {
public:
    CHeadlessProgramUserInterface();
    ~CHeadlessProgramUserInterface() override;

    // SHOW writes its lists to standard output.
    CoreServices Services() override;

    bool CreateMainWindow(CVarnexDoc& document) override;
    // Nothing keeps a window open: the document is closed at once.
    void RunEventLoop() override;
    void DestroyMainWindow() override;
    bool IsHeadless() const override { return true; }

    IMainFrame* MainFrame() const;

private:
    std::unique_ptr<IVarnexView> m_view;
    std::unique_ptr<IMainFrame> m_frame;
    IMainFrame* m_previousFrame = nullptr;
    CVarnexDoc* m_document = nullptr;
    CHeadlessListWindow m_listWindow;
};
