/*
 * Keeps the playing and idle playable graphs and evaluates the playing ones from player loop
 * slots. Changes to a graph are posted to a lock-free stack and take effect in Flush, which
 * rebuilds the per-phase tables when needed. A phase flushes, walks its worker graphs and then its
 * main-thread graphs, and finally runs the output callbacks grouped for it. Phases 0 and 1 use the
 * time record sampled by FixedTimeStep, later phases the one from FrameTimeStep, so those steps
 * must come before their phases.
 */
#include "Runtime/Director/Core/DirectorManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IAudio.h"

struct DirectorManager::PendingOperation
{
    // Must stay the first member: a popped node's address is cast back to the whole record.
    LockFreeNode link;
    PlayableGraph* graph;
    int32_t kind;
};

namespace
{
RuntimeStatic<DirectorManager> s_Director(kMemDirector, "Director", "DirectorManager",
                                          kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);

// Applying an operation may post further ones. This bounds the passes of one Flush, and what is
// left waits for the next.
constexpr int kMaxFlushPasses = 10;

void FrameTimeSlot() { s_Director.Get().FrameTimeStep(); }
void FixedTimeSlot() { s_Director.Get().FixedTimeStep(); }
void Phase0Slot() { s_Director.Get().PhaseStep(0); }
void Phase1Slot() { s_Director.Get().PhaseStep(1); }
void Phase2Slot() { s_Director.Get().PhaseStep(2); }
void Phase3Slot() { s_Director.Get().PhaseStep(3); }
void Phase4Slot() { s_Director.Get().PhaseStep(4); }
void DeferredSlot() { s_Director.Get().DeferredStep(); }
void Phase5Slot() { s_Director.Get().LatePhaseStep(); }
void Phase6Slot() { s_Director.Get().RenderPhaseStep(); }

struct DirectorSlot
{
    PlayerLoopSlot slot;
    PlayerLoopFunction function;
};
// Phases 0 to 4 share PhaseStep, while phases 5 and 6 have steps of their own with different
// conditions or extra work.
constexpr DirectorSlot kDirectorSlots[] = {
    {kPlayerLoopPlayablesEarlyUpdate, &FrameTimeSlot}, {kPlayerLoopPlayablesFixedUpdate, &FixedTimeSlot},
    {kPlayerLoopPlayablesFixedUpdate2, &Phase0Slot},   {kPlayerLoopPlayablesFixedUpdate3, &Phase1Slot},
    {kPlayerLoopPlayablesUpdate, &Phase2Slot},         {kPlayerLoopPlayablesUpdate2, &Phase3Slot},
    {kPlayerLoopPlayablesUpdate3, &Phase4Slot},        {kPlayerLoopPlayablesLateStep, &DeferredSlot},
    {kPlayerLoopPlayablesPreRender, &Phase5Slot},      {kPlayerLoopPlayablesRender, &Phase6Slot},
};

void CleanupHook()
{
    // Asks for an existing manager only, so a cleanup does not create one.
    if (DirectorManager* director = s_Director.GetIfExists())
        director->CleanupCallbacks();
}

// The domain's classes go away: indexes cached in playables stop resolving.
void ForgetCallbackClassesHook()
{
    if (DirectorManager* director = s_Director.GetIfExists())
        director->GetCallbackCache().Clear();
}

void PauseHook(bool paused)
{
    if (DirectorManager* director = s_Director.GetIfExists())
        director->PauseChanged(paused);
}

// Adds samples with their fraction, carrying whole samples out of the fraction.
void AdvanceClock(uint64_t& clock, double& fraction, double samples)
{
    // The samples must not be negative, because the whole part is converted to an unsigned count.
    const double whole = std::floor(samples);
    clock += uint64_t(whole);
    fraction += samples - whole;
    // One carry is enough, since the old fraction is at most 1 and the added part is below 1. A
    // clock of 100 with fraction 0.75 plus 480.5 samples gives 580 and 1.25, then 581 and 0.25.
    if (fraction > 1.0)
    {
        clock += 1;
        fraction -= 1.0;
    }
}

uint64_t ClockOf(const DirectorTimeRecord& record, GraphTimeUpdateMode mode)
{
    // Modes other than the DSP clock get the ideal clock, which follows unscaled time.
    return mode == kTimeUpdateDSPClock ? record.dspSampleClock : record.idealSampleClock;
}

double DeltaOf(const DirectorTimeRecord& record, GraphTimeUpdateMode mode)
{
    switch (mode)
    {
    case kTimeUpdateDSPClock: return record.dspDeltaTime;
    case kTimeUpdateGameTime: return record.gameDeltaTime;
    case kTimeUpdateUnscaledGameTime: return record.unscaledDeltaTime;
    // A graph in manual mode is still walked by its phase, but with a delta of zero.
    case kTimeUpdateManual: break;
    }
    return 0.0;
}

// The caller chooses the game delta, frame or fixed; the unscaled delta comes from the time
// manager in both cases. Without a time manager the scale is 1 and the unscaled delta 0.
void SampleTime(DirectorTimeRecord& record, float deltaTime)
{
    TimeManager* time = GetTimeManagerPtr();
    record.timeScale = time != nullptr ? time->GetTimeScale() : 1.0f;
    record.gameDeltaTime = deltaTime;
    record.unscaledDeltaTime = time != nullptr ? time->GetUnscaledDeltaTime() : 0.0f;
}

}

