/*
 * Implements the application services and the path rules around them. The folder setters all pass
 * their field and the current working folder to SetDefaultFolder, which changes the field only for
 * a path that leads to a folder. ChangeToDefaultPath reads those fields back, and InDefaultFolder
 * turns a folder and a name into a full path. The working folder is read afresh on each use and
 * not stored.
 */
#include "app/application/ApplicationServices.h"

#include "app/ports/CommandDialogs.h"
#include "app/ports/ServiceSlot.h"

#include "platform/Paths.h"

#include <filesystem>

namespace {
CApplicationServices g_defaults;
ServiceSlot<CApplicationServices> g_slot(g_defaults);
}  // namespace

std::string CApplicationServices::GetProgramFolder() { return ProgramFolder(); }

std::string WorkingFolder() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string() : cwd.string();
}

void SetDefaultFolder(std::string& field, const std::string& given, const std::string& workingFolder) {
    if (given.empty()) {
        field.clear();
        return;
    }
    std::string path = NormalizeSeparators(given);
    if (path.rfind("./", 0) == 0) {
        // With the working folder "/home/u", "./data" becomes "/home/u/data".
        path = workingFolder + path.substr(1);
    } else if (path.rfind("../", 0) == 0) {
        const std::size_t slash = workingFolder.rfind('/');
        // One level is resolved here: from "/home/u/run", "../data" becomes "/home/u/data". A
        // further ".." stays in the text for the file system to follow.
        path = (slash == std::string::npos ? workingFolder : workingFolder.substr(0, slash)) + path.substr(2);
    }
    // Relative paths are tried from the working folder, as entering them would.
    auto enterable = [&](const std::string& p) {
        // The error code keeps a missing or unreadable path from throwing; it simply counts as no
        // folder.
        std::error_code ec;
        const std::filesystem::path probe = IsAbsolutePath(p) ? std::filesystem::path(p)
                                                              : std::filesystem::path(workingFolder) / p;
        return std::filesystem::is_directory(probe, ec);
    };
    // The path may name a file, so its last part is cut once and the rest tried again:
    // "/data/run.qdf" becomes "/data".
    if (!enterable(path)) {
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) path.erase(slash);
        // Cutting "/run.qdf" leaves nothing, although its folder is the root.
        if (path.empty() && IsAbsolutePath(given)) path = "/";
    }
    if (path.empty() || !enterable(path)) return;
    if (IsAbsolutePath(path)) {
        field = path;
    } else {
        // An empty field gets no separator, since that would turn the relative path into one below
        // the root.
        if (!field.empty() && field.back() != '/') field += '/';
        field += path;
    }
}

void CApplicationServices::SetDocumentPath(const std::string& path) { SetDefaultFolder(DocumentPath, path, WorkingFolder()); }
void CApplicationServices::SetCommandFilePath(const std::string& path) {
    SetDefaultFolder(CommandFilePath, path, WorkingFolder());
}
void CApplicationServices::SetLMFPath(const std::string& path) { SetDefaultFolder(LMFPath, path, WorkingFolder()); }
void CApplicationServices::SetImportFilePath(const std::string& path) {
    SetDefaultFolder(ImportFilePath, path, WorkingFolder());
}
void CApplicationServices::SetExportFilePath(const std::string& path) {
    SetDefaultFolder(ExportFilePath, path, WorkingFolder());
}

std::string CApplicationServices::ChangeToDefaultPath(int kind) {
    const std::string* folder = nullptr;
    switch (kind) {
        case DEFAULT_PATH_DOCUMENT: folder = &DocumentPath; break;
        case DEFAULT_PATH_COMMANDFILE: folder = &CommandFilePath; break;
        case DEFAULT_PATH_LISTMODE: folder = &LMFPath; break;
        case DEFAULT_PATH_IMPORT: folder = &ImportFilePath; break;
        case DEFAULT_PATH_EXPORT: folder = &ExportFilePath; break;
        default: return {};
    }
    return *folder;
}

std::string CApplicationServices::ChangeToDefaultPath(int kind, const std::string& name) {
    // A name meant from the working folder keeps it.
    const bool here = name.size() >= 2 && name[0] == '.' && IsPathSeparator(name[1]);
    // Both kinds of separator count because the name is not normalised here. A bare ".." or a name
    // like "..x" does not match and gets the folder of its kind.
    const bool above = name.size() >= 3 && name[0] == '.' && name[1] == '.' && IsPathSeparator(name[2]);
    if (here || above) {
        std::error_code ec;
        const std::filesystem::path current = std::filesystem::current_path(ec);
        return ec ? std::string() : current.string();
    }
    // This calls the virtual overload, so a derived class that overrides it decides here too.
    return ChangeToDefaultPath(kind);
}

CApplicationServices& GetApplicationServices() { return g_slot.Get(); }
CApplicationServices* SetApplicationServices(CApplicationServices* services) {
    // The data plot reaches the services through the engine's own slot,
    // which always holds the same services as this one.
    SetDataPlotHost(services ? services : &g_defaults);
    return g_slot.Set(services);
}

std::string InDefaultFolder(const std::string& folder, const std::string& name) {
    // An empty name stays empty, so the caller can still tell that no file was named.
    if (name.empty()) return name;
    const std::string normal = NormalizeSeparators(name);
    std::filesystem::path p(IsAbsolutePath(normal) || folder.empty() ? normal : JoinPath(NormalizeSeparators(folder), normal));
    std::error_code ec;
    // A relative default folder still leaves a relative path at this point. From "/home/u", folder
    // "data" and name "../a.qdf" end as "/home/u/a.qdf"; the ".." is removed in the text alone,
    // without following symbolic links.
    if (!p.is_absolute()) p = std::filesystem::absolute(p, ec);
    return p.lexically_normal().string();
}

bool CApplicationServices::RunColorBarDialog() { return GetCommandDialogs().ColorBarSizeDialog() != DIALOG_CANCEL; }
