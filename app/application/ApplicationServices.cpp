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

void CApplicationServices::SetDocumentPath(const std::string& path) { DocumentPath = GetFolderPart(path); }

void CApplicationServices::SetCommandFilePath(const std::string& path) { CommandFilePath = GetFolderPart(path); }

void CApplicationServices::SetLMFPath(const std::string& path) { LMFPath = GetFolderPart(path); }

std::string CApplicationServices::ChangeToDefaultPath(int kind) {
    const std::string& folder = kind == DEFAULT_PATH_COMMANDFILE ? CommandFilePath
                                : kind == DEFAULT_PATH_LISTMODE  ? LMFPath
                                                                 : DocumentPath;
    ChangeWorkingFolder(folder);
    return folder;
}

CApplicationServices& GetApplicationServices() { return g_slot.Get(); }
CApplicationServices* SetApplicationServices(CApplicationServices* services) {
    // The data plot reaches the services through the engine's own slot,
    // which always holds the same services as this one.
    SetDataPlotHost(services ? services : &g_defaults);
    return g_slot.Set(services);
}

bool ChangeWorkingFolder(const std::string& folder) {
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::current_path(NormalizeSeparators(folder), ec);
    return !ec;
}

bool CApplicationServices::RunColorBarDialog() { return GetCommandDialogs().ColorBarSizeDialog() != DIALOG_CANCEL; }