// UpdateDSPClock takes a zero rate, buffer size or clock as not known yet, so the next update
// reads them afresh. The scale and the game and unscaled deltas are kept.
void DirectorTimeRecord::ResetDSPTracking()
{
    dspDeltaTime = 0.0f;
    dspSampleClock = 0;
    dspSampleClockFraction = 0.0;
    clockDrift = 0.0;
    idealSampleClock = 0;
    idealSampleClockFraction = 0.0;
    outputSampleRate = 0;
    dspBufferSize = 0;
    lastDSPClockRead = 0;
}

// Keeps two sample clocks. The ideal one runs on unscaled time and jumps when it strays too far;
// the DSP one is steered gently towards the audio clock and never runs backwards.
void UpdateDSPClock(DirectorTimeRecord& record, IAudio* audio)
{
    if (audio == nullptr)
    {
        record.ResetDSPTracking();
        return;
    }
    if (record.outputSampleRate == 0)
        record.outputSampleRate = audio->GetOutputSampleRate();
    if (record.dspBufferSize == 0)
        record.dspBufferSize = audio->GetDSPBufferSize();
    const uint64_t dspClock = audio->GetDSPClock();
    if (record.lastDSPClockRead == 0)
        record.lastDSPClockRead = dspClock;

    const double rate = record.outputSampleRate;
    const double elapsed = record.unscaledDeltaTime;
    // At 48000 samples a second, 0.02 seconds add 960 samples.
    AdvanceClock(record.idealSampleClock, record.idealSampleClockFraction, rate * elapsed);
    const int64_t idealDrift = int64_t(record.idealSampleClock - dspClock);
    // With a buffer of 1024 samples, the ideal clock is set to the audio clock once it is more
    // than 2048 samples off in either direction. The first update after a reset usually lands
    // here, as the ideal clock started from 0.
    if (std::llabs(idealDrift) > int64_t(2) * record.dspBufferSize)
    {
        record.idealSampleClock = dspClock;
        record.idealSampleClockFraction = 0.0;
    }

    bool restarted = false;
    if (record.dspSampleClock == 0)
    {
        record.dspSampleClock = dspClock;
        record.dspSampleClockFraction = 0.0;
        record.clockDrift = 0.0;
        // The clock has just taken the audio clock's value, so adding the elapsed time as well
        // would put it ahead.
        restarted = true;
    }
    // Measured only when the audio clock has moved, as an unchanged reading says nothing new about
    // the drift. Averaging smooths the jumps: a drift of 200 and a new difference of 600 give 400.
    // A positive drift means the audio clock is ahead.
    if (dspClock != record.lastDSPClockRead)
        record.clockDrift = record.clockDrift * 0.5 + double(int32_t(dspClock - record.dspSampleClock)) * 0.5;
    double advance = restarted ? 0.0 : rate * elapsed;
    // Drift within half a buffer is left alone. Beyond it, the correction runs at half the drift
    // per second: 800 samples over 0.02 seconds add 8, making 968 instead of 960.
    if (std::fabs(record.clockDrift) > double(record.dspBufferSize / 2))
        advance += record.clockDrift * elapsed * 0.5;
    // A large negative drift can outweigh the elapsed time. The clock then stands still, which
    // also keeps AdvanceClock's input from being negative.
    if (advance < 0.0)
        advance = 0.0;
    AdvanceClock(record.dspSampleClock, record.dspSampleClockFraction, advance);
    // Derived from the corrected advance, so the delta and the clock agree: 968 samples at 48000
    // are about 0.02017 seconds.
    record.dspDeltaTime = rate > 0.0 ? float(advance / rate) : 0.0f;
    record.lastDSPClockRead = dspClock;
}

