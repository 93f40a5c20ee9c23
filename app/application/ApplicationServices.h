// What the document and the interpreter need of the application object: its
// folders and settings, the recent-file lists and the document registration.
// The application object derives from this and installs itself; until then
// (and in tests) a default instance with plain settings serves.
#pragma once

#include "engine/painting/DataPlotHost.h"

#include <atomic>
#include <string>

class CVarnexDoc;

// Kinds of ChangeToDefaultPath.
enum : int {
    DEFAULT_PATH_DOCUMENT = 1,
    DEFAULT_PATH_COMMANDFILE = 2,
    DEFAULT_PATH_LISTMODE = 3,
    DEFAULT_PATH_IMPORT = 4,
    DEFAULT_PATH_EXPORT = 5,
};
// PreferedSaveFileType choices.
enum : int { SAVETYPE_QDF = 1246, SAVETYPE_QDFZ = 1247, SAVETYPE_QDFD = 1248 };
// UseSoundCard choices.
enum : int { SOUND_PC_SPEAKER = 1223, SOUND_CARD = 1224 };

// The services are also the data plot's host: they hold the colour-bar
// colours, and open the "Color-Bar" dialog through the command dialogs.
class CApplicationServices : public DataPlotHost {
public:
    ~CApplicationServices() override = default;

    // The program folder, ending in a separator.
    virtual std::string GetProgramFolder();
    // Settings "Settings\Sounds": sounds on, and the device.
    int ErrorCommand = 0;
    int UseSoundCard = SOUND_CARD;
    // Preferred document type (SAVETYPE_*).
    int PreferedSaveFileType = SAVETYPE_QDF;
    // Default folders ("" for the working folder). Set through the setters
    // below; a folder may or may not end in a separator.
    std::string DocumentPath;
    std::string CommandFilePath;
    std::string LMFPath;
    std::string ImportFilePath;
    std::string ExportFilePath;
    // The folder SHELLCOMMAND starts its commands in, as SETPATH left it (""
    // for the working folder): SETPATH stands for a change of the current
    // folder, which the process itself never makes while its threads run.
    std::string ShellFolder;
    // A recorded list-mode header carries the command history when this
    // holds exactly 1 (bit value 2 marks the choice unavailable).
    int LMFIncludeQCMHistory = 1;
    // Setting "IgnoreDocumentModified" of "Settings", as stored.
    int IgnoreDocumentModified = 0;

    // The five folder setters share one rule (SetDefaultFolder): a path that
    // names a folder becomes the folder; a file's path gives its folder; a
    // path beginning with "./" or "../" is taken from the working folder; a
    // relative folder is appended to the current one; a path that leads
    // nowhere leaves the folder as it was. An empty path empties it.
    virtual void SetDocumentPath(const std::string& path);
    virtual void SetCommandFilePath(const std::string& path);
    virtual void SetLMFPath(const std::string& path);
    virtual void SetImportFilePath(const std::string& path);
    virtual void SetExportFilePath(const std::string& path);
    // The default folder of the kind, where a dialog of that kind starts and
    // relative names of the kind lie ("" when none is set, and for an unknown
    // kind). The working folder itself is never changed.
    virtual std::string ChangeToDefaultPath(int kind);
    // The same for a file name: a name that begins with "./" or "../" (or
    // their '\' forms) is meant from the working folder, which is returned.
    std::string ChangeToDefaultPath(int kind, const std::string& name);
    virtual void AddToRecentDocumentList(const std::string& path) {}
    virtual void AddToRecentCommandFileList(const std::string& path) {}
    virtual void AddToRecentLMFList(const std::string& path) {}
    // Whether the compression components are usable (always on this system).
    virtual bool AreCompressCOMsAvailable(bool report) { return true; }
    // The "Color-Bar" dialog of the installed command dialogs; false on Cancel.
    bool RunColorBarDialog() override;
    // The document registration for GetDocumentPointer (read by modules on
    // the run threads too).
    virtual void SetAppDocument(CVarnexDoc* doc) { m_document.store(doc); }
    CVarnexDoc* GetAppDocument() const { return m_document.load(); }

private:
    std::atomic<CVarnexDoc*> m_document{nullptr};
};

// The installed application services (never nullptr: a default one serves).
CApplicationServices& GetApplicationServices();
// Installs services (nullptr: the default), which become the data plot's
// host as well; returns the previous ones.
CApplicationServices* SetApplicationServices(CApplicationServices* services);

// The rule of the folder setters, on field, with the working folder given
// (the process's working folder is never changed for it).
void SetDefaultFolder(std::string& field, const std::string& path, const std::string& workingFolder);

// The process's working folder; "" when it cannot be read.
std::string WorkingFolder();

// The full path of a file name given to a command: a relative name lies in
// the default folder given (in the working folder while that is empty). The
// process's working folder is never changed: worker threads and the user
// interface resolve names meanwhile, so each command resolves its own names
// once, against the folder that is theirs, and uses the result throughout.
std::string InDefaultFolder(const std::string& folder, const std::string& name);
