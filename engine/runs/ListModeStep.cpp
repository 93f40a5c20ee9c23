#include "engine/runs/ListModeStep.h"

#include "engine/runs/WaitModes.h"

#include "engine/listmode/ListModeFlags.h"
#include "engine/listmode/VarnexListMode.h"
#include "engine/records/VarnexDocCondition.h"
#include "engine/records/VarnexDocCoordinate.h"
#include "platform/Document.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// start + count without wrapping: an unlimited count stays unlimited.
std::uint64_t EndOfRun(std::uint64_t start, std::uint64_t count) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return count > max - start ? max : start + count;
}

}  // namespace

bool CListModeStep::RunListModeStep(CArchive* archive) {
    RunDocumentData& d = m_host.Data();
    m_lastBatchFull = false;
    switch (d.ListModeStatus->load()) {
    case LM_STATUS_REWIND:
        Rewind();
        break;
    case LM_STATUS_STOPPED:
        EndRun();
        break;
    case LM_STATUS_PAUSE:
        m_host.SetRunState(1);
        m_host.CheckWaitEnded();
        break;
    case LM_STATUS_START:
        Start();
        break;
    case LM_STATUS_IDLE:
        m_host.CheckWaitEnded();
        break;
    default:
        Batch(archive);
        break;
    }
    return false;
}

void CListModeStep::Rewind() {
    RunDocumentData& d = m_host.Data();
    CVarnexListMode& lm = *d.ListMode;
    bool ok = false;
    try {
        if (lm.IsFileOpen()) lm.LMFFile.Seek(0);
        ok = lm.RewindLMF();
    } catch (const std::exception&) {
        ok = false;
    }
    // A stop that came in meanwhile stands.
    AdvanceListModeStatus(*d.ListModeStatus, LM_STATUS_REWIND, ok ? LM_STATUS_PAUSE : LM_STATUS_STOPPED);
    *d.RunStartTime = 0;
}

void CListModeStep::EndRun() {
    RunDocumentData& d = m_host.Data();
    CVarnexListMode& lm = *d.ListMode;
    m_host.SendPaneMessages(false);
    if (lm.RunPrepared) {
        if (lm.ListModeFlags & (LM_HARDWARE | LM_WRITEFILE)) lm.StopTime = Now();
        // The history entry and the modules' finalize calls belong to the
        // document's arrays.
        CDocumentLock::YieldingGuard guard(*d.Lock);
        lm.EndListModeRun({m_startRefused && !m_analysisStarted, m_daqFinalized});
    }
    m_analysisStarted = false;
    m_startRefused = false;
    m_daqFinalized = false;
    m_plan.Invalidate();
    AdvanceListModeStatus(*d.ListModeStatus, LM_STATUS_STOPPED, LM_STATUS_IDLE);
    if (d.RunsEnded) d.RunsEnded->fetch_add(1);
    m_host.SetRunState(0);
    m_host.CheckWaitEnded();
    *d.RunStartTime = 0;
}

