#pragma once

// A node of a playable graph: input ports (source, source port, weight),
// output ports (consumer), a local time advanced by the graph's delta times
// scaled by its speed, a duration with its wrap rule, a start delay, a play
// state and an optional managed behaviour whose callbacks the walk invokes.
// Typed playables derive from it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class PlayableGraph;

enum PlayableWrapMode : int8_t
{
    kPlayableWrapHold = 0,
    kPlayableWrapLoop = 1,
    kPlayableWrapNone = 2,
};

// The kind an output accepts beside its own.
inline constexpr int32_t kAnyPlayableKind = 3;

class Playable
{
public:
    enum Flag : uint32_t
    {
        kPendingDestruction = 1u << 0,
        kTimeSet = 1u << 1,
        kPropagateSetTime = 1u << 2,
        kGraphStartDelivered = 1u << 3,
        kGraphStopDelivered = 1u << 4,
        kDone = 1u << 5,
        kAdvancedNormally = 1u << 6,
        kConnectionsChanged = 1u << 7,
        kLooped = 1u << 8,
        kHeldAtDuration = 1u << 9,
        // Set by the maker of a playable without a behaviour whose PrepareFrame is the base's, before it is
        // connected: a steady frame's walk advances its time and calls nothing else.
        kPlainPrepare = 1u << 10,
    };

    // With a behaviour object, or a new object of the behaviour class (no
    // constructor run), or neither (both null).
    Playable(int32_t kind, ScriptingClassPtr behaviourClass = nullptr, ScriptingObjectPtr behaviour = nullptr);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool CanEvaluateOnWorkerThread() const { return m_CallbackIndex == 0; }
    // A negative count raises the managed ArgumentException and changes nothing.
    virtual void SetInputCount(int count);
    virtual void SetOutputCount(int count);
    virtual void SetInputWeight(int port, float weight);
    // -1 for a port that does not exist.
    virtual float GetInputWeight(int port) const;
    virtual void PrepareData(const PlayableNodeContext& node);
    virtual void PrepareFrame(const PlayableNodeContext& node);
    // What PrepareFrame does in a frame whose walk found the whole graph steady, for a kind whose prepare step
    // then reads nothing of the walk's frame but the delta time; false, with nothing done, where PrepareFrame
    // must run.
    virtual bool TakeSteadyPrepare(double) { return false; }
    // Inline, so that a playable kind's own SetTime calling this one takes no call: the state machine sets its
    // clips' times each frame.
    virtual void SetTime(double time)
    {
        if (!HasFlag(kTimeSet))
            m_PreviousTime = m_Time;
        m_Time = time;
        m_Flags |= kTimeSet;
        if (HasFlag(kPropagateSetTime))
            SetInputTimes(time);
    }
    virtual double GetTime() const { return m_Time; }
    virtual void NotifyInputs();
    virtual void ProcessFrame(const PlayableNodeContext& node, ScriptingObjectPtr userData);
    // The behaviour's class, else the managed Playable class.
    virtual ScriptingClassPtr GetManagedType() const;
    virtual bool IsOfManagedType(ScriptingClassPtr klass) const { return klass == GetManagedType(); }
    virtual void OnPauseChanged(bool) {}
    virtual void OnPlayStateChanged(int32_t) {}
    virtual void Release();
    // Not virtual and always inline: the walk advances every playing playable each frame. A playable that sets its
    // time its own way keeps AdvancedFromTime in step where it needs it.
    [[gnu::always_inline]] void AdvanceTime(double deltaTime);
    virtual bool SetInput(Playable* source, int port, int sourcePort);
    virtual bool SetOutput(Playable* consumer, int port);
    virtual void DisconnectInput(int port);
    virtual void DisconnectOutput(int port);

    void Play();
    void Pause();
    int32_t GetPlayState() const { return m_Delay > 0.0 ? kPlayStateDelayed : m_PlayState; }
    HPlayable GetHandle() { return MakeHandle<kPlayableHandleKind>(m_HandleSlot, this); }

