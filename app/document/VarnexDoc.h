// The one document of the program: the analysis set-up (coordinates, sets,
// conditions, parameters, weigh parameters, spectra), its results, and the
// run state that the command handlers share with the worker threads.
//
// Ownership: the object arrays hold std::unique_ptr; the document owns every
// object in them and deletes them in DeleteContents. CurrentSpectrum is a plain
// pointer into Spectra (or nullptr).
//
// Threads: every word that a worker thread reads or writes is a std::atomic.
// The document lock (Lock()) guards the arrays: the list-mode step holds it for
// one batch of events; every command that adds, removes, redefines or resizes
// an array entry takes it. It is never held across a message pump or a wait.
//
// Areas: the members of each area live in a marked block below; the area's
// member functions are implemented in the area's own file in app/document/:
// objects in VarnexDocObjects.cpp, spectra in VarnexDocSpectra.cpp, the
// list-mode object in VarnexDocListMode.cpp and VarnexDocEventData.cpp, the
// document file in VarnexDocSerialize.cpp (with OldDocumentImport.cpp and
// DocumentViewRecords.cpp); construction, Histext and the rest in
// VarnexDoc.cpp. The records themselves live in engine/records/, the spectra
// in engine/spectra/ and the list-mode files in engine/listmode/.
#pragma once

#include "platform/Archive.h"
#include "platform/Document.h"
#include "utilities/DoubleArray.h"
#include "app/document/DocumentViewRecords.h"

// ==== objects area: record headers ==========================================
#include "engine/records/Parameter.h"
// ==== end objects area: record headers ======================================

// ==== list-mode area: headers ===============================================
#include "engine/listmode/VarnexListMode.h"
#include "engine/runs/ListModeStatus.h"
// ==== end list-mode area: headers ===========================================

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVarnexDocSpectrum;
class CVarnexDocCoordinate;
class CVarnexDocCoordinateSet;
class CVarnexDocCondition;
class CWeighParameterSet;
class CLMFHistory;
class CLMFMultiFile;
class IVarnexView;
struct VarnexLibraryHandle;

// ListModeFlags bits of the list-mode object: engine/ListModeFlags.h (with
// the list-mode object's header above).

// Document format version written when storing.
inline constexpr std::int32_t kDocumentVersion = 0x10011031;
// Page size in logical units after a new document or an open.
inline constexpr std::int32_t kPageWidth = 2970;
inline constexpr std::int32_t kPageHeight = 2100;
// The automatic-update timer of the views.
inline constexpr int kAutoUpdateTimerId = 10000;

// The pending WAIT (0 none; 1 until the run stops; 2 until WaitTimeTarget;
// 3 until EventCounter passes WaitEventTarget). Set by the interpreter from
// WAIT's result, cleared when the wait ends (possibly on the acquisition
// thread).
extern std::atomic<std::int32_t> WaitMode;

class CVarnexDoc : public CDocument {
public:
    CVarnexDoc();
    ~CVarnexDoc() override;

    // ---- framework operations -------------------------------------------
    void Serialize(CArchive& ar) override;  // the document file (file-format code)
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    void OnCloseDocument() override;
    // The framework's open of a file (program command line, recent list, drag
    // and drop): a ".qcm" file runs as a command file and leaves title, path
    // and recent documents alone; a document file is opened after the
    // save-modified question and becomes the document's (absolute) path.
    bool OpenDocumentFile(const std::string& path);
    std::string DoPromptFileName() override;
    void AddToRecentFileList(const std::string& path) override;

    // ---- the lock of the arrays ------------------------------------------
    using LockGuard = CDocumentLock::Guard;
    [[nodiscard]] LockGuard Lock() { return LockGuard(m_lock); }
    CDocumentLock& DocumentLock() { return m_lock; }
    bool CallerHoldsLock() const { return m_lock.HeldByCaller(); }

    // True while the contents are being replaced (new, open, close): command
    // lines that arrive meanwhile (through a pumped wait) are refused.
    bool IsBeingEmptied() const { return m_emptying.load() > 0; }
    // Marks the document as being emptied for the life of the guard.
    class EmptyingScope {
    public:
        explicit EmptyingScope(CVarnexDoc& doc) : m_doc(doc) { ++m_doc.m_emptying; }
        ~EmptyingScope() { --m_doc.m_emptying; }
        EmptyingScope(const EmptyingScope&) = delete;
        EmptyingScope& operator=(const EmptyingScope&) = delete;

    private:
        CVarnexDoc& m_doc;
    };

    // ---- Histext ---------------------------------------------------------
    bool LoadHistextModule();
    bool UnloadHistextModule();

