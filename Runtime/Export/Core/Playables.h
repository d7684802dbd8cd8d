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
    // The System.Type of the playable; null for an invalid handle.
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
};

struct PlayableOutput
{
    PlayableOutputHandle m_Handle;

    static PlayableOutput get_Null() { return {PlayableOutputHandle::get_Null()}; }
    PlayableOutputHandle GetHandle() const { return m_Handle; }
};

// An output that a script's playables feed.
struct ScriptPlayableOutput
{
    PlayableOutputHandle m_Handle;
};

// The graph a playable is made in: its native graph and version.
struct PlayableGraph
{
    void* m_Handle;
    int32_t m_Version;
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
