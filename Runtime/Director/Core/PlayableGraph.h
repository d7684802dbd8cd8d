#pragma once

// A set of playables wired into trees and the outputs that pull on their
// roots. The director manager evaluates a playing graph once per frame in its
// update phase; a manual graph only through Evaluate. Play, stop, destroy and
// threading changes are posted to the director and applied at its next flush.

#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Director/Core/PlayableOutput.h"

class Playable;

enum GraphTimeUpdateMode : int32_t
{
    kTimeUpdateDSPClock = 0,
    kTimeUpdateGameTime = 1,
    kTimeUpdateUnscaledGameTime = 2,
    kTimeUpdateManual = 3,
};

inline constexpr uint64_t kInitialGraphFrameId = 0xdeadbeef;

class PlayableGraph
{
public:
    enum Flag : uint8_t
    {
        kPlaying = 1u << 0,
        kWorkerThreadAllowed = 1u << 2,
    };

    // A new graph in the director's idle list, stopped, in mode 0 and phase 2.
    static PlayableGraph* Create();
    // Invalidates every handle at once and posts the graph's destruction.
    static void Destroy(HPlayableGraph handle);

    HPlayableGraph GetHandle() { return MakeHandle<kGraphHandleKind>(m_HandleSlot, this); }

    void Play();
    void Stop();
    void SetTimeUpdateMode(GraphTimeUpdateMode mode);
    GraphTimeUpdateMode GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    void SetUpdatePhase(uint32_t phase);
    uint32_t GetUpdatePhase() const { return m_UpdatePhase; }
    void RecheckThreading();
    void DisallowWorkerThread();
    bool IsPlaying() const { return (m_Flags & kPlaying) != 0; }
    bool HasFlag(Flag flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(Flag flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~uint8_t(flag)); }
    // The AND of the playables' answers, in list order, stopping at the first false.
    bool CanAllEvaluateOnWorkerThread() const;

    // Adopts a playable made with kMemDirector (16-byte aligned).
    void AddPlayable(Playable* playable);
    // Allocates, constructs and adopts a playable.
    template<typename T, typename... Args>
    T* CreatePlayable(Args&&... args)
    {
        // On a cache line's start, so that what a steady walk reads of a playable lies in one line.
        T* playable = FENRA_NEW_ALIGNED(T, kMemDirector, 64)(static_cast<Args&&>(args)...);
        AddPlayable(playable);
        return playable;
    }
    // An output of type T named by the name's CRC-32, appended to the outputs.
    template<typename T>
    T* CreateOutput(const char* name)
    {
        // On a cache line's start, so that what a steady walk reads of an output lies in one line.
        T* output = FENRA_NEW_ALIGNED(T, kMemDirector, 64)(*this, HashOutputName(name));
        m_Outputs.push_back(output);
        return output;
    }

    void DestroyPlayable(HPlayable handle);
    void DestroySubgraph(HPlayable handle);
    void DestroyPendingPlayables();

    // The manual evaluation; false when it was refused because the graph is already evaluating.
    bool Evaluate(double deltaTime);
    // The walk of every tree under the outputs (GraphEvaluation.cpp).
    void PrepareFrame(int32_t type, uint64_t clock, uint32_t sampleRate, bool onWorkerThread, double deltaTime);
    // Off: a kept walk list checks every playable each frame, as it does the first frame at a new state count.
    static void SetSteadyWalkAllowed(bool allowed);
    // Off: no graph keeps a steady frame record; each frame checks every output's list for its steady walk.
    static void SetSteadyFrameAllowed(bool allowed);
    // The next update walk may take the steady record.
    bool KeepsSteadyFrame() const { return m_SteadyFrame.kept; }
    // Asks for what the walks of graphs[first] to graphs[first + kWalkPrefetchStages - 1] read first, the nearest
    // one stage further on, each stage reading only what the stage before asked for: the graph, its outputs' array
    // (the arrays of a kept steady frame record), the outputs, their steady steps (the playables the record names).
    // Called with first one past the graph about to be walked; indexes outside [0, count) are skipped.
    static constexpr int kWalkPrefetchStages = 4;
    static void PrefetchWalks(PlayableGraph* const* graphs, int first, int count);
    // The changed notification of every changed output, in creation order.
    void TellChangedOutputs();

    // The director's teardown on a destroy operation.
    void DestroyContents();
    ~PlayableGraph();

    uint64_t frameId = kInitialGraphFrameId;
    // Counts the changes of its playables' speeds, delays, play states, delivered play states and connection
    // marks: a walk that finds the count where it left it finds every playable's as it was.
    uint32_t GetPlayableStateCount() const { return m_PlayableStateCount; }
    void CountPlayableStateChange() { m_PlayableStateCount += 1; }
    int GetPlayableCount() const { return m_PlayableCount; }
    double GetLastDeltaTime() const { return m_LastDeltaTime; }
    const dynamic_array<Playable*>& GetPlayables() const { return m_Playables; }
    const dynamic_array<PlayableOutput*>& GetOutputs() const { return m_Outputs; }
    const dynamic_array<HPlayable>& GetPendingDestructions() const { return m_PendingDestructions; }
    bool IsEvaluating() const { return m_Evaluating; }

private:
    PlayableGraph();
    // Walks the output's tree in the frame given.
    void EvaluateOutput(PlayableOutput& output, struct PlayableFrameData& frame);
    // The output's walk from the steady record where the frame started steady and the record's key still holds,
    // else EvaluateOutput's.
    // True when it walked from the record.
    bool WalkOutput(size_t index, PlayableFrameData& frame, bool steady);
    // One stage of PrefetchWalks for this graph.
    void PrefetchWalk(int stage) const;
    // Keeps the steady record when every output's list will walk steadily at the present counts.
    void KeepSteadyFrame();
    // What an output's walk found: a playable that may not run on a worker thread, a changed connection.
    void EndOutputWalk(PlayableOutput& output, bool workerThreadAllowed, bool onWorkerThread, bool changed);

    // What an update reads of the graph, after frameId: its first line; in a steady frame, the record's counts and
    // arrays in the next two (PrefetchWalks asks for the lines up to the record's end).
    double m_LastDeltaTime = 0.0;
    dynamic_array<PlayableOutput*> m_Outputs;
    GraphTimeUpdateMode m_TimeUpdateMode = kTimeUpdateDSPClock;
    uint32_t m_PlayableStateCount = 0;
    bool m_Evaluating = false;
    uint8_t m_Flags = kWorkerThreadAllowed;
    // An output was marked changed since TellChangedOutputs last ran.
    bool m_AnOutputChanged = false;
    // CanAllEvaluateOnWorkerThread's last answer and the playable change count it was taken at.
    mutable bool m_AllEvaluateOnWorkerThread = true;
    static constexpr uint32_t kNeverAnswered = UINT32_MAX;
    mutable uint32_t m_WorkerThreadAnswerAt = kNeverAnswered;
    // The last frame found every output's list steady: the next walks them from one record.
    PlayableSteadyFrame m_SteadyFrame;
    HandleSlot* m_HandleSlot = nullptr;
    uint32_t m_UpdatePhase = 2;
    int32_t m_PlayableCount = 0;
    dynamic_array<Playable*> m_Playables;
    dynamic_array<HPlayable> m_PendingDestructions;
};

inline constexpr const char* kRecursiveEvaluationError =
    "A PlayableGraph is being directly or indirectly evaluated recursively.";