// Sorts an output's requests into the lists by phase, with one entry per callback that gathers its
// outputs. Entries keep the order in which their callbacks were first seen, and requests for a
// phase out of range are ignored.
void AddOutputCallbacks(PlayableOutput& output, OutputCallbackList (&lists)[kDirectorPhaseCount])
{
    dynamic_array<OutputCallbackRequest> requests(kMemTempAlloc);
    output.GetEvaluationCallbacks(requests);
    for (const OutputCallbackRequest& request : requests)
    {
        if (request.phase >= uint32_t(kDirectorPhaseCount))
            continue;
        OutputCallbackList& list = lists[request.phase];
        auto entry = std::find_if(list.begin(), list.end(),
                                  [&](const OutputCallbackEntry& e) { return e.callback == request.callback; });
        if (entry == list.end())
        {
            list.push_back({request.callback, dynamic_array<PlayableOutput*>()});
            // The push may move the list's storage, so the iterator is taken again.
            entry = list.end() - 1;
        }
        entry->outputs.push_back(&output);
    }
}

// Does for the given outputs what the phases do for playing graphs, with temporary lists and in
// rising phase order. Grouping comes first, so a callback gets its outputs of a phase in one call.
void RunOutputCallbacksByPhase(const dynamic_array<PlayableOutput*>& outputs)
{
    OutputCallbackList lists[kDirectorPhaseCount];
    for (PlayableOutput* output : outputs)
        AddOutputCallbacks(*output, lists);
    for (const OutputCallbackList& list : lists)
    {
        for (const OutputCallbackEntry& entry : list)
        {
            if (entry.callback != nullptr)
                entry.callback(entry.outputs);
        }
    }
}

DirectorManager::DirectorManager()
{
    // The pools and the operation stack are made before the loop slots and hooks are installed,
    // since those lead to code that uses them.
    ConnectionPool::Create();
    CreateHandleSlotPools();
    m_PendingOperations = LockFreeStack::Create();
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    for (const DirectorSlot& slot : kDirectorSlots)
        callbacks.slots[slot.slot] = slot.function;
    GlobalCallbacks& global = GlobalCallbacks::Get();
    global.beforeCleanupAllObjects.RegisterOnce(&CleanupHook);
    global.afterCleanupAllObjects.RegisterOnce(&CleanupHook);
    global.pauseStateChanged.RegisterOnce(&PauseHook);
    global.managedMethodCachesCleared.RegisterOnce(&ForgetCallbackClassesHook);
    InstallPlayableHandleService(true);
}

DirectorManager::~DirectorManager()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    for (const DirectorSlot& slot : kDirectorSlots)
    {
        // A slot that has since been given another function is left as it is.
        if (callbacks.slots[slot.slot] == slot.function)
            callbacks.slots[slot.slot] = nullptr;
    }
    GlobalCallbacks& global = GlobalCallbacks::Get();
    global.beforeCleanupAllObjects.Unregister(&CleanupHook);
    global.afterCleanupAllObjects.Unregister(&CleanupHook);
    global.pauseStateChanged.Unregister(&PauseHook);
    global.managedMethodCachesCleared.Unregister(&ForgetCallbackClassesHook);
    InstallPlayableHandleService(false);
    // Graphs still alive at shutdown go with the manager.
    for (dynamic_array<PlayableGraph*>* list : {&m_PlayingGraphs, &m_IdleGraphs})
    {
        for (PlayableGraph* graph : *list)
        {
            // The graphs go while the connection and handle pools still exist; those are destroyed
            // last.
            graph->DestroyContents();
            FENRA_DELETE(graph, kMemDirector);
        }
        list->clear();
    }
    // Leftover records are freed without being applied, as their graphs may have just been
    // deleted.
    while (LockFreeNode* node = m_PendingOperations->Pop())
        FENRA_FREE(kMemTempJobAlloc, reinterpret_cast<PendingOperation*>(node));
    LockFreeStack::Destroy(m_PendingOperations);
    DestroyHandleSlotPools();
    ConnectionPool::Destroy();
}

