// SAVE and OPEN, and the File Open, Save and Save As menu commands.
#include "app/application/ApplicationServices.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/FileDialogs.h"
#include "app/document/OldDocumentImport.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/VarnexCommand.h"
#include "platform/Prompt.h"

#include <filesystem>

namespace {

const char* const kSaveFilter =
    "Common Files (*.qdf, *.qdfz, *.qdfd)|*.qdf;*.qdfz;*.qdfd|Document File (*.qdf)|*.qdf|Zipped Document File "
    "(*.qdfz)|*.qdfz|DeflateDocument File (*.qdfd)|*.qdfd|All Files (*.*)|*.*||";
const char* const kOpenFilter =
    "Common Files (*.qdf, *.qdfz, *.qdfd, *.qdc, *.dmp)|*.qdf;*.qdfz;*.qdfd;*.qdc;*.dmp|Varnex Document Files "
    "(*.qdf, *.qdfz, *.qdfd, *.qdc) |*.qdf;*.qdfz;*.qdfd;*.qdc|Document File (*.qdf)|*.qdf|Zipped Document File "
    "(*.qdfz)|*.qdfz|DeflateDocument File (*.qdfd)|*.qdfd|Legacy Dump File (*.dmp) |*.dmp|All Files (*.*)|*.*||";

// The extension (with its dot) and the save dialog's filter index of a saving
// preference; "" and 0 for an unknown preference.
struct SaveType {
    const char* Extension;
    int FilterIndex;
};
SaveType SaveTypeOf(int preference) {
    switch (preference) {
    case SAVETYPE_QDF: return {".qdf", 2};
    case SAVETYPE_QDFZ: return {".qdfz", 3};
    case SAVETYPE_QDFD: return {".qdfd", 4};
    default: return {"", 0};
    }
}

// The save dialog; "" when cancelled.
std::string AskSavePath() {
    CApplicationServices& app = GetApplicationServices();
    FileDialogRequest request;
    request.Open = false;
    request.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT;
    request.Filter = kSaveFilter;
    request.Title = "Save  Varnex Document File";
    request.InitialFolder = app.ChangeToDefaultPath(DEFAULT_PATH_DOCUMENT);
    const SaveType type = SaveTypeOf(app.PreferedSaveFileType);
    if (type.Extension[0]) {
        request.DefaultExtension = type.Extension + 1;
        request.FilterIndex = type.FilterIndex;
    }
    if (GetFileDialogs().DoModal(request) != DIALOG_OK) return {};
    return request.PathName;
}

std::string AskOpenPath() {
    CApplicationServices& app = GetApplicationServices();
    FileDialogRequest request;
    request.Open = true;
    request.Flags = OFN_FILEMUSTEXIST | OFN_EXTENSIONDIFFERENT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.Filter = kOpenFilter;
    request.Title = "Open Varnex Document File";
    request.InitialFolder = app.ChangeToDefaultPath(DEFAULT_PATH_DOCUMENT);
    const SaveType type = SaveTypeOf(app.PreferedSaveFileType);
    if (type.Extension[0]) request.DefaultExtension = type.Extension + 1;
    request.FilterIndex = 1;
    if (GetFileDialogs().DoModal(request) != DIALOG_OK) return {};
    return request.PathName;
}

// Saves under name (shown as the title) and makes the absolute path the
// document's path, so a later File Save writes to the same file whatever the
// working folder is then.
int SaveUnder(CVarnexDoc* doc, const std::string& name, const std::string& full) {
    if (!doc->OnSaveDocument(full)) return 0;
    doc->SetPathName(full, false);
    doc->SetTitle(name);
    GetApplicationServices().AddToRecentDocumentList(full);
    return 1;
}

int OpenFrom(CVarnexDoc* doc, const std::string& name, const std::string& full) {
    if (IsCommandFileName(full)) {
        // Runs the command file; the document keeps its title and path.
        return doc->OnOpenDocument(full) ? 1 : 0;
    }
    if (!doc->OnOpenDocument(full)) return 0;
    GetApplicationServices().AddToRecentDocumentList(full);
    TakeOpenedFile(*doc, full, name);
    return 1;
}

}  // namespace