    int32_t GetKind() const { return m_Kind; }
    PlayableGraph* GetGraph() const { return m_Graph; }
    void SetGraph(PlayableGraph* graph) { m_Graph = graph; }
    bool HasFlag(Flag flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(Flag flag, bool on) { m_Flags = uint16_t(on ? (m_Flags | flag) : (m_Flags & ~uint32_t(flag))); }

    int GetInputCount() const { return int(m_Connections->inputs.size()); }
    int GetOutputCount() const { return int(m_Connections->outputs.size()); }
    const PortEntry& GetInput(int port) const { return m_Connections->inputs[port]; }
    const PortEntry& GetOutput(int port) const { return m_Connections->outputs[port]; }
    const PlayableConnections& GetConnections() const { return *m_Connections; }

    double GetPreviousTime() const { return m_PreviousTime; }
    // The time the last advance started from, as a float: a clip's previous sample time.
    float GetAdvancedFromTime() const { return m_AdvancedFromTime; }
    double GetDelay() const { return m_Delay; }
    void SetDelay(double delay);
    double GetDuration() const { return m_Duration; }
    void SetDuration(double duration) { m_Duration = duration; }
    double GetSpeed() const { return m_Speed; }
    void SetSpeed(double speed)
    {
        if (speed != m_Speed)
            CountStateChange();
        m_Speed = speed;
    }
    int32_t GetRawPlayState() const { return m_PlayState; }
    void SetRawPlayState(int32_t state)
    {
        if (state != m_PlayState)
            CountStateChange();
        m_PlayState = state;
    }
    PlayableWrapMode GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(PlayableWrapMode mode) { m_WrapMode = mode; }
    int32_t GetSettingWord() const { return m_SettingWord; }
    void SetSettingWord(int32_t word) { m_SettingWord = word; }

    // The walk's bookkeeping (GraphEvaluation.cpp).
    uint64_t lastVisitedFrameId = ~uint64_t(0);
    // Moves the graph's state count (PlayableGraph::GetPlayableStateCount): a speed, delay, play state, delivered
    // play state or connection mark of this playable changed.
    void CountStateChange();

    ScriptingObjectPtr GetBehaviour() const { return m_Behaviour.GetTarget(); }
    int16_t& CallbackIndex() { return m_CallbackIndex; }

protected:
    void SetAdvancedFromTime(float time) { m_AdvancedFromTime = time; }

private:
    void MarkConnectionsChanged();
    void SetInputTimes(double time);

    // What AdvanceTime reads and writes, next to the walk's last visit, with the delay and the speed a steady frame
    // reads of some playables: the one cache line a steady frame touches of the base.
    uint16_t m_Flags = kConnectionsChanged;
    PlayableWrapMode m_WrapMode = kPlayableWrapNone;
    float m_AdvancedFromTime = 0.0f;
    double m_Time = 0.0;
    double m_PreviousTime = 0.0;
    double m_Duration = std::numeric_limits<double>::max();
    double m_Delay = 0.0;
    double m_Speed = 1.0;
    int32_t m_PlayState = kPlayStatePlaying;
    PlayableConnections* m_Connections;
    int32_t m_Kind;
    HandleSlot* m_HandleSlot = nullptr;
    int16_t m_CallbackIndex = 0;
    ScriptingObjectHandle m_Behaviour;
    int32_t m_SettingWord = 0;
    PlayableGraph* m_Graph = nullptr;

public:
    // The walk's bookkeeping beside lastVisitedFrameId, read only by a walk that checks each playable.
    int32_t lastDeliveredPlayState = -1;
};
static_assert(Playable::kPlainPrepare <= 0xffffu, "the flags are kept in 16 bits");

inline void Playable::AdvanceTime(double deltaTime)
{
    // The flags in a local word: the walk advances every playing playable each frame.
    uint32_t flags = m_Flags & ~uint32_t(kLooped | kHeldAtDuration);
    if ((flags & kTimeSet) != 0)
    {
        m_Flags = uint16_t(flags & ~uint32_t(kTimeSet | kAdvancedNormally));
        return;
    }
    m_AdvancedFromTime = float(m_Time);
    m_PreviousTime = m_Time;
    const double advanced = m_Time + deltaTime;
    if (m_WrapMode == kPlayableWrapNone)
    {
        m_Time = std::min(advanced, m_Duration);
        if (std::fabs(m_Time - m_Duration) <= 1e-30)
            flags |= kDone;
    }
    else if (m_WrapMode == kPlayableWrapHold)
    {
        m_Time = advanced <= m_Duration ? advanced : m_Duration;
        if (m_Time == m_Duration)
            flags |= kHeldAtDuration;
    }
    else if (m_WrapMode == kPlayableWrapLoop)
    {
        if (advanced >= m_Duration)
            m_Time = std::fabs(m_Duration) <= 1e-6 ? 0.0 : std::fmod(advanced, m_Duration);
        else
            m_Time = advanced;
        if (!(m_Time > m_PreviousTime))
            flags |= kLooped;
    }
    m_Flags = uint16_t(flags | kAdvancedNormally);
}

// Counts the changes of any playable's inputs, of the playables in a graph,
// of what may change a playable's answer to CanEvaluateOnWorkerThread (its
// behaviour's callbacks found or let go, a graph's threading checked again)
// and what a playable kind counts as a change of its own (an animation
// playable's bindings): a walk over a tree that finds the count where it left
// it finds the tree unchanged. Read and counted on any thread; inline, as every
// output's walk reads it.
extern uint32_t g_PlayableChangeCount;
inline uint32_t GetPlayableChangeCount()
{
    return __atomic_load_n(&g_PlayableChangeCount, __ATOMIC_ACQUIRE);
}
void CountPlayableChange();
// Counts each input weight that becomes or stops being above 0, or exactly 1,
// and each change of a playable's delay: a choice of inputs made by their
// weights (taken above 0, alone at 1) and delays that finds this count and the
// playable change count where it left them still holds.
uint32_t GetPlayableWeightCount();
void CountPlayableWeightChange();

// Graph-level wiring.
bool ConnectPlayables(Playable* source, int sourcePort, Playable* target, int targetPort);
void DisconnectPlayable(Playable* target, int port);
void DisconnectAllInputs(Playable& playable);
void DisconnectFromConsumers(Playable& playable);
