/*
 * Finds, opens, binds and unloads the plug-in libraries, and fills the table of entry points
 * through which they are called. A given name is turned into a file name of this system and looked
 * up without regard to letter case; the library is opened and its routines bound, and handle and
 * table are set only when the required routines were found. Loading first unloads the module
 * already held, so a refused unload stops the load, and a load that fails later leaves no module
 * of that kind. DAq and DAn share one implementation driven by a Kind record.
 */
#include "app/loader/ModuleLoader.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "platform/Compat.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "utilities/Bridge.h"
#include "utilities/SystemHelpers.h"

namespace fs = std::filesystem;

// ---- host defaults ----

std::string IModuleLoaderHost::MenuItemText(int command) {
    // These texts complete the "Please select one" messages, which point the user to the menu
    // item. An unknown command gives an empty text.
    switch (command) {
        case ID_LOAD_DAQ_MODULE: return "Load DAq dll Module...";
        case ID_LOAD_DAN_MODULE: return "Load DAn dll Module...";
        case ID_LOAD_BREMID_MODULE: return "Load Bremid dll Module...";
        default: return {};
    }
}
bool IModuleLoaderHost::IsTryMode() { return false; }
std::string IModuleLoaderHost::ProgramFolder() {
    std::string folder = ::ProgramFolder();
    // The trailing slash matters: FixedModuleFileName joins folder and base name without adding
    // one. An empty folder stays empty, as a lone slash would mean the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}
bool IModuleLoaderHost::IsProcess64() { return ::IsProcess64(); }
void IModuleLoaderHost::WriteSetting(const std::string&, const std::string&, const std::string&) {}
std::string IModuleLoaderHost::ReadSetting(const std::string&, const std::string&,
                                           const std::string& defaultValue) {
    return defaultValue;
}
std::string IModuleLoaderHost::ChooseModuleFile(const std::string&, const std::string&,
                                                const std::string&) {
    // An empty name is what the Select functions take as a cancelled dialog.
    return {};
}

// ---- name rules ----

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty search text would be found at every position, and with an empty replacement the
    // loop would not end.
    if (from.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Goes on behind the inserted text. When "." becomes "_x64." the new text holds the
        // searched one, and searching it again would never end.
        pos += to.size();
    }
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The length test comes first, since the subtraction would wrap around for a text shorter than
    // the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// ".so" for names written for this system, else ".dll".
std::string ExtensionOf(const std::string& lower) { return EndsWith(lower, ".so") ? ".so" : ".dll"; }

std::string FileNamePart(const std::string& path) {
    // Looks for "/" alone, so callers normalize the separators first.
    std::size_t sep = path.find_last_of('/');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string FolderPart(const std::string& path) {
    std::size_t sep = path.find_last_of('/');
    // The slash stays with the folder, so that FolderPart plus FileNamePart gives the path back.
    // An empty result means a bare file name.
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    // The form with an error code returns false for a missing or unreadable path instead of
    // throwing.
    return fs::is_regular_file(path, ec);
}

}  // namespace

// The bitness rules rewrite the file name only: the folder stays as written,
// with its case and its dots (a folder "my.solver" or "Libs.dll" holds no
// extension).
namespace {

std::size_t FileNameStart(const std::string& name) {
    // Takes both separators, because the bitness rules get names as the user or a setting gave
    // them, before they are normalized.
    const std::size_t sep = name.find_last_of("/\\");
    return sep == std::string::npos ? 0 : sep + 1;
}

}  // namespace

// Switches between the plain and the "_x64" form: "Mod.dll" gives "mod_x64.dll", and "Mod_x64.dll"
// gives "mod.dll". The file name comes out in lower case, which does no harm to the lookup because
// ResolveIgnoringCase finds the real spelling.
std::string OtherBitnessName(const std::string& name) {
    const std::size_t start = FileNameStart(name);
    const std::string lower = ToLowerAscii(name.substr(start));
    const std::string ext = ExtensionOf(lower);
    if (EndsWith(lower, "_x64" + ext)) return name.substr(0, start) + ReplaceAll(lower, "_x64" + ext, ext);
    return name.substr(0, start) + ReplaceAll(lower, ext, "_x64" + ext);
}

// Switches between "_x86" and "_x64": "mod_x86.dll" gives "mod_x64.dll" and the reverse. A name
// with neither mark, such as "mod.dll", comes back in lower case but otherwise unchanged, so it
// can repeat a name already tried.
std::string ThirdBitnessName(const std::string& name) {
    const std::size_t start = FileNameStart(name);
    const std::string lower = ToLowerAscii(name.substr(start));
    const std::string ext = ExtensionOf(lower);
    if (EndsWith(lower, "_x86" + ext)) return name.substr(0, start) + ReplaceAll(lower, "_x86" + ext, "_x64" + ext);
    return name.substr(0, start) + ReplaceAll(lower, "_x64" + ext, "_x86" + ext);
}

std::string BremidModuleFileName(const std::string& name, bool process64) {
    // The rules apply to the file name; a folder given with it stays as it is
    // (folder names may hold dots, and this system's names keep their case).
    std::string path = NormalizeSeparators(name);
    std::string folder = FolderPart(path);
    std::string lower = ToLowerAscii(FileNamePart(path));
    // A name without a library extension gets ".dll" before the bitness rules run, since these
    // insert or remove their mark in front of a dot.
    if (lower.find(".dll") == std::string::npos && !EndsWith(lower, ".so")) lower += ".dll";
    if (process64) {
        // "bremid.dll" becomes "bremid_x64.dll", while a name with "64." in it, such as
        // "bremid64.dll", already counts as the 64-bit form and stays.
        if (lower.find("64.") == std::string::npos) lower = ReplaceAll(lower, ".", "_x64.");
    } else if (lower.find("64.") != std::string::npos) {
        // The longest mark goes first. "bremid_x64.dll", "bremidx64.dll" and "bremid64.dll" all
        // end as "bremid.dll"; removing "64." first would leave "bremid_x.dll".
        lower = ReplaceAll(lower, "_x64.", ".");
        lower = ReplaceAll(lower, "x64.", ".");
        lower = ReplaceAll(lower, "64.", ".");
    }
    return folder + lower;
}

// The folder must be empty or end with a slash. The ".dll" is turned into this system's extension
// later, by ResolveModuleFile.
std::string FixedModuleFileName(const std::string& folder, const std::string& base, bool process64) {
    return folder + base + (process64 ? "_x64.dll" : ".dll");
}

namespace {

// The path with every component that does not exist as written replaced by
// an entry of its folder that differs only in letter case; "" when none.
std::string ResolveIgnoringCase(const std::string& path) {
    // The usual case needs no folder scan, and an exact match wins over names that differ in case.
    if (IsRegularFile(path)) return path;
    // What has been resolved so far always ends with a slash, or is empty for a relative path that
    // has just begun.
    std::string resolved = path.starts_with("/") ? "/" : "";
    std::size_t pos = resolved.size();
    while (pos < path.size()) {
        std::size_t next = path.find('/', pos);
        std::string part = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        pos = next == std::string::npos ? path.size() : next + 1;
        // Doubled slashes give empty components, which mean nothing in a path.
        if (part.empty()) continue;
        const bool last = pos >= path.size();
        std::string candidate = resolved + part;
        std::error_code ec;
        // Inner components must be folders and the last one a regular file, so a folder named like
        // the library does not count as a hit.
        bool exists = last ? IsRegularFile(candidate) : fs::is_directory(candidate, ec);
        if (!exists) {
            // These two have no other spelling to look for, so a failure here ends the search.
            if (part == "." || part == "..") return {};
            std::string wanted = ToLowerAscii(part);
            std::string found;
            // An empty prefix stands for the working folder, which has to be opened as ".".
            DIR* dir = opendir(resolved.empty() ? "." : resolved.c_str());
            if (!dir) return {};
            while (dirent* entry = readdir(dir)) {
                if (ToLowerAscii(entry->d_name) != wanted) continue;
                std::string c = resolved + entry->d_name;
                // The first fitting entry is taken. If "Mod.so" and "MOD.so" both exist and
                // "mod.so" is wanted, the order in which the folder lists them decides.
                if (last ? IsRegularFile(c) : fs::is_directory(c, ec)) {
                    found = c;
                    break;
                }
            }
            closedir(dir);
            if (found.empty()) return {};
            candidate = found;
        }
        resolved = last ? candidate : candidate + "/";
    }
    // Catches paths that never reached a last component, such as an empty one or "/", where the
    // loop has checked no file.
    return IsRegularFile(resolved) ? resolved : std::string();
}

}  // namespace

namespace {

// The name with this system's extension: ".dll" becomes ".so", a name
// without an extension gets ".so".
std::string WithSystemExtension(const std::string& name) {
    std::string path = NormalizeSeparators(name);
    if (path.empty()) return {};
    std::string lower = ToLowerAscii(path);
    // The extension is compared without regard to case and the rest keeps its spelling:
    // "Libs/Mod.DLL" becomes "Libs/Mod.so".
    if (EndsWith(lower, ".dll")) {
        path = path.substr(0, path.size() - 4) + ".so";
    } else if (GetFileExtension(FileNamePart(path)).empty()) {
        path += ".so";
    }
    return path;
}

}  // namespace

// Gives the path to show in messages: the file found, or else the place where it would have been.
// With program folder "/p", a missing "mod.dll" is named "/p/mod.so".
std::string ModuleFileLookedFor(const std::string& name, const std::string& programFolder) {
    const std::string resolved = ResolveModuleFile(name, programFolder);
    if (!resolved.empty()) return resolved;
    const std::string path = WithSystemExtension(name);
    if (!FolderPart(path).empty() || programFolder.empty()) return path;
    return programFolder.back() == '/' ? programFolder + path : programFolder + "/" + path;
}

// A bare name is searched in the program folder alone, not in the working folder, and with no
// program folder the result is empty. A name with a folder is taken as written. Empty means not
// found.
std::string ResolveModuleFile(const std::string& name, const std::string& programFolder) {
    const std::string path = WithSystemExtension(name);
    if (path.empty()) return {};
    if (FolderPart(path).empty()) {
        std::string inProgram = programFolder;
        if (!inProgram.empty() && inProgram.back() != '/') inProgram += '/';
        return inProgram.empty() ? std::string() : ResolveIgnoringCase(inProgram + path);
    }
    return ResolveIgnoringCase(path);
}

// ---- the loader ----

struct CModuleLoader::Kind {
    // A Kind holds what differs between DAq and DAn, so that loading and unloading are written
    // once. The texts are formats whose number of "%s" must fit the FormatString calls that use
    // them; usedInsteadText takes two, the given name and the file used.
    const char* label;          // "DAq" / "DAn"
    const char* inUseText;      // the refusal while in use
    const char* noNameText;     // no name given
    const char* usedInsteadText;
    const char* routineSuffix;  // "routine in DAq module" / "routine in DAn Module"
    int menuCommand;
    // Pointers to members choose the loader's fields for this kind, reached as this->*kind.handle
    // and so on.
    HMODULE CModuleLoader::*handle;
    std::string CModuleLoader::*moduleName;
    std::string CModuleLoader::*information;
    std::string CModuleLoader::*file;
    const char* notLoaded;
    const char* settingKey;
    // Called with the given name after a load and with an empty one after an unload.
    void (*setActualPathName)(std::string);
};

namespace {

const char* const kDAqDAnSection = "Settings\\DAqDAn";

}  // namespace

// Declared ahead because the shared functions tell DAq from DAn by comparing addresses with these
// records.
static const CModuleLoader::Kind* DAqKind();
static const CModuleLoader::Kind* DAnKind();

CModuleLoader::CModuleLoader(IModuleLoaderHost& host) : m_host(host) {}

CModuleLoader::~CModuleLoader() {
    // Frees the handles directly, without the run-state and call-depth tests of the Unload
    // functions, so runs and module calls must have ended before the loader goes.
    HMODULE* handles[] = {&BremidModule, &DAnModule, &DAqModule, &TarvoModule, &ParserModule};
    for (HMODULE* h : handles) {
        if (*h) FreeLibrary(*h);
        *h = nullptr;
    }
}

HMODULE CModuleLoader::Open(const std::string& name, std::string* file) {
    // Empty when no file was found; the name as given then goes to LoadLibrary unchanged.
    std::string resolved = ResolveModuleFile(name, m_host.ProgramFolder());
    // A relative file is opened under its full path: the system knows a
    // library it has loaded before by the name it was opened under, so the
    // same relative name in another working folder would give the old one.
    std::string openAs = resolved;
    if (!resolved.empty()) {
        std::error_code ec;
        fs::path full = fs::absolute(resolved, ec);
        if (!ec) openAs = full.lexically_normal().string();
    }
    HMODULE module = LoadLibrary(openAs.empty() ? name : openAs);
    // Records the path as resolved, not the absolute form used for opening, and leaves the
    // caller's string alone when the load failed.
    if (module && file) *file = resolved.empty() ? NormalizeSeparators(name) : resolved;
    return module;
}

HMODULE CModuleLoader::LoadWithFallbacks(const Kind& kind, const std::string& name,
                                         std::string* usedFile) {
    // The name as given is tried first and without a message. For "mod.dll" the next tries are
    // "mod_x64.dll" and then "mod.dll" again. The message below reads usedFile, so it must not be
    // null here, though Open allows that.
    if (HMODULE module = Open(name, usedFile)) return module;
    std::string names[2] = {OtherBitnessName(name), ThirdBitnessName(name)};
    for (const std::string& other : names) {
        if (HMODULE module = Open(other, usedFile)) {
            AfxMessageBox(FormatString(kind.usedInsteadText, name.c_str(), usedFile->c_str()),
                          MB_OK | MB_ICONINFORMATION);
            return module;
        }
    }
    return nullptr;
}

namespace {

template <class F>
bool Bind(HMODULE module, const char* symbol, F& slot) {
    // The slot is written even when the symbol is missing; it then holds null, which the callers
    // of the table read as a missing routine.
    slot = reinterpret_cast<F>(GetProcAddress(module, symbol));
    return slot != nullptr;
}

void RoutineMissing(const char* routine, const char* suffix) {
    AfxMessageBox(FormatString("Could not find\n   %s\n%s", routine, suffix), MB_OK | MB_ICONSTOP);
}

// Failing to load a library: the system's reason, as the last-error box shows it.
void ShowLoadError(const std::string& label) {
    // errno is read before anything else here can change it. Zero means no reason was left, and
    // "no such file" is shown in its place.
    int error = errno ? errno : ENOENT;
    MessageBox(FormatString("%s failed with error %d: %s", label.c_str(), error,
                            GetLastLibraryError().c_str()),
               "Error", MB_OK);
}

}  // namespace

bool CModuleLoader::UnloadAcquisitionModule(const Kind& kind) {
    // While a run is active its events call the module without raising the depth counter, so the
    // run state has to be tested as well as the counter.
    if (m_host.RunState() != 0) return false;
    if ((&kind == DAqKind() ? DAqCallDepth : DAnCallDepth).load() > 0) return false;
    HMODULE& handle = this->*kind.handle;
    // Nothing loaded counts as success, but only after the tests above.
    if (!handle) return true;
    // If the library cannot be freed, handle and entry points stay as they were and the module
    // remains usable.
    if (!FreeLibrary(handle)) return false;
    handle = nullptr;
    // The entry points die with the library: clear them, so that a later call
    // meets a missing module instead of freed code.
    if (&kind == DAqKind()) {
        m_entries.DAq = DAqEntryPoints{};
        DAqIsRaw = false;
    } else {
        m_entries.DAn = DAnEntryPoints{};
    }
    this->*kind.file = {};
    kind.setActualPathName({});
    return true;
}

bool CModuleLoader::LoadAcquisitionModule(const Kind& kind, const std::string& name) {
    const bool isDAq = &kind == DAqKind();
    if (isDAq) DAqIsRaw = false;
    HMODULE& handle = this->*kind.handle;
    if (handle && !UnloadAcquisitionModule(kind)) {
        AfxMessageBox(FormatString(kind.inUseText, (this->*kind.moduleName).c_str()),
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    // From here on the old module is gone. Name and information are reset first, so that each
    // failing exit below leaves the state of an unloaded module.
    this->*kind.moduleName = {};
    this->*kind.information = kind.notLoaded;
    if (name.empty()) {
        AfxMessageBox(FormatString(kind.noNameText, m_host.MenuItemText(kind.menuCommand).c_str()),
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    std::string usedFile;
    HMODULE module = LoadWithFallbacks(kind, name, &usedFile);
    if (!module) {
        // Shown before the lookups below, whose own file calls could overwrite errno.
        ShowLoadError(std::string(kind.label) + " load Error");
        // The files looked for, as this system names them: the name given
        // and its other-bitness forms.
        std::vector<std::string> tried;
        // The three forms can name the same file. For "mod.dll" the third form equals the first,
        // so with program folder "/p/" the message lists "/p/mod.so" and "/p/mod_x64.so" once
        // each.
        for (const std::string& n : {name, OtherBitnessName(name), ThirdBitnessName(name)}) {
            const std::string file = ModuleFileLookedFor(n, m_host.ProgramFolder());
            if (std::find(tried.begin(), tried.end(), file) == tried.end()) tried.push_back(file);
        }
        std::string files;
        for (const std::string& file : tried) files += (files.empty() ? "" : "\n   ") + file;
        AfxMessageBox(FormatString("The %s module\n   %s\ncould not be loaded.\n"
                                   "Possibly some dll's needed by this\n%s module are not "
                                   "found/available.",
                                   kind.label, files.c_str(), kind.label),
                      MB_OK | MB_ICONSTOP);
        return false;
    }

    // Bind into a fresh table; it replaces the live one only when complete.
    const char* missing = nullptr;
    const char* information = nullptr;
    if (isDAq) {
        DAqEntryPoints e;
        bool raw = false;
        // Asked before the other routines are bound, because the answer decides which of them may
        // be missing. A module without this routine counts as not raw.
        if (Bind(module, "DAqIsRAW", e.DAqIsRAW)) raw = e.DAqIsRAW();
        // Keeps the first missing symbol for the message; once one is noted, the later binds are
        // skipped.
        auto required = [&](const char* symbol, auto& slot) {
            if (!missing && !Bind(module, symbol, slot)) missing = symbol;
        };
        // A raw module may lack these routines, but they are bound when it has them. A null slot
        // is then normal and must be tested before a call.
        auto unlessRaw = [&](const char* symbol, auto& slot) {
            if (missing) return;
            if (!Bind(module, symbol, slot) && !raw) missing = symbol;
        };
        auto optional = [&](const char* symbol, auto& slot) {
            if (!missing) Bind(module, symbol, slot);
        };
        required("DAqGetInformationString", e.DAqGetInformationString);
        required("DAqGetLastLMFName", e.DAqGetLastLMFName);
        required("DAqSetLMHeaderVersion", e.DAqSetLMHeaderVersion);
        unlessRaw("DAqInitialize", e.DAqInitialize);
        unlessRaw("DAqFinalize", e.DAqFinalize);
        unlessRaw("DAqLMFWriteUserHeader", e.DAqLMFWriteUserHeader);
        required("DAqLMFReadUserHeader", e.DAqLMFReadUserHeader);
        unlessRaw("DAqOnlineFinalize", e.DAqOnlineFinalize);
        required("DAqOfflineFinalize", e.DAqOfflineFinalize);
        unlessRaw("DAqOnlineReadEvent", e.DAqOnlineReadEvent);
        required("DAqOfflineReadEvent", e.DAqOfflineReadEvent);
        optional("DAqGetLastStartTime", e.DAqGetLastStartTime);
        optional("DAqGetParameters", e.DAqGetParameters);
        optional("DAqGetSourceCodeInformation", e.DAqGetSourceCodeInformation);
        if (!missing) {
            DAqIsRaw = raw;
            m_entries.DAq = e;
            // Only the "unavailable" bit is changed, so the other bits of the setting survive
            // loading modules with and without source information.
            if (e.DAqGetSourceCodeInformation) {
                LMFIncludeDAqSource &= ~SOURCE_SETTING_UNAVAILABLE;
            } else {
                LMFIncludeDAqSource |= SOURCE_SETTING_UNAVAILABLE;
            }
            information = e.DAqGetInformationString();
        }
    } else {
        DAnEntryPoints e;
        auto required = [&](const char* symbol, auto& slot) {
            if (!missing && !Bind(module, symbol, slot)) missing = symbol;
        };
        required("AnalysisGetInformationString", e.AnalysisGetInformationString);
        required("AnalysisInitialize", e.AnalysisInitialize);
        required("AnalysisFinalize", e.AnalysisFinalize);
        required("AnalysisProcessEvent", e.AnalysisProcessEvent);
        if (!missing) {
            // Bound outside the required set: a module without it still loads, and its source is
            // marked as unavailable for list-mode files and documents.
            Bind(module, "DAnGetSourceCodeInformation", e.DAnGetSourceCodeInformation);
            m_entries.DAn = e;
            if (e.DAnGetSourceCodeInformation) {
                LMFIncludeDAnSource &= ~SOURCE_SETTING_UNAVAILABLE;
                DocIncludeDAnSource &= ~SOURCE_SETTING_UNAVAILABLE;
            } else {
                LMFIncludeDAnSource |= SOURCE_SETTING_UNAVAILABLE;
                DocIncludeDAnSource |= SOURCE_SETTING_UNAVAILABLE;
            }
            information = e.AnalysisGetInformationString();
        }
    }
    if (missing) {
        if (isDAq) DAqIsRaw = false;
        RoutineMissing(missing, kind.routineSuffix);
        // The module counts as not loaded.
        FreeLibrary(module);
        return false;
    }
    // Reached only with the table complete, so a set handle implies that the required routines are
    // bound.
    handle = module;
    this->*kind.file = usedFile;
    // The text belongs to the module, so it is copied here and outlives an unload. A null text
    // becomes an empty one.
    this->*kind.information = information ? information : "";
    // The name as given is kept and stored, not the fallback file, so the next load starts again
    // from the original name. Writing the setting last means that a failed load does not replace
    // the stored name.
    this->*kind.moduleName = name;
    kind.setActualPathName(name);
    m_host.WriteSetting(kDAqDAnSection, kind.settingKey, name);
    return true;
}

static const CModuleLoader::Kind* DAqKind() {
    // A function-level static gives one record with a fixed address, which the comparisons with
    // DAqKind() depend on; a copied Kind would be taken for DAn.
    static const CModuleLoader::Kind kind{
        "DAq",
        "Your DAq module\n  %s\nis still in use.\nUse Stop command to release the dll",
        "No DAq module name given. Please select one!\n   Menu->File->%s",
        "The original DAq module\n\n   %s\n\ncould not be loaded.\nDAq module\n\n   %s\n\nused "
        "instead.",
        "routine in DAq module",
        ID_LOAD_DAQ_MODULE,
        &CModuleLoader::DAqModule,
        &CModuleLoader::DAqModuleName,
        &CModuleLoader::DAqInformation,
        &CModuleLoader::DAqModuleFile,
        "DAq not defined/loaded",
        "LastDAqModule",
        &SetActualDAqPathName};
    return &kind;
}

static const CModuleLoader::Kind* DAnKind() {
    static const CModuleLoader::Kind kind{
        "DAn",
        "Your DAn module\n   %s\nis still in use.\nUse Stop command to release the dll",
        "No DAn module name given. Please select one!\n   Menu->File->%s",
        "The original DAn module\n\n   %s\n\ncould not be loaded.\nDAn module\n\n   %s\n\nused "
        "instead.",
        "routine in DAn Module",
        ID_LOAD_DAN_MODULE,
        &CModuleLoader::DAnModule,
        &CModuleLoader::DAnModuleName,
        &CModuleLoader::DAnInformation,
        &CModuleLoader::DAnModuleFile,
        "DAn not defined/loaded",
        "LastDAnModule",
        &SetActualDAnPathName};
    return &kind;
}

bool CModuleLoader::LoadDAqModule(const std::string& name) { return LoadAcquisitionModule(*DAqKind(), name); }
bool CModuleLoader::LoadDAnModule(const std::string& name) { return LoadAcquisitionModule(*DAnKind(), name); }
bool CModuleLoader::UnloadDAqModule() { return UnloadAcquisitionModule(*DAqKind()); }
bool CModuleLoader::UnloadDAnModule() { return UnloadAcquisitionModule(*DAnKind()); }

CSourceCodeInformation* CModuleLoader::GetDAnSourceCodeInformation() const {
    // Null both when no DAn module is loaded and when the module does not offer the routine, so
    // callers need just one test.
    return m_entries.DAn.DAnGetSourceCodeInformation ? m_entries.DAn.DAnGetSourceCodeInformation()
                                                     : nullptr;
}

// ---- Bremid ----

bool CModuleLoader::LoadBremidModule(const std::string& name) {
    if (BremidModule && !UnloadBremidModule()) {
        AfxMessageBox(FormatString("Your Bremid module\n   %s\nis still in use.\n", BremidModuleName.c_str()),
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    BremidModuleName = {};
    if (name.empty()) {
        AfxMessageBox(FormatString("No Bremid module name given. Please select one!\n   Menu->File->%s",
                                   m_host.MenuItemText(ID_LOAD_BREMID_MODULE).c_str()),
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    // Unlike DAq and DAn, this module gets no fallback tries: the name is brought to the form for
    // this process's bitness once, and that single file is opened.
    std::string fileName = BremidModuleFileName(name, m_host.IsProcess64());
    HMODULE module = Open(fileName, nullptr);
    if (!module) {
        // In try mode a library that cannot be opened is reported by the return value alone.
        if (!m_host.IsTryMode()) ShowLoadError("BindDll");
        return false;
    }
    DoFunctionFunction doFunction = nullptr;
    // Bound into a local first, so the table does not hold an address from a library that is freed
    // again.
    if (!Bind(module, "DoFunction", doFunction)) {
        RoutineMissing("DoFunction", "routine in Bremid Module");
        FreeLibrary(module);
        return false;
    }
    BremidModule = module;
    m_entries.DoFunction = doFunction;
    BremidModuleName = fileName;
    SetActualFCPathName(fileName);
    return true;
}

bool CModuleLoader::UnloadBremidModule() {
    // A running DoFunction call holds this count up, and freeing the library then would remove the
    // code it returns to.
    if (BremidCallDepth > 0) return false;
    if (BremidModule) {
        if (!FreeLibrary(BremidModule)) return false;
    }
    // Also runs when no module was loaded, which makes a repeated unload harmless and successful.
    BremidModule = nullptr;
    m_entries.DoFunction = nullptr;
    SetActualFCPathName({});
    return true;
}

// ---- Tarvo and the parser library ----

bool CModuleLoader::LoadFixedLibrary(HMODULE& handle, const std::string& base, bool isParser) {
    // Serves the two libraries whose names are fixed. In a 64-bit process with program folder
    // "/p/", the base "Tarvo" gives "/p/Tarvo_x64.dll", which is looked for as "/p/Tarvo_x64.so".
    const bool process64 = m_host.IsProcess64();
    const std::string fileName = FixedModuleFileName(m_host.ProgramFolder(), base, process64);
    // Messages name the file as it is looked for here, not the ".dll" name.
    const std::string shownName = ModuleFileLookedFor(fileName, m_host.ProgramFolder());
    // A loaded library is released before the new one is opened. The matching unload function also
    // clears the handle, and for the parser its entry points.
    if (handle) {
        bool unloaded = isParser ? UnloadParserModule() : UnloadTarvoModule();
        if (!unloaded) {
            if (isParser) {
                AfxMessageBox(FormatString("Your %s module\ncould not be unloaded!", shownName.c_str()),
                              MB_OK | MB_ICONSTOP);
            } else {
                AfxMessageBox(FormatString(process64 ? "Your Tarvo_x64 module\n   %s\nis still in "
                                                       "use.\nUse Stop command to release the dll"
                                                     : "Your Tarvo module\n   %s\nis still in "
                                                       "use.\nUse Stop command to release the dll",
                                           shownName.c_str()),
                              MB_OK | MB_ICONSTOP);
            }
            return false;
        }
    }
    std::string file;
    HMODULE module = Open(fileName, &file);
    // A missing Tarvo library gives no message, just false, while a missing parser library is
    // reported here.
    if (!module) {
        if (isParser) {
            AfxMessageBox(FormatString("The %s module\ncould not be loaded.\nPossibly the dll is missing",
                                       shownName.c_str()),
                          MB_OK | MB_ICONSTOP);
        }
        return false;
    }
    if (isParser) {
        DoMathFunctionFunction doMath = nullptr;
        GetCVarnexParserFunction getParser = nullptr;
        const char* missing = nullptr;
        // Both parser routines are needed. They go into locals, and the table is filled when the
        // second one has been found too, so it never holds half a parser.
        if (!Bind(module, "DoMathFunction", doMath)) {
            missing = "DoMathFunction";
        } else if (!Bind(module, "GetCVarnexParser", getParser)) {
            missing = "GetCVarnexParser";
        }
        if (missing) {
            AfxMessageBox(FormatString("Could not find\n   %s\nroutine in %s", missing, file.c_str()),
                          MB_OK | MB_ICONSTOP);
            FreeLibrary(module);
            return false;
        }
        m_entries.DoMathFunction = doMath;
        m_entries.GetCVarnexParser = getParser;
        ParserModuleFile = file;
    }
    handle = module;
    return true;
}

bool CModuleLoader::LoadTarvoModule() { return LoadFixedLibrary(TarvoModule, "Tarvo", false); }

bool CModuleLoader::UnloadTarvoModule() {
    if (TarvoModule && !FreeLibrary(TarvoModule)) return false;
    TarvoModule = nullptr;
    return true;
}

bool CModuleLoader::LoadParserModule() { return LoadFixedLibrary(ParserModule, "VarnexParser", true); }

bool CModuleLoader::UnloadParserModule() {
    // A failed free leaves handle and both entry points untouched, so the parser can still be
    // called.
    if (ParserModule && !FreeLibrary(ParserModule)) return false;
    ParserModule = nullptr;
    m_entries.DoMathFunction = nullptr;
    m_entries.GetCVarnexParser = nullptr;
    ParserModuleFile = {};
    return true;
}

// ---- file dialogs ----

namespace {

std::string StartFolderOf(const std::string& lastDebugName) {
    std::size_t sep = lastDebugName.find_last_of('\\');
    return sep == std::string::npos ? std::string() : lastDebugName.substr(0, sep);
}

}  // namespace

// The filters name "*.dll" as users know it and also show this system's
// ".so" files, which are what the names stand for here.
bool CModuleLoader::SelectDAqModule(bool* cancelled) {
    std::string start = StartFolderOf(m_host.ReadSetting(kDAqDAnSection, "LastDAqModuleDebug", ""));
    std::string chosen = m_host.ChooseModuleFile(
        "Select DAq Module", "DAq Module Files (*.dll)|*.dll;*.so|All Files(*.*)|*.*||", start);
    // Tells a cancelled dialog from a module that failed to load, as both return false. The
    // pointer may be null when the caller does not care.
    if (cancelled) *cancelled = chosen.empty();
    if (chosen.empty()) return false;
    return LoadDAqModule(chosen);
}

bool CModuleLoader::SelectDAnModule(bool* cancelled) {
    std::string start = StartFolderOf(m_host.ReadSetting(kDAqDAnSection, "LastDAnModuleDebug", ""));
    std::string chosen = m_host.ChooseModuleFile(
        "Select DAn Module", "DAn Module Files (*.dll)|*.dll;*.so|All Files(*.*)|*.*||", start);
    // Set before the load starts, so it is valid on each way out, as in SelectDAqModule.
    if (cancelled) *cancelled = chosen.empty();
    if (chosen.empty()) return false;
    return LoadDAnModule(chosen);
}