void CListModeStep::Start() {
    RunDocumentData& d = m_host.Data();
    CVarnexListMode& lm = *d.ListMode;
    IListModeModules& modules = m_host.Modules();
    m_host.SendPaneMessages(true);

    CDocumentLock::YieldingGuard guard(*d.Lock);
    const std::int64_t coordinates = static_cast<std::int64_t>(d.Coordinates->size());
    const int allocated = lm.AllocateEventBuffer(coordinates);
    const std::int32_t flags = lm.ListModeFlags;

    bool refused = false;
    if (flags & LM_HARDWARE) {
        if (modules.IsDAqModuleRAW()) {
            MessageBox(kRunRawOnlineRefused, "", MB_OK | MB_ICONSTOP);
            refused = true;
        } else {
            const std::uint64_t values = lm.ValuesPerEvent;
            if (static_cast<std::uint64_t>(coordinates) < values || values == 0 ||
                allocated == LMF_TOO_FEW_COORDINATES) {
                modules.DAqFinalize(d.Parameters);
                m_daqFinalized = true;
                // All ones: the module's initialisation had failed and said so.
                if (values != std::numeric_limits<std::uint64_t>::max())
                    MessageBox(kLMFNotEnoughCoordinates, "", MB_OK | MB_ICONSTOP);
                refused = true;
            } else if (allocated != LMF_BUFFER_READY) {
                refused = true;
            }
        }
    } else if (flags & LM_FILEREAD) {
        if (allocated == LMF_TOO_FEW_COORDINATES) {
            MessageBox(kLMFNotEnoughCoordinates, "", MB_OK | MB_ICONSTOP);
            *d.CommandError = true;
            refused = true;
        } else if (allocated != LMF_BUFFER_READY) {
            refused = true;
        }
    } else {
        MessageBox(kRunNoSource, "", MB_OK | MB_ICONSTOP);
        refused = true;
    }
    if (refused) {
        // STARTACQUISITION waits for this: its line fails, and a command file
        // does not go on as if the run had happened.
        *d.CommandError = true;
        // The run stays prepared, so that the next step ends it as any run
        // ends: its module finalised, its recording closed with a header that
        // counts what it holds.
        m_startRefused = true;
        AdvanceListModeStatus(*d.ListModeStatus, LM_STATUS_START, LM_STATUS_STOPPED);
        return;
    }

    m_host.SetModifiedFlag();
    *d.ClearEventDataNow = m_host.ClearEventDataSetting();
    const std::int64_t now = Now();
    if ((flags & (LM_HARDWARE | LM_WRITEFILE)) && d.EventCounter->load() == 0) lm.StartTime = now;
    if (d.RunStartTime->load() == 0) *d.RunStartTime = now;

    // The analysis is ready before the run is published as running, so that
    // a STARTACQUISITION that returns finds it initialised.
    bool analysisReady = true;
    if (!(flags & LM_NOANALYSIS)) {
        m_analysisStarted = true;
        analysisReady = modules.AnalysisInitialize(&lm.EventData, d.Parameters, d.WeighParameters) != 0;
    }
    if (!analysisReady) {
        MessageBox(kRunAnalysisRefused, "", MB_OK | MB_ICONSTOP);
        AdvanceListModeStatus(*d.ListModeStatus, LM_STATUS_START, LM_STATUS_STOPPED);
        return;
    }
    m_plan.Invalidate();
    AdvanceListModeStatus(*d.ListModeStatus, LM_STATUS_START, LM_STATUS_RUNNING);
    m_host.SetRunState(2);
}

[[gnu::always_inline]] inline void CListModeStep::EnsurePlan(RunDocumentData& d, IListModeModules& modules) {
    const std::size_t eventSize = static_cast<std::size_t>(d.ListMode->EventData.GetSize());
    const std::uint64_t generation = d.Lock->Generation();
    if (m_plan.IsBuiltFor(generation, eventSize)) [[likely]]
        return;
    RebuildPlan(d, modules, eventSize, generation);
}

void CListModeStep::RebuildPlan(RunDocumentData& d, IListModeModules& modules, std::size_t eventSize,
                                std::uint64_t generation) {
    m_plan.Build(d, eventSize, generation);
    m_analysis = modules.AnalysisProcessEventEntry();
    ++m_planBuilds;
}

void CListModeStep::Publish(Counters& c) {
    RunDocumentData& d = m_host.Data();
    d.EventCounter->store(c.Events);
    if (c.SpectrumDelta) d.SpectrumEventCount->fetch_add(c.SpectrumDelta);
    c.SpectrumDelta = 0;
}

bool CListModeStep::CheckWait(RunDocumentData& d, std::int32_t wait, Counters& counters, WaitWatch& watch) {
    if (wait != WAITMODE_NONE) {
        Publish(counters);
        m_host.CheckWaitEnded();
        if (d.WaitMode->load() != wait) return false;
    }
    watch.Mode = wait;
    watch.CheckAt = std::numeric_limits<std::int64_t>::max();
    if (wait == WAITMODE_EVENTS) {
        if (!d.WaitEventTarget) {
            watch.CheckAt = counters.Events + 1;
        } else {
            // Over once EventCounter passes the target (compared without
            // sign): checked exactly before the event that passes it.
            watch.Target = d.WaitEventTarget->load(std::memory_order_relaxed);
            const auto target = static_cast<std::uint64_t>(watch.Target);
            const std::int64_t next = counters.Events + kWaitCheckEvents;
            if (target < static_cast<std::uint64_t>(next)) watch.CheckAt = static_cast<std::int64_t>(target) + 1;
            else watch.CheckAt = next;
        }
    } else if (wait > 0 && wait != WAITMODE_RUN) {
        // A time, or a wait of another kind: its condition is not in the
        // counters.
        watch.CheckAt = counters.Events + kWaitCheckEvents;
    }
    // A wait until the run's end cannot end while the batch runs: the run
    // stays running until its end, which ends the batch.
    return true;
}

