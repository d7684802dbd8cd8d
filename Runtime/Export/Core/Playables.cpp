/*
 * Passes playable, output and graph operations to native functions looked up by name, giving them
 * the address of a small handle value. Functions that make something fill in a handle preset here,
 * and integer flags become bool by comparison with zero. Handle equality and hashing need no
 * native call. In the other direction, the two PlayableAsset entry points call an asset's virtual
 * methods and copy the answer as raw bytes into the native caller's buffer.
 */
#include "Runtime/Export/Core/Playables.h"

#include <cstring>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/SystemType.h"

namespace FenraEngine::Playables
{
namespace
{
// Shared by both handle types. The class must match exactly, so a boxed PlayableOutputHandle never
// equals a PlayableHandle even when pointer and version agree. That check has to come before
// Unbox, which reads the object as a Handle.
template<class Handle>
bool EqualsBoxed(const Handle& own, orrery::Object* other)
{
    if (other == nullptr || other->GetClass() != orrery::ClassOf<Handle>())
        return false;
    return Handle::op_Equality(own, orrery::Unbox<Handle>(other));
}

// Folds the upper half of a 64-bit pointer into the lower and mixes in the version. These are the
// two fields op_Equality compares, so equal handles hash alike. Pointer 0x100000002 with version
// 10: the fold gives 0x100000003, cut to 3, and 3 ^ 10 = 9. The null PlayableHandle hashes to 10.
template<class Handle>
int32_t HashOf(const Handle& handle)
{
    const auto pointer = reinterpret_cast<uintptr_t>(handle.m_Handle);
    return static_cast<int32_t>(pointer ^ (pointer >> 32)) ^ handle.m_Version;
}
}

bool PlayableHandle::IsValid() const
{
    static orrery::InternalCall<int32_t(const PlayableHandle*)> s_Call(
        "FenraEngine.Playables.PlayableHandle::IsValid_Injected(FenraEngine.Playables.PlayableHandle&)");
    return s_Call(this) != 0;
}

orrery::ReflectionType* PlayableHandle::GetPlayableType() const
{
    static orrery::InternalCall<orrery::Object*(const PlayableHandle*)> s_Call(
        "FenraEngine.Playables.PlayableHandle::GetPlayableType_Injected(FenraEngine.Playables.PlayableHandle&)");
    return static_cast<orrery::ReflectionType*>(s_Call(this));
}

bool PlayableHandle::IsPlayableOfClass(orrery::Class* klass) const
{
    // Matches the exact class only: a playable of a derived class has another System.Type and
    // gives false. The exceptions GetPlayableType raises for an unusable handle pass through, so
    // this does not replace an IsValid test.
    return GetPlayableType() == SystemTypeOf(klass);
}

bool PlayableHandle::Equals(orrery::Object* other) const
{
    return EqualsBoxed(*this, other);
}

int32_t PlayableHandle::GetHashCode() const
{
    return HashOf(*this);
}

bool PlayableOutputHandle::Equals(orrery::Object* other) const
{
    return EqualsBoxed(*this, other);
}

int32_t PlayableOutputHandle::GetHashCode() const
{
    return HashOf(*this);
}

double Playable::GetTime() const
{
    static orrery::InternalCall<double(const PlayableHandle*)> s_Call(
        "FenraEngine.Playables.PlayableHandle::GetTime_Injected");
    return s_Call(&m_Handle);
}

void Playable::SetTime(double time) const
{
    static orrery::InternalCall<void(const PlayableHandle*, double)> s_Call(
        "FenraEngine.Playables.PlayableHandle::SetTime_Injected");
    s_Call(&m_Handle, time);
}

void Playable::SetInputWeight(int32_t inputIndex, float weight) const
{
    static orrery::InternalCall<void(const PlayableHandle*, int32_t, float)> s_Call(
        "FenraEngine.Playables.PlayableHandle::SetInputWeight_Injected");
    s_Call(&m_Handle, inputIndex, weight);
}

orrery::Object* GetScriptInstance(PlayableHandle handle)
{
    static orrery::InternalCall<orrery::Object*(const PlayableHandle*)> s_Call(
        "FenraEngine.Playables.PlayableHandle::GetScriptInstance_Injected");
    // The handle is this function's own copy, so the address passed is good only until the call
    // returns.
    return s_Call(&handle);
}

PlayableGraph PlayableGraph::Create()
{
    static orrery::InternalCall<void(PlayableGraph*)> s_Call("FenraEngine.Playables.PlayableGraph::Create_Injected");
    // The native function returns nothing and writes the new graph through the pointer, so the
    // local gets a defined start.
    PlayableGraph graph{nullptr, 0};
    s_Call(&graph);
    return graph;
}

bool PlayableGraph::IsValid() const
{
    static orrery::InternalCall<int32_t(const PlayableGraph*)> s_Call(
        "FenraEngine.Playables.PlayableGraph::IsValid_Injected");
    return s_Call(this) != 0;
}

void PlayableGraph::Play() const
{
    static orrery::InternalCall<void(const PlayableGraph*)> s_Call("FenraEngine.Playables.PlayableGraph::Play_Injected");
    s_Call(this);
}

void PlayableGraph::Stop() const
{
    static orrery::InternalCall<void(const PlayableGraph*)> s_Call("FenraEngine.Playables.PlayableGraph::Stop_Injected");
    s_Call(this);
}

void PlayableGraph::Destroy() const
{
    static orrery::InternalCall<void(const PlayableGraph*)> s_Call(
        "FenraEngine.Playables.PlayableGraph::Destroy_Injected");
    s_Call(this);
}

void PlayableGraph::Evaluate(float deltaTime) const
{
    static orrery::InternalCall<void(const PlayableGraph*, float)> s_Call(
        "FenraEngine.Playables.PlayableGraph::Evaluate_Injected");
    s_Call(this, deltaTime);
}

void PlayableGraph::SetTimeUpdateMode(DirectorUpdateMode mode) const
{
    static orrery::InternalCall<void(const PlayableGraph*, int32_t)> s_Call(
        "FenraEngine.Playables.PlayableGraph::SetTimeUpdateMode_Injected");
    // The native signature takes a plain int32, so the enum's numbers are part of the contract:
    // Manual goes over as 3.
    s_Call(this, static_cast<int32_t>(mode));
}

int32_t PlayableGraph::GetPlayableCount() const
{
    static orrery::InternalCall<int32_t(const PlayableGraph*)> s_Call(
        "FenraEngine.Playables.PlayableGraph::GetPlayableCount_Injected");
    return s_Call(this);
}

bool PlayableGraph::Connect(Playable source, int32_t sourceOutputPort, Playable destination,
                            int32_t destinationInputPort) const
{
    static orrery::InternalCall<int32_t(const PlayableGraph*, const PlayableHandle*, int32_t, const PlayableHandle*, int32_t)>
        s_Call("FenraEngine.Playables.PlayableGraph::Connect_Injected");
    // The answer is an int32 flag, and any nonzero value counts as connected. Port numbers go
    // through unchanged, -1 included.
    return s_Call(this, &source.m_Handle, sourceOutputPort, &destination.m_Handle, destinationInputPort) != 0;
}

void PlayableGraph::DestroyPlayable(Playable playable) const
{
    static orrery::InternalCall<void(const PlayableGraph*, const PlayableHandle*)> s_Call(
        "FenraEngine.Playables.PlayableGraph::DestroyPlayable_Injected");
    s_Call(this, &playable.m_Handle);
}

Playable PlayableGraph::CreateScriptPlayable(orrery::Class* behaviourClass, int32_t inputCount) const
{
    static orrery::InternalCall<void(const PlayableGraph*, orrery::Object*, int32_t, PlayableHandle*)> s_Call(
        "FenraEngine.Playables.PlayableGraph::CreateScriptPlayable_Injected");
    // Starts as the null playable {0, 10}, so a native call that writes nothing still leaves the
    // caller a recognisable null.
    Playable playable = Playable::get_Null();
    // The native side takes a System.Type object, not the runtime class pointer, hence the
    // conversion.
    s_Call(this, SystemTypeOf(behaviourClass), inputCount, &playable.m_Handle);
    return playable;
}

ScriptPlayableOutput ScriptPlayableOutput::Create(PlayableGraph graph, orrery::String* name)
{
    static orrery::InternalCall<void(const PlayableGraph*, orrery::String*, PlayableOutputHandle*)> s_Call(
        "FenraEngine.Playables.PlayableGraph::CreateScriptOutput_Injected");
    // Preset to the null output, whose version is 2147483647, not the 10 of a null playable; the
    // two nulls are not interchangeable.
    ScriptPlayableOutput output{PlayableOutputHandle::get_Null()};
    s_Call(&graph, name, &output.m_Handle);
    return output;
}

void ScriptPlayableOutput::SetSourcePlayable(Playable source) const
{
    static orrery::InternalCall<void(const PlayableOutputHandle*, const PlayableHandle*)> s_Call(
        "FenraEngine.Playables.PlayableOutputHandle::SetSourcePlayable_Injected");
    s_Call(&m_Handle, &source.m_Handle);
}

orrery::ArrayOf<PlayableBinding>* PlayableBinding::get_None()
{
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<PlayableBinding>()));
    // Made on first request and kept in the class's static data, so callers share one array; with
    // length 0 it has no element they could change.
    if (statics->None == nullptr)
        statics->None = orrery::ArrayOf<PlayableBinding>::New(0);
    return statics->None;
}

void PlayableAsset::Internal_CreatePlayable(PlayableAsset* asset, PlayableGraph graph, GameObject* owner, void* result)
{
    // The overloaded equality, unlike a pointer test, also catches a destroyed asset and so keeps
    // the virtual call away from it. An asset class that does not override CreatePlayable yields
    // the null playable too.
    const Playable playable = Object::op_Equality(asset, nullptr) ? Playable::get_Null() : asset->CreatePlayable(graph, owner);
    // The buffer must have room for a whole Playable: with 64-bit pointers 16 bytes, 8 for the
    // pointer, 4 for the version and 4 of padding. Copying bytes puts no alignment demand on it.
    std::memcpy(result, &playable, sizeof playable);
}

void PlayableAsset::Internal_GetPlayableAssetDuration(PlayableAsset* asset, void* result)
{
    // Unlike the playable entry point, a null asset raises here, before anything is written to
    // result. An asset that keeps the base get_duration reports positive infinity.
    const double duration = orrery::NullCheck(asset)->get_duration();
    std::memcpy(result, &duration, sizeof duration);
}
}