    // ---- menu commands of this document ------------------------------------
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    // Remove Update (32833): ends the automatic update of UPDATESPECTRUM;
    // enabled while it is active. Clear All Spectra (32836): runs
    // "ClearSpectrum All" through the active view, into the history; enabled
    // while the document has a spectrum.
    void OnRemoveUpdate();
    bool CanRemoveUpdate() const { return AutoUpdateActive.load(); }
    void OnClearAllSpectra();
    bool CanClearAllSpectra() const { return !Spectra.empty(); }

    // The view menu and its accelerators (VarnexDocViewMenu.cpp). Each
    // handler writes a command line into the active view's interpreter and
    // runs it, so that the menu and the typed command share one road;
    // UpdateAll alone acts directly. The OnUpdate... functions give the
    // item's enabled and checked states.
    struct CommandUiState {
        bool Enabled = false;
        bool Checked = false;
    };
    void OnNextSpectrum();
    void OnPreviousSpectrum();
    void OnRescale();
    void OnXLog();
    void OnYLog();
    void OnZLog();
    void OnUpdateAndRescale();
    void OnUpdateAndRescaleAll();
    void OnShiftLeft();
    void OnShiftLeftFine();
    void OnShiftRight();
    void OnShiftRightFine();
    void OnShiftUp();
    void OnShiftUpFine();
    void OnShiftDown();
    void OnShiftDownFine();
    CommandUiState OnUpdateNextSpectrum() const;
    CommandUiState OnUpdatePreviousSpectrum() const;
    CommandUiState OnUpdateRescale() const;
    CommandUiState OnUpdateXLog() const;
    CommandUiState OnUpdateYLog() const;
    CommandUiState OnUpdateZLog() const;
    CommandUiState OnUpdateUpdateAndRescale() const;
    CommandUiState OnUpdateUpdateAndRescaleAll() const;
    // Save is enabled while the document is modified; with the setting
    // IgnoreDocumentModified the flag is cleared and Save stays disabled.
    CommandUiState OnUpdateFileSave();

    // ---- document operations ---------------------------------------------
    // The active view of the main frame; nullptr without a main frame.
    virtual IVarnexView* GetDocActiveView();
    // The numbered multi-file run, nullptr when none. The reference keeps
    // the object alive while the caller uses it, also when the series ends
    // meanwhile.
    virtual std::shared_ptr<CLMFMultiFile> GetMultiFile();
    // False without a series; else its current number, the current file's
    // name ("<base>.NNNNN.lmf"), the base and the range.
    virtual bool GetMultiFileInfo(std::int32_t& current, std::string& fileName, std::string& base,
                                  std::int32_t& first, std::int32_t& last);
    // The channel counts of spectrum i: x 0x0FFFFFFF and y -1 unless i names
    // a spectrum that is not a page of pictures.
    virtual void GetSpectrumChannelCounts(int i, std::int32_t& xCount, std::int32_t& yCount);
    // The other virtual operations (CheckNotMultiSpectrum, FindSpectrumByName,
    // PickPoint, PlaceMarkers, FormatMarkerCommand, SetSpectrumFitValues) are
    // declared here by the areas that build them.

    // ---- page and current spectrum ---------------------------------------
    std::int32_t PageWidth = 0;
    std::int32_t PageHeight = 0;
    CVarnexDocSpectrum* CurrentSpectrum = nullptr;

    // ==== objects area (coordinates, coordinate sets, conditions, parameters,
    // weigh parameters, cursors, list-mode history) ===========================
    std::vector<std::unique_ptr<CVarnexDocCoordinate>> Coordinates;
    std::vector<std::unique_ptr<CVarnexDocCoordinateSet>> CoordinateSets;
    CParameter WeighParameters;
    std::vector<std::unique_ptr<CWeighParameterSet>> WeighParameterSets;
    CParameter Parameters;
    std::vector<std::unique_ptr<CVarnexDocCondition>> Conditions;
    std::vector<std::unique_ptr<CLMFHistory>> LMFHistoryList;
    // Deletes CoordinateSets, WeighParameterSets, Coordinates and Conditions,
    // in that order, each from its front (VarnexDocObjects.cpp).
    void DeleteObjectContents();
    // Empties Parameters, then WeighParameters (VarnexDocObjects.cpp).
    void ResetParameterContents();
    // Deletes the list-mode history records, front first (VarnexDocObjects.cpp).
    void DeleteListModeHistory();
    // Creation: a new empty object appended to its array (under the lock),
    // the document marked modified; the caller fills the fields.
    CVarnexDocCoordinate* CreateCoordinate();
    CVarnexDocCoordinateSet* CreateCoordinateSet();
    CWeighParameterSet* CreateWeighParameterSet();
    CVarnexDocCondition* CreateCondition();
    // Names by index: "" for 0x7FFFFFFF; an index outside the array throws
    // CInvalidArgException.
    std::string GetCoordinateName(std::int32_t index) const;
    std::string GetCoordinateSetName(std::int32_t index) const;
    // Lookups by exact (case-sensitive) name, newest first, so that the most
    // recent of equal names wins; -1 when none. "NONE" (any case) gives
    // 0x7FFFFFFF for coordinates, "ALWAYS" (any case) for conditions.
    std::int32_t FindCoordinate(const std::string& name) const;
    std::int32_t FindCoordinateSet(const std::string& name) const;
    std::int32_t FindWeighParameterSet(const std::string& name) const;
    std::int32_t FindCondition(const std::string& name) const;
    // Evaluates every condition in index order for the current event (the
    // list-mode object's event data). Called by the event processing, which
    // holds the lock.
    void EvaluateConditions();
    // Grows the list-mode object's event data by count elements (new ones 0).
    void GrowEventData(int count);
    // ==== end objects area =====================================================

