#pragma once

// The value types of the playables API (namespace FenraEngine.Playables):
// handles of graph nodes and outputs, tested by the playables system, and the
// two entry points through which the native graph asks script-defined
// playable assets for their playable and their duration.

#include <cstdint>
#include <limits>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace FenraEngine::Playables
{
// A graph node and the version it was made for. The null handle is {0, 10}.
struct PlayableHandle
{
    void* m_Handle;
    int32_t m_Version;

    static PlayableHandle get_Null() { return {nullptr, 10}; }
    bool IsValid() const;
    // The System.Type of the playable; a handle never made (version 0), deleted
    // or null raises ArgumentException, InvalidOperationException or ArgumentNullException.
    orrery::ReflectionType* GetPlayableType() const;
    // GetPlayableType is the System.Type of T (compared by reference).
    template<class T>
    bool IsPlayableOfType() const
    {
        return IsPlayableOfClass(orrery::ClassOf<T>());
    }
    bool IsPlayableOfClass(orrery::Class* klass) const;

    static bool op_Equality(PlayableHandle x, PlayableHandle y) { return x.m_Handle == y.m_Handle && x.m_Version == y.m_Version; }
    static bool op_Inequality(PlayableHandle x, PlayableHandle y) { return !op_Equality(x, y); }
    // True only for a boxed PlayableHandle equal to this one.
    bool Equals(orrery::Object* other) const;
    int32_t GetHashCode() const;
};

// A graph output and its version. The null output handle is {0, 2147483647}.
struct PlayableOutputHandle
{
    void* m_Handle;
    int32_t m_Version;

    static PlayableOutputHandle get_Null() { return {nullptr, std::numeric_limits<int32_t>::max()}; }

    static bool op_Equality(PlayableOutputHandle x, PlayableOutputHandle y)
    {
        return x.m_Handle == y.m_Handle && x.m_Version == y.m_Version;
    }
    static bool op_Inequality(PlayableOutputHandle x, PlayableOutputHandle y) { return !op_Equality(x, y); }
    // True only for a boxed PlayableOutputHandle equal to this one.
    bool Equals(orrery::Object* other) const;
    int32_t GetHashCode() const;
};

struct Playable
{
    PlayableHandle m_Handle;

    static Playable get_Null() { return {PlayableHandle::get_Null()}; }
    PlayableHandle GetHandle() const { return m_Handle; }
    bool IsValid() const { return m_Handle.IsValid(); }
    // The local time; a handle never made, deleted or null raises its managed exception.
    double GetTime() const;
    void SetTime(double time) const;
    void SetInputWeight(int32_t inputIndex, float weight) const;
};

// The frame a behaviour's callbacks receive.
struct FrameData
{
    enum Flags : int32_t
    {
        Evaluate = 1,
        SeekOccured = 2,
        Loop = 4,
        Hold = 8,
    };

    uint64_t m_FrameID;
    double m_DeltaTime;
    float m_Weight;
    float m_EffectiveWeight;
    double m_EffectiveParentDelay;
    float m_EffectiveParentSpeed;
    float m_EffectiveSpeed;
    int32_t m_Flags;

    uint64_t get_frameId() const { return m_FrameID; }
    float get_deltaTime() const { return float(m_DeltaTime); }
    float get_weight() const { return m_Weight; }
    float get_effectiveWeight() const { return m_EffectiveWeight; }
    double get_effectiveParentDelay() const { return m_EffectiveParentDelay; }
    float get_effectiveParentSpeed() const { return m_EffectiveParentSpeed; }
    float get_effectiveSpeed() const { return m_EffectiveSpeed; }
    bool get_evaluationIsManual() const { return (m_Flags & Evaluate) != 0; }
    bool get_seekOccurred() const { return (m_Flags & SeekOccured) != 0; }
    bool get_timeLooped() const { return (m_Flags & Loop) != 0; }
    bool get_timeHeld() const { return (m_Flags & Hold) != 0; }
};

struct PlayableOutput
{
    PlayableOutputHandle m_Handle;

    static PlayableOutput get_Null() { return {PlayableOutputHandle::get_Null()}; }
    PlayableOutputHandle GetHandle() const { return m_Handle; }
};

// The clock a graph advances with.
enum class DirectorUpdateMode : int32_t
{
    DSPClock = 0,
    GameTime = 1,
    UnscaledGameTime = 2,
    Manual = 3,
};

// The graph a playable is made in: its native graph and version.
struct PlayableGraph
{
    void* m_Handle;
    int32_t m_Version;

    // A new graph, stopped, on the DSP clock.
    static PlayableGraph Create();
    bool IsValid() const;
    void Play() const;
    void Stop() const;
    // Every handle to the graph is invalid at once; the director frees it at its next flush.
    void Destroy() const;
    void Evaluate(float deltaTime = 0.0f) const;
    void SetTimeUpdateMode(DirectorUpdateMode mode) const;
    int32_t GetPlayableCount() const;
    // A sourcePort or destinationPort of -1: the last output, a new input.
    bool Connect(Playable source, int32_t sourceOutputPort, Playable destination, int32_t destinationInputPort) const;
    void DestroyPlayable(Playable playable) const;

    // A playable whose behaviour is a new object of the class; the null playable for an invalid graph.
    Playable CreateScriptPlayable(orrery::Class* behaviourClass, int32_t inputCount) const;
};

// An output that a script's playables feed.
struct ScriptPlayableOutput
{
    PlayableOutputHandle m_Handle;

    static ScriptPlayableOutput Create(PlayableGraph graph, orrery::String* name);
    void SetSourcePlayable(Playable source) const;
};

// The behaviour object of a script playable.
orrery::Object* GetScriptInstance(PlayableHandle handle);

// A playable whose behaviour is a T (a PlayableBehaviour).
template<class T>
struct ScriptPlayable
{
    PlayableHandle m_Handle;

    static ScriptPlayable Create(PlayableGraph graph, int32_t inputCount = 0)
    {
        return {graph.CreateScriptPlayable(orrery::ClassOf<T>(), inputCount).m_Handle};
    }
    operator Playable() const { return {m_Handle}; }
    T* GetBehaviour() const { return static_cast<T*>(GetScriptInstance(m_Handle)); }
};

struct PlayableBinding
{
    static constexpr double DefaultDuration = std::numeric_limits<double>::infinity();
    // An empty array of bindings, made once.
    static orrery::ArrayOf<PlayableBinding>* get_None();

    struct Statics
    {
        orrery::ArrayOf<PlayableBinding>* None;
    };
};

// Base of script-defined playable assets; abstract.
class PlayableAsset : public ScriptableObject
{
public:
    virtual Playable CreatePlayable(PlayableGraph, GameObject*) { return Playable::get_Null(); }
    virtual double get_duration() { return PlayableBinding::DefaultDuration; }

    // Called by the native graph: the asset's playable, the null playable for
    // a null or destroyed asset, written to result (a Playable).
    static void Internal_CreatePlayable(PlayableAsset* asset, PlayableGraph graph, GameObject* owner, void* result);
    // The asset's duration as a 64-bit float at result; NullReferenceException for a null asset.
    static void Internal_GetPlayableAssetDuration(PlayableAsset* asset, void* result);
};

class PlayableBehaviour : public orrery::Object
{
public:
    // A member-wise copy.
    virtual orrery::Object* Clone() { return orrery::MemberwiseClone(this); }
};
}
