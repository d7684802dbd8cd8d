#pragma once

// Drives every playable graph: samples the frame's and the fixed step's time,
// keeps the playing graphs sorted into seven director phases, evaluates a
// phase's graphs when the player loop reaches its step (in a parallel job
// where every playable allows it), runs the output callbacks registered for
// the phase, and applies the operations graphs post at fixed points.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/LockFreeStack.h"
#include "Runtime/Director/Core/BehaviourCallbacks.h"
#include "Runtime/Director/Core/PlayableOutput.h"

struct JobRange;

class PlayableGraph;

inline constexpr int kDirectorPhaseCount = 7;

enum DirectorOperation : int32_t
{
    kDirectorPlay = 0,
    kDirectorStop = 1,
    kDirectorDestroy = 2,
    kDirectorRecheckThreading = 3,
    kDirectorMoveToMainThread = 4,
};

struct DirectorTimeRecord
{
    float timeScale = 1.0f;
    float gameDeltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float dspDeltaTime = 0.0f;
    uint64_t dspSampleClock = 0;
    double dspSampleClockFraction = 0.0;
    double clockDrift = 0.0;
    uint64_t idealSampleClock = 0;
    double idealSampleClockFraction = 0.0;
    uint32_t outputSampleRate = 0;
    uint32_t dspBufferSize = 0;
    uint64_t lastDSPClockRead = 0;

    // Zeroes the DSP tracking fields (from the DSP delta time on).
    void ResetDSPTracking();
};

class IAudio;
// The DSP clock tracking of the frame record over its unscaled delta time;
// every tracking field 0 without an audio module.
void UpdateDSPClock(DirectorTimeRecord& record, IAudio* audio);

struct OutputCallbackEntry
{
    OutputEvaluationCallback callback;
    dynamic_array<PlayableOutput*> outputs;
};
using OutputCallbackList = dynamic_array<OutputCallbackEntry>;

// Adds the output's callbacks to the per-phase lists, one entry per distinct callback.
void AddOutputCallbacks(PlayableOutput& output, OutputCallbackList (&lists)[kDirectorPhaseCount]);
// The outputs' callbacks collected per phase and run phase by phase (the manual evaluation).
void RunOutputCallbacksByPhase(const dynamic_array<PlayableOutput*>& outputs);

class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    // The player-loop steps.
    void FrameTimeStep();
    void FixedTimeStep();
    void PhaseStep(int phase);
    void DeferredStep();
    void LatePhaseStep();
    void RenderPhaseStep();

    // From any thread.
    void Post(PlayableGraph& graph, DirectorOperation operation);
    void Flush();
    void RunPhase(int phase);
    void RunOutputCallbacks(int phase);
    void PauseChanged(bool paused);

    void AddIdleGraph(PlayableGraph& graph) { m_IdleGraphs.push_back(&graph); }
    const dynamic_array<PlayableGraph*>& GetPlayingGraphs() const { return m_PlayingGraphs; }
    const dynamic_array<PlayableGraph*>& GetIdleGraphs() const { return m_IdleGraphs; }
    BehaviourCallbackCache& GetCallbackCache() { return m_CallbackCache; }
    const DirectorTimeRecord& GetFrameRecord() const { return m_FrameRecord; }
    const DirectorTimeRecord& GetFixedRecord() const { return m_FixedRecord; }
    // The number of graphs in the phase's tables (worker and main thread).
    size_t GetPhaseGraphCount(int phase, bool workerThread) const;

    // Engine cleanup: flush, then forget the callback classes.
    void CleanupCallbacks();

private:
    struct PendingOperation;

    void ApplyOperation(PlayableGraph& graph, DirectorOperation operation, bool& rebuild);
    void RebuildTables();
    // The worker entries of one run of a phase (userData: a WorkerRuns); the threads claim the runs in turn.
    struct WorkerRuns;
    static void EvaluateWorkerEntries(void* userData, const JobRange& run);
    // The graphs' prepare steps at the phase's record (the fixed or the frame record), read by every graph alike,
    // each graph's first reads asked for a few graphs ahead.
    static void EvaluateEntries(PlayableGraph* const* graphs, int count, const DirectorTimeRecord& record,
                                bool onWorkerThread);

    DirectorTimeRecord m_FrameRecord;
    DirectorTimeRecord m_FixedRecord;
    dynamic_array<PlayableGraph*> m_WorkerTables[kDirectorPhaseCount];
    dynamic_array<PlayableGraph*> m_MainTables[kDirectorPhaseCount];
    OutputCallbackList m_CallbackLists[kDirectorPhaseCount];
    BehaviourCallbackCache m_CallbackCache;
    dynamic_array<PlayableGraph*> m_PlayingGraphs;
    dynamic_array<PlayableGraph*> m_IdleGraphs;
    LockFreeStack* m_PendingOperations = nullptr;
    bool m_Flushing = false;
};

DirectorManager& GetDirectorManager();
DirectorManager* GetDirectorManagerIfExists();
// The playable-handle internal calls' PlayableHandleService answered by the
// director's handles (DirectorModule.cpp), from the manager's start to its end.
void InstallPlayableHandleService(bool install);