void DirectorManager::FrameTimeStep()
{
    ConnectionPool::Refill();
    TimeManager* time = GetTimeManagerPtr();
    // Sampled before the DSP clock is updated, which reads the unscaled delta from the record.
    SampleTime(m_FrameRecord, time != nullptr ? time->GetDeltaTime() : 0.0f);
    UpdateDSPClock(m_FrameRecord, GetIAudio());
    // Phases 0 and 1 are left out because FixedTimeStep numbers their frames. The tables hold
    // playing graphs only, so an idle graph's id stands still here.
    for (int phase = 2; phase < kDirectorPhaseCount; ++phase)
    {
        for (auto* tables : {&m_WorkerTables[phase], &m_MainTables[phase]})
        {
            for (PlayableGraph* graph : *tables)
                graph->frameId += 1;
        }
    }
}

void DirectorManager::FixedTimeStep()
{
    TimeManager* time = GetTimeManagerPtr();
    SampleTime(m_FixedRecord, time != nullptr ? time->GetFixedDeltaTime() : 0.0f);
    for (int phase = 0; phase < 2; ++phase)
    {
        for (auto* tables : {&m_WorkerTables[phase], &m_MainTables[phase]})
        {
            for (PlayableGraph* graph : *tables)
                graph->frameId += 1;
        }
    }
}

void DirectorManager::PhaseStep(int phase)
{
    // Operations posted meanwhile stay queued; DeferredStep applies them without this test.
    if (!IsWorldPlayingThisFrame())
        return;
    // Flushed first, so a graph played or stopped since the last phase is already in or out of the
    // tables.
    Flush();
    RunPhase(phase);
    RunOutputCallbacks(phase);
}

void DirectorManager::DeferredStep()
{
    Flush();
}

void DirectorManager::LatePhaseStep()
{
    PhaseStep(5);
    // Walks a copy, so a change to the list of playing graphs during the loop cannot upset the
    // iteration.
    dynamic_array<PlayableGraph*> playing(kMemTempAlloc);
    playing.assign(m_PlayingGraphs.begin(), m_PlayingGraphs.end());
    for (PlayableGraph* graph : playing)
        graph->DestroyPendingPlayables();
    // Applies what the destruction of playables may have posted, without waiting for the next
    // phase.
    Flush();
}

void DirectorManager::RenderPhaseStep()
{
    if (!GetPlayerLoopFrameFlag() || !IsGfxDeviceCreated() || !GetGfxDevice().IsValidState())
        return;
    Flush();
    RunPhase(6);
    RunOutputCallbacks(6);
}

// Only queues the operation. The graph must stay alive until Flush has handled the record, which
// Flush also frees.
void DirectorManager::Post(PlayableGraph& graph, DirectorOperation operation)
{
    auto* record = static_cast<PendingOperation*>(FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(PendingOperation), 16));
    record->link.next = nullptr;
    record->graph = &graph;
    record->kind = operation;
    m_PendingOperations->Push(&record->link);
}