// Inlined into the batch: its loop is the run's per-event path. p is the
// batch's own copy of the document's pointers (which never change): kept in
// registers across the module's call, where d would be read again.
[[gnu::always_inline]] inline CListModeStep::EventResult CListModeStep::OneEvent(
    const RunDocumentData& p, RunDocumentData& d, IListModeModules& modules,
    IListModeModules::AnalysisEventEntry& analysis, CArchive* archive, Counters& c) {
    CVarnexListMode& lm = *p.ListMode;
    const std::int32_t status = p.ListModeStatus->load(std::memory_order_acquire);
    if (status == LM_STATUS_START || status == LM_STATUS_PAUSE) return EventResult::Idle;
    if (status != LM_STATUS_RUNNING) return EventResult::Request;

    if (p.ClearEventDataNow->load(std::memory_order_relaxed) && lm.EventData.GetSize() > 0)
        CVarnexListMode::ClearEventValues(lm.EventData.GetData(), static_cast<std::size_t>(lm.EventData.GetSize()));
    if (static_cast<std::uint64_t>(c.Events) == EndOfRun(lm.StartEvent, lm.EventCount)) return EventResult::Ended;

    const std::int32_t flags = lm.ListModeFlags.load(std::memory_order_relaxed);
    std::int64_t n = 0;
    if (flags & LM_HARDWARE) {
        n = modules.DAqOnlineReadEvent((flags & LM_WRITEFILE) ? archive : nullptr, &lm.EventData, p.Parameters,
                                       lm.PreEventData);
        if (n == -1) return EventResult::Idle;  // nothing ready yet
        if (n <= 0) return EventResult::Ended;
        if (archive && (flags & LM_WRITEFILE) && p.ForceLMFFlushAfterEvent->load(std::memory_order_relaxed))
            archive->Flush();
    } else if (flags & LM_FILEREAD) [[likely]] {
        n = lm.TakeDecodedEvent(archive) ? 1 : lm.ReadLMFEvent(archive);
        if (n == 0) return EventResult::Ended;
    } else {
        return EventResult::Ended;
    }

    if (static_cast<std::uint64_t>(c.Events) < lm.StartEvent) {
        c.Events += n;
        c.SpectrumDelta += n;
        return EventResult::Done;
    }
    if (!(flags & LM_NOANALYSIS)) {
        if (analysis)
            analysis(&lm.EventData, p.Parameters, p.WeighParameters, lm.PreEventData);
        else
            modules.AnalysisProcessEvent(&lm.EventData, p.Parameters, p.WeighParameters, lm.PreEventData);
    }
    c.Events += n;
    c.SpectrumDelta += n;

    // A module's call may have given the lock up (a command line, a box):
    // the arrays may have changed meanwhile.
    if (!m_plan.IsBuiltFor(p.Lock->Generation(), static_cast<std::size_t>(lm.EventData.GetSize()))) [[unlikely]] {
        EnsurePlan(d, modules);
        analysis = m_analysis;
    }
    const double* event = lm.EventData.GetData();
    if (m_plan.HasGates()) m_plan.EvaluateConditions(event);
    if (m_plan.HasTargets())
        m_plan.Fill(event, p.WeighParameters->GetData(), static_cast<std::size_t>(p.WeighParameters->GetSize()),
                    p.DistortionDivisor->load(std::memory_order_relaxed),
                    p.DistortionHalf->load(std::memory_order_relaxed));
    return EventResult::Done;
}

