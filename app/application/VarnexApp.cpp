/*
 * Connects the application object to the rest of the program: it registers itself as the current
 * application, answers the bridge's questions about the view and the document, and serves the
 * module loader. Install and Uninstall form a pair around its active life, and VarnexApp() falls
 * back to a default object outside it. Bridge calls accept a null document and give a neutral
 * answer. Single spectrum fills take the document lock themselves, whereas direct fills rely on a
 * lock that the caller already holds and on pointers resolved beforehand.
 */
#include "app/application/VarnexApp.h"

#include <atomic>

#include "app/ports/FileDialogs.h"
#include "app/loader/ListModeModuleEntries.h"
#include "app/ports/UserInterface.h"
#include "app/interpreter/VarnexCommand.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "engine/spectra/VarnexDocSpectrum.h"
#include "platform/Paths.h"
#include "platform/Pump.h"
#include "utilities/SystemHelpers.h"
#include "utilities/XMLProfile.h"

#include <filesystem>
#include <typeinfo>

namespace {

// Atomic, so that VarnexApp() can read it without a lock while Install or Uninstall changes it.
std::atomic<CVarnexApp*> g_installed{nullptr};

// An empty folder stays empty; adding a separator would turn it into the root folder.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

CDoubleArray* DocumentEventDataArray(CVarnexDoc* document);  // VarnexAppEventData.cpp

// Modules receives a reference to an object still under construction. The leading :: selects the
// platform function, as the class has a ProgramFolder of its own.
CVarnexApp::CVarnexApp() : Modules(*this), ApplicationPath(WithSeparator(::ProgramFolder())) {
    std::error_code ec;
    // With the error code given, a failed read yields an empty path instead of an exception, and
    // the fixed name below takes over.
    ProgramFileName = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    if (ProgramFileName.empty()) ProgramFileName = "VarnexPC";
    std::copy(std::begin(kDefaultBarColors), std::end(kDefaultBarColors), BarColors);
}

// The document goes first, while the module loader and the registrations are still in place.
// pxmlProfile may be a second pointer to the profile that m_profile owns, so it is cleared before
// that member frees it; a profile set by someone else is left alone.
CVarnexApp::~CVarnexApp() {
    m_document.reset();
    if (pxmlProfile && pxmlProfile == m_profile.get()) pxmlProfile = nullptr;
    Uninstall();
}

void CVarnexApp::Install() {
    // A second call must not run on: it would store this object as its own predecessor, and
    // Uninstall would then put it back.
    if (m_installed) return;
    m_installed = true;
    m_previousServices = SetApplicationServices(this);
    g_installed.store(this);
    SetVarnexApp(this);
    // Calls that worker threads send to this thread are served by every pump.
    auto previous = SetPumpHook({});
    SetPumpHook([previous] {
        ProcessSentCalls();
        if (previous) previous();
    });
}

// Safe to repeat, as the destructor calls it again after an explicit call. Nested installations
// must be undone in reverse order, because the previous services are put back without checking who
// is current.
void CVarnexApp::Uninstall() {
    if (!m_installed) return;
    m_installed = false;
    if (GetVarnexApp() == this) SetVarnexApp(nullptr);
    CVarnexApp* self = this;
    // Clears the pointer only if it still names this object. On a mismatch the exchange writes the
    // current value into its first argument, hence the local copy.
    g_installed.compare_exchange_strong(self, nullptr);
    SetApplicationServices(m_previousServices);
    m_previousServices = nullptr;
}

void CVarnexApp::LoadStartupModules(const std::string& danModule, const std::string& daqModule) {
    const bool process64 = IsProcess64();
    const std::string folder = ProgramFolder();
    Modules.LoadParserModule();
    Modules.LoadTarvoModule();
    // A name given by the caller is passed on unchanged; the folder and the bitness go only into
    // the default names.
    Modules.LoadDAnModule(danModule.empty() ? FixedModuleFileName(folder, "DAn_Standard", process64)
                                            : danModule);
    Modules.LoadDAqModule(daqModule.empty() ? FixedModuleFileName(folder, "DAq_Simulator", process64)
                                            : daqModule);
}

void CVarnexApp::UnloadAllModules() {
    Modules.UnloadBremidModule();
    Modules.UnloadDAnModule();
    Modules.UnloadDAqModule();
    Modules.UnloadTarvoModule();
    Modules.UnloadParserModule();
}

CVarnexApp& VarnexApp() {
    if (CVarnexApp* app = g_installed.load()) return *app;
    // Created on first use, which the language makes thread-safe, and never deleted, so its
    // destructor does not run at process end. An object installed later takes precedence again.
    static CVarnexApp* fallback = new CVarnexApp;  // lives as long as the process
    return *fallback;
}

// ---- services ----

std::string CVarnexApp::GetProgramFolder() { return WithSeparator(::ProgramFolder()); }

bool CVarnexApp::AreCompressCOMsAvailable(bool report) { return ::AreCompressCOMsAvailable(report); }

void CVarnexApp::SetAppDocument(CVarnexDoc* document) {
    CApplicationServices::SetAppDocument(document);
    // A null document is passed to the base class but has nothing to bind.
    if (document) BindListModeModules(*document, &Modules);
}

// ---- bridge ----

void* CVarnexApp::GetAppMainWnd() { return GetMainFrame(); }

void* CVarnexApp::GetAppActiveView() {
    IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

CVarnexDoc* CVarnexApp::GetAppActiveDocument() {
    // A cast back from void* adjusts nothing, so the pointer must have been an IVarnexView* when
    // it became void*. The same holds for the other casts of a view here.
    auto* view = static_cast<IVarnexView*>(GetAppActiveView());
    return view ? view->GetDocument() : nullptr;
}

CVarnexDoc* CVarnexApp::GetAppDocument() { return CApplicationServices::GetAppDocument(); }

// The line is handed on by reference, so the command's handling can change the caller's text.
// Without a view nothing runs and the result is 0.
int CVarnexApp::SendExecuteCommand(void* view, std::string& line) {
    if (!view) return 0;
    return RunCommandMessage(*static_cast<IVarnexView*>(view), line);
}

CDoubleArray* CVarnexApp::GetDocumentParameters(CVarnexDoc* document) {
    return document ? &document->Parameters.Values : nullptr;
}

CDoubleArray* CVarnexApp::GetDocumentWeighParameters(CVarnexDoc* document) {
    return document ? &document->WeighParameters.Values : nullptr;
}

CDoubleArray* CVarnexApp::GetDocumentEventData(CVarnexDoc* document) {
    return document ? DocumentEventDataArray(document) : nullptr;
}

int CVarnexApp::GetDocumentListModeStatus(CVarnexDoc* document) {
    // Reads the atomic status without the document lock; it may have changed by the time the
    // caller looks at it.
    return document ? document->ListModeStatus.load() : LM_STATUS_IDLE;
}

bool CVarnexApp::CallerHoldsDocumentLock(CVarnexDoc* document) {
    return document && document->CallerHoldsLock();
}

int CVarnexApp::FindDocumentCoordinate(CVarnexDoc* document, const char* name) {
    if (!document || !name) return -1;
    auto guard = document->Lock();
    // Searches from the end, so of several coordinates with one name the last wins. The loop tests
    // before it decrements, which lets the unsigned index stop at 0 and handles an empty list.
    for (std::size_t i = document->Coordinates.size(); i-- > 0;) {
        const auto& coordinate = document->Coordinates[i];
        if (coordinate && coordinate->Name == name) return static_cast<int>(i);
    }
    return -1;
}

int CVarnexApp::FindDocumentSpectrum(CVarnexDoc* document, const char* title) {
    if (!document || !title) return -1;
    auto guard = document->Lock();
    // Searches from the front, unlike the coordinates: the first spectrum with the title wins. The
    // lock ends on return, so the index holds only as long as the list stays the same.
    for (std::size_t i = 0; i < document->Spectra.size(); ++i) {
        const auto& spectrum = document->Spectra[i];
        if (spectrum && spectrum->Title == title) return static_cast<int>(i);
    }
    return -1;
}

void CVarnexApp::AddDocumentSpectrumValue(CVarnexDoc* document, int spectrum, double x,
                                          double weight) {
    if (!document || spectrum < 0) return;
    auto guard = document->Lock();
    // The upper bound is tested under the lock, since the list may have shrunk since the caller
    // found the index. An index out of range, an empty position or a spectrum of another kind
    // drops the value silently.
    if (static_cast<std::size_t>(spectrum) >= document->Spectra.size()) return;
    CVarnexDocSpectrum* s = document->Spectra[static_cast<std::size_t>(spectrum)].get();
    if (s && s->Type == SPECTRUM_1D) s->AddToBin1D(x, weight);
}

void CVarnexApp::AddDocumentSpectrumValue2D(CVarnexDoc* document, int spectrum, double x, double y,
                                            double weight) {
    if (!document || spectrum < 0) return;
    auto guard = document->Lock();
    if (static_cast<std::size_t>(spectrum) >= document->Spectra.size()) return;
    CVarnexDocSpectrum* s = document->Spectra[static_cast<std::size_t>(spectrum)].get();
    if (s && s->Type == SPECTRUM_2D) s->AddToBin2D(x, y, weight);
}

// The fills of a sink check the kind as the fills above do: a spectrum may be
// defined anew, as another kind, without leaving the list.
namespace {
void AddToSpectrum1D(void* spectrum, double x, double weight) {
    auto* s = static_cast<CVarnexDocSpectrum*>(spectrum);
    if (s->Type == SPECTRUM_1D) s->AddToBin1D(x, weight);
}
void AddToSpectrum2D(void* spectrum, double x, double y, double weight) {
    auto* s = static_cast<CVarnexDocSpectrum*>(spectrum);
    if (s->Type == SPECTRUM_2D) s->AddToBin2D(x, y, weight);
}
}  // namespace

bool CVarnexApp::BeginDocumentDirectFills(CVarnexDoc* document, std::uint64_t& stamp) {
    // Held by the caller, the lock keeps every other thread away from the
    // spectra; the list changes only under a new generation.
    if (!document || !document->CallerHoldsLock()) return false;
    // The stamp records the lock's generation, so that pointers resolved under it can be
    // recognised as outdated once the generation differs.
    stamp = document->DocumentLock().Generation();
    return true;
}

BridgeDirectFillGate CVarnexApp::DocumentDirectFillGate(CVarnexDoc* document) {
    // The same two tests as BeginDocumentDirectFills, made by the caller.
    if (!document) return {};
    const CDocumentLock& lock = document->DocumentLock();
    // Hands out addresses inside the document's lock, so the gate must not be used after the
    // document is gone.
    return {&lock.OwnerWord(), &lock.GenerationWord()};
}

// Takes no lock and returns raw pointers into the document, so the caller must hold the lock and
// resolve again after a change of generation. A sink that stays empty means that there is no such
// spectrum.
BridgeSpectrumSink CVarnexApp::ResolveDocumentSpectrumSink(CVarnexDoc* document, int spectrum, int dimensions) {
    BridgeSpectrumSink sink;
    if (!document || spectrum < 0 || static_cast<std::size_t>(spectrum) >= document->Spectra.size()) return sink;
    CVarnexDocSpectrum* s = document->Spectra[static_cast<std::size_t>(spectrum)].get();
    if (!s) return sink;
    sink.spectrum = s;
    // The fill function is chosen by the dimensions asked for, even if the spectrum is of the
    // other kind; the function then ignores each value until the kind fits.
    if (dimensions == 1) {
        sink.add1D = &AddToSpectrum1D;
    } else {
        sink.add2D = &AddToSpectrum2D;
    }
    // A spectrum of our own class, of the sink's kind, is binned by the
    // caller; one of a derived class keeps its own virtual fills.
    const bool ofKind = s->Type == (dimensions == 1 ? SPECTRUM_1D : SPECTRUM_2D);
    // Comparing typeid accepts the exact class alone. When any of these tests fails, counts is not
    // filled in and the fill function set above remains the way in.
    if (ofKind && typeid(*s) == typeid(CVarnexDocSpectrum) && s->Counts.GetData() && s->Counts.GetSize() > 0) {
        sink.counts = s->Counts.GetData();
        sink.countSize = s->Counts.GetSize();
        sink.x = MakeBridgeSpectrumAxis(s->XMin, s->XMax, s->XBin, s->SlackX, s->ChannelsX);
        if (dimensions != 1) sink.y = MakeBridgeSpectrumAxis(s->YMin, s->YMax, s->YBin, s->SlackY, s->ChannelsY);
    }
    return sink;
}

// ---- loader host ----

int CVarnexApp::RunState() {
    CVarnexDoc* document = GetAppDocument();
    if (!document) return RUNSTATE_IDLE;
    const int state = document->RunState.load();
    // A run state other than idle is passed on as it is; the list-mode status matters only when
    // the run state is idle. For example, an idle run state with a prepared list-mode run reports
    // RUNSTATE_PAUSED.
    if (state != RUNSTATE_IDLE) return state;
    // A prepared, running or paused run uses the modules even before the
    // step has set the run state.
    if (document->ListModeStatus.load() != LM_STATUS_IDLE) return RUNSTATE_PAUSED;
    return RUNSTATE_IDLE;
}

bool CVarnexApp::IsTryMode() {
    // The flag is asked first because it needs no view; after that the active view's interpreter
    // decides, and a missing view or interpreter means no try mode.
    if (CommandInTryMode) return true;
    auto* view = static_cast<IVarnexView*>(GetAppActiveView());
    if (!view) return false;
    auto interpreter = view->GetInterpreter();
    return interpreter && interpreter->IsTryMode();
}

// Asks the platform each time instead of using ApplicationPath, so a changed ApplicationPath has
// no influence on the loader's folder.
std::string CVarnexApp::ProgramFolder() { return WithSeparator(::ProgramFolder()); }

std::string CVarnexApp::ChooseModuleFile(const std::string& title, const std::string& filter,
                                         const std::string& startFolder) {
    FileDialogRequest request;
    request.Open = true;
    request.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    request.Title = title;
    request.Filter = filter;
    request.DefaultExtension = "dll";
    request.InitialFolder = startFolder;
    // Any result other than OK gives an empty string, which callers must take as no file chosen.
    // The dialog leaves the chosen path in the request itself.
    if (GetFileDialogs().DoModal(request) != DIALOG_OK) return {};
    return request.PathName;
}
