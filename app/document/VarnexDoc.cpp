/*
 * Carries the document through its life: construction with the worker threads and the Histext
 * module, new, open, save, close and teardown. Paths that replace or drop the contents hold an
 * EmptyingScope, so command lines arriving through a pumped wait are refused, and they wait for
 * the run to end before the arrays are emptied. OpenDocumentFile asks about unsaved changes, lets
 * OnOpenDocument load, and only then gives the document its path and title. Opening and saving use
 * the same tests of the file name, so a document is not saved under a name that would be read back
 * as something else.
 */
#include "app/document/VarnexDoc.h"

#include "app/application/ApplicationServices.h"
#include "app/document/OldDocumentImport.h"
#include "app/ports/UserInterface.h"
#include "app/ports/WorkerThreads.h"

// The owning arrays need their element types complete where the document is
// built and destroyed.
#include "engine/records/LMFHistory.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/records/VarnexDocCoordinateSet.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "engine/records/WeighParameterSet.h"

#include "platform/Compat.h"
#include "platform/DynamicLibrary.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <ctime>

std::atomic<std::int32_t> WaitMode{0};

CVarnexDoc::CVarnexDoc() {
    // The list-mode object starts reading files (its flags: LM_FILEREAD).
    CompatSrand(static_cast<unsigned>(static_cast<std::int64_t>(std::time(nullptr))));

    // The threads run from here on; a pass that finds no registered document
    // does nothing.
    GetWorkerThreads().StartThreads(*this);

    if (LoadHistextModule()) {
        // A true result from LoadHistextModule means that this pointer is set. Without the module,
        // the document is still built after the message.
        HistextInitialize(this);
    } else {
        AfxMessageBox("Histext.dll not found.\nCopy this dll to the VarnexPC directory\nand restart VarnexPC",
                      MB_OK | MB_ICONERROR);
    }

    InitListModeContents();
    // Registration comes last, so a thread's pass that finds the document also finds its list-mode
    // contents set up.
    GetApplicationServices().SetAppDocument(this);
}

CVarnexDoc::~CVarnexDoc() {
    RunStartTime = 0;
    // The threads have to end before the module is unloaded and the members go, as they work on
    // this document.
    StopWorkerThreads();
    UnloadHistextModule();
    StopAutoUpdate();
    CApplicationServices& app = GetApplicationServices();
    // Another document may have registered itself since; its registration is left alone.
    if (app.GetAppDocument() == this) app.SetAppDocument(nullptr);
    CurrentSpectrum = nullptr;
}

// ---- Histext ------------------------------------------------------------------