int SaveCommand(CVarnexDoc* doc, const std::string* tokens, int count) {
    CApplicationServices& app = GetApplicationServices();
    if (count == 1) {
        std::string name = tokens[1];
        if (name.empty()) {
            doc->OnFileSaveAs();
            return 1;
        }
        if (name.find('.') == std::string::npos) name += SaveTypeOf(app.PreferedSaveFileType).Extension;
        // A relative name lies in the default document folder.
        return SaveUnder(doc, name, InDefaultFolder(app.DocumentPath, name));
    }
    const std::string path = AskSavePath();
    if (path.empty()) return 0;
    return SaveUnder(doc, path, InDefaultFolder(app.DocumentPath, path));
}

int OpenCommand(CVarnexDoc* doc, const std::string* tokens, int count) {
    CApplicationServices& app = GetApplicationServices();
    if (!doc->SaveModified()) {
        // The lines after an OPEN expect the opened document: a batch must
        // not go on with the one it has. A person who pressed Cancel knows.
        if (!doc->SaveModifiedCancelled() && !ActiveInterpreterIsTryMode())
            AfxMessageBox("Nothing was opened: the changes to " + doc->GetTitle() +
                              " could not be saved.\nThe document stays as it was.",
                          MB_OK | MB_ICONEXCLAMATION);
        doc->CommandError = true;
        return 0;
    }
    if (count == 1) {
        std::string name = tokens[1];
        if (name.find('.') == std::string::npos) {
            std::string chosen = name + ".qdf";
            for (const char* ext : {".qdfz", ".qdfd", ".qdf"}) {
                std::error_code ec;
                if (std::filesystem::exists(InDefaultFolder(app.DocumentPath, name + ext), ec)) {
                    chosen = name + ext;
                    break;
                }
            }
            name = chosen;
        }
        // A relative name lies in the default document folder.
        return OpenFrom(doc, name, InDefaultFolder(app.DocumentPath, name));
    }
    const std::string path = AskOpenPath();
    if (path.empty()) return 0;
    return OpenFrom(doc, path, InDefaultFolder(app.DocumentPath, path));
}

namespace {

// A file that could not be opened or written fails the line (its message
// has been shown); a file dialog that was cancelled does not.
int FailUnlessCancelled(CommandCall& call, int result, bool cancelled) {
    if (!result && !cancelled) call.Fail();
    return result;
}

}  // namespace

std::string CVarnexDoc::DoPromptFileName() { return AskSavePath(); }

void CVarnexDoc::OnFileOpen() {
    const std::string tokens[2] = {"open", ""};
    OpenCommand(this, tokens, 0);
}

void CVarnexDoc::OnFileSave() {
    // The absolute path when the document has one: the title may be a name
    // relative to a document folder that has changed since. The title stays
    // as it was. A document imported from the older form has no path and
    // its title names an older file: Save As.
    const std::string title = GetTitle();
    std::string target = GetPathName();
    if (target.empty() && title != kUntitled && !IsOldDocumentFileName(title)) target = title;
    const std::string tokens[2] = {"save", target};
    const bool underPath = !GetPathName().empty();
    if (SaveCommand(this, tokens, 1) && underPath) SetTitle(title);
}

void CVarnexDoc::OnFileSaveAs() {
    const std::string tokens[2] = {"save", ""};
    SaveCommand(this, tokens, 0);
}

int HandleSave(CommandCall& call) {
    const int r = SaveCommand(call.Document, call.Tokens.data(), call.ParameterCount());
    // Without a name the save dialog asked; its Cancel is no failure.
    return FailUnlessCancelled(call, r, call.ParameterCount() != 1);
}

int HandleOpen(CommandCall& call) {
    const int r = OpenCommand(call.Document, call.Tokens.data(), call.ParameterCount());
    return FailUnlessCancelled(call, r, call.ParameterCount() != 1 && !call.Document->CommandError);
}
