// What the list-mode step and the worker threads need of the document and of
// the program around it. The document area of the application implements
// IRunHost; engine tests may implement it on their own arrays.
#pragma once

#include "engine/runs/ListModeStatus.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CDocumentLock;
class CDoubleArray;
class CVarnexDocCondition;
class CVarnexDocCoordinate;
class CVarnexDocCoordinateSet;
class CVarnexDocSpectrum;
class CVarnexListMode;
class CWeighParameterSet;
class IListModeModules;

// The document's words and arrays that a run reads and writes. Every pointer
// is set and lives as long as the document. The arrays may be read and
// changed only under Lock.
struct RunDocumentData {
    ListModeStatusWord* ListModeStatus = nullptr;
    std::atomic<std::int64_t>* EventCounter = nullptr;
    std::atomic<std::int64_t>* SpectrumEventCount = nullptr;
    std::atomic<std::int64_t>* RunStartTime = nullptr;
    std::atomic<std::int32_t>* DistortionDivisor = nullptr;
    std::atomic<std::int32_t>* DistortionHalf = nullptr;
    std::atomic<bool>* ClearEventDataNow = nullptr;
    std::atomic<bool>* ForceLMFFlushAfterEvent = nullptr;
    std::atomic<bool>* CommandError = nullptr;
    std::atomic<bool>* ForcedStop = nullptr;
    // Raised each time a run has ended (its word back to idle); may be
    // nullptr where nobody asks.
    std::atomic<std::uint64_t>* RunsEnded = nullptr;
    // The pending WAIT of the command language (0 none; WaitModes.h), and
    // the event count that a wait on events waits to pass; nullptr where
    // nobody tells it: the step then checks such a wait before every event.
    std::atomic<std::int32_t>* WaitMode = nullptr;
    std::atomic<std::int64_t>* WaitEventTarget = nullptr;

    CDocumentLock* Lock = nullptr;
    CVarnexListMode* ListMode = nullptr;
    std::vector<std::unique_ptr<CVarnexDocSpectrum>>* Spectra = nullptr;
    std::vector<std::unique_ptr<CVarnexDocCondition>>* Conditions = nullptr;
    std::vector<std::unique_ptr<CVarnexDocCoordinate>>* Coordinates = nullptr;
    std::vector<std::unique_ptr<CVarnexDocCoordinateSet>>* CoordinateSets = nullptr;
    std::vector<std::unique_ptr<CWeighParameterSet>>* WeighParameterSets = nullptr;
    CDoubleArray* Parameters = nullptr;
    CDoubleArray* WeighParameters = nullptr;
};

class IRunHost {
public:
    virtual ~IRunHost() = default;

    virtual RunDocumentData& Data() = 0;
    virtual IListModeModules& Modules() = 0;
    virtual void SetModifiedFlag() = 0;
    // The four pane messages of a run's start (true) or end, in their order
    // (events, rate, progress, estimate), sent to the main frame.
    virtual void SendPaneMessages(bool show) = 0;
    // The document's RunState (RUNSTATE_*: 0 no run, 1 paused, 2 running).
    virtual void SetRunState(std::int32_t state) = 0;
    // Ends a pending WAIT whose condition is met (the command files' check).
    virtual void CheckWaitEnded() = 0;
    // The application setting "clear the event-data array".
    virtual bool ClearEventDataSetting() = 0;
    // True while a numbered multi-file run exists.
    virtual bool HasMultiFileRun() { return false; }
};