bool CVarnexDoc::LoadHistextModule() {
    const bool is64 = IsProcess64();
    // A module loaded earlier is released first. If that fails, loading stops here with the old
    // handle kept but HistextInitialize already null.
    if (HistextModule && !UnloadHistextModule()) {
        AfxMessageBox(is64 ? "Your Histext_x64.dll module\nis still in use.\nRestart VarnexPC to release the dll"
                           : "Your Histext.dll module\nis still in use.\nRestart VarnexPC to release the dll",
                      MB_OK | MB_ICONERROR);
        return false;
    }
    HistextModule = LoadLibrary(is64 ? "Histext_x64.dll" : "Histext.dll");
    if (!HistextModule) {
        AfxMessageBox(is64 ? "No Histext_x64.dll found" : "No Histext.dll found", MB_OK | MB_ICONERROR);
        return false;
    }
    HistextInitialize = reinterpret_cast<void (*)(CVarnexDoc*)>(GetProcAddress(HistextModule, "tInitialize"));
    // On this failure the module stays loaded with its handle kept, so a later load or the
    // destructor can release it.
    if (!HistextInitialize) {
        AfxMessageBox("Could not find\n   tInitialize\nroutine in Histext.dll", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool CVarnexDoc::UnloadHistextModule() {
    // Cleared before the library is freed, so the pointer never leads into unloaded code. With no
    // module loaded the result is true; a failed release keeps the handle for another try.
    HistextInitialize = nullptr;
    if (!HistextModule) return true;
    if (!FreeLibrary(HistextModule)) return false;
    HistextModule = nullptr;
    return true;
}

// ---- contents -------------------------------------------------------------------

void CVarnexDoc::StopAutoUpdate() {
    if (AutoUpdateActive) {
        if (IVarnexView* view = GetDocActiveView()) view->KillAutoUpdateTimer();
    }
    // The flag falls even when there is no active view whose timer could be ended.
    AutoUpdateActive = false;
}

void CVarnexDoc::DeleteContents() {
    EmptyingScope emptying(*this);
    // Stopping the run pumps messages; lines that arrive meanwhile are refused.
    BeginStop();
    // The wait comes before the lock is taken: the run needs the lock for its batches, and holding
    // it here could keep the run from ever ending.
    GetWorkerThreads().WaitForDAqTermination(*this);
    {
        const LockGuard guard = Lock();
        // CurrentSpectrum is a plain pointer into Spectra, so it is cleared before the spectra are
        // deleted.
        CurrentSpectrum = nullptr;
        DeleteObjectContents();
        DeleteSpectrumContents();
        ResetParameterContents();
        IntegrationSpectrum.clear();
        IntegrationValue.RemoveAll();
        IntegrationXFrom.RemoveAll();
        IntegrationXTo.RemoveAll();
        IntegrationYFrom.RemoveAll();
        IntegrationYTo.RemoveAll();
        DeleteListModeHistory();
    }
    StopAutoUpdate();
    ResetListModeContents();
    SetModifiedFlag(true);
    CDocument::DeleteContents();
    CurrentSpectrum = nullptr;
    RunStartTime = 0;
}

void CVarnexDoc::PreparePage() {
    BeginStop();
    GetWorkerThreads().WaitForDAqTermination(*this);
    PageWidth = kPageWidth;
    PageHeight = kPageHeight;
    RunStartTime = 0;
}

bool CVarnexDoc::OnNewDocument() {
    // The scopes count, so they nest: when OnOpenDocument falls back to a new document, the count
    // goes from 1 to 2 and back to 1, and commands stay refused until the outer one ends.
    EmptyingScope emptying(*this);
    if (IMainFrame* frame = GetMainFrame()) {
        if (ICommandHistory* history = frame->GetCommandHistory()) history->ResetToPlaceholder();
    }
    if (!CDocument::OnNewDocument()) return false;
    PreparePage();
    ResetDocumentFileRecords();
    SetTitle(kUntitled);
    if (IVarnexView* view = GetDocActiveView()) {
        view->SetZoom(5);
        view->UpdateView(1);
    }
    return true;
}

namespace {
// A four-letter extension (".qdfz", ".qdfd"): the compressed document forms.
bool HasFourLetterExtension(const std::string& path) {
    // Only the length is tested: in "run.qdfz" the dot is at 3 and 3 + 5 is the size 8, while
    // "run.qdf" has size 7 and fails.
    const std::string lower = ToLowerAscii(path);
    const auto dot = lower.rfind('.');
    return dot != std::string::npos && dot + 5 == lower.size();
}
}  // namespace

bool IsCommandFileName(const std::string& path) {
    // The comparison is exact in case, so ".QCM" does not count as a command file. The size test
    // comes first because size() - 4 would wrap on a shorter name.
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".qcm") == 0;
}

bool CVarnexDoc::OnOpenDocument(const std::string& path) {
    if (IsCommandFileName(path)) {
        // A command file runs; the document, its title and path stay as they are.
        if (IMainFrame* frame = GetMainFrame()) frame->ExecuteViewCommandFile(path);
        return true;
    }
    CApplicationServices& app = GetApplicationServices();
    // Tested before the path is recorded or anything is emptied, so a refusal leaves the open
    // document as it was.
    if (!app.AreCompressCOMsAvailable(false) && HasFourLetterExtension(path)) {
        AfxMessageBox("Could not load compressed VarnexPC document\n"
                      "due to missing or invalid COM registration.\n\n"
                      "See help file for further information!");
        return false;
    }
    const std::string full = MakeAbsolutePath(path);
    app.SetDocumentPath(full);
    EmptyingScope emptying(*this);
    // Cleared first because reading can raise it while the base open still returns true; it is
    // looked at again after the load.
    LoadError = false;
    if (!CDocument::OnOpenDocument(full)) return false;
    app.AddToRecentDocumentList(full);
    if (LoadError) {
        // What was read before the error is not kept: an empty document takes its place, and the
        // caller still gets false.
        OnNewDocument();
        return false;
    }
    PreparePage();
    return true;
}

bool CVarnexDoc::OnSaveDocument(const std::string& path) {
    CApplicationServices& app = GetApplicationServices();
    const std::string full = MakeAbsolutePath(path);
    // A name that opening reads as something else (the older form, or a
    // command file that runs) could never be opened again as this document,
    // and the file it names (an older document, a command file) would be lost.
    const bool older = IsOldDocumentFileName(full);
    // This refusal comes before SetDocumentPath, so the recorded document path is unchanged when a
    // name is turned down.
    if (older || IsCommandFileName(full)) {
        AfxMessageBox("A document cannot be saved as\n" + full + "\n" +
                          (older ? "Names ending in .dmp are read as the older document form.\n"
                                 : "Names ending in .qcm are command files.\n") +
                          "Choose a name ending in .qdf, .qdfz or .qdfd.",
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    app.SetDocumentPath(full);
    if (!app.AreCompressCOMsAvailable(false) && HasFourLetterExtension(path)) {
        AfxMessageBox("Could not save compressed VarnexPC document\n"
                      "due to missing or invalid COM registration.\n\n"
                      "See help file for further information!");
        return false;
    }
    const bool ok = CDocument::OnSaveDocument(full);
    if (ok) app.AddToRecentDocumentList(full);
    return ok;
}

void CVarnexDoc::StopWorkerThreads() {
    // A series' next file is prepared on this thread, in a call that the
    // stoppers' waits serve: while emptying, it prepares nothing.
    EmptyingScope emptying(*this);
    BeginStop();
    IWorkerThreads& threads = GetWorkerThreads();
    threads.WaitForRateThreadTermination(*this);
    threads.WaitForStatusThreadTermination(*this);
    threads.WaitForLmfThreadTermination(*this);
    threads.WaitForThreadTermination(*this);
    EndListModeRunOnClose();  // a run left prepared still writes its events and header
}

void CVarnexDoc::OnCloseDocument() {
    EmptyingScope emptying(*this);
    BeginStop();
    IWorkerThreads& threads = GetWorkerThreads();
    threads.WaitForLmfThreadTermination(*this);
    threads.WaitForRateThreadTermination(*this);
    threads.WaitForStatusThreadTermination(*this);
    threads.WaitForDAqTermination(*this);
    EndListModeRunOnClose();  // a run left prepared still writes its events and header
    // The base close comes last, so the prepared run is written out while the document's contents
    // are still there.
    CDocument::OnCloseDocument();
}

bool CVarnexDoc::OpenDocumentFile(const std::string& path) {
    if (IsCommandFileName(path)) return OnOpenDocument(path);
    // Asked before anything is replaced: a false answer leaves the document untouched. Command
    // files were passed on above without the question, since they do not replace it.
    if (!SaveModified()) return false;
    if (!OnOpenDocument(path)) return false;
    const std::string full = MakeAbsolutePath(path);
    AddToRecentFileList(full);
    TakeOpenedFile(*this, full, GetFileNamePart(full));
    return true;
}

void TakeOpenedFile(CVarnexDoc& doc, const std::string& fullPath, const std::string& title) {
    // For "old.dmp" the path becomes empty while the title is still set to "old.dmp"; a current
    // document gets both.
    doc.SetPathName(IsOldDocumentFileName(fullPath) ? std::string() : fullPath, false);
    doc.SetTitle(title);
}

void CVarnexDoc::AddToRecentFileList(const std::string& path) { GetApplicationServices().AddToRecentDocumentList(path); }

IVarnexView* CVarnexDoc::GetDocActiveView() {
    // The result may be null, so callers test it; that lets the document work without a window.
    IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

