// Commands that reach beyond the document to the program around it: the
// command history export, the help, the default folders, and the display
// and the document started anew.
#include "app/application/ApplicationServices.h"
#include "app/application/VarnexApp.h"
#include "app/document/VarnexDoc.h"
#include "app/interpreter/CommandHandlers.h"
#include "app/ports/UserInterface.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <string>

// EXPORTCOMMANDHISTORY [file]: the command line's history to a text file, or
// to a file chosen in the dialog when no name is given. The box reports its
// own failures; the command error lets a command file stop there.
int HandleExportCommandHistory(CommandCall& call) {
    IMainFrame* frame = GetMainFrame();
    ICommandHistory* history = frame ? frame->GetCommandHistory() : nullptr;
    if (!history || !history->ExportHistory(call.Token(1))) call.Fail();
    return 1;
}

// HELP [keyword]: the help looked up at the keyword; without one the help's
// contents.
int HandleHelp(CommandCall& call) {
    if (IMainFrame* frame = GetMainFrame()) frame->ShowHelpKeyword(call.Token(1));
    return 1;
}

// SETPATH folder: the folder becomes the default of command files,
// documents, exported and imported data and list-mode files, and the folder
// that shell commands start in. The words APPLICATIONPATH and WORKPATH, as
// the whole parameter in any case, stand for the program folder and the
// folder the program was started in; a real folder whose name merely holds
// one of them is taken as it is. A name that is no folder (a typing error,
// a file) changes nothing and fails the line.
int HandleSetPath(CommandCall& call) {
    if (call.ParameterCount() < 1) return 1;
    std::string folder = call.Token(1);
    const std::string word = ToUpperAscii(folder);
    if (word == "APPLICATIONPATH")
        folder = VarnexApp().ApplicationPath;
    else if (word == "WORKPATH")
        folder = VarnexApp().WorkPath.empty() ? WorkingFolder() : VarnexApp().WorkPath;

    // A relative folder means the same for all six: the one below the
    // working folder (the setters would append it to each folder they hold).
    const std::string given = NormalizeSeparators(folder);
    folder = ResolvePath(IsAbsolutePath(given) ? given
                                               : (std::filesystem::path(WorkingFolder()) / given).lexically_normal().string());
    std::error_code ec;
    if (given.empty() || !std::filesystem::is_directory(folder, ec)) {
        AfxMessageBox("->SETPATH<-\nThe folder\n" + call.Token(1) + "\ndoes not exist.", MB_OK | MB_ICONEXCLAMATION);
        call.Fail();
        return 1;
    }
    CApplicationServices& app = GetApplicationServices();
    app.SetCommandFilePath(folder);
    app.SetDocumentPath(folder);
    app.SetExportFilePath(folder);
    app.SetImportFilePath(folder);
    app.SetLMFPath(folder);
    SetDefaultFolder(app.ShellFolder, folder, WorkingFolder());
    return 1;
}

// NODISPLAY: no spectrum is current any more and the active view paints its
// page anew; a run goes on filling.
int HandleNoDisplay(CommandCall& call) {
    CVarnexDoc* doc = call.Document;
    if (!doc) return 1;
    doc->CurrentSpectrum = nullptr;
    if (IVarnexView* view = doc->GetDocActiveView()) view->DeleteFastBitmap();
    return 1;
}

// RESTART: the document starts anew (history, contents, title, views), as a
// new document does.
int HandleRestart(CommandCall& call) {
    if (call.Document && !call.Document->OnNewDocument()) call.Fail();
    return 1;
}
