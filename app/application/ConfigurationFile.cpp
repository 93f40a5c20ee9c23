/*
 * Chooses a configuration file that can be written and loads the profile from it. LocateConfigFile
 * prefers the given path, then asks GetApplicationDataFolder and last GetTempFolder, each of which
 * answers "" when its place will not do. A relocated file is seeded from the original if the user
 * has none. The steps share one FileSystemService, so a caller's own service sees every file
 * question.
 */
#include "app/application/ConfigurationFile.h"

#include <memory>

#include "app/application/FileSystemService.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"
#include "utilities/XMLProfile.h"

namespace {

// The caller's service, or one of our own for the length of the call.
class ServiceScope {
public:
    explicit ServiceScope(FileSystemService* given)
        : m_own(given ? nullptr : std::make_unique<FileSystemService>()), m_service(given ? given : m_own.get()) {}
    FileSystemService& operator*() const { return *m_service; }
    FileSystemService* operator->() const { return m_service; }

private:
    // Must stay declared before m_service, whose initialiser reads it; members are built in the
    // order of declaration.
    std::unique_ptr<FileSystemService> m_own;
    FileSystemService* m_service;
};

// An empty folder gives the bare name, not a path below the root.
std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Step 3 of the candidates: a writable folder and a file that may be written.
std::string WritableCandidate(FileSystemService& fs, const std::string& base, const std::string& fileName) {
    if (base.empty() || !fs.FolderExists(base) || fs.IsReadOnly(base)) return {};
    const std::string candidate = Join(base, fileName);
    // A file that does not exist yet is judged by its folder, so a new name passes here and only
    // an existing read-only file is refused.
    return fs.IsReadOnly(candidate) ? std::string() : candidate;
}

std::string OtherCandidate(FileSystemService& fs, const std::string& fileName) {
    std::string result = GetApplicationDataFolder(fileName, &fs);
    if (result.empty()) result = GetTempFolder(fileName, &fs);
    return result;
}

}  // namespace

std::string GetApplicationDataFolder(const std::string& fileName, FileSystemService* service) {
    ServiceScope fs(service);
    std::string base = fs->GetSpecialFolder("ApplicationData");
    if (base.empty()) return {};
    // The configuration folder itself may not exist yet on a new account.
    if (!fs->FolderExists(base)) fs->CreateFolder(base);
    // Created level by level, since CreateFolder makes only the last part of a path. Its result is
    // not needed: WritableCandidate answers "" if the final folder is missing.
    for (const char* sub : {kConfigMakerFolder, kConfigProgramFolder, kConfigVersionFolder}) {
        base = Join(base, sub);
        if (!fs->FolderExists(base)) fs->CreateFolder(base);
    }
    return WritableCandidate(*fs, base, fileName);
}

std::string GetTempFolder(const std::string& fileName, FileSystemService* service) {
    ServiceScope fs(service);
    return WritableCandidate(*fs, fs->GetSpecialFolder("TempPath"), fileName);
}

std::string LocateConfigFile(CXMLProfile* profile, const std::string& configurationFile,
                             FileSystemService* service) {
    ServiceScope fs(service);
    const std::string& P = configurationFile;
    const std::string name = fs->GetFileName(P);
    const std::string folder = fs->GetDirectoryName(P);
    std::string result;

    // A missing folder leaves the result empty and leads straight to the error box, without trying
    // the other places. A bare file name has the folder "" and ends the same way.
    if (fs->FolderExists(folder)) {
        if (fs->FileExists(P))
            result = fs->IsReadOnly(P) ? OtherCandidate(*fs, name) : P;
        else
            result = fs->IsReadOnly(folder) ? OtherCandidate(*fs, name) : P;
    }

    // Only a real change of place is announced; when the given path is usable, no box appears.
    if (!result.empty() && result != P) {
        std::string prefix;
        // The program folder's file seeds the user's file only while the user
        // has none; and the box tells of a copy only when there is one.
        if (fs->FileExists(P) && !fs->FileExists(result) && fs->CopyFileTo(P, result)) {
            // The copy can take over the original's read-only mode, and the check below would then
            // refuse it.
            fs->MakeWritable(result);
            prefix = "A copy of the ";
        }
        MessageBox(FormatString("%sConfig File ->%s<- is relocated from\r\n\r\n%s\r\n\r\nto\r\n\r\n%s",
                                prefix.c_str(), fs->GetFileName(result).c_str(), fs->GetDirectoryName(P).c_str(),
                                fs->GetDirectoryName(result).c_str()),
                   "", MB_OK | MB_ICONINFORMATION);
    }

    static const char* const kUnusable =
        "Config File is readonly or could not be created.\r\nSee help file for further information!\r\n\r\n"
        "VarnexPC aborts now!";
    // Catches both the case without any candidate and a copy whose write permission could not be
    // set.
    if (result.empty() || (fs->FileExists(result) && fs->IsReadOnly(result))) {
        MessageBox(kUnusable, "", MB_OK | MB_ICONSTOP);
        return {};
    }

    // Tested only now, so a null profile still gets the folders created, the file copied and the
    // boxes shown before the exception.
    if (!profile) throw CComError(E_POINTER, "XML profile: no profile object");
    HRESULT status = S_OK;
    try {
        status = profile->LoadFile(result);
    } catch (const CComError& e) {
        // A pointer error goes on to the caller, like the null profile above; other load errors
        // end in the box and an empty path.
        if (e.Error() == E_POINTER) throw;
        MessageBox(kUnusable, "", MB_OK | MB_ICONSTOP);
        return {};
    }
    // This outcome is no failure: the user is told where the old file went, and the path is still
    // returned.
    if (status == XMLPROFILE_S_KEPT_ASIDE) {
        const std::string aside = profile->Profile ? profile->Profile->KeptAsidePath() : std::string();
        MessageBox(FormatString("Config File ->%s<- could not be read.\r\nIt is kept as\r\n\r\n%s\r\n\r\n"
                                "and VarnexPC starts with the default settings.",
                                result.c_str(), aside.c_str()),
                   "", MB_OK | MB_ICONEXCLAMATION);
    }
    return result;
}
