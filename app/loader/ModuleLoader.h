// Loading, binding and unloading of the plug-in libraries: the DAq module,
// the DAn module, the user-function module Bremid, the shared-memory library
// Tarvo and the parser library. The application object owns one
// CModuleLoader; its handles and the entry-point table live here.
//
// Names follow the conventions of the module files: a name ending in ".dll"
// is looked for with ".so" in its place, and since the names come from a
// system whose file names ignore case, a name that does not exist as written
// is also looked for without regard to case in its folder.
#pragma once

#include <atomic>
#include <string>

#include "app/loader/ModuleEntryPoints.h"
#include "platform/DynamicLibrary.h"

// What the loader needs of the program around it.
class IModuleLoaderHost {
public:
    virtual ~IModuleLoaderHost() = default;
    // The main frame's run state: 0 no run, 1 paused (or prepared), 2 running.
    virtual int RunState() = 0;
    // The text of the main window's menu item of a command (32864 "Load DAq
    // dll Module...", 32865 DAn, 32868 Bremid).
    virtual std::string MenuItemText(int command);
    // The command line being run is in try mode (no message boxes).
    virtual bool IsTryMode();
    // The program folder, ending in a separator.
    virtual std::string ProgramFolder();
    virtual bool IsProcess64();
    // Settings of section "Settings\DAqDAn".
    virtual void WriteSetting(const std::string& section, const std::string& key,
                              const std::string& value);
    virtual std::string ReadSetting(const std::string& section, const std::string& key,
                                    const std::string& defaultValue);
    // An open-file dialog for a module file; "" when cancelled.
    virtual std::string ChooseModuleFile(const std::string& title, const std::string& filter,
                                         const std::string& startFolder);
};

// Menu commands whose texts the messages name.
constexpr int ID_LOAD_DAQ_MODULE = 32864;
constexpr int ID_LOAD_DAN_MODULE = 32865;
constexpr int ID_LOAD_BREMID_MODULE = 32868;

// The bit of a source-code setting that marks the entry as unavailable.
constexpr int SOURCE_SETTING_UNAVAILABLE = 2;

// ---- name rules (pure) --------------------------------------------------------
// The second and third names tried for a DAq or DAn module of the other
// bitness: lower case, "_x64.dll" <-> ".dll", then "_x86.dll" <-> "_x64.dll".
// A name ending in ".so" is treated the same way with ".so".
std::string OtherBitnessName(const std::string& name);
std::string ThirdBitnessName(const std::string& name);
// Bremid's name brought to the process bitness: lower case, ".dll" appended
// when missing, then "_x64." added (64-bit) or removed (32-bit).
std::string BremidModuleFileName(const std::string& name, bool process64);
// Folder + base + "_x64.dll" (64-bit) or ".dll" (32-bit).
std::string FixedModuleFileName(const std::string& folder, const std::string& base,
                                bool process64);
// The file a module name stands for on this system: ".dll" becomes ".so",
// a name without an extension gets ".so"; when the file does not exist as
// written, a file of that name in any letter case in the same folder (the
// program folder for a bare name). "" when no such file exists: the name is
// then left to the system's search.
std::string ResolveModuleFile(const std::string& name, const std::string& programFolder);
// The file a module name is looked for as, for messages: the existing file
// ResolveModuleFile finds, else the file of that name on this system (".so"
// for ".dll", in the program folder for a bare name).
std::string ModuleFileLookedFor(const std::string& name, const std::string& programFolder);

class CModuleLoader {
public:
    explicit CModuleLoader(IModuleLoaderHost& host);
    ~CModuleLoader();  // frees every library still loaded
    CModuleLoader(const CModuleLoader&) = delete;
    CModuleLoader& operator=(const CModuleLoader&) = delete;

    bool LoadDAqModule(const std::string& name);
    bool LoadDAnModule(const std::string& name);
    // False while a run is running or paused, or when the system refuses.
    bool UnloadDAqModule();
    bool UnloadDAnModule();
    bool LoadBremidModule(const std::string& name);
    bool UnloadBremidModule();
    bool LoadTarvoModule();
    bool UnloadTarvoModule();
    bool LoadParserModule();
    bool UnloadParserModule();
    // The file dialogs of the menu commands; false when cancelled (cancelled
    // then set, when given) or when the load failed.
    bool SelectDAqModule(bool* cancelled = nullptr);
    bool SelectDAnModule(bool* cancelled = nullptr);

    bool IsDAqModuleRAW() const { return DAqIsRaw; }
    const std::string& GetDAnModuleName() const { return DAnModuleName; }
    CSourceCodeInformation* GetDAnSourceCodeInformation() const;

    const ModuleEntryPoints& Entries() const { return m_entries; }
    // Tests bind fakes through this.
    ModuleEntryPoints& MutableEntries() { return m_entries; }

    // Module fields.
    std::string DAqInformation = "DAq not defined/loaded";
    std::string DAnInformation = "DAn not defined/loaded";
    bool DAqIsRaw = false;
    std::string DAqModuleName, DAnModuleName, BremidModuleName;
    HMODULE DAnModule = nullptr;
    HMODULE DAqModule = nullptr;
    HMODULE BremidModule = nullptr;
    HMODULE TarvoModule = nullptr;
    HMODULE ParserModule = nullptr;
    // The file each module was actually loaded from ("" when none).
    std::string DAqModuleFile, DAnModuleFile, ParserModuleFile;
    // Calls of Bremid's DoFunction in progress: the module is not freed under
    // its own feet (a user function may run command lines that name another
    // user-function module).
    int BremidCallDepth = 0;
    // Calls into the DAq and the DAn module in progress (any thread): a
    // module is not unloaded or replaced while one of its own entries runs
    // (it may run a command line that asks for exactly that).
    mutable std::atomic<int> DAqCallDepth{0};
    mutable std::atomic<int> DAnCallDepth{0};
    // Source-code settings: bit 1 the user's choice, bit 2 unavailable.
    int LMFIncludeDAqSource = 1;
    int LMFIncludeDAnSource = 1;
    int DocIncludeDAnSource = 1;

    // What differs between the DAq and the DAn module (texts, fields).
    struct Kind;

private:
    bool LoadAcquisitionModule(const Kind& kind, const std::string& name);
    bool UnloadAcquisitionModule(const Kind& kind);
    HMODULE LoadWithFallbacks(const Kind& kind, const std::string& name, std::string* usedFile);
    HMODULE Open(const std::string& name, std::string* file);
    bool LoadFixedLibrary(HMODULE& handle, const std::string& base, bool isParser);

    IModuleLoaderHost& m_host;
    ModuleEntryPoints m_entries;
};