    // ==== spectra area =========================================================
    std::vector<std::unique_ptr<CVarnexDocSpectrum>> Spectra;
    // Deletes every spectrum, front first, and clears CurrentSpectrum
    // (VarnexDocSpectra.cpp).
    void DeleteSpectrumContents();
    // A new spectrum with the constructor's values, appended (its index is
    // the old count) under the lock; marks the document modified.
    CVarnexDocSpectrum* CreateSpectrum();
    // Appends a spectrum made elsewhere (already defined), the same way.
    CVarnexDocSpectrum* AddSpectrum(std::unique_ptr<CVarnexDocSpectrum> spectrum);
    // Removes and deletes a spectrum of the list under the lock; clears
    // CurrentSpectrum when it pointed there. False when it is not in the list.
    bool RemoveSpectrum(const CVarnexDocSpectrum* spectrum);
    // Index of the first spectrum, from 0 on, whose title equals title
    // exactly (case-sensitive); -1 when none.
    virtual int FindSpectrumByName(const std::string& title);
    // The spectrum at index, nullptr outside the list.
    CVarnexDocSpectrum* GetSpectrum(int index);
    // True when number names a spectrum of the list that is not a page of
    // pictures. Otherwise CommandError is set and, with showMessage, a box
    // says that the spectrum is not defined or is a page (VarnexDocSpectra.cpp).
    virtual bool CheckNotMultiSpectrum(int number, bool showMessage);
    // Picks on the active view (VarnexDocPicking.cpp). A point in world
    // values of the current spectrum, snapped to the bins unless noSnap;
    // false, the outputs unchanged, without a current spectrum or when the
    // pick was abandoned.
    virtual bool PickPoint(double* x, double* y, bool noSnap);
    // A box of two clicks on a two-dimensional current spectrum (four NaN on
    // another type, without a click); false as PickPoint.
    virtual bool PlaceMarkers(double* xmin, double* ymin, double* xmax, double* ymax, bool noSnap);
    // Runs the marker line of kind ("b", "o" or "r", any case) with values
    // on the active view; false for another kind.
    virtual bool FormatMarkerCommand(const std::string& kind, const CDoubleArray& values);
    // Offered to modules: the spectrum's fit record becomes a Gauss record
    // set from outside (5.0, then the n values) and is shown; nothing for a
    // number that names no spectrum or a page of pictures, or for n < 0
    // (VarnexDocViewMenu.cpp).
    virtual void SetSpectrumFitValues(int index, const double* values, int n);
    // Replaces the target's values by the source's (matched by world value,
    // under the lock) and marks the document modified; nothing when the two
    // numbers are equal or either names no spectrum.
    void CopySpectrumByNumber(int target, int source);
    // ==== end spectra area =====================================================

    // ==== list-mode area (the list-mode object) ================================
    // The list-mode object: the run's file, event data, mode bits and header
    // values. Its document and module services are adapters made by
    // InitListModeContents.
    CVarnexListMode ListMode;
    std::unique_ptr<IListModeHost> ListModeHost;
    std::unique_ptr<IListModeModules> ListModeModules;
    // The program's end (and the destructor): the stoppers of the rate,
    // status, LMF and acquisition threads, and the run left prepared; while
    // they wait, a numbered series prepares no further file. Called before
    // the modules go and the window is destroyed; a second call finds
    // nothing to stop.
    void StopWorkerThreads();
    // Each stop of the document's own (emptying, closing, the program's end)
    // begins with FORCE unpressed: a FORCE ends the waits of that stop only.
    void BeginStop() { ForcedStop = false; }
    // For OnCloseDocument and the destructor, after the run was stopped: ends
    // a run that is still prepared (a recording writes its buffered events
    // and rewrites its header), so no recorded event is lost.
    void EndListModeRunOnClose();
    // Called by the constructor: tells the list-mode object its document
    // (VarnexDocListMode.cpp).
    void InitListModeContents();
    // Sets the values-per-event count to 0 (VarnexDocListMode.cpp).
    void ResetListModeContents();
    // The list-mode object's RunPrepared (VarnexDocListMode.cpp).
    bool IsRunPrepared() const;
    // ==== end list-mode area ===================================================

