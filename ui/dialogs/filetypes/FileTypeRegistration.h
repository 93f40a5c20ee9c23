// The program's file types on the desktop. Each extension gets a
// shared-mime-info type (a package file in the user's data folder,
// $XDG_DATA_HOME, else ~/.local/share), VarnexPC a desktop entry that opens
// all of them, and a checked type VarnexPC as its default application
// (applications/mimeapps.list in the same folder). Nothing outside the
// user's data folder is touched, and an association is never removed.
#pragma once

#include <string>
#include <vector>

struct VarnexFileType {
    const char* CheckBox;   // the dialog's label
    const char* Extension;  // ".qdf"
    const char* MimeType;   // "application/x-varnex-document"
    const char* Comment;    // the type's description
};

// The seven types in the dialog's order.
const std::vector<VarnexFileType>& VarnexFileTypes();

// The names of the files written (and of the desktop entry).
inline constexpr const char* kDesktopEntryName = "varnexpc.desktop";
inline constexpr const char* kMimePackageName = "varnexpc.xml";

class CFileTypeRegistration {
public:
    // dataFolder: the user's data folder; program: the program file the
    // desktop entry starts.
    CFileTypeRegistration(std::string dataFolder, std::string program);

    // The user's data folder from the environment.
    static std::string UserDataFolder();

    // True when the type's extension belongs to its type in our package and
    // the type's default application is our desktop entry (exact names).
    bool PointsToProgram(const VarnexFileType& type) const;

    struct Result {
        // The types that are not registered now, each with the reason.
        std::vector<std::string> NotRegistered;
        // A file could not be written: the desktop knows nothing new.
        bool WriteFailed = false;
    };
    // Writes the package and the desktop entry, makes the program the
    // default of each chosen type (in the registration order .qdf, .qdfz,
    // .qdfd, .qcm, .qdt, .cif, .lmf), then rebuilds the user's MIME
    // database. An empty choice changes nothing.
    Result Register(const std::vector<const VarnexFileType*>& chosen);

    std::string MimeFolder() const;
    std::string PackagePath() const;
    std::string DesktopEntryPath() const;
    std::string DefaultsPath() const;

private:
    std::string m_data;
    std::string m_program;
};