void DirectorManager::Flush()
{
    // Applying an operation runs a graph's walk, which may lead back here. The inner call returns
    // at once, and a later pass of the outer one picks up what was posted.
    if (m_Flushing)
        return;
    m_Flushing = true;
    bool rebuild = false;
    for (int pass = 0; pass < kMaxFlushPasses && !m_PendingOperations->IsEmpty(); ++pass)
    {
        // The records are copied out and freed before any is applied, so operations posted
        // meanwhile go to the next pass.
        dynamic_array<PendingOperation> operations(kMemTempAlloc);
        while (LockFreeNode* node = m_PendingOperations->Pop())
        {
            auto* record = reinterpret_cast<PendingOperation*>(node);
            operations.push_back(*record);
            FENRA_FREE(kMemTempJobAlloc, record);
        }
        // Popped newest first: applied in the order they were posted.
        for (size_t i = operations.size(); i-- > 0;)
        {
            PlayableGraph* graph = operations[i].graph;
            if (graph == nullptr)
                continue;
            ApplyOperation(*graph, DirectorOperation(operations[i].kind), rebuild);
            // What was posted after a destruction finds no graph.
            if (operations[i].kind == kDirectorDestroy)
            {
                // Lower positions were posted later. For Play, Destroy, Stop the array holds Stop,
                // Destroy, Play; after Destroy at position 1, the Stop at position 0 loses its
                // graph and is skipped.
                for (size_t later = 0; later < i; ++later)
                {
                    if (operations[later].graph == graph)
                        operations[later].graph = nullptr;
                }
            }
        }
    }
    // Done once for all operations. Until then the tables may still point to deleted graphs, so
    // this must come before a phase reads them.
    if (rebuild)
        RebuildTables();
    m_Flushing = false;
}

void DirectorManager::ApplyOperation(PlayableGraph& graph, DirectorOperation operation, bool& rebuild)
{
    graph.frameId += 1;
    // Looks in both lists, so playing a graph that already plays moves it to the end instead of
    // listing it twice.
    auto unlink = [&] {
        for (dynamic_array<PlayableGraph*>* list : {&m_PlayingGraphs, &m_IdleGraphs})
        {
            auto found = std::find(list->begin(), list->end(), &graph);
            if (found != list->end())
                list->erase(found);
        }
    };
    switch (operation)
    {
    case kDirectorPlay:
        unlink();
        graph.PrepareFrame(kEvaluateGraphStart, 0, 0, false, 0.0);
        m_PlayingGraphs.push_back(&graph);
        rebuild = true;
        break;
    case kDirectorStop:
        unlink();
        graph.PrepareFrame(kEvaluateGraphStop, 0, 0, false, 0.0);
        m_IdleGraphs.push_back(&graph);
        rebuild = true;
        break;
    case kDirectorDestroy:
        unlink();
        // The destroy walk needs the playables, so it comes before the contents are destroyed. The
        // graph is not touched after the delete.
        graph.PrepareFrame(kEvaluateGraphDestroy, 0, 0, false, 0.0);
        graph.DestroyContents();
        FENRA_DELETE(&graph, kMemDirector);
        rebuild = true;
        break;
    case kDirectorRecheckThreading:
    {
        // The tables are rebuilt only when the answer changed, because the flag decides which
        // table holds the graph.
        const bool before = graph.HasFlag(PlayableGraph::kWorkerThreadAllowed);
        graph.SetFlag(PlayableGraph::kWorkerThreadAllowed, graph.CanAllEvaluateOnWorkerThread());
        rebuild = rebuild || before != graph.HasFlag(PlayableGraph::kWorkerThreadAllowed);
        break;
    }
    case kDirectorMoveToMainThread:
        graph.SetFlag(PlayableGraph::kWorkerThreadAllowed, false);
        rebuild = true;
        break;
    }
}

// Fills the tables from the playing graphs in list order; idle graphs are in none, so they are
// neither walked nor heard in the callbacks.
void DirectorManager::RebuildTables()
{
    for (int phase = 0; phase < kDirectorPhaseCount; ++phase)
    {
        m_WorkerTables[phase].clear();
        m_MainTables[phase].clear();
        m_CallbackLists[phase].clear();
    }
    for (PlayableGraph* graph : m_PlayingGraphs)
    {
        const uint32_t phase = graph->GetUpdatePhase();
        auto& table = graph->HasFlag(PlayableGraph::kWorkerThreadAllowed) ? m_WorkerTables[phase] : m_MainTables[phase];
        table.push_back(graph);
        // An output's callbacks go to the phases it asks for, which need not be the phase its
        // graph is walked in.
        for (PlayableOutput* output : graph->GetOutputs())
            AddOutputCallbacks(*output, m_CallbackLists);
    }
}