// The batch's path for a file run whose next records are decoded already.
// After every event it looks again at what may change with any event: the
// run's status, the wait word (and target), the lock's generation and the
// event array's size; a change of the status or the wait ends the run of
// events, one of the arrays lays the plan out anew first. The layout, the
// flags, the start event, the end of the run and the clear setting (which
// only a start sets) are taken once: a change of the others comes with
// another generation or a request, which ends the run of events. Its
// counts are kept in the loop and added to the batch's on the way out: the
// batch publishes them only at its checks and at its end.
// Out of line: called once for up to a whole block, and with the batch's
// state out of the way its loop keeps what it needs in registers.
[[gnu::noinline]] int CListModeStep::DecodedRun(const RunDocumentData& p, RunDocumentData& d,
                                               IListModeModules& modules,
                                               IListModeModules::AnalysisEventEntry& analysis, CArchive* archive,
                                               Counters& c, const WaitWatch& watch, int max) {
    CVarnexListMode& lm = *p.ListMode;
    const std::int32_t flags = lm.ListModeFlags.load(std::memory_order_relaxed);
    if ((flags & (LM_HARDWARE | LM_FILEREAD)) != LM_FILEREAD) return 0;
    if (static_cast<std::uint64_t>(c.Events) < lm.StartEvent) return 0;
    CLMFBlockReader* const reader = lm.DecodedReader(archive);
    if (!reader) return 0;
    const double* values = nullptr;
    const std::uint64_t* stamps = nullptr;
    std::uint64_t limit = reader->PeekDecoded(values, stamps);
    limit = std::min<std::uint64_t>(limit, static_cast<std::uint64_t>(max));
    // The event that ends the run goes through OneEvent, which ends it.
    const std::uint64_t end = EndOfRun(lm.StartEvent, lm.EventCount);
    const auto events = static_cast<std::uint64_t>(c.Events);
    if (events >= end) return 0;
    limit = std::min(limit, end - events);
    // The event at which the pending WAIT gets its full check goes through
    // the batch's loop.
    if (watch.Mode != WAITMODE_NONE) {
        if (watch.CheckAt <= c.Events) return 0;
        limit = std::min(limit, static_cast<std::uint64_t>(watch.CheckAt - c.Events));
    }
    if (limit == 0) return 0;
    const std::uint64_t generation = p.Lock->Generation();
    const std::size_t eventSize = static_cast<std::size_t>(lm.EventData.GetSize());
    if (!m_plan.IsBuiltFor(generation, eventSize)) return 0;
    const ListModeStatusWord& status = *p.ListModeStatus;
    if (status.load(std::memory_order_acquire) != LM_STATUS_RUNNING) return 0;

    const std::size_t valueCount = static_cast<std::size_t>(lm.ValuesPerEvent);
    const std::uint64_t stampMask = lm.StampMask();
    const bool analyse = !(flags & LM_NOANALYSIS);
    // The module's own entry, else its call through the modules.
    const IListModeModules::AnalysisEventEntry entry = analyse ? analysis : nullptr;
    const bool throughModules = analyse && !analysis;
    CDoubleArray* const parameters = p.Parameters;
    CDoubleArray* const weighParameters = p.WeighParameters;
    const bool clear = p.ClearEventDataNow->load(std::memory_order_relaxed);
    const bool gates = m_plan.HasGates();
    const bool targets = m_plan.HasTargets();
    const bool planned = gates || targets;
    const std::atomic<std::uint64_t>& generationWord = p.Lock->GenerationWord();
    const std::atomic<std::int32_t>& waitWord = *p.WaitMode;
    const bool watchTarget = watch.Mode == WAITMODE_EVENTS && p.WaitEventTarget;
    const std::int32_t waitMode = watch.Mode;
    CDoubleArray& eventData = lm.EventData;

    const int n = static_cast<int>(limit);
    int i = 0;
    for (;;) {
        double* event = eventData.GetData();
        if (clear) CVarnexListMode::ClearEventValues(event, eventSize);
        lm.PutDecodedEvent(values, stamps[i] & stampMask, valueCount);
        reader->HandOutDecoded();
        if (entry)
            entry(&eventData, parameters, weighParameters, lm.PreEventData);
        else if (throughModules)
            modules.AnalysisProcessEvent(&eventData, parameters, weighParameters, lm.PreEventData);
        ++i;
        if (generationWord.load(std::memory_order_acquire) != generation ||
            static_cast<std::size_t>(eventData.GetSize()) != eventSize) [[unlikely]] {
            // As OneEvent after a call that gave the lock up: this event
            // goes through the plan laid out anew, the next ones through the
            // batch's loop.
            EnsurePlan(d, modules);
            analysis = m_analysis;
            event = eventData.GetData();
            if (m_plan.HasGates()) m_plan.EvaluateConditions(event);
            if (m_plan.HasTargets())
                m_plan.Fill(event, p.WeighParameters->GetData(),
                            static_cast<std::size_t>(p.WeighParameters->GetSize()),
                            p.DistortionDivisor->load(std::memory_order_relaxed),
                            p.DistortionHalf->load(std::memory_order_relaxed));
            break;
        }
        if (planned) {
            event = eventData.GetData();
            if (gates) m_plan.EvaluateConditions(event);
            if (targets)
                m_plan.Fill(event, weighParameters->GetData(), static_cast<std::size_t>(weighParameters->GetSize()),
                            p.DistortionDivisor->load(std::memory_order_relaxed),
                            p.DistortionHalf->load(std::memory_order_relaxed));
        }
        if (i == n) break;
        values += valueCount;
        // What the module's call or another thread changed before the next
        // event: a request, another wait, another target.
        const int changed = static_cast<int>(status.load(std::memory_order_acquire) != LM_STATUS_RUNNING) |
                            static_cast<int>(waitWord.load(std::memory_order_relaxed) != waitMode);
        if (changed != 0) [[unlikely]]
            break;
        if (watchTarget && p.WaitEventTarget->load(std::memory_order_relaxed) != watch.Target) [[unlikely]]
            break;
    }
    c.Events += i;
    c.SpectrumDelta += i;
    return i;
}