    // ==== document file area (VarnexDocSerialize.cpp) ==========================
    // The view's page state and the command history as the document file
    // keeps them, with or without a window (DocumentViewRecords.h).
    CViewRecord ViewRecord;
    CCommandHistoryRecord CommandHistory;
    // Both back to a new document's state: the whole page, the empty history.
    void ResetDocumentFileRecords();
    // ==== end document file area ===============================================

    // ---- integration rows (parallel lists) -------------------------------
    std::vector<std::int32_t> IntegrationSpectrum;
    std::vector<std::int32_t> IntegrationBFlag;  // may hold more elements than rows
    CDoubleArray IntegrationValue;
    CDoubleArray IntegrationXFrom;
    CDoubleArray IntegrationXTo;
    CDoubleArray IntegrationYFrom;
    CDoubleArray IntegrationYTo;

    std::string ExperimentTitle;
    std::string ExperimentCaption;

    // ---- run state shared with the worker threads --------------------------
    std::atomic<std::int32_t> ListModeStatus{LM_STATUS_IDLE};
    // RUNSTATE_*: the run as the window shows it (paused, running); kept here
    // so that the worker threads never reach the main frame for it.
    std::atomic<std::int32_t> RunState{RUNSTATE_IDLE};
    std::atomic<std::int64_t> SpectrumEventCount{0};
    std::atomic<std::int64_t> EventCounter{0};
    // The running run's requested count and start offset, published when
    // its panes are switched on, for the status bar to read without the lock.
    std::atomic<std::uint64_t> RequestedEventCount{0};
    std::atomic<std::uint64_t> StartEventOffset{0};
    std::atomic<std::int32_t> DistortionDivisor{0};
    std::atomic<std::int32_t> DistortionHalf{0};
    std::atomic<std::int64_t> WaitTimeTarget{0};
    std::atomic<std::int64_t> WaitEventTarget{0};
    std::atomic<bool> WaitChangesMenu{false};
    std::atomic<std::int32_t> AutoUpdateMode{0};
    std::atomic<std::int64_t> AutoUpdateEventTarget{0};
    std::atomic<std::int64_t> AutoUpdateEventStep{0};
    std::atomic<std::int32_t> AutoUpdateClearPeriod{0};
    std::atomic<std::int32_t> AutoUpdateClearCount{0};
    std::atomic<bool> AutoUpdateActive{false};
    std::atomic<std::int64_t> RunStartTime{0};
    std::atomic<bool> ExitAfterBatch{false};
    std::atomic<bool> CommandError{false};
    std::atomic<bool> SuppressExit{false};
    std::atomic<bool> ClearEventDataNow{false};
    std::int32_t DocVersion = kDocumentVersion;
    std::atomic<bool> LoadError{false};
    std::atomic<bool> ForceLMFFlushAfterEvent{false};
    VarnexLibraryHandle* HistextModule = nullptr;
    void (*HistextInitialize)(CVarnexDoc*) = nullptr;
    std::atomic<bool> ForcedStop{false};
    // Raised by every end of a run: a command that waits for the run it
    // stopped sees it ended even when the next file of a series has started.
    std::atomic<std::uint64_t> RunsEnded{0};

private:
    // The page set-up after a new document or a successful open.
    void PreparePage();
    // Stops the run and kills the views' automatic-update timers.
    void StopAutoUpdate();

    CDocumentLock m_lock;
    std::atomic<int> m_emptying{0};
};

// The title of a document that has no file yet.
inline constexpr const char* kUntitled = "Untitled";

// True for a name ending in ".qcm" (a command file, never a document).
bool IsCommandFileName(const std::string& path);

// Makes an opened file the document's: the title and the absolute path. The
// older big-endian form cannot be written back, so a document imported from
// it keeps the title but gets no path: its next save asks for a name instead
// of writing the current form into the older file.
void TakeOpenedFile(CVarnexDoc& doc, const std::string& fullPath, const std::string& title);

// Handlers of SAVE and OPEN, also used by the menu commands; tokens[0] is the
// command word, count the number of parameters. 1 (or another non-zero value)
// on success, 0 on failure or cancel.
int SaveCommand(CVarnexDoc* doc, const std::string* tokens, int count);
int OpenCommand(CVarnexDoc* doc, const std::string* tokens, int count);