void DirectorManager::EvaluateEntries(PlayableGraph* const* graphs, int count, const DirectorTimeRecord& record,
                                      bool onWorkerThread)
{
    // The first graphs: the stages that the graphs before them would have asked for.
    for (int first = 1 - PlayableGraph::kWalkPrefetchStages; first <= 0; ++first)
        PlayableGraph::PrefetchWalks(graphs, first, count);
    for (int i = 0; i < count; ++i)
    {
        // The graphs ahead: their walks' first reads are found in the cache.
        PlayableGraph::PrefetchWalks(graphs, i + 1, count);
        PlayableGraph& graph = *graphs[i];
        // The mode picks both the clock and the delta, so a graph on the DSP clock gets a matching
        // pair.
        const GraphTimeUpdateMode mode = graph.GetTimeUpdateMode();
        graph.PrepareFrame(kEvaluateUpdate, ClockOf(record, mode), record.outputSampleRate, onWorkerThread,
                           DeltaOf(record, mode));
    }
}

// A few runs a worker, each thread taking the runs it took in the last phase: smaller jobs, or graphs that change
// threads, cost more in hand-outs and in moving their data between processors than a small graph's walk takes.
struct DirectorManager::WorkerRuns
{
    dynamic_array<PlayableGraph*>* graphs;
    const DirectorTimeRecord* record;
    JobRuns runs;
};

void DirectorManager::EvaluateWorkerEntries(void* userData, const JobRange& run)
{
    auto& work = *static_cast<WorkerRuns*>(userData);
    // A run is a slice of the worker table: start 8 and count 4 cover graphs 8 to 11. Prefetching
    // stays within the slice.
    EvaluateEntries(work.graphs->data() + run.start, run.count, *work.record, true);
}

void DirectorManager::RunPhase(int phase)
{
    const DirectorTimeRecord& source = phase < 2 ? m_FixedRecord : m_FrameRecord;
    dynamic_array<PlayableGraph*>& workers = m_WorkerTables[phase];
    if (!workers.empty())
    {
        // The work lives on this stack frame, so the runs must be over before it goes out of
        // scope.
        WorkerRuns work{&workers, &source, {}};
        PrepareJobRuns(work.runs, int(workers.size()));
        RunJobRuns(work.runs, &EvaluateWorkerEntries, &work);
    }
    EvaluateEntries(m_MainTables[phase].data(), int(m_MainTables[phase].size()), source, false);
    // Outputs are told on the calling thread and only after both tables were walked, not from
    // within the worker runs.
    for (auto* tables : {&m_WorkerTables[phase], &m_MainTables[phase]})
    {
        for (PlayableGraph* graph : *tables)
            graph->TellChangedOutputs();
    }
}

void DirectorManager::RunOutputCallbacks(int phase)
{
    // Each callback is called once with all of its outputs for the phase, not once per output.
    for (const OutputCallbackEntry& entry : m_CallbackLists[phase])
    {
        if (entry.callback != nullptr)
            entry.callback(entry.outputs);
    }
}

void DirectorManager::PauseChanged(bool paused)
{
    for (PlayableGraph* graph : m_PlayingGraphs)
    {
        for (Playable* playable : graph->GetPlayables())
            playable->OnPauseChanged(paused);
    }
    // On resuming, the clocks start again from the audio clock, so the time spent paused does not
    // count as drift.
    if (!paused)
    {
        m_FrameRecord.ResetDSPTracking();
        m_FixedRecord.ResetDSPTracking();
    }
}

size_t DirectorManager::GetPhaseGraphCount(int phase, bool workerThread) const
{
    return workerThread ? m_WorkerTables[phase].size() : m_MainTables[phase].size();
}

void DirectorManager::CleanupCallbacks()
{
    // Flushed before the cache is cleared, so callbacks delivered by the pending operations can
    // still find their methods.
    Flush();
    m_CallbackCache.Clear();
}

DirectorManager& GetDirectorManager()
{
    return s_Director.Get();
}

// For callers that can do without a manager, such as the behaviour callbacks, which then deliver
// nothing.
DirectorManager* GetDirectorManagerIfExists()
{
    return s_Director.GetIfExists();
}