void CListModeStep::Batch(CArchive* archive) {
    RunDocumentData& d = m_host.Data();
    if (d.ListModeStatus->load() != LM_STATUS_RUNNING) return;  // a request came in: the next step
    CDocumentLock::YieldingGuard guard(*d.Lock);
    m_host.SetModifiedFlag();
    IListModeModules& modules = m_host.Modules();
    EnsurePlan(d, modules);
    m_analysis = modules.AnalysisProcessEventEntry();
    IListModeModules::AnalysisEventEntry analysis = m_analysis;
    const RunDocumentData p = d;

    Counters counters;
    counters.Events = d.EventCounter->load();
    WaitWatch watch;
    int done = 0;
    for (; done < kBatchSize; ++done) {
        // A pending WAIT may end before this event (time, event count or the
        // run's end); the command file then goes on at once.
        const std::int32_t wait = p.WaitMode->load(std::memory_order_relaxed);
        if (wait != watch.Mode || (wait != WAITMODE_NONE && counters.Events >= watch.CheckAt) ||
            (wait == WAITMODE_EVENTS && p.WaitEventTarget &&
             p.WaitEventTarget->load(std::memory_order_relaxed) != watch.Target)) [[unlikely]] {
            if (!CheckWait(d, wait, counters, watch)) break;
        }
        const int ran = DecodedRun(p, d, modules, analysis, archive, counters, watch, kBatchSize - done);
        if (ran > 0) [[likely]] {
            done += ran - 1;
            continue;
        }
        const EventResult r = OneEvent(p, d, modules, analysis, archive, counters);
        if (r == EventResult::Done) [[likely]]
            continue;
        if (r == EventResult::Ended)
            AdvanceListModeStatus(*d.ListModeStatus, LM_STATUS_RUNNING, LM_STATUS_STOP);
        break;  // Idle or a request: the next pass
    }
    Publish(counters);
    m_lastBatchFull = done == kBatchSize;
}

bool CListModeStep::ProcessEvent(CArchive* archive) {
    RunDocumentData& d = m_host.Data();
    CDocumentLock::YieldingGuard guard(*d.Lock);
    IListModeModules& modules = m_host.Modules();
    EnsurePlan(d, modules);
    m_analysis = modules.AnalysisProcessEventEntry();
    IListModeModules::AnalysisEventEntry analysis = m_analysis;
    Counters c;
    c.Events = d.EventCounter->load();
    const EventResult r = OneEvent(d, d, modules, analysis, archive, c);
    Publish(c);
    return r == EventResult::Done || r == EventResult::Idle;
}
